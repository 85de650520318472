#pragma once

// Just enough of the PDF file structure to append an incremental update:
// values as a small tree, the last revision's cross-reference table and
// trailer, and objects read at their offsets. Numbers, names and strings keep
// the bytes they were written with, so a value written back reads the same.

#include <QByteArray>
#include <QHash>
#include <QList>
#include <QPair>

#include <optional>

namespace wd::printing::pdf {

struct Value {
    enum class Kind { Null, Bool, Number, Name, String, Array, Dict, Ref };
    Kind kind = Kind::Null;
    QByteArray raw; // Bool, Number, Name (with its "/"), String (with its delimiters)
    int num = 0;    // Ref
    int gen = 0;    // Ref
    QList<Value> items;                      // Array
    QList<QPair<QByteArray, Value>> entries; // Dict, keys without "/"

    static Value name(const QByteArray &n) { return {Kind::Name, '/' + n, 0, 0, {}, {}}; }
    static Value number(qint64 n) { return {Kind::Number, QByteArray::number(n), 0, 0, {}, {}}; }
    static Value ref(int n, int g) { return {Kind::Ref, {}, n, g, {}, {}}; }
    static Value array(QList<Value> items) { return {Kind::Array, {}, 0, 0, std::move(items), {}}; }
    static Value dict() { return {Kind::Dict, {}, 0, 0, {}, {}}; }
    static Value rawToken(Kind kind, const QByteArray &bytes) { return {kind, bytes, 0, 0, {}, {}}; }

    bool isName(const char *n) const { return kind == Kind::Name && raw == QByteArray("/") + n; }
    const Value *get(const QByteArray &key) const;
    Value *get(const QByteArray &key);
    void set(const QByteArray &key, Value value);
    QByteArray serialize() const;
};

// Parses the value that begins at `pos` (whitespace and comments skipped
// first) and moves `pos` past it; nothing when the bytes are no PDF value.
std::optional<Value> parseValue(const QByteArray &data, qsizetype &pos);

// A text as a PDF text string: UTF-16BE with its byte-order mark, in hex.
QByteArray textString(const QString &text);

// The last revision of a PDF file: where each object is, and the trailer.
class Revision {
public:
    // False with a reason when the file has no readable cross-reference
    // table (cross-reference streams are not read).
    bool read(const QByteArray &file, QByteArray &why);

    const Value &trailer() const { return m_trailer; }
    qint64 lastXref() const { return m_lastXref; }
    int size() const { return m_size; }
    // The object's value (its stream, if any, is not read).
    std::optional<Value> object(int num) const;
    int generation(int num) const { return m_objects.value(num).second; }
    // The object a value stands for: the value itself, or the object it refers to.
    std::optional<Value> resolve(const Value &v) const;

private:
    bool readSection(qint64 offset, QByteArray &why, int depth);

    const QByteArray *m_file = nullptr;
    Value m_trailer;
    qint64 m_lastXref = -1;
    int m_size = 0;
    QHash<int, QPair<qint64, int>> m_objects; // number -> (offset, generation)
};

} // namespace wd::printing::pdf
