#include "platform/db/embedded/embedded_result.h"

#include "platform/db/tsql/sqlite_text.h"
#include "platform/db/tsql/tsql_decimal.h"
#include "platform/db/tsql/tsql_money.h"
#include "platform/runtime/int128.h"

#include "platform/runtime/rt_error.h"

#include <sqlite3.h>

#include <algorithm>
#include <cmath>
#include <iterator>
#include <optional>

namespace wd::db::embedded {

namespace result_detail {
namespace {


using sqlite_text::numberText;

wd::Variant bytesOf(sqlite3_value *v)
{
    return wd::Variant(QByteArray(static_cast<const char *>(sqlite3_value_blob(v)), sqlite3_value_bytes(v)));
}

wd::Variant byStorage(sqlite3_value *v)
{
    switch (sqlite3_value_type(v)) {
    case SQLITE_INTEGER: {
        const qint64 n = sqlite3_value_int64(v);
        return n >= INT32_MIN && n <= INT32_MAX ? wd::Variant(int(n)) : wd::Variant(n);
    }
    case SQLITE_FLOAT:
        return wd::Variant(sqlite3_value_double(v));
    case SQLITE_BLOB:
        return bytesOf(v);
    case SQLITE_NULL:
        return wd::Variant::null();
    default:
        return wd::Variant(sqlite_text::valueText(v));
    }
}

// Two to four digits at `p`, as a number; -1 when one is not a digit.
int digitsAt(const char *p, int count)
{
    int n = 0;
    for (int i = 0; i < count; ++i) {
        const unsigned d = unsigned(p[i]) - unsigned('0');
        if (d > 9)
            return -1;
        n = n * 10 + int(d);
    }
    return n;
}

// The forms a datetime column is kept in ("yyyy-mm-dd", with " HH:mm:ss" or
// "THH:mm:ss", and ".zzz"), read straight from SQLite's bytes; nullopt for any
// other text, which the general reading of the run time's Date then takes.
std::optional<wd::Date> keptDate(const char *p, int size)
{
    if (size != 10 && size != 19 && size != 23)
        return std::nullopt;
    if (p[4] != '-' || p[7] != '-')
        return std::nullopt;
    const int y = digitsAt(p, 4), mo = digitsAt(p + 5, 2), d = digitsAt(p + 8, 2);
    if (y < 100 || mo < 0 || d < 0)
        return std::nullopt;
    const QDate date(y, mo, d);
    if (!date.isValid())
        return std::nullopt;
    if (size == 10)
        return wd::Date::fromDate(date);
    if ((p[10] != ' ' && p[10] != 'T') || p[13] != ':' || p[16] != ':')
        return std::nullopt;
    const int h = digitsAt(p + 11, 2), mi = digitsAt(p + 14, 2), sec = digitsAt(p + 17, 2);
    int ms = 0;
    if (size == 23) {
        if (p[19] != '.')
            return std::nullopt;
        ms = digitsAt(p + 20, 3);
    }
    if (h < 0 || mi < 0 || sec < 0 || ms < 0)
        return std::nullopt;
    const QTime time(h, mi, sec, ms);
    if (!time.isValid())
        return std::nullopt;
    return wd::Date::fromDate(date, time);
}

} // namespace
} // namespace result_detail

ValueReader ValueReader::forType(const tsql::SqlType &type)
{
    ValueReader r;
    switch (type.kind()) {
    case tsql::ValueKind::Text:
        r.kind = Kind::Text;
        break;
    case tsql::ValueKind::Integer:
        r.kind = type.name == QLatin1String("smallint") ? Kind::Int16
            : type.name == QLatin1String("tinyint")     ? Kind::Byte
            : type.name == QLatin1String("bigint")      ? Kind::Int64
                                                        : Kind::Int;
        break;
    case tsql::ValueKind::Bit:
        r.kind = Kind::Bit;
        break;
    case tsql::ValueKind::Money:
        r.kind = Kind::Money;
        break;
    case tsql::ValueKind::Numeric:
        r.kind = Kind::Numeric;
        // The run time's Decimal keeps at most 28 places.
        r.scale = std::min(type.scale, 28);
        break;
    case tsql::ValueKind::Float:
        r.kind = Kind::Float;
        break;
    case tsql::ValueKind::Real:
        r.kind = Kind::Real;
        break;
    case tsql::ValueKind::DateTime:
        r.kind = Kind::DateTime;
        break;
    case tsql::ValueKind::Binary:
        r.kind = Kind::Binary;
        break;
    default:
        r.kind = Kind::Storage;
    }
    return r;
}

// A kept numeric's count as the program's Decimal; beyond what it holds (more
// than 28 decimals or 96 bits), its exact digits as a text.
static wd::Variant storedDecimal(__int128 scaled, int scale)
{
    constexpr __int128 decimalLimit = __int128(1) << 96;
    if (scale <= 28 && scaled < decimalLimit && scaled > -decimalLimit)
        return wd::Variant(wd::Decimal(scaled, scale));
    return wd::Variant(wd::i128::toDecimalText(scaled, scale, wd::i128::KeepTrailingZeros));
}

// An exact result's digits that the run time's Decimal (28 of them) would round.
static bool exactOnlyAsText(const QString &texto)
{
    int algarismos = 0;
    bool significativo = false;
    for (const QChar c : texto) {
        if (c == u'e' || c == u'E')
            return false;
        if (!c.isDigit())
            continue;
        significativo = significativo || c != u'0';
        algarismos += significativo ? 1 : 0;
    }
    return algarismos > 28;
}

// A value at the reader's scale; when that needs more than the run time's
// Decimal holds, the text of its exact digits, as a stored one gives.
static wd::Variant atScale(const wd::Decimal &d, int scale)
{
    if (scale <= d.scale())
        return wd::Variant(scale == d.scale() ? d : d.rescaled(scale));
    __int128 scaled = d.mantissa();
    // 38 digits at most: ten times that still fits 128 bits.
    constexpr __int128 limit = __int128(1) << 122;
    for (int k = d.scale(); k < scale; ++k) {
        if (scaled >= limit || scaled <= -limit)
            return wd::Variant(d);
        scaled *= 10;
    }
    return storedDecimal(scaled, scale);
}

// A text value; one of plain ASCII equal to `last` (the column's text of the
// row before) shares its storage instead of a copy of its own, and a new one
// becomes `last`: a value that repeats down a column is made once.
static wd::Variant textOf(sqlite3_value *v, QString *last)
{
    const auto *p = reinterpret_cast<const unsigned char *>(sqlite3_value_text(v));
    const int n = sqlite3_value_bytes(v);
    if (!p)
        return wd::Variant(QString());
    if (n == 0) {
        // The empty text, not a null one: the same for every empty value.
        static const QString empty = QString::fromLatin1("", 0);
        return wd::Variant(empty);
    }
    if (last->size() == n) {
        // `last` holds plain ASCII only: an equal text is plain ASCII too.
        const QChar *kept = last->constData();
        int i = 0;
        while (i < n && kept[i].unicode() == p[i])
            ++i;
        if (i == n)
            return wd::Variant(*last);
    }
    bool ascii = true;
    for (int i = 0; ascii && i < n; ++i)
        ascii = p[i] < 0x80;
    const auto *chars = reinterpret_cast<const char *>(p);
    QString text = ascii ? QString::fromLatin1(chars, n) : QString::fromUtf8(chars, n);
    if (ascii)
        *last = text;
    return wd::Variant(std::move(text));
}

wd::Variant valueOf(sqlite3_stmt *st, int i, const ValueReader &reader, QString *lastText)
{
    using namespace result_detail;
    using Kind = ValueReader::Kind;
    // The column once, then its value read as the type wants it.
    sqlite3_value *v = sqlite3_column_value(st, i);
    const int storage = sqlite3_value_type(v);
    if (storage == SQLITE_NULL)
        return wd::Variant::null();
    switch (reader.kind) {
    case Kind::Text:
        if (storage == SQLITE_FLOAT)
            return wd::Variant(numberText(sqlite3_value_double(v)));
        if (lastText && storage == SQLITE_TEXT)
            return textOf(v, lastText);
        return wd::Variant(sqlite_text::valueText(v));
    case Kind::Int:
    case Kind::Int16:
    case Kind::Byte:
    case Kind::Int64: {
        if (storage == SQLITE_TEXT || storage == SQLITE_BLOB)
            return byStorage(v);
        const qint64 n = sqlite3_value_int64(v);
        if (reader.kind == Kind::Int16)
            return wd::Variant::fromInteger(qint16(n));
        if (reader.kind == Kind::Byte)
            return wd::Variant::fromByte(quint8(n));
        if (reader.kind == Kind::Int64)
            return wd::Variant(n);
        return n >= INT32_MIN && n <= INT32_MAX ? wd::Variant(int(n)) : wd::Variant(n);
    }
    case Kind::Bit:
        return wd::Variant(sqlite3_value_int64(v) != 0);
    case Kind::Money:
    case Kind::MoneyUnits:
        // Money columns keep ten-thousandths; a value in units is a double
        // (a file written before), or a number of a UNION's other arm.
        if (storage == SQLITE_INTEGER)
            return wd::Variant(reader.kind == Kind::Money ? wd::Currency::fromScaled(sqlite3_value_int64(v))
                                                          : wd::Currency::fromInt(sqlite3_value_int64(v)));
        if (storage == SQLITE_FLOAT) {
            // The digits the double was written with; beyond money's range it stays a double.
            if (const auto scaled = tsql::money::fromDouble(sqlite3_value_double(v)))
                return wd::Variant(wd::Currency::fromScaled(*scaled));
            return wd::Variant(sqlite3_value_double(v));
        }
        if (auto c = wd::Currency::parse(sqlite_text::valueText(v)))
            return wd::Variant(*c);
        return byStorage(v);
    case Kind::NumericStored:
        // As its column keeps it: a count of 10^-scale, or a wide key.
        if (storage == SQLITE_INTEGER)
            return storedDecimal(sqlite3_value_int64(v), reader.scale);
        if (storage == SQLITE_TEXT) {
            if (const auto key = tsql::decimal::fromWideKey(sqlite_text::valueText(v)))
                return storedDecimal(*key, reader.scale);
        }
        if (reader.scale > 28) {
            ValueReader asValue = reader;
            asValue.kind = Kind::Numeric;
            asValue.scale = 28;
            return valueOf(st, i, asValue);
        }
        [[fallthrough]];
    case Kind::Numeric:
        if (storage == SQLITE_INTEGER)
            return atScale(wd::Decimal::fromInt(sqlite3_value_int64(v)), reader.scale);
        if (storage == SQLITE_FLOAT) {
            // The digits the double was written with, at the column's scale:
            // 12.35 stays 12.35, 246913578024.6912 keeps its last place.
            const double d = sqlite3_value_double(v);
            constexpr __int128 decimalMagnitude = __int128(1) << 96;
            if (const auto scaled = tsql::money::scaledHalfAway(d, reader.scale);
                scaled && *scaled < decimalMagnitude && *scaled > -decimalMagnitude)
                return wd::Variant(wd::Decimal(*scaled, reader.scale));
            if (auto dec = wd::Decimal::parse(QString::number(d, 'f', std::min(reader.scale, 15))))
                return atScale(*dec, reader.scale);
            return wd::Variant(d);
        }
        if (const QString texto = sqlite_text::valueText(v); exactOnlyAsText(texto))
            return wd::Variant(texto);
        else if (auto dec = wd::Decimal::parse(texto))
            return wd::Variant(*dec);
        return byStorage(v);
    case Kind::Float:
        return storage == SQLITE_TEXT ? byStorage(v) : wd::Variant(sqlite3_value_double(v));
    case Kind::Real:
        return storage == SQLITE_TEXT ? byStorage(v) : wd::Variant::fromSingle(float(sqlite3_value_double(v)));
    case Kind::DateTime:
        if (storage == SQLITE_TEXT) {
            if (const auto d = keptDate(reinterpret_cast<const char *>(sqlite3_value_text(v)), sqlite3_value_bytes(v)))
                return wd::Variant(*d);
            if (auto d = wd::Date::parseIso(sqlite_text::valueText(v)))
                return wd::Variant(*d);
        }
        return byStorage(v);
    case Kind::Binary:
        if (storage == SQLITE_BLOB)
            return bytesOf(v);
        return wd::Variant(QByteArray(reinterpret_cast<const char *>(sqlite3_value_text(v)), sqlite3_value_bytes(v)));
    default:
        return lastText && storage == SQLITE_TEXT ? textOf(v, lastText) : byStorage(v);
    }
}

ColumnInfo columnInfo(const tsql::ResultColumn &c)
{
    ColumnInfo info;
    info.name = c.name;
    info.type = c.type.adoType();
    info.definedSize = c.type.definedSize();
    info.precision = c.type.adoPrecision();
    info.numericScale = c.type.kind() == tsql::ValueKind::Numeric ? c.type.scale
        : c.type.kind() == tsql::ValueKind::Money                  ? 4
                                                                   : 0;
    info.baseTable = c.baseTable;
    info.baseColumn = c.baseColumn;
    info.isIdentity = c.identity;
    info.isKey = c.isKey || c.identity;
    if (c.identity) {
        // The provider reports the identity column as fixed and nothing else.
        info.attributes = fieldattr::Fixed;
        return info;
    }
    int a = 0;
    if (c.type.isFixedLength())
        a |= fieldattr::Fixed;
    if (c.nullable || c.baseColumn.isEmpty())
        a |= fieldattr::IsNullable | fieldattr::MayBeNull;
    if (c.type.isLong())
        a |= fieldattr::IsLong;
    if (!c.baseColumn.isEmpty())
        a |= fieldattr::Updatable;
    info.attributes = a;
    return info;
}

bool ResultDescription::fits(sqlite3_stmt *statement) const
{
    if (sqlite3_column_count(statement) != int(readers.size()))
        return false;
    for (size_t i = 0; i < sqliteNames.size(); ++i) {
        const char *name = sqlite3_column_name(statement, int(i));
        if (!name || sqliteNames[i] != name)
            return false;
    }
    return true;
}

EmbeddedResultSet::EmbeddedResultSet(std::shared_ptr<Database> db, sqlite3_stmt *statement, int firstStep,
                                     const std::vector<tsql::ResultColumn> &columns, bool readAll,
                                     std::shared_ptr<const ResultDescription> *known,
                                     std::unique_ptr<InPlaceTexts> texts, std::shared_ptr<std::atomic<qint64>> tally)
    : m_db(std::move(db)), m_statement(statement), m_texts(std::move(texts)), m_rowReady(firstStep == SQLITE_ROW),
      m_readAll(readAll), m_tally(std::move(tally))
{
    if (known && *known && (*known)->fits(m_statement)) {
        m_description = *known;
    } else {
        m_description = describe(columns);
        if (known && m_description->reusable)
            *known = m_description;
    }
    // The list of open reads is the connection's: another session of this
    // database may read it ahead from its own thread.
    std::lock_guard<std::recursive_mutex> lock(m_db->callMutex());
    if (m_readAll) {
        readRest();
        if (m_error)
            throw *m_error;
        return;
    }
    if (!m_rowReady) {
        m_stepsDone = firstStep == SQLITE_DONE;
        finish(); // no rows: nothing to keep open
        return;
    }
    m_db->addOpenRead(this);
    m_registered = true;
}

std::vector<wd::Variant> &EmbeddedResultSet::nextBuffered()
{
    if (m_count == m_rows.size())
        m_rows.emplace_back();
    return m_rows[m_count++];
}

void EmbeddedResultSet::readRest()
{
    // The rows not yet handed out stay first.
    if (m_next > 0) {
        std::rotate(m_rows.begin(), m_rows.begin() + qsizetype(m_next), m_rows.begin() + qsizetype(m_count));
        m_count -= m_next;
        m_next = 0;
    }
    while (m_statement) {
        if (!m_rowReady) {
            const int rc = sqlite3_step(m_statement);
            if (rc == SQLITE_DONE) {
                m_stepsDone = true;
                break;
            }
            if (rc != SQLITE_ROW) {
                m_error = m_db->errorFor(rc, nullptr);
                break;
            }
        }
        m_rowReady = false;
        ++m_rowsStepped;
        readRow(nextBuffered());
    }
    finish();
}

EmbeddedResultSet::~EmbeddedResultSet()
{
    std::lock_guard<std::recursive_mutex> lock(m_db->callMutex());
    if (m_statement)
        finish();
}

void EmbeddedResultSet::finish()
{
    if (m_tally && m_stepsDone)
        m_tally->store(m_rowsStepped);
    m_tally.reset();
    if (m_registered) {
        m_db->removeOpenRead(this);
        m_registered = false;
    }
    if (m_statement)
        m_db->release(m_statement);
    m_statement = nullptr;
    m_rowReady = false;
    if (m_texts)
        m_db->giveBackTextRoom(std::move(m_texts));
}

// Column types: the translator's where it knows them, else the catalogue's
// entry for the column SQLite says the value comes from, else the first row's.
std::shared_ptr<const ResultDescription> EmbeddedResultSet::describe(const std::vector<tsql::ResultColumn> &given) const
{
    auto description = std::make_shared<ResultDescription>();
    const int n = sqlite3_column_count(m_statement);
    bool aligned = int(given.size()) == n;
    for (const tsql::ResultColumn &c : given)
        aligned = aligned && !c.star;
    description->columns.reserve(size_t(n));
    description->readers.reserve(size_t(n));
    for (int i = 0; i < n; ++i) {
        tsql::ResultColumn c;
        bool originType = false; // typed by the table column SQLite says it reads as it is
        if (aligned) {
            c = given[size_t(i)];
        } else {
            const char *name = sqlite3_column_name(m_statement, i);
            c.name = QString::fromUtf8(name);
            description->sqliteNames.emplace_back(name);
        }
        if (c.baseTable.isEmpty() || c.type.name.isEmpty()) {
            const char *table = sqlite3_column_table_name(m_statement, i);
            const char *origin = sqlite3_column_origin_name(m_statement, i);
            const char *schema = sqlite3_column_database_name(m_statement, i);
            if (table && origin && schema) {
                const tsql::TableDef *def = m_db->table(QString::fromUtf8(schema), QString::fromUtf8(table));
                const tsql::ColumnDef *col = def ? def->column(QString::fromUtf8(origin)) : nullptr;
                if (col) {
                    if (c.type.name.isEmpty() || !aligned) {
                        c.type = col->type;
                        originType = true;
                    }
                    if (!aligned || c.baseTable.isEmpty()) {
                        // A view's column: the table it reads is its base.
                        c.baseTable = def->name;
                        c.baseColumn = col->name;
                        c.nullable = col->nullable;
                        c.identity = col->identity;
                        c.isKey = col->isKey;
                    }
                }
            }
        }
        if (c.type.name.isEmpty() && m_rowReady) {
            description->reusable = false;
            switch (sqlite3_column_type(m_statement, i)) {
            case SQLITE_INTEGER:
                c.type = tsql::SqlType::fromName(QStringLiteral("int"));
                break;
            case SQLITE_FLOAT:
                c.type = tsql::SqlType::fromName(QStringLiteral("float"));
                break;
            case SQLITE_BLOB:
                c.type = tsql::SqlType::fromName(QStringLiteral("varbinary"), 8000);
                break;
            default:
                c.type = tsql::SqlType::fromName(QStringLiteral("varchar"), 8000);
            }
        } else if (c.type.name.isEmpty()) {
            // Without a first row to read, a later run with rows may type it otherwise.
            description->reusable = false;
            c.type = tsql::SqlType::fromName(QStringLiteral("varchar"), 8000);
        }
        description->readers.push_back(ValueReader::forType(c.type));
        if (c.moneyUnits)
            description->readers.back().kind = ValueReader::Kind::MoneyUnits;
        // A numeric as its column keeps it: an item the translator wrote so, or
        // a bare table column (SQLite names an origin for no computed value).
        if ((c.decimalStored || originType) && c.type.kind() == tsql::ValueKind::Numeric) {
            // A count is of the type's own scale, beyond the 28 places of a Decimal too.
            description->readers.back().kind = ValueReader::Kind::NumericStored;
            description->readers.back().scale = c.type.scale;
        }
        description->columns.push_back(columnInfo(c));
    }
    return description;
}

QString *EmbeddedResultSet::lastTexts()
{
    // For a result kept whole. One of one row (the most read) keeps none:
    // texts are kept from the second row on, for the third and later ones to share.
    if (m_rowsStepped < 2)
        return nullptr;
    m_lastTexts.resize(m_description->readers.size());
    return m_lastTexts.data();
}

void EmbeddedResultSet::readRow(std::vector<wd::Variant> &row)
{
    const std::vector<ValueReader> &readers = m_description->readers;
    const size_t n = readers.size();
    // A row read as it is fetched goes soon: sharing its texts would cost more than it saves.
    row.resize(n);
    for (size_t i = 0; i < n; ++i)
        row[i] = valueOf(m_statement, int(i), readers[i]);
}

void EmbeddedResultSet::appendRow(std::vector<wd::Variant> &cells)
{
    const std::vector<ValueReader> &readers = m_description->readers;
    const size_t n = readers.size();
    QString *last = lastTexts();
    // Room for a few rows at once: growing by one row's values at a time
    // would move every value read so far again and again.
    if (cells.capacity() - cells.size() < n)
        cells.reserve(std::max(cells.size() * 2, cells.size() + n * 8));
    for (size_t i = 0; i < n; ++i)
        cells.push_back(valueOf(m_statement, int(i), readers[i], last ? last + i : nullptr));
}

bool EmbeddedResultSet::fetch(std::vector<wd::Variant> &row)
{
    // Under the connection's lock throughout: a write of another session may
    // read this result ahead (into m_rows) from another thread.
    std::lock_guard<std::recursive_mutex> lock(m_db->callMutex());
    if (m_next < m_count) {
        row.swap(m_rows[m_next++]);
        if (m_next == m_count)
            m_next = m_count = 0;
        return true;
    }
    if (!stepsLeft())
        return false;
    // Rows are read a few dozen at a time, the first straight into the caller's.
    constexpr size_t batch = 64;
    m_next = m_count = 0;
    size_t filled = 0;
    while (filled < batch && stepToRow()) {
        readRow(filled == 0 ? row : nextBuffered());
        ++filled;
    }
    return filled > 0;
}

bool EmbeddedResultSet::fetchAppend(std::vector<wd::Variant> &cells, std::vector<wd::Variant> &)
{
    // Straight into the caller's buffer: no row of its own to move from.
    std::lock_guard<std::recursive_mutex> lock(m_db->callMutex());
    if (m_next < m_count) {
        std::vector<wd::Variant> &row = m_rows[m_next++];
        row.resize(m_description->readers.size());
        std::move(row.begin(), row.end(), std::back_inserter(cells));
        if (m_next == m_count)
            m_next = m_count = 0;
        return true;
    }
    if (!stepsLeft() || !stepToRow())
        return false;
    appendRow(cells);
    return true;
}

bool EmbeddedResultSet::fetchOnly(std::vector<wd::Variant> &row)
{
    // One step at most: no reading ahead for rows nobody takes.
    std::lock_guard<std::recursive_mutex> lock(m_db->callMutex());
    if (m_next < m_count) {
        row.swap(m_rows[m_next]);
        m_next = m_count = 0;
        finish();
        return true;
    }
    if (!stepsLeft() || !stepToRow())
        return false;
    readRow(row);
    finish();
    return true;
}

bool EmbeddedResultSet::stepsLeft()
{
    if (m_error) {
        const DbError e = *m_error;
        m_error.reset();
        throw e;
    }
    return !m_readAll && m_statement;
}

bool EmbeddedResultSet::stepToRow()
{
    if (m_rowReady) {
        m_rowReady = false;
        ++m_rowsStepped;
        return true;
    }
    const int rc = sqlite3_step(m_statement);
    if (rc == SQLITE_ROW) {
        ++m_rowsStepped;
        return true;
    }
    if (rc == SQLITE_DONE) {
        m_stepsDone = true;
        finish();
        return false;
    }
    const DbError e = m_db->errorFor(rc, nullptr);
    finish();
    m_count = 0;
    throw e;
}

} // namespace wd::db::embedded
