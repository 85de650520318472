// The company schema scripts (schema/) on the embedded server: they create a
// company and its documents database, the tables carry the declared types,
// and the demonstration company reads back as the program expects it.

#include "platform/db/company/schema_scripts.h"
#include "platform/db/tsql/embedded_fixture.h"

#include <QDir>
#include <QFile>

namespace {

using wd::db::AdoType;
using wd::test::EmbeddedFixture;

QStringList scriptsIn(const QString &folder) { return wd::db::schemaScripts(folder); }

// Gives an empty string if the file cannot be opened, which is also what an empty file gives. The
// bytes are read as UTF-8.
QString readScript(const QString &path)
{
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly))
        return {};
    return QString::fromUtf8(f.readAll());
}

// Adds a documents database to the server that the base fixture starts. SetUp runs no script, so
// each test chooses between the bare company and the one with demonstration data.
class CompanySchema : public EmbeddedFixture {
protected:
    void SetUp() override
    {
        EmbeddedFixture::SetUp();
        // Must exist before a test can open a session on it by name. A failed assertion in SetUp
        // keeps the test body from running.
        ASSERT_TRUE(engine->createDatabase(QStringLiteral("SRV01"), QStringLiteral("Pravenor0001_Docs")));
    }

    // Each script runs as one batch, as the server's command tool runs it.
    void runScripts(wd::db::Session &target, const QString &folder)
    {
        // Turns a database error into a test failure that shows the server's error number and
        // text. FAIL returns from this helper only; the calling test carries on.
        try {
            wd::db::runSchemaScripts(target, folder);
        } catch (const wd::db::DbError &e) {
            FAIL() << e.first().nativeError << " " << e.first().description.toStdString();
        }
    }

    void createCompany(bool withDemo)
    {
        // The company scripts go first because they create the tables that the demonstration
        // scripts fill.
        runScripts(*session, QStringLiteral("company"));
        if (withDemo)
            runScripts(*session, QStringLiteral("demo"));
    }

    // Reads the description of a select, not its rows, so it works on an empty table too. The name
    // is joined into the text because a table name cannot be a bound parameter. The columns are
    // returned as a copy, since the result they belong to ends with this function.
    std::vector<wd::db::ColumnInfo> columnsOf(wd::db::Session &s, const QString &table)
    {
        std::vector<wd::db::BoundParameter> none;
        auto result = s.execute(QStringLiteral("select top 1 * from ") + table, none);
        return result.resultSets.front()->columns();
    }
};

// GO is a separator of the command tools and not part of T-SQL, so a script that is sent whole as
// one batch would fail on it.
TEST_F(CompanySchema, ScriptsArePlainBatchesWithoutGo)
{
    QStringList files = scriptsIn(QStringLiteral("company")) + scriptsIn(QStringLiteral("documents"))
                        + scriptsIn(QStringLiteral("demo")) + scriptsIn(QStringLiteral("accounting"));
    // Guards the loop below: with empty lists it would check nothing and still pass.
    ASSERT_GE(files.size(), 10);
    for (const QString &file : files) {
        // The line is trimmed and put in capitals before the comparison, so "go" with spaces or a
        // carriage return around it counts as well. Only a line that holds nothing else matches.
        const QStringList lines = readScript(file).split(QLatin1Char('\n'));
        for (const QString &line : lines)
            EXPECT_NE(line.trimmed().toUpper(), QStringLiteral("GO")) << file.toStdString();
    }
}

TEST_F(CompanySchema, CreatesTheTablesWithTheirDeclaredTypes)
{
    createCompany(false);
    // A second session on the documents database, open beside the company's, because its tables
    // live there and its scripts must run there.
    auto docs = openSession(QStringLiteral("Pravenor0001_Docs"));
    runScripts(*docs, QStringLiteral("documents"));

    struct Case {
        const char *table;
        const char *column;
        AdoType type;
        // For varchar this is the declared length; the other types have a fixed size, such as 19
        // for Numeric, 8 for Currency and 2147483647 for the long types.
        int size;
        // Chooses the session that is asked for the table, the documents one when true.
        bool documents;
    };
    // The names follow the scripts' spelling, NumRegsito included; only the difference between
    // capitals and small letters is ignored in the search.
    const Case cases[] = {
        {"ParamGeral", "NumRegisto", AdoType::Numeric, 19, false},
        {"ParamGeral", "NomeEmpresa", AdoType::VarChar, 100, false},
        {"ParamGeral", "ConverteuNVARCHAR", AdoType::SmallInt, 2, false},
        {"ParamGeral", "FS_LimiteBens", AdoType::Currency, 8, false},
        {"ParamGeral", "EMail_FicheiroCertificado", AdoType::LongVarBinary, 2147483647, false},
        {"ParamGeral", "EMail_CorpoMensagem", AdoType::LongVarChar, 2147483647, false},
        {"Utilizador", "Codigo", AdoType::VarChar, 2, false},
        {"Utilizador", "DataSys", AdoType::DBTimeStamp, 16, false},
        {"UtilConfGeral", "ActivaLogGeral", AdoType::SmallInt, 2, false},
        {"acessos", "Chave", AdoType::VarChar, 255, false},
        {"Erros", "MensagemErro", AdoType::LongVarChar, 2147483647, false},
        {"LogGeral", "Valor", AdoType::Currency, 8, false},
        {"TabTipoMov", "UltNumero", AdoType::VarChar, 8, false},
        {"MovProduto", "QuantConvert", AdoType::Numeric, 19, false},
        {"MovProduto", "Identifica", AdoType::VarChar, 50, false},
        {"MovCliente", "FormulaCalcCambioB", AdoType::Double, 8, false},
        {"MovCaixa", "ValorTotal", AdoType::Currency, 8, false},
        {"LinRec", "NumRegsito", AdoType::Numeric, 19, false},
        {"PCampos", "ID", AdoType::Numeric, 19, false},
        {"PCampos", "fbold", AdoType::Boolean, 2, false},
        {"PDocumentos", "Record", AdoType::Numeric, 19, false},
        {"HistDocBin", "NumeroMov", AdoType::Numeric, 19, true},
        {"HistDocBinDocs", "Doc", AdoType::LongVarBinary, 2147483647, true},
        {"HistDocBinDocs", "FileTime", AdoType::VarChar, 5, true},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(std::string(c.table) + "." + c.column);
        const auto cols = columnsOf(c.documents ? *docs : *session, QString::fromLatin1(c.table));
        const auto it = std::find_if(cols.begin(), cols.end(), [&](const wd::db::ColumnInfo &ci) {
            return ci.name.compare(QLatin1String(c.column), Qt::CaseInsensitive) == 0;
        });
        // Stops the test if the column is missing, since the next lines read through the iterator.
        // Once it passes, the list has at least one column, so front() below has something to
        // return.
        ASSERT_NE(it, cols.end());
        EXPECT_EQ(it->type, c.type);
        EXPECT_EQ(it->definedSize, c.size);
        // Every table has one identity column, first.
        EXPECT_TRUE(cols.front().isIdentity);
        EXPECT_EQ(std::count_if(cols.begin(), cols.end(), [](const auto &ci) { return ci.isIdentity; }), 1);
    }
}

TEST_F(CompanySchema, EachLockTableHoldsOneRow)
{
    // Runs without the demonstration data, so the row in each lock table has to come from the
    // company scripts themselves.
    createCompany(false);
    for (const char *table : {"lockfaccli", "LockCli", "Lock_EDI"}) {
        SCOPED_TRACE(table);
        EXPECT_EQ(count(QString::fromLatin1(table)), 1);
        // The update has no where clause, so it must touch exactly the one row. On an empty table
        // it would succeed as well, but change nothing that another session could be kept waiting
        // for.
        EXPECT_EQ(run(QStringLiteral("update ") + QString::fromLatin1(table) + QStringLiteral(" set tmp=1")), 1);
    }
}

TEST_F(CompanySchema, UserCodesAreUnique)
{
    // The login inserts the reserved users at every entry and relies on the
    // refusal of a second row with the same code.
    createCompany(true);
    // The demonstration data already holds code 01, so this insert repeats it.
    const auto error = errorOf(QStringLiteral(
        "Insert into Utilizador (Codigo,Login,Password,DataSys) values ('01','SUPERVISOR','',GetDate())"));
    // SQL Server reports 2601 for a duplicate in a unique index and 2627 for one in a unique or
    // primary key constraint; either way of declaring the code unique will do.
    EXPECT_TRUE(error.nativeError == 2601 || error.nativeError == 2627) << error.nativeError;
    EXPECT_EQ(count(QStringLiteral("Utilizador")), 1);
    // The same columns with an unused code go in, and errorOf gives 0. This shows that the refusal
    // above came from the repeated code, not from a required column left out.
    EXPECT_EQ(errorOf(QStringLiteral(
                          "Insert into Utilizador (Codigo,Login,Password,DataSys) values ('00','QUELT','',GetDate())"))
                  .nativeError,
              0);
}

TEST_F(CompanySchema, DemoCompanyReadsBack)
{
    createCompany(true);
    struct Case {
        const char *query;
        // The one expected row, each cell as text, in the order of the select list.
        QStringList expected;
    };
    // The queries keep T-SQL forms such as With (NoLock), IsNull and MConta=count(*), so they test
    // the server's reading of them along with the data. The search for SUPERVISOR must find
    // Supervisor, which needs a comparison that ignores case, and the price reads 189.9 without
    // trailing zeros.
    const Case cases[] = {
        {"Select NomeEmpresa, Ano, ConverteuNVARCHAR, casadec, zerarclientes from ParamGeral With (NoLock)",
         {QStringLiteral("Empresa de Demonstração, Lda"), QStringLiteral("2026"), QStringLiteral("1"),
          QStringLiteral("2"), QStringLiteral("1")}},
        {"select versao from actualiza With (NoLock)", {QStringLiteral("000100000000")}},
        {"Select Codigo, Login, AlteraPassWord from Utilizador where Login='SUPERVISOR'",
         {QStringLiteral("01"), QStringLiteral("Supervisor"), QStringLiteral("0")}},
        {"Select armazem, caixa, ActivaLogGeral from UtilConfGeral where Utilizador='01'",
         {QStringLiteral("001"), QStringLiteral("01"), QStringLiteral("1")}},
        {"select top 1 linha1 from armazens With (NoLock) where linha1<>'' order by codigo",
         {QStringLiteral("Empresa de Demonstração, Lda")}},
        {"Select MConta=count(*) from Clientes where NumRegisto>0", {QStringLiteral("3")}},
        {"Select Descricao from Clientes With (NoLock) where Codigo='0000000002'",
         {QStringLiteral("Hotel Atlântico, S.A.")}},
        {"select codigo,ctrlexistencia,servico,portes,Lote from produtos With (NoLock) where codigo='MO'",
         {QStringLiteral("MO"), QStringLiteral("0"), QStringLiteral("1"), QStringLiteral("0"), QStringLiteral("0")}},
        {"Select PrecoVenda1 from Produtos where Codigo='BOM-002'", {QStringLiteral("189.9")}},
        {"Select Modulo, AfectaCli, UltNumero from TabTipoMov With (NoLock) where Codigo='FAC'",
         {QStringLiteral("FC"), QStringLiteral("D+"), QStringLiteral("00000000")}},
        // One row per postal code in the view, although the code has two streets.
        {"Select count(*) from TabPostal where Codigo='4000-001'", {QStringLiteral("2")}},
        {"Select count(*) from v_TabPostal where Codigo='4000-001'", {QStringLiteral("1")}},
        {"Select IsNull(v_TabPostal.Descricao,'') as CodPostalDesc from Clientes Left Outer Join v_TabPostal With "
         "(NoLock) on v_TabPostal.Codigo = Clientes.CodPost where Clientes.Codigo='0000000003'",
         {QStringLiteral("Lisboa")}},
        {"Select count(*) from acessos", {QStringLiteral("0")}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.query);
        const auto result = rows(QString::fromUtf8(c.query));
        // Each query must give exactly one row, the counts included; front() on the next line
        // relies on it.
        ASSERT_EQ(result.size(), 1u);
        EXPECT_EQ(result.front(), c.expected);
    }
}

} // namespace
