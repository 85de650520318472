#include "rules/ravo/ravo.h"

#include "support/company_session.h"
#include "platform/forms/constants.h"

#include <gtest/gtest.h>

namespace {

class UserRights : public wd::test::CompanySessionTest {
protected:
    void SetUp() override
    {
        CompanySessionTest::SetUp();
        exec(QStringLiteral("insert into TabTipoMovUtilizador (Tipo,Util) values ('A','02'),('O''K','03')"));
    }
    static bool pode(const QString &tipo, const QString &utilizador, bool mensagens = true)
    {
        return wd::gRavo().TipoMov_Utilizador_bln(tipo, utilizador, mensagens);
    }
};

TEST_F(UserRights, AUserWithRowsMayUseOnlyTheTypesListed)
{
    struct Caso {
        const char *tipo;
        const char *utilizador;
        bool pode;
        const char *mensagem;
    };
    const Caso casos[] = {
        {"A", "01", true, nullptr},   // no rows: every type
        {"", "01", true, nullptr},
        {"A", "02", true, nullptr},
        {"B", "02", false, "Não pode Movimentar este Tipo de Movimento (B)"},
        {"", "02", false, nullptr},   // silently
        {"O'K", "03", true, nullptr}, // quoted
        {"A' or '1'='1", "02", false, "Não pode Movimentar este Tipo de Movimento (A' or '1'='1)"},
    };
    for (const Caso &c : casos) {
        SCOPED_TRACE(std::string(c.tipo) + "/" + c.utilizador);
        prompts().clear();
        if (c.mensagem)
            prompts().expectMessage(QString::fromUtf8(c.mensagem), wd::forms::vbOK);
        EXPECT_EQ(pode(QString::fromUtf8(c.tipo), QString::fromLatin1(c.utilizador)), c.pode);
        EXPECT_EQ(prompts().records().size(), c.mensagem ? 1 : 0);
        if (c.mensagem) {
            EXPECT_EQ(prompts().records().front().title, QStringLiteral("A T E N Ç Ã O !"));
            EXPECT_EQ(prompts().records().front().style, wd::forms::vbInformation);
        }
        prompts().clear();
        EXPECT_EQ(pode(QString::fromUtf8(c.tipo), QString::fromLatin1(c.utilizador), false), c.pode);
        EXPECT_TRUE(prompts().records().isEmpty());
    }
}

TEST_F(UserRights, ATypeOfASalespersonsConfigurationIsWarnedAbout)
{
    exec(QStringLiteral("insert into TabVendedor (Codigo,Descricao) values ('07','Vendedor Sete')"));
    exec(QStringLiteral("insert into UtilConfGeral (Utilizador,VendedorUtil,VendedorGTransp) values ('09','07','A')"));
    prompts().expectMessage(
        QStringLiteral("Não deve Movimentar o Tipo de Movimento A porque este está definido nas configurações do "
                       "Vendedor Vendedor Sete!"),
        wd::forms::vbOK);
    EXPECT_TRUE(pode(QStringLiteral("A"), QStringLiteral("01")));
    ASSERT_EQ(prompts().records().size(), 1);
    EXPECT_EQ(prompts().records().front().style, wd::forms::vbExclamation);
    // A refusal shows only the refusal.
    prompts().clear();
    exec(QStringLiteral("update UtilConfGeral set VendedorGTransp='B'"));
    prompts().expectMessage(QStringLiteral("Não pode Movimentar este Tipo de Movimento (B)"), wd::forms::vbOK);
    EXPECT_FALSE(pode(QStringLiteral("B"), QStringLiteral("02")));
    EXPECT_EQ(prompts().records().size(), 1);
}

TEST_F(UserRights, ADatabaseErrorReachesTheCaller)
{
    exec(QStringLiteral("drop table TabTipoMovUtilizador"));
    EXPECT_THROW(pode(QStringLiteral("A"), QStringLiteral("01")), wd::RtError);
}

} // namespace
