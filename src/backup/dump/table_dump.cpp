#include "backup/dump/table_dump.h"

#include "platform/db/ado_types.h"
#include "platform/runtime/codepage.h"
#include "platform/runtime/rt_error.h"

#include <QFile>

#include <algorithm>
#include <bit>
#include <cstring>
#include <limits>

namespace wd::backup::dump {

static_assert(std::endian::native == std::endian::little, "the dump's numbers are written as the machine holds them");

namespace table_dump_cpp {

constexpr qint64 kTextLimit = 65535;
constexpr qint64 kReadPiece = 1 << 16;

QString guidText(const Variant &value)
{
    QString text = value.toString().trimmed().toUpper();
    if (!text.startsWith(QLatin1Char('{')))
        text = QLatin1Char('{') + text + QLatin1Char('}');
    return text;
}

} // namespace table_dump_cpp

Tag tagForAdoType(int adoType)
{
    using T = db::AdoType;
    switch (T(adoType)) {
    case T::SmallInt: return Tag::Integer;
    case T::Integer: return Tag::Long;
    case T::Single: return Tag::Single;
    case T::Double: return Tag::Double;
    case T::Currency: return Tag::Currency;
    case T::Date: case T::DBDate: case T::DBTime: case T::DBTimeStamp: return Tag::Date;
    case T::Boolean: return Tag::Boolean;
    case T::Decimal: case T::Numeric: case T::BigInt: case T::UnsignedBigInt: case T::UnsignedInt:
        return Tag::Decimal;
    case T::TinyInt: case T::UnsignedTinyInt: return Tag::Byte;
    case T::UnsignedSmallInt: return Tag::Long;
    case T::Binary: case T::VarBinary: case T::LongVarBinary: return Tag::Bytes;
    default: return Tag::String;
    }
}

std::optional<QByteArray> textField(const QString &text)
{
    if (text.size() > table_dump_cpp::kTextLimit)
        return std::nullopt;
    QByteArray out(2 + text.size(), Qt::Uninitialized);
    const quint16 length = quint16(text.size());
    std::memcpy(out.data(), &length, 2);
    if (!ansi::fromUnicodeExact(text, out.data() + 2))
        return std::nullopt;
    return out;
}

// ---- writing --------------------------------------------------------------------------------------

DumpWriter::DumpWriter(const QString &path) : m_path(path)
{
    m_file = std::fopen(QFile::encodeName(path).constData(), "wb");
    if (!m_file)
        throw RtError(rterr::PathFileAccessError, QStringLiteral("Não foi possível criar o ficheiro %1.").arg(path));
    std::setvbuf(m_file, nullptr, _IOFBF, 1 << 16);
}

DumpWriter::~DumpWriter()
{
    if (m_file)
        std::fclose(m_file);
}

void DumpWriter::put(const void *bytes, size_t size)
{
    if (std::fwrite(bytes, 1, size, m_file) != size)
        m_failed = true;
}

void DumpWriter::columnCount(int count)
{
    putNumber(qint16(count));
}

bool DumpWriter::layout(const LayoutColumn &column)
{
    const std::optional<QByteArray> name = textField(column.name);
    const std::optional<QByteArray> type = textField(column.typeName);
    if (!name || !type)
        return false;
    put(name->constData(), size_t(name->size()));
    put(type->constData(), size_t(type->size()));
    putNumber(column.precision);
    putNumber(column.scale);
    return true;
}

Refusal DumpWriter::field(const QByteArray &nameField, const Variant &value, Tag tag, qint16 adoType)
{
    const bool nothing = value.isNull() || value.isEmpty();
    // A text is encoded first: a refused one leaves nothing of its record.
    QByteArray text;
    if (!nothing && tag == Tag::String) {
        const QString s = db::AdoType(adoType) == db::AdoType::GUID ? table_dump_cpp::guidText(value) : value.toString();
        if (s.size() > table_dump_cpp::kTextLimit)
            return Refusal::TextTooLong;
        text.resize(s.size());
        if (!ansi::fromUnicodeExact(s, text.data()))
            return Refusal::OutsideCodePage;
    }
    put(nameField.constData(), size_t(nameField.size()));
    if (nothing) {
        putNumber(qint16(value.isNull() ? Tag::Null : Tag::Empty));
        putNumber(adoType);
        return Refusal::None;
    }
    putNumber(qint16(tag));
    switch (tag) {
    case Tag::Integer: putNumber(value.toInteger()); break;
    case Tag::Long: putNumber(value.toLong()); break;
    case Tag::Single: putNumber(float(value.toDouble())); break;
    case Tag::Double: putNumber(value.toDouble()); break;
    case Tag::Currency: putNumber(value.toCurrency().scaled()); break;
    case Tag::Date: putNumber(value.toDate().serial()); break;
    case Tag::Boolean: putNumber(qint16(value.toBool() ? -1 : 0)); break;
    case Tag::Byte: putNumber(quint8(value.toLong())); break;
    case Tag::Decimal: {
        // The Automation DECIMAL after its reserved word: scale, sign, high
        // 32 bits and low 64 bits of the 96-bit magnitude.
        const Decimal d = value.toDecimal();
        const __int128 m = d.mantissa();
        const unsigned __int128 magnitude = m < 0 ? (unsigned __int128)(-m) : (unsigned __int128)m;
        putNumber(quint8(d.scale()));
        putNumber(quint8(m < 0 ? 0x80 : 0));
        putNumber(quint32(magnitude >> 64));
        putNumber(quint64(magnitude));
        break;
    }
    case Tag::Bytes: {
        // A one-dimensional array descriptor: dimensions, elements, lower bound.
        const QByteArray bytes = value.toBytes();
        putNumber(qint16(1));
        putNumber(qint32(bytes.size()));
        putNumber(qint32(0));
        put(bytes.constData(), size_t(bytes.size()));
        break;
    }
    default:
        putNumber(quint16(text.size()));
        put(text.constData(), size_t(text.size()));
    }
    putNumber(adoType);
    return Refusal::None;
}

void DumpWriter::finish()
{
    const bool closed = std::fclose(m_file) == 0;
    m_file = nullptr;
    if (m_failed || !closed)
        throw RtError(rterr::PathFileAccessError, QStringLiteral("Não foi possível gravar o ficheiro %1.").arg(m_path));
}

// ---- reading --------------------------------------------------------------------------------------

DumpReader::DumpReader(Source source, QString fileName) : m_source(std::move(source)), m_fileName(std::move(fileName)) {}

void DumpReader::damaged(const QString &why) const
{
    throw RtError(kDumpDamaged, QStringLiteral("O ficheiro %1 da cópia de segurança está danificado: %2.").arg(m_fileName, why));
}

void DumpReader::need(qint64 size)
{
    using namespace table_dump_cpp;
    if (m_end - m_begin >= size)
        return;
    // What is left goes to the front; the buffer grows to hold the largest value.
    const qint64 left = m_end - m_begin;
    if (m_begin > 0) {
        std::memmove(m_buffer.data(), m_buffer.data() + m_begin, size_t(left));
        m_begin = 0;
        m_end = left;
    }
    if (qint64(m_buffer.size()) < std::max(size, kReadPiece))
        m_buffer.resize(size_t(std::max(size, kReadPiece)));
    while (m_end < size && !m_sourceEnded) {
        const qint64 n = m_source(m_buffer.data() + m_end, qint64(m_buffer.size()) - m_end);
        if (n < 0)
            damaged(QStringLiteral("não foi possível lê-lo"));
        if (n == 0)
            m_sourceEnded = true;
        m_end += n;
    }
    if (m_end < size)
        damaged(QStringLiteral("termina a meio de um registo"));
}

void DumpReader::read(void *out, qint64 size)
{
    need(size);
    std::memcpy(out, m_buffer.data() + m_begin, size_t(size));
    m_begin += size;
}

bool DumpReader::atEnd()
{
    if (m_end > m_begin)
        return false;
    if (m_sourceEnded)
        return true;
    m_begin = m_end = 0;
    if (m_buffer.empty())
        m_buffer.resize(size_t(table_dump_cpp::kReadPiece));
    const qint64 n = m_source(m_buffer.data(), qint64(m_buffer.size()));
    if (n < 0)
        damaged(QStringLiteral("não foi possível lê-lo"));
    if (n == 0)
        m_sourceEnded = true;
    m_end = n;
    return n == 0;
}

QString DumpReader::text()
{
    const quint16 length = number<quint16>();
    need(length);
    const QString out = ansi::toUnicode(QByteArray::fromRawData(m_buffer.data() + m_begin, length));
    m_begin += length;
    return out;
}

// A field's name, decoded once for its place in the row: the same bytes at
// the same place hand out the text already made.
QString DumpReader::fieldName()
{
    const quint16 length = number<quint16>();
    need(length);
    const char *bytes = m_buffer.data() + m_begin;
    m_begin += length;
    KnownName &known = m_names[m_nextName];
    m_nextName = (m_nextName + 1) % m_names.size();
    if (known.bytes.size() != length || std::memcmp(known.bytes.constData(), bytes, length) != 0) {
        known.bytes = QByteArray(bytes, length);
        known.text = ansi::toUnicode(known.bytes);
    }
    return known.text;
}

int DumpReader::columnCount()
{
    const qint16 count = number<qint16>();
    if (count < 0)
        damaged(QStringLiteral("o número de colunas é negativo"));
    m_names.assign(size_t(std::max<int>(count, 1)), KnownName());
    m_nextName = 0;
    return count;
}

LayoutColumn DumpReader::layout(bool withScale)
{
    LayoutColumn c;
    c.name = text();
    c.typeName = text();
    c.precision = number<qint32>();
    if (withScale)
        c.scale = number<qint32>();
    return c;
}

Variant DumpReader::value(Tag tag)
{
    using namespace table_dump_cpp;
    switch (tag) {
    case Tag::Empty: return Variant();
    case Tag::Null: return Variant::null();
    case Tag::Integer: return Variant::fromInteger(number<qint16>());
    case Tag::Long: return Variant::fromLong(number<qint32>());
    case Tag::Single: return Variant::fromSingle(number<float>());
    case Tag::Double: return Variant(number<double>());
    case Tag::Currency: return Variant(Currency::fromScaled(number<qint64>()));
    case Tag::Date: {
        const double serial = number<double>();
        try {
            return Variant(Date::fromSerial(serial));
        } catch (const RtError &) {
            damaged(QStringLiteral("tem uma data fora do intervalo possível"));
        }
    }
    case Tag::String: return Variant(text());
    case Tag::Boolean: return Variant(number<qint16>() != 0);
    case Tag::Byte: return Variant::fromByte(number<quint8>());
    case Tag::Decimal: {
        const quint8 scale = number<quint8>();
        const quint8 sign = number<quint8>();
        const quint32 high = number<quint32>();
        const quint64 low = number<quint64>();
        if (scale > 28 || (sign != 0 && sign != 0x80))
            damaged(QStringLiteral("tem um número decimal inválido"));
        const unsigned __int128 magnitude = ((unsigned __int128)high << 64) | low;
        const __int128 m = __int128(magnitude);
        return Variant(Decimal(sign ? -m : m, scale));
    }
    case Tag::Bytes: {
        const qint16 dimensions = number<qint16>();
        if (dimensions != 1)
            damaged(QStringLiteral("tem uma lista de bytes de %1 dimensões").arg(dimensions));
        const qint32 count = number<qint32>();
        number<qint32>(); // the lower bound, which the bytes do not depend on
        if (count < 0)
            damaged(QStringLiteral("tem uma lista de bytes de tamanho negativo"));
        need(count);
        QByteArray bytes(m_buffer.data() + m_begin, count);
        m_begin += count;
        return Variant(bytes);
    }
    }
    damaged(QStringLiteral("tem um valor de tipo desconhecido (%1)").arg(qint16(tag)));
}

void DumpReader::field(Field &out)
{
    out.name = fieldName();
    const qint16 tag = number<qint16>();
    switch (Tag(tag)) {
    case Tag::Empty: case Tag::Null: case Tag::Integer: case Tag::Long: case Tag::Single: case Tag::Double:
    case Tag::Currency: case Tag::Date: case Tag::String: case Tag::Boolean: case Tag::Decimal: case Tag::Byte:
    case Tag::Bytes:
        break;
    default:
        damaged(QStringLiteral("tem um valor de tipo desconhecido (%1)").arg(tag));
    }
    out.tag = Tag(tag);
    out.value = value(out.tag);
    out.adoType = number<qint16>();
}

} // namespace wd::backup::dump
