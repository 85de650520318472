#pragma once

// The installation's mail settings, section [Correio] of the program's
// configuration file (wdomvar.conf):
//
//     [Correio]
//     CertificadosCA=...   a CA file trusted for the SMTP server besides the system's
//     Contactos=...        the address book: a vCard file (.vcf) or a folder of them

#include <QString>

namespace wd::printing {

inline constexpr const char *SeccaoCorreio = "Correio";

// The CA file named there ("" when none).
QString mailCaFile();
// The vCard file or folder named there ("" when none).
QString mailContactsSource();

} // namespace wd::printing
