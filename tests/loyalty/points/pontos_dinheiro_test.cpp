// Points are money: one table of the amounts the points operations compute,
// each from rows of its own.

#include "pontos_fixture.h"

#include <functional>

namespace wd::test {
namespace {

class PontosDinheiro : public PontosTest {};

// The rows run in table order on one database, and what one writes stays for the next. That is why
// each uses card numbers of its own, and why the settings row left by the last `modo` call is
// still there for the balances.
TEST_F(PontosDinheiro, OneTableOfTheAmountsThePointsCompute)
{
    // Customers by ratio: "P10" earns and spends 10 points for every 1.00,
    // "P5" 1 point for every 5.00, "P1" 1 point for every 1.00.
    cliente(QStringLiteral("P10"), QStringLiteral("1"), QStringLiteral("10"), QStringLiteral("1"),
            QStringLiteral("10"));
    cliente(QStringLiteral("P5"), QStringLiteral("5"), QStringLiteral("1"), QStringLiteral("5"), QStringLiteral("1"));
    cliente(QStringLiteral("P1"));
    const auto modo = [](const char *m) {
        // Removing the old row first keeps a single settings row, so the mode just given is the
        // one in force.
        exec(QStringLiteral("delete from PontosConfig"));
        configuracao({QStringLiteral("Arrendodamento")}, {QString::fromLatin1(m)});
    };
    // A card holding the given "+" and "-" rows.
    const auto saldoDe = [](const QString &numero, const QList<std::pair<const char *, const char *>> &linhas) {
        // The number must be new on each call, since movements left on a reused card would add to
        // the balance.
        cartao(QStringLiteral("P1"), numero);
        for (const auto &[afecta, quantos] : linhas)
            movimento(QStringLiteral("P1"), numero, QString::fromLatin1(afecta), QString::fromLatin1(quantos));
        return saldoCartao(QStringLiteral("P1"), numero);
    };
    struct Caso {
        const char *o_que;
        std::function<Currency()> calcula;
        // Parsed as an amount, so "3.70" and "3.7" are equal. Points are cut to whole numbers:
        // 25.50 / 5 = 5.1 gives 5 and 12.9999 gives 12. Yet 0.99996 gives 1, as it does when the
        // quotient is first rounded to four decimals.
        const char *esperado;
    } casos[] = {
        {"manual 100 points at 10 per 1.00, \"+\", no value",
         [] {
             Currency p = Currency::fromInt(100), v;
             QString a = QStringLiteral("+");
             pontos().LancaHistoricoPontos(QStringLiteral("P10"), QStringLiteral("M1"), {}, {}, QStringLiteral("2024-03-15"),
                                           1, p, a, v, nullptr);
             // The value is read from the stored row, not from `v`: 100 points at 10 for 1.00 must
             // be written as 10.
             const QString escrito =
                 rows(QStringLiteral("select ValorIncid from PontosHistorico where NumCartao='M1'")).value(0).value(0);
             // Text that is no amount becomes -1, which cannot equal the expected 10.
             return Currency::parse(escrito).value_or(Currency::fromInt(-1));
         },
         "10"},
        {"25.50 at 1 per 5.00", [] { return pontos().Calcula_Pontos(c("25.50"), QStringLiteral("+"), QStringLiteral("P5")); }, "5"},
        {"9.99 at 1 per 1.00", [] { return pontos().Calcula_Pontos(c("9.99"), QStringLiteral("+"), QStringLiteral("P1")); }, "9"},
        {"quotient 12.9999", [] { return pontos().Calcula_Pontos(c("64.9995"), QStringLiteral("+"), QStringLiteral("P5")); }, "12"},
        {"quotient 0.99996", [] { return pontos().Calcula_Pontos(c("4.9998"), QStringLiteral("+"), QStringLiteral("P5")); }, "1"},
        {"37 points at 10 per 1.00, two decimals",
         [] { return pontos().Calcula_Incidencia(c("37"), QStringLiteral("+"), QStringLiteral("P10")); }, "3.70"},
        {"12.5 in mode 1", [&modo] { modo("1"); return pontos().ArredondaTotalPontos_cur(c("12.5")); }, "13"},
        {"12.5 in mode 2", [&modo] { modo("2"); return pontos().ArredondaTotalPontos_cur(c("12.5")); }, "12"},
        {"12.5 in mode 4", [&modo] { modo("4"); return pontos().ArredondaTotalPontos_cur(c("12.5")); }, "12.5"},
        {"12.1 in mode 3", [&modo] { modo("3"); return pontos().ArredondaTotalPontos_cur(c("12.1")); }, "13"},
        {"balance 120.75", [&saldoDe] { return saldoDe(QStringLiteral("B1"), {{"+", "150.75"}, {"-", "30"}}); }, "120"},
        {"balance -3.5", [&saldoDe] { return saldoDe(QStringLiteral("B2"), {{"+", "1"}, {"-", "4.5"}}); }, "-3"},
        {"ten rows of 0.1",
         [&saldoDe] {
             // Ten times 0.1 must be exactly 1. Summed in binary floating point it falls just
             // short of 1, and cutting to whole points would give 0.
             QList<std::pair<const char *, const char *>> dez(10, {"+", "0.1"});
             return saldoDe(QStringLiteral("B3"), dez);
         },
         "1"},
        {"credits +50, +20, -30",
         [] {
             // These rows have no card, and the query names none, so all three count: 50 + 20 - 30
             // = 40.
             exec(QStringLiteral("insert into PontosCreditos (CliFor,Terceiro,Credito,Afecta) values "
                                 "('C','P1',50,'+'),('C','P1',20,'+'),('C','P1',30,'-')"));
             return pontos().ValorCredito_cur(QStringLiteral("C"), QStringLiteral("P1"), {}, {});
         },
         "40.00"},
    };
    // The balances are cut towards zero: 120.75 gives 120 and -3.5 gives -3, where rounding down
    // would give -4. EXPECT lets the remaining rows run after a failure, and the label names the
    // one that failed.
    for (Caso &k : casos)
        EXPECT_EQ(k.calcula(), c(k.esperado)) << k.o_que;
}

} // namespace
} // namespace wd::test
