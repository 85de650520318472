#include "core/sql/server_version.h"

#include "platform/db/ado/recordset.h"

namespace wd {

QString versaoDoServidor(const ado::Connection &connection)
{
    ado::Connection conn = connection;
    ado::Recordset rs = conn.Execute(QStringLiteral("xp_msver 'productversion' "));
    QString texto;
    if (rs.State() == ado::adStateOpen && !rs.Eof())
        texto = rs(QStringLiteral("Character_Value")).Value().toStringOrEmpty();
    if (rs.State() == ado::adStateOpen)
        rs.Close();
    return texto;
}

int majorDaVersao(const QString &versao)
{
    const int ponto = versao.indexOf(QLatin1Char('.'));
    if (ponto < 0)
        return 0;
    bool ok = false;
    const int major = versao.left(ponto).trimmed().toInt(&ok);
    return ok ? major : 0;
}

int VersaoSQLServer(const ado::Connection &connection)
{
    ado::Connection conn = connection;
    try {
        conn.Execute(QStringLiteral("Use Master"), nullptr, ado::adExecuteNoRecords);
    } catch (...) {
    }
    try {
        return majorDaVersao(versaoDoServidor(conn));
    } catch (...) {
        return 0;
    }
}

} // namespace wd
