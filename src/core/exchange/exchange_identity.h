#pragma once

#include <QString>

#include <functional>

namespace wd {

namespace ado {
class Connection;
}

// Opens a database of the server with the caller's credentials (SQL
// authentication, command time-out 15 s, no connection time-out), showing
// its own message when it fails; the business-rules object's connection
// routine in the program, a plain opener in tests.
using ExchangeDatabaseOpener = std::function<bool(ado::Connection &conn, const QString &database)>;

// Copies a company's exchange identity between the first row of its
// QueltComNet_Config and its row of VendedoresQEM in the server's master
// database (created with all its columns when absent): to master with
// blnGravarNoMaster, back into the company otherwise. The company code is a
// bound value. A company database that does not open raises RtError 3709
// after the opener's message; other failures reach the caller as they come.
void QEM_Rasto(bool blnGravarNoMaster, const QString &strCodigoEmprisa, const ExchangeDatabaseOpener &open);

// The master table's creation and its later columns.
inline const QString kVendedoresQemCreate = QStringLiteral(
    "CREATE TABLE [dbo].[VendedoresQEM] ([NumRegisto] [numeric](18, 0) IDENTITY (1, 1) NOT NULL, "
    "[CodigoEmpresa] [varchar] (4) NULL, [QEM] [varchar] (4) NULL, [QEM_Sede] [varchar] (4) NULL, "
    "CONSTRAINT [PK_VendedoresQEM] PRIMARY KEY CLUSTERED ([NumRegisto]))");

} // namespace wd
