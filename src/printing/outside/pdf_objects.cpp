#include "printing/outside/pdf_objects.h"

#include <QString>

namespace wd::printing::pdf {

namespace pdf_objects_cpp {

bool isSpace(char c) { return c == ' ' || c == '\n' || c == '\r' || c == '\t' || c == '\f' || c == '\0'; }

bool isDelimiter(char c)
{
    return c == '(' || c == ')' || c == '<' || c == '>' || c == '[' || c == ']' || c == '{' || c == '}'
        || c == '/' || c == '%';
}

void skipSpace(const QByteArray &d, qsizetype &p)
{
    while (p < d.size()) {
        if (isSpace(d[p])) {
            ++p;
        } else if (d[p] == '%') {
            while (p < d.size() && d[p] != '\n' && d[p] != '\r')
                ++p;
        } else {
            break;
        }
    }
}

// A run of regular characters (a number or a keyword).
QByteArray word(const QByteArray &d, qsizetype &p)
{
    const qsizetype start = p;
    while (p < d.size() && !isSpace(d[p]) && !isDelimiter(d[p]))
        ++p;
    return d.mid(start, p - start);
}

bool isInteger(const QByteArray &w)
{
    if (w.isEmpty())
        return false;
    for (char c : w)
        if (c < '0' || c > '9')
            return false;
    return true;
}

bool isNumber(const QByteArray &w)
{
    if (w.isEmpty())
        return false;
    bool digit = false;
    for (qsizetype i = 0; i < w.size(); ++i) {
        const char c = w[i];
        if (c >= '0' && c <= '9')
            digit = true;
        else if (!(c == '.' || ((c == '-' || c == '+') && i == 0)))
            return false;
    }
    return digit;
}

// A literal string "(...)" with nested brackets and escapes, kept as written.
bool literalString(const QByteArray &d, qsizetype &p)
{
    int depth = 0;
    for (; p < d.size(); ++p) {
        const char c = d[p];
        if (c == '\\') {
            ++p;
        } else if (c == '(') {
            ++depth;
        } else if (c == ')' && --depth == 0) {
            ++p;
            return true;
        }
    }
    return false;
}

std::optional<Value> parse(const QByteArray &d, qsizetype &p, int depth)
{
    if (depth > 64)
        return std::nullopt;
    skipSpace(d, p);
    if (p >= d.size())
        return std::nullopt;
    const char c = d[p];
    if (c == '/') {
        const qsizetype start = p++;
        word(d, p);
        return Value::rawToken(Value::Kind::Name, d.mid(start, p - start));
    }
    if (c == '(') {
        const qsizetype start = p;
        if (!literalString(d, p))
            return std::nullopt;
        return Value::rawToken(Value::Kind::String, d.mid(start, p - start));
    }
    if (c == '<' && p + 1 < d.size() && d[p + 1] == '<') {
        p += 2;
        Value dict = Value::dict();
        for (;;) {
            skipSpace(d, p);
            if (p + 1 < d.size() && d[p] == '>' && d[p + 1] == '>') {
                p += 2;
                return dict;
            }
            std::optional<Value> key = parse(d, p, depth + 1);
            if (!key || key->kind != Value::Kind::Name)
                return std::nullopt;
            std::optional<Value> value = parse(d, p, depth + 1);
            if (!value)
                return std::nullopt;
            dict.entries.append({key->raw.mid(1), std::move(*value)});
        }
    }
    if (c == '<') {
        const qsizetype end = d.indexOf('>', p);
        if (end < 0)
            return std::nullopt;
        Value s = Value::rawToken(Value::Kind::String, d.mid(p, end + 1 - p));
        p = end + 1;
        return s;
    }
    if (c == '[') {
        ++p;
        Value array = Value::array({});
        for (;;) {
            skipSpace(d, p);
            if (p < d.size() && d[p] == ']') {
                ++p;
                return array;
            }
            std::optional<Value> item = parse(d, p, depth + 1);
            if (!item)
                return std::nullopt;
            array.items.append(std::move(*item));
        }
    }
    const QByteArray w = word(d, p);
    if (w == "true" || w == "false")
        return Value::rawToken(Value::Kind::Bool, w);
    if (w == "null")
        return Value{};
    if (!isNumber(w))
        return std::nullopt;
    if (isInteger(w)) {
        // "n g R" is a reference.
        qsizetype ahead = p;
        skipSpace(d, ahead);
        const QByteArray g = word(d, ahead);
        if (isInteger(g)) {
            skipSpace(d, ahead);
            if (ahead < d.size() && d[ahead] == 'R'
                && (ahead + 1 == d.size() || isSpace(d[ahead + 1]) || isDelimiter(d[ahead + 1]))) {
                p = ahead + 1;
                return Value::ref(w.toInt(), g.toInt());
            }
        }
    }
    return Value::rawToken(Value::Kind::Number, w);
}

} // namespace pdf_objects_cpp

const Value *Value::get(const QByteArray &key) const
{
    for (const auto &[k, v] : entries)
        if (k == key)
            return &v;
    return nullptr;
}

Value *Value::get(const QByteArray &key)
{
    for (auto &[k, v] : entries)
        if (k == key)
            return &v;
    return nullptr;
}

void Value::set(const QByteArray &key, Value value)
{
    if (Value *there = get(key))
        *there = std::move(value);
    else
        entries.append({key, std::move(value)});
}

QByteArray Value::serialize() const
{
    switch (kind) {
    case Kind::Null: return QByteArrayLiteral("null");
    case Kind::Bool:
    case Kind::Number:
    case Kind::Name:
    case Kind::String: return raw;
    case Kind::Ref: return QByteArray::number(num) + ' ' + QByteArray::number(gen) + " R";
    case Kind::Array: {
        QByteArray out = "[";
        for (qsizetype i = 0; i < items.size(); ++i)
            out += (i ? " " : "") + items[i].serialize();
        return out + ']';
    }
    case Kind::Dict: {
        QByteArray out = "<<";
        for (const auto &[k, v] : entries)
            out += " /" + k + ' ' + v.serialize();
        return out + " >>";
    }
    }
    return {};
}

std::optional<Value> parseValue(const QByteArray &data, qsizetype &pos)
{
    return pdf_objects_cpp::parse(data, pos, 0);
}

QByteArray textString(const QString &text)
{
    QByteArray utf16 = "\xFE\xFF";
    for (QChar c : text) {
        utf16 += static_cast<char>(c.unicode() >> 8);
        utf16 += static_cast<char>(c.unicode() & 0xFF);
    }
    return '<' + utf16.toHex().toUpper() + '>';
}

bool Revision::read(const QByteArray &file, QByteArray &why)
{
    m_file = &file;
    m_objects.clear();
    const qsizetype at = file.lastIndexOf("startxref");
    if (at < 0) {
        why = "no startxref";
        return false;
    }
    qsizetype p = at + 9;
    pdf_objects_cpp::skipSpace(file, p);
    const QByteArray offset = pdf_objects_cpp::word(file, p);
    if (!pdf_objects_cpp::isInteger(offset)) {
        why = "no cross-reference offset";
        return false;
    }
    m_lastXref = offset.toLongLong();
    m_trailer = {};
    if (!readSection(m_lastXref, why, 0))
        return false;
    const Value *size = m_trailer.get("Size");
    const Value *root = m_trailer.get("Root");
    if (!size || size->kind != Value::Kind::Number || !root || root->kind != Value::Kind::Ref) {
        why = "the trailer has no Size or Root";
        return false;
    }
    m_size = size->raw.toInt();
    return true;
}

bool Revision::readSection(qint64 offset, QByteArray &why, int depth)
{
    using namespace pdf_objects_cpp;
    const QByteArray &d = *m_file;
    if (offset < 0 || offset >= d.size() || depth > 32) {
        why = "a cross-reference offset outside the file";
        return false;
    }
    qsizetype p = offset;
    skipSpace(d, p);
    if (word(d, p) != "xref") {
        why = "cross-reference streams are not supported";
        return false;
    }
    for (;;) {
        skipSpace(d, p);
        const QByteArray first = word(d, p);
        if (first == "trailer")
            break;
        skipSpace(d, p);
        const QByteArray count = word(d, p);
        if (!isInteger(first) || !isInteger(count)) {
            why = "a damaged cross-reference table";
            return false;
        }
        const int start = first.toInt();
        const int n = count.toInt();
        for (int i = 0; i < n; ++i) {
            skipSpace(d, p);
            const QByteArray where = word(d, p);
            skipSpace(d, p);
            const QByteArray gen = word(d, p);
            skipSpace(d, p);
            const QByteArray type = word(d, p);
            if (!isInteger(where) || !isInteger(gen) || (type != "n" && type != "f")) {
                why = "a damaged cross-reference entry";
                return false;
            }
            // A later revision's entry stands over an earlier one.
            if (!m_objects.contains(start + i) && type == "n")
                m_objects.insert(start + i, {where.toLongLong(), gen.toInt()});
            else if (!m_objects.contains(start + i))
                m_objects.insert(start + i, {-1, gen.toInt()});
        }
    }
    std::optional<Value> trailer = parseValue(d, p);
    if (!trailer || trailer->kind != Value::Kind::Dict) {
        why = "a damaged trailer";
        return false;
    }
    if (depth == 0)
        m_trailer = *trailer;
    if (const Value *prev = trailer->get("Prev"); prev && prev->kind == Value::Kind::Number)
        return readSection(prev->raw.toLongLong(), why, depth + 1);
    return true;
}

std::optional<Value> Revision::object(int num) const
{
    using namespace pdf_objects_cpp;
    const auto found = m_objects.constFind(num);
    if (!m_file || found == m_objects.constEnd() || found->first < 0 || found->first >= m_file->size())
        return std::nullopt;
    const QByteArray &d = *m_file;
    qsizetype p = found->first;
    skipSpace(d, p);
    if (word(d, p).toInt() != num)
        return std::nullopt;
    skipSpace(d, p);
    word(d, p);
    skipSpace(d, p);
    if (word(d, p) != "obj")
        return std::nullopt;
    return parseValue(d, p);
}

std::optional<Value> Revision::resolve(const Value &v) const
{
    if (v.kind == Value::Kind::Ref)
        return object(v.num);
    return v;
}

} // namespace wd::printing::pdf
