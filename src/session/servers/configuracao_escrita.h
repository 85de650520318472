#pragma once

// Values the demonstration server's first use writes into the program's
// configuration file (wdomvar.conf), which stays readable by its owner only.

#include <QString>

namespace wd::session {

// Sets `nome=valor` in section [seccao] of the configuration file: an
// existing value of that name is replaced, the section is added when
// missing, every other line stays as it was. RtError when the file cannot be
// read or written.
void escreveValorConfiguracao(const QString &seccao, const QString &nome, const QString &valor);

// The configuration file's text with `nome=valor` in [seccao], as above.
QByteArray textoComValor(const QByteArray &texto, const QString &seccao, const QString &nome, const QString &valor);

} // namespace wd::session
