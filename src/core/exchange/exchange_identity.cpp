/*
 * Copies five identity and login columns between a company database and the VendedoresQEM table of
 * master, in the direction given by the flag. QEM_Rasto opens the company first and then master,
 * prepares the table, moves the values pair by pair through kPairs and closes both connections
 * through one release step, on success and on failure. If master does not open, nothing is copied
 * and no error is raised here, yet the closing steps still run.
 */
#include "core/exchange/exchange_identity.h"

#include "core/connections/connection_texts.h"
#include "core/ediv/ediv.h"
#include "platform/db/ado/ado_error.h"
#include "platform/db/ado/command.h"
#include "platform/db/ado/recordset.h"
#include "platform/runtime/rt_error.h"

#include <QCoreApplication>

namespace wd {

namespace exchange_identity_cpp {

// Pairs of QueltComNet_Config and VendedoresQEM columns.
constexpr const char *kPairs[][2] = {
    {"Codigo", "QEM"}, {"CodigoSEDE", "QEM_Sede"}, {"Servidor", "Server"}, {"Login", "Login"}, {"Password", "Password"}};

// Selecting no rows is enough to make the server resolve the table name. An RtError of whatever
// cause counts as an absent table, and QEM_Rasto then tries to create it.
bool tableExists(ado::Connection conn, const QString &table)
{
    try {
        ado::Recordset rs = conn.Execute(QStringLiteral("select top 0 * from ") + table);
        if (rs.State() == ado::adStateOpen)
            rs.Close();
        return true;
    } catch (const RtError &) {
        return false;
    }
}

void addColumn(ado::Connection conn, const QString &table, const QString &column, const QString &type)
{
    try {
        conn.Execute(QStringLiteral("ALTER TABLE ") + table + QStringLiteral(" ADD ") + column + u' ' + type, nullptr,
                     ado::adExecuteNoRecords);
    } catch (const RtError &) {
        // The column is there already.
    }
}

// Works in two steps: a bound query finds the row number, then a second recordset opens that row
// for editing. Without a match it is opened empty, and the caller can still use AddNew on it.
ado::Recordset vendedoresOf(const ado::Connection &master, const QString &code)
{
    ado::Command cmd;
    cmd.setActiveConnection(master);
    cmd.setCommandText(QStringLiteral("select * from VendedoresQEM where CodigoEmpresa = ?"));
    cmd.Parameters().Append(cmd.CreateParameter({}, ado::adVarChar, ado::adParamInput, 4, Variant(code)));
    ado::Recordset found = cmd.Execute();
    const bool exists = !found.Eof();
    Variant key = exists ? found(QStringLiteral("NumRegisto")).Value() : Variant();
    found.Close();
    // The row itself, updatable, by its number (a plain number, not outside text).
    ado::Recordset rs;
    // Fixed notation keeps all the digits: for 1234567 the default format of QString::number would
    // give 1.23457e+06.
    rs.Open(exists ? QStringLiteral("select * from VendedoresQEM where NumRegisto = ") + QString::number(key.toDouble(), 'f', 0)
                   : QStringLiteral("select * from VendedoresQEM where 1 = 0"),
            master, ado::adOpenDynamic, ado::adLockOptimistic);
    return rs;
}

} // namespace exchange_identity_cpp

void QEM_Rasto(bool blnGravarNoMaster, const QString &strCodigoEmprisa, const ExchangeDatabaseOpener &open)
{
    using namespace exchange_identity_cpp;
    ado::Connection company;
    ado::Connection master;
    const bool companyOpen = open(company, companyDatabaseName(strCodigoEmprisa));
    const bool masterOpen = companyOpen && open(master, QStringLiteral("MASTER"));
    const auto release = [&] {
        if (company.State() == ado::adStateOpen) {
            try {
                // Moves the session out of the company database before closing. A failure here
                // must not stop the closing, nor replace an error already on its way to the
                // caller.
                company.Execute(QStringLiteral("Use Master"), nullptr, ado::adExecuteNoRecords);
            } catch (const RtError &) {
            }
            QCoreApplication::processEvents();
            company.Close();
        }
        if (master.State() == ado::adStateOpen)
            master.Close();
    };
    if (!companyOpen) {
        ado::raiseAdoError(ado::adoerr::InvalidConnection, QStringLiteral("ADODB.Connection"));
    }
    try {
        if (masterOpen) {
            if (!tableExists(master, QStringLiteral("VendedoresQEM")))
                master.Execute(kVendedoresQemCreate, nullptr, ado::adExecuteNoRecords);
            // The creation text lacks these three columns, so this step is needed after a fresh
            // creation as well as for an older table.
            for (const char *column : {"Server", "Login", "Password"})
                addColumn(master, QStringLiteral("VendedoresQEM"), QString::fromLatin1(column),
                          QStringLiteral("varchar(50) NULL"));

            if (blnGravarNoMaster) {
                ado::Recordset config = company.Execute(QStringLiteral("select * from QueltComNet_Config"));
                if (!config.Eof()) {
                    ado::Recordset row = vendedoresOf(master, strCodigoEmprisa);
                    // Only a new row is given the company code; an existing one was found by it.
                    if (row.Eof()) {
                        row.AddNew();
                        row(QStringLiteral("CodigoEmpresa")).setValue(Variant(strCodigoEmprisa));
                    }
                    for (const auto &pair : kPairs)
                        row(QString::fromLatin1(pair[1])).setValue(config(QString::fromLatin1(pair[0])).Value());
                    row.Update();
                    row.Close();
                }
                config.Close();
            } else {
                ado::Recordset row = vendedoresOf(master, strCodigoEmprisa);
                if (!row.Eof()) {
                    ado::Recordset config;
                    config.Open(QStringLiteral("select * from QueltComNet_Config"), company, ado::adOpenDynamic,
                                ado::adLockOptimistic);
                    if (!config.Eof()) {
                        for (const auto &pair : kPairs)
                            config(QString::fromLatin1(pair[0])).setValue(row(QString::fromLatin1(pair[1])).Value());
                        config.Update();
                    }
                    config.Close();
                }
                row.Close();
            }
        }
    } catch (...) {
        release();
        throw;
    }
    release();
    gEDiv().Espera(2);
    ado::Connection last;
    // A false result from the opener is ignored here, as the copying step is already over.
    if (open(last, QStringLiteral("Master")) && last.State() == ado::adStateOpen)
        last.Close();
}

} // namespace wd
