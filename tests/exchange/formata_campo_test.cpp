/*
 * Runs the fixed-width text side of the exchange in both directions. Values become plain text,
 * numbers become grouped text, single values are fitted to a width, and a whole document record is
 * joined into one 685-character line. The last test goes the other way, picking numbered fields
 * out of hand-built header, detail and totals lines. The formatters change what they are given:
 * the padder rewrites its value and mode, and the line builder empties the record once it
 * succeeds. Tests therefore check the arguments after each such call as well as the returned text.
 */
#include "exchange/format/texto_valor.h"
#include "exchange/quelt_com_net.h"
#include "platform/runtime/date.h"
#include "platform/runtime/regional.h"
#include "platform/runtime/rt_error.h"

#include <gtest/gtest.h>

namespace {

using wd::Currency;
using wd::Variant;
using wd::exchange::gQueltComNet;
using wd::exchange::LinhaDocumento;

// The field padder's edge cases, each with what it writes back into the
// caller's value and mode.
TEST(FormataCampo, FitsAndWritesBack)
{
    struct Caso {
        const char *nome;
        Variant valor;
        qint16 largura;
        const char *modo;
        QString resultado;
        Variant valorDepois;
        const char *modoDepois;
    };
    const QString doze = QStringLiteral("ABCDEFGHIJKL");
    // The first case shows the order of work: outer spaces are trimmed, then CR and LF each turn
    // into one space, giving the 8 characters "abcde  f", then padding fills up to 10. The "only
    // CR LF" case depends on that order, because its two spaces survive in the value instead of
    // being trimmed. Mode E writes the fitted text back without its padding, while D leaves " 7 "
    // untrimmed in the caller's value.
    const Caso casos[] = {
        {"lower-case mode, inner CR LF", Variant(QStringLiteral("  abcde\r\nf  ")), 10, "e",
         QStringLiteral("abcde  f  "), Variant(QStringLiteral("abcde  f")), "E"},
        {"E cuts to the width", Variant(doze), 10, "E", QStringLiteral("ABCDEFGHIJ"),
         Variant(QStringLiteral("ABCDEFGHIJ")), "E"},
        {"E of a null", Variant::null(), 4, "E", QStringLiteral("    "), Variant(QString()), "E"},
        {"D of a null", Variant::null(), 4, "d", QStringLiteral("    "), Variant(QString()), "D"},
        {"D right-aligns", Variant(QStringLiteral("12")), 5, "D", QStringLiteral("   12"), Variant(QStringLiteral("12")),
         "D"},
        {"D trims and keeps the value", Variant(QStringLiteral(" 7 ")), 3, "D", QStringLiteral("  7"),
         Variant(QStringLiteral(" 7 ")), "D"},
        {"only CR LF", Variant(QStringLiteral("\r\n")), 10, "E", QString(10, u' '), Variant(QStringLiteral("  ")),
         "E"},
        {"tabs stay", Variant(QStringLiteral("a\tb")), 4, "E", QStringLiteral("a\tb "), Variant(QStringLiteral("a\tb")),
         "E"},
        {"another mode", Variant(QStringLiteral("abc")), 5, "C", QString(), Variant(QStringLiteral("abc")), "C"},
        {"a number takes its plain text", Variant(Currency::fromScaled(12345000)), 10, "D",
         QStringLiteral("    1234.5"), Variant(Currency::fromScaled(12345000)), "D"},
        {"a negative number", Variant(-3.25), 6, "E", QStringLiteral("-3.25 "), Variant(QStringLiteral("-3.25")), "E"},
        {"a Boolean", Variant(true), 5, "E", QStringLiteral("True "), Variant(QStringLiteral("True")), "E"},
    };
    for (const Caso &c : casos) {
        SCOPED_TRACE(c.nome);
        // The padder takes value and mode by reference, so each case works on copies and the table
        // stays constant.
        Variant valor = c.valor;
        QString modo = QString::fromLatin1(c.modo);
        EXPECT_EQ(gQueltComNet().FormataCampo_str(valor, c.largura, modo), c.resultado);
        // Both sides are compared as text, so this pins the content written back, not the type the
        // Variant holds.
        EXPECT_EQ(valor.toStringOrEmpty(), c.valorDepois.toStringOrEmpty());
        EXPECT_EQ(modo, QString::fromLatin1(c.modoDepois));
    }
}

// Twelve characters do not fit in ten. Mode E would cut them, but D raises an error, so a
// right-aligned figure never loses digits silently.
TEST(FormataCampo, ARightAlignedValueLongerThanItsFieldIsError5)
{
    Variant valor(QStringLiteral("ABCDEFGHIJKL"));
    QString modo = QStringLiteral("D");
    try {
        gQueltComNet().FormataCampo_str(valor, 10, modo);
        // Without this line, a call that stopped throwing would pass unnoticed.
        FAIL() << "no error";
    } catch (const wd::RtError &e) {
        EXPECT_EQ(e.number(), 5);
    }
    EXPECT_EQ(valor.toString(), QStringLiteral("ABCDEFGHIJKL"));
}

TEST(TextoPorDefeito, NumbersDatesAndBooleans)
{
    using wd::exchange::textoPorDefeito;
    // Currency is built from ten-thousandths: 12345000 / 10000 = 1234.5, written with no grouping
    // and no trailing zeros.
    EXPECT_EQ(textoPorDefeito(Variant(Currency::fromScaled(12345000))), QStringLiteral("1234.5"));
    EXPECT_EQ(textoPorDefeito(Variant(Currency::fromScaled(-30000))), QStringLiteral("-3"));
    EXPECT_EQ(textoPorDefeito(Variant(Currency())), QStringLiteral("0"));
    EXPECT_EQ(textoPorDefeito(Variant(2.5)), QStringLiteral("2.5"));
    EXPECT_EQ(textoPorDefeito(Variant::fromInteger(12)), QStringLiteral("12"));
    EXPECT_EQ(textoPorDefeito(Variant(false)), QStringLiteral("False"));
    EXPECT_EQ(textoPorDefeito(Variant(wd::Date::fromDate(QDate(2025, 2, 3)))), QStringLiteral("03-02-2025"));
    // The time appears only when there is one; the midnight date above prints as the day alone.
    EXPECT_EQ(textoPorDefeito(Variant(wd::Date::fromDate(QDate(2025, 2, 3), QTime(9, 5, 7)))),
              QStringLiteral("03-02-2025 09:05:07"));
    // An empty Variant gives empty text but a null throws, unlike the padder, which turns a null
    // into spaces.
    EXPECT_EQ(textoPorDefeito(Variant()), QString());
    EXPECT_THROW(textoPorDefeito(Variant::null()), wd::RtError);

    // Whatever the regional decimal separator, the records carry ".".
    wd::RegionalSettings::current().setDecimalSeparator(u',');
    EXPECT_EQ(textoPorDefeito(Variant(Currency::fromScaled(12345000))), QStringLiteral("1234.5"));
    // A failed EXPECT_EQ does not end the test, so the reset still runs and the comma does not
    // carry over into later tests.
    wd::RegionalSettings::current().reset();
}

TEST(NumeroDetalhe, FixedDecimalsGroupedByThrees)
{
    using wd::exchange::numeroDetalhe;
    EXPECT_EQ(numeroDetalhe(Currency::fromScaled(12345000), 4), QStringLiteral("1,234.5000"));
    EXPECT_EQ(numeroDetalhe(Currency::fromScaled(125000), 2), QStringLiteral("12.50"));
    EXPECT_EQ(numeroDetalhe(Currency(), 4), QStringLiteral("0.0000"));
    EXPECT_EQ(numeroDetalhe(Currency::fromScaled(12345675000), 4), QStringLiteral("1,234,567.5000"));
    EXPECT_EQ(numeroDetalhe(Currency::fromScaled(-25000), 2), QStringLiteral("-2.50"));
    // 18 characters is the most FDNum writes: one more is refused, not cut.
    EXPECT_EQ(numeroDetalhe(Currency::fromScaled(99999999999999), 4), QStringLiteral("9,999,999,999.9999"));
    EXPECT_THROW(numeroDetalhe(Currency::fromScaled(100000000000000), 4), wd::RtError);
    // The minus sign counts towards the limit: the same digits that just fit at 18 characters
    // become 19.
    EXPECT_THROW(numeroDetalhe(Currency::fromScaled(-99999999999999), 4), wd::RtError);
}

TEST(FormataLinhaDocumento, SixHundredEightyFiveCharactersAndTheRecordEmptied)
{
    LinhaDocumento linha;
    // An untouched record still yields the full width, all blanks.
    EXPECT_EQ(gQueltComNet().FormataLinhaDocumento_str(linha), QString(685, u' '));

    linha.Quantidade = QStringLiteral("0.0000");
    // Ninety characters for a 70-wide field, and a 16-character product code for a 15-wide one:
    // both are left-aligned and get cut.
    linha.Descricao = QString(90, u'd');
    linha.Produto = QStringLiteral("P234567890123456");
    linha.ObsLinha = QStringLiteral("ab\r\ncd");
    linha.DescontoPer1 = QStringLiteral("100.00");
    linha.IvaTaxa = QStringLiteral("999,999.99");
    linha.Reservado1 = QString();
    const QString texto = gQueltComNet().FormataLinhaDocumento_str(linha);
    // Fatal on purpose, since the offsets below mean nothing if the length is wrong.
    ASSERT_EQ(texto.size(), 685);
    EXPECT_EQ(texto.mid(0, 15), QStringLiteral("P23456789012345"));
    EXPECT_EQ(texto.mid(15, 70), QString(70, u'd'));
    EXPECT_EQ(texto.mid(85, 20), QString(14, u' ') + QStringLiteral("0.0000"));
    EXPECT_EQ(texto.mid(125, 10), QStringLiteral("    100.00"));
    // Ten characters fill the ten-wide field exactly, the longest value it accepts.
    EXPECT_EQ(texto.mid(157, 10), QStringLiteral("999,999.99"));
    // The line break becomes two spaces, so a note cannot split the record over two lines.
    EXPECT_EQ(texto.mid(407, 20), QStringLiteral("ab  cd").leftJustified(20, u' '));
    EXPECT_EQ(texto.mid(657, 28), QString(28, u' '));
    EXPECT_TRUE(linha.Quantidade.isEmpty());
    EXPECT_TRUE(linha.Descricao.isEmpty());
    EXPECT_TRUE(linha.IvaTaxa.isEmpty());

    // A right-aligned field too long fails the line and keeps the record.
    linha.Produto = QStringLiteral("X");
    // Twelve characters for the ten-wide field that "999,999.99" just filled.
    linha.IvaTaxa = QStringLiteral("1,000,000.00");
    try {
        gQueltComNet().FormataLinhaDocumento_str(linha);
        FAIL() << "no error";
    } catch (const wd::RtError &e) {
        EXPECT_EQ(e.number(), 5);
        // The error names the offending field, which the padder's bare error number could not
        // tell.
        EXPECT_TRUE(e.description().contains(QStringLiteral("IvaTaxa"))) << e.description().toStdString();
    }
    // Produto comes first in the line, yet it is intact: fields are emptied only after the whole
    // line has been built.
    EXPECT_EQ(linha.Produto, QStringLiteral("X"));
    EXPECT_EQ(linha.IvaTaxa, QStringLiteral("1,000,000.00"));
}

} // namespace

namespace {

// The reader on lines made by hand: what each kind of line answers.
TEST(CampoVar, HeaderDetailAndTotalsFields)
{
    auto &troca = gQueltComNet();
    // Fields are found by position, so the date at offset 20 and the number at offset 30 touch
    // with no separator.
    QString cabecalho = QStringLiteral("EMISSOR   RECEPTOR  2024-03-090002") + QStringLiteral("12345678  ")
                        + QStringLiteral("C1        ") + QStringLiteral("Nome da entidade com trinta e cinco letras");
    // Padding to 249 puts the ten-character term text at offset 249.
    cabecalho = cabecalho.leftJustified(249, u' ') + QStringLiteral("   30 dias");
    // The line carries year-month-day; the reader answers day-month-year.
    EXPECT_EQ(troca.Campo_var(cabecalho, 3, 1), Variant(QStringLiteral("09-03-2024")));
    EXPECT_EQ(troca.Campo_var(cabecalho, 4, 1), Variant(QStringLiteral("0002")));
    EXPECT_EQ(troca.Campo_var(cabecalho, 0, 1),
              Variant(QStringLiteral("12345678  C1        Nome da entidade com trinta e")));
    // The leading-number rule: "30 dias" is 30.
    EXPECT_EQ(troca.Campo_var(cabecalho, 14, 1), Variant(30.0));
    // A field the line does not reach is empty.
    EXPECT_EQ(troca.Campo_var(cabecalho, 33, 1), Variant(QString()));

    // A detail line with an empty product code keeps its description.
    const QString detalhe = QString(15, u' ') + QStringLiteral("Descrição").leftJustified(70, u' ')
                            + QStringLiteral("1,234.5000").rightJustified(20, u' ');
    EXPECT_EQ(troca.Campo_var(detalhe, 37, 1), Variant(QString()));
    EXPECT_EQ(troca.Campo_var(detalhe, 38, 1), Variant(QStringLiteral("Descrição")));
    // Reads back the grouped form: the comma is dropped and "1,234.5000" becomes 1234.5.
    EXPECT_EQ(troca.Campo_var(detalhe, 39, 1), Variant(Currency::fromScaled(12345000)));
    EXPECT_EQ(troca.Campo_var(detalhe + QStringLiteral("\r\nTOTAIS$$$$"), 39, 1), Variant(Currency::fromScaled(12345000)));
    EXPECT_EQ(troca.Campo_var(detalhe, 82, 1), Variant(QString()));

    const QString totais = QStringLiteral("TOTAIS$$$$") + QStringLiteral("1").rightJustified(60, u' ')
                           + QStringLiteral("1518.44").rightJustified(20, u' ');
    EXPECT_EQ(troca.Campo_var(totais, 81, 1), Variant(Currency::fromScaled(10000)));
    EXPECT_EQ(troca.Campo_var(totais, 82, 1), Variant(Currency::fromScaled(15184400)));
    // The kind of line is checked, not just the position. Field 39 starts at offset 85 in a detail
    // line, and here that spot holds "18.44", the tail of the total, yet the answer is empty.
    EXPECT_EQ(troca.Campo_var(totais, 39, 1), Variant(QString()));
    EXPECT_EQ(troca.Campo_var(totais, 103, 1), Variant(QString()));
}

} // namespace
