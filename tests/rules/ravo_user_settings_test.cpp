#include "rules/ravo/ravo.h"

#include "platform/runtime/regional.h"
#include "support/company_session.h"

#include <gtest/gtest.h>

namespace {

using wd::Variant;

class RavoUserSettings : public wd::test::CompanySessionTest {
protected:
    static QString s(const char *t) { return QString::fromUtf8(t); }
    bool save(const char *key, const Variant &value, const char *user = "01")
    {
        return wd::gRavo().UtilConfig_Div_Guarda_bln(s(user), s("frmTeste"), s(key), value);
    }
    Variant read(const char *key, const Variant &def = {}, const char *user = "01")
    {
        return wd::gRavo().UtilConfig_Div_Retorna_var(s(user), s("frmTeste"), s(key), def);
    }
    void store(const char *key, const char *text, const char *type)
    {
        exec(QStringLiteral("insert into UtilConfig_Div (Utilizador,NomeForm,Chave,Conteudo,TipoConteudo) values "
                            "('01','frmTeste','%1','%2','%3')")
                 .arg(s(key), s(text), s(type)));
    }
};

// Each value is kept with its type name and text and comes back typed.
TEST_F(RavoUserSettings, ValuesRoundTripByTheirType)
{
    struct Case {
        const char *key;
        Variant value;
        const char *tipo;
        const char *conteudo;
        Variant back;
    };
    const Case cases[] = {
        {"cur", Variant(wd::Currency::fromDouble(1234.5)), "Currency", "1234.5", Variant(wd::Currency::fromDouble(1234.5))},
        {"curneg", Variant(wd::Currency::fromDouble(-3)), "Currency", "-3", Variant(wd::Currency::fromDouble(-3))},
        {"lng", Variant::fromLong(-70000), "Long", "-70000", Variant(-70000.0)},
        {"int", Variant::fromInteger(1), "Integer", "1", Variant(1.0)},
        {"int0", Variant::fromInteger(0), "Integer", "0", Variant(0.0)},
        {"sng", Variant::fromSingle(0.25f), "Single", "0.25", Variant::fromSingle(0.25f)},
        {"dbl", Variant(12.125), "Double", "12.125", Variant(12.125)},
        {"bool", Variant(false), "Boolean", "False", Variant(false)},
        {"boolv", Variant(true), "Boolean", "True", Variant(true)},
        {"txt", Variant(s("map3")), "String", "map3", Variant(s("map3"))},
        {"empty", Variant(), "String", "", Variant(QString())},
    };
    for (const Case &c : cases) {
        ASSERT_TRUE(save(c.key, c.value)) << c.key;
        const QList<QStringList> r =
            rows(QStringLiteral("select TipoConteudo,Conteudo from UtilConfig_Div where Chave='%1'").arg(s(c.key)));
        ASSERT_EQ(r.size(), 1) << c.key;
        EXPECT_EQ(r[0][0], s(c.tipo)) << c.key;
        EXPECT_EQ(r[0][1], s(c.conteudo)) << c.key;
        const Variant back = read(c.key);
        EXPECT_EQ(back.type(), c.back.type()) << c.key;
        EXPECT_EQ(back, c.back) << c.key;
    }
    // A date is kept as text and read back as text.
    ASSERT_TRUE(save("data", Variant(wd::Date::fromDateTime(QDateTime(QDate(2024, 3, 5), QTime())))));
    EXPECT_EQ(read("data").type(), Variant::Type::String);
}

TEST_F(RavoUserSettings, TextsOfOtherWritersAndDefaults)
{
    store("milhares", "1,234.5", "Currency");
    store("longo", "7.9", "Long");
    store("longoneg", "-7.9", "Long");
    store("zero", "0", "Integer");
    store("falso", "False", "Boolean");
    store("vazio", "", "String");
    store("minusculas", "12", "long");
    EXPECT_EQ(read("milhares"), Variant(wd::Currency::fromDouble(1234.5)));
    EXPECT_EQ(read("longo"), Variant(7.0));
    EXPECT_EQ(read("longoneg"), Variant(-7.0));
    // A stored 0 or False is a value, not blank: the default does not replace it.
    EXPECT_EQ(read("zero", Variant::fromInteger(5)), Variant(0.0));
    EXPECT_EQ(read("falso", Variant(true)), Variant(false));
    EXPECT_EQ(read("vazio", Variant(s("map3"))), Variant(s("map3")));
    // Type names are compared exactly: "long" is a text.
    EXPECT_EQ(read("minusculas"), Variant(s("12")));
    // No row: the default in its own type, or the empty text.
    const Variant d = read("nada", Variant::fromInteger(0));
    EXPECT_EQ(d.type(), Variant::Type::Integer);
    EXPECT_EQ(d, Variant::fromInteger(0));
    EXPECT_EQ(read("nada"), Variant(QString()));
    // A value that does not convert reaches the caller.
    store("mau", "abc", "Double");
    EXPECT_THROW(read("mau"), std::exception);
}

TEST_F(RavoUserSettings, ASecondSaveUpdatesTheOneRowAndANullSavesNothing)
{
    ASSERT_TRUE(save("chkVer", Variant::fromInteger(1)));
    exec(QStringLiteral("update UtilConfig_Div set DataSys='2000-01-01'"));
    ASSERT_TRUE(save("chkVer", Variant(s("sim"))));
    const QList<QStringList> r = rows(
        QStringLiteral("select Conteudo,TipoConteudo,Utilizador,NomeForm,Chave,DataSys from UtilConfig_Div"));
    ASSERT_EQ(r.size(), 1);
    EXPECT_EQ(r[0].mid(0, 5), (QStringList{s("sim"), s("String"), s("01"), s("frmTeste"), s("chkVer")}));
    // The server's clock again.
    EXPECT_EQ(rows(QStringLiteral("select count(*) from UtilConfig_Div where DataSys>'2001-01-01'"))[0][0], s("1"));
    // Another user and the company (empty user) have rows of their own.
    ASSERT_TRUE(save("chkVer", Variant::fromInteger(0), "02"));
    ASSERT_TRUE(save("chkVer", Variant(s("empresa")), ""));
    EXPECT_EQ(read("chkVer", {}, ""), Variant(s("empresa")));
    EXPECT_EQ(read("chkVer", {}, "02"), Variant(0.0));
    EXPECT_EQ(rows(QStringLiteral("select count(*) from UtilConfig_Div"))[0][0], s("3"));
    // A Null has no text: nothing is written.
    EXPECT_FALSE(save("nulo", Variant::null()));
    EXPECT_EQ(rows(QStringLiteral("select count(*) from UtilConfig_Div"))[0][0], s("3"));
    // Names with apostrophes are values, not SQL.
    ASSERT_TRUE(save("x' or '1'='1", Variant(s("a'b"))));
    EXPECT_EQ(read("x' or '1'='1"), Variant(s("a'b")));
}

TEST_F(RavoUserSettings, AClosedConnectionWritesNothingAndReadsEmpty)
{
    ASSERT_TRUE(save("chk", Variant::fromInteger(1)));
    wd::gConnEmpresa().Close();
    EXPECT_FALSE(save("chk", Variant::fromInteger(0)));
    EXPECT_TRUE(read("chk", Variant(s("map3"))).isEmpty());
}

} // namespace
