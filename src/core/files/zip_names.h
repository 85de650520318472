#pragma once

// How entry names are kept in the zip archives of the suite: the OEM code
// page of the Windows programs (850), or UTF-8 marked as such for a name that
// page cannot hold. Shared by the in-memory and the streamed archives.

#include <QByteArray>
#include <QString>

#include <zip.h>

namespace wd::files::zip_names {

// The bytes to store for a name, and the libzip flag that says how they are coded.
struct StoredName {
    QByteArray bytes;
    zip_flags_t encoding;
};
StoredName storedName(const QString &name);

// The name of an entry as stored: UTF-8 when marked so, else the OEM code page.
QString entryName(zip_t *archive, zip_uint64_t index);

} // namespace wd::files::zip_names
