#include "platform/db/ado/field.h"

#include "platform/db/ado/ado_error.h"
#include "platform/db/ado/ado_private.h"
#include "platform/db/ado/field_value.h"

#include <algorithm>

namespace wd::ado {

namespace field_impl {
namespace {

const QString kSource = QStringLiteral("ADODB.Field");

const wd::db::ColumnInfo &columnOf(const detail::RecordsetImpl &r, int index)
{
    r.requireOpen();
    if (index < 0 || index >= int(r.columns.size()))
        raiseAdoError(adoerr::ItemNotFound, QStringLiteral("ADODB.Fields")); // the recordset was opened again
    return r.columns[size_t(index)];
}

constexpr int NotAscii = -2;

bool isAscii(const QString &text)
{
    for (const QChar c : text)
        if (c.unicode() >= 0x80)
            return false;
    return true;
}

bool sameAsciiLetters(const QString &a, const QString &b)
{
    if (a.size() != b.size())
        return false;
    for (qsizetype i = 0; i < a.size(); ++i) {
        char16_t x = a.at(i).unicode();
        char16_t y = b.at(i).unicode();
        if (x >= u'A' && x <= u'Z')
            x = char16_t(x + 32);
        if (y >= u'A' && y <= u'Z')
            y = char16_t(y + 32);
        if (x != y)
            return false;
    }
    return true;
}

// A plain ASCII name's hash as its lower case would have it.
quint32 foldedHash(const QString &name)
{
    quint32 h = 2166136261u;
    for (const QChar c : name) {
        char16_t x = c.unicode();
        if (x >= u'A' && x <= u'Z')
            x = char16_t(x + 32);
        h = (h ^ x) * 16777619u;
    }
    return h;
}

// The first column named `name` without regard to case, -1 for none; NotAscii
// when a name is not plain ASCII (another letter may lower to an ASCII one)
// or the columns are too many to go through one by one.
int asciiColumnIndex(const detail::ColumnList &columns, const QString &name)
{
    constexpr size_t fewColumns = 16;
    if (columns.size() > fewColumns || !isAscii(name) || !columns.asciiNames())
        return NotAscii;
    for (size_t i = 0; i < columns.size(); ++i)
        if (sameAsciiLetters(columns[i].name, name))
            return int(i);
    return -1;
}

} // namespace
} // namespace field_impl

QString Field::Name() const
{
    return field_impl::columnOf(*d, m_index).name;
}

wd::Variant Field::Value() const
{
    field_impl::columnOf(*d, m_index);
    return d->currentValues()[m_index];
}

void Field::setValue(const wd::Variant &value)
{
    const wd::db::ColumnInfo &column = field_impl::columnOf(*d, m_index);
    d->requireUpdatable();
    d->requireCurrent();
    // The identity and computed columns are the server's to fill.
    if (column.isIdentity || column.baseTable.isEmpty())
        raiseAdoError(adoerr::MultipleStepErrors, providerErrorSource());
    wd::Variant converted = detail::valueForColumn(column, value);
    d->sizeEditState();
    d->beginEdit();
    d->currentValues()[m_index] = std::move(converted);
    d->changed[size_t(m_index)] = true;
    if (d->editMode == adEditNone)
        d->editMode = adEditInProgress;
}

wd::Variant Field::OriginalValue() const
{
    field_impl::columnOf(*d, m_index);
    d->requireCurrent();
    if (d->editMode == adEditAdd)
        return wd::Variant::null();
    return d->originalOf(d->pos, size_t(m_index));
}

DataTypeEnum Field::Type() const
{
    return field_impl::columnOf(*d, m_index).type;
}

long Field::DefinedSize() const
{
    return field_impl::columnOf(*d, m_index).definedSize;
}

long Field::ActualSize() const
{
    const wd::db::ColumnInfo &column = field_impl::columnOf(*d, m_index);
    const wd::Variant &v = d->currentValues()[m_index];
    if (v.isNull() || v.isEmpty())
        return 0;
    if (v.type() == wd::Variant::Type::Bytes)
        return long(v.toBytes().size());
    if (db::isTextType(column.type)) {
        const long chars = long(v.toString().size());
        return detail::isUnicodeType(column.type) ? 2 * chars : chars;
    }
    return column.definedSize;
}

int Field::NumericScale() const
{
    return field_impl::columnOf(*d, m_index).numericScale;
}

int Field::Precision() const
{
    return field_impl::columnOf(*d, m_index).precision;
}

int Field::Attributes() const
{
    return field_impl::columnOf(*d, m_index).attributes;
}

wd::Variant Field::GetChunk(long length)
{
    field_impl::columnOf(*d, m_index);
    if (length < 0)
        raiseAdoError(adoerr::InvalidArgument, field_impl::kSource);
    const wd::Variant &v = d->currentValues()[m_index];
    if (v.isNull() || v.isEmpty())
        return wd::Variant::null();
    d->sizeEditState();
    qint64 &offset = d->chunkOffset[size_t(m_index)];
    if (v.type() == wd::Variant::Type::Bytes) {
        const QByteArray bytes = v.toBytes();
        if (offset >= bytes.size())
            return wd::Variant::null();
        const QByteArray piece = bytes.mid(offset, length);
        offset += piece.size();
        return wd::Variant(piece);
    }
    const QString text = v.toString();
    if (offset >= text.size())
        return wd::Variant::null();
    const QString piece = text.mid(offset, length);
    offset += piece.size();
    return wd::Variant(piece);
}

void Field::AppendChunk(const wd::Variant &data)
{
    const wd::db::ColumnInfo &column = field_impl::columnOf(*d, m_index);
    d->requireUpdatable();
    const wd::Variant current = d->currentValues()[m_index];
    d->sizeEditState();
    if (!d->appendStarted[size_t(m_index)] || current.isNull() || current.isEmpty()) {
        setValue(data);
    } else if (detail::isBinaryType(column.type)) {
        setValue(wd::Variant(QByteArray(current.toBytes() + data.toBytes())));
    } else {
        setValue(wd::Variant(QString(current.toString() + data.toString())));
    }
    d->appendStarted[size_t(m_index)] = true;
}

long Fields::Count() const
{
    d->requireOpen();
    return long(d->columns.size());
}

Field Fields::Item(int index) const
{
    return Field(d, d->fieldIndex(index));
}

Field Fields::Item(const QString &name) const
{
    return Field(d, d->fieldIndex(name));
}

std::optional<int> Fields::IndexOf(const QString &name) const
{
    const int index = d->findField(name);
    return index < 0 ? std::nullopt : std::optional<int>(index);
}

namespace detail {

bool ColumnList::asciiNames() const
{
    if (m_asciiNames < 0)
        m_asciiNames = std::all_of(begin(), end(), [](const wd::db::ColumnInfo &c) { return field_impl::isAscii(c.name); })
            ? 1
            : 0;
    return m_asciiNames == 1;
}

int RecordsetImpl::fieldIndex(int index) const
{
    requireOpen();
    if (index < 0 || index >= int(columns.size()))
        raiseAdoError(adoerr::ItemNotFound, QStringLiteral("ADODB.Fields"));
    return index;
}

int RecordsetImpl::findField(const QString &name)
{
    requireOpen();
    // A few columns of plain ASCII names are compared in place, as their lower
    // cases would be; the others by the table of lower-cased names.
    if (const int index = field_impl::asciiColumnIndex(columns, name); index != field_impl::NotAscii)
        return index;
    if (columns.asciiNames() && field_impl::isAscii(name)) {
        // Many columns of plain names (a whole row of a wide table): hashed
        // once as their lower cases would be, compared in place.
        if (asciiIndex.empty()) {
            asciiIndex.reserve(columns.size());
            for (int i = 0; i < int(columns.size()); ++i)
                asciiIndex.emplace_back(field_impl::foldedHash(columns[size_t(i)].name), i);
            std::sort(asciiIndex.begin(), asciiIndex.end());
        }
        const quint32 hash = field_impl::foldedHash(name);
        // Equal hashes in the order of the columns: the first of equal names wins.
        for (auto it = std::lower_bound(asciiIndex.begin(), asciiIndex.end(), std::pair<quint32, int>(hash, -1));
             it != asciiIndex.end() && it->first == hash; ++it)
            if (field_impl::sameAsciiLetters(columns[size_t(it->second)].name, name))
                return it->second;
        return -1;
    }
    // Made at the first look-up by name: many reads only ever go by position.
    if (indexByName.isEmpty()) {
        for (int i = 0; i < int(columns.size()); ++i) {
            const QString key = columns[size_t(i)].name.toLower();
            if (!indexByName.contains(key))
                indexByName.insert(key, i);
        }
    }
    const auto it = indexByName.constFind(name.toLower());
    return it == indexByName.constEnd() ? -1 : it.value();
}

int RecordsetImpl::fieldIndex(const QString &name)
{
    const int index = findField(name);
    if (index < 0)
        raiseAdoError(adoerr::ItemNotFound, QStringLiteral("ADODB.Fields"));
    return index;
}

} // namespace detail

} // namespace wd::ado
