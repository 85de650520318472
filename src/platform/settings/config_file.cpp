#include "platform/settings/config_file.h"

#include "platform/app_info.h"
#include "platform/runtime/files.h"
#include "platform/runtime/rt_error.h"

#include <QFile>
#include <QFileInfo>
#include <QSaveFile>
#include <QStandardPaths>
#include <QStringList>
#include <QStringTokenizer>

#include <sys/stat.h>

namespace wd::settings {

namespace config_file {
namespace {

bool isComment(QStringView trimmed)
{
    return trimmed.isEmpty() || trimmed.startsWith(u';') || trimmed.startsWith(u'#');
}

// The section a heading line opens, or nothing for any other line.
std::optional<QStringView> headingOf(QStringView trimmed)
{
    if (trimmed.size() < 2 || !trimmed.startsWith(u'[') || !trimmed.endsWith(u']'))
        return std::nullopt;
    return trimmed.mid(1, trimmed.size() - 2).trimmed();
}

bool isKeyLine(QStringView trimmed, QStringView key)
{
    const qsizetype igual = trimmed.indexOf(u'=');
    return igual > 0 && trimmed.left(igual).trimmed().compare(key, Qt::CaseInsensitive) == 0;
}

bool sameName(QStringView a, QStringView b) { return a.compare(b, Qt::CaseInsensitive) == 0; }

// The value as a line must hold it for configValue to read it back unchanged.
QString writtenValue(const QString &value)
{
    if (value.contains(u'\n') || value.contains(u'\r'))
        throw RtError(rterr::InvalidProcedureCall,
                      QStringLiteral("Um valor do ficheiro de configuração não pode ter mudanças de linha."));
    const bool quote = value != value.trimmed() || (value.size() >= 2 && value.startsWith(u'"') && value.endsWith(u'"'));
    return quote ? u'"' + value + u'"' : value;
}

} // namespace
} // namespace config_file

QString programConfigFile()
{
    return QStandardPaths::writableLocation(QStandardPaths::GenericConfigLocation) + u'/' + appName()
           + QStringLiteral("/wdomvar.conf");
}

std::vector<std::optional<QString>> configValues(const QString &ficheiro, const QString &seccao,
                                                const QStringList &chaves)
{
    std::vector<std::optional<QString>> valores(size_t(chaves.size()));
    QFile f(ficheiro);
    if (!f.open(QIODevice::ReadOnly))
        return valores;
    // Read whole and walked line by line in place: only the values found are copied.
    const QString texto = QString::fromUtf8(f.readAll());
    bool naSeccao = false;
    for (QStringView linha : QStringTokenizer(texto, u'\n')) {
        linha = linha.trimmed();
        if (config_file::isComment(linha))
            continue;
        if (const auto nome = config_file::headingOf(linha)) {
            naSeccao = config_file::sameName(*nome, seccao);
            continue;
        }
        if (!naSeccao)
            continue;
        for (qsizetype k = 0; k < chaves.size(); ++k) {
            if (!config_file::isKeyLine(linha, chaves.at(k)))
                continue;
            QStringView valor = linha.mid(linha.indexOf(u'=') + 1).trimmed();
            if (valor.size() >= 2 && valor.startsWith(u'"') && valor.endsWith(u'"'))
                valor = valor.mid(1, valor.size() - 2);
            valores[size_t(k)] = valor.toString(); // the last one written wins
        }
    }
    return valores;
}

std::optional<QString> configValue(const QString &ficheiro, const QString &seccao, const QString &chave)
{
    return configValues(ficheiro, seccao, {chave}).front();
}

QByteArray configTextWithValue(const QByteArray &text, const QString &section, const QString &key,
                               const QString &value)
{
    using namespace config_file;
    const QString linhaValor = key + u'=' + writtenValue(value);
    QStringList linhas = QString::fromUtf8(text).split(u'\n');
    if (!linhas.isEmpty() && linhas.last().isEmpty())
        linhas.removeLast();
    // The reader takes the last line of the key in any heading of the section.
    qsizetype ultimaLinha = -1;
    qsizetype ultimoCabecalho = -1;
    bool naSeccao = false;
    for (qsizetype i = 0; i < linhas.size(); ++i) {
        const QString l = linhas[i].trimmed();
        if (isComment(l))
            continue;
        if (const auto nome = headingOf(l)) {
            naSeccao = sameName(*nome, section);
            if (naSeccao)
                ultimoCabecalho = i;
        } else if (naSeccao && isKeyLine(l, key)) {
            ultimaLinha = i;
        }
    }
    if (ultimaLinha >= 0) {
        linhas[ultimaLinha] = linhaValor;
    } else if (ultimoCabecalho >= 0) {
        linhas.insert(ultimoCabecalho + 1, linhaValor);
    } else {
        if (!linhas.isEmpty())
            linhas << QString();
        linhas << u'[' + section + u']' << linhaValor;
    }
    return (linhas.join(u'\n') + u'\n').toUtf8();
}

void setConfigValue(const QString &file, const QString &section, const QString &key, const QString &value)
{
    constexpr QFileDevice::Permissions soDono = QFileDevice::ReadOwner | QFileDevice::WriteOwner;
    const QString pasta = QFileInfo(file).absolutePath();
    if (!files::makeOwnerFolder(pasta))
        throw RtError(rterr::PathFileAccessError,
                      QStringLiteral("Não foi possível criar a pasta %1 do ficheiro de configuração.").arg(pasta));
    QByteArray texto;
    if (QFileInfo::exists(file)) {
        QFile f(file);
        if (!f.open(QIODevice::ReadOnly))
            throw RtError(rterr::PathFileAccessError,
                          QStringLiteral("O ficheiro de configuração %1 não pode ser lido.").arg(file));
        texto = f.readAll();
        // Owner-only before a value goes in: the new file takes these rights.
        if (!f.setPermissions(soDono))
            throw RtError(rterr::PathFileAccessError,
                          QStringLiteral("Não foi possível restringir o acesso ao ficheiro de configuração %1.")
                              .arg(file));
    }
    const QByteArray novo = configTextWithValue(texto, section, key, value);
    QSaveFile f(file);
    if (!f.open(QIODevice::WriteOnly) || !f.setPermissions(soDono) || f.write(novo) != novo.size() || !f.commit())
        throw RtError(rterr::PathFileAccessError,
                      QStringLiteral("Não foi possível escrever o valor %1 no ficheiro de configuração %2.")
                          .arg(key, file));
    if (!QFile::setPermissions(file, soDono))
        throw RtError(rterr::PathFileAccessError,
                      QStringLiteral("Não foi possível restringir o acesso ao ficheiro de configuração %1.").arg(file));
}

void requireOwnerOnly(const QString &file, const struct ::stat &state, const QString &purpose)
{
    if (S_ISREG(state.st_mode) && (state.st_mode & (S_IRGRP | S_IROTH | S_IWGRP | S_IWOTH)))
        throw RtError(rterr::PathFileAccessError,
                      QStringLiteral("O ficheiro de configuração %1 pode ser lido ou alterado por outros "
                                     "utilizadores. Restrinja o acesso ao seu utilizador (chmod 600) %2.")
                          .arg(file, purpose));
}

// Secrets are checked before every use of some of them: one look at the file.
void requireOwnerOnly(const QString &file, const QString &purpose)
{
    struct ::stat state {};
    if (::stat(QFile::encodeName(file).constData(), &state) == 0)
        requireOwnerOnly(file, state, purpose);
}

} // namespace wd::settings
