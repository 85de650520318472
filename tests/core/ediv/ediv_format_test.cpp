#include "core/ediv/ediv.h"

#include "platform/runtime/regional.h"
#include "platform/runtime/rt_error.h"

#include <gtest/gtest.h>

namespace {

using wd::Currency;
using wd::Variant;

Currency money(const char *text) { return *Currency::parse(QString::fromLatin1(text)); }

// The utility object with its messages caught instead of shown.
class EDivFormat : public ::testing::Test {
protected:
    EDivFormat()
    {
        ediv.setMessageSink([this](const QString &m) { messages.append(m); });
    }
    ~EDivFormat() override { wd::RegionalSettings::current().reset(); }
    wd::EDiv ediv;
    QStringList messages;
};

TEST_F(EDivFormat, FDNumFields)
{
    const struct {
        const char *amount;
        int decimals, align, width;
        const char *thousands, *decimal;
        const char *text;
    } cases[] = {
        {"1234567.5", 2, 2, 2, ".", ",", "  1.234.567,50"},
        {"1234.5", 2, 0, 0, "", "", "1,234.50          "},
        {"1234.5", 9, 1, 3, ".", ",", "1.234,500000      "},
        {"1234.5", -1, 1, 3, ".", ",", "1.235,            "},
        {"-1234.5", 2, 1, 3, ".", ",", "-1.234,50         "},
        {"12345.67", 2, 1, 1, ".", ",", "12.345,6"},
        {"0.005", 2, 2, 1, ".", ",", "    0,01"},
        {"2.345", 2, 2, 1, "", "", "    2.35"},
        {"-2.345", 2, 2, 1, "", "", "   -2.35"},
        {"999", 0, 2, 1, ".", ",", "    999,"},
        {"1000000", 0, 1, 2, " ", "", "1,000,000.    "},
        {"1", 2, 1, 4, ".", ",", ""},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.amount);
        EXPECT_EQ(ediv.FDNum(money(c.amount), c.decimals, c.align, c.width, QString::fromLatin1(c.thousands),
                             QString::fromLatin1(c.decimal)),
                  QString::fromLatin1(c.text));
    }
}

TEST_F(EDivFormat, FDNumFallsBackToTheRegionalSeparatorsThenThePoint)
{
    auto &regional = wd::RegionalSettings::current();
    regional.setThousandsSeparator(u'.');
    regional.setDecimalSeparator(u',');
    EXPECT_EQ(ediv.FDNum(money("1234.5"), 2), QStringLiteral("1.234,50          "));
    regional.setDecimalSeparator(QChar());
    EXPECT_EQ(ediv.FDNum(money("1234.5"), 2, 1, 3, QString(), QStringLiteral("  ")),
              QStringLiteral("1.234.50          "));
}

TEST_F(EDivFormat, XX_Segura_FDNumHasItsOwnDefaults)
{
    EXPECT_EQ(ediv.XX_Segura_FDNum(money("1234.5"), 2, 1, 2, QString(), QString()), QStringLiteral("1,234$50      "));
    EXPECT_EQ(ediv.XX_Segura_FDNum(money("1.23456"), 6, 2, 1, QStringLiteral("."), QStringLiteral(",")),
              QStringLiteral("  1,2346"));
    EXPECT_EQ(ediv.XX_Segura_FDNum(money("1"), 2, 1, 0, QString(), QString()), QString());
}

TEST_F(EDivFormat, ArredondaHalvesAwayFromZero)
{
    const struct {
        const char *amount;
        int decimals;
        const char *rounded;
    } cases[] = {{"2.345", 2, "2.35"}, {"-2.345", 2, "-2.35"}, {"1234.5", 0, "1235"}, {"-1234.5", 0, "-1235"},
                 {"1.0001", 4, "1.0001"}, {"0.125", 2, "0.13"}, {"0.135", 2, "0.14"}, {"0.44", 1, "0.4"}, {"7.77777", 3, "7.778"}};
    for (const auto &c : cases) {
        SCOPED_TRACE(c.amount);
        EXPECT_EQ(ediv.Arredonda(money(c.amount), c.decimals, 0), money(c.rounded));
        EXPECT_EQ(ediv.Arredonda(money(c.amount), c.decimals, 3), money(c.rounded)) << "Comp changes nothing";
    }
    EXPECT_TRUE(messages.isEmpty());
    EXPECT_EQ(ediv.Arredonda(money("2.5"), 5, 0), Currency());
    EXPECT_EQ(messages, QStringList{QStringLiteral("O Número de casas Decimais tem que ser  entre (0 e 4)")});
}

TEST_F(EDivFormat, ArredondaDez)
{
    const struct {
        const char *amount;
        int upDown;
        qint64 result;
    } cases[] = {{"1234", 0, 1230}, {"-1234", 0, -1230}, {"7", 0, 0},     {"1234", 1, 1240}, {"1230", 1, 1240},
                 {"1294", 1, 1300}, {"-1234", 1, -1240}, {"1299.6", 1, 1310}, {"1299.6", -1, 1300}, {"5", 1, 10}};
    for (const auto &c : cases) {
        SCOPED_TRACE(c.amount);
        const Variant result = ediv.ArredondaDez(money(c.amount), c.upDown);
        EXPECT_EQ(result.type(), Variant::Type::Currency);
        EXPECT_EQ(result, Variant(Currency::fromScaled(c.result * Currency::Scale)));
    }
}

TEST_F(EDivFormat, ZerarFillsAndNeverCuts)
{
    const struct {
        const char *text;
        int width;
        const char *fill;
        bool left;
        const char *result;
    } cases[] = {{" 42 ", 5, "", true, "00042"}, {"AB", 4, " ", false, "AB  "}, {"123456", 3, "", true, "123456"},
                 {"", 3, "", true, "000"},      {"7", 3, "AB", true, "AA7"},  {"  x  ", 0, "", true, "x"}};
    for (const auto &c : cases) {
        SCOPED_TRACE(c.text);
        EXPECT_EQ(ediv.Zerar(QString::fromLatin1(c.text), c.width, QString::fromLatin1(c.fill), c.left),
                  QString::fromLatin1(c.result));
    }
    EXPECT_EQ(ediv.Zerar(QStringLiteral("9"), 4), QStringLiteral("0009"));
}

TEST_F(EDivFormat, DatesAsText)
{
    const struct {
        const char *text, *display, *stored;
    } cases[] = {{"05-03-2024", "05-03-2024", "2024-03-05"}, {"5/3/2024", "05-03-2024", "2024-03-05"},
                 {"2024-03-05", "05-03-2024", "2024-03-05"}, {"31.12.99", "31-12-1999", "1999-12-31"},
                 {"01-01-24 23:59", "01-01-2024", "2024-01-01"}};
    for (const auto &c : cases) {
        SCOPED_TRACE(c.text);
        EXPECT_EQ(ediv.GData(QString::fromLatin1(c.text)), QString::fromLatin1(c.display));
        EXPECT_EQ(ediv.PData(QString::fromLatin1(c.text)), QString::fromLatin1(c.stored));
    }
    EXPECT_EQ(ediv.GData(QStringLiteral("05-03-2024")), QStringLiteral("05-03-2024"));
    EXPECT_EQ(ediv.PData(QStringLiteral("05-03-2024")), QStringLiteral("2024-03-05"));
    EXPECT_EQ(ediv.PData(QStringLiteral("05-03-2024 10:30:00")), QStringLiteral("2024-03-05"));
    EXPECT_EQ(ediv.GData(QString()), QString());
    EXPECT_EQ(ediv.PData(QString()), QString());
    EXPECT_EQ(ediv.PData(QStringLiteral("não é data")), QString());
    const Variant time(wd::Date::fromDate(QDate(2024, 1, 1), QTime(10, 30, 59)));
    EXPECT_EQ(ediv.DataToMinutes(time), 630);
    EXPECT_THROW(ediv.DataToMinutes(Variant(QStringLiteral("abc"))), wd::RtError);
}

TEST_F(EDivFormat, MonthAndDayNames)
{
    EXPECT_EQ(ediv.Meses(12), QStringLiteral("Dez"));
    EXPECT_EQ(ediv.Meses(3, true), QStringLiteral("Março"));
    EXPECT_EQ(ediv.Meses(13), QStringLiteral("13 - Não Defenido"));
    EXPECT_EQ(ediv.Meses(0, true), QStringLiteral("0 - Não Defenido"));
    EXPECT_EQ(ediv.Dias(7, true), QStringLiteral("Sábado"));
    EXPECT_EQ(ediv.Dias(2, true), QStringLiteral("Segunda Feira"));
    EXPECT_EQ(ediv.Dias(1), QStringLiteral("Dom"));
    EXPECT_EQ(ediv.Dias(8), QStringLiteral("8 - Não Defenido"));
    EXPECT_EQ(ediv.Dias(-1), QStringLiteral("-1 - Não Defenido"));
    EXPECT_EQ(ediv.MesesStr(1), QStringLiteral("Janeiro"));
    EXPECT_EQ(ediv.MesesStr(12), QStringLiteral("Dezembro"));
    for (int bad : {0, 13}) {
        try {
            ediv.MesesStr(bad);
            ADD_FAILURE() << bad;
        } catch (const wd::RtError &e) {
            EXPECT_EQ(e.number(), wd::rterr::SubscriptOutOfRange);
        }
    }
}

TEST_F(EDivFormat, FlagsAndNulls)
{
    EXPECT_EQ(ediv.BoolToInt(true), 1);
    EXPECT_EQ(ediv.BoolToInt(false), 0);
    EXPECT_TRUE(ediv.IntToBool(1));
    EXPECT_FALSE(ediv.IntToBool(0));
    EXPECT_TRUE(messages.isEmpty());
    EXPECT_FALSE(ediv.IntToBool(-1));
    EXPECT_EQ(messages, QStringList{QStringLiteral("Esta Função só deve ser utilizada com valores de 1 e 0")});
    EXPECT_EQ(ediv.IsNulo(Variant::null(), Variant(5)), Variant(5));
    EXPECT_TRUE(ediv.IsNulo(Variant(), Variant(5)).isEmpty());
    EXPECT_EQ(ediv.IsNulo(Variant(QStringLiteral("x")), Variant(5)), Variant(QStringLiteral("x")));
}

TEST_F(EDivFormat, eselChaveFindsTheDescription)
{
    const QString list = QStringLiteral("Sede:Sede;Pólo:Pólo;Cliente:Cliente;");
    EXPECT_EQ(ediv.eselChave(QStringLiteral("pólo"), list), QStringLiteral("Pólo"));
    EXPECT_EQ(ediv.eselChave(QStringLiteral("CLIENTE"), list), QStringLiteral("Cliente"));
    EXPECT_EQ(ediv.eselChave(QStringLiteral("Sede"), QStringLiteral("Sede:Sede")), QString());
    EXPECT_EQ(ediv.eselChave(QStringLiteral("x"), QString()), QString());
    EXPECT_EQ(ediv.eselChave(QStringLiteral("Outro"), list), QString());
    EXPECT_EQ(ediv.eselChave(QStringLiteral("b"), QStringLiteral("semdois;b: com espaço ;")),
              QStringLiteral(" com espaço "));
    EXPECT_EQ(ediv.eselChave(QStringLiteral("a"), QStringLiteral("a:x:y;")), QStringLiteral("x:y"));
}

TEST_F(EDivFormat, GetArgWords)
{
    QStringList argv;
    int argc = 0;
    ediv.GetArg(QStringLiteral("abc de f"), argv, argc);
    EXPECT_EQ(argc, 3);
    EXPECT_EQ(argv, (QStringList{QString(), QStringLiteral("abc"), QStringLiteral("de"), QStringLiteral("f")}));
    ediv.GetArg(QStringLiteral("so"), argv, argc);
    EXPECT_EQ(argc, 1);
    EXPECT_EQ(argv, (QStringList{QString(), QStringLiteral("so")}));
    ediv.GetArg(QStringLiteral("a  b"), argv, argc);
    EXPECT_EQ(argc, 3);
    EXPECT_EQ(argv, (QStringList{QString(), QStringLiteral("a"), QStringLiteral(" b"), QString()}));
}

} // namespace
