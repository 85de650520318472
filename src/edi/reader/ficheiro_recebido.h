#pragma once

#include <optional>

#include <QString>

namespace wd::edi {

// The text of a received EDI flat file: its bytes as Windows-1252, one
// character per byte, so that the readers' columns count bytes. A file that
// cannot be read, or holds NUL bytes, is said so and gives nothing.
std::optional<QString> leFicheiroRecebido(const QString &caminho);

} // namespace wd::edi
