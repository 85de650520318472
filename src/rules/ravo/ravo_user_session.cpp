#include "rules/ravo/ravo.h"

#include "core/connections/connection_texts.h"
#include "core/errors/error_reporter.h"
#include "core/session/session_state.h"
#include "platform/app_info.h"
#include "platform/db/ado/recordset.h"
#include "platform/db/sql_quote.h"
#include "platform/runtime/rt_error.h"

namespace wd {

QString Ravo::NomeMarcaSessao(const QString &strUtilizador)
{
    return QStringLiteral("#WPRAVENOR") + gCodigoEmpresa() + u'_' + appName() + u'_' + strUtilizador;
}

QString Ravo::PadraoComecaPor(const QString &strInicio)
{
    return db::likeLiteral(strInicio) + u'%';
}

void Ravo::Utilizador_Entrada(const QString &strUtilizador)
{
    const QString table = db::sqlIdentifier(NomeMarcaSessao(strUtilizador));
    try {
        gConnEmpresa().Execute(QStringLiteral("Create Table ") + table
                                   + QStringLiteral(" ( NumRegisto numeric (18,0) NOT NULL )"),
                               nullptr, ado::adExecuteNoRecords);
        gConnEmpresa().Execute(QStringLiteral("Insert Into ") + table + QStringLiteral(" (NumRegisto) Values (1)"),
                               nullptr, ado::adExecuteNoRecords);
    } catch (const std::exception &e) {
        Erros(e, QStringLiteral("Registo do Utilizador"), QStringLiteral("Registo do Utilizador"), {gPasswordSQL()});
    }
}

bool Ravo::Utilizador_EmUso(const QString &strUtilizador)
{
    ado::Connection tempdb;
    bool emUso = false;
    try {
        tempdb.setConnectionTimeout(60);
        tempdb.setCommandTimeout(30);
        tempdb.setConnectionString(connectionTextFor(gTipoAutenticacao(), gServidor(), QStringLiteral("tempdb"),
                                                     gLoginSQL(), false));
        tempdb.Open({}, {}, gPasswordSQL());
        ado::Recordset rs;
        rs.Open(QStringLiteral("Select MConta=IsNull(count(*),0) from SysObjects With (NoLock) Where name like ")
                    + db::sqlQuote(PadraoComecaPor(NomeMarcaSessao(strUtilizador))),
                tempdb, ado::adOpenForwardOnly, ado::adLockReadOnly);
        if (!rs.Eof())
            emUso = rs(QStringLiteral("MConta")).Value().toLong() > 0;
        rs.Close();
        tempdb.Close();
    } catch (const std::exception &e) {
        try {
            if (tempdb.State() == ado::adStateOpen)
                tempdb.Close();
        } catch (...) {
        }
        Erros(e, QStringLiteral("Verificação do Utilizador em Uso"), QStringLiteral("Verificação do Utilizador em Uso"),
              {gPasswordSQL()});
        return false;
    }
    return emUso;
}

void Ravo::Utilizador_Saida(const QString &strUtilizador)
{
    try {
        gConnEmpresa().Execute(QStringLiteral("Drop Table ") + db::sqlIdentifier(NomeMarcaSessao(strUtilizador)),
                               nullptr, ado::adExecuteNoRecords);
    } catch (...) {
    }
}

} // namespace wd
