/*
 * Puts an in-memory FakeEngine behind the server name FAKESRV, so that code using an ordinary
 * connection string reaches it. setUp has to run before a connection is opened with
 * connectionText, and tearDown takes the name out again. The user and database in the text match
 * the defaults of FakeServer, while createClientes writes its table straight into the server
 * without using the connection.
 */
#pragma once

// The fake engine as a backend of the ADO API suite.

#include "fake_engine.h"

#include "platform/db/ado/connection.h"
#include "platform/db/ado/engines.h"

namespace wd::test {

struct FakeBackend {
    std::shared_ptr<FakeEngine> engine = std::make_shared<FakeEngine>();

    void setUp() { wd::ado::Engines::registerEngine(QStringLiteral("FAKESRV"), engine); }
    void tearDown() { wd::ado::Engines::unregisterEngine(QStringLiteral("FAKESRV")); }
    QString connectionText() const
    {
        // The text holds no password. FakeSession::open refuses the login unless the caller passes
        // password() separately.
        return QStringLiteral("Provider=SQLOLEDB.1;Persist Security Info=False;User ID=sa;"
                              "Initial Catalog=Pravenor0001;Data Source=FAKESRV");
    }
    QString password() const { return engine->server().password; }
    FakeServer *fake() { return &engine->server(); }

    // Clientes: ID numeric(18,0) identity, Nome varchar(50), Saldo money, Activo bit, Obs text.
    void createClientes(wd::ado::Connection &)
    {
        using T = wd::db::AdoType;
        const QString t = QStringLiteral("Clientes");
        wd::db::ColumnInfo id = fakeColumn(QStringLiteral("ID"), T::Numeric, 19, t, true);
        id.precision = 18;
        wd::db::ColumnInfo saldo = fakeColumn(QStringLiteral("Saldo"), T::Currency, 8, t);
        saldo.precision = 19;
        saldo.numericScale = 4;
        wd::db::ColumnInfo obs = fakeColumn(QStringLiteral("Obs"), T::LongVarChar, 2147483647, t);
        // Added to the updatable and nullable flags fakeColumn has set, not put in their place.
        obs.attributes |= wd::db::fieldattr::IsLong;
        // Currency counts in ten-thousandths: 105000 is 10.5 and -32500 is -3.25.
        auto money = [](qint64 scaled) { return wd::Variant(wd::Currency::fromScaled(scaled)); };
        auto id_ = [](int n) { return wd::Variant(wd::Decimal::fromInt(n)); };
        engine->server().addTable(
            t,
            {id, fakeColumn(QStringLiteral("Nome"), T::VarChar, 50, t), saldo,
             fakeColumn(QStringLiteral("Activo"), T::Boolean, 2, t), obs},
            {{id_(1), QStringLiteral("Ana"), money(105000), true, wd::Variant::null()},
             {id_(2), QStringLiteral("Bruno"), money(0), false, QStringLiteral("nota")},
             {id_(3), QStringLiteral("D'Ávila"), money(-32500), true, wd::Variant::null()}});
    }
};

} // namespace wd::test
