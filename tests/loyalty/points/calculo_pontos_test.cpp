// The points of a document as the points window computes them: the affect
// code from the customer's configuration, the header of a current-account
// document, the lines of an invoice by the rule that applies to each.

#include "pontos_documento_fixture.h"

#include "platform/runtime/rt_error.h"

namespace wd::test {
namespace {

using loyalty::CalculoPontos;
using loyalty::RegraProdutoPontos;

// Checks how a document's points are worked out, first by handing rule lists straight to the rule
// chooser, then by filling database tables and reading back the computed result. The database
// tests share one pattern: insert a header or lines, list the type for the customer, call calcula,
// then change a row with SQL and compute again. Those steps build on one another inside a test, so
// moving one changes what the later assertions see. Refusals come back as text in the result,
// while a zero ratio or a Null amount comes out as an RtError.
class CalculoPontosDocumento : public PontosDocumentoTest {};

// Keeps a database Null apart from an empty text: a null pointer gives no value, "" gives a
// present, empty one. The rule cases depend on this, since an empty warehouse or date fits while a
// Null one never does.
std::optional<QString> t(const char *texto)
{
    return texto ? std::optional<QString>(QString::fromUtf8(texto)) : std::nullopt;
}

// The static counter gives every rule built in this program run a different leading number. The
// cases don't check that number; they name the expected rule by its place in the list.
RegraProdutoPontos r(const char *armazem, const char *di, const char *df, const char *hi, const char *hf)
{
    static qint64 n = 0;
    return RegraProdutoPontos{++n, t(armazem), t(di), t(df), t(hi), t(hf)};
}

TEST(EscolhaRegraProduto, UndatedFirstThenNestedDatedRulesByDateHourAndWarehouse)
{
    // The expected choice is a position in regras counted from 0, or no value when no rule may
    // apply.
    struct Caso {
        const char *nome;
        QList<RegraProdutoPontos> regras;
        const char *armazem;
        const char *hora;
        std::optional<int> escolhida;
    };
    // A rule for the whole of March in any warehouse; without arguments its hours are empty and
    // set no limit.
    const auto mes = [](const char *hi = "", const char *hf = "") { return r("", "2024-03-01", "2024-03-31", hi, hf); };
    // The document's day is 2024-03-10 throughout. A later rule displaces an earlier one when its
    // days lie inside the earlier days: 5 to 20 March lies within 1 to 31 March and wins, but 5 to
    // 31 March runs past 1 to 15 March and the first rule stays. Both hour limits belong to the
    // rule, so 10:00 and 12:00 fit and 09:59 and 12:01 don't.
    const QList<Caso> casos{
        {"undated beats dated", {r("", "", "", "", ""), mes()}, "001", "11:00", 0},
        {"undated with 00:00 hours", {r("", "", "", "00:00", "00:00"), mes()}, "001", "11:00", 0},
        {"nested beats the first", {mes(), r("", "2024-03-05", "2024-03-20", "", "")}, "001", "11:00", 1},
        {"overlapping does not", {r("", "2024-03-01", "2024-03-15", "", ""), r("", "2024-03-05", "2024-03-31", "", "")},
         "001", "11:00", 0},
        {"outside its days", {r("", "2024-03-11", "2024-03-31", "", "")}, "001", "11:00", std::nullopt},
        {"hours at 09:59", {mes("10:00", "12:00")}, "001", "09:59", std::nullopt},
        {"hours at 10:00", {mes("10:00", "12:00")}, "001", "10:00", 0},
        {"hours at 12:00", {mes("10:00", "12:00")}, "001", "12:00", 0},
        {"hours at 12:01", {mes("10:00", "12:00")}, "001", "12:01", std::nullopt},
        {"undated with hours never", {r("", "", "", "10:00", "12:00")}, "001", "11:00", std::nullopt},
        {"warehouse blanks and case", {r(" a01 ", "2024-03-01", "2024-03-31", "", "")}, "A01", "11:00", 0},
        {"another warehouse", {r("002", "", "", "", ""), mes()}, "001", "11:00", 1},
        {"a Null warehouse never", {r(nullptr, "", "", "", "")}, "001", "11:00", std::nullopt},
        {"a Null date never", {r("", "2024-03-01", nullptr, "", "")}, "001", "11:00", std::nullopt},
        {"a Null hour never", {r("", "2024-03-01", "2024-03-31", nullptr, "")}, "001", "11:00", std::nullopt},
        {"any warehouse for a line without one", {r("", "", "", "", "")}, nullptr, "11:00", 0},
        {"no rule", {}, "001", "11:00", std::nullopt},
    };
    for (const Caso &k : casos) {
        SCOPED_TRACE(k.nome);
        // The warehouse goes through t, so the nullptr case reaches the chooser as a line without
        // a warehouse and not as an empty text.
        EXPECT_EQ(loyalty::escolheRegraProduto(k.regras, t(k.armazem), QStringLiteral("2024-03-10"),
                                               QString::fromLatin1(k.hora)),
                  k.escolhida);
    }
}

TEST_F(CalculoPontosDocumento, TheHeaderOfACurrentAccountDocumentByTheCustomersFlagsAndRatios)
{
    // Gross 100, discount 10 and VAT 23. The expected incidence of 90 is 100 - 10, so the VAT is
    // shown in the totals but doesn't count towards the points, and 9 points are one for each 10.
    cabecalho(QStringLiteral("LCL"), QStringLiteral("00000001"), QStringLiteral("100"), QStringLiteral("10"),
              QStringLiteral("23"));
    tipoDoCliente("TipoSoma", QStringLiteral("LCL"), QStringLiteral("2"));
    CalculoPontos k = calcula(QStringLiteral("LCL"));
    EXPECT_EQ(k.afecta, QStringLiteral("+"));
    EXPECT_EQ(k.situacao, QStringLiteral("Somatório de Pontos"));
    EXPECT_TRUE(k.creditoPermitido);
    EXPECT_EQ(k.paginaProdutos, false);
    EXPECT_TRUE(k.comTotais);
    EXPECT_EQ(k.iliquido, c("100"));
    EXPECT_EQ(k.desconto, c("10"));
    EXPECT_EQ(k.iva, c("23"));
    EXPECT_EQ(k.incidencia, c("90"));
    EXPECT_EQ(k.pontos, c("9"));

    // Listed as a return too: the last column wins.
    tipoDoCliente("TipoDevolve", QStringLiteral("LCL"), QStringLiteral("1"));
    // The type now stands in two columns. The affect code collects both signs, but the
    // description, the refused credit and the sign of the points follow the return: 90 / 10 = 9
    // becomes -9.
    k = calcula(QStringLiteral("LCL"));
    EXPECT_EQ(k.afecta, QStringLiteral("+-"));
    EXPECT_EQ(k.situacao, QStringLiteral("Devolução de Pontos"));
    EXPECT_FALSE(k.creditoPermitido);
    EXPECT_EQ(k.pontos, c("-9"));

    // An incidence of 0 or less: no points, the totals shown.
    exec(QStringLiteral("update Clientes set ValorIliq=0"));
    // ValorIliq works as a switch on the gross amount: with 0 the 100 drops out and the incidence
    // is 0 - 10 = -10. The points stop at zero and don't follow it below.
    k = calcula(QStringLiteral("LCL"));
    EXPECT_TRUE(k.comTotais);
    EXPECT_EQ(k.incidencia, c("-10"));
    EXPECT_EQ(k.pontos, Currency());

    // A zero ratio with a positive incidence is the run time's division by zero.
    exec(QStringLiteral("update Clientes set ValorIliq=1,ValorCarrespondenteSoma=0"));
    try {
        calcula(QStringLiteral("LCL"));
        // Without this line a computation that raises nothing would let the test pass.
        ADD_FAILURE() << "no error";
    } catch (const RtError &e) {
        EXPECT_EQ(e.number(), rterr::DivisionByZero);
    }
}

TEST_F(CalculoPontosDocumento, TheRefusalsAndACustomerOutsideThePoints)
{
    // Both documents have amounts, so the missing totals below come from the refusal and not from
    // an empty document.
    linha(QStringLiteral("FAC"), QStringLiteral("00000001"), QStringLiteral("P1"), QStringLiteral("1"),
          QStringLiteral("10"));
    cabecalho(QStringLiteral("LCL"), QStringLiteral("00000001"), QStringLiteral("100"), QStringLiteral("0"),
              QStringLiteral("0"));
    // FAC has a line but isn't yet among the customer's types, which is enough to refuse it and
    // leave the affect code empty.
    CalculoPontos k = calcula(QStringLiteral("FAC"));
    EXPECT_EQ(k.recusa, QStringLiteral("Não tem o Tipo de Movimento configurado para este Lançamento"));
    EXPECT_TRUE(k.afecta.isEmpty());
    EXPECT_FALSE(k.comTotais);

    tipoDoCliente("TipoSoma", QStringLiteral("LCL"), QStringLiteral("2"));
    // The confirmation flag set here stays on for the rest of the test, and the last loop relies
    // on it.
    exec(QStringLiteral("update Clientes set ControlaContaCorrente=0,PedeConfirmacaoLancamentos=1"));
    k = calcula(QStringLiteral("LCL"));
    EXPECT_EQ(k.recusa, QStringLiteral("Cliente não Controla Pontos na sua Conta Corrente (CL)"));
    EXPECT_TRUE(k.mostraParaConfirmar) << "the window still shows, with zero totals";
    // A refused document still says which page it belongs to: false for the account header, true
    // for the invoice lines further down, and no value for a module that is neither.
    EXPECT_EQ(k.paginaProdutos, false);
    EXPECT_FALSE(k.comTotais);

    tipoDoCliente("TipoSoma", QStringLiteral("FAC"), QStringLiteral("2"));
    // This test inserts no line for number 00000002, and the answer is the invoicing refusal, not
    // the one about an unlisted type.
    k = calcula(QStringLiteral("FAC"), QStringLiteral("00000002"));
    EXPECT_EQ(k.recusa, QStringLiteral("Cliente não Controla Pontos na Facturação de Clientes (FC)"));
    EXPECT_EQ(k.paginaProdutos, true);

    // A type of another module: zero totals, nothing said.
    tipoDoCliente("TipoSoma", QStringLiteral("OUT"), QStringLiteral("2"));
    k = calcula(QStringLiteral("OUT"));
    EXPECT_TRUE(k.recusa.isEmpty());
    EXPECT_TRUE(k.comTotais);
    EXPECT_FALSE(k.paginaProdutos.has_value());

    // A points flag of 0 and a Null one behave alike. FAC is listed by now and confirmation is
    // still on, so the silence and the hidden window come from this flag alone.
    for (const char *sinal : {"0", "null"}) {
        exec(QStringLiteral("update Clientes set ClientePontos=%1").arg(QString::fromLatin1(sinal)));
        k = calcula(QStringLiteral("FAC"));
        EXPECT_TRUE(k.recusa.isEmpty()) << sinal;
        EXPECT_FALSE(k.mostraParaConfirmar) << sinal;
        EXPECT_FALSE(k.comTotais) << sinal;
    }
}

TEST_F(CalculoPontosDocumento, InvoiceLinesByQuantityAndByValueEachByItsRule)
{
    // By quantity: 2.5 units at 3 points each, down to a whole number.
    regra(QStringLiteral("PQ"), QStringLiteral("''"), QStringLiteral("''"), QStringLiteral("''"), QStringLiteral("''"),
          QStringLiteral("''"), QStringLiteral("1,0,0,3,3,0,0,0,0"));
    struct Caso {
        const char *coluna;
        const char *quantidade;
        const char *pontos;
    };
    int n = 0;
    // Rounding goes to the lower whole number: 2.5 x 3 = 7.5 gives 7, and -2.5 x 3 = -7.5 gives
    // -8. A return is rounded before its sign is turned, hence -7 and not -8.
    for (const Caso &k : {Caso{"TipoSoma", "2.5", "7"}, Caso{"TipoDevolve", "2.5", "-7"},
                          Caso{"TipoSubtrai", "-2.5", "-8"}}) {
        SCOPED_TRACE(k.coluna);
        // A new type for each round keeps it in a single column; one type listed in several would
        // take its sign from the last of them.
        const QString tipo = QStringLiteral("Q%1").arg(++n);
        exec(QStringLiteral("insert into TabTipoMov (Codigo,Descricao,Modulo) values (%1,'Q','FC')").arg(q(tipo)));
        tipoDoCliente(k.coluna, tipo, QStringLiteral("1"));
        linha(tipo, QStringLiteral("00000001"), QStringLiteral("PQ"), QString::fromLatin1(k.quantidade),
              QStringLiteral("10"));
        const CalculoPontos r = calcula(tipo);
        ASSERT_EQ(r.linhas.size(), 1);
        EXPECT_EQ(r.linhas.front().pontos, c(k.pontos));
        EXPECT_EQ(r.pontos, c(k.pontos));
        // The incidence is filled in even when the points come from the quantity: the gross 10
        // counts and the other two amounts are switched off.
        EXPECT_EQ(r.incidencia, c("10"));
    }

    // By value: two lines of incidence 25 at 1 point per 10, each 2.5;
    // the general rule for the second, whose product has none.
    configuracao(QStringLiteral("ValorIliq,ValorDesc,ValorIVA,PontosSomaQty,PontosSubtraiQty,PontosSomaValor,"
                                "ValorCarrespondenteSoma,PontosSubtraiValor,ValorCarrespondenteSubtrai")
                     .split(u','),
                 QStringLiteral("1,1,1,0,0,1,10,0,0").split(u','));
    regra(QStringLiteral("PV"), QStringLiteral("''"), QStringLiteral("''"), QStringLiteral("''"), QStringLiteral("''"),
          QStringLiteral("''"), QStringLiteral("1,1,1,0,0,1,10,0,0"));
    tipoDoCliente("TipoSoma", QStringLiteral("FAC"), QStringLiteral("2"));
    // Gross 30, discount 10, VAT 5, with the three switched on: 30 - 10 + 5 = 25. The PX line
    // reaches the same 25 as 20 - 0 + 5.
    linha(QStringLiteral("FAC"), QStringLiteral("00000001"), QStringLiteral("PV"), QStringLiteral("1"),
          QStringLiteral("30"), QStringLiteral("10"), QStringLiteral("5"));
    linha(QStringLiteral("FAC"), QStringLiteral("00000001"), QStringLiteral("PX"), QStringLiteral("1"),
          QStringLiteral("20"), QStringLiteral("0"), QStringLiteral("5"));
    CalculoPontos k = calcula(QStringLiteral("FAC"));
    ASSERT_EQ(k.linhas.size(), 2);
    EXPECT_EQ(k.linhas.at(0).produto, QStringLiteral("PV"));
    EXPECT_EQ(k.linhas.at(0).incidencia, c("25"));
    EXPECT_EQ(k.linhas.at(0).pontos, c("2.5"));
    EXPECT_EQ(k.linhas.at(1).incidencia, c("25"));
    EXPECT_EQ(k.linhas.at(1).pontos, c("2.5"));
    // Points by value keep their fraction, unlike those by quantity; rounding each line down first
    // would give 2 + 2 = 4.
    EXPECT_EQ(k.pontos, c("5")) << "added unrounded";
    EXPECT_EQ(k.iliquido, c("50"));
    EXPECT_EQ(k.desconto, c("10"));
    EXPECT_EQ(k.iva, c("10"));
    EXPECT_EQ(k.incidencia, c("50"));

    // A control kind the points do not know: listed with nothing.
    exec(QStringLiteral("update PontosTiposClientes set TipoControlo=null where TipoSoma='FAC'"));
    k = calcula(QStringLiteral("FAC"));
    ASSERT_EQ(k.linhas.size(), 2);
    EXPECT_EQ(k.linhas.at(0).pontos, Currency());
    EXPECT_EQ(k.linhas.at(0).incidencia, Currency());
    // The line keeps its own amounts for display, although neither it nor the totals count them.
    EXPECT_EQ(k.linhas.at(0).valorIliq.toCurrency(), c("30"));
    EXPECT_EQ(k.iliquido, Currency());
    EXPECT_EQ(k.pontos, Currency());

    // Without a rule or settings: nothing.
    exec(QStringLiteral("update PontosTiposClientes set TipoControlo=2 where TipoSoma='FAC'"));
    exec(QStringLiteral("delete from PontosConfig"));
    k = calcula(QStringLiteral("FAC"));
    EXPECT_EQ(k.linhas.at(1).pontos, Currency());
    EXPECT_EQ(k.linhas.at(1).incidencia, Currency());
    EXPECT_EQ(k.pontos, c("2.5"));

    // A Null amount of a line counted is the run time's invalid use of Null.
    exec(QStringLiteral("update MovProduto set ValorIva=null where Codigo='PX'"));
    try {
        calcula(QStringLiteral("FAC"));
        ADD_FAILURE() << "no error";
    } catch (const RtError &e) {
        EXPECT_EQ(e.number(), 94);
    }
}

TEST_F(CalculoPontosDocumento, TheRuleOfALineIsChosenByTheDocumentsDayAndTheWorkstationsHour)
{
    // Control is by quantity and the line has one unit, so the points equal the rate and show
    // which rule was taken.
    tipoDoCliente("TipoSoma", QStringLiteral("FAC"), QStringLiteral("1"));
    // The line's warehouse is ' A1' and the morning rule's is 'a1 ': they must match in spite of
    // the blanks and the case.
    linha(QStringLiteral("FAC"), QStringLiteral("00000001"), QStringLiteral("P1"), QStringLiteral("1"),
          QStringLiteral("10"), QStringLiteral("0"), QStringLiteral("0"), QStringLiteral("' A1'"));
    // March gives 2 a unit, its morning hours 5, another warehouse 9, a
    // rule of April 7: the morning only between 10:00 and 12:00.
    // (Hours are compared as texts: the morning lies within the whole
    // day's "00:00" to "23:59", not within empty hours.)
    regra(QStringLiteral("P1"), QStringLiteral("''"), QStringLiteral("'2024-03-01'"), QStringLiteral("'2024-03-31'"),
          QStringLiteral("'00:00'"), QStringLiteral("'23:59'"), QStringLiteral("1,0,0,2,0,0,0,0,0"));
    regra(QStringLiteral("P1"), QStringLiteral("'a1 '"), QStringLiteral("'2024-03-01'"),
          QStringLiteral("'2024-03-31'"), QStringLiteral("'10:00'"), QStringLiteral("'12:00'"),
          QStringLiteral("1,0,0,5,0,0,0,0,0"));
    // This rule has no dates, so it would beat the March ones if its warehouse were not compared;
    // a 9 in the results would show that.
    regra(QStringLiteral("P1"), QStringLiteral("'002'"), QStringLiteral("''"), QStringLiteral("''"),
          QStringLiteral("''"), QStringLiteral("''"), QStringLiteral("1,0,0,9,0,0,0,0,0"));
    regra(QStringLiteral("P1"), QStringLiteral("''"), QStringLiteral("'2024-04-01'"), QStringLiteral("'2024-04-30'"),
          QStringLiteral("''"), QStringLiteral("''"), QStringLiteral("1,0,0,7,0,0,0,0,0"));
    regra(QStringLiteral("P1"), QStringLiteral("null"), QStringLiteral("''"), QStringLiteral("''"),
          QStringLiteral("''"), QStringLiteral("''"), QStringLiteral("1,0,0,8,0,0,0,0,0"));
    struct Caso {
        int h, m;
        const char *pontos;
    };
    for (const Caso &k : {Caso{9, 59, "2"}, Caso{10, 0, "5"}, Caso{12, 0, "5"}, Caso{12, 1, "2"}}) {
        // The hour is set before each computation because the rule depends on the time of the
        // call, not on anything stored with the document.
        horas(k.h, k.m);
        EXPECT_EQ(calcula(QStringLiteral("FAC")).pontos, c(k.pontos)) << k.h << ":" << k.m;
    }
    // A rule without days or hours for any warehouse comes first and holds.
    regra(QStringLiteral("P1"), QStringLiteral("''"), QStringLiteral("''"), QStringLiteral("''"),
          QStringLiteral("'00:00'"), QStringLiteral("''"), QStringLiteral("1,0,0,4,0,0,0,0,0"));
    // At 11:00 the morning rule would give 5. The 4 shows that an undated rule wins over nested
    // dated ones even when it was inserted last.
    horas(11, 0);
    EXPECT_EQ(calcula(QStringLiteral("FAC")).pontos, c("4"));
}

} // namespace
} // namespace wd::test
