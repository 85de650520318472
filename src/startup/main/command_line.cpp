#include "startup/main/command_line.h"

#include "platform/app_info.h"

#include <QDir>
#include <QFile>
#include <QTextStream>

namespace wd::startup {

QString &linhaComando()
{
    static QString linha;
    return linha;
}

QString linhaComandoDe(const QStringList &argumentos)
{
    return argumentos.mid(1).join(QLatin1Char(' '));
}

QString nomeFicheiroMarca()
{
    return wd::appName() + QLatin1Char('_') + wd::appVersion() + QStringLiteral(".chk");
}

namespace command_line_cpp {

QString linhaDaEntrada()
{
    QTextStream entrada(stdin);
    return entrada.readLine();
}

// The environment's password (taken out of it), else standard input's when
// the line asks for it.
QString password(bool daEntrada, const std::function<QString()> &leEntrada)
{
    const char *variavel = VariavelPasswordLinhaComando;
    if (qEnvironmentVariableIsSet(variavel)) {
        const QString valor = qEnvironmentVariable(variavel);
        // Programs this one starts must not inherit it.
        qunsetenv(variavel);
        return valor;
    }
    if (!daEntrada)
        return {};
    return leEntrada ? leEntrada() : linhaDaEntrada();
}

} // namespace command_line_cpp

ResultadoLinhaComando ProcessaLinhaComando(const QString &linha, const QString &pastaMarca,
                                           const std::function<QString()> &leEntrada)
{
    ResultadoLinhaComando r;
    const QString separador = QStringLiteral("<@>");
    const QString texto = linha.trimmed();
    if (!texto.startsWith(separador))
        return r;
    r.terminar = true;
    const QStringList campos = texto.mid(separador.size()).split(separador);
    if (campos.size() > 4 && !campos.at(4).isEmpty()) {
        r.recusada = true;
        return r;
    }
    auto campo = [&campos](int i) { return i < campos.size() ? campos.at(i).trimmed() : QString(); };
    r.ordem.comando = campo(0);
    r.ordem.servidor = campo(1);
    r.ordem.numero = campo(2).toInt();
    r.ordem.login = campo(3);
    r.ordem.password = command_line_cpp::password(campos.size() > 4, leEntrada);
    if (r.ordem.comando.compare(QLatin1String("ACT_CHK"), Qt::CaseInsensitive) == 0) {
        // The marker tells the updater that this version starts; it is empty.
        const QString caminho = QDir(pastaMarca).filePath(nomeFicheiroMarca());
        QFile marca(caminho);
        if (marca.open(QIODevice::WriteOnly | QIODevice::Truncate))
            r.ficheiroMarca = caminho;
    }
    return r;
}

} // namespace wd::startup
