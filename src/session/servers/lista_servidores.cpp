/*
 * Keeps the numbered server entries in the settings store, each as four keys made of the entry's
 * number and a word. Loading skips blank servers but keeps the stored numbers, while saving clears
 * entries 1 to 100 and numbers the given list anew from 1. A caller that wants to keep entries
 * must therefore load them first and pass them back. The fill from the old company file takes its
 * rows from an exchangeable reader, enciphers them and puts them in free numbers beside what is
 * there.
 */
#include "session/servers/lista_servidores.h"

#include "core/ciphers/cipher_keys.h"
#include "core/ciphers/encripta.h"
#include "core/ediv/ediv.h"
#include "platform/runtime/rt_error.h"
#include "platform/settings/settings_store.h"

#include <QDebug>
#include <QSet>


namespace wd::session {

namespace lista_servidores {
namespace {

const QString &aplicacao()
{
    static const QString name = QString::fromUtf8(AplicacaoListaServidores);
    return name;
}

const QString &seccao()
{
    static const QString name = QString::fromUtf8(SeccaoListaServidores);
    return name;
}

// The number comes first: entry 3 and "Login" give the key "3Login".
QString chave(int numero, const char *palavra) { return QString::number(numero) + QLatin1String(palavra); }

QString le(int numero, const char *palavra)
{
    return settings::getSetting(aplicacao(), seccao(), chave(numero, palavra));
}

void grava(int numero, const char *palavra, const QString &valor)
{
    settings::saveSetting(aplicacao(), seccao(), chave(numero, palavra), valor);
}

constexpr const char *Palavras[] = {"Servidor", "Login", "Password", "TipoAutenticacao"};

// The four keys of one numbered entry.
void gravaEntrada(int numero, const EntradaServidor &entrada)
{
    grava(numero, "Servidor", entrada.servidor);
    grava(numero, "Login", entrada.login);
    grava(numero, "Password", entrada.password);
    grava(numero, "TipoAutenticacao", entrada.tipoAutenticacao);
}

LeitorFirmas &leitorInstalado()
{
    // Held inside the function so that it exists from the first call, whether that comes from the
    // setter or from the fill. Both work on this one object through the reference.
    static LeitorFirmas leitor;
    return leitor;
}

} // namespace
} // namespace lista_servidores

QList<EntradaServidor> leListaServidores(int limite)
{
    using lista_servidores::le;
    QList<EntradaServidor> lista;
    for (int n = 1; n <= limite; ++n) {
        EntradaServidor entrada;
        entrada.servidor = le(n, "Servidor");
        // A gap does not end the search: with entries 1 and 3 filled, both are returned and keep
        // the numbers 1 and 3.
        if (entrada.servidor.trimmed().isEmpty())
            continue;
        entrada.numero = n;
        entrada.login = le(n, "Login");
        entrada.password = le(n, "Password");
        entrada.tipoAutenticacao = le(n, "TipoAutenticacao");
        lista.append(entrada);
    }
    return lista;
}

void gravaListaServidores(const QList<EntradaServidor> &lista)
{
    // Only keys that are there are deleted: each deletion rewrites the file.
    QSet<QString> existentes;
    // Names are lower-cased here and at the lookup, so a key stored with other capitals is still
    // found and deleted.
    for (const auto &par : settings::getAllSettings(lista_servidores::aplicacao(), lista_servidores::seccao()))
        existentes.insert(par.first.toLower());
    for (int n = 1; n <= LimiteListaServidores; ++n)
        for (const char *palavra : lista_servidores::Palavras)
            if (const QString k = lista_servidores::chave(n, palavra); existentes.contains(k.toLower()))
                settings::deleteSetting(lista_servidores::aplicacao(), lista_servidores::seccao(), k);
    // Writing follows the deletion, so a list cut from five entries to three leaves no old 4 or 5
    // behind.
    int n = 0;
    for (const EntradaServidor &entrada : lista) {
        ++n;
        lista_servidores::gravaEntrada(n, entrada);
    }
}

int preencheListaServidores(const QList<LinhaFirmas> &linhas)
{
    // Everything is enciphered before anything is written: a missing key
    // (RtError) leaves the store as it was.
    QList<EntradaServidor> novas;
    {
        clsEncripta cifra;
        // The key is asked for only when there are rows, so an empty list needs no configured key.
        const QString chaveLigacao = linhas.isEmpty() ? QString() : cipherkeys::connectionKey();
        QString anterior;
        for (const LinhaFirmas &linha : linhas) {
            const QString servidor = linha.server.toUpper();
            // Only the row just before is compared, so repeats are caught only when the rows come
            // ordered by server. "SRV1", "srv1", "SRV2" give two entries, the first with the login
            // of "SRV1". A leading row with an empty server equals the initial empty text and is
            // skipped.
            if (servidor == anterior)
                continue;
            anterior = servidor;
            EntradaServidor entrada;
            entrada.servidor = linha.server;
            entrada.login = linha.uid;
            entrada.password = cifra.Encripta(0, chaveLigacao, gEDiv().Decrypt(linha.pwd));
            entrada.tipoAutenticacao = QStringLiteral("SQL");
            novas.append(entrada);
        }
    }
    // Numbers from 1 upward; a number already holding a server (an entry
    // above the chooser's range) is kept and passed over.
    int numero = 0;
    int escritas = 0;
    for (const EntradaServidor &entrada : novas) {
        // The number moves on before each test and is not reset between entries: with only entry 2
        // taken, two new servers go to 1 and 3.
        do
            ++numero;
        while (!lista_servidores::le(numero, "Servidor").trimmed().isEmpty());
        lista_servidores::gravaEntrada(numero, entrada);
        if (!entrada.servidor.trimmed().isEmpty())
            ++escritas;
    }
    return escritas;
}

void defineLeitorFirmas(LeitorFirmas leitor) { lista_servidores::leitorInstalado() = std::move(leitor); }

int preencheListaServidoresDeEmpresasMdb(const QString &pasta, QString *erro)
{
    // An RtError from the reader or from the cipher key becomes a message and a result of 0; other
    // exceptions go on to the caller.
    try {
        const LeitorFirmas &instalado = lista_servidores::leitorInstalado();
        const QList<LinhaFirmas> linhas = instalado ? instalado(pasta) : leFirmasEmpresasMdb(pasta);
        return preencheListaServidores(linhas);
    } catch (const RtError &e) {
        const QString texto = QStringLiteral("A lista de servidores não foi lida do ficheiro antigo de empresas: %1")
                                  .arg(e.description());
        qWarning().noquote() << texto;
        if (erro)
            *erro = texto;
    }
    return 0;
}

QString pastaEmpresasDaLinhaDeComandos(const QStringList &argumentos)
{
    // The arguments "/dados" and "x" give "/dados". With no blank in the joined text the whole of
    // it is taken.
    const QString linha = argumentos.join(QLatin1Char(' ')).trimmed();
    const qsizetype branco = linha.indexOf(QLatin1Char(' '));
    return (branco < 0 ? linha : linha.left(branco)).trimmed();
}

} // namespace wd::session
