/*
 * Chooses the stored byte form of an entry name when writing, and tells the two forms apart when
 * reading.
 */
#include "core/files/zip_names.h"

#include "core/files/oem_names.h"

#include <optional>

namespace wd::files::zip_names {

StoredName storedName(const QString &name)
{
    const std::optional<QByteArray> oem = unicodeToOem(name);
    if (oem)
        return {*oem, ZIP_FL_ENC_CP437};
    return {name.toUtf8(), ZIP_FL_ENC_UTF_8};
}

QString entryName(zip_t *archive, zip_uint64_t index)
{
    const char *raw = zip_get_name(archive, index, ZIP_FL_ENC_RAW);
    const char *strict = zip_get_name(archive, index, ZIP_FL_ENC_STRICT);
    if (!raw || !strict)
        return QString();
    const QByteArray rawBytes(raw);
    // STRICT converts unmarked names from code page 437 to UTF-8, so a changed name was unmarked
    // and not ASCII: byte 0x87 comes back as 0xC3 0xA7, and the raw byte goes to oemToUnicode.
    if (rawBytes == QByteArray(strict))
        return QString::fromUtf8(rawBytes); // plain ASCII or marked UTF-8
    return oemToUnicode(rawBytes);
}

} // namespace wd::files::zip_names
