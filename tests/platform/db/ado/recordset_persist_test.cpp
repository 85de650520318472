// A recordset saved in ADO's XML persistence and opened again through the
// persistence provider: the same fields and values, NULLs included.

#include "platform/db/ado/connection.h"
#include "platform/db/ado/engines.h"
#include "platform/db/ado/recordset.h"
#include "platform/db/embedded/embedded_engine.h"
#include "platform/runtime/rt_error.h"

#include <gtest/gtest.h>

#include <QFile>
#include <QTemporaryDir>

namespace recordset_persist_test {
namespace {

using namespace wd::ado;

// Each test gets its own temporary database holding one filled row and one row of NULLs. The
// connection finds the engine by name, so the Data Source in the connection string must match the
// registered name.
class RecordsetPersist : public ::testing::Test {
protected:
    void SetUp() override
    {
        // The server name maps to the temporary directory, and the engine must be registered
        // before Open looks up XMLSRV.
        engine = std::make_shared<wd::db::EmbeddedEngine>(QHash<QString, QString>{{QStringLiteral("XMLSRV"), dir.path()}});
        engine->createDatabase(QStringLiteral("XMLSRV"), QStringLiteral("Pravenor0001"));
        Engines::registerEngine(QStringLiteral("XMLSRV"), engine);
        conn.Open(QStringLiteral("Provider=SQLOLEDB.1;User ID=sa;Initial Catalog=Pravenor0001;Data Source=XMLSRV"));
        // Six columns, indexes 0 to 5. The identity fills NumRegisto, so the inserts leave it out
        // and the rows are numbered in insertion order.
        conn.Execute(QStringLiteral("create table Valores (NumRegisto numeric(18,0) identity(1,1) not null, Nome "
                                    "varchar(20) null, Valor money null, Quando datetime null, Quanto numeric(18,4) null, "
                                    "Activo bit null)"));
        conn.Execute(QStringLiteral("insert into Valores (Nome, Valor, Quando, Quanto, Activo) values ('D''Ávila', 12.5, "
                                    "Convert(DateTime, '2024-03-05T10:20:30.250'), -1.2345, 1)"));
        // The columns not named have no default, so they become NULL as well.
        conn.Execute(QStringLiteral("insert into Valores (Nome) values (NULL)"));
    }
    void TearDown() override
    {
        // Close comes first, while the engine is still registered under its name.
        conn.Close();
        Engines::unregisterEngine(QStringLiteral("XMLSRV"));
    }
    QString file(const QString &name) const { return dir.filePath(name); }

    // Members are destroyed in reverse order, so the directory declared first outlives the engine
    // and the connection that use it.
    QTemporaryDir dir;
    std::shared_ptr<wd::db::EmbeddedEngine> engine;
    Connection conn;
};

TEST_F(RecordsetPersist, SavedRowsOpenAgainAsTheyWere)
{
    // The same round trip must hold whichever cursor type the rows were read with. The cursor
    // number goes into the file name because Save refuses an existing file, which would stop the
    // second pass.
    for (const int cursor : {adOpenForwardOnly, adOpenStatic}) {
        SCOPED_TRACE(cursor);
        const QString path = file(QStringLiteral("valores%1.xml").arg(cursor));
        Recordset rs;
        rs.Open(QStringLiteral("select * from Valores order by NumRegisto"), conn, cursor, adLockReadOnly);
        rs.Save(path, adPersistXML);
        rs.Close();

        Recordset lido;
        lido.Open(path, QStringLiteral("Provider=MSPersist;"), adOpenUnspecified, adLockUnspecified, adCmdFile | adAsyncFetch);
        // An assertion that ends the test, since the checks below index fields up to 5.
        ASSERT_EQ(lido.Fields().Count(), 6);
        // Equality, not a bit test: no other attribute flag may be set beside adFldFixed.
        EXPECT_EQ(lido.Fields(0).Attributes(), adFldFixed); // the identity
        EXPECT_NE(lido.Fields(1).Attributes(), adFldFixed);
        EXPECT_EQ(lido.Fields(2).Type(), adCurrency);
        EXPECT_EQ(lido.Fields(4).NumericScale(), 4);
        ASSERT_FALSE(lido.Eof());
        // The lower-case name must still find the column Nome, and the doubled quote in the SQL
        // comes back as a single one.
        EXPECT_EQ(lido(QStringLiteral("nome")).Value().toString(), QStringLiteral("D'Ávila"));
        // Currency is scaled by 10000, so 12.5 is 125000.
        EXPECT_EQ(lido(QStringLiteral("Valor")).Value().toCurrency(), wd::Currency::fromScaled(125000));
        EXPECT_EQ(lido(QStringLiteral("Quando")).Value().toDate(),
                  wd::Date::fromDate(QDate(2024, 3, 5), QTime(10, 20, 30, 250)));
        // Unscaled value and scale: -12345 with 4 decimals is -1.2345.
        EXPECT_EQ(lido(QStringLiteral("Quanto")).Value().toDecimal(), wd::Decimal(-12345, 4));
        EXPECT_TRUE(lido(QStringLiteral("Activo")).Value().toBool());
        lido.MoveNext();
        ASSERT_FALSE(lido.Eof());
        // Starts at 1 because column 0 is the identity, which is never NULL.
        for (int i = 1; i < 6; ++i)
            EXPECT_TRUE(lido.Fields(i).Value().isNull()) << i;
        lido.MoveNext();
        EXPECT_TRUE(lido.Eof());
        // A file's rows are read-only and not run again.
        EXPECT_THROW(lido.Requery(), wd::RtError);
        EXPECT_THROW(lido.AddNew(), wd::RtError);
        lido.Close();
    }
}

// As ADO: a file is never written over; a missing one is error 53.
TEST_F(RecordsetPersist, AnExistingFileIsNotWrittenOverAndAMissingOneIsNotOpened)
{
    const QString path = file(QStringLiteral("existe.xml"));
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    // Known content, closed before Save so that it is on disk for the comparison below.
    f.write("antes");
    f.close();
    Recordset rs = conn.Execute(QStringLiteral("select * from Valores"));
    try {
        rs.Save(path, adPersistXML);
        FAIL() << "saved";
    } catch (const wd::RtError &e) {
        EXPECT_EQ(e.number(), 58);
    }
    // Read back after the refused Save: the error alone would not show that the file had not been
    // truncated first.
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    EXPECT_EQ(f.readAll(), QByteArray("antes"));
    Recordset lido;
    try {
        // 288 is adCmdFile (256) plus adAsyncFetch (32), the same options as in the test above.
        lido.Open(file(QStringLiteral("nada.xml")), QStringLiteral("Provider=MSPersist;"), adOpenUnspecified,
                  adLockUnspecified, 288);
        FAIL() << "opened";
    } catch (const wd::RtError &e) {
        EXPECT_EQ(e.number(), 53);
    }
    // The failed Open must leave the recordset closed.
    EXPECT_EQ(lido.State(), adStateClosed);
}

} // namespace
} // namespace recordset_persist_test
