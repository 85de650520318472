#include "platform/settings/config_file.h"

#include "platform/app_info.h"
#include "platform/runtime/rt_error.h"

#include <QFile>
#include <QFileInfo>
#include <QStandardPaths>

namespace wd::settings {

QString programConfigFile()
{
    return QStandardPaths::writableLocation(QStandardPaths::GenericConfigLocation) + u'/' + appName()
           + QStringLiteral("/wdomvar.conf");
}

std::optional<QString> configValue(const QString &ficheiro, const QString &seccao, const QString &chave)
{
    QFile f(ficheiro);
    if (!f.open(QIODevice::ReadOnly))
        return std::nullopt;
    const QStringList linhas = QString::fromUtf8(f.readAll()).split(u'\n');
    bool naSeccao = false;
    std::optional<QString> valor;
    for (QString linha : linhas) {
        linha = linha.trimmed();
        if (linha.isEmpty() || linha.startsWith(u';') || linha.startsWith(u'#'))
            continue;
        if (linha.startsWith(u'[') && linha.endsWith(u']')) {
            naSeccao = linha.mid(1, linha.size() - 2).trimmed().compare(seccao, Qt::CaseInsensitive) == 0;
            continue;
        }
        const qsizetype igual = linha.indexOf(u'=');
        if (!naSeccao || igual <= 0 || linha.left(igual).trimmed().compare(chave, Qt::CaseInsensitive) != 0)
            continue;
        QString texto = linha.mid(igual + 1).trimmed();
        if (texto.size() >= 2 && texto.startsWith(u'"') && texto.endsWith(u'"'))
            texto = texto.mid(1, texto.size() - 2);
        valor = texto; // the last one written wins
    }
    return valor;
}

void requireOwnerOnly(const QString &file, const QString &purpose)
{
    const QFileInfo info(file);
    if (info.isFile()
        && (info.permissions()
            & (QFileDevice::ReadGroup | QFileDevice::ReadOther | QFileDevice::WriteGroup | QFileDevice::WriteOther)))
        throw RtError(rterr::PathFileAccessError,
                      QStringLiteral("O ficheiro de configuração %1 pode ser lido ou alterado por outros "
                                     "utilizadores. Restrinja o acesso ao seu utilizador (chmod 600) %2.")
                          .arg(file, purpose));
}

} // namespace wd::settings
