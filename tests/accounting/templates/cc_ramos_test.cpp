// The keyed collection of a template's branches: positions from 1, keys
// without regard to case, the root without a key, Find on trimmed lower-case
// paths.

#include "accounting/templates/cc_ramos.h"

#include "platform/runtime/rt_error.h"

#include <gtest/gtest.h>

#include <functional>

namespace wd::accounting {
namespace cc_ramos_test {

long erroDe(const std::function<void()> &f)
{
    try {
        f();
    } catch (const RtError &e) {
        return e.number();
    }
    return 0;
}

class CCRamosTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        ramos.add(QStringLiteral("\\6211"), Currency::fromInt(100), QString(), QStringLiteral("6211"), Currency());
        ramos.add(QStringLiteral("\\6211\\A1"), Currency::fromInt(60), QStringLiteral("\\6211"), QStringLiteral("62.1.1"),
                  Currency::fromInt(60), QStringLiteral("\\6211\\A1"));
        ramos.add(QStringLiteral("\\6211\\B2"), Currency::fromInt(40), QStringLiteral("\\6211"), QStringLiteral("9.1"),
                  Currency::fromInt(40), QStringLiteral("\\6211\\B2"));
    }
    CCRamos ramos;
};

TEST_F(CCRamosTest, FindItemAndAddByPathAndKey)
{
    struct Caso {
        const char *nome;
        QString chave;
        qint16 find;     // Find of the text
        long erroItem;   // Item by the text as a key: 0 when found
        QString conta;   // the account found by key
    };
    const Caso casos[] = {
        {"a chave exacta", QStringLiteral("\\6211\\A1"), 2, 0, QStringLiteral("62.1.1")},
        {"outras letras", QStringLiteral("\\6211\\a1"), 2, 0, QStringLiteral("62.1.1")},
        {"em maiúsculas e minúsculas", QStringLiteral("\\6211\\b2"), 3, 0, QStringLiteral("9.1")},
        {"com brancos: Find sim, chave não", QStringLiteral("  \\6211\\A1 "), 2, rterr::InvalidProcedureCall, {}},
        {"a raiz: sem chave", QStringLiteral("\\6211"), 1, rterr::InvalidProcedureCall, {}},
        {"ausente", QStringLiteral("\\6211\\C3"), -1, rterr::InvalidProcedureCall, {}},
        {"vazia", QString(), -1, rterr::InvalidProcedureCall, {}},
    };
    for (const Caso &c : casos) {
        SCOPED_TRACE(c.nome);
        EXPECT_EQ(ramos.Find(c.chave), c.find);
        EXPECT_EQ(erroDe([&] { ramos.Item(c.chave); }), c.erroItem);
        if (c.erroItem == 0) {
            EXPECT_EQ(ramos.Item(c.chave).Conta(), c.conta);
        }
    }
}

// Paths beyond plain ASCII are found by their lower cases as well, a sign
// whose lower case is an ASCII letter (the kelvin sign's "k") included.
TEST_F(CCRamosTest, FindComparesPathsBeyondAsciiByTheirLowerCases)
{
    ramos.add(QStringLiteral("\\6211\\Ção"), Currency(), QStringLiteral("\\6211"), QString(), Currency());
    ramos.add(QString::fromUtf16(u"\\6211\\\u212A1"), Currency(), QStringLiteral("\\6211"), QString(), Currency());
    // Ending in one: its last letter's lower case is found the same way.
    ramos.add(QString::fromUtf16(u"\\6211\\1\u212A"), Currency(), QStringLiteral("\\6211"), QString(), Currency());
    const struct {
        QString path;
        qint16 find;
    } casos[] = {
        {QStringLiteral("\\6211\\çÃO"), 4},
        {QStringLiteral(" \\6211\\ção "), 4},
        {QStringLiteral("\\6211\\cao"), -1},
        {QStringLiteral("\\6211\\k1"), 5},
        {QStringLiteral("\\6211\\A1"), 2},
        {QStringLiteral("\\6211\\k2"), -1},
        {QStringLiteral("\\6211\\1k"), 6},
        {QStringLiteral("\\6211\\1K"), 6},
        {QStringLiteral("\\6211\\1j"), -1},
        {QStringLiteral("\\6211\\B3"), -1},
        {QStringLiteral("\\6211\\b2 "), 3},
    };
    for (const auto &c : casos)
        EXPECT_EQ(ramos.Find(c.path), c.find) << c.path.toStdString();
}

TEST_F(CCRamosTest, APresentKeyRaisesAndAddsNothing)
{
    for (const QString &chave : {QStringLiteral("\\6211\\A1"), QStringLiteral("\\6211\\a1")}) {
        EXPECT_EQ(erroDe([&] {
                      ramos.add(QStringLiteral("\\6211\\X"), Currency(), QString(), QString(), Currency(), chave);
                  }),
                  457)
            << chave.toStdString();
        EXPECT_EQ(ramos.Count(), 3);
    }
    // Without a key any number of branches go in.
    ramos.add(QStringLiteral("\\6211\\A1"), Currency(), QString(), QString(), Currency());
    EXPECT_EQ(ramos.Count(), 4);
    EXPECT_EQ(ramos.Find(QStringLiteral("\\6211\\A1")), 2) << "the first from the start";
}

TEST_F(CCRamosTest, PositionsCountFromOneAndRemoveKeepsTheOrder)
{
    EXPECT_EQ(ramos.Item(1).Path(), QStringLiteral("\\6211"));
    EXPECT_EQ(ramos.Item(3).Valor(), Currency::fromInt(40));
    EXPECT_EQ(ramos.Item(2).PercReflex(), Currency::fromInt(60));
    EXPECT_EQ(ramos.Item(2).PathRelative(), QStringLiteral("\\6211"));
    // What add does not set keeps a new branch's values.
    EXPECT_EQ(ramos.Item(2).TipoAcerto(), 0);
    EXPECT_EQ(ramos.Item(2).Afecta(), QString());
    EXPECT_EQ(ramos.Item(2).ValorAcerto(), Currency());
    EXPECT_EQ(ramos.Item(2).NaoSomaPai(), 0);
    for (long fora : {0L, 4L, -1L})
        EXPECT_EQ(erroDe([&] { ramos.Item(fora); }), rterr::SubscriptOutOfRange) << fora;

    ramos.Remove(QStringLiteral("\\6211\\a1"));
    ASSERT_EQ(ramos.Count(), 2);
    EXPECT_EQ(ramos.Item(2).Path(), QStringLiteral("\\6211\\B2"));
    EXPECT_EQ(erroDe([&] { ramos.Item(QStringLiteral("\\6211\\A1")); }), rterr::InvalidProcedureCall);
    // The key is free again.
    ramos.add(QStringLiteral("\\6211\\A1"), Currency(), QString(), QString(), Currency(), QStringLiteral("\\6211\\A1"));
    ramos.Remove(1);
    QStringList ordem;
    for (const auto &r : ramos.NewEnum())
        ordem << r->Path();
    EXPECT_EQ(ordem, (QStringList{QStringLiteral("\\6211\\B2"), QStringLiteral("\\6211\\A1")}));
    EXPECT_EQ(erroDe([&] { ramos.Remove(5); }), rterr::SubscriptOutOfRange);
}

} // namespace cc_ramos_test
} // namespace wd::accounting
