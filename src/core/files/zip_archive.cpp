/*
 * Packs one file into a zip archive in a memory buffer, and unpacks such buffers, with libzip
 * doing the coding. When packing, the entry is only queued at first; zip_close compresses it into
 * the target source, which is then read back as bytes. When unpacking, the entries are checked and
 * read one by one into a list. Both directions keep the source and the archive in owning pointers,
 * and a libzip failure becomes an RtError.
 */
#include "core/files/zip_archive.h"

#include "core/files/zip_names.h"
#include "platform/runtime/rt_error.h"

#include <zip.h>

#include <memory>

namespace wd::files {

namespace zip_archive_cpp {

// Entries larger than this are refused rather than unpacked into memory.
constexpr zip_uint64_t kLargestEntry = zip_uint64_t(1) << 31;

// The text is built before the throw, because an error taken from zip_get_error lives inside the
// archive that unwinding discards.
[[noreturn]] void fail(const QString &what, zip_error_t *error = nullptr)
{
    QString text = what;
    if (error && zip_error_code_zip(error) != ZIP_ER_OK)
        text += QStringLiteral(" (%1)").arg(QString::fromUtf8(zip_error_strerror(error)));
    throw RtError(rterr::PathFileAccessError, text);
}

struct SourceFree {
    void operator()(zip_source_t *s) const { zip_source_free(s); }
};
using SourcePtr = std::unique_ptr<zip_source_t, SourceFree>;

// Discarding drops the archive without writing it, which suits a half-built one as well as one
// opened read-only.
struct ArchiveDiscard {
    void operator()(zip_t *z) const { zip_discard(z); }
};
using ArchivePtr = std::unique_ptr<zip_t, ArchiveDiscard>;

// Reads pieces of up to 64 KiB until the count is 0. After a read error the source is closed
// first, since fail does not return.
QByteArray readWholeSource(zip_source_t *source)
{
    if (zip_source_open(source) < 0)
        fail(QStringLiteral("Não foi possível ler o arquivo zip criado."));
    QByteArray bytes;
    char buffer[65536];
    for (;;) {
        const zip_int64_t n = zip_source_read(source, buffer, sizeof buffer);
        if (n < 0) {
            zip_source_close(source);
            fail(QStringLiteral("Não foi possível ler o arquivo zip criado."));
        }
        if (n == 0)
            break;
        bytes.append(buffer, qsizetype(n));
    }
    zip_source_close(source);
    return bytes;
}

} // namespace zip_archive_cpp

QByteArray zipOneFile(const QString &entryName, const QByteArray &content, int level, const QDateTime &modified)
{
    using namespace zip_archive_cpp;
    zip_error_t error;
    zip_error_init(&error);
    // No data and length 0 make an empty buffer, which grows as libzip writes the archive to it.
    SourcePtr target(zip_source_buffer_create(nullptr, 0, 0, &error));
    if (!target)
        fail(QStringLiteral("Não foi possível criar o arquivo zip."), &error);
    ArchivePtr archive(zip_open_from_source(target.get(), ZIP_TRUNCATE, &error));
    if (!archive) {
        zip_error_fini(&error);
        fail(QStringLiteral("Não foi possível criar o arquivo zip."));
    }
    // The extra reference belongs to SourcePtr; without it zip_close would free the buffer before
    // readWholeSource could fetch the result.
    zip_source_keep(target.get()); // the archive releases its reference on close

    // The last argument, 0, leaves the bytes with the caller. libzip does not copy them, so
    // content must stay alive and unchanged until zip_close has read it.
    zip_source_t *data = zip_source_buffer(archive.get(), content.constData(), zip_uint64_t(content.size()), 0);
    if (!data)
        fail(QStringLiteral("Não foi possível juntar o ficheiro ao arquivo zip."), zip_get_error(archive.get()));
    const zip_names::StoredName name = zip_names::storedName(entryName);
    const zip_int64_t index = zip_file_add(archive.get(), name.bytes.constData(), data, name.encoding);
    // zip_file_add takes over the data source only when it succeeds; after a failure it must be
    // freed here.
    if (index < 0) {
        zip_source_free(data);
        fail(QStringLiteral("Não foi possível juntar o ficheiro ao arquivo zip."), zip_get_error(archive.get()));
    }
    const zip_uint64_t entry = zip_uint64_t(index);
    if (zip_set_file_compression(archive.get(), entry, ZIP_CM_DEFLATE, zip_uint32_t(qBound(0, level, 9))) < 0
        || zip_file_set_mtime(archive.get(), entry, time_t(modified.toSecsSinceEpoch()), 0) < 0)
        fail(QStringLiteral("Não foi possível juntar o ficheiro ao arquivo zip."), zip_get_error(archive.get()));
    // The entry is compressed and written here. A failed zip_close leaves the archive allocated,
    // so ArchivePtr may give it up only after success.
    if (zip_close(archive.get()) < 0)
        fail(QStringLiteral("Não foi possível criar o arquivo zip."), zip_get_error(archive.get()));
    (void)archive.release(); // closed: nothing left to discard
    return readWholeSource(target.get());
}

QList<ZipEntry> unzipAll(const QByteArray &bytes)
{
    using namespace zip_archive_cpp;
    const QString damaged = QStringLiteral("O arquivo zip guardado está danificado ou não é um arquivo zip.");
    zip_error_t error;
    zip_error_init(&error);
    SourcePtr source(zip_source_buffer_create(bytes.constData(), zip_uint64_t(bytes.size()), 0, &error));
    if (!source)
        fail(damaged, &error);
    ArchivePtr archive(zip_open_from_source(source.get(), ZIP_RDONLY, &error));
    if (!archive) {
        zip_error_fini(&error);
        fail(damaged);
    }
    // The archive and SourcePtr each give back one reference; the archive, declared later, is
    // destroyed first.
    zip_source_keep(source.get());

    QList<ZipEntry> entries;
    const zip_int64_t count = zip_get_num_entries(archive.get(), 0);
    for (zip_int64_t i = 0; i < count; ++i) {
        zip_stat_t st;
        zip_stat_init(&st);
        if (zip_stat_index(archive.get(), zip_uint64_t(i), ZIP_FL_ENC_GUESS, &st) < 0 || !(st.valid & ZIP_STAT_NAME))
            fail(damaged, zip_get_error(archive.get()));
        const QString name = zip_names::entryName(archive.get(), zip_uint64_t(i));
        if (name.endsWith(QLatin1Char('/')) || name.endsWith(QLatin1Char('\\')))
            continue; // a folder
        // Tested before the allocation below. An entry of exactly 2147483648 bytes still passes.
        if (st.size > kLargestEntry)
            fail(QStringLiteral("O ficheiro %1 do arquivo zip é demasiado grande.").arg(name));
        zip_file_t *file = zip_fopen_index(archive.get(), zip_uint64_t(i), 0);
        if (!file)
            fail(damaged, zip_get_error(archive.get()));
        QByteArray content(qsizetype(st.size), Qt::Uninitialized);
        const zip_int64_t read = zip_fread(file, content.data(), st.size);
        zip_fclose(file);
        // A short read is refused too, so uninitialised bytes of content never reach the caller.
        if (read < 0 || zip_uint64_t(read) != st.size)
            fail(damaged, zip_get_error(archive.get()));
        entries.append({name, content});
    }
    return entries;
}

} // namespace wd::files
