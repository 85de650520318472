// A journal line on a real server's path: the call a driver receives for
// "InsertMovDiario" (its text, the parameters in order with their SQL types,
// sizes, precision and values) and the update of RefIntData, through a
// scripted ODBC driver that answers as FreeTDS does for SQL Server.

#include "accounting/journal/integracao_na_contabilidade.h"

#include "accounting/reflexao_fixture.h"
#include "platform/db/ado/engines.h"
#include "platform/db/odbc/fake_driver/fake_odbc_script.h"
#include "platform/db/odbc/odbc_engine.h"

#include <sql.h>
#include <sqlext.h>
#include <sqlucode.h>

#include <dlfcn.h>

namespace wd::test {
namespace insert_mov_diario_odbc_test {

namespace fake = wd::test::fakeodbc;

// The values are picked so that each conversion on the way to the server shows: a dotted account,
// a text too long for its parameter and amounts with a third decimal. Fields left unset, such as
// RefIntData, are part of the test too, since they must arrive as empty strings or zeros rather
// than NULL.
accounting::LinhaDiario linhaDeExemplo()
{
    accounting::LinhaDiario l;
    l.Conta = QStringLiteral("24.3.2.1");
    l.Numero = QStringLiteral("FT 2024/7");
    // Five characters more than the 40 the parameter takes, so the test sees the text cut to 40.
    l.Descricao = QString(45, u'd');
    // Half a cent: rounded to two decimals it becomes 10.01, while plain truncation would give
    // 10.00. ValRecap is the same amount negated, to show that the half goes away from zero on
    // both sides.
    l.Valor = dinheiro("10.005");
    l.Afecta = QStringLiteral("D");
    l.Data = QStringLiteral("2024-03-05");
    l.Diario = QStringLiteral("00001");
    l.CodIva = QStringLiteral("N23");
    l.ValIva = dinheiro("2.3");
    l.TaxaIva = dinheiro("23");
    l.ValRecap = dinheiro("-10.005");
    l.SinalRecap = -1;
    l.Sinal = 1;
    l.Integracao = 1;
    l.DataIntegracao = QStringLiteral("2024-03-06");
    l.Utilizador = QStringLiteral("SA");
    l.DataSys = Date::fromDateTime(QDateTime(QDate(2024, 3, 6), QTime(10, 20, 30)));
    l.ObservacaoGeral = QStringLiteral("Observação");
    l.Contribuinte = QStringLiteral("501964843");
    l.Versao = QStringLiteral("000400000249");
    l.SaftTransactionDate = QStringLiteral("2024-03-04");
    return l;
}

// Each test gets an emptied script and an engine registered under "SRVODBC", the name its
// connection string must carry as Data Source.
class InsertMovDiarioOdbc : public ::testing::Test {
protected:
    void SetUp() override
    {
        parametrosReflexao();
        // The engine is given this same path below. A process holds one copy of a library opened
        // twice by the same path, so the script found here is the one the driver reads its answers
        // from and records executions in.
        m_modulo = dlopen(WD_FAKE_ODBC_DRIVER, RTLD_NOW);
        ASSERT_NE(m_modulo, nullptr) << dlerror();
        auto scriptDe = reinterpret_cast<fake::Script *(*)()>(dlsym(m_modulo, "wdFakeOdbcScript"));
        ASSERT_NE(scriptDe, nullptr);
        script = scriptDe();
        // The library's state can outlive a test if something still holds it loaded, so answers
        // and executions of an earlier test are dropped first.
        script->reset();
        db::OdbcOptions opcoes;
        opcoes.driver = QStringLiteral(WD_FAKE_ODBC_DRIVER);
        ado::Engines::registerEngine(QStringLiteral("SRVODBC"), std::make_shared<db::OdbcEngine>(opcoes));
    }
    // The driver answers the procedure's call (return 0, number 4711) and the
    // RefIntData update (one row); gives both statements' texts.
    std::pair<std::string, std::string> respondeAoDiario()
    {
        std::string marcas = "?";
        // One marker is already there and the loop adds 31, which makes 32 arguments; with the
        // marker of the return value the statement has 33 parameters.
        for (int i = 1; i < 32; ++i)
            marcas += ", ?";
        const std::string chamada = "{? = call InsertMovDiario(" + marcas + ")}";
        fake::Response resposta;
        // Positions count from zero over all the markers: 0 is the return value and 23 is the 24th
        // parameter, the numeric output that carries the new row's number.
        resposta.outputs = {{0, "0"}, {23, "4711"}};
        // Answers are keyed by the whole statement text, so a change in spacing or in the number
        // of markers no longer meets this entry.
        script->responses[chamada] = resposta;
        const std::string actualiza = "Update MovDiario Set RefIntData=? Where NumRegisto=?";
        script->responses[actualiza] = fake::Response{{fake::Result{{}, {}, 1}}, {}, 0, {}};
        return {chamada, actualiza};
    }
    // This also runs when an ASSERT in SetUp fails, hence the test for a null handle. The engine
    // is unregistered before the library it was set up with is released.
    void TearDown() override
    {
        ado::Engines::unregisterEngine(QStringLiteral("SRVODBC"));
        if (m_modulo)
            dlclose(m_modulo);
    }
    // Points into the loaded library and is not owned: use it only between SetUp and TearDown.
    fake::Script *script = nullptr;

private:
    void *m_modulo = nullptr;
};

TEST_F(InsertMovDiarioOdbc, TheCallTheServerReceivesAndTheNumberItGivesBack)
{
    const auto [chamada, actualiza] = respondeAoDiario();

    ado::Connection conn;
    conn.Open(QStringLiteral("Provider=SQLOLEDB;Data Source=SRVODBC;Initial Catalog=Contab0001;User ID=sa;Password=x"));
    const accounting::LinhaDiario l = linhaDeExemplo();
    EXPECT_EQ(accounting::ExecutaInsertMovDiario(conn, l), 4711);

    const fake::Execution *e = nullptr;
    const fake::Execution *u = nullptr;
    // Without a break the last match wins, which is enough for one line. The pointers refer to
    // elements of the script's own list, so no other statement may run before they are read.
    for (const fake::Execution &x : script->executions) {
        if (x.text == chamada)
            e = &x;
        if (x.text == actualiza)
            u = &x;
    }
    ASSERT_NE(e, nullptr) << "the call's text";
    ASSERT_EQ(e->params.size(), 33u);
    struct Esperado {
        short io, sql;
        unsigned long tamanho;
        short casas;
        std::optional<std::string> valor; // nullopt: not looked at (outputs)
    };
    const std::optional<std::string> saida;
    const Esperado esperados[] = {
        {SQL_PARAM_OUTPUT, SQL_INTEGER, 10, 0, saida},
        {SQL_PARAM_INPUT, SQL_SMALLINT, 5, 0, "0"},
        {SQL_PARAM_INPUT, SQL_WVARCHAR, 20, 0, "24.3.2.1"},
        {SQL_PARAM_INPUT, SQL_WVARCHAR, 20, 0, "24321"},
        {SQL_PARAM_INPUT, SQL_WVARCHAR, 12, 0, "FT 2024/7"},
        {SQL_PARAM_INPUT, SQL_WVARCHAR, 40, 0, std::string(40, 'd')},
        {SQL_PARAM_INPUT, SQL_DECIMAL, 19, 4, "10.0100"},
        {SQL_PARAM_INPUT, SQL_WVARCHAR, 1, 0, "D"},
        {SQL_PARAM_INPUT, SQL_WVARCHAR, 10, 0, "2024-03-05"},
        {SQL_PARAM_INPUT, SQL_WVARCHAR, 5, 0, "00001"},
        {SQL_PARAM_INPUT, SQL_WVARCHAR, 3, 0, ""},
        {SQL_PARAM_INPUT, SQL_WVARCHAR, 4, 0, "N23"},
        {SQL_PARAM_INPUT, SQL_DECIMAL, 19, 4, "2.3000"},
        {SQL_PARAM_INPUT, SQL_DECIMAL, 19, 4, "23.0000"},
        {SQL_PARAM_INPUT, SQL_DECIMAL, 19, 4, "-10.0100"},
        {SQL_PARAM_INPUT, SQL_SMALLINT, 5, 0, "-1"},
        {SQL_PARAM_INPUT, SQL_SMALLINT, 5, 0, "1"},
        {SQL_PARAM_INPUT, SQL_SMALLINT, 5, 0, "1"},
        {SQL_PARAM_INPUT, SQL_WVARCHAR, 10, 0, "2024-03-06"},
        {SQL_PARAM_INPUT, SQL_SMALLINT, 5, 0, "0"},
        {SQL_PARAM_INPUT, SQL_WVARCHAR, 25, 0, ""},
        {SQL_PARAM_INPUT, SQL_WVARCHAR, 128, 0, "SA"},
        {SQL_PARAM_INPUT, SQL_TYPE_TIMESTAMP, 23, 3, "2024-03-06 10:20:30.000"},
        {SQL_PARAM_OUTPUT, SQL_NUMERIC, 18, 0, saida},
        {SQL_PARAM_INPUT, SQL_LONGVARCHAR, 2147483647, 0, "Observação"},
        {SQL_PARAM_INPUT, SQL_WVARCHAR, 15, 0, "501964843"},
        {SQL_PARAM_INPUT, SQL_WVARCHAR, 20, 0, ""},
        {SQL_PARAM_INPUT, SQL_WVARCHAR, 80, 0, "0"},
        {SQL_PARAM_INPUT, SQL_NUMERIC, 18, 0, "0"},
        {SQL_PARAM_INPUT, SQL_SMALLINT, 5, 0, "0"},
        {SQL_PARAM_INPUT, SQL_VARCHAR, 10, 0, ""},
        {SQL_PARAM_INPUT, SQL_VARCHAR, 10, 0, "2024-03-04"},
        {SQL_PARAM_INPUT, SQL_VARCHAR, 1, 0, "N"},
    };
    for (size_t i = 0; i < std::size(esperados); ++i) {
        // Failures count parameters from one, so "24" here is index 23 in the scripted outputs.
        SCOPED_TRACE(i + 1);
        const fake::BoundInput &p = e->params[i];
        const Esperado &x = esperados[i];
        EXPECT_EQ(p.ioType, x.io);
        EXPECT_EQ(p.sqlType, x.sql);
        EXPECT_EQ(p.columnSize, x.tamanho);
        EXPECT_EQ(p.digits, x.casas);
        if (x.valor) {
            EXPECT_EQ(p.value, x.valor);
        }
    }
    ASSERT_NE(u, nullptr) << "the update of RefIntData";
    ASSERT_EQ(u->params.size(), 2u);
    // An empty text is expected, not NULL: an optional holding "" differs from an empty optional.
    EXPECT_EQ(u->params[0].value, std::optional<std::string>(""));
    // The number scripted as the call's output comes back as the key of the update, which ties the
    // two statements to the same row.
    EXPECT_EQ(u->params[1].value, std::optional<std::string>("4711"));
    conn.Close();
}

// A command kept for several lines could carry over a value, size or type from the line before.
// The same two lines are therefore sent both ways and compared parameter by parameter.
TEST_F(InsertMovDiarioOdbc, LinesOfOneCallAreBoundAsEachWouldBeAlone)
{
    const auto [chamada, actualiza] = respondeAoDiario();
    ado::Connection conn;
    conn.Open(QStringLiteral("Provider=SQLOLEDB;Data Source=SRVODBC;Initial Catalog=Contab0001;User ID=sa;Password=x"));

    accounting::LinhaDiario primeira = linhaDeExemplo();
    accounting::LinhaDiario segunda = linhaDeExemplo();
    // The second line differs in length, sign, side and RefIntData, so that anything left from the
    // first would show.
    segunda.Descricao = QStringLiteral("Segunda linha");
    segunda.Valor = dinheiro("-3.25");
    segunda.Afecta = QStringLiteral("C");
    segunda.Sinal = -1;
    segunda.RefIntData = QStringLiteral("REF-2");
    // Copies the matches, because the script's list is emptied between the two rounds.
    const auto execucoes = [&](const std::string &texto) {
        std::vector<fake::Execution> out;
        for (const fake::Execution &x : script->executions)
            if (x.text == texto)
                out.push_back(x);
        return out;
    };
    // Each line alone, on a command made for it.
    EXPECT_EQ(accounting::ExecutaInsertMovDiario(conn, primeira), 4711);
    EXPECT_EQ(accounting::ExecutaInsertMovDiario(conn, segunda), 4711);
    const std::vector<fake::Execution> sos = execucoes(chamada);
    const std::vector<fake::Execution> sosActualiza = execucoes(actualiza);
    // Only the executions go; the scripted answers stay and serve the second round.
    script->executions.clear();
    // Both through one call, its commands made once.
    accounting::ChamadaInsertMovDiario juntas(conn);
    EXPECT_EQ(juntas.executa(primeira), 4711);
    EXPECT_EQ(juntas.executa(segunda), 4711);
    const std::vector<fake::Execution> juntasChamada = execucoes(chamada);
    const std::vector<fake::Execution> juntasActualiza = execucoes(actualiza);

    // The counts are settled before the loop indexes both lines.
    ASSERT_EQ(sos.size(), 2u);
    ASSERT_EQ(juntasChamada.size(), 2u);
    ASSERT_EQ(juntasActualiza.size(), 2u);
    ASSERT_EQ(sosActualiza.size(), 2u);
    // Guards the reference itself: if both rounds sent the first line's text twice, the comparison
    // below would still pass.
    EXPECT_EQ(sos[1].params[5].value, std::optional<std::string>("Segunda linha"));
    for (size_t k = 0; k < 2; ++k) {
        // For each line the procedure's call is compared first, then its update.
        for (const auto &[a, b] : {std::pair{&sos[k], &juntasChamada[k]}, std::pair{&sosActualiza[k], &juntasActualiza[k]}}) {
            ASSERT_EQ(a->params.size(), b->params.size());
            for (size_t i = 0; i < a->params.size(); ++i) {
                SCOPED_TRACE(testing::Message() << "line " << k + 1 << " parameter " << i + 1);
                EXPECT_EQ(b->params[i].ioType, a->params[i].ioType);
                EXPECT_EQ(b->params[i].cType, a->params[i].cType);
                EXPECT_EQ(b->params[i].sqlType, a->params[i].sqlType);
                EXPECT_EQ(b->params[i].columnSize, a->params[i].columnSize);
                EXPECT_EQ(b->params[i].digits, a->params[i].digits);
                EXPECT_EQ(b->params[i].value, a->params[i].value);
            }
        }
    }
    // The first line has no RefIntData, so this shows that the reused update took the second
    // line's own value.
    EXPECT_EQ(juntasActualiza[1].params[0].value, std::optional<std::string>("REF-2"));
    conn.Close();
}

} // namespace insert_mov_diario_odbc_test
} // namespace wd::test
