/*
 * Checks how wd::pricing::Calcula_Preco_Descontos_Tabela picks one TabDescontos row for a
 * customer, product, warehouse, date and hour, and what that row then grants. The fixture seeds
 * one customer and one product and swaps the real stock balance for a stub in the global stock
 * service. Tests store rows through linha, run the call through calcula and compare the returned
 * Saidas with the marks set beforehand, so an output left alone shows as clearly as one that was
 * written. Rows have to be stored before calcula runs, and the stub has to be taken out afterwards
 * because the service outlives the fixture.
 */
#include "pricing/preco_descontos_tabela.h"

#include "rules/ravo/stock_services.h"
#include "support/company_session.h"
#include "ui/controls/control_clock.h"

#include <QScopeGuard>
#include <QTime>

#include <utility>

#include <gtest/gtest.h>

namespace preco_descontos_tabela_test {

using wd::Currency;

// The text must parse as an amount, since the result is dereferenced directly.
Currency money(const char *text) { return *Currency::parse(QString::fromLatin1(text)); }

// One row of TabDescontos of customer C1 and product P1.
struct Linha {
    // Row dates are written yyyy-MM-dd, while the call takes dd-MM-yyyy. Both dates empty make a
    // row without period; a row with just one of them never holds.
    const char *inicio = "";
    const char *fim = "";
    // "P" grants a price, "D" discounts and "T" both; any other letter grants nothing.
    const char *precoDesc = "P";
    const char *precoDigit = "0";
    // 00:00 to 00:00 means the whole day. Any other window includes both its ends and is not
    // carried over midnight.
    const char *horaIni = "00:00";
    const char *horaFim = "00:00";
    // Each code in the list has to be closed by ';', or the warehouse is not found.
    const char *armazem = "001;";
    // Type codes run together without a separator and are matched as a substring; an empty list
    // accepts any type.
    const char *tipo = "";
    // The least stock balance for which the row holds; 0 asks for no balance at all.
    const char *controloQuant = "0";
    // The number, 1 to 7, of the product's sale price to use when no price is typed in precoDigit.
    const char *precoPro = "";
    // One string that fills three numeric columns: linha pastes it unquoted, so it must keep
    // exactly two commas.
    const char *descontos = "0,0,0";
    // "S" takes the three discounts from the customer's record instead of the typed ones, and wins
    // over descPro when both are set.
    const char *descCli = "";
    const char *descPro = "";
    const char *descontoValor = "0";
};

// What the call hands back; the caller's values are marks that show what changed.
struct Saidas {
    QString flag = QStringLiteral("?");
    // No row or product in these tests carries a price of 99, so finding it afterwards proves that
    // the price was not written. The other marks work the same way.
    Currency preco = money("99");
    Currency d1 = money("91"), d2 = money("92"), d3 = money("93");
    QString modo = QStringLiteral("?");
    QString numeroPreco = QStringLiteral("?");
    qint16 descontoValor = 7;
};

class TabelaDescontos : public wd::test::CompanySessionTest {
protected:
    void SetUp() override
    {
        CompanySessionTest::SetUp();
        exec(QStringLiteral("insert into ParamGeral (TabDescontosMandaDataVazia) values ('0')"));
        // Sale price n is 9 + n, so the result tells which column was read: 12 can only be
        // PrecoVenda3. The product's discounts 1, 2, 3 and the customer's 4, 5, 6 are kept apart
        // for the same reason.
        exec(QStringLiteral("insert into Produtos (Codigo,PrecoVenda1,PrecoVenda2,PrecoVenda3,PrecoVenda4,PrecoVenda5,"
                            "PrecoVenda6,PrecoVenda7,DescontoVenda1,DescontoVenda2,DescontoVenda3) values "
                            "('P1',10,11,12,13,14,15,16,1,2,3)"));
        exec(QStringLiteral("insert into Clientes (Codigo,desconto1,desconto2,desconto3) values ('C1',4,5,6)"));
        m_saldoAntes = wd::servicosStock().saldoProduto;
        // The stub checks the keys it is asked for and counts the reads. A test that makes the
        // call read a balance must therefore stay with product P1 and warehouse 001.
        wd::servicosStock().saldoProduto = [this](const wd::ChavesSaldoProduto &chaves, wd::ado::Connection &,
                                                  bool variante, bool geral) {
            ++m_saldosLidos;
            EXPECT_EQ(chaves.Produto, QStringLiteral("P1"));
            EXPECT_EQ(chaves.Armazem, QStringLiteral("001"));
            EXPECT_TRUE(chaves.Lote.isEmpty() && chaves.Localizacao.isEmpty() && chaves.Referencia.isEmpty());
            EXPECT_FALSE(variante || geral);
            return m_stock;
        };
    }
    void TearDown() override
    {
        // The stub holds this fixture's pointer, so leaving it in the global service would let a
        // later caller reach a destroyed object.
        wd::servicosStock().saldoProduto = m_saldoAntes;
        CompanySessionTest::TearDown();
    }

    static void linha(const Linha &l)
    {
        // The first arg call fills %1 to %9 and the second %10 to %14. Text goes between quotes,
        // but %7, %9, %11 and %14 are numbers and stand bare, so an empty string there would break
        // the statement.
        exec(QStringLiteral("insert into TabDescontos (Cliente,Produto,Armazem,Tipo,DataInicial,DataFinal,HoraIni,"
                            "HoraFim,ControloQuant,PrecoDesc,PrecoDigit,PrecoPro,Desc1Digit,Desc2Digit,Desc3Digit,"
                            "DescCli,DescPro,DescontoValor) values ('C1','P1','%1','%2','%3','%4','%5','%6',%7,'%8',"
                            "%9,'%10',%11,'%12','%13',%14)")
                 .arg(QString::fromLatin1(l.armazem), QString::fromLatin1(l.tipo), QString::fromLatin1(l.inicio),
                      QString::fromLatin1(l.fim), QString::fromLatin1(l.horaIni), QString::fromLatin1(l.horaFim),
                      QString::fromLatin1(l.controloQuant), QString::fromLatin1(l.precoDesc),
                      QString::fromLatin1(l.precoDigit))
                 .arg(QString::fromLatin1(l.precoPro), QString::fromLatin1(l.descontos),
                      QString::fromLatin1(l.descCli), QString::fromLatin1(l.descPro),
                      QString::fromLatin1(l.descontoValor)));
    }

    // The defaults describe a sale that an ordinary June 2024 row for warehouse 001 covers; a test
    // passes just the arguments it wants to vary. The empty type matches rows of any type.
    Saidas calcula(const char *data = "15-06-2024", const char *hora = "10:00", const char *tipo = "",
                   const char *armazem = "001", const char *produto = "P1")
    {
        Saidas s;
        wd::ado::Connection conn;
        wd::pricing::Calcula_Preco_Descontos_Tabela(QStringLiteral("C1"), QString::fromLatin1(produto),
                                                    QString::fromLatin1(armazem), QString::fromLatin1(data), s.flag,
                                                    s.preco, s.d1, s.d2, s.d3, s.modo, s.numeroPreco,
                                                    QString::fromLatin1(tipo), QString::fromLatin1(hora), conn,
                                                    s.descontoValor);
        // The call received a connection that was never set up and must have replaced it, through
        // the reference, with the company's.
        EXPECT_TRUE(conn == wd::gConnEmpresa());
        return s;
    }

    // Starts at zero, so a row with a minimum above 0 fails until the test raises this.
    Currency m_stock;
    // GoogleTest builds a new fixture for each test, so the count covers the calls of one test
    // only.
    int m_saldosLidos = 0;

private:
    decltype(wd::ServicosStock::saldoProduto) m_saldoAntes;
};

TEST_F(TabelaDescontos, NoRowLeavesEverythingButTheFlagAndTheMode)
{
    linha({"2024-06-01", "2024-06-30"});
    // Each call misses the stored row by a single key: the warehouse, the product, then the date.
    // The flag becomes a bare "N" with no period after it, and the mode is emptied instead of
    // keeping its mark.
    for (const Saidas &s : {calcula("15-06-2024", "10:00", "", "002"), calcula("15-06-2024", "10:00", "", "001", "P2"),
                            calcula("15-07-2024")}) {
        EXPECT_EQ(s.flag, QStringLiteral("N"));
        EXPECT_EQ(s.modo, QString());
        EXPECT_EQ(s.preco, money("99"));
        EXPECT_EQ(s.d1, money("91"));
        EXPECT_EQ(s.numeroPreco, QStringLiteral("?"));
        EXPECT_EQ(s.descontoValor, 7);
    }
}

struct Escolha {
    const char *nome;
    std::vector<Linha> linhas;
    const char *preco; // the chosen row's typed price; "99" for none
    // Only the case across midnight needs another hour: 23:00 lies inside 22:00 to 02:00 on a
    // clock, yet the row must not hold.
    const char *hora = "10:00";
};

TEST_F(TabelaDescontos, TheShortestPeriodThatHoldsIsChosen)
{
    // The case names count the rows from the latest start date to the earliest, not in the order
    // they are stored: in "3 days then 10 days" the 3-day row is stored second but starts on the
    // 14th, the other on the 10th. Length counts both end days, so the 14th to the 23rd is 10
    // days. Length alone does not decide: an all-day row of 12 days does not displace a timed row
    // of 21 days that starts later, whereas a timed row of 5 days displaces an all-day row of 17.
    const Escolha casos[] = {
        {"10 days then 3 days", {{"2024-06-14", "2024-06-23", "P", "1"}, {"2024-06-13", "2024-06-15", "P", "2"}}, "2"},
        {"3 days then 10 days", {{"2024-06-10", "2024-06-19", "P", "1"}, {"2024-06-14", "2024-06-16", "P", "2"}}, "2"},
        {"equal periods: the later start", {{"2024-06-11", "2024-06-15", "P", "1"}, {"2024-06-13", "2024-06-17", "P", "2"}},
         "2"},
        {"a dated row over the row without period", {{"", "", "P", "1"}, {"2024-06-01", "2024-06-30", "P", "2"}}, "2"},
        {"the row without period when no dated row holds",
         {{"", "", "P", "1"}, {"2024-07-01", "2024-07-30", "P", "2"}}, "1"},
        {"a row without period with a time window does not hold", {{"", "", "P", "1", "09:00", "11:00"}}, "99"},
        {"the first and the last day both hold", {{"2024-06-15", "2024-06-15", "P", "3"}}, "3"},
        {"a window that holds", {{"2024-06-01", "2024-06-30", "P", "4", "09:59", "10:00"}}, "4"},
        {"a window that does not", {{"2024-06-01", "2024-06-30", "P", "4", "10:01", "12:00"}}, "99"},
        {"a window across midnight never holds", {{"2024-06-01", "2024-06-30", "P", "4", "22:00", "02:00"}}, "99", "23:00"},
        {"an all-day row of fewer days after a chosen timed row does not replace it",
         {{"2024-06-10", "2024-06-30", "P", "5", "09:00", "11:00"}, {"2024-06-05", "2024-06-16", "P", "7"}}, "5"},
        {"a shorter timed row replaces an all-day row",
         {{"2024-06-14", "2024-06-30", "P", "6"}, {"2024-06-12", "2024-06-16", "P", "7", "09:00", "11:00"}}, "7"},
        {"only one date: does not hold", {{"", "2024-06-30", "P", "8"}, {"2024-06-01", "", "P", "9"}}, "99"},
        {"the warehouse's code with ';' anywhere in the list",
         {{"2024-06-01", "2024-06-30", "P", "4", "00:00", "00:00", "002;001;"}}, "4"},
        {"a warehouse without ';' is not in the list",
         {{"2024-06-01", "2024-06-30", "P", "4", "00:00", "00:00", "001"}}, "99"},
    };
    for (const Escolha &c : casos) {
        SCOPED_TRACE(c.nome);
        // Rows left from the previous case would compete with this one's.
        exec(QStringLiteral("delete from TabDescontos"));
        for (const Linha &l : c.linhas)
            linha(l);
        const Saidas s = calcula("15-06-2024", c.hora);
        EXPECT_EQ(s.preco, money(c.preco));
        // Only the first letter is compared, because after it the flag carries the period of the
        // chosen row.
        EXPECT_EQ(s.flag.left(1), QString::fromLatin1(std::string(c.preco) == "99" ? "N" : "S"));
    }
}

TEST_F(TabelaDescontos, TheMovementType)
{
    // The periods last 30, 20 and 25 days, so among the rows that accept the type the order of
    // preference is price 2, then 3, then 1.
    linha({"2024-06-01", "2024-06-30", "P", "1", "00:00", "00:00", "001;", "FACNCR"});
    linha({"2024-06-01", "2024-06-20", "P", "2", "00:00", "00:00", "001;", "GTR"});
    linha({"2024-06-01", "2024-06-25", "P", "3"});
    EXPECT_EQ(calcula("15-06-2024", "10:00", "").preco, money("2"));    // any type
    EXPECT_EQ(calcula("15-06-2024", "10:00", "NCR").preco, money("3")); // found inside "FACNCR"; the empty list
    // "CN" is not a code of its own but occurs across the join of FAC and NCR, so the 30-day row
    // accepts it too. The 25-day row still wins by length; once that row is deleted below, the
    // same call gives 1.
    EXPECT_EQ(calcula("15-06-2024", "10:00", "CN").preco, money("3"));
    EXPECT_EQ(calcula("15-06-2024", "10:00", "GTR").preco, money("2"));
    exec(QStringLiteral("delete from TabDescontos where Tipo=''"));
    EXPECT_EQ(calcula("15-06-2024", "10:00", "CN").preco, money("1"));
    EXPECT_EQ(calcula("15-06-2024", "10:00", "ORC").flag, QStringLiteral("N"));
}

TEST_F(TabelaDescontos, TheMinimumStock)
{
    linha({"2024-06-01", "2024-06-30", "P", "1", "00:00", "00:00", "001;", "", "10"});
    linha({"2024-06-01", "2024-06-29", "P", "2", "00:00", "00:00", "001;", "", "10"});
    linha({"", "", "P", "3"});
    // 9 is below the minimum of 10 on both dated rows, which leaves the row without period. At
    // exactly 10 both hold and the 29-day row wins with price 2.
    m_stock = money("9");
    EXPECT_EQ(calcula().preco, money("3"));
    m_stock = money("10");
    EXPECT_EQ(calcula().preco, money("2"));
    // One balance serves every row of the call.
    EXPECT_EQ(m_saldosLidos, 2);
}

TEST_F(TabelaDescontos, TheRowWithoutPeriodCanOverride)
{
    // Its type, window and minimum stock do not count then.
    linha({"", "", "P", "1", "08:00", "09:00", "001;", "ORC", "1000"});
    // With the setting at '0' this dated row wins. With '1' the other row wins, although its
    // window ends at 09:00, its type is ORC and its minimum is 1000 against a stock of zero.
    linha({"2024-06-14", "2024-06-16", "P", "2"});
    EXPECT_EQ(calcula("15-06-2024", "10:00", "FAC").preco, money("2"));
    exec(QStringLiteral("update ParamGeral set TabDescontosMandaDataVazia='1'"));
    const Saidas s = calcula("15-06-2024", "10:00", "FAC");
    EXPECT_EQ(s.preco, money("1"));
    // Nothing stands around the slash because the chosen row has no dates.
    EXPECT_EQ(s.flag, QStringLiteral("S/"));
    // The first call chose a row with minimum 0 and the second ignored the minimum, so neither
    // needed a balance.
    EXPECT_EQ(m_saldosLidos, 0);
}

TEST_F(TabelaDescontos, WhatTheRowGrants)
{
    struct Caso {
        const char *nome;
        Linha linha;
        // The flag is "S" or "N" followed by the period, the first date without its year. numero
        // expects "?" when the row names no sale price.
        const char *flag, *modo, *preco, *d1, *d2, *d3, *numero;
        qint16 descontoValor;
    };
    // "P" leaves the discounts and descontoValor at their marks, "D" leaves the price. Sale price
    // 8 still comes back as the number although it yields no price. Zeros count differently by
    // mode: "D" with 0, 0, 0 answers "S", while "T" with no price and only zeros answers "N" yet
    // still writes the zeros over the marks. In the "T" case with number 7 the price is 16, from
    // PrecoVenda7.
    const Caso casos[] = {
        {"P: the typed price", {"2024-06-01", "2024-06-30", "P", "4.5"}, "S01-06/30-06-2024", "P", "4.5", "91", "92",
         "93", "?", 7},
        {"P: the product's sale price 3", {"2024-06-01", "2024-06-30", "P", "0", "00:00", "00:00", "001;", "", "0", "3"},
         "S01-06/30-06-2024", "P", "12", "91", "92", "93", "3", 7},
        {"P: no price", {"2024-06-01", "2024-06-30", "P", "0"}, "N01-06/30-06-2024", "P", "99", "91", "92", "93", "?", 7},
        {"P: a sale price number out of 1 to 7",
         {"2024-06-01", "2024-06-30", "P", "0", "00:00", "00:00", "001;", "", "0", "8"}, "N01-06/30-06-2024", "P", "99",
         "91", "92", "93", "8", 7},
        {"D: the typed discounts, zeros included", {"2024-06-01", "2024-06-30", "D", "5"}, "S01-06/30-06-2024", "D",
         "99", "0", "0", "0", "?", 0},
        {"D: typed ones and the discount-value flag",
         {"2024-06-01", "2024-06-30", "D", "5", "00:00", "00:00", "001;", "", "0", "", "1.5,2,0", "", "", "1"},
         "S01-06/30-06-2024", "D", "99", "1.5", "2", "0", "?", 1},
        {"D: the customer's", {"2024-06-01", "2024-06-30", "D", "0", "00:00", "00:00", "001;", "", "0", "", "9,9,9", "S"},
         "S01-06/30-06-2024", "D", "99", "4", "5", "6", "?", 0},
        {"D: the product's", {"2024-06-01", "2024-06-30", "D", "0", "00:00", "00:00", "001;", "", "0", "", "9,9,9", "", "S"},
         "S01-06/30-06-2024", "D", "99", "1", "2", "3", "?", 0},
        {"T: price and typed discounts",
         {"2024-06-01", "2024-06-30", "T", "0", "00:00", "00:00", "001;", "", "0", "7", "0,2.5,0", "", "", "3"},
         "S01-06/30-06-2024", "T", "16", "0", "2.5", "0", "7", 3},
        {"T: nothing but zeros", {"2024-06-01", "2024-06-30", "T", "0"}, "N01-06/30-06-2024", "T", "99", "0", "0", "0",
         "?", 0},
        {"T: the customer's over the typed ones",
         {"2024-06-01", "2024-06-30", "T", "1", "00:00", "00:00", "001;", "", "0", "", "9,9,9", "S", "S"},
         "S01-06/30-06-2024", "T", "1", "4", "5", "6", "?", 0},
        {"any other letter grants nothing", {"2024-06-01", "2024-06-30", "X", "1"}, "N01-06/30-06-2024", "", "99", "91",
         "92", "93", "?", 7},
        {"a row without period", {"", "", "P", "2"}, "S/", "P", "2", "91", "92", "93", "?", 7},
    };
    for (const Caso &c : casos) {
        SCOPED_TRACE(c.nome);
        exec(QStringLiteral("delete from TabDescontos"));
        linha(c.linha);
        const Saidas s = calcula();
        EXPECT_EQ(s.flag, QString::fromLatin1(c.flag));
        EXPECT_EQ(s.modo, QString::fromLatin1(c.modo));
        EXPECT_EQ(s.preco, money(c.preco));
        EXPECT_EQ(s.d1, money(c.d1));
        EXPECT_EQ(s.d2, money(c.d2));
        EXPECT_EQ(s.d3, money(c.d3));
        EXPECT_EQ(s.numeroPreco, QString::fromLatin1(c.numero));
        EXPECT_EQ(s.descontoValor, c.descontoValor);
    }
}

TEST_F(TabelaDescontos, AValueThatCannotBeReadKeepsItsOutput)
{
    // The sale price 3 is Null and the customer is gone: nothing taken, flag "N".
    exec(QStringLiteral("update Produtos set PrecoVenda3=NULL"));
    exec(QStringLiteral("delete from Clientes"));
    linha({"2024-06-01", "2024-06-30", "T", "0", "00:00", "00:00", "001;", "", "0", "3", "0,0,0", "S"});
    const Saidas s = calcula();
    EXPECT_EQ(s.flag, QStringLiteral("N01-06/30-06-2024"));
    EXPECT_EQ(s.preco, money("99"));
    EXPECT_EQ(s.numeroPreco, QStringLiteral("3"));
    // Zero and not the mark 91: the discounts are still written when the customer's cannot be
    // read, while the price keeps its mark.
    EXPECT_EQ(s.d1, Currency());
}

TEST_F(TabelaDescontos, TheHour)
{
    // A blank hour is the program's clock's, whatever the machine's says.
    const auto relogio = qScopeGuard([] { wd::ui::setControlsTime({}); });
    // The window spans four in the morning, so a clock at 16:00 also shows that the afternoon hour
    // is not mistaken for 04:00.
    linha({"2024-06-01", "2024-06-30", "P", "1", "03:59", "04:02"});
    for (const auto &[agora, preco] : {std::pair{QTime(4, 0, 30), "1"}, std::pair{QTime(16, 0), "99"}}) {
        SCOPED_TRACE(agora.toString().toStdString());
        wd::ui::setControlsTime([agora] { return agora; });
        EXPECT_EQ(calcula("15-06-2024", "").preco, money(preco));
        // Blanks alone count as no hour given.
        EXPECT_EQ(calcula("15-06-2024", "  ").preco, money(preco));
    }
    // Any time text is taken as "hh:mm".
    EXPECT_EQ(calcula("15-06-2024", "4:00:30").preco, money("1"));
    // Compared as raw text, "4:01" would sort after "04:02" and fall outside the window.
    EXPECT_EQ(calcula("15-06-2024", "4:01").preco, money("1"));
    EXPECT_EQ(calcula("15-06-2024", "16:00").preco, money("99"));
}

TEST_F(TabelaDescontos, TheConnection)
{
    linha({"2024-06-01", "2024-06-30", "P", "1"});
    Saidas s;
    s.flag = QStringLiteral("caller's");
    wd::ado::Connection fechada;
    // Having a connection string is what sets this apart from the blank connection in calcula,
    // which is replaced by the company's and goes on.
    fechada.setConnectionString(wd::gConnEmpresa().ConnectionString());
    wd::pricing::Calcula_Preco_Descontos_Tabela(QStringLiteral("C1"), QStringLiteral("P1"), QStringLiteral("001"),
                                                QStringLiteral("15-06-2024"), s.flag, s.preco, s.d1, s.d2, s.d3,
                                                s.modo, s.numeroPreco, {}, QStringLiteral("10:00"), fechada,
                                                s.descontoValor);
    // A connection that is set but closed ends the call: the flag as it was, the mode emptied.
    EXPECT_EQ(s.flag, QStringLiteral("caller's"));
    EXPECT_EQ(s.modo, QString());
    EXPECT_EQ(s.preco, money("99"));
    EXPECT_FALSE(fechada == wd::gConnEmpresa());
}

} // namespace preco_descontos_tabela_test
