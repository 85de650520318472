#pragma once

#include "platform/db/odbc/odbc_options.h"

#include <QList>
#include <QString>

#include <functional>

namespace wd::session {

// The workstation's server list, kept in the per-user settings store under
// the suite's shared application name, so the suite's other programs read the
// same entries:
//
//     application "WPravenor", section "Autenticação"
//     <n>Servidor, <n>Login, <n>Password, <n>TipoAutenticacao   (n = 1, 2, ...)
//
// The password is kept enciphered (cipher type 0 under the connection key, as
// hexadecimal text) and is deciphered only when a connection is opened.
struct EntradaServidor {
    int numero = 0;
    QString servidor;
    QString login;
    QString password; // enciphered
    QString tipoAutenticacao; // "SQL" or "Win"
};

inline constexpr const char *AplicacaoListaServidores = "WPravenor";
inline constexpr const char *SeccaoListaServidores = "Autenticação";
// The company chooser searches entries 1 to 20; the editor and the company
// picker keep and search 1 to 100.
inline constexpr int LimiteSelecaoEmpresas = 20;
inline constexpr int LimiteListaServidores = 100;

// Entries 1 to `limite` in order; an entry whose server is blank is a gap and
// is skipped. Values come as stored: the server untrimmed, the password
// enciphered. Store errors are ignored.
QList<EntradaServidor> leListaServidores(int limite);

// Deletes the keys of entries 1 to 100 and writes `lista` in its order as
// entries 1, 2, ... (the entries' own numbers are not used). Store errors are
// ignored.
void gravaListaServidores(const QList<EntradaServidor> &lista);

// The one-time fill from the suite's old company file "Empresas.mdb" (table
// Firmas: Server, UID, PWD) in `pasta`: one entry per server, in the order of
// the servers' names, with the login and password of the first row read for
// it, type "SQL". Only to be run while entries 1 to 20 are empty. Returns the
// entries written; a missing or unreadable file, table or driver writes
// nothing and is reported (Portuguese text in `erro` when given, and in the
// program's log), never fatal.
int preencheListaServidoresDeEmpresasMdb(const QString &pasta, QString *erro = nullptr);

// A row of the old company file, its password in the old scrambled form.
struct LinhaFirmas {
    QString server;
    QString uid;
    QString pwd;
};

// The fill's rule on rows already read (ordered by Server): the rows turned
// into entries and written. Returns the entries written.
int preencheListaServidores(const QList<LinhaFirmas> &linhas);

// Reads "Empresas.mdb" of `pasta` ordered by Server; RtError with a
// Portuguese description when the file, its table or the driver fails.
using LeitorFirmas = std::function<QList<LinhaFirmas>(const QString &pasta)>;
QList<LinhaFirmas> leFirmasEmpresasMdb(const QString &pasta);
// The same read through the ODBC driver and file that `opcoes` name (the
// file named `ficheiro` in messages).
QList<LinhaFirmas> leFirmasPorOdbc(const wd::db::OdbcOptions &opcoes, const QString &ficheiro);
// The reader the fill uses (leFirmasEmpresasMdb unless a test sets another);
// an empty function restores the default.
void defineLeitorFirmas(LeitorFirmas leitor);

// The folder the one-time fill reads, from the program's command line: its
// arguments joined, trimmed, cut before the first blank. Empty when there are
// none.
QString pastaEmpresasDaLinhaDeComandos(const QStringList &argumentos);

} // namespace wd::session
