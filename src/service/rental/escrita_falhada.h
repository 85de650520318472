#pragma once

#include <QString>

namespace wd::service::Aluguer {

// Hands what the current exception says to the error reporter, titled
// caption + " -> " + writer: the reporter rolls back gConnEmpresa's flagged
// transaction and shows the one message. Call only inside a catch block.
void reportaEscritaFalhada(const QString &strCaption, const QString &strEscritor);

} // namespace wd::service::Aluguer
