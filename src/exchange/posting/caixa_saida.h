#pragma once

// The outbox row of one message in FicheirosEnviar of the exchange database.

#include "platform/db/ado/connection.h"

#include <QString>

namespace wd::exchange {

struct LinhaCaixaSaida {
    QString emissor;
    QString contribuinte;
    QString receptor;
    QString data; // the posting day, "yyyy-mm-dd"
    QString numDocumento;
    QString tipo;
    QString conteudo; // the message enciphered
    QString nomeFicheiro1;
    QString nomeFicheiro2;
    QString anexo1; // paths; "" for none
    QString anexo2;
};

// Refuses (RtError 53) an attachment path that names no readable file.
void verificaAnexo(const QString &caminho, const QString &argumento);
// Adds the row in one save on the exchange connection, the server's date and
// time in DataSys and the files in Anexo1 and Anexo2; a failure before the
// save leaves the outbox as it was.
void acrescentaCaixaSaida(const ado::Connection &troca, const LinhaCaixaSaida &linha);

} // namespace wd::exchange
