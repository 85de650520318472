#include "session/login/mod_wts.h"

#include "platform/db/server/server_folder.h"
#include "platform/runtime/codepage.h"

#include <QSysInfo>

namespace wd::session::modWTS {

QString WTSNomeCliente()
{
    try {
        return QSysInfo::machineHostName();
    } catch (...) {
        return {};
    }
}

QString WTSNomeUtilizador()
{
    try {
        return wd::db::server::ServerFolder::operatingSystemUser();
    } catch (...) {
        return {};
    }
}

QString WTSPonteiroParaTexto(const QByteArray &buffer)
{
    const qsizetype end = buffer.indexOf('\0');
    return wd::ansi::toUnicode(end < 0 ? buffer : buffer.left(end));
}

} // namespace wd::session::modWTS
