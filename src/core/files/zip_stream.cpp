/*
 * Writes and reads zip archives on disk without holding whole entries in memory. ZipWriter queues
 * files with addFile, and close() does the real work of reading, compressing and saving them, so a
 * progress function has to be set before it. ZipReader lists all entries when it is constructed; a
 * position in that list is what find returns and what open and extract take. A Stream reads
 * through its reader's archive, so it must not be read after the reader is gone.
 */
#include "core/files/zip_stream.h"

#include "core/files/zip_names.h"
#include "platform/runtime/rt_error.h"

#include <QFile>
#include <QFileInfo>

#include <sys/stat.h>

namespace wd::files {

namespace zip_stream_cpp {
namespace {

[[noreturn]] void fail(const QString &what, zip_error_t *error = nullptr)
{
    QString text = what;
    if (error && zip_error_code_zip(error) != ZIP_ER_OK)
        text += QStringLiteral(" (%1)").arg(QString::fromUtf8(zip_error_strerror(error)));
    throw RtError(rterr::PathFileAccessError, text);
}

// The state pointer is the address of m_progress, as registered in ZipWriter::close().
void progressOf(zip_t *, double share, void *state)
{
    const auto *progress = static_cast<const std::function<void(double)> *>(state);
    if (progress && *progress)
        (*progress)(share);
}

// Unix archivers keep the file's mode in the high half of the external attributes.
bool isLink(zip_t *archive, zip_uint64_t index)
{
    zip_uint8_t system = 0;
    zip_uint32_t attributes = 0;
    if (zip_file_get_external_attributes(archive, index, 0, &system, &attributes) < 0)
        return false;
    // The high half means a Unix mode only when the entry names Unix as its system. A link with
    // mode 0120777 has attributes 0xA1FF0000; shifted by 16 that is 0xA1FF, which S_ISLNK accepts.
    return system == ZIP_OPSYS_UNIX && S_ISLNK((attributes >> 16) & 0xFFFF);
}

} // namespace
} // namespace zip_stream_cpp

ZipWriter::ZipWriter(const QString &archivePath, int level) : m_path(archivePath), m_level(qBound(0, level, 9))
{
    int code = 0;
    m_archive = zip_open(QFile::encodeName(archivePath).constData(), ZIP_CREATE | ZIP_TRUNCATE, &code);
    if (!m_archive) {
        zip_error_t error;
        // zip_open gives only a number here, so an error object is made from it to get the text,
        // which is copied before the object is finalised.
        zip_error_init_with_code(&error, code);
        const QString reason = QString::fromUtf8(zip_error_strerror(&error));
        zip_error_fini(&error);
        throw RtError(rterr::PathFileAccessError,
                      QStringLiteral("Não foi possível criar o arquivo %1 (%2).").arg(archivePath, reason));
    }
}

ZipWriter::~ZipWriter()
{
    if (m_archive)
        zip_discard(m_archive);
}

void ZipWriter::addFile(const QString &entryName, const QString &filePath, const QDateTime &modified)
{
    using namespace zip_stream_cpp;
    const QString failure = QStringLiteral("Não foi possível juntar o ficheiro %1 ao arquivo zip.").arg(entryName);
    // Start 0 and length -1 take the whole file. The file must stay in place, unchanged, until
    // close() has read it.
    zip_source_t *source = zip_source_file(m_archive, QFile::encodeName(filePath).constData(), 0, -1);
    if (!source)
        fail(failure, zip_get_error(m_archive));
    const zip_names::StoredName name = zip_names::storedName(entryName);
    const zip_int64_t index = zip_file_add(m_archive, name.bytes.constData(), source, name.encoding);
    // A name already in the archive also ends here, because the overwrite flag is not given. The
    // source is still ours to free, as libzip takes it over only on success.
    if (index < 0) {
        zip_source_free(source);
        fail(failure, zip_get_error(m_archive));
    }
    const zip_uint64_t entry = zip_uint64_t(index);
    // libzip takes deflate level 0 to mean its default level, so level 0 has to select the store
    // method instead.
    const zip_int32_t method = m_level == 0 ? ZIP_CM_STORE : ZIP_CM_DEFLATE;
    if (zip_set_file_compression(m_archive, entry, method, zip_uint32_t(m_level)) < 0
        || zip_file_set_mtime(m_archive, entry, time_t(modified.toSecsSinceEpoch()), 0) < 0)
        fail(failure, zip_get_error(m_archive));
}

void ZipWriter::setProgress(std::function<void(double)> progress)
{
    m_progress = std::move(progress);
}

void ZipWriter::close()
{
    using namespace zip_stream_cpp;
    // 0.01 asks for a call at about each hundredth of the work. libzip keeps the address of
    // m_progress, which stays valid because the member outlives zip_close.
    if (m_progress)
        zip_register_progress_callback_with_state(m_archive, 0.01, &progressOf, nullptr, &m_progress);
    if (zip_close(m_archive) < 0)
        fail(QStringLiteral("Não foi possível gravar o arquivo %1.").arg(m_path), zip_get_error(m_archive));
    // zip_close has freed the archive, so the destructor must not discard it. After a failure the
    // pointer is kept and the destructor does discard it.
    m_archive = nullptr;
}

ZipReader::ZipReader(const QString &archivePath) : m_path(archivePath)
{
    using namespace zip_stream_cpp;
    // Tested first so that a missing file gets its own error number; a folder at that path counts
    // as missing too.
    if (!QFileInfo(archivePath).isFile())
        throw RtError(rterr::FileNotFound, QStringLiteral("O arquivo %1 não existe.").arg(archivePath));
    int code = 0;
    m_archive = zip_open(QFile::encodeName(archivePath).constData(), ZIP_RDONLY | ZIP_CHECKCONS, &code);
    if (!m_archive)
        throw RtError(rterr::PathFileAccessError,
                      QStringLiteral("O arquivo %1 está danificado ou não é um arquivo zip.").arg(archivePath));
    const zip_int64_t count = zip_get_num_entries(m_archive, 0);
    for (zip_int64_t i = 0; i < count; ++i) {
        zip_stat_t st;
        zip_stat_init(&st);
        if (zip_stat_index(m_archive, zip_uint64_t(i), 0, &st) < 0 || !(st.valid & ZIP_STAT_SIZE))
            fail(QStringLiteral("O arquivo %1 está danificado.").arg(archivePath), zip_get_error(m_archive));
        Entry e;
        e.name = zip_names::entryName(m_archive, zip_uint64_t(i));
        e.size = qint64(st.size);
        e.folder = e.name.endsWith(QLatin1Char('/')) || e.name.endsWith(QLatin1Char('\\'));
        e.link = isLink(m_archive, zip_uint64_t(i));
        // Folders and links are kept in the list as well, so each position equals libzip's own
        // index and can be passed to open() unchanged.
        m_entries.append(e);
    }
}

ZipReader::~ZipReader()
{
    if (m_archive)
        zip_discard(m_archive);
}

int ZipReader::find(const QString &name) const
{
    // When names differ only in case or occur twice, the lowest position wins.
    for (int i = 0; i < m_entries.size(); ++i)
        if (m_entries[i].name.compare(name, Qt::CaseInsensitive) == 0)
            return i;
    return -1;
}

ZipReader::Stream::~Stream()
{
    zip_fclose(m_file);
}

qint64 ZipReader::Stream::read(char *buffer, qint64 size)
{
    const zip_int64_t n = zip_fread(m_file, buffer, zip_uint64_t(size));
    return n < 0 ? -1 : qint64(n);
}

std::unique_ptr<ZipReader::Stream> ZipReader::open(int entry) const
{
    // An index outside the list, such as the -1 from find, becomes one that libzip rejects;
    // value() then gives an empty name for the message instead of reading out of range.
    zip_file_t *file = zip_fopen_index(m_archive, zip_uint64_t(entry), 0);
    if (!file)
        zip_stream_cpp::fail(QStringLiteral("Não foi possível ler %1 do arquivo %2.").arg(m_entries.value(entry).name, m_path),
                             zip_get_error(m_archive));
    // Stream's constructor is private to ZipReader, so make_unique could not call it.
    return std::unique_ptr<Stream>(new Stream(file));
}

void ZipReader::extract(int entry, const QString &filePath) const
{
    const QString failure = QStringLiteral("Não foi possível extrair %1 do arquivo %2.").arg(m_entries.value(entry).name, m_path);
    // The entry is opened before the output, so one that cannot be opened leaves no file behind.
    // NewOnly then makes an existing file fail untouched.
    std::unique_ptr<Stream> in = open(entry);
    QFile out(filePath);
    if (!out.open(QIODevice::WriteOnly | QIODevice::NewOnly))
        throw RtError(rterr::PathFileAccessError, failure);
    char buffer[1 << 16];
    for (;;) {
        const qint64 n = in->read(buffer, sizeof buffer);
        // A read error or a short write removes the partial file, so no truncated copy is left
        // under the final name.
        if (n < 0 || (n > 0 && out.write(buffer, n) != n)) {
            out.remove();
            throw RtError(rterr::PathFileAccessError, failure);
        }
        if (n == 0)
            break;
    }
    // QFile buffers writes, so a full disk may show only at this flush.
    if (!out.flush()) {
        out.remove();
        throw RtError(rterr::PathFileAccessError, failure);
    }
}

} // namespace wd::files
