// The points rules: value and points each way, the rounding of a total, the
// minimum for earning, the discount brackets, a card's validity on a date and
// the start of a period.

#include "pontos_fixture.h"

#include "platform/forms/constants.h"
#include "platform/runtime/rt_error.h"

namespace wd::test {
namespace {

// The rules are called directly on pontos() and write no history; each test sets up only the
// customers, cards or settings row its table needs.
class PontosRegras : public PontosTest {
protected:
    static void modo(const char *arredondamento)
    {
        // The old settings row goes first, so that the one added here is the only one to be read.
        // The mode is an SQL literal, which lets "null" stand for a Null column.
        exec(QStringLiteral("delete from PontosConfig"));
        configuracao({QStringLiteral("Arrendodamento")}, {QString::fromLatin1(arredondamento)});
    }
};

TEST_F(PontosRegras, ValueToPointsTakesTheQuotientToFourDecimalsThenCutsIt)
{
    // Earning: 1 point for every 5.00; spending: 1 point for every 1.00 (the
    // amounts themselves are in the money table).
    cliente(QStringLiteral("C1"), QStringLiteral("5"), QStringLiteral("1"), QStringLiteral("1"), QStringLiteral("1"));
    // C0 has no usable value ratio in either direction: 0 for earning and Null for spending. Both
    // give 0 points instead of an error.
    cliente(QStringLiteral("C0"), QStringLiteral("0"), QStringLiteral("1"), QStringLiteral("null"),
            QStringLiteral("1"));
    // The result tells which pair was used: 9.99 by the spending pair is 9.99 points, cut to 9,
    // while the earning pair would give 9.99 / 5 = 1.998, cut to 1. Zero and negative values give
    // 0 points.
    struct Caso {
        const char *valor;
        const char *afecta;
        const char *cliente;
        const char *pontos;
    } casos[] = {
        {"9.99", "-", "C1", "9"},       // the spending pair
        {"9.99", "", "C1", "9"},        // any code but "+" spends
        {"9.99", "+-", "C1", "9"},
        {"0", "+", "C1", "0"},
        {"-25", "+", "C1", "0"},
        {"100", "+", "C0", "0"},        // value ratio 0
        {"100", "-", "C0", "0"},        // value ratio Null
        {"100", "+", "XX", "0"},        // no such customer
    };
    for (const Caso &k : casos)
        EXPECT_EQ(pontos().Calcula_Pontos(c(k.valor), QString::fromLatin1(k.afecta), QString::fromLatin1(k.cliente)),
                  c(k.pontos))
            << k.valor << " " << k.afecta << " " << k.cliente;
}

TEST_F(PontosRegras, PointsToValueRoundsAsTheFormatterShowsAtTheCompanysDecimals)
{
    // 10 points for every 1.00 both ways; 2 points for every 0.05 spending.
    cliente(QStringLiteral("C1"), QStringLiteral("1"), QStringLiteral("10"), QStringLiteral("0.05"),
            QStringLiteral("2"));
    cliente(QStringLiteral("C0"), QStringLiteral("1"), QStringLiteral("0"), QStringLiteral("1"),
            QStringLiteral("null"));
    // One point spent is 1 × 0.05 / 2 = 0.025, a tie that becomes 0.03; rounding half to even
    // would give 0.02. Ratios of 0 or Null, an unknown customer and points of 0 or less all end in
    // a value of 0.
    struct Caso {
        const char *pontos;
        const char *afecta;
        const char *cliente;
        const char *valor;
    } casos[] = {
        {"1", "-", "C1", "0.03"},   // 0.025: halves away from zero
        {"0", "+", "C1", "0"},
        {"-5", "+", "C1", "0"},
        {"50", "+", "C0", "0"},     // points ratio 0
        {"50", "-", "C0", "0"},     // points ratio Null
        {"50", "+", "XX", "0"},
    };
    for (const Caso &k : casos)
        EXPECT_EQ(pontos().Calcula_Incidencia(c(k.pontos), QString::fromLatin1(k.afecta),
                                              QString::fromLatin1(k.cliente)),
                  c(k.valor))
            << k.pontos << " " << k.afecta << " " << k.cliente;
    // Beyond the formatter's largest value: its warning, and 0.
    prompts().expectMessage(QStringLiteral("Excedeu o valor máximo!"), forms::vbOK);
    // 10,000,000,000 points at 10 for every 1.00 are worth 1,000,000,000.00, which is over the
    // limit. The caller gets 0 and no exception, so the result alone does not differ from that of
    // an unknown customer.
    EXPECT_EQ(pontos().Calcula_Incidencia(c("10000000000"), QStringLiteral("+"), QStringLiteral("C1")), Currency());
}

TEST_F(PontosRegras, TheTotalIsRoundedByTheConfiguredMode)
{
    EXPECT_EQ(pontos().ArredondaTotalPontos_cur(c("12.5")), c("12.5")) << "no settings row";
    // Mode 1 goes to the nearest whole with halves away from zero, mode 3 takes -12.1 on to -13
    // but leaves a whole 12 alone, mode 4 keeps the four decimals, and modes 0 and 7 both cut 12.9
    // to 12.
    struct Caso {
        const char *modo;
        const char *total;
        const char *arredondado;
    } casos[] = {
        {"1", "-12.5", "-13"}, {"1", "12.4999", "12"}, {"3", "-12.1", "-13"}, {"3", "12", "12"},
        {"4", "12.3456", "12.3456"}, {"0", "12.9", "12"}, {"7", "12.9", "12"},
    };
    for (const Caso &k : casos) {
        modo(k.modo);
        EXPECT_EQ(pontos().ArredondaTotalPontos_cur(c(k.total)), c(k.arredondado)) << k.modo << " " << k.total;
    }
    // A settings row with a Null mode is not the same as no row: without a row the total comes
    // back unchanged, with the Null the call raises an error.
    modo("null");
    try {
        pontos().ArredondaTotalPontos_cur(c("12.5"));
        ADD_FAILURE() << "a Null mode is no mode";
    } catch (const RtError &e) {
        EXPECT_EQ(e.number(), rterr::InvalidUseOfNull);
    }
}

TEST_F(PontosRegras, TheCustomersMinimumForEarningReplacesTheGeneralOne)
{
    cliente(QStringLiteral("M50"), QStringLiteral("1"), QStringLiteral("1"), QStringLiteral("1"), QStringLiteral("1"),
            QStringLiteral("50"));
    cliente(QStringLiteral("M0"), QStringLiteral("1"), QStringLiteral("1"), QStringLiteral("1"), QStringLiteral("1"),
            QStringLiteral("0"));
    cliente(QStringLiteral("MNULO"));
    // The limit itself is enough: 50 reaches M50's minimum and 49.99 does not. M0's minimum of 0
    // falls back on the general one, while M50's own 50 replaces a general 100, so 60 passes. A
    // customer without a row is let through even with a general 20.
    struct Caso {
        const char *geral; // "" without a settings row
        const char *cliente;
        const char *valor;
        bool atinge;
    } casos[] = {
        {"", "M50", "50", true},      {"", "M50", "49.99", false},  {"", "M0", "0.01", true},
        {"20", "M0", "20", true},     {"20", "M0", "19.99", false}, {"20", "MNULO", "19.99", false},
        {"100", "M50", "60", true},   {"0", "M0", "0", true},       {"null", "M0", "0", true},
        {"20", "XX", "1", true},      // no customer row
    };
    for (const Caso &k : casos) {
        exec(QStringLiteral("delete from PontosConfig"));
        if (*k.geral)
            configuracao({QStringLiteral("ValorMinimoPontos")}, {QString::fromLatin1(k.geral)});
        EXPECT_EQ(pontos().LIMITE_Minimo_Para_Gerar_pontos_bln(QString::fromLatin1(k.cliente), c(k.valor)), k.atinge)
            << k.geral << " " << k.cliente << " " << k.valor;
    }
}

TEST_F(PontosRegras, TheFirstBracketHoldingThePointsGivesItsDiscount)
{
    EXPECT_EQ(pontos().EnquadramentoPontos_PERC(c("50")), Currency()) << "no settings row";
    const QStringList colunas{QStringLiteral("LimiteMinimo1"), QStringLiteral("LimiteMaximo1"),
                              QStringLiteral("Desconto1"),     QStringLiteral("LimiteMinimo2"),
                              QStringLiteral("LimiteMaximo2"), QStringLiteral("Desconto2"),
                              QStringLiteral("LimiteMinimo3"), QStringLiteral("LimiteMaximo3"),
                              QStringLiteral("Desconto3")};
    // The brackets are 0 to 99 for 5, 100 to 199 for 10, and a third whose lower limit is Null.
    // That third one does not apply: 250 is below its upper 500 and still gets 0. Both limits
    // belong to their bracket, and 99.5 falls in the gap between the first two.
    configuracao(colunas, {QStringLiteral("0"), QStringLiteral("99"), QStringLiteral("5"), QStringLiteral("100"),
                           QStringLiteral("199"), QStringLiteral("10"), QStringLiteral("null"), QStringLiteral("500"),
                           QStringLiteral("50")});
    struct Caso {
        const char *pontos;
        const char *desconto;
    } separados[] = {{"0", "5"}, {"99", "5"}, {"99.5", "0"}, {"100", "10"}, {"199", "10"}, {"250", "0"}, {"-1", "0"}};
    for (const Caso &k : separados)
        EXPECT_EQ(pontos().EnquadramentoPontos_PERC(c(k.pontos)), c(k.desconto)) << k.pontos;
    // Overlapping brackets: the lower-numbered one wins.
    exec(QStringLiteral("update PontosConfig set LimiteMaximo1=150, LimiteMinimo3=0, Desconto3=50"));
    // Now 120 lies in all three brackets and takes the first, 151 has left the first and takes the
    // second's 10, and 300 is in the third alone.
    Caso sobrepostos[] = {{"120", "5"}, {"151", "10"}, {"300", "50"}};
    for (const Caso &k : sobrepostos)
        EXPECT_EQ(pontos().EnquadramentoPontos_PERC(c(k.pontos)), c(k.desconto)) << k.pontos;
}

TEST_F(PontosRegras, ACardIsValidFromItsFirstToItsLastDayUnderValidityControl)
{
    cartao(QStringLiteral("C1"), QStringLiteral("0001"), QStringLiteral("ACT"), QStringLiteral("'2024-01-01'"),
           QStringLiteral("'2024-12-31'"));
    cartao(QStringLiteral("C1"), QStringLiteral("VAZIO"), QStringLiteral("ACT"), QStringLiteral("'2024-01-01'"),
           QStringLiteral("''"));
    cartao(QStringLiteral("C1"), QStringLiteral("ABERTO"), QStringLiteral("ACT"), QStringLiteral("null"),
           QStringLiteral("null"));
    // In this table only a setting of 1 switches the check on; with 0, -1 or no settings row a
    // date past the card's last day passes. With the check on, a blank date or a card without a
    // row also counts as valid.
    struct Caso {
        const char *controla; // "" without a settings row
        const char *cartao;
        const char *data;
        bool valido;
    } casos[] = {
        {"1", "0001", "2024-01-01", true},  {"1", "0001", "2024-12-31", true},
        {"1", "0001", "2025-01-01", false}, {"1", "0001", "2023-12-31", false},
        {"1", "VAZIO", "2024-06-01", false}, // an empty final date refuses every date
        {"1", "ABERTO", "2099-01-01", true}, {"1", "OUTRO", "2099-01-01", true}, // no card row
        {"1", "0001", "", true},            {"1", "0001", "   ", true},
        {"0", "0001", "2025-01-01", true},  {"-1", "0001", "2025-01-01", true},
        {"", "VAZIO", "2025-01-01", true},
    };
    for (const Caso &k : casos) {
        exec(QStringLiteral("delete from PontosConfig"));
        if (*k.controla)
            configuracao({QStringLiteral("ControlaDataValidade")}, {QString::fromLatin1(k.controla)});
        EXPECT_EQ(pontos().Controla_Data_Validade(QStringLiteral("C1"), QString::fromLatin1(k.cartao),
                                                  QString::fromLatin1(k.data)),
                  k.valido)
            << k.controla << " " << k.cartao << " " << k.data;
    }
}

TEST_F(PontosRegras, APeriodStartsByCalendarStepsBeforeItsReferenceDate)
{
    // "0" goes back 100 years, "7" and "15" go back 7 and 14 days, "30", "90", "120" and "180" go
    // back one, three, four and six months, and "360" a year. A day the target month lacks becomes
    // its last: 2024-05-31 less three months is 2024-02-29. Other codes, " 7" with its space among
    // them, and text that is no date return the reference as it came.
    struct Caso {
        const char *referencia;
        const char *periodo;
        const char *inicio;
    } casos[] = {
        {"2024-03-31", "0", "1924-03-31"},   {"2024-03-31", "7", "2024-03-24"},
        {"2024-03-31", "15", "2024-03-17"},  {"2024-03-31", "30", "2024-02-29"},
        {"2024-05-31", "90", "2024-02-29"},  {"2024-06-30", "120", "2024-02-29"},
        {"2024-08-31", "180", "2024-02-29"}, {"2024-02-29", "360", "2023-02-28"},
        {"2024-03-31", "60", "2024-03-31"},  {"2024-03-31", "", "2024-03-31"},
        {"2024-03-31", " 7", "2024-03-31"},  {"não é data", "30", "não é data"},
        {"", "30", ""},
    };
    for (const Caso &k : casos)
        EXPECT_EQ(pontos().DataInicial_Periodicidades_str(QString::fromUtf8(k.referencia),
                                                          QString::fromLatin1(k.periodo)),
                  QString::fromUtf8(k.inicio))
            << k.referencia << " " << k.periodo;
}

} // namespace
} // namespace wd::test
