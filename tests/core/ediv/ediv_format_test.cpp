/*
 * Pins the exact texts and values the utility object gives for amounts, roundings, padded codes,
 * dates, names and small lists. The fixture collects the object's messages in a list and resets
 * the regional settings after each test, since these are shared and several tests change them. The
 * amount formatter gets the closest look: by tables, against two free functions that make the same
 * text without its padding, and by digests over a large sweep of amounts.
 */
#include "core/ediv/ediv.h"
#include "core/ediv/ediv_amount.h"

#include "platform/runtime/format.h"
#include "platform/runtime/regional.h"
#include "platform/runtime/rt_error.h"

#include <QCryptographicHash>

#include <gtest/gtest.h>

#include <vector>

namespace {

using wd::Currency;
using wd::Variant;

// The parse result is dereferenced without a test, so pass only literals that are valid amounts.
// An amount keeps four decimals: "7.77777" is already 7.7778 when a method receives it.
Currency money(const char *text) { return *Currency::parse(QString::fromLatin1(text)); }

// The utility object with its messages caught instead of shown.
class EDivFormat : public ::testing::Test {
protected:
    // The sink writes to a member through this, so it is set in the constructor's body, when both
    // the object and the list exist.
    EDivFormat()
    {
        ediv.setMessageSink([this](const QString &m) { messages.append(m); });
    }
    // Without the reset, a separator set by one test would change the texts that later tests
    // expect.
    ~EDivFormat() override { wd::RegionalSettings::current().reset(); }
    wd::EDiv ediv;
    QStringList messages;
};

TEST_F(EDivFormat, FDNumFields)
{
    // The width is a code and not a count: 1 gives 8 characters, 2 gives 14, 3 and 0 give 18, and
    // 4 gives an empty text. Align 2 puts the blanks on the left, 0 and 1 put them on the right. A
    // text too long for its field loses its end, so 12.345,67 in 8 characters becomes 12.345,6.
    const struct {
        const char *amount;
        // The decimals are held between 0 and 6: 9 gives six digits and -1 gives none. With no
        // decimals the separator still ends the text, as in "999,".
        int decimals, align, width;
        // An empty separator means the regional one, here a comma for thousands and a point for
        // decimals.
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

// Without its field the text is FDNum's left-aligned one without the blanks:
// the same digits, the same cut.
TEST_F(EDivFormat, FDNumWithoutItsFieldIsTheFieldsTextWithoutBlanks)
{
    // The sign follows the rounded amount: -0.004 becomes 0.00 without a minus, while -0.005
    // rounds away from zero to -0.01. The largest negative amount shows the cut at 18 characters,
    // which here falls just after a grouping comma and one digit.
    const struct {
        const char *amount;
        int decimals, width;
        const char *text;
    } cases[] = {
        {"1234.5", 2, 3, "1,234.50"},
        {"-0.004", 2, 3, "0.00"},
        {"-0.005", 2, 3, "-0.01"},
        {"999", 0, 3, "999."},
        {"1234.5", 9, 3, "1,234.500000"},
        {"-922337203685477.5807", 4, 3, "-922,337,203,685,4"},
        {"12345.67", 2, 1, "12,345.6"},
        {"1", 2, 4, ""},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.amount);
        const QString text =
            wd::ediv_format::fdNumSemPreenchimento(money(c.amount), c.decimals, c.width, u",", u".");
        EXPECT_EQ(text, QString::fromLatin1(c.text));
        // The expected texts fix the result on its own, and this second comparison ties it to the
        // padded text, so the two ways of formatting cannot drift apart.
        EXPECT_EQ(text, ediv.FDNum(money(c.amount), c.decimals, 1, c.width, QStringLiteral(","), QStringLiteral("."))
                            .trimmed());
    }
}

// Trimmed, FDNum's regional text is the same whatever the separators, blank
// ones included.
TEST_F(EDivFormat, FDNumTrimmedIsTheSameTextMadeWithoutItsField)
{
    // A zero stands for a separator that is not set. Blank separators, the no-break space
    // included, are the delicate ones: trimmed() removes such characters at the ends, and an
    // amount without decimals ends in its decimal separator.
    const struct {
        char16_t thousands, decimal;
    } separators[] = {{u',', u'.'}, {u'.', u','}, {u' ', u','}, {u'\u00a0', u','}, {0, u','}, {u',', 0}, {u',', u' '}};
    const struct {
        const char *amount;
        int decimals;
    } amounts[] = {{"0", 2},           {"149", 2},         {"-1234.5", 2},   {"1234567.891", 3},
                   {"-0.005", 2},      {"999", 0},         {"12345678901234", 2}, {"-922337203685477.5807", 4},
                   {"1234.5", 9},      {"1234.5", -1}};
    auto &regional = wd::RegionalSettings::current();
    for (const auto &s : separators) {
        regional.setThousandsSeparator(QChar(s.thousands));
        regional.setDecimalSeparator(QChar(s.decimal));
        for (const auto &a : amounts) {
            SCOPED_TRACE(std::string(a.amount) + " " + std::to_string(int(s.thousands)) + "/"
                         + std::to_string(int(s.decimal)));
            // Both sides read the regional settings at the call, so the separators set above apply
            // to the free function and to the global object alike.
            EXPECT_EQ(wd::ediv_format::fdNumAparado(money(a.amount), a.decimals),
                      wd::gEDiv().FDNum(money(a.amount), a.decimals).trimmed());
        }
    }
}

TEST_F(EDivFormat, FDNumFallsBackToTheRegionalSeparatorsThenThePoint)
{
    auto &regional = wd::RegionalSettings::current();
    regional.setThousandsSeparator(u'.');
    regional.setDecimalSeparator(u',');
    EXPECT_EQ(ediv.FDNum(money("1234.5"), 2), QStringLiteral("1.234,50          "));
    regional.setDecimalSeparator(QChar());
    // A decimal separator made of blanks counts as none given. The regional one is unset at this
    // point, so the point is used, while the thousands still take the regional point: both
    // separators come out the same.
    EXPECT_EQ(ediv.FDNum(money("1234.5"), 2, 1, 3, QString(), QStringLiteral("  ")),
              QStringLiteral("1.234.50          "));
}

TEST_F(EDivFormat, XX_Segura_FDNumHasItsOwnDefaults)
{
    // The defaults here are a comma and a dollar sign, although the regional decimal separator is
    // a point. Two more things differ from FDNum: asking for six decimals gives four, and width 0
    // gives an empty text instead of 18 characters.
    EXPECT_EQ(ediv.XX_Segura_FDNum(money("1234.5"), 2, 1, 2, QString(), QString()), QStringLiteral("1,234$50      "));
    EXPECT_EQ(ediv.XX_Segura_FDNum(money("1.23456"), 6, 2, 1, QStringLiteral("."), QStringLiteral(",")),
              QStringLiteral("  1,2346"));
    EXPECT_EQ(ediv.XX_Segura_FDNum(money("1"), 2, 1, 0, QString(), QString()), QString());
}

TEST_F(EDivFormat, ArredondaHalvesAwayFromZero)
{
    // Halves move away from zero for both signs. 0.125 tells this apart from rounding halves to
    // the even digit, which would give 0.12 instead of 0.13.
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
    // This comes before the bad call, to show that 0 to 4 decimals raise no message. Five decimals
    // give one message and a zero amount, not the amount unrounded.
    EXPECT_TRUE(messages.isEmpty());
    EXPECT_EQ(ediv.Arredonda(money("2.5"), 5, 0), Currency());
    EXPECT_EQ(messages, QStringList{QStringLiteral("O Número de casas Decimais tem que ser  entre (0 e 4)")});
}

TEST_F(EDivFormat, ArredondaDez)
{
    // With 0 the units are dropped toward zero, so -1234 gives -1230. With 1 a further ten is
    // added away from zero, even to a round amount: 1230 gives 1240. The amount is first rounded
    // to a whole number, so 1299.6 counts as 1300 and gives 1310 with 1, but 1300 with -1.
    const struct {
        const char *amount;
        int upDown;
        qint64 result;
    } cases[] = {{"1234", 0, 1230}, {"-1234", 0, -1230}, {"7", 0, 0},     {"1234", 1, 1240}, {"1230", 1, 1240},
                 {"1294", 1, 1300}, {"-1234", 1, -1240}, {"1299.6", 1, 1310}, {"1299.6", -1, 1300}, {"5", 1, 10}};
    for (const auto &c : cases) {
        SCOPED_TRACE(c.amount);
        const Variant result = ediv.ArredondaDez(money(c.amount), c.upDown);
        // Callers get a variant, and it must hold a Currency and not an integer, so the type is
        // checked apart from the value.
        EXPECT_EQ(result.type(), Variant::Type::Currency);
        EXPECT_EQ(result, Variant(Currency::fromScaled(c.result * Currency::Scale)));
    }
}

TEST_F(EDivFormat, ZerarFillsAndNeverCuts)
{
    // The text is trimmed first and then filled up to the width; one that is already longer comes
    // back whole. An empty fill means zeros, and of a longer fill only the first character is
    // used, so "7" with "AB" gives "AA7".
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
    // Left out, the fill is a zero and goes on the left.
    EXPECT_EQ(ediv.Zerar(QStringLiteral("9"), 4), QStringLiteral("0009"));
}

TEST_F(EDivFormat, DatesAsText)
{
    // The day is read before the month unless the year comes first, and a two-digit year gets its
    // century: 99 is 1999 and 24 is 2024. A time is dropped and not rounded, so 23:59 stays on its
    // day.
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
    // A text that is no date gives an empty text here, while DataToMinutes below raises an error
    // for one.
    EXPECT_EQ(ediv.PData(QStringLiteral("não é data")), QString());
    const Variant time(wd::Date::fromDate(QDate(2024, 1, 1), QTime(10, 30, 59)));
    // 10 hours and 30 minutes make 630; the 59 seconds are dropped.
    EXPECT_EQ(ediv.DataToMinutes(time), 630);
    EXPECT_THROW(ediv.DataToMinutes(Variant(QStringLiteral("abc"))), wd::RtError);
}

// A date as the documents keep it shows as the general reading shows it.
TEST_F(EDivFormat, AStoredDateShowsAsItsGeneralReading)
{
    // Besides plain stored dates, the list holds both ends of the year range, days and months that
    // do not exist, and near misses of the stored form: a one-digit month, slashes, a letter, a
    // leading blank and a time. A quick path for the stored form must not accept or refuse any of
    // them differently from the general reading.
    const char *const texts[] = {"2024-03-05", "0100-01-01", "9999-12-31", "2024-02-29", "2023-02-29",
                                 "2024-13-01", "0099-12-31", "2024-3-05",  "2024/03/05", "2024-03-0x",
                                 " 2024-03-05", "2024-03-05 10:30"};
    // The loop below only compares two readings with each other, so these two lines fix a right
    // answer for a real date and an empty one for a day that does not exist.
    EXPECT_EQ(ediv.GData(QStringLiteral("2024-03-05")), QStringLiteral("05-03-2024"));
    EXPECT_EQ(ediv.GData(QStringLiteral("2023-02-29")), QString());
    for (const bool digitSeparator : {false, true}) {
        // A digit as separator also occurs inside the dates themselves, so the general reading may
        // split them elsewhere, and GData has to follow it. The plain pass runs first because the
        // setting stays until the fixture resets it.
        if (digitSeparator)
            wd::RegionalSettings::current().setDateSeparator(u'0');
        for (const char *text : texts) {
            SCOPED_TRACE(std::string(text) + (digitSeparator ? " with a digit separator" : ""));
            const std::optional<wd::Date> date = wd::rt::parseRegionalDate(QString::fromLatin1(text));
            EXPECT_EQ(ediv.GData(QString::fromLatin1(text)), date ? date->toDmy() : QString());
        }
    }
}

TEST_F(EDivFormat, MonthAndDayNames)
{
    // Without the flag the names are short, with it they are long. Days count from Sunday as 1, so
    // 2 is Monday and 7 is Saturday. A number out of range is put into the text and raises no
    // error.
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
            // MesesStr raises the subscript error for a bad month, where Meses gives a text. The
            // failure line is reached only if nothing is thrown.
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
    // Any nonzero number might be expected to count as true, but -1 gives false and a message.
    EXPECT_FALSE(ediv.IntToBool(-1));
    EXPECT_EQ(messages, QStringList{QStringLiteral("Esta Função só deve ser utilizada com valores de 1 e 0")});
    EXPECT_EQ(ediv.IsNulo(Variant::null(), Variant(5)), Variant(5));
    // Only Null is replaced: an empty variant comes back empty and not as 5.
    EXPECT_TRUE(ediv.IsNulo(Variant(), Variant(5)).isEmpty());
    EXPECT_EQ(ediv.IsNulo(Variant(QStringLiteral("x")), Variant(5)), Variant(QStringLiteral("x")));
}

TEST_F(EDivFormat, eselChaveFindsTheDescription)
{
    // Each entry is a key, a colon, a description and a closing semicolon. Keys match without
    // regard to case, and a missing key or an empty list gives an empty text.
    const QString list = QStringLiteral("Sede:Sede;Pólo:Pólo;Cliente:Cliente;");
    EXPECT_EQ(ediv.eselChave(QStringLiteral("pólo"), list), QStringLiteral("Pólo"));
    EXPECT_EQ(ediv.eselChave(QStringLiteral("CLIENTE"), list), QStringLiteral("Cliente"));
    // The last entry needs its semicolon too; without it the key is not found.
    EXPECT_EQ(ediv.eselChave(QStringLiteral("Sede"), QStringLiteral("Sede:Sede")), QString());
    EXPECT_EQ(ediv.eselChave(QStringLiteral("x"), QString()), QString());
    EXPECT_EQ(ediv.eselChave(QStringLiteral("Outro"), list), QString());
    // An entry without a colon is passed over, and the description keeps its blanks.
    EXPECT_EQ(ediv.eselChave(QStringLiteral("b"), QStringLiteral("semdois;b: com espaço ;")),
              QStringLiteral(" com espaço "));
    // Only the first colon separates the key, so a description may contain others.
    EXPECT_EQ(ediv.eselChave(QStringLiteral("a"), QStringLiteral("a:x:y;")), QStringLiteral("x:y"));
}

TEST_F(EDivFormat, GetArgWords)
{
    QStringList argv;
    int argc = 0;
    // Slot 0 stays empty and the words start at index 1, so argc is one less than the size of the
    // list. The same list is passed again below, and its old words must be gone.
    ediv.GetArg(QStringLiteral("abc de f"), argv, argc);
    EXPECT_EQ(argc, 3);
    EXPECT_EQ(argv, (QStringList{QString(), QStringLiteral("abc"), QStringLiteral("de"), QStringLiteral("f")}));
    ediv.GetArg(QStringLiteral("so"), argv, argc);
    EXPECT_EQ(argc, 1);
    EXPECT_EQ(argv, (QStringList{QString(), QStringLiteral("so")}));
    // Two blanks in a row are not taken as one: the second word keeps a blank in front, and an
    // empty third word is counted.
    ediv.GetArg(QStringLiteral("a  b"), argv, argc);
    EXPECT_EQ(argc, 3);
    EXPECT_EQ(argv, (QStringList{QString(), QStringLiteral("a"), QStringLiteral(" b"), QString()}));
}

} // namespace

namespace {
namespace sweep {

// Amounts across the range a list shows: around zero, at every rounding edge,
// at the grouping edges and scattered up to 10^14.
std::vector<qint64> scaledAmounts()
{
    // The values are amounts times 10000, so this runs from -3 to 3 in steps of 0.0007. The
    // digests below depend on the number, the values and the order of these amounts.
    std::vector<qint64> out;
    for (qint64 s = -30000; s <= 30000; s += 7)
        out.push_back(s);
    for (qint64 p = 1; p <= 1000000000000000000LL; p *= 10)
        for (qint64 d : {-1LL, 0LL, 1LL, 4LL, 5LL, 49LL, 50LL, 51LL, 4999LL, 5000LL, 5001LL}) {
            // The offsets sit at and beside the halves: 5 is 0.0005, 50 is 0.005 and 5000 is 0.5.
            // Next to a power of ten they also make a rounding carry into a new digit.
            out.push_back(p + d);
            out.push_back(-p - d);
        }
    // The start value is fixed and unsigned arithmetic wraps in a defined way, so each run gives
    // the same amounts.
    quint64 x = 0x9E3779B97F4A7C15ULL;
    for (int i = 0; i < 4000; ++i) {
        x = x * 6364136223846793005ULL + 1442695040888963407ULL;
        // The lowest bits of such a generator repeat after short periods, so eight are shifted
        // out. The remainder stays below 10^18, which is 10^14 as an amount.
        const qint64 v = qint64((x >> 8) % 1000000000000000000ULL);
        out.push_back((i & 1) ? -v : v);
    }
    return out;
}

} // namespace sweep

// Every output of the formatter over a sweep of amounts and arguments, pinned
// by its digest (the texts the formatter gave before it was made faster).
TEST_F(EDivFormat, FDNumSweepKeepsItsTexts)
{
    const auto amounts = sweep::scaledAmounts();
    // The pairs cover no separator, single characters, blanks, and separators longer than one
    // character.
    const QString seps[][2] = {{QString(), QString()},
                               {QStringLiteral("."), QStringLiteral(",")},
                               {QStringLiteral(" "), QStringLiteral("  ")},
                               {QStringLiteral("'"), QStringLiteral(".")},
                               {QStringLiteral("ab"), QStringLiteral(" x")}};
    QCryptographicHash common(QCryptographicHash::Sha256);
    // The list loader's own call, every decimal count.
    for (qint64 s : amounts)
        for (int d = -1; d <= 7; ++d) {
            const QString t = ediv.FDNum(Currency::fromScaled(s), d, 0, 0, QString(), QString());
            // The raw UTF-16 memory is hashed, so the digest also depends on the byte order of the
            // machine.
            common.addData(QByteArrayView(reinterpret_cast<const char *>(t.utf16()), t.size() * 2));
            // The mark keeps neighbouring texts apart; without it a character moving from one text
            // to the next would leave the digest unchanged.
            common.addData("|");
        }
    QCryptographicHash grid(QCryptographicHash::Sha256);
    // Four decimal counts, four alignments, five widths and five separator pairs make 400 texts
    // for one amount, so only one amount in 13 is taken.
    for (std::size_t i = 0; i < amounts.size(); i += 13)
        for (int d : {0, 2, 4, 6})
            for (int align = 0; align <= 3; ++align)
                for (int width = 0; width <= 4; ++width)
                    for (const auto &sep : seps) {
                        const QString t = ediv.FDNum(Currency::fromScaled(amounts[i]), d, align, width, sep[0], sep[1]);
                        grid.addData(QByteArrayView(reinterpret_cast<const char *>(t.utf16()), t.size() * 2));
                        grid.addData("|");
                    }
    // Regional separators of another kind, and none.
    auto &regional = wd::RegionalSettings::current();
    // The settings may change only now, because the texts hashed so far were made with the default
    // separators.
    regional.setThousandsSeparator(u'.');
    regional.setDecimalSeparator(u',');
    for (std::size_t i = 0; i < amounts.size(); i += 3) {
        const QString t = ediv.FDNum(Currency::fromScaled(amounts[i]), 2, 0, 0, QString(), QString());
        grid.addData(QByteArrayView(reinterpret_cast<const char *>(t.utf16()), t.size() * 2));
    }
    regional.setThousandsSeparator(QChar());
    regional.setDecimalSeparator(QChar());
    for (std::size_t i = 0; i < amounts.size(); i += 3) {
        const QString t = ediv.FDNum(Currency::fromScaled(amounts[i]), 3, 2, 2, QString(), QString());
        grid.addData(QByteArrayView(reinterpret_cast<const char *>(t.utf16()), t.size() * 2));
    }
    // Half of each SHA-256 digest is compared. A mismatch says that some text changed but not
    // which one; the tables above are the place to look for it.
    EXPECT_EQ(common.result().toHex().left(32).toStdString(), "39a624b6b19ae262b8956e8cd8669989");
    EXPECT_EQ(grid.result().toHex().left(32).toStdString(), "60df4287a15a801bf9f2091eaa41e031");
}

} // namespace
