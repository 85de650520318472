#include "rules/ravo/ravo.h"

#include "core/ediv/ediv.h"
#include "core/session/session_state.h"
#include "platform/app_info.h"
#include "platform/db/ado/recordset.h"

#include <QDateTime>

namespace wd {

QString &Ravo::gNomePosto()
{
    static QString nome;
    return nome;
}

Variant Ravo::LancaLOG_DB(const ado::Connection &ConnLanca, const QString &strAccao, QString &strPData,
                          QString &strHora, QString &strUtilizador, const QString &strFicheiro)
{
    // Every step is passed over when it fails; the caller is not told.
    if (strPData.trimmed().isEmpty() || strHora.trimmed().isEmpty()) {
        try {
            const QDateTime agora = Get_DataSysServer(ConnLanca).toDateTime();
            if (strPData.trimmed().isEmpty())
                strPData = agora.toString(QStringLiteral("yyyy-MM-dd"));
            if (strHora.trimmed().isEmpty())
                strHora = agora.toString(QStringLiteral("HH:mm"));
        } catch (...) {
        }
    }
    if (strUtilizador.trimmed().isEmpty())
        strUtilizador = gUtilizador();
    if (strUtilizador.trimmed().isEmpty())
        strUtilizador = QStringLiteral("01");
    if (gNomePosto().trimmed().isEmpty()) {
        Variant nome;
        if (gEDiv().GetMachineName(nome))
            gNomePosto() = nome.toStringOrEmpty();
    }
    try {
        ado::Recordset rs;
        rs.Open(QStringLiteral("Select * from Log_DB where 1=0"), ConnLanca, ado::adOpenDynamic, ado::adLockOptimistic);
        rs.AddNew();
        rs(QStringLiteral("Accao")).setValue(strAccao);
        rs(QStringLiteral("Data")).setValue(strPData);
        rs(QStringLiteral("Hora")).setValue(strHora);
        rs(QStringLiteral("Ficheiro")).setValue(strFicheiro);
        rs(QStringLiteral("Utilizador")).setValue(strUtilizador);
        rs(QStringLiteral("Posto")).setValue(gNomePosto());
        rs(QStringLiteral("Modulo")).setValue(appName());
        rs.Update();
        rs.Close();
    } catch (...) {
    }
    return {};
}

} // namespace wd
