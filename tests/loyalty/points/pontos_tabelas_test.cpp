// The points tables as the code reads them: flags yes only as 1, the
// settings' defaults without a row, the product-line values as 16-bit whole
// numbers, dates and hours kept as texts.

#include "pontos_fixture.h"

#include "loyalty/points/pontos_tabelas.h"
#include "platform/runtime/rt_error.h"

namespace wd::test {
namespace {

using loyalty::ConfiguracaoPontos;
using loyalty::ValoresLinhaPontos;

// Checks how values stored in the points tables come back through the code that reads them. The
// tests put rows in with SQL or the fixture's helpers, then read them through the loyalty
// functions, the settings object, the points object or plain selects. Rejected reads surface as
// RtError and are compared by error number. The settings tests rely on the fixture starting with
// no row in PontosConfig, since they delete nothing first; the product-line test empties its two
// tables itself because it counts on a single row in each.
class PontosTabelas : public PontosTest {};

TEST_F(PontosTabelas, AFlagMeansYesOnlyAsTheNumberOne)
{
    // The type of the value does not matter, only whether it comes to the number 1: integer,
    // double, currency and text all pass, even with a leading space. Boolean true and -1 are both
    // no, so a flag stored in the -1 style does not switch anything on. Null, empty and
    // non-numeric text give false instead of raising an error.
    struct Caso {
        Variant valor;
        bool sim;
    } casos[] = {
        {Variant::fromInteger(1), true}, {Variant(1.0), true},           {Variant(Currency::fromInt(1)), true},
        {Variant("1"), true},            {Variant(" 1"), true},          {Variant::fromInteger(-1), false},
        {Variant(true), false},          {Variant("True"), false},       {Variant("-1"), false},
        {Variant::null(), false},        {Variant(), false},             {Variant::fromInteger(2), false},
        {Variant("0"), false},           {Variant(""), false},
    };
    // The variant type is printed with the value because several cases, such as the integer 1 and
    // the text "1", look alike as text.
    for (const Caso &k : casos)
        EXPECT_EQ(loyalty::sinalPontos(k.valor), k.sim) << k.valor.toStringOrEmpty().toStdString() << " type "
                                                        << k.valor.varType();

    // One customer for each stored form of the flag: 1, -1, null and 2.
    exec(QStringLiteral("insert into Clientes (Codigo,ClientePontos) values ('SIM',1),('MENOS',-1),('NULO',null),"
                        "('DOIS',2)"));
    EXPECT_TRUE(loyalty::ClienteComPontos(QStringLiteral("SIM")));
    // NENHUM was never inserted, so this also covers a customer with no row, which must read as no
    // and not fail.
    for (const char *codigo : {"MENOS", "NULO", "DOIS", "NENHUM"})
        EXPECT_FALSE(loyalty::ClienteComPontos(QString::fromLatin1(codigo))) << codigo;
}

TEST_F(PontosTabelas, WithoutASettingsRowEveryReaderTakesItsDefault)
{
    // No settings row has been inserted, so reading must still return a usable object, with
    // existe() false and defaults behind it.
    const ConfiguracaoPontos config = ConfiguracaoPontos::le(gConnEmpresa());
    EXPECT_FALSE(config.existe());
    EXPECT_FALSE(config.permiteAlterarCliente()) << "no points customer change";
    EXPECT_EQ(config.produtoDesconto(), QString()) << "no discount product";
    EXPECT_FALSE(config.controlaDataValidade());
    EXPECT_EQ(config.valoresLinha(), ValoresLinhaPontos{}) << "zero product-line defaults";
    // No validity control: a card past its final date is valid.
    cartao(QStringLiteral("C1"), QStringLiteral("0001"), QStringLiteral("ACT"), QStringLiteral("'2020-01-01'"),
           QStringLiteral("'2020-12-31'"));
    EXPECT_TRUE(pontos().Controla_Data_Validade(QStringLiteral("C1"), QStringLiteral("0001"), hoje()));
    EXPECT_EQ(pontos().ArredondaTotalPontos_cur(c("12.75")), c("12.75")) << "unrounded totals";
    cliente(QStringLiteral("C1"));
    EXPECT_TRUE(pontos().LIMITE_Minimo_Para_Gerar_pontos_bln(QStringLiteral("C1"), c("0.01"))) << "no minimum";
    EXPECT_EQ(pontos().EnquadramentoPontos_PERC(c("10")), Currency()) << "no brackets";
}

TEST_F(PontosTabelas, TheSettingsRowIsReadAsTheFirstTheServerGives)
{
    // Columns and values pair up by position. The values are SQL literals, so a text carries its
    // own quotes: 'DESC' goes in and DESC is read back.
    configuracao({QStringLiteral("PermiteAlterarCliente"), QStringLiteral("ProdutoDesconto"),
                  QStringLiteral("ControlaDataValidade")},
                 {QStringLiteral("1"), QStringLiteral("'DESC'"), QStringLiteral("1")});
    const ConfiguracaoPontos config = ConfiguracaoPontos::le(gConnEmpresa());
    EXPECT_TRUE(config.existe());
    EXPECT_TRUE(config.permiteAlterarCliente());
    EXPECT_EQ(config.produtoDesconto(), QStringLiteral("DESC"));
    EXPECT_TRUE(config.controlaDataValidade());
    // A column that is not in the row must raise an error, not fall back to a default as a missing
    // row does. ADD_FAILURE is reached only if campo returns normally.
    try {
        config.campo(QStringLiteral("NaoExiste"));
        ADD_FAILURE() << "a missing column is the database's error";
    } catch (const RtError &e) {
        EXPECT_EQ(e.number(), 3265);
    }
}

TEST_F(PontosTabelas, TheNineProductLineValuesAreSixteenBitWholeNumbers)
{
    // This order has to match both the inserted values and the member order of ValoresLinhaPontos
    // in the expected result below.
    const QString colunas = QStringLiteral(
        "ValorIliq,ValorDesc,ValorIVA,PontosSomaQty,PontosSubtraiQty,PontosSomaValor,ValorCarrespondenteSoma,"
        "PontosSubtraiValor,ValorCarrespondenteSubtrai");
    // In the settings and in a customer-and-product rule alike.
    for (const char *tabela : {"PontosConfig", "PontosClienteProduto"}) {
        const QString t = QString::fromLatin1(tabela);
        // Queries the table again on each call, so it sees the latest update. The result is
        // dereferenced directly, so the table must hold a row before this runs.
        const auto le = [&t] {
            return loyalty::valoresLinhaPontos(*loyalty::primeiraLinha(
                gConnEmpresa(), QStringLiteral("Select * from %1 With (NoLock)").arg(t), {}));
        };
        // Leaves the row inserted next as the only one, so the first row read is the right one and
        // the updates below need no where clause.
        exec(QStringLiteral("delete from ") + t);
        exec(QStringLiteral("insert into %1 (%2) values (1,0,1,2.5,3.5,10,1.5,-2.5,32767)").arg(t, colunas));
        const ValoresLinhaPontos v = le();
        // 2.5 becomes 2, 3.5 becomes 4, 1.5 becomes 2 and -2.5 becomes -2; 32767 is the largest
        // value that fits.
        EXPECT_EQ(v, (ValoresLinhaPontos{1, 0, 1, 2, 4, 10, 2, -2, 32767})) << tabela << ": halves to even";
        struct Caso {
            const char *coluna;
            const char *valor;
            long erro;
        } casos[] = {{"PontosSomaValor", "null", rterr::InvalidUseOfNull},
                     {"ValorCarrespondenteSubtrai", "40000", rterr::Overflow},
                     {"PontosSubtraiQty", "-32769", rterr::Overflow},
                     {"ValorIVA", "null", rterr::InvalidUseOfNull}};
        // Only one column is bad at a time, so the error can be put down to it. A null in an
        // existing row raises, while a missing settings row gives zeros.
        for (const Caso &k : casos) {
            exec(QStringLiteral("update %1 set %2=%3").arg(t, QString::fromLatin1(k.coluna), QString::fromLatin1(k.valor)));
            try {
                le();
                ADD_FAILURE() << tabela << " " << k.coluna << "=" << k.valor << " was read";
            } catch (const RtError &e) {
                EXPECT_EQ(e.number(), k.erro) << tabela << " " << k.coluna << "=" << k.valor;
            }
            // Puts a valid number back before the next case. Otherwise the null left in
            // PontosSomaValor could raise its own error where the next case expects an overflow.
            exec(QStringLiteral("update %1 set %2=1").arg(t, QString::fromLatin1(k.coluna)));
        }
    }
}

TEST_F(PontosTabelas, DatesAndHoursAreTextsAndTheSuitesSpellingsStand)
{
    // The final date is stored as an empty text, and must come back as an empty text.
    cartao(QStringLiteral("C1"), QStringLiteral("0001"), QStringLiteral("ACT"), QStringLiteral("'2024-01-01'"),
           QStringLiteral("''"));
    exec(QStringLiteral("insert into PontosTiposCartoes (Codigo,Descricao,Periodicidade) values ('001','Base','30')"));
    exec(QStringLiteral("insert into PontosClienteProduto (Cliente,Produto,Armazem,DataInicial,HoraInicial,HoraFinal) "
                        "values ('C1','P1','',  '2024-02-01','00:00','13:30')"));
    // The comparison is on exact text, so a date that came back with a time part or in another
    // format would fail.
    EXPECT_EQ(rows(QStringLiteral("select DataValidadeInicial,DataValidadeFinal,Situacao,CartaoDefault from "
                                  "PontosCartoes")),
              (QList<QStringList>{{"2024-01-01", "", "ACT", "0"}}));
    EXPECT_EQ(rows(QStringLiteral("select DataInicial,HoraInicial,HoraFinal,Armazem from PontosClienteProduto")),
              (QList<QStringList>{{"2024-02-01", "00:00", "13:30", ""}}));
    EXPECT_EQ(rows(QStringLiteral("select Periodicidade from PontosTiposCartoes")), (QList<QStringList>{{"30"}}));
    // Every points table and column the code names, as the suite spells them.
    for (const char *select :
         {"select Arrendodamento,ValorCarrespondenteSoma,ValorCarrespondenteSubtrai,ProdutoDesconto from PontosConfig",
          "select Cliente,TipoSoma,TipoSubtrai,TipoDevolve,TipoControlo from PontosTiposClientes",
          "select Terceiro,CliFor,NumCartao,Tipo,Numero,Data,Afecta,ValorIncid,Pontos,LancManual,Observa,Identifica,"
          "Utilizador,DataSys from PontosHistorico",
          "select CliFor,Terceiro,NumCartao,Tipo,Numero,Data,Afecta,Produto,ValorIncid,Pontos from "
          "PontosHistoricoProdutos",
          "select CliFor,Terceiro,Data,Tipo,Numero,NumCartao,Pontos,Credito,Afecta,Identifica,Utilizador,DataSys from "
          "PontosCreditos",
          "select ClientePontos,ControlaContaCorrente,PedeConfirmacaoLancamentos,ValorIliq,ValorDesc,ValorIVA,"
          "ValorCarrespondenteSoma,PontosSomaValor,ValorCarrespondenteSubtrai,PontosSubtraiValor,ValorMinimoPontos "
          "from Clientes"})
        EXPECT_NO_THROW(rows(QString::fromLatin1(select))) << select;
}

} // namespace
} // namespace wd::test
