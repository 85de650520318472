#pragma once

// The client's certificate stores: one owner-only folder per store kind in
// the configuration folder. A client certificate (kind 1) is kept as its
// PKCS#12 file, still enciphered under its own password, named by its
// serial; the authority's public-key certificate (kind 4) as DER.

#include "fiscal/webservice/definicoes_at.h"

#include <QByteArray>
#include <QString>

namespace wd::fiscal {

// Checks the file (PKCS#12 opened with its password, or a certificate) and
// stores it under its serial; RtError with the cause otherwise.
void instalaCertificadoAT(const DefinicoesAT &definicoes, const QString &ficheiro, const QString &password,
                          int tipoArmazem);
bool certificadoInstaladoAT(const DefinicoesAT &definicoes, const QString &serie, int tipoArmazem);
// The stored file's bytes; RtError 30901 when that serial is not stored.
QByteArray certificadoGuardadoAT(const DefinicoesAT &definicoes, const QString &serie, int tipoArmazem);

} // namespace wd::fiscal
