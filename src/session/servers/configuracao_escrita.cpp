#include "session/servers/configuracao_escrita.h"

#include "core/ciphers/cipher_keys.h"
#include "platform/runtime/rt_error.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QStringList>

namespace wd::session {

namespace configuracao_escrita {
namespace {

constexpr QFileDevice::Permissions SoDono = QFileDevice::ReadOwner | QFileDevice::WriteOwner;

bool ehNome(const QString &linha, const QString &nome)
{
    const qsizetype igual = linha.indexOf(u'=');
    return igual > 0 && linha.left(igual).trimmed().compare(nome, Qt::CaseInsensitive) == 0;
}

} // namespace
} // namespace configuracao_escrita

QByteArray textoComValor(const QByteArray &texto, const QString &seccao, const QString &nome, const QString &valor)
{
    const QString cabecalho = QLatin1Char('[') + seccao + QLatin1Char(']');
    const QString linhaValor = nome + QLatin1Char('=') + valor;
    QStringList linhas = QString::fromUtf8(texto).split(u'\n');
    if (!linhas.isEmpty() && linhas.last().isEmpty())
        linhas.removeLast();
    qsizetype inicio = -1;
    for (qsizetype i = 0; i < linhas.size(); ++i) {
        const QString l = linhas[i].trimmed();
        if (inicio < 0 && l.compare(cabecalho, Qt::CaseInsensitive) == 0) {
            inicio = i;
        } else if (inicio >= 0 && l.startsWith(u'[')) {
            break;
        } else if (inicio >= 0 && configuracao_escrita::ehNome(l, nome)) {
            linhas[i] = linhaValor;
            return (linhas.join(u'\n') + u'\n').toUtf8();
        }
    }
    if (inicio < 0) {
        if (!linhas.isEmpty())
            linhas << QString();
        linhas << cabecalho << linhaValor;
    } else {
        linhas.insert(inicio + 1, linhaValor);
    }
    return (linhas.join(u'\n') + u'\n').toUtf8();
}

void escreveValorConfiguracao(const QString &seccao, const QString &nome, const QString &valor)
{
    using configuracao_escrita::SoDono;
    const QString caminho = cipherkeys::configFilePath();
    QDir().mkpath(QFileInfo(caminho).path());
    QByteArray texto;
    QFile f(caminho);
    if (f.exists()) {
        if (!f.open(QIODevice::ReadOnly))
            throw RtError(rterr::PathFileAccessError,
                          QStringLiteral("O ficheiro de configuração %1 não pode ser lido.").arg(caminho));
        texto = f.readAll();
        f.close();
        // Owner-only before a key goes in.
        f.setPermissions(SoDono);
    }
    if (!f.open(QIODevice::WriteOnly | QIODevice::Truncate, SoDono)
        || f.write(textoComValor(texto, seccao, nome, valor)) < 0 || !f.flush())
        throw RtError(rterr::PathFileAccessError,
                      QStringLiteral("Não foi possível escrever a chave de cifra no ficheiro de configuração %1.")
                          .arg(caminho));
    f.close();
    f.setPermissions(SoDono);
}

} // namespace wd::session
