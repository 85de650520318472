// Statements a restore of a company relies on: ALTER COLUMN of any kind,
// triggers switched off and on, DDL rolled back with its transaction, the
// database's file shrunk, and a snapshot transaction's reads.

#include "embedded_fixture.h"

#include "platform/db/tsql/tsql_native_ddl.h"
#include "support/test_child.h"

#include <QElapsedTimer>
#include <QFile>

#include <sqlite3.h>

#include <gtest/gtest.h>

namespace tsql_maintenance_test {
namespace {

using wd::test::EmbeddedFixture;

class TsqlMaintenance : public EmbeddedFixture {
protected:
    void SetUp() override
    {
        EmbeddedFixture::SetUp();
        createSampleTables();
    }
    // Pages the database file holds unused, read by SQLite itself.
    int freePages()
    {
        sqlite3 *db = nullptr;
        int pages = -1;
        if (sqlite3_open_v2(QFile::encodeName(tempFile(QStringLiteral("Pravenor0001.sqlite"))).constData(), &db,
                            SQLITE_OPEN_READONLY, nullptr)
            == SQLITE_OK) {
            sqlite3_stmt *st = nullptr;
            if (sqlite3_prepare_v2(db, "PRAGMA freelist_count", -1, &st, nullptr) == SQLITE_OK && sqlite3_step(st) == SQLITE_ROW)
                pages = sqlite3_column_int(st, 0);
            sqlite3_finalize(st);
        }
        sqlite3_close(db);
        return pages;
    }
    QStringList column(const QString &tsql)
    {
        QStringList out;
        for (const QStringList &r : rows(tsql))
            out << r.front();
        return out;
    }
};

// Each change converts the values as the server does, keeps the rows, their
// identity and the table's index, and the catalogue says the new type.
TEST_F(TsqlMaintenance, AlterColumnChangesKindScaleAndNullability)
{
    run(QStringLiteral("create view v_Polos as select Codigo, Descricao from TabPolos"));
    run(QStringLiteral("delete from TabPolos where Codigo = 'P3'")); // the identity is past the last row
    run(QStringLiteral("alter table TabPolos add Peso numeric(18,0) null"));
    run(QStringLiteral("update TabPolos set Peso = 7"));
    struct Case {
        const char *alter;
        const char *check;
        QStringList values;
        const char *typeName;
    };
    const Case cases[] = {
        // INTEGER storage to REAL: rebuilt, the values kept.
        {"alter table TabPolos alter column Peso numeric(18,2) null", "select Peso from TabPolos order by NumRegisto",
         {"7", "7"}, "numeric"},
        {"alter table TabPolos alter column Peso numeric(20,4) null", "select Peso from TabPolos order by NumRegisto",
         {"7", "7"}, "numeric"},
        // Text to a number: every value converted.
        {"alter table TabPolos alter column Peso varchar(10) null", "select Peso from TabPolos order by NumRegisto",
         {"7.0000", "7.0000"}, "varchar"},
        // NOT NULL with no NULL in the column: rebuilt.
        {"alter table TabPolos alter column Descricao varchar(50) not null",
         "select Descricao from TabPolos order by NumRegisto", {"Porto", "Braga"}, "varchar"},
        // A fixed text pads.
        {"alter table TabPolos alter column Tipo char(3) null", "select Tipo + '|' from TabPolos order by NumRegisto",
         {"A  |", "B  |"}, "char"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.alter);
        run(QString::fromUtf8(c.alter));
        EXPECT_EQ(column(QString::fromUtf8(c.check)), c.values);
    }
    auto other = openSession();
    const auto nullable = rows(*other, QStringLiteral("sp_columns 'TabPolos', 'Descricao'"));
    ASSERT_EQ(nullable.size(), 1u);
    EXPECT_EQ(nullable.front().at(5), QStringLiteral("varchar"));
    EXPECT_EQ(nullable.front().at(10), QStringLiteral("0"));
    EXPECT_EQ(errorOf(QStringLiteral("insert into TabPolos (Codigo, Descricao) values ('P9', NULL)")).nativeError, 515);
    // The unique index came back with the table, and so did the view.
    EXPECT_EQ(errorOf(QStringLiteral("insert into TabPolos (Codigo, Descricao) values ('P1', 'x')")).nativeError, 2601);
    EXPECT_EQ(column(QStringLiteral("select Descricao from v_Polos order by Codigo")),
              (QStringList{QStringLiteral("Porto"), QStringLiteral("Braga")}));
    // The identity goes on from where it was, past the deleted row.
    run(QStringLiteral("insert into TabPolos (Codigo, Descricao) values ('P4', 'Faro')"));
    EXPECT_EQ(column(QStringLiteral("select NumRegisto from TabPolos where Codigo = 'P4'")), QStringList{QStringLiteral("4")});
    // Scale lowered: rounded as the server rounds.
    run(QStringLiteral("update MovCliente set Valor = 12.5678 where NumRegisto = 1"));
    run(QStringLiteral("alter table MovCliente alter column Valor numeric(10,2) null"));
    EXPECT_EQ(column(QStringLiteral("select Valor from MovCliente where NumRegisto = 1")), QStringList{QStringLiteral("12.57")});
}

// Everything a transaction changed in the schema goes with its rollback,
// and is there after its commit.
TEST_F(TsqlMaintenance, SchemaChangesRollBackWithTheTransaction)
{
    session->beginTransaction();
    run(QStringLiteral("alter table TabPolos add Extra varchar(10) null"));
    run(QStringLiteral("alter table TabPolos alter column Descricao varchar(80) not null"));
    run(QStringLiteral("update TabPolos set Extra = 'x'"));
    EXPECT_EQ(column(QStringLiteral("select count(*) from TabPolos where Extra = 'x'")), QStringList{QStringLiteral("3")});
    session->rollbackTransaction();
    EXPECT_EQ(errorOf(QStringLiteral("select Extra from TabPolos")).nativeError, 207);
    auto other = openSession();
    const auto described = rows(*other, QStringLiteral("sp_columns 'TabPolos', 'Descricao'"));
    ASSERT_EQ(described.size(), 1u);
    EXPECT_EQ(described.front().at(6), QStringLiteral("50"));
    EXPECT_EQ(described.front().at(10), QStringLiteral("1"));
    run(QStringLiteral("insert into TabPolos (Codigo, Descricao) values ('P5', NULL)"));

    session->beginTransaction();
    run(QStringLiteral("alter table TabPolos add Extra varchar(10) null"));
    session->commitTransaction();
    EXPECT_EQ(column(QStringLiteral("select count(Extra) from TabPolos")), QStringList{QStringLiteral("0")});
}

// The engine's stamp trigger stands for the server's version trigger: off,
// new rows keep what they are given; on again, it stamps them.
TEST_F(TsqlMaintenance, TriggersSwitchOffAndOnWithinTheTransaction)
{
    run(QStringLiteral("alter table MovCliente add VersaoApp varchar(20) null"));
    engine->registerStampTrigger({QStringLiteral("Trg_Versao_MovCliente"), QStringLiteral("MovCliente"),
                                  QStringLiteral("VersaoApp"), QStringLiteral("1.2.3")});
    session = openSession();
    const auto stampOf = [&](const char *numero) {
        run(QStringLiteral("insert into MovCliente (Tipo, Numero) values ('FAC', '%1')").arg(QLatin1String(numero)));
        return column(QStringLiteral("select IsNull(VersaoApp, 'NULL') from MovCliente where Numero = '%1'")
                          .arg(QLatin1String(numero)));
    };
    EXPECT_EQ(stampOf("10"), QStringList{QStringLiteral("1.2.3")});
    session->beginTransaction();
    run(QStringLiteral("alter table movcliente disable trigger Trg_Versao_MovCliente"));
    EXPECT_EQ(stampOf("11"), QStringList{QStringLiteral("NULL")});
    run(QStringLiteral("alter table movcliente Enable trigger Trg_Versao_MovCliente"));
    EXPECT_EQ(stampOf("12"), QStringList{QStringLiteral("1.2.3")});
    run(QStringLiteral("alter table movcliente disable trigger Trg_Versao_MovCliente"));
    session->rollbackTransaction();
    // The rollback brings the trigger back.
    EXPECT_EQ(stampOf("13"), QStringList{QStringLiteral("1.2.3")});
    // A trigger the table does not have changes nothing.
    run(QStringLiteral("alter table TabPolos disable trigger Trg_Versao_MovFornece"));
    run(QStringLiteral("alter table TabPolos enable trigger Trg_Nada"));
    EXPECT_EQ(errorOf(QStringLiteral("alter table NaoExiste disable trigger Trg_Nada")).nativeError, 208);
}

// Connections of one file share what was found of the stamp triggers, until
// the schema changes: a column added since brings the trigger on the next
// connection, and a table rebuilt gets it again.
TEST_F(TsqlMaintenance, StampTriggersFollowTheSchemaAcrossConnectionsOfAFile)
{
    engine->registerStampTrigger({QStringLiteral("Trg_Versao_MovCliente"), QStringLiteral("MovCliente"),
                                  QStringLiteral("VersaoApp"), QStringLiteral("1.2.3")});
    const std::unique_ptr<wd::db::Session> first = openSession();
    const auto stampOf = [&](wd::db::Session &on, const char *numero) {
        run(on, QStringLiteral("insert into MovCliente (Tipo, Numero) values ('FAC', '%1')").arg(QLatin1String(numero)));
        return rows(on, QStringLiteral("select IsNull(VersaoApp, 'NULL') from MovCliente where Numero = '%1'")
                            .arg(QLatin1String(numero)));
    };
    const std::vector<QStringList> stamped{{QStringLiteral("1.2.3")}};
    run(*first, QStringLiteral("alter table MovCliente add VersaoApp varchar(20) null"));
    EXPECT_EQ(stampOf(*openSession(), "20"), stamped);
    EXPECT_EQ(stampOf(*first, "21"), stamped);
    run(*first, QStringLiteral("alter table MovCliente alter column VersaoApp varchar(30) null"));
    EXPECT_EQ(stampOf(*openSession(), "22"), stamped);
    // Nothing changed since: the next connection finds it in place.
    EXPECT_EQ(stampOf(*openSession(), "23"), stamped);
    // Inside a transaction (where the others only read): a connection opened
    // then finds it in place, and after it was switched off there, brings it back.
    first->beginTransaction();
    (void)openSession();
    EXPECT_EQ(stampOf(*first, "24"), stamped);
    run(*first, QStringLiteral("alter table MovCliente disable trigger Trg_Versao_MovCliente"));
    EXPECT_EQ(stampOf(*first, "25"), (std::vector<QStringList>{{QStringLiteral("NULL")}}));
    (void)openSession();
    EXPECT_EQ(stampOf(*first, "26"), stamped);
    first->commitTransaction();
    EXPECT_EQ(stampOf(*openSession(), "27"), stamped);
}

TEST_F(TsqlMaintenance, ShrinkRewritesTheFileOutsideATransaction)
{
    run(QStringLiteral("create table Lixo (Texto varchar(1000))"));
    session->beginTransaction();
    for (int i = 0; i < 300; ++i)
        run(QStringLiteral("insert into Lixo (Texto) values (replicate('x', 1000))"));
    session->commitTransaction();
    run(QStringLiteral("drop table Lixo"));
    EXPECT_GT(freePages(), 50);
    session->beginTransaction();
    EXPECT_EQ(errorOf(QStringLiteral("DBCC SHRINKDATABASE (Pravenor0001)")).nativeError, 3023);
    session->rollbackTransaction();
    run(QStringLiteral("DBCC SHRINKDATABASE (Pravenor0001)"));
    EXPECT_EQ(freePages(), 0);
    EXPECT_EQ(count(QStringLiteral("MovCliente")), 4);
    EXPECT_EQ(errorOf(QStringLiteral("DBCC SHRINKDATABASE (Pravenor0002)")).nativeError, 40000);
    EXPECT_EQ(errorOf(QStringLiteral("DBCC CHECKDB")).nativeError, 40000);
}

TEST_F(TsqlMaintenance, IsolationLevelsAreTakenAndASnapshotReads)
{
    for (const char *level : {"READ UNCOMMITTED", "READ COMMITTED", "REPEATABLE READ", "SERIALIZABLE", "SNAPSHOT"}) {
        SCOPED_TRACE(level);
        run(QStringLiteral("SET TRANSACTION ISOLATION LEVEL ") + QLatin1String(level));
        session->beginTransaction();
        EXPECT_EQ(count(QStringLiteral("MovCliente")), 4);
        session->commitTransaction();
    }
    EXPECT_EQ(errorOf(QStringLiteral("SET TRANSACTION ISOLATION LEVEL CHAOS")).nativeError, 102);
    // A snapshot may write; its rows are there after the commit.
    run(QStringLiteral("SET TRANSACTION ISOLATION LEVEL SNAPSHOT"));
    run(QStringLiteral("BEGIN TRAN"));
    run(QStringLiteral("delete from MovCliente where NumRegisto = 4"));
    run(QStringLiteral("COMMIT TRAN"));
    EXPECT_EQ(count(QStringLiteral("MovCliente")), 3);
}

// Another process of the server: a header and its line in one transaction.
WD_TEST_CHILD(SnapshotWriter)
{
    wd::db::EmbeddedEngine engine(QHash<QString, QString>{{QStringLiteral("SRV01"), qEnvironmentVariable("WD_TEST_SERVER")}});
    try {
        auto s = engine.createSession();
        wd::db::ConnectionParams p;
        p.server = QStringLiteral("SRV01");
        p.database = QStringLiteral("Pravenor0001");
        p.userId = QStringLiteral("sa");
        s->open(p);
        std::vector<wd::db::BoundParameter> none;
        s->beginTransaction();
        s->execute(QStringLiteral("insert into MovCliente (Tipo, Numero) values ('FAC', '99')"), none);
        s->execute(QStringLiteral("insert into LinRec (TipoRec, NumRec) values ('FAC', '99')"), none);
        s->commitTransaction();
        return 0;
    } catch (const wd::db::DbError &e) {
        std::fprintf(stderr, "%s\n", e.what());
        return 2;
    }
}

// A snapshot reads every table as the file was at its first read, while
// another process writes without waiting for it.
TEST_F(TsqlMaintenance, ASnapshotIsNotChangedByAnotherProcess)
{
    run(QStringLiteral("SET TRANSACTION ISOLATION LEVEL SNAPSHOT"));
    session->beginTransaction();
    EXPECT_EQ(count(QStringLiteral("MovCliente")), 4);
    QElapsedTimer clock;
    clock.start();
    {
        wd::test::TestChild child(QStringLiteral("SnapshotWriter"), {{QStringLiteral("WD_TEST_SERVER"), tempPath()}});
        ASSERT_TRUE(child.waitForStarted());
        ASSERT_TRUE(child.waitForFinished(20000));
        ASSERT_EQ(child.exitCode(), 0) << child.output().toStdString();
    }
    EXPECT_LT(clock.elapsed(), 10000);
    EXPECT_EQ(count(QStringLiteral("LinRec")), 3);
    EXPECT_EQ(count(QStringLiteral("MovCliente")), 4);
    session->commitTransaction();
    EXPECT_EQ(count(QStringLiteral("MovCliente")), 5);
    EXPECT_EQ(count(QStringLiteral("LinRec")), 4);
}

TEST(TsqlNativeDdl, CreateTableItemsSplitAtTheTopLevel)
{
    const QString sql = QStringLiteral(
        "CREATE TABLE \"T\" (\"a\" INTEGER PRIMARY KEY AUTOINCREMENT NOT NULL, \"b, c\" TEXT COLLATE tsql_ci DEFAULT "
        "(tsql_to_text('x,(y', 10, 0)), \"d\" REAL, UNIQUE (\"d\", \"a\"))");
    EXPECT_EQ(wd::db::tsql::createTableItems(sql),
              (QStringList{QStringLiteral("\"a\" INTEGER PRIMARY KEY AUTOINCREMENT NOT NULL"),
                           QStringLiteral("\"b, c\" TEXT COLLATE tsql_ci DEFAULT (tsql_to_text('x,(y', 10, 0))"),
                           QStringLiteral("\"d\" REAL"), QStringLiteral("UNIQUE (\"d\", \"a\")")}));
}

} // namespace
} // namespace tsql_maintenance_test
