#pragma once

#include <QByteArray>
#include <QString>

#include <optional>

namespace wd::files {

// Names of zip entries without the UTF-8 mark are in the OEM code page of
// the Windows programs that wrote them (code page 850 for Portuguese).
QString oemToUnicode(const QByteArray &bytes);
// The name in code page 850; nullopt when it has a character the page lacks.
std::optional<QByteArray> unicodeToOem(const QString &text);

} // namespace wd::files
