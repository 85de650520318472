#pragma once

// The program's command line: kept raw for the readers that want it whole,
// and the "<@>" lines, which carry an order for the program and end it.

#include <QString>
#include <QStringList>

#include <functional>

namespace wd::startup {

// The arguments as one text, joined by blanks, as the program received them.
QString &linhaComando();
QString linhaComandoDe(const QStringList &argumentos); // without the program itself

// A "<@>" line: command, server, a number, SQL login, SQL password.
struct OrdemLinhaComando {
    QString comando;
    QString servidor;
    int numero = 0;
    QString login;
    QString password; // never shown or logged
};

struct ResultadoLinhaComando {
    bool terminar = false;  // every "<@>" line ends the program
    bool recusada = false;  // the line carried a password: nothing of it is done
    OrdemLinhaComando ordem;
    QString ficheiroMarca;  // ACT_CHK: the marker written (empty when none)
};

// A password on the command line is seen by every user of the machine in the
// process list: a "<@>" line that carries one is refused with this text. The
// password comes from WDOMVAR_PASSWORD_SQL (removed from the environment once
// read) or, when the line leaves its fifth field empty, from the first line
// of standard input.
inline constexpr const char *VariavelPasswordLinhaComando = "WDOMVAR_PASSWORD_SQL";
inline constexpr const char *MensagemPasswordNaLinhaComando =
    "A linha de comando não aceita a palavra-passe.\r\n"
    "Passe-a na entrada padrão ou na variável WDOMVAR_PASSWORD_SQL.";

// The name of ACT_CHK's marker: the program's name and version.
QString nomeFicheiroMarca();

// Reads the line; ACT_CHK writes its empty marker into the folder given.
// `leEntrada` reads the password's line of standard input (the real one
// when empty); it is asked only when the line leaves the password's field
// empty and the environment has none.
ResultadoLinhaComando ProcessaLinhaComando(const QString &linha, const QString &pastaMarca,
                                           const std::function<QString()> &leEntrada = {});

} // namespace wd::startup
