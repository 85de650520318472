#include "pricing_rules_fixture.h"

#include "core/sql/server_clock.h"
#include "platform/db/ado/read_cache.h"
#include "platform/db/ado/recordset.h"
#include "platform/db/embedded/embedded_engine.h"
#include "platform/db/tsql/tsql_functions.h"

#include <sqlite3.h>

#include <functional>

namespace ravo_document_reads_test {

using wd::Currency;
using wd::test::money;

// A document's reads of the same settings within its read scope: kept until
// this program writes their table, procedures or rollbacks run, or the scope
// ends. Another workstation's writes (made here on the file itself) are not
// seen until then.
class LeiturasDocumento : public wd::test::PricingRulesTest {
protected:
    void SetUp() override
    {
        PricingRulesTest::SetUp();
        const QString ficheiro = engine().serverFolder(serverName()) + QLatin1Char('/') + companyDatabase()
            + QStringLiteral(".sqlite");
        ASSERT_EQ(sqlite3_open_v2(ficheiro.toUtf8().constData(), &m_outroPosto, SQLITE_OPEN_READWRITE, nullptr),
                  SQLITE_OK);
        wd::db::tsql::registerFunctions(m_outroPosto, &m_funcoes);
    }
    void TearDown() override
    {
        sqlite3_close(m_outroPosto);
        PricingRulesTest::TearDown();
    }
    // A write from another workstation: nothing of this program sees it made.
    void noOutroPosto(const char *sql)
    {
        char *erro = nullptr;
        ASSERT_EQ(sqlite3_exec(m_outroPosto, sql, nullptr, nullptr, &erro), SQLITE_OK) << (erro ? erro : "");
    }
    // C1 rounds a line's goods (level 4) to decmerlin decimals.
    static Currency mercadoriaDaLinha() { return ravo().Arredonda_Valores_cur("C", "C1", money("1.2345"), 4); }
    static Currency precoDeP1()
    {
        qint16 nivel = 0;
        wd::ado::Connection conn;
        return ravo().GET_PrecosProdutos_cur("C", "C1", "P1", nivel, conn);
    }
    static QString vendedorDeP1()
    {
        wd::ado::Connection conn;
        return ravo().GET_Vendedor_str("C1", "P1", conn);
    }

private:
    sqlite3 *m_outroPosto = nullptr;
    wd::db::tsql::FunctionContext m_funcoes;
};

TEST_F(LeiturasDocumento, TheCustomersRoundingsAreReadOnceWithinTheDocument)
{
    {
        const wd::ado::ReadCacheScope documento;
        EXPECT_EQ(mercadoriaDaLinha(), money("1.23"));
        noOutroPosto("update Clientes set decmerlin=1 where Codigo='C1'");
        EXPECT_EQ(mercadoriaDaLinha(), money("1.23"));
        {
            // A scope within the document keeps what the document read.
            const wd::ado::ReadCacheScope linha;
            EXPECT_EQ(mercadoriaDaLinha(), money("1.23"));
        }
        EXPECT_EQ(mercadoriaDaLinha(), money("1.23"));
    }
    // The next document reads them again; without a scope, every call does.
    EXPECT_EQ(mercadoriaDaLinha(), money("1.2"));
    noOutroPosto("update Clientes set decmerlin=0 where Codigo='C1'");
    EXPECT_EQ(mercadoriaDaLinha(), money("1"));
}

TEST_F(LeiturasDocumento, WhatTheProgramDoesDecidesWhatIsReadAgain)
{
    struct Caso {
        const char *nome;
        std::function<void()> faz;
        bool leDeNovo;
    };
    const auto executa = [](const char *sql) {
        wd::ado::Connection conn = wd::gConnEmpresa();
        conn.Execute(QString::fromLatin1(sql), nullptr, wd::ado::adExecuteNoRecords);
    };
    const Caso casos[] = {
        {"a write of the table on the company's connection",
         [&] { executa("update Clientes set Descricao='Ana Maria' where Codigo='C2'"); }, true},
        {"a write of the table on another connection of the program",
         [] {
             wd::ado::Connection propria;
             ASSERT_TRUE(ravo().Abre_Connexao_Local(propria, 120, 60, true, true));
             propria.Execute(QStringLiteral("update [dbo].[Clientes] set Descricao='Rui' where Codigo='C2'"), nullptr,
                             wd::ado::adExecuteNoRecords);
             propria.Close();
         },
         true},
        {"a recordset's update of the customer",
         [] {
             wd::ado::Recordset rs;
             rs.Open(QStringLiteral("Select * from Clientes where Codigo='C3'"), wd::gConnEmpresa(),
                     wd::ado::adOpenKeyset, wd::ado::adLockOptimistic);
             rs(QStringLiteral("Descricao")).setValue(wd::Variant(QStringLiteral("Eva Maria")));
             rs.Update();
             rs.Close();
         },
         true},
        {"a rolled back transaction",
         [] {
             wd::ado::Connection conn = wd::gConnEmpresa();
             conn.BeginTrans();
             conn.RollbackTrans();
         },
         true},
        {"a statement that fails", [&] { EXPECT_ANY_THROW(executa("update Clientes set NaoExiste=1")); }, true},
        {"a procedure run from a text (one that is not there)", [&] { EXPECT_ANY_THROW(executa("exec NaoExisteProcedimento")); }, true},
        {"an insert of a customer", [&] { executa("insert into [dbo].[Clientes] (Codigo) values ('C9')"); }, true},
        {"a write of another table", [&] { executa("insert into TabIva (Codigo,Taxa) values ('99',9)"); }, false},
        {"an insert of a table named after it",
         [&] { executa("insert into ClientesTabIVA (Cliente,TabIva,TabIvaEquivalente) values ('C9','23','13')"); },
         false},
        {"a read", [&] { executa("Select Codigo from Clientes"); }, false},
    };
    for (const Caso &caso : casos) {
        SCOPED_TRACE(caso.nome);
        noOutroPosto("update Clientes set decmerlin=2 where Codigo='C1'");
        const wd::ado::ReadCacheScope documento;
        EXPECT_EQ(mercadoriaDaLinha(), money("1.23"));
        noOutroPosto("update Clientes set decmerlin=1 where Codigo='C1'");
        caso.faz();
        EXPECT_EQ(mercadoriaDaLinha(), caso.leDeNovo ? money("1.2") : money("1.23"));
    }
}

TEST_F(LeiturasDocumento, AProductsColumnsAreReadTogetherOnceALine)
{
    regra(QStringLiteral("VendDef"), QStringLiteral("P"));
    const wd::ado::ReadCacheScope documento;
    EXPECT_EQ(precoDeP1(), money("7.25"));
    EXPECT_EQ(vendedorDeP1(), QStringLiteral("V9"));
    // Money is stored as ten-thousandths: 60000 is 6.0000.
    noOutroPosto("update Produtos set PrecoVenda3=60000, VendedorHabitual='V8' where Codigo='P1'");
    EXPECT_EQ(precoDeP1(), money("7.25"));
    EXPECT_EQ(vendedorDeP1(), QStringLiteral("V9"));
    // This program's write of the product: read again, both columns.
    wd::gConnEmpresa().Execute(QStringLiteral("update Produtos set PrecoVenda2=8.4 where Codigo='P1'"), nullptr,
                               wd::ado::adExecuteNoRecords);
    EXPECT_EQ(vendedorDeP1(), QStringLiteral("V8"));
    EXPECT_EQ(precoDeP1(), money("6"));
    // A level whose column does not exist prices at 0, as outside a document,
    // and the columns after it are read as before.
    regra(QStringLiteral("PVP"), QStringLiteral("9"));
    EXPECT_EQ(precoDeP1(), Currency());
    regra(QStringLiteral("PVP"), QStringLiteral("2"));
    EXPECT_EQ(precoDeP1(), money("8.4"));
    EXPECT_EQ(vendedorDeP1(), QStringLiteral("V8"));
    // A product without a row.
    wd::ado::Connection conn;
    qint16 nivel = 0;
    EXPECT_EQ(ravo().GET_PrecosProdutos_cur("C", "C1", "NAOHA", nivel, conn), Currency());
}

// The user's settings and the customer's columns a line asks for, one step
// after another within one document: each answer is the row the document
// read for that user or that customer until this program writes its table.
TEST_F(LeiturasDocumento, EachLineTakesTheSettingsOfItsUserAndItsCustomer)
{
    regra(QStringLiteral("Precario"), QStringLiteral("C")); // the customer's level: C1's is 2
    regra(QStringLiteral("VendDef"), QStringLiteral("C"));  // the customer's seller
    exec(QStringLiteral("insert into UtilConfGeral (Utilizador,Precario,VendDef) values ('02','D','P')"));
    const auto executa = [](const char *sql) {
        wd::gConnEmpresa().Execute(QString::fromLatin1(sql), nullptr, wd::ado::adExecuteNoRecords);
    };
    struct Passo {
        const char *nome;
        std::function<void()> faz;
        const char *utilizador, *cliente, *preco, *vendedor;
    };
    const Passo passos[] = {
        {"the first line", [] {}, "01", "C1", "8.5", "V1"},
        {"another workstation's changes",
         [&] {
             noOutroPosto("update Clientes set PrecoStock='3', Vendedor='V7' where Codigo='C1'");
             noOutroPosto("update UtilConfGeral set VendDef='P' where Utilizador='01'");
         },
         "01", "C1", "8.5", "V1"},
        {"another customer", [&] { noOutroPosto("update Clientes set PrecoStock='1' where Codigo='C3'"); }, "01", "C3",
         "9.99", ""},
        {"the first customer again", [] {}, "01", "C1", "8.5", "V1"},
        {"another user", [] {}, "02", "C1", "9.99", "V9"},
        {"the first user again", [] {}, "01", "C1", "8.5", "V1"},
        {"a write of another table", [&] { executa("insert into TabIva (Codigo,Taxa) values ('98',8)"); }, "01", "C1",
         "8.5", "V1"},
        {"this program's write of the customers",
         [&] { executa("update Clientes set Descricao='Eva Maria' where Codigo='C3'"); }, "01", "C1", "7.25", "V7"},
        {"this program's write of the settings",
         [&] { executa("update UtilConfGeral set PVP='3' where Utilizador='02'"); }, "01", "C1", "7.25", "V9"},
    };
    const wd::ado::ReadCacheScope documento;
    for (const Passo &passo : passos) {
        SCOPED_TRACE(passo.nome);
        passo.faz();
        wd::gUtilizador() = QString::fromLatin1(passo.utilizador);
        const QString cliente = QString::fromLatin1(passo.cliente);
        qint16 nivel = 0;
        wd::ado::Connection conn;
        EXPECT_EQ(ravo().GET_PrecosProdutos_cur("C", cliente, "P1", nivel, conn), money(passo.preco));
        EXPECT_EQ(ravo().GET_Vendedor_str(cliente, "P1", conn), QString::fromLatin1(passo.vendedor));
    }
    wd::gUtilizador() = QStringLiteral("01");
}

// What a line takes from its VAT code, the customer's VAT equivalence and the
// user's discount rule, within one document: another workstation's change is
// not seen, this program's write of the table is; the customer's own
// discounts (rule "C") are read at every line.
TEST_F(LeiturasDocumento, ALinesVatAndDiscountsFollowWhatThisProgramWrites)
{
    exec(QStringLiteral("insert into ClientesTabIVA (Cliente,TabIva,TabIvaEquivalente) values ('C1','23','05')"));
    const auto iva = [] {
        Currency incidencia = money("100");
        wd::ado::Connection conn;
        return ravo().IVA_Calcular_IVA_cur("23", incidencia, conn).toString();
    };
    const auto equivalente = [] {
        wd::ado::Connection conn;
        return ravo().ClientesTabIva_str("C1", "23", "", conn);
    };
    // The three discounts of P1 for C1, as "d1/d2/d3".
    const auto descontos = [] {
        Currency d1, d2, d3;
        wd::ado::Connection conn;
        ravo().GET_DescontosProdutos("C", "C1", "P1", "GTR", money("8.5"), d1, d2, d3, conn);
        return d1.toString() + u'/' + d2.toString() + u'/' + d3.toString();
    };
    struct Caso {
        const char *nome;
        const char *regraDescontos;
        std::function<QString()> resposta;
        const char *outroPosto, *nossaEscrita;
        QString antes, depoisDoOutroPosto, depoisDaNossa;
    };
    const Caso casos[] = {
        {"the VAT code's rate", "P", iva, "update TabIva set Taxa=200000 where Codigo='23'",
         "update TabIva set Descricao='Normal' where Codigo='05'", "23", "23", "20"},
        {"the customer's VAT equivalence", "P", equivalente,
         "update ClientesTabIVA set TabIvaEquivalente='06' where Cliente='C1'",
         "insert into ClientesTabIVA (Cliente,TabIva,TabIvaEquivalente) values ('C2','23','00')", "05", "05", "06"},
        // Rule "P": the product's DescontoVenda columns the settings name (2, none, 1).
        {"the user's discount columns", "P", descontos, "update UtilConfGeral set Desconto2='3' where Utilizador='01'",
         "update UtilConfGeral set VendedorUtil='' where Utilizador='01'", "2/0/1", "2/0/1", "2/3/1"},
        // Rule "C": the customer's own discount columns (2, 3 and 1 as the
        // case before left them), read at every line.
        {"the customer's own discounts", "C", descontos, "update Clientes set desconto2=90000 where Codigo='C1'",
         "update Clientes set Descricao='Ana' where Codigo='C2'", "5/6/4", "9/6/4", "9/6/4"},
    };
    for (const Caso &caso : casos) {
        SCOPED_TRACE(caso.nome);
        regra(QStringLiteral("Descontos"), QString::fromLatin1(caso.regraDescontos));
        const wd::ado::ReadCacheScope documento;
        EXPECT_EQ(caso.resposta(), caso.antes);
        noOutroPosto(caso.outroPosto);
        EXPECT_EQ(caso.resposta(), caso.depoisDoOutroPosto);
        exec(QString::fromLatin1(caso.nossaEscrita));
        EXPECT_EQ(caso.resposta(), caso.depoisDaNossa);
    }
}

TEST_F(LeiturasDocumento, TheServersDateIsTheEnginesClockAsGetDateGivesIt)
{
    const QDateTime agora(QDate(2024, 2, 29), QTime(23, 59, 58, 999));
    engine().setClock([agora] { return agora; });
    wd::ado::Recordset rs;
    rs.Open(QStringLiteral("Select Agora=GetDate()"), wd::gConnEmpresa(), wd::ado::adOpenForwardOnly,
            wd::ado::adLockReadOnly);
    const wd::Date doServidor = rs(QStringLiteral("Agora")).Value().toDate();
    rs.Close();
    EXPECT_EQ(ravo().Get_DataSysServer(wd::gConnEmpresa()), doServidor);
    EXPECT_EQ(wd::serverDateTime(wd::gConnEmpresa()).toDateTime().date(), QDate(2024, 2, 29));
    // A closed connection has no server to ask: the failure reaches the caller.
    EXPECT_ANY_THROW(wd::serverDateTime(wd::ado::Connection()));
}

} // namespace ravo_document_reads_test
