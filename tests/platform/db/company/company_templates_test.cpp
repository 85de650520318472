// The tests' ready-made company databases: each holds what its scripts make,
// every copy is its test's own, processes started together make them once,
// and a changed script makes new ones.

#include "platform/db/company/schema_scripts.h"
#include "platform/db/embedded/embedded_engine.h"
#include "platform/db/tsql/sqlite_text.h"
#include "platform/db/tsql/tsql_functions.h"
#include "support/company_templates.h"
#include "support/temp_dir.h"
#include "support/test_child.h"

#include <sqlite3.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <cstdio>
#include <functional>
#include <memory>
#include <utility>

namespace {

using wd::test::TemplateDatabase;

// Copies the company's ready-made database to $WD_TEST_COPY, with the
// templates' folder and the scripts the environment names.
WD_TEST_CHILD(TemplateCopier)
{
    // An exception becomes a message on stderr and exit code 2, which copyTogether() in the parent
    // reports as a failure.
    try {
        wd::test::copyTemplateDatabase(TemplateDatabase::Company, qEnvironmentVariable("WD_TEST_COPY"));
    } catch (const std::exception &e) {
        std::fprintf(stderr, "%s\n", e.what());
        return 2;
    }
    return 0;
}

// A recipe that adds a table, counting its runs in this process.
int recipeRuns = 0;
// The recipe is a function-local static, built at the first call, so both copies of a process ask
// with the same object.
const wd::test::TemplateRecipe &recipeWithATable()
{
    static const wd::test::TemplateRecipe recipe{
        QStringLiteral("teste_receita"), TemplateDatabase::Company, [](const QString &folder, const QString &database) {
            // The count belongs to the process: it stays 0 when the recipe's database is already
            // there and this step is not run.
            ++recipeRuns;
            // The engine is made over the folder handed in; the server name is free, as long as
            // the map and the parameters agree on it.
            wd::db::EmbeddedEngine engine(QHash<QString, QString>{{QStringLiteral("SRV"), folder}});
            auto session = engine.createSession();
            wd::db::ConnectionParams params;
            params.server = QStringLiteral("SRV");
            params.database = database;
            session->open(params);
            std::vector<wd::db::BoundParameter> none;
            session->execute(QStringLiteral("CREATE TABLE [dbo].[TabDaReceita] ([NumRegisto] numeric(18,0) IDENTITY(1,1) NOT NULL)"),
                             none);
        }};
    return recipe;
}

// Copies the recipe's database twice to $WD_TEST_COPY and $WD_TEST_COPY2 and
// prints how many times the recipe ran.
WD_TEST_CHILD(RecipeCopier)
{
    try {
        wd::test::copyTemplateDatabase(recipeWithATable(), qEnvironmentVariable("WD_TEST_COPY"));
        // The second request in the same process should find what the first one made, leaving the
        // count at 1 or, if an earlier process made it, at 0.
        wd::test::copyTemplateDatabase(recipeWithATable(), qEnvironmentVariable("WD_TEST_COPY2"));
    } catch (const std::exception &e) {
        std::fprintf(stderr, "%s\n", e.what());
        return 2;
    }
    // The parent reads this number from the child's output, so nothing else is printed to stdout
    // here; errors go to stderr.
    std::printf("%d\n", recipeRuns);
    return 0;
}

// What the scripts decide of a database: its objects as SQLite keeps them,
// the catalogue's rows and each table's count of rows.
QStringList contentsOf(const QString &file)
{
    sqlite3 *raw = nullptr;
    // Opened for reading only, so taking the contents can neither create nor change the file under
    // comparison.
    sqlite3_open_v2(file.toUtf8().constData(), &raw, SQLITE_OPEN_READONLY, nullptr);
    const std::unique_ptr<sqlite3, int (*)(sqlite3 *)> db(raw, sqlite3_close);
    wd::db::tsql::FunctionContext context;
    // This handle is opened without the engine, so the T-SQL functions are registered by hand for
    // any SQL of the database that names them.
    wd::db::tsql::registerFunctions(db.get(), &context);
    QStringList out;
    // Runs one query and hands each row to the callback. A query that cannot be prepared adds its
    // error text to the result, so the fault shows up in the comparison instead of passing as an
    // empty table.
    const auto each = [&](const QString &sql, const std::function<void(sqlite3_stmt *)> &row) {
        sqlite3_stmt *st = nullptr;
        if (sqlite3_prepare_v2(db.get(), sql.toUtf8().constData(), -1, &st, nullptr) != SQLITE_OK) {
            out << QStringLiteral("error: ") + QString::fromUtf8(sqlite3_errmsg(db.get()));
            return;
        }
        while (sqlite3_step(st) == SQLITE_ROW)
            row(st);
        sqlite3_finalize(st);
    };
    // Joins the columns with "|", the form the tests look for: "TabUm|0" is table TabUm with no
    // rows.
    const auto allColumns = [](sqlite3_stmt *st) {
        QStringList values;
        for (int i = 0; i < sqlite3_column_count(st); ++i)
            values << wd::db::sqlite_text::columnText(st, i);
        return values.join(QLatin1Char('|'));
    };
    // The names are gathered during the first query and counted afterwards, so the counts follow
    // the order of the sorted list.
    QStringList tables;
    // Sorted by type and name, so two databases compare equal whatever order their objects were
    // made in.
    each(QStringLiteral("SELECT type, name, tbl_name, sql FROM sqlite_master ORDER BY type, name"), [&](sqlite3_stmt *st) {
        out << allColumns(st);
        if (wd::db::sqlite_text::columnText(st, 0) == QLatin1String("table"))
            tables << wd::db::sqlite_text::columnText(st, 1);
    });
    each(QStringLiteral("SELECT * FROM __wd_columns ORDER BY table_name, ordinal"),
         [&](sqlite3_stmt *st) { out << allColumns(st); });
    // The name appears twice: as a literal that labels the row and as the quoted table to count.
    for (const QString &table : tables)
        each(QStringLiteral("SELECT '%1', count(*) FROM \"%1\"").arg(table), [&](sqlite3_stmt *st) { out << allColumns(st); });
    return out;
}

// A database of the folder made by running the scripts, as the templates are made.
void runScripts(const QString &folder, const QString &database, const QStringList &subfolders)
{
    wd::db::EmbeddedEngine engine(QHash<QString, QString>{{QStringLiteral("SRV"), folder}});
    // A failed assertion leaves this function only; the caller carries on and its own comparisons
    // fail.
    ASSERT_TRUE(engine.createDatabase(QStringLiteral("SRV"), database));
    auto session = engine.createSession();
    wd::db::ConnectionParams params;
    params.server = QStringLiteral("SRV");
    params.database = database;
    session->open(params);
    // The order of the subfolders counts: the demo scripts insert into tables that the company
    // scripts make.
    for (const QString &subfolder : subfolders)
        wd::db::runSchemaScripts(*session, subfolder);
}

// Runs a statement on a database file of the folder through the engine.
void execute(const QString &folder, const QString &database, const QString &sql)
{
    // Engine and session live for this call alone, so both are gone before the test reads the
    // file. The database name is the file's name without ".sqlite".
    wd::db::EmbeddedEngine engine(QHash<QString, QString>{{QStringLiteral("SRV"), folder}});
    auto session = engine.createSession();
    wd::db::ConnectionParams params;
    params.server = QStringLiteral("SRV");
    params.database = database;
    session->open(params);
    std::vector<wd::db::BoundParameter> none;
    session->execute(sql, none);
}

// The folders a templates' folder holds (each one key's databases), hidden ones too.
QStringList keyFolders(const QString &root)
{
    // With hidden folders listed, a count of 1 also shows that no hidden working folder was left
    // behind.
    return QDir(root).entryList(QDir::Dirs | QDir::NoDotAndDotDot | QDir::Hidden);
}

// A small set of scripts in the suite's layout, quick to run, that a test may change.
QString smallScripts(const QString &target)
{
    // The set has all four subfolders the templates are built from. The demo script adds one row
    // to TabUm, so a plain company shows "TabUm|0" and one with demo data does not.
    const std::pair<const char *, const char *> scripts[] = {
        {"company/01_um.sql", "CREATE TABLE [dbo].[TabUm] ([NumRegisto] numeric(18,0) IDENTITY(1,1) NOT NULL, "
                              "[Codigo] varchar(10) NULL) ON [PRIMARY];\n"
                              "CREATE INDEX [IDX_TabUm_Codigo] ON [dbo].[TabUm] ( [Codigo] ) ON [PRIMARY];\n"},
        {"company/02_dois.sql", "CREATE TABLE [dbo].[TabDois] ([NumRegisto] numeric(18,0) IDENTITY(1,1) NOT NULL);\n"},
        {"demo/01_demo.sql", "INSERT INTO [dbo].[TabUm] ([Codigo]) VALUES ('01');\n"},
        {"documents/01_docs.sql", "CREATE TABLE [dbo].[TabDocs] ([NumRegisto] numeric(18,0) IDENTITY(1,1) NOT NULL);\n"},
        {"queltcomnet/01_troca.sql", "CREATE TABLE [dbo].[TabTroca] ([NumRegisto] numeric(18,0) IDENTITY(1,1) NOT NULL);\n"},
    };
    for (const auto &[name, text] : scripts) {
        const QString path = target + QLatin1Char('/') + QLatin1String(name);
        // Each script's subfolder is made first, since opening a file does not create its folder.
        QDir().mkpath(QFileInfo(path).absolutePath());
        QFile file(path);
        // Reported with ADD_FAILURE because the fatal assertions cannot be used in a function that
        // returns a value; the remaining scripts are still written.
        if (!file.open(QIODevice::WriteOnly) || file.write(text) < 0)
            ADD_FAILURE() << "cannot write " << path.toStdString();
    }
    return target;
}

// Children copying the company's ready-made database at once; true when all did.
bool copyTogether(const QList<QHash<QString, QString>> &environments)
{
    // All children are started before the first is waited for, so that they really compete for the
    // templates' folder.
    std::vector<std::unique_ptr<wd::test::TestChild>> children;
    for (const auto &environment : environments)
        children.push_back(std::make_unique<wd::test::TestChild>(QStringLiteral("TemplateCopier"), environment));
    bool all = true;
    // The earlier result stands last in the condition, so each child is waited for even after one
    // has failed; with it first, the rest would be skipped.
    for (const auto &child : children)
        all = child->waitForFinished(120000) && !child->crashed() && child->exitCode() == 0 && all;
    return all;
}

class CompanyTemplates : public wd::test::TempDirTest {};

TEST_F(CompanyTemplates, EachHoldsWhatItsScriptsMake)
{
    struct Case {
        TemplateDatabase kind;
        QStringList subfolders;
        // A lower limit on the lines from contentsOf(), which include catalogue rows and counts.
        // It keeps two databases that are both nearly empty from passing as equal.
        int minimumObjects;
    };
    const Case cases[] = {
        {TemplateDatabase::Company, {QStringLiteral("company")}, 200},
        {TemplateDatabase::CompanyWithDemo, {QStringLiteral("company"), QStringLiteral("demo")}, 200},
        {TemplateDatabase::Documents, {QStringLiteral("documents")}, 2},
        {TemplateDatabase::Exchange, {QStringLiteral("queltcomnet")}, 4},
    };
    int n = 0;
    for (const Case &c : cases) {
        SCOPED_TRACE(c.subfolders.join(QLatin1Char('+')).toStdString());
        const QString name = QStringLiteral("Base%1").arg(++n);
        // Runs the scripts directly, without the templates, as an independent reference for the
        // copy.
        runScripts(tempPath(), name, c.subfolders);
        const QString copy = tempFile(name + QStringLiteral("_Copia.sqlite"));
        wd::test::copyTemplateDatabase(c.kind, copy);
        const QStringList made = contentsOf(tempFile(name + QStringLiteral(".sqlite")));
        EXPECT_GE(made.size(), c.minimumObjects);
        // Objects, catalogue rows and row counts must agree line by line; the values inside the
        // tables are not compared.
        EXPECT_EQ(contentsOf(copy), made);
        // The owner's alone, as the engine keeps its files.
        const QFileDevice::Permissions others = QFile::ReadGroup | QFile::WriteGroup | QFile::ExeGroup | QFile::ReadOther
            | QFile::WriteOther | QFile::ExeOther;
        // Masked to the group and other bits, so the owner's own rights do not matter here.
        EXPECT_EQ(QFile::permissions(copy) & others, QFileDevice::Permissions());
    }
}

TEST_F(CompanyTemplates, EachCopyIsItsOwn)
{
    wd::test::copyTemplateDatabase(TemplateDatabase::CompanyWithDemo, tempFile(QStringLiteral("Primeira.sqlite")));
    // Taken before the insert, it serves twice: to show that the first copy changed and that the
    // next copy did not.
    const QStringList before = contentsOf(tempFile(QStringLiteral("Primeira.sqlite")));
    // The new row raises the count in the "Clientes|" line, which is how the change shows in
    // contentsOf().
    execute(tempPath(), QStringLiteral("Primeira"),
            QStringLiteral("insert into Clientes (Codigo, Descricao) values ('TST01', 'Só desta cópia')"));
    EXPECT_NE(contentsOf(tempFile(QStringLiteral("Primeira.sqlite"))), before);
    wd::test::copyTemplateDatabase(TemplateDatabase::CompanyWithDemo, tempFile(QStringLiteral("Segunda.sqlite")));
    // The second copy is made after the first was written to, so equality shows that the insert
    // did not reach the ready-made database.
    EXPECT_EQ(contentsOf(tempFile(QStringLiteral("Segunda.sqlite"))), before);
    // A file that is there already is never overwritten.
    EXPECT_THROW(wd::test::copyTemplateDatabase(TemplateDatabase::Company, tempFile(QStringLiteral("Segunda.sqlite"))),
                 std::runtime_error);
}

TEST_F(CompanyTemplates, ProcessesStartedTogetherMakeThemOnceAndEachGetsItsCopy)
{
    // The folder is new, so none of the four processes finds anything made and all of them start
    // from the same point.
    const QString root = tempFile(QStringLiteral("modelos"));
    // The small scripts keep the making short and apart from the suite's real ones.
    const QString scripts = smallScripts(tempFile(QStringLiteral("schema")));
    QList<QHash<QString, QString>> environments;
    for (int i = 0; i < 4; ++i)
        environments << QHash<QString, QString>{{QStringLiteral("WD_TEST_TEMPLATE_DIR"), root},
                                                {QStringLiteral("WD_SCHEMA_DIR"), scripts},
                                                {QStringLiteral("WD_TEST_COPY"), tempFile(QStringLiteral("c%1.sqlite").arg(i))}};
    ASSERT_TRUE(copyTogether(environments));
    // One folder means that the four processes arrived at the same key and that no other folder
    // remained.
    EXPECT_EQ(keyFolders(root).size(), 1) << keyFolders(root).join(QLatin1Char(' ')).toStdString();
    const QStringList first = contentsOf(tempFile(QStringLiteral("c0.sqlite")));
    // TabUm is empty although the set has a demo script: the plain company is made without it.
    EXPECT_TRUE(first.contains(QStringLiteral("TabUm|0")) && first.contains(QStringLiteral("TabDois|0")))
        << first.join(QLatin1Char('\n')).toStdString();
    for (int i = 1; i < 4; ++i)
        EXPECT_EQ(contentsOf(tempFile(QStringLiteral("c%1.sqlite").arg(i))), first);
    // What was made is only read; each copy is its owner's to write.
    const QFileDevice::Permissions rights = QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner | QFile::ReadGroup
        | QFile::WriteGroup | QFile::ExeGroup | QFile::ReadOther | QFile::WriteOther | QFile::ExeOther;
    // value(0) gives an empty name when no folder was found, so a failure above does not turn into
    // an index out of range.
    const QDir made(root + QLatin1Char('/') + keyFolders(root).value(0));
    const QStringList files = made.entryList({QStringLiteral("*.sqlite")}, QDir::Files);
    // Four files, matching the four kinds of TemplateDatabase used above, although the children
    // asked only for Company: the kinds are made together under one key.
    EXPECT_EQ(files.size(), 4) << files.join(QLatin1Char(' ')).toStdString();
    for (const QString &file : files)
        EXPECT_EQ(QFile::permissions(made.filePath(file)) & rights, QFile::ReadOwner) << file.toStdString();
    // A copy gets its write right back; carrying over the read-only mode of the original would
    // leave the test unable to change its database.
    EXPECT_EQ(QFile::permissions(tempFile(QStringLiteral("c0.sqlite"))) & rights, QFile::ReadOwner | QFile::WriteOwner);
}

// Appends a line to a file, making it when missing.
void appendTo(const QString &path, const QByteArray &line)
{
    // Needed by the case that adds a script in "nova", a subfolder that smallScripts() does not
    // make.
    QDir().mkpath(QFileInfo(path).absolutePath());
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::Append)) << path.toStdString();
    ASSERT_EQ(file.write(line), line.size());
}

TEST_F(CompanyTemplates, AChangedScriptOrEngineMakesNewOnesAndTheOldGo)
{
    // One way of making the templates out of date, with the line that a company copy must then
    // gain, if there is one.
    struct Case {
        const char *what;
        std::function<void(const QString &scripts, const QString &engine)> change;
        QString newTable; // empty when only the engine changed
    };
    // Starts with a line break, so the statement stands on a line of its own after whatever the
    // file already holds.
    const QByteArray table = "\nCREATE TABLE [dbo].[TabNovaDoTeste] ([NumRegisto] numeric(18,0) IDENTITY(1,1) NOT NULL);\n";
    // The exchange and "nova" cases leave newTable empty too, since a company copy does not run
    // those scripts. The exchange change is a bare line break: the text of the script decides, not
    // its effect, and a change to one kind's scripts renews them all.
    const Case cases[] = {
        {"a company script changed",
         [&](const QString &scripts, const QString &) { appendTo(scripts + QStringLiteral("/company/02_dois.sql"), table); },
         QStringLiteral("TabNovaDoTeste|0")},
        {"a company script added",
         [&](const QString &scripts, const QString &) { appendTo(scripts + QStringLiteral("/company/03_tres.sql"), table); },
         QStringLiteral("TabNovaDoTeste|0")},
        {"a script of the exchange database changed",
         [&](const QString &scripts, const QString &) { appendTo(scripts + QStringLiteral("/queltcomnet/01_troca.sql"), "\n"); },
         QString()},
        {"a script of a new subfolder",
         [&](const QString &scripts, const QString &) { appendTo(scripts + QStringLiteral("/nova/01_nova.sql"), table); },
         QString()},
        {"the engine rebuilt",
         [&](const QString &, const QString &engine) { appendTo(engine, "1"); },
         QString()},
    };
    int n = 0;
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        // Each case has its own numbered folders, so the counts of keys start from an empty root.
        const QString root = tempFile(QStringLiteral("modelos%1").arg(++n));
        const QString scripts = smallScripts(tempFile(QStringLiteral("schema%1").arg(n)));
        const QString engine = tempFile(QStringLiteral("motor%1.a").arg(n));
        // A one-byte file plays the part of the built engine; the last case appends "1", turning
        // "0" into "01".
        appendTo(engine, "0");
        // Every child of a case gets the same root, scripts and engine file; only the target of
        // the copy differs.
        const auto environment = [&](const QString &copy) {
            return QHash<QString, QString>{{QStringLiteral("WD_TEST_TEMPLATE_DIR"), root},
                                           {QStringLiteral("WD_SCHEMA_DIR"), scripts},
                                           {QStringLiteral("WD_TEST_TEMPLATE_ENGINE"), engine},
                                           {QStringLiteral("WD_TEST_COPY"), tempFile(copy)}};
        };
        const QString before = QStringLiteral("Antes%1.sqlite").arg(n);
        const QString after = QStringLiteral("Depois%1.sqlite").arg(n);
        ASSERT_TRUE(copyTogether({environment(before)}));
        const QStringList oldKeys = keyFolders(root);
        ASSERT_EQ(oldKeys.size(), 1);
        // The same scripts and engine find what was made.
        ASSERT_TRUE(copyTogether({environment(QStringLiteral("Igual%1.sqlite").arg(n))}));
        // Compared by name, so making the templates again under another key would show even if the
        // count stayed at 1.
        EXPECT_EQ(keyFolders(root), oldKeys);

        c.change(scripts, engine);
        ASSERT_TRUE(copyTogether({environment(after)}));
        const QStringList newKeys = keyFolders(root);
        // One folder with another name means both that new templates were made and that the old
        // ones were removed.
        ASSERT_EQ(newKeys.size(), 1);
        EXPECT_NE(newKeys, oldKeys);
        if (!c.newTable.isEmpty()) {
            // The earlier copy is a file of its own, so removing the old templates and making new
            // ones leaves it as it was.
            EXPECT_FALSE(contentsOf(tempFile(before)).contains(c.newTable));
            EXPECT_TRUE(contentsOf(tempFile(after)).contains(c.newTable));
        }
    }
}

TEST_F(CompanyTemplates, ARecipeRunsOnceOnACopyOfItsBaseAndItsCopiesHoldWhatItAdded)
{
    const QString root = tempFile(QStringLiteral("modelos"));
    const QString scripts = smallScripts(tempFile(QStringLiteral("schema")));
    // Starts one child that makes two copies and returns its printed count of runs. Both calls
    // share root and scripts, so the second process meets what the first one left.
    const auto run = [&](const QString &first, const QString &second) {
        wd::test::TestChild child(QStringLiteral("RecipeCopier"), {{QStringLiteral("WD_TEST_TEMPLATE_DIR"), root},
                                                                  {QStringLiteral("WD_SCHEMA_DIR"), scripts},
                                                                  {QStringLiteral("WD_TEST_COPY"), tempFile(first)},
                                                                  {QStringLiteral("WD_TEST_COPY2"), tempFile(second)}});
        // The lambda returns a value, so the checks are EXPECT; after a failure the text returned
        // does not match the expected count either.
        EXPECT_TRUE(child.waitForFinished(120000));
        EXPECT_EQ(child.exitCode(), 0);
        return QString::fromLatin1(child.output()).trimmed();
    };
    // Made once for the two copies of the first process, found by the second.
    EXPECT_EQ(run(QStringLiteral("a1.sqlite"), QStringLiteral("a2.sqlite")), QStringLiteral("1"));
    // The counter starts at 0 in the new process, so "0" means that neither copy ran the recipe.
    EXPECT_EQ(run(QStringLiteral("b1.sqlite"), QStringLiteral("b2.sqlite")), QStringLiteral("0"));
    const QStringList made = contentsOf(tempFile(QStringLiteral("a1.sqlite")));
    // The recipe's table stands beside the base's own, so the recipe worked on a copy of the
    // company and not on an empty database.
    EXPECT_TRUE(made.contains(QStringLiteral("TabDaReceita|0")) && made.contains(QStringLiteral("TabUm|0")));
    // Covers the second copy of the first process and both copies of the other one.
    for (const char *copy : {"a2.sqlite", "b1.sqlite", "b2.sqlite"})
        EXPECT_EQ(contentsOf(tempFile(QString::fromLatin1(copy))), made) << copy;
    // The base is left as the scripts made it.
    ASSERT_TRUE(copyTogether({{{QStringLiteral("WD_TEST_TEMPLATE_DIR"), root},
                               {QStringLiteral("WD_SCHEMA_DIR"), scripts},
                               {QStringLiteral("WD_TEST_COPY"), tempFile(QStringLiteral("base.sqlite"))}}}));
    const QStringList base = contentsOf(tempFile(QStringLiteral("base.sqlite")));
    EXPECT_TRUE(base.contains(QStringLiteral("TabUm|0")));
    // With the recipe's table missing here, the recipe cannot have written into the shared company
    // database itself.
    EXPECT_FALSE(base.contains(QStringLiteral("TabDaReceita|0")));
}

} // namespace
