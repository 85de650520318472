/*
 * Checks wd::pricing::CalcularPrecoMedioCusto, which averages a product's cost over its stored
 * MovProduto lines plus one line being posted, by one of three formulas chosen in ParamGeral. The
 * tests store lines and manual changes through linhas and alteracoes, set the formula and call
 * media, which passes the posted line and the filters on. Stored lines are taken in order of date
 * and record, so the order in which a test lists them matters to formulas 2 and 3. The number of
 * price decimals is global state that the fixture sets and resets around each test.
 */
#include "pricing/precos.h"

#include "core/parameters/parametros_gerais.h"
#include "platform/runtime/rt_error.h"
#include "support/company_session.h"

#include <gtest/gtest.h>

#include <vector>

namespace preco_medio_custo_test {

using wd::Currency;

Currency money(const char *text) { return *Currency::parse(QString::fromLatin1(text)); }

// One stored line of the product "P1".
struct Linha {
    // "E+" is an entry and "E-" takes one back; "S+" is an exit and "S-" returns stock from one.
    // Formula 1 weighs entries only, so the two "S" effects never touch its result.
    const char *efeito;
    const char *quantidade;
    const char *preco;
    const char *data = "2024-01-01";
    const char *estado = "'N'"; // SQL: a literal or NULL
    const char *identifica = "";
    // Discount and expense are totals of the line, not per unit: 10 at 3 with 12 off and 2 added
    // is worth 20, an average of 2.
    const char *desconto = "0";
    const char *despesa = "0";
};

// The line being posted.
struct Lancada {
    const char *efeito = "";
    const char *quantidade = "0";
    const char *preco = "0";
    // Counts only in formula 3, and there only when the posted quantity is 0.
    const char *valorLinha = "0";
};

// A manual change: its date and the Identifica of the line that carries it.
struct Alteracao {
    const char *data;
    const char *identifica;
};

class PrecoMedio : public wd::test::CompanySessionTest {
protected:
    void SetUp() override
    {
        CompanySessionTest::SetUp();
        // Four decimals let the tests tell apart results such as 2.3333 and 2.2857.
        wd::parametrosGerais().gCasasDecimaisPreco = 4;
        exec(QStringLiteral("insert into ParamGeral (FormulaPrecoMedioCusto) values (1)"));
    }
    void TearDown() override
    {
        // Puts the whole global object back to its defaults, so that decimals set by one test do
        // not reach the next.
        wd::parametrosGerais() = wd::ParametrosGerais();
        CompanySessionTest::TearDown();
    }

    static void formula(const char *valor)
    {
        exec(QStringLiteral("update ParamGeral set FormulaPrecoMedioCusto=%1").arg(QString::fromLatin1(valor)));
    }
    // One insert per line, so that record numbers rise in the order of the list.
    static void linhas(const std::vector<Linha> &ls)
    {
        for (const Linha &l : ls)
            exec(QStringLiteral("insert into MovProduto (Codigo,Armazem,AfectaStk,QuantNormal,Preco,TotalDesconto,"
                                "ValDespesa,Data,Estado,Identifica) values ('P1','001','%1',%2,%3,%4,%5,'%6',%7,'%8')")
                     .arg(QString::fromLatin1(l.efeito), QString::fromLatin1(l.quantidade),
                          QString::fromLatin1(l.preco), QString::fromLatin1(l.desconto),
                          QString::fromLatin1(l.despesa), QString::fromLatin1(l.data), QString::fromLatin1(l.estado),
                          QString::fromLatin1(l.identifica)));
    }
    static void alteracoes(const std::vector<Alteracao> &as)
    {
        for (const Alteracao &a : as)
            exec(QStringLiteral("insert into MovProdutoAlteraPMC (Produto,Data,IdentificaMP) values ('P1','%1','%2')")
                     .arg(QString::fromLatin1(a.data), QString::fromLatin1(a.identifica)));
    }
    // The defaults stand for no posted line and no limit by date, record, warehouse or condition.
    // Mind the order: Lancada holds the quantity before the price, while the call takes the price
    // first.
    static Currency media(const Lancada &l = {}, const QString &data = {}, qint32 numRegisto = 0,
                          bool dataNumRegisto = false, const QString &armazem = {}, const QString &condicao = {})
    {
        // A local copy, since the call takes the connection by reference and may replace it.
        wd::ado::Connection conn = wd::gConnEmpresa();
        return wd::pricing::CalcularPrecoMedioCusto(
            QStringLiteral("P1"), QString::fromLatin1(l.efeito), money(l.preco), money(l.quantidade), data, numRegisto,
            conn, money(l.valorLinha), armazem, condicao, dataNumRegisto);
    }
};

struct Caso {
    const char *nome;
    std::vector<Linha> linhas;
    std::vector<Alteracao> alteracoes;
    Lancada lancada;
    // The expected averages under formulas 1, 2 and 3, for the same lines.
    const char *formula1, *formula2, *formula3;
};

TEST_F(PrecoMedio, TheThreeFormulas)
{
    // Formula 1 divides the net value of all entries by their quantity. Formulas 2 and 3 follow
    // the stock line by line, exits leaving at the current average. For 10 at 2, an exit of 15 and
    // 10 at 3, formula 1 gives 50 / 20 = 2.5. Formula 2 carries the shortfall, -5 worth -10, and
    // reaches 20 / 5 = 4. Formula 3 starts afresh from the new entry and gives 3.
    const Caso casos[] = {
        {"no lines, an entry of 10 at 2.5", {}, {}, {"E+", "10", "2.5"}, "2.5", "2.5", "2.5"},
        {"no lines, an exit", {}, {}, {"S+", "10", "2.5"}, "0", "0", "0"},
        {"the stock runs out before the second entry",
         {{"E+", "10", "2"}, {"S+", "10", "0"}, {"E+", "5", "3"}}, {}, {}, "2.3333", "3", "3"},
        {"an exit beyond the stock",
         {{"E+", "10", "2"}, {"S+", "15", "0"}, {"E+", "10", "3"}}, {}, {}, "2.5", "4", "3"},
        {"net values: discount and expense",
         {{"E+", "10", "3", "2024-01-01", "'N'", "", "12", "2"}}, {}, {}, "2", "2", "2"},
        {"an exit that returns stock at the average",
         {{"E+", "10", "2"}, {"S-", "5", "9"}, {"E+", "5", "5"}}, {}, {}, "3", "2.75", "2.75"},
        {"an entry carrying a manual change drops the earlier stock",
         {{"E+", "10", "2", "2024-01-01"}, {"E+", "4", "5", "2024-01-02", "'N'", "ALT"}},
         {{"2024-01-02", "ALT"}}, {}, "5", "5", "5"},
        {"a change matching no line: only the posted line in formula 1",
         {{"E+", "10", "2"}}, {{"2024-01-02", "NENHUMA"}}, {"E+", "4", "3"}, "3", "2.2857", "2.2857"},
        {"formula 3 takes the line's value for a quantity of 0",
         {{"E+", "5", "2"}}, {}, {"E+", "0", "7", "10"}, "2", "2", "4"},
        {"annulled and Null-state lines count only in formula 1",
         {{"E+", "10", "2"}, {"E+", "10", "4", "2024-01-02", "'A'"}, {"E+", "10", "6", "2024-01-03", "NULL"}},
         {}, {}, "4", "2", "2"},
        {"lines without stock effect are never read",
         {{"E+", "10", "2"}, {"NA", "10", "9"}}, {}, {}, "2", "2", "2"},
        {"returns beyond the entries",
         {{"E+", "5", "2"}, {"E-", "8", "3"}}, {}, {}, "4.6667", "0", "0"},
        {"a returned entry posted",
         {{"E+", "10", "2"}}, {}, {"E-", "5", "1"}, "3", "3", "3"},
        {"each product is money at four decimals",
         {{"E+", "1.2345", "3.3333"}, {"E-", "1.2344", "0"}}, {}, {}, "41150", "41150", "41150"},
        // The server fixes no rule for the tie: the product rounds as Currency does, halves to even.
        {"a tie in the product goes to the even neighbour",
         {{"E+", "0.0125", "0.5"}, {"E-", "0.0124", "0"}}, {}, {}, "62", "62", "62"},
    };
    // More worked values: returns beyond the entries leave formula 1 with (10 - 24) / (5 - 8) =
    // 4.6667, while the others give 0. With quantity 0 and line value 10, formula 3 gives (10 +
    // 10) / 5 = 4. In the rounding case 1.2345 × 3.3333 becomes 4.1150 before it is divided by the
    // remaining 0.0001, hence 41150; unrounded it would give 41149.5885.
    for (const Caso &c : casos) {
        SCOPED_TRACE(c.nome);
        exec(QStringLiteral("delete from MovProduto"));
        exec(QStringLiteral("delete from MovProdutoAlteraPMC"));
        linhas(c.linhas);
        alteracoes(c.alteracoes);
        const char *esperados[] = {c.formula1, c.formula2, c.formula3};
        for (int f = 1; f <= 3; ++f) {
            SCOPED_TRACE(f);
            formula(QByteArray::number(f).constData());
            EXPECT_EQ(media(c.lancada), money(esperados[f - 1]));
        }
    }
}

TEST_F(PrecoMedio, TheResultIsRoundedToThePricesDecimals)
{
    // 6.0003 / 6 = 1.00005, which is 1.00 at two decimals. These lines stay stored for the second
    // average.
    linhas({{"E+", "3", "1"}, {"E+", "3", "1.0001"}});
    wd::parametrosGerais().gCasasDecimaisPreco = 2;
    EXPECT_EQ(media(), money("1"));
    linhas({{"E+", "1", "2.35"}, {"E+", "1", "1.7"}});
    // (3 + 3.0003 + 2.35 + 1.7) / 8 = 1.2563 → 1.26
    EXPECT_EQ(media(), money("1.26"));
}

TEST_F(PrecoMedio, TheLineFilter)
{
    // Record numbers 9 and 100 on one date: the other product's lines fill the gaps.
    for (int n = 1; n <= 100; ++n) {
        // The product's two lines differ in price and warehouse, 2 in 001 and 4 in 002, so each
        // result below shows which of them was counted.
        const bool doProduto = n == 9 || n == 100;
        exec(QStringLiteral("insert into MovProduto (Codigo,Armazem,AfectaStk,QuantNormal,Preco,TotalDesconto,"
                            "ValDespesa,Data,Estado) values ('%1','%2','E+',10,%3,0,0,'2024-05-01','N')")
                 .arg(doProduto ? QStringLiteral("P1") : QStringLiteral("P2"),
                      n == 100 ? QStringLiteral("002") : QStringLiteral("001"), n == 100 ? QStringLiteral("4")
                                                                                          : QStringLiteral("2")));
    }
    linhas({{"E+", "10", "8", "2024-06-01"}});
    for (const char *f : {"1", "2", "3"}) {
        SCOPED_TRACE(f);
        formula(f);
        // Compared as text: "2024-05-01_9" sorts after "2024-05-01_12", "..._100" before.
        EXPECT_EQ(media({}, QStringLiteral("2024-05-01"), 12, true), money("4"));
        // Without the joined text key, 12 limits the record as a number: record 9 counts and 100
        // does not.
        EXPECT_EQ(media({}, QStringLiteral("2024-05-01"), 12, false), money("2"));
        // With no record given, the date alone decides: both May lines count, (20 + 40) / 20 = 3,
        // and the June line stays out.
        EXPECT_EQ(media({}, QStringLiteral("2024-05-31")), money("3"));
        EXPECT_EQ(media(), money("4.6667"));
        // A date made of blanks sets no limit, just like an empty one.
        EXPECT_EQ(media({}, QStringLiteral("  ")), money("4.6667"));
        EXPECT_EQ(media({}, {}, 0, false, QStringLiteral("002")), money("4"));
        // The condition is added to the statement as it stands, so it must begin with " and" and
        // may name the lines by the alias MP.
        EXPECT_EQ(media({}, {}, 0, false, {}, QStringLiteral(" and MP.Data>'2024-05-01'")), money("8"));
    }
}

TEST_F(PrecoMedio, TheLatestChangeBoundsFormulaOne)
{
    // The latest change up to the date; the lines from its date and its record on.
    linhas({{"E+", "10", "2", "2024-01-01", "'N'", "A1"},
            {"E+", "10", "4", "2024-02-01", "'N'", "A2"},
            {"E+", "10", "6", "2024-03-01"}});
    alteracoes({{"2024-01-01", "A1"}, {"2024-02-01", "A2"}});
    // The change A2 is the latest, so only its line and the one after it count: (40 + 60) / 20 =
    // 5.
    EXPECT_EQ(media(), money("5"));
    // A2 lies after this date, so A1 becomes the bound and only its own line is left.
    EXPECT_EQ(media({}, QStringLiteral("2024-01-31")), money("2"));
    // A later-dated line with a lower record does not count.
    exec(QStringLiteral("update MovProduto set Data='2024-04-01' where Identifica='A1'"));
    exec(QStringLiteral("update MovProdutoAlteraPMC set Data='2024-01-15' where IdentificaMP='A1'"));
    // Had the line moved to April been counted, the average would be (20 + 40 + 60) / 30 = 4.
    EXPECT_EQ(media(), money("5"));
}

TEST_F(PrecoMedio, TheFormulaSetting)
{
    exec(QStringLiteral("drop table ParamGeral"));
    // The column becomes text here so that the setting can hold values that are not whole numbers,
    // or not numbers at all.
    exec(QStringLiteral("create table ParamGeral (NumRegisto numeric(18,0) identity(1,1) not null, "
                        "FormulaPrecoMedioCusto varchar(10) null)"));
    exec(QStringLiteral("insert into ParamGeral (FormulaPrecoMedioCusto) values ('1')"));
    // Formula 1 gives 2.5, formula 2 gives 4, formula 3 gives 3.
    linhas({{"E+", "10", "2"}, {"S+", "15", "0"}, {"E+", "10", "3"}});
    // The leading number is read and rounded with halves going to even: '2.5' gives formula 2,
    // '1.5' also 2, and '3.5' gives 4, which is no formula and returns 0. Rounding to 0, Null and
    // text without a number fall back to formula 1, whereas negative or huge values return 0.
    const struct {
        const char *valor;
        const char *media;
    } casos[] = {
        {"'2'", "4"},     {"'2.5'", "4"},   {"'3.5'", "0"},  {"'2.6'", "3"}, {"' 3 x'", "3"},
        {"'1.5'", "4"},   {"'0.4'", "2.5"}, {"'0'", "2.5"},  {"NULL", "2.5"}, {"'abc'", "2.5"},
        {"'4'", "0"},     {"'-1'", "0"},    {"'1e99'", "0"},
    };
    for (const auto &c : casos) {
        SCOPED_TRACE(c.valor);
        formula(c.valor);
        EXPECT_EQ(media(), money(c.media));
    }
    exec(QStringLiteral("delete from ParamGeral"));
    // A ParamGeral without rows also means formula 1.
    EXPECT_EQ(media(), money("2.5"));
    // An unreadable setting is formula 1 too.
    exec(QStringLiteral("drop table ParamGeral"));
    EXPECT_EQ(media(), money("2.5"));
}

TEST_F(PrecoMedio, AClosedConnectionBecomesTheCompanys)
{
    linhas({{"E+", "10", "2"}});
    wd::ado::Connection fechada;
    EXPECT_EQ(wd::pricing::CalcularPrecoMedioCusto(QStringLiteral("P1"), {}, {}, {}, {}, 0, fechada, {}, {}, {},
                                                   false),
              money("2"));
    EXPECT_TRUE(fechada == wd::gConnEmpresa());
}

TEST_F(PrecoMedio, AFailedReadRaisesInsteadOfAWrongAverage)
{
    linhas({{"E+", "10", "2"}});
    // Runs one average that must raise, and checks that the error text names the given table. The
    // optional condition makes the read fail by naming a column that does not exist.
    const auto falha = [&](const char *formulaDada, const char *tabela, const QString &condicao = {}) {
        SCOPED_TRACE(tabela);
        formula(formulaDada);
        try {
            media({}, {}, 0, false, {}, condicao);
            ADD_FAILURE() << "no error";
        } catch (const wd::RtError &e) {
            EXPECT_TRUE(e.description().contains(QString::fromLatin1(tabela))) << e.what();
        }
    };
    falha("1", "MovProduto", QStringLiteral(" and NaoExiste=1"));
    falha("2", "MovProduto", QStringLiteral(" and NaoExiste=1"));
    exec(QStringLiteral("drop table MovProdutoAlteraPMC"));
    falha("1", "MovProdutoAlteraPMC");
    // Formula 3 needs the table of manual changes as well: MovProduto is intact here and no
    // condition is passed, yet the call must still raise.
    falha("3", "MovProduto");
}

TEST_F(PrecoMedio, AHundredThousandLinesSumExactly)
{
    // Ten digits crossed five times: 100,000 rows in one statement.
    exec(QStringLiteral("create table #Digitos (N int)"));
    exec(QStringLiteral("insert into #Digitos values (0),(1),(2),(3),(4),(5),(6),(7),(8),(9)"));
    // A # table exists only in the session that created it, so these statements must run on one
    // connection.
    exec(QStringLiteral("insert into MovProduto (Codigo,Armazem,AfectaStk,QuantNormal,Preco,TotalDesconto,ValDespesa,"
                        "Data,Estado) select 'P1','001','E+',3,0.3333,0,0,'2024-01-01','N' from #Digitos a "
                        "cross join #Digitos b cross join #Digitos c cross join #Digitos d cross join #Digitos e"));
    // Confirms the stored data before averaging: 300,000 units at 0.3333 are worth 99990.
    EXPECT_EQ(rows(QStringLiteral("select Sum(QuantNormal*Preco) from MovProduto")).at(0).at(0), QStringLiteral("99990"));
    for (const char *f : {"1", "2", "3"}) {
        SCOPED_TRACE(f);
        formula(f);
        EXPECT_EQ(media(), money("0.3333"));
    }
    // A posted return of all but a ten-thousandth: 99990 − 299999.9999 × 0.3333
    // (99989.99996667, money 99990) leaves nothing over 0.0001.
    formula("1");
    EXPECT_EQ(media({"E-", "299999.9999", "0.3333"}), Currency());
}

} // namespace preco_medio_custo_test
