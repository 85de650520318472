#pragma once

// The table dump file of a backup: the column count, one layout record per
// column, then the rows, each as one field record per column. Little-endian,
// no header and no end marker; a stored format shared with the suite's
// Windows programs.
//
// Text field: 16-bit length, then that many Windows-1252 bytes.
// Layout record: name and type name as text fields, 32-bit precision, and
// (in files of the current form) 32-bit scale.
// Field record: name as text field, typed value (16-bit tag and its bytes),
// 16-bit ADO type.

#include "platform/runtime/variant.h"

#include <QByteArray>
#include <QString>

#include <cstdio>
#include <functional>
#include <optional>
#include <vector>

namespace wd::backup::dump {

// The tags of typed values: the Automation variant types.
enum class Tag : qint16 {
    Empty = 0,
    Null = 1,
    Integer = 2,
    Long = 3,
    Single = 4,
    Double = 5,
    Currency = 6,
    Date = 7,
    String = 8,
    Boolean = 11,
    Decimal = 14,
    Byte = 17,
    Bytes = 8209
};

// The tag a column's values are written with, from its ADO type: bigint and
// the other exact numbers as decimals, every text and GUID as text, every
// binary type as bytes.
Tag tagForAdoType(int adoType);

// A text field's bytes; nullopt for a text longer than 65,535 bytes or one
// holding a character outside Windows-1252.
std::optional<QByteArray> textField(const QString &text);

struct LayoutColumn {
    QString name;
    QString typeName;
    qint32 precision = 0;
    qint32 scale = 0;
};

// Why a value could not be written.
enum class Refusal { None, TextTooLong, OutsideCodePage };

// Writes a dump file through the C library's buffered stream.
class DumpWriter {
public:
    // Creates or replaces the file; RtError 75 when it cannot be made.
    explicit DumpWriter(const QString &path);
    ~DumpWriter();
    DumpWriter(const DumpWriter &) = delete;
    DumpWriter &operator=(const DumpWriter &) = delete;

    void columnCount(int count);
    // False when a name does not fit a text field (nothing written then).
    bool layout(const LayoutColumn &column);
    // A field record: the name's text field as textField made it, the value
    // under the tag (Null values under tag 1), the ADO type.
    Refusal field(const QByteArray &nameField, const Variant &value, Tag tag, qint16 adoType);
    // Flushes and closes; RtError 75 when the file could not be written whole.
    void finish();

private:
    void put(const void *bytes, size_t size);
    template <class T> void putNumber(T value) { put(&value, sizeof value); }
    std::FILE *m_file = nullptr;
    QString m_path;
    bool m_failed = false;
};

// The error number of a damaged dump file.
inline constexpr long kDumpDamaged = 321;

// Reads a dump file from a source of bytes, refusing what the format cannot
// hold: a file cut short, an unknown tag, a value its tag cannot take. Every
// refusal raises RtError kDumpDamaged naming the file.
class DumpReader {
public:
    // Fills up to `size` bytes; the count read, 0 at the end, negative on failure.
    using Source = std::function<qint64(char *buffer, qint64 size)>;
    DumpReader(Source source, QString fileName);

    int columnCount();
    LayoutColumn layout(bool withScale);
    bool atEnd();

    struct Field {
        QString name;
        Variant value;
        Tag tag = Tag::Empty;
        qint16 adoType = 0;
    };
    void field(Field &out);

    [[noreturn]] void damaged(const QString &why) const;

private:
    void need(qint64 size);
    void read(void *out, qint64 size);
    template <class T> T number()
    {
        T value;
        read(&value, sizeof value);
        return value;
    }
    QString text();
    QString fieldName();
    Variant value(Tag tag);

    Source m_source;
    QString m_fileName;
    std::vector<char> m_buffer;
    qint64 m_begin = 0;
    qint64 m_end = 0;
    bool m_sourceEnded = false;
    // The field names of the last row by place: each row repeats them.
    struct KnownName {
        QByteArray bytes;
        QString text;
    };
    std::vector<KnownName> m_names = std::vector<KnownName>(1);
    size_t m_nextName = 0;
};

} // namespace wd::backup::dump
