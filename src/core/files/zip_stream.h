#pragma once

// Zip archives too large to hold in memory: written from files entry by
// entry, and read entry by entry as streams. Plain entries the suite's
// Windows programs read: deflated (stored at level 0), DOS times, no data
// descriptors, Zip64 only for an entry or archive beyond 4 GiB.

#include <QDateTime>
#include <QList>
#include <QString>

#include <functional>
#include <memory>

struct zip;
struct zip_file;

namespace wd::files {

class ZipWriter {
public:
    // A new archive at the path, replacing any file there when it is closed
    // (until then the old file stays). RtError 75 when it cannot be begun.
    ZipWriter(const QString &archivePath, int level);
    ~ZipWriter(); // an archive not closed is discarded
    ZipWriter(const ZipWriter &) = delete;
    ZipWriter &operator=(const ZipWriter &) = delete;

    // The file's contents under the entry name (in code page 850 when it is
    // not plain ASCII, the page of the Windows programs' names), read when
    // the archive is closed. RtError 75 when it cannot be added.
    void addFile(const QString &entryName, const QString &filePath, const QDateTime &modified);
    // Called while the archive is written, with the share done (0 to 1).
    void setProgress(std::function<void(double)> progress);
    // Writes the archive; RtError 75 with libzip's reason when it fails.
    void close();

private:
    zip *m_archive = nullptr;
    QString m_path;
    int m_level = 0;
    std::function<void(double)> m_progress;
};

class ZipReader {
public:
    struct Entry {
        QString name;     // as stored (code page 850 or UTF-8 when marked)
        qint64 size = 0;  // uncompressed
        bool folder = false;
        bool link = false; // a symbolic link as Unix archivers store one
    };
    // RtError 53 when the file is missing, 75 when it is no zip archive or
    // its directory is damaged.
    explicit ZipReader(const QString &archivePath);
    ~ZipReader();
    ZipReader(const ZipReader &) = delete;
    ZipReader &operator=(const ZipReader &) = delete;

    const QList<Entry> &entries() const { return m_entries; }
    // The first entry of that name without regard to case, -1 when none.
    int find(const QString &name) const;

    // One entry's bytes in order; read() gives the count read, 0 at the end
    // and -1 when the entry cannot be read (damaged data, a wrong CRC at its end).
    class Stream {
    public:
        ~Stream();
        Stream(const Stream &) = delete;
        Stream &operator=(const Stream &) = delete;
        qint64 read(char *buffer, qint64 size);

    private:
        friend class ZipReader;
        explicit Stream(zip_file *file) : m_file(file) {}
        zip_file *m_file;
    };
    // RtError 75 when the entry cannot be opened.
    std::unique_ptr<Stream> open(int entry) const;
    // Copies the entry into a new file; RtError 75 when it cannot be read or written.
    void extract(int entry, const QString &filePath) const;

private:
    zip *m_archive = nullptr;
    QString m_path;
    QList<Entry> m_entries;
};

} // namespace wd::files
