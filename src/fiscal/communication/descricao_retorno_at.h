#pragma once

// The Portuguese text of a reply of the authority's web service, as the
// sending window shows it.

#include <QString>

namespace wd::fiscal {

// The table of invoice reply codes; a transport document's message passes
// unchanged. The time server's host comes from the settings (its default
// when they cannot be read); never raises.
QString DescricaoRetornoAT(qint32 codigo, const QString &texto, bool transporte);
// The same with the time server's host given.
QString descricaoRetornoAT(qint32 codigo, const QString &texto, bool transporte, const QString &servidorTempo);

} // namespace wd::fiscal
