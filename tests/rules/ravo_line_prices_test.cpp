#include "pricing_rules_fixture.h"

#include "pricing/impostos_fixture.h"
#include "pricing/tabela_descontos.h"
#include "core/session/session_state.h"
#include "platform/db/ado/read_cache.h"
#include "platform/db/ado/session_pool.h"
#include "ui/dialogs/msg_informa.h"
#include "platform/runtime/rt_error.h"

#include <functional>

namespace ravo_line_prices_test {

using wd::Currency;
using wd::test::money;

class RavoPrecoLinha : public wd::test::PricingRulesTest {
protected:
    void SetUp() override
    {
        PricingRulesTest::SetUp();
        wd::pricing::instalaTabelaDescontos();
    }
    Currency preco(const char *cliFor, const char *entidade, qint16 &nivel, const char *produto = "P1")
    {
        wd::ado::Connection conn;
        return ravo().GET_PrecosProdutos_cur(cliFor, entidade, produto, nivel, conn);
    }
    std::array<Currency, 3> descontos(const char *cliFor, const char *entidade, const char *produto = "P1",
                                      const char *tipo = "FAC", const char *precoVenda = "10")
    {
        std::array<Currency, 3> d = {money("99"), money("99"), money("99")};
        wd::ado::Connection conn;
        ravo().GET_DescontosProdutos(cliFor, entidade, produto, tipo, money(precoVenda), d[0], d[1], d[2], conn);
        return d;
    }
    static std::array<Currency, 3> tres(const char *a, const char *b, const char *c)
    {
        return {money(a), money(b), money(c)};
    }
};

TEST_F(RavoPrecoLinha, PriceByTheUsersRule)
{
    struct Caso {
        const char *precario, *cliFor, *entidade;
        qint16 nivelAntes;
        const char *esperado;
        qint16 nivel;
    } casos[] = {
        {"P", "C", "C1", 9, "7.25", 3},   // the user's level 3, no surcharge
        {"P", "C", "C2", 9, "7.25", 3},
        {"C", "C", "", 9, "9.99", 1},
        {"C", "C", "C1", 9, "8.5", 2},    // the customer's level 2
        {"C", "C", "C2", 9, "0", 9},      // blank level: column "PrecoVenda", none
        {"D", "C", "C2", 9, "10.99", 1},  // level 1 with the 10 % surcharge
        {"", "C", "C2", 9, "0", 0},
        {"p", "C", "C1", 9, "0", 0},
        {"P", "F", "F1", 9, "5", 9},      // suppliers: the last purchase price
        {"P", "c", "C1", 9, "0", 9},
    };
    for (const Caso &c : casos) {
        regra("Precario", c.precario);
        qint16 nivel = c.nivelAntes;
        EXPECT_EQ(preco(c.cliFor, c.entidade, nivel).toString(), QString::fromLatin1(c.esperado))
            << c.precario << c.cliFor << c.entidade;
        EXPECT_EQ(nivel, c.nivel) << c.precario << c.cliFor << c.entidade;
    }
}

TEST_F(RavoPrecoLinha, APriceColumnMustBeAColumn)
{
    regra("Precario", "C");
    exec("update Clientes set PrecoStock=7 where Codigo='C1'");
    qint16 nivel = 0;
    EXPECT_EQ(preco("C", "C1", nivel), Currency());
    EXPECT_EQ(nivel, 7);
    // A name from a setting never enters the statement.
    exec("insert into Obras (NumObra,Cliente,TipoObra) values ('O1','C1','T1')");
    exec("insert into TabTipoObra (Codigo,Precario) values ('T1','PrecoVenda1] from Clientes; --')");
    QString aplicado;
    wd::ado::Connection conn;
    EXPECT_EQ(ravo().GET_PrecosProdutos_OBRAS_cur("O1", "P1", false, aplicado, conn), Currency());
    EXPECT_EQ(aplicado, "PrecoVenda1] from Clientes; --");
    exec("update TabTipoObra set Precario='precovenda1'");
    EXPECT_EQ(ravo().GET_PrecosProdutos_OBRAS_cur("O1", "P1", false, aplicado, conn), money("9.99"));
}

// Only no row, a Null or a column that does not exist is "no rule": a read
// that fails (the connection lost, a table that cannot be read) raises,
// naming its table, so that a line is never posted at price 0, without its
// discounts or its salesperson in silence.
TEST_F(RavoPrecoLinha, AFailedReadRaisesInsteadOfMeaningNoRule)
{
    struct Caso {
        const char *nome;
        const char *rompe;           // what breaks first: nullptr loses the connection, "" breaks nothing more
        const char *coluna, *valor;  // the user's rule it runs under
        std::function<void(wd::ado::Connection &)> chamada;
        const char *tabela;          // named by the error
    };
    const auto preco = [this](const char *cliFor) {
        return [=, this](wd::ado::Connection &conn) {
            qint16 nivel = 0;
            ravo().GET_PrecosProdutos_cur(cliFor, "C1", "P1", nivel, conn);
        };
    };
    const auto descontos = [this](const char *cliFor) {
        return [=, this](wd::ado::Connection &conn) {
            Currency d1, d2, d3;
            ravo().GET_DescontosProdutos(cliFor, "C1", "P1", "FAC", money("10"), d1, d2, d3, conn);
        };
    };
    const auto vendedor = [this](wd::ado::Connection &conn) { ravo().GET_Vendedor_str("C1", "P1", conn); };
    const auto obra = [this](wd::ado::Connection &conn) {
        QString aplicado;
        ravo().GET_PrecosProdutos_OBRAS_cur("O1", "P1", false, aplicado, conn);
    };
    // Each table broken stays broken for the cases after it.
    const Caso casos[] = {
        {"the price rule, connection lost", nullptr, "Precario", "P", preco("C"), "UtilConfGeral"},
        {"the discount rule, connection lost", nullptr, "Descontos", "P", descontos("C"), "UtilConfGeral"},
        {"the salesperson rule, connection lost", nullptr, "VendDef", "C", vendedor, "UtilConfGeral"},
        {"a works price, connection lost", nullptr, "VendDef", "C", obra, "Obras"},
        {"the discount table of rule T", "drop table TabDescontosTabelados", "Descontos", "T", descontos("C"),
         "TabDescontosTabelados"},
        {"a supplier's discounts", "drop table Fornece", "Descontos", "P", descontos("F"), "Fornece"},
        {"price rule C: the customer's level", "drop table Clientes", "Precario", "C", preco("C"), "Clientes"},
        {"discount rule C", "", "Descontos", "C", descontos("C"), "Clientes"},
        {"salesperson rule C", "", "VendDef", "C", vendedor, "Clientes"},
        {"price rule P: the product's level", "drop table Produtos", "Precario", "P", preco("C"), "Produtos"},
        {"a supplier's price", "", "Precario", "P", preco("F"), "Produtos"},
        {"discount rule P", "", "Descontos", "P", descontos("C"), "Produtos"},
        {"salesperson rule P", "", "VendDef", "P", vendedor, "Produtos"},
    };
    for (const Caso &caso : casos) {
        SCOPED_TRACE(caso.nome);
        if (wd::gConnEmpresa().State() != wd::ado::adStateOpen)
            wd::gConnEmpresa().Open(connectionText());
        regra(QString::fromLatin1(caso.coluna), QString::fromLatin1(caso.valor));
        if (!caso.rompe)
            wd::gConnEmpresa().Close();
        else if (*caso.rompe)
            exec(QString::fromLatin1(caso.rompe));
        wd::ado::Connection conn;
        try {
            caso.chamada(conn);
            ADD_FAILURE() << "no error";
        } catch (const wd::RtError &e) {
            // The discount tables raise the server's own text, which names the table too.
            const QString naTabela = QString::fromUtf8("Não foi possível ler a tabela ") + QString::fromLatin1(caso.tabela);
            EXPECT_TRUE(e.description().startsWith(naTabela)
                        || e.description().contains(u'\'' + QString::fromLatin1(caso.tabela) + u'\''))
                << e.what();
        }
    }
}

TEST_F(RavoPrecoLinha, DiscountsByTheUsersRule)
{
    // "P": discount 1 from DescontoVenda2, 2 blank, 3 from DescontoVenda1.
    EXPECT_EQ(descontos("C", "C1"), tres("2", "0", "1"));
    regra("Descontos", "C");
    EXPECT_EQ(descontos("C", "C1"), tres("5", "0", "4"));
    regra("Descontos", "p");
    EXPECT_EQ(descontos("C", "C1"), tres("0", "0", "0"));
    EXPECT_EQ(descontos("c", "C1"), tres("0", "0", "0"));
    // Suppliers: the supplier's, or the product's with DescFFpro 1.
    EXPECT_EQ(descontos("F", "F1"), tres("7", "8", "9"));
    regra("DescFFpro", "1");
    EXPECT_EQ(descontos("F", "F1"), tres("11", "12", "13"));
    regra("Descontos", "P");
    EXPECT_EQ(descontos("C", "C1", "NOPE"), tres("0", "0", "0"));
}

TEST_F(RavoPrecoLinha, TabledDiscountsTakeTheSmaller)
{
    exec("insert into TabDescontosTabelados (Codigo,Desconto1,Desconto2,Desconto3) values "
         "('DC',10,0,0),('DP',5,5,0),('DE',5,5,0)");
    regra("Descontos", "T");
    // 10,000 against 9,750 on 100,000: the product's.
    EXPECT_EQ(descontos("C", "C1"), tres("5", "5", "0"));
    exec("update Clientes set DescontoTabelado='DE' where Codigo='C1'");
    exec("update TabDescontosTabelados set Desconto1=1 where Codigo='DP'");
    // 5 % then 1 % against 1 % then 5 %: equal totals give the product's triple.
    exec("update TabDescontosTabelados set Desconto1=5,Desconto2=1 where Codigo='DE'");
    EXPECT_EQ(descontos("C", "C1"), tres("1", "5", "0"));
    exec("update Clientes set DescontoTabelado='ZZ' where Codigo='C1'");
    EXPECT_EQ(descontos("C", "C1"), tres("0", "0", "0"));
    // Without a customer code the caller's discounts stay (zero by the service).
    exec("update Clientes set DescontoTabelado=NULL where Codigo='C1'");
    EXPECT_EQ(descontos("C", "C1"), tres("0", "0", "0"));
    // "t" reaches the tables, which want "T" exactly.
    exec("update Clientes set DescontoTabelado='DC' where Codigo='C1'");
    regra("Descontos", "t");
    EXPECT_EQ(descontos("C", "C1"), tres("0", "0", "0"));
    Currency d1 = money("3"), d2 = money("2"), d3 = money("1");
    wd::pricing::GET_DescontosTabelados("C1", "P1", d1, d2, d3);
    EXPECT_EQ(d1, money("3"));
}

// Each line opens and closes a connection of its own; the session behind it
// is kept for the next line, the login checked again at each open, the
// user's rule read each time, and the company's end closes what was kept.
TEST_F(RavoPrecoLinha, TabledDiscountsReuseOneSessionPerLineButStillLogInAndReadTheRule)
{
    int aberturas = 0;
    engine().setLoginValidator([&](const wd::db::ConnectionParams &) { ++aberturas; });
    exec("insert into TabDescontosTabelados (Codigo,Desconto1,Desconto2,Desconto3) values "
         "('DC',10,0,0),('DP',5,5,0),('DE',1,0,0)");
    regra("Descontos", "T");
    const struct {
        const char *cliente;
        std::array<Currency, 3> esperado;
    } casos[] = {{"DC", tres("5", "5", "0")}, {"DE", tres("1", "0", "0")}, {"DC", tres("5", "5", "0")}};
    for (const auto &c : casos) {
        SCOPED_TRACE(c.cliente);
        exec(QStringLiteral("update Clientes set DescontoTabelado='%1' where Codigo='C1'").arg(QLatin1String(c.cliente)));
        aberturas = 0;
        Currency d1, d2, d3;
        wd::pricing::GET_DescontosTabelados("C1", "P1", d1, d2, d3);
        EXPECT_EQ((std::array<Currency, 3>{d1, d2, d3}), c.esperado);
        EXPECT_EQ(aberturas, 1) << "one open per line, its login checked";
        EXPECT_EQ(wd::ado::SessionPool::instance().idleCount(), 1u) << "one session, kept between lines";
    }
    // The rule is read again: no longer "T", nothing is opened.
    regra("Descontos", "P");
    aberturas = 0;
    Currency d1 = money("3"), d2 = money("2"), d3 = money("1");
    wd::pricing::GET_DescontosTabelados("C1", "P1", d1, d2, d3);
    EXPECT_EQ((std::array<Currency, 3>{d1, d2, d3}), tres("3", "2", "1"));
    EXPECT_EQ(aberturas, 0);
    EXPECT_EQ(wd::gConnEmpresa().State(), wd::ado::adStateOpen) << "the company's connection untouched";
    // The company's end closes what was kept.
    wd::fechaLigacoesEmpresa();
    EXPECT_EQ(wd::ado::SessionPool::instance().idleCount(), 0u);
}

// A document's lines, each priced then discounted as the document does:
// within its read scope a line whose rows are all kept opens no connection of
// its own and answers as the line alone would; a row not kept, or written by
// this program since, opens one. Outside a scope every line opens its own.
TEST_F(RavoPrecoLinha, TabledDiscountsOfADocumentAnswerAsEachLineAlone)
{
    int aberturas = 0;
    engine().setLoginValidator([&](const wd::db::ConnectionParams &) { ++aberturas; });
    exec("insert into TabDescontosTabelados (Codigo,Desconto1,Desconto2,Desconto3) values "
         "('DC',10,0,0),('DP',5,5,0),('DE',1,0,0)");
    exec("insert into Produtos (Codigo,Descricao,PrecoVenda2,DescontoTabelado) values "
         "('P2','Porca',1,'DE'),('P3','Anilha',1,NULL),('P4','Prego',1,'ZZ'),('P5','Broca',1,' ')");
    regra("Descontos", "T");
    struct Linha {
        const char *antes; // this program's write before the line, if any
        const char *produto;
        std::array<Currency, 3> esperado;
        int aberturasNoDocumento;
        const char *cliente = "C1";
    };
    const Linha linhas[] = {
        {nullptr, "P1", tres("5", "5", "0"), 1},  // the first line opens its own
        {nullptr, "P2", tres("1", "0", "0"), 1},  // DE not read yet
        {nullptr, "P1", tres("5", "5", "0"), 0},
        {nullptr, "P2", tres("1", "0", "0"), 0},
        {nullptr, "P3", tres("0", "0", "0"), 0},  // no product code: the service's zeros
        {nullptr, "P5", tres("0", "0", "0"), 0},  // a blank one
        {nullptr, "P4", tres("0", "0", "0"), 1},  // a code without a row: zeros, once read
        {nullptr, "P4", tres("0", "0", "0"), 0},
        {nullptr, "P1", tres("1", "0", "0"), 1, "C2"}, // another customer: its code read (DE, the smaller)
        {nullptr, "P1", tres("1", "0", "0"), 0, "C2"},
        {nullptr, "P1", tres("5", "5", "0"), 0},       // the first customer's code still kept
        {"update TabDescontosTabelados set Desconto1=50 where Codigo='DE'", "P2", tres("10", "0", "0"), 1},
        {nullptr, "P1", tres("5", "5", "0"), 1}, // every discount row was forgotten: DP read again
        {"update Clientes set DescontoTabelado=NULL where Codigo='C1'", "P1", tres("0", "0", "0"), 1},
        {nullptr, "P2", tres("0", "0", "0"), 0},
        {"update Clientes set DescontoTabelado='DE' where Codigo='C1'", "P1", tres("5", "5", "0"), 1},
        {"update Produtos set DescontoTabelado='DC' where Codigo='P1'", "P1", tres("10", "0", "0"), 1},
        {"update TabDescontosTabelados set Desconto1=1 where Codigo='DC'", "P2", tres("50", "0", "0"), 1},
    };
    const auto corre = [&](bool noDocumento) {
        exec("update TabDescontosTabelados set Desconto1=1 where Codigo='DE'");
        exec("update TabDescontosTabelados set Desconto1=10 where Codigo='DC'");
        exec("update Clientes set DescontoTabelado='DC' where Codigo='C1'");
        exec("update Produtos set DescontoTabelado='DP' where Codigo='P1'");
        exec("update Clientes set DescontoTabelado='DE' where Codigo='C2'");
        std::optional<wd::ado::ReadCacheScope> documento;
        if (noDocumento)
            documento.emplace();
        for (const Linha &l : linhas) {
            SCOPED_TRACE(std::string(noDocumento ? "within the document: " : "alone: ") + l.cliente + "/" + l.produto
                         + (l.antes ? std::string(" after ") + l.antes : std::string()));
            if (l.antes)
                exec(QString::fromLatin1(l.antes));
            aberturas = 0;
            qint16 nivel = 0;
            (void)preco("C", l.cliente, nivel, l.produto);
            EXPECT_EQ(descontos("C", l.cliente, l.produto), l.esperado);
            EXPECT_EQ(aberturas, noDocumento ? l.aberturasNoDocumento : 1);
        }
    };
    corre(true);
    corre(false);
    EXPECT_EQ(wd::ado::SessionPool::instance().idleCount(), 1u) << "no connection left open";
}

// Another workstation's change is not seen within the document: a row kept
// stands until this program writes its table or the document ends, as the
// document's other kept reads do; the next document sees it. A line answered
// from kept rows needs no login; one that needs its own connection does.
TEST_F(RavoPrecoLinha, TabledDiscountsOfADocumentSeeAnotherWorkstationsChangeInTheNextDocument)
{
    wd::test::OutroPosto outro(engine().serverFolder(serverName()) + QLatin1Char('/') + companyDatabase()
                               + QStringLiteral(".sqlite"));
    ASSERT_TRUE(outro.aberto());
    exec("insert into TabDescontosTabelados (Codigo,Desconto1,Desconto2,Desconto3) values "
         "('DC',10,0,0),('DP',5,5,0)");
    exec("insert into Produtos (Codigo,Descricao,PrecoVenda2,DescontoTabelado) values ('P2','Porca',1,'DC')");
    regra("Descontos", "T");
    const auto linha = [&](const char *produto) {
        qint16 nivel = 0;
        (void)preco("C", "C1", nivel, produto);
        return descontos("C", "C1", produto);
    };
    bool recusa = false;
    engine().setLoginValidator([&](const wd::db::ConnectionParams &p) {
        if (recusa)
            throw wd::db::DbError(wd::db::NativeError{18456, QStringLiteral("28000"),
                                                      QStringLiteral("Login failed for user '%1'.").arg(p.userId),
                                                      -2147217843});
    });
    {
        const wd::ado::ReadCacheScope documento;
        EXPECT_EQ(linha("P1"), tres("5", "5", "0"));
        outro.executa("update TabDescontosTabelados set Desconto1=0, Desconto2=0 where Codigo='DP'");
        recusa = true;
        EXPECT_EQ(linha("P1"), tres("5", "5", "0")) << "kept: no connection of its own, no login";
        // P2's code is the customer's, kept too.
        EXPECT_EQ(linha("P2"), tres("10", "0", "0"));
        exec("update Clientes set DescontoTabelado='DC' where Codigo='C1'");
        bool mostrada = false;
        prompts().expectWindow(QStringLiteral("frmMsgINFORMA"), [&](QWidget &w) {
            mostrada = true;
            EXPECT_EQ(w.windowTitle(),
                      QStringLiteral("Ligação à Base de Dados (") + serverName() + QStringLiteral(") -> Abrir Ligação"));
            EXPECT_TRUE(static_cast<wd::frmMsgINFORMA &>(w).message().contains(QStringLiteral("Login failed")));
            w.close();
        });
        EXPECT_EQ(linha("P1"), tres("0", "0", "0")) << "the customer's row written: its own connection, refused";
        EXPECT_TRUE(mostrada);
        recusa = false;
        // The discount rows were not written by this program: still as kept.
        EXPECT_EQ(linha("P1"), tres("5", "5", "0"));
        // Another user (without settings), then the user's rule written: each read again.
        const auto tabelados = [] {
            Currency d1 = money("3"), d2 = money("2"), d3 = money("1");
            wd::pricing::GET_DescontosTabelados("C1", "P1", d1, d2, d3);
            return std::array<Currency, 3>{d1, d2, d3};
        };
        wd::gUtilizador() = QStringLiteral("02");
        EXPECT_EQ(tabelados(), tres("3", "2", "1"));
        wd::gUtilizador() = QStringLiteral("01");
        EXPECT_EQ(tabelados(), tres("5", "5", "0"));
        regra("Descontos", "P");
        EXPECT_EQ(tabelados(), tres("3", "2", "1"));
        regra("Descontos", "T");
    }
    // Money is stored as ten-thousandths: 20000 is 2.
    outro.executa("update TabDescontosTabelados set Desconto1=20000 where Codigo='DP'");
    const wd::ado::ReadCacheScope seguinte;
    EXPECT_EQ(linha("P1"), tres("2", "0", "0"));
}

TEST_F(RavoPrecoLinha, TierDiscounts)
{
    exec("update Clientes set Familia='FA' where Codigo='C1'");
    exec("insert into TabPatamaresDescontos (TipoPatamarCliente,PatamarCliente,CodigoDesconto,TipoMovimento,"
         "LimiteMinimoPreco,LimiteMaximoPreco,DescontoVenda1,DescontoVenda2,DescontoVenda3) values "
         "('tabfamcli','FA','DP','FAC',0,10,1,2,3),('TabFamCli','FA','DP','FAC',5,20,4,5,6),"
         "('TabFamCli','','DP','FAC',0,100,7,8,9)");
    exec("insert into TabDescontosTabelados (Codigo,Desconto1,Desconto2,Desconto3) values ('DP',5,5,0)");
    regra("Descontos", "z");
    EXPECT_EQ(descontos("C", "C1", "P1", "FAC", "10"), tres("1", "2", "3")); // the upper end applies
    EXPECT_EQ(descontos("C", "C1", "P1", "FAC", "10.01"), tres("4", "5", "6"));
    EXPECT_EQ(descontos("C", "C1", "P1", "FAC", "30"), tres("0", "0", "0"));
    EXPECT_EQ(descontos("C", "C1", "P1", "FAV", "10"), tres("0", "0", "0"));
    // A customer without a family meets only rows of an empty class.
    EXPECT_EQ(descontos("C", "C2", "P1", "FAC", "10"), tres("7", "8", "9"));
    // Suppliers: the supplier's discounts, then the product code's triple.
    EXPECT_EQ(descontos("F", "F1"), tres("5", "5", "0"));
}

TEST_F(RavoPrecoLinha, Salesperson)
{
    wd::ado::Connection conn;
    EXPECT_EQ(ravo().GET_Vendedor_str("C1", "P1", conn), "V1"); // "U" blank: the customer's
    EXPECT_EQ(ravo().GET_Vendedor_str("", "P1", conn), "");
    regra("VendedorUtil", "V5");
    EXPECT_EQ(ravo().GET_Vendedor_str("C1", "P1", conn), "V5");
    regra("VendDef", "P");
    EXPECT_EQ(ravo().GET_Vendedor_str("C1", "P1", conn), "V9");
    regra("VendDef", "C");
    EXPECT_EQ(ravo().GET_Vendedor_str("C1", "P1", conn), "V1");
    regra("VendDef", "u");
    EXPECT_EQ(ravo().GET_Vendedor_str("C3", "P1", conn), "");
}

TEST_F(RavoPrecoLinha, WorksPrices)
{
    exec("insert into Obras (NumObra,Cliente,TipoObra,NumeroDocOrcamento,AnoDocOrcamento) values "
         "('O1','C1','T1','00000001','2024'),('O2','C2','T2','00000002','2024'),('O3','C1','T3','','')");
    exec("insert into TabTipoObra (Codigo,Precario) values ('T1','PrecoStock'),('T2','UltPrecoCusto'),('T3','')");
    exec("insert into ConfigObras (Precario,Percentagem,PrecoDescontoOrcamento) values ('PrecoVenda3',15,0)");
    wd::ado::Connection conn;
    QString aplicado = "antes";
    EXPECT_EQ(ravo().GET_PrecosProdutos_OBRAS_cur("O1", "P1", false, aplicado, conn), money("8.5"));
    EXPECT_EQ(aplicado, "PrecoVenda2");
    // 100.00 plus 15 %, then the customer's 10 % surcharge.
    EXPECT_EQ(ravo().GET_PrecosProdutos_OBRAS_cur("O2", "P1", true, aplicado, conn), money("126.5"));
    EXPECT_EQ(ravo().GET_PrecosProdutos_OBRAS_cur("O2", "P1", false, aplicado, conn), money("110"));
    EXPECT_EQ(ravo().GET_PrecosProdutos_OBRAS_cur("O3", "P1", false, aplicado, conn), money("7.25"));
    EXPECT_EQ(aplicado, "PrecoVenda3");
    aplicado = "antes";
    EXPECT_EQ(ravo().GET_PrecosProdutos_OBRAS_cur("NOPE", "P1", false, aplicado, conn), Currency());
    EXPECT_EQ(aplicado, "antes");
    // From the quotation, with its VAT when the code includes it.
    exec("update ConfigObras set PrecoDescontoOrcamento=1");
    exec("insert into MovOrcamentoProdutos (NumeroDoc,AnoDoc,Produto,Preco) values ('00000001','2024','P1',100)");
    EXPECT_EQ(ravo().GET_PrecosProdutos_OBRAS_cur("O1", "P1", false, aplicado, conn), money("100"));
    exec("update TabIva set Incluido=1 where Codigo='23'");
    EXPECT_EQ(ravo().GET_PrecosProdutos_OBRAS_cur("O1", "P1", false, aplicado, conn), money("123"));
    EXPECT_EQ(ravo().GET_PrecosProdutos_OBRAS_cur("O2", "P1", false, aplicado, conn), money("110"));
}

} // namespace ravo_line_prices_test
