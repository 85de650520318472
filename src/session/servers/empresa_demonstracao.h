#pragma once

// What the demonstration company needs beyond the suite's demo rows for the
// service's whole road: the program's own tables, the service rows
// (schema/demo/servico), print layouts stamped with the installation's
// general key, and a signing key of its own.

#include <QString>

namespace wd::session {

// Makes the program's tables in the company `base` of the embedded server in
// `pasta`, runs the scripts of schema/demo/servico and stamps every print
// layout as the print gate checks it. DbError or RtError on failure.
void completaEmpresaDemonstracao(const QString &pasta, const QString &base, const QString &login,
                                 const QString &password);

// When [Assinatura] FicheiroChave names no key: a new 1024-bit RSA key in
// the owner-only configuration folder (a file only its owner may read),
// named in the configuration file. Returns the key file's path; empty when a
// key was configured already (it is never touched).
QString garanteChaveAssinaturaDemonstracao();

} // namespace wd::session
