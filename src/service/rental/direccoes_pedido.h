#pragma once

// One GET to the web directions service over HTTPS (libcurl, blocking), the
// server's certificate and host verified, bounded by the connect and total
// time-outs and by the answer's size. Nothing of the request is logged: its
// address carries the installation's key.

#include "service/rental/direccoes_definicoes.h"

#include <QByteArray>
#include <QString>

namespace wd::service::Aluguer {

struct RespostaDireccoes {
    bool recebida = false; // a whole 2xx answer came
    QByteArray corpo;
    QString falha;         // why not, in Portuguese; empty when received
};

// The query of origin and destination after the fixed path, each value
// percent-encoded whole, the key last; empty when the base address is not
// an https one (falha says why).
QByteArray enderecoDireccoes(const DefinicoesDireccoes &definicoes, const QString &origem, const QString &destino,
                             QString &falha);

// Sends the GET to that address.
RespostaDireccoes pedeDireccoes(const DefinicoesDireccoes &definicoes, QByteArray endereco);

} // namespace wd::service::Aluguer
