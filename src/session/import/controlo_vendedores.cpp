/*
 * Lets each import through with a constant answer, and writes one history row per call to the
 * master database of the server it is given. Recording opens its own connection, tries to create
 * the table, inserts through a parameterised command and closes the connection, so the class keeps
 * no state between calls.
 */
#include "session/import/controlo_vendedores.h"

#include "core/session/session_state.h"
#include "platform/db/ado/command.h"
#include "rules/ravo/ravo.h"

#include <QDebug>

namespace wd::session {

namespace controlo_vendedores {
namespace {

// The varchar widths must stay in step with tamanhos below, which cuts the values to fit these
// columns.
const QString kCriaHistorico = QStringLiteral(
    "CREATE TABLE [dbo].[ControloVendedores_Historico] ([NumRegisto] [numeric](18, 0) IDENTITY (1, 1) NOT NULL, "
    "[Servidor] [varchar] (128) NULL, [BaseDados] [varchar] (128) NULL, [Login] [varchar] (128) NULL, "
    "[Operacao] [varchar] (1) NULL, [DataFicheiro] [varchar] (30) NULL, [Utilizador] [varchar] (20) NULL, "
    "[DataSys] [datetime] NULL)");

} // namespace
} // namespace controlo_vendedores

bool ControloVendedores::ControlaVendedor(const QString &, const QString &, const QString &, const QString &,
                                          const QString &, const QString &, const QString &)
{
    return true;
}

bool ControloVendedores::ControlaVendedors_RegistaHistorico(const QString &servidor, const QString &login,
                                                            const QString &password,
                                                            const QString &tipoAutenticacao,
                                                            const QString &baseDados, const QString &operacao,
                                                            const QString &dataFicheiro)
{
    ado::Connection conn;
    // Local copies, so whatever the connection call does to them, the caller's strings stay
    // unchanged.
    QString plain = password;
    QString tipo = tipoAutenticacao;
    if (!gRavo().Abre_Connexao(conn, servidor, QStringLiteral("master"), login, plain, QString(), tipo, 30, 30, true))
        return false;
    bool ok = false;
    try {
        try {
            // There is no existence test, so this statement fails whenever the table is already
            // present. Any other failure is swallowed too; if the table is still missing, the
            // insert below throws and the result is false.
            conn.Execute(controlo_vendedores::kCriaHistorico, nullptr, ado::adExecuteNoRecords);
        } catch (...) {
            // already there
        }
        ado::Command cmd;
        cmd.setActiveConnection(conn);
        cmd.setCommandText(QStringLiteral(
            "insert into ControloVendedores_Historico (Servidor, BaseDados, Login, Operacao, DataFicheiro, "
            "Utilizador, DataSys) values (?, ?, ?, ?, ?, ?, getdate())"));
        // The order must follow the column list, because the placeholders are bound by position.
        const QString valores[] = {servidor, baseDados, login, operacao, dataFicheiro, gUtilizador()};
        const long tamanhos[] = {128, 128, 128, 1, 30, 20};
        // Longer values are shortened, not rejected: a server name of 130 characters is stored as
        // its first 128.
        for (int i = 0; i < 6; ++i)
            cmd.Parameters().Append(
                cmd.CreateParameter({}, ado::adVarChar, ado::adParamInput, tamanhos[i], valores[i].left(tamanhos[i])));
        cmd.Execute(nullptr, ado::adExecuteNoRecords);
        ok = true;
    } catch (const std::exception &e) {
        qWarning() << "ControloVendedores: the import was not recorded:" << e.what();
    }
    gRavo().Fecha_Conneccao(conn);
    return ok;
}

} // namespace wd::session
