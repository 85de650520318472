/*
 * Checks the static rental functions of Aluguer: the text of the manual movement kinds, the
 * located quantity of a product, and the time between two date and hour pairs. The quantity tests
 * run on AluguerTest, whose movimento and exec prepare the rows that StockAluguerProduto then
 * sums; the others use no fixture and call the functions directly. Tables of cases carry inputs
 * and expected results, and a failing case prints its inputs.
 */
#include "aluguer_fixture.h"

#include "platform/runtime/rt_error.h"

#include <gtest/gtest.h>

namespace aluguer_servicos_test {

using namespace wd;
using namespace wd::service;
using wd::test::AluguerTest;

TEST(AluguerListaMovimentos, TheManualKindsAreEntryThenExit)
{
    EXPECT_EQ(Aluguer::ListaMovimentosAluguer(), QStringLiteral("E+:Entrada;S+:Saída;"));
}

// Quantities are powers of two, so each total names the rows it counted.
TEST_F(AluguerTest, TheLocatedQuantityCountsUpToTheDateAndHourGiven)
{
    const QString a = QStringLiteral("A");
    // The number after the movement kind is the sign its quantity is counted with: 1 adds, -1
    // subtracts and 0 leaves the row out, so the 64 of the TR row is in no total.
    movimento(a, "P1", "2024-02-01", "08:00", "E+", 1, "32");
    movimento(a, "P1", "2024-03-01", "12:00", "S+", -1, "16");
    movimento(a, "P1", "2024-03-04", "23:59", "E+", 1, "2", QStringLiteral("0000000001"), QStringLiteral("P"));
    movimento(a, "P1", "2024-03-05", "10:30", "E+", 1, "1");
    movimento(a, "P1", "2024-03-05", "10:31", "E+", 1, "4");
    movimento(a, "P2", "2024-03-06", "09:00", "E+", 1, "8");
    movimento(a, "P1", "2024-03-05", "09:00", "TR", 0, "64");
    movimento(QStringLiteral("B"), "P1", "2024-03-05", "09:00", "E+", 1, "128");
    struct Caso {
        const char *produto, *data, *hora, *polo;
        qint64 quantidade;
    };
    // With both a date and an hour the limit is one moment: 04-03 at 23:59 still counts for 05-03
    // at 10:30. A date alone runs to the end of that day, and an hour alone is compared with the
    // time of day on any date, so 10:30 keeps the 08:00 and 10:30 rows, 32 + 1 = 33. An empty pole
    // takes in P2's 8. Codes holding quotes are compared as plain text and match nothing.
    const Caso casos[] = {
        {"A", "2024-03-05", "10:30", "P1", 32 - 16 + 2 + 1},
        {"A", "2024-03-05", "", "P1", 32 - 16 + 2 + 1 + 4},
        {"A", "", "10:30", "P1", 32 + 1},
        {"A", "", "", "P1", 32 - 16 + 2 + 1 + 4},
        {"A", "2024-03-06", "09:00", "", 32 - 16 + 2 + 1 + 4 + 8},
        {"A", "2024-03-04", "", "", 32 - 16 + 2},
        {"A", "", "", "", 32 - 16 + 2 + 1 + 4 + 8},
        {"A", "  ", "  ", "  ", 32 - 16 + 2 + 1 + 4 + 8}, // blanks count as empty
        {"A", "", "", "P3", 0},
        {"C", "", "", "", 0},
        {"C", "2024-03-05", "10:30", "P1", 0},
        {"A' or ''='", "", "", "", 0},
        {"A", "", "", "P1' or ''='", 0},
    };
    for (const Caso &c : casos)
        EXPECT_EQ(Aluguer::StockAluguerProduto(QString::fromLatin1(c.produto), QString::fromLatin1(c.data),
                                               QString::fromLatin1(c.hora), QString::fromLatin1(c.polo)),
                  Currency::fromInt(c.quantidade))
            << c.produto << " " << c.data << " " << c.hora << " " << c.polo;
}

TEST_F(AluguerTest, TheLocatedQuantityRaisesADatabaseError)
{
    // With its table gone the query fails, and the error must reach the caller instead of passing
    // for a quantity of zero.
    exec(QStringLiteral("Drop Table MovAluguerProdutos"));
    EXPECT_THROW(Aluguer::StockAluguerProduto(QStringLiteral("A"), {}, {}, {}), std::exception);
}

TEST(AluguerTempoDecorrido, MinutesAndTheirTextFromTheStartToTheEnd)
{
    // Up to 60 the text stays in minutes; from 61 it splits into hours and minutes, leaving out a
    // zero remainder. Hours do not roll into days: 1441 minutes are 24 hours and 1 minute. Zero
    // and negative spans have no text, though the minutes keep their sign.
    struct Caso {
        const char *dataFim, *horaFim;
        qint32 minutos;
        const char *texto;
    };
    // From 05-03-2024 10:00.
    const Caso casos[] = {
        {"05-03-2024", "10:00", 0, ""},
        {"05-03-2024", "10:59", 59, "59 min."},
        {"05-03-2024", "11:00", 60, "60 min."},
        {"05-03-2024", "11:01", 61, "1 hor. 1 min."},
        {"05-03-2024", "12:00", 120, "2 hor."},
        {"05-03-2024", "12:05", 125, "2 hor. 5 min."},
        {"05-03-2024", "13:00", 180, "3 hor."},
        {"06-03-2024", "10:01", 1441, "24 hor. 1 min."},
        {"05-03-2024", "09:55", -5, ""},
        {"04-03-2024", "10:00", -1440, ""},
        {"01-04-2024", "10:00", 27 * 1440, "648 hor."},
        {"5-3-2024", "10:07", 7, "7 min."},
    };
    const QString inicio = QStringLiteral("05-03-2024"), horaInicio = QStringLiteral("10:00");
    for (const Caso &c : casos) {
        const QString fim = QString::fromLatin1(c.dataFim), horaFim = QString::fromLatin1(c.horaFim);
        EXPECT_EQ(Aluguer::MinutosDecorridos(inicio, horaInicio, fim, horaFim), c.minutos) << c.dataFim << c.horaFim;
        EXPECT_EQ(Aluguer::TempoDecorridoTexto(inicio, horaInicio, fim, horaFim), QString::fromLatin1(c.texto))
            << c.dataFim << " " << c.horaFim;
    }
    // The day comes first: 02-03 is the 2nd of March, before the 3rd of February would be.
    EXPECT_EQ(Aluguer::MinutosDecorridos(QStringLiteral("02-03-2024"), QStringLiteral("00:00"),
                                         QStringLiteral("03-03-2024"), QStringLiteral("00:00")),
              1440);
    // A date with no hour is its midnight.
    EXPECT_EQ(Aluguer::MinutosDecorridos(QStringLiteral("05-03-2024"), {}, inicio, horaInicio), 600);
}

TEST(AluguerTempoDecorrido, APairThatIsNoDateTimeRaisesToTheCaller)
{
    // An hour without a date is refused, while a date without an hour is taken as midnight above.
    const char *const datas[][2] = {
        {"", ""}, {"", "10:00"}, {"31-02-2024", "10:00"}, {"05-03-2024", "25:00"}, {"2024-03-05", "10:00"},
        {"ontem", "10:00"}, {"05-03-2024", "10h00"},
    };
    for (const auto &d : datas) {
        const QString data = QString::fromLatin1(d[0]), hora = QString::fromLatin1(d[1]);
        EXPECT_THROW(Aluguer::MinutosDecorridos(data, hora, QStringLiteral("05-03-2024"), QStringLiteral("10:00")),
                     RtError)
            << d[0] << " " << d[1];
        // The bad pair is the start in the call above and the end here, so both positions are
        // covered.
        EXPECT_THROW(Aluguer::TempoDecorridoTexto(QStringLiteral("05-03-2024"), QStringLiteral("10:00"), data, hora),
                     RtError)
            << d[0] << " " << d[1];
    }
}

} // namespace aluguer_servicos_test
