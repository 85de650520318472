#pragma once

// The program's command line: kept raw for the readers that want it whole,
// and the "<@>" lines, which carry an order for the program and end it.

#include <QString>
#include <QStringList>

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
    OrdemLinhaComando ordem;
    QString ficheiroMarca;  // ACT_CHK: the marker written (empty when none)
};

// The name of ACT_CHK's marker: the program's name and version.
QString nomeFicheiroMarca();

// Reads the line; ACT_CHK writes its empty marker into the folder given.
ResultadoLinhaComando ProcessaLinhaComando(const QString &linha, const QString &pastaMarca);

} // namespace wd::startup
