#pragma once

#include <QDateTime>
#include <QString>

namespace wd::files {

// The base of a temporary name: the login, "_", day, "_", month, "_", hour,
// "_", minute, numbers without leading zeros ("vendas_5_3_9_7"). Characters of
// the login that could change a path (anything but letters, digits, "-" and
// "_") are left out; an empty login gives a name beginning with "_".
QString temporaryBaseName(const QString &login, const QDateTime &when);

// A new folder of its own inside the "temp" folder, named from the base and a
// random part, so that no two calls or users share it; only its owner may
// use it. RtError 75 when it cannot be made.
QString createUniqueTempFolder(const QString &login);

} // namespace wd::files
