#include "ui/listview/clistview_manager.h"

#include "core/ediv/ediv_amount.h"
#include "platform/forms/list_view.h"
#include "platform/forms/list_view_model.h"
#include "platform/forms/units.h"
#include "platform/runtime/regional.h"
#include "platform/runtime/rt_error.h"
#include "ui/controls/option_list.h"

#include <QHash>
#include <QItemSelectionModel>

namespace wd::ui {

namespace clistview_manager {
namespace {

// A text that sorts as the amount does: sign class, then the magnitude padded.
QString sortableAmount(const wd::Currency &value)
{
    const qint64 scaled = value.scaled();
    const qint64 magnitude = scaled < 0 ? qint64(999999999999999999LL) + scaled : scaled;
    const QLatin1Char signClass(scaled < 0 ? '0' : '1');
    if (magnitude < 0) // below the padded range: the sign inside the field, as arg() puts it
        return signClass + QStringLiteral("%1").arg(magnitude, 19, 10, QLatin1Char('0'));
    // Zero-padded to 19 digits behind the sign class, written in place: no
    // arg() nor intermediate texts on every cell.
    QString out(20, QLatin1Char('0'));
    out[0] = signClass;
    qint64 rest = magnitude;
    for (qsizetype i = 19; rest > 0 && i > 0; --i, rest /= 10)
        out[i] = QLatin1Char(char('0' + rest % 10));
    if (rest > 0) // wider than the field: as rightJustified leaves it
        return signClass + QString::number(magnitude);
    return out;
}

// The form the list's own number cells hold ("-1,234.56": up to 14 digits
// and 4 decimals), read in place; none when the text has any other form.
std::optional<wd::Currency> listCellAmount(QStringView text)
{
    const auto digit = [](QChar c) { return c.unicode() >= u'0' && c.unicode() <= u'9'; };
    qsizetype i = 0;
    const bool negative = !text.isEmpty() && text[0] == u'-';
    if (negative)
        ++i;
    qint64 scaled = 0;
    int wholeDigits = 0;
    for (; i < text.size() && (digit(text[i]) || text[i] == u','); ++i) {
        if (text[i] == u',')
            continue;
        if (++wholeDigits > 14)
            return std::nullopt;
        scaled = scaled * 10 + (text[i].unicode() - u'0');
    }
    if (wholeDigits == 0)
        return std::nullopt;
    int places = 0;
    if (i < text.size() && text[i] == u'.') {
        for (++i; i < text.size() && digit(text[i]); ++i) {
            if (++places > 4)
                return std::nullopt;
            scaled = scaled * 10 + (text[i].unicode() - u'0');
        }
        if (places == 0)
            return std::nullopt;
    }
    if (i != text.size())
        return std::nullopt;
    for (; places < 4; ++places)
        scaled *= 10;
    return wd::Currency::fromScaled(negative ? -scaled : scaled);
}

// The amount a number cell shows: "," thousands, "." decimals.
std::optional<wd::Currency> amountOfCell(const QString &text)
{
    if (const auto amount = listCellAmount(QStringView(text).trimmed()))
        return amount;
    QString plain = text.trimmed();
    plain.remove(QLatin1Char(','));
    if (plain.isEmpty())
        return wd::Currency();
    return wd::Currency::parse(plain);
}

const QString &datePrefix()
{
    static const QString prefix = QStringLiteral("D:");
    return prefix;
}

} // namespace
} // namespace clistview_manager

CListViewManager::CListViewManager(QObject *parent) : QObject(parent) {}

void CListViewManager::setListView(wd::forms::ListView *list)
{
    m_list = list;
    if (!list)
        return;
    list->setFullRowSelect(true);
    connect(list, &wd::forms::ListView::columnClick, this, [this](int column) {
        if (m_allowSorting)
            sortOn(column);
    });
    connect(list->selectionModel(), &QItemSelectionModel::currentChanged, this, [this] { markSelected(); });
    connect(list, &wd::forms::ListView::itemClick, this, [this](int) { markSelected(); });
}

void CListViewManager::setSetBoldOnSelected(bool on)
{
    m_boldOnSelected = on;
    if (!on && m_list)
        for (int i = 1; i <= m_list->itemCount(); ++i)
            if (m_list->isBold(i))
                setRowBold(i, false);
}

void CListViewManager::setMultiSelect(bool on)
{
    if (m_list)
        m_list->setMultiSelect(on);
}

QList<QPair<QString, QString>> CListViewManager::parseOptions(const QString &options)
{
    // Lists made again and again (a form for each document) give the same
    // few texts: each is read once, on the thread of the widgets.
    static QHash<QString, QList<QPair<QString, QString>>> read;
    if (const auto it = read.constFind(options); it != read.cend())
        return *it;
    // As the option-list control reads it.
    QList<QPair<QString, QString>> out;
    for (const OptionEntry &e : parseOptionList(options))
        out.append({e.key, e.description});
    if (read.size() >= 64)
        read.clear();
    read.insert(options, out);
    return out;
}

void CListViewManager::AppendColumns(const QString &caption, int width, int alignment, int kind, int decimals,
                                     const QString &options, const QString &fieldName)
{
    if (!m_list)
        return;
    // A list takes its columns one after another: room for a report's at once.
    if (m_columns.isEmpty())
        m_columns.reserve(32);
    Column c;
    c.caption = caption;
    c.field = fieldName.trimmed();
    c.kind = kind;
    c.decimals = decimals;
    if (kind == Options)
        c.options = parseOptions(options);
    const auto align = alignment == AlignRight    ? wd::forms::Alignment::Right
                       : alignment == AlignCenter ? wd::forms::Alignment::Center
                                                  : wd::forms::Alignment::Left;
    // Hidden sort columns stay after every visible one: a new visible column
    // goes before them.
    int before = 0;
    for (const Column &other : m_columns)
        if (other.sortColumn > 0 && (before == 0 || other.sortColumn < before))
            before = other.sortColumn;
    if (before == 0) {
        c.listColumn = m_list->addColumn(caption, width, align, {}, c.field);
    } else {
        // In front of the hidden ones, which move one right with their cells.
        c.listColumn = m_list->insertColumn(before, caption, width, align, {}, c.field);
        for (Column &other : m_columns)
            if (other.sortColumn >= before)
                ++other.sortColumn;
    }
    if (kind == Number || kind == Date)
        c.sortColumn = m_list->addColumn(caption, 0, wd::forms::Alignment::Left);
    for (const Column &other : m_columns)
        if (other.field.size() == c.field.size() && other.field != c.field
            && other.field.compare(c.field, Qt::CaseInsensitive) == 0)
            m_fieldsDifferByCase = true;
    m_columns.append(std::move(c));
}

const CListViewManager::Column *CListViewManager::find(const QString &field) const
{
    // Callers mostly pass the names the columns were made with: those are
    // found by an exact comparison before the one without regard to case
    // (which finds the same column while no two names differ only by case).
    if (!m_fieldsDifferByCase)
        for (const Column &c : m_columns)
            if (c.field == field)
                return &c;
    const QString name = field.trimmed();
    for (const Column &c : m_columns)
        if (c.field.compare(name, Qt::CaseInsensitive) == 0)
            return &c;
    return nullptr;
}

int CListViewManager::rowOf(long row) const
{
    if (!m_list)
        return 0;
    const int item = row == 0 ? m_list->selectedItem() : int(row);
    return item >= 1 && item <= m_list->itemCount() ? item : 0;
}

long CListViewManager::AddNewItem(long index)
{
    if (!m_list)
        return 0;
    const int before = index > 0 && index <= m_list->itemCount() ? int(index) : 0;
    // Its sub-items read empty until they are written.
    const int item = m_list->addItem(QString(), QString(), before);
    m_list->setSelectedItem(item);
    m_list->setChecked(item, true);
    m_list->ensureVisible(item);
    markSelected();
    return item;
}

bool CListViewManager::isIdField(const QString &field) const
{
    return !m_idField.isEmpty() && field.trimmed().compare(m_idField, Qt::CaseInsensitive) == 0;
}

CListViewManager::FieldRef CListViewManager::fieldRef(const QString &field) const
{
    if (isIdField(field))
        return {};
    const Column *c = find(field);
    return c ? FieldRef{c - m_columns.constData()} : FieldRef{};
}

void CListViewManager::SetColumnValue(const QString &field, const wd::Variant &value, long row)
{
    const int item = rowOf(row);
    if (item == 0)
        return;
    if (isIdField(field)) {
        try {
            m_list->setItemKey(item, value.toStringOrEmpty());
        } catch (const wd::RtError &) {
            // a key the list refuses leaves the row's key as it was
        }
        return;
    }
    if (const Column *c = find(field))
        writeCell(*c, item, value);
}

void CListViewManager::SetColumnValue(FieldRef field, const wd::Variant &value, long row)
{
    if (!field.valid() || field.index >= m_columns.size())
        return;
    if (const int item = rowOf(row))
        writeCell(m_columns.at(field.index), item, value);
}

void CListViewManager::writeCell(const Column &c, int item, const wd::Variant &value)
{
    try {
        switch (c.kind) {
        case Number: {
            const wd::Currency amount = value.isNull() || value.isEmpty() ? wd::Currency() : value.toCurrency();
            const AmountTexts &texts = amountTexts(amount, c.decimals);
            setCell(item, c.listColumn, texts.shown);
            setCell(item, c.sortColumn, texts.sortable);
            keepShownAmount(texts);
            break;
        }
        case Date: {
            const bool dated = value.type() == wd::Variant::Type::Date;
            const QString shown = shownDate(value);
            setCell(item, c.listColumn, shown);
            // The value as given; a date in a form that also sorts.
            setCell(item, c.sortColumn, dated ? clistview_manager::datePrefix() + value.toDate().toIso() : value.toStringOrEmpty());
            break;
        }
        case Options: {
            const QString key = value.toStringOrEmpty().trimmed();
            QString shown;
            for (const auto &[k, description] : c.options)
                if (k.trimmed().compare(key, Qt::CaseInsensitive) == 0) {
                    shown = description;
                    break;
                }
            setCell(item, c.listColumn, shown);
            break;
        }
        default:
            setCell(item, c.listColumn, value.toStringOrEmpty());
        }
    } catch (const wd::RtError &) {
        // A value the column cannot show leaves the cell as it was.
    }
}

QString CListViewManager::shownDate(const wd::Variant &value)
{
    if (value.isNull() || value.isEmpty())
        return {};
    if (!value.isText())
        return value.toDate().toDmy();
    const QString given = value.toStringOrEmpty();
    const wd::RegionalSettings &regional = wd::RegionalSettings::current();
    if (m_lastDate.used && m_lastDate.given == given && m_lastDate.separator == regional.dateSeparator()
        && m_lastDate.months == regional.monthNames() && m_lastDate.abbreviations == regional.monthAbbreviations())
        return m_lastDate.shown;
    // A text that is no date raises here, before anything is kept.
    QString shown = value.toDate().toDmy();
    m_lastDate = DateText{true, given, regional.dateSeparator(), regional.monthNames(), regional.monthAbbreviations(),
                          shown};
    return shown;
}

const CListViewManager::AmountTexts &CListViewManager::amountTexts(const wd::Currency &amount, int decimals)
{
    const qint64 scaled = amount.scaled();
    const quint64 mixed = (quint64(scaled) ^ (quint64(scaled) >> 29) ^ quint64(decimals)) * 0x9E3779B97F4A7C15ULL;
    AmountTexts &slot = m_amountTexts[size_t(mixed >> 58) % m_amountTexts.size()];
    if (!slot.used || slot.decimals != decimals || slot.scaled != scaled) {
        slot.used = true;
        slot.scaled = scaled;
        slot.decimals = decimals;
        // FDNum's field of 18 without its blanks.
        slot.shown = wd::ediv_format::fdNumSemPreenchimento(amount, decimals, 3, u",", u".");
        slot.sortable = clistview_manager::sortableAmount(amount);
        slot.readBack = clistview_manager::amountOfCell(slot.shown);
    }
    return slot;
}

size_t CListViewManager::shownAmountSlot(const QString &text)
{
    const quint64 address = quint64(quintptr(text.constData()));
    return size_t(((address >> 4) * 0x9E3779B97F4A7C15ULL) >> 58) % std::tuple_size_v<decltype(m_shownAmounts)>;
}

void CListViewManager::keepShownAmount(const AmountTexts &texts)
{
    if (!texts.readBack || texts.shown.isNull())
        return;
    ShownAmount &kept = m_shownAmounts[shownAmountSlot(texts.shown)];
    if (kept.text.constData() == texts.shown.constData() && kept.text.size() == texts.shown.size())
        return; // kept already (zero above all, cell after cell)
    kept.text = texts.shown;
    kept.amount = *texts.readBack;
}

std::optional<wd::Currency> CListViewManager::amountOf(const QString &cellText) const
{
    if (!cellText.isNull()) {
        const ShownAmount &kept = m_shownAmounts[shownAmountSlot(cellText)];
        if (kept.text.constData() == cellText.constData() && kept.text.size() == cellText.size())
            return kept.amount;
    }
    return clistview_manager::amountOfCell(cellText);
}

wd::Variant CListViewManager::GetColumnValue(const QString &field, long row) const
{
    const int item = rowOf(row);
    if (item == 0)
        return {};
    if (isIdField(field))
        return m_list->itemKey(item);
    const Column *c = find(field);
    return c ? readCell(*c, item) : wd::Variant();
}

wd::Variant CListViewManager::GetColumnValue(FieldRef field, long row) const
{
    if (!field.valid() || field.index >= m_columns.size())
        return {};
    const int item = rowOf(row);
    return item == 0 ? wd::Variant() : readCell(m_columns.at(field.index), item);
}

QString CListViewManager::GetColumnText(FieldRef field, long row) const
{
    if (!field.valid() || field.index >= m_columns.size())
        return {};
    const int item = rowOf(row);
    if (item == 0)
        return {};
    const Column &c = m_columns.at(field.index);
    switch (c.kind) {
    case Text: return cell(item, c.listColumn);
    case Options: return optionKey(c, cell(item, c.listColumn));
    default: return readCell(c, item).toStringOrEmpty();
    }
}

std::optional<wd::Currency> CListViewManager::GetColumnAmount(FieldRef field, long row) const
{
    if (!field.valid() || field.index >= m_columns.size())
        return wd::Currency();
    const Column &c = m_columns.at(field.index);
    if (c.kind != Number)
        return std::nullopt;
    const int item = rowOf(row);
    if (item == 0)
        return wd::Currency();
    return amountOf(cell(item, c.listColumn)).value_or(wd::Currency());
}

void CListViewManager::setCell(int item, int listColumn, const QString &text)
{
    // Straight into the list's rows, as its own cell writes go, without its
    // checks again for a row and a column known to exist.
    m_list->listModel()->setCell(item - 1, listColumn - 1, text);
}

const QString &CListViewManager::cell(int item, int listColumn) const
{
    // The list's own storage: item and column are known to exist (the row
    // checked by rowOf, the column made here), so the read copies nothing.
    static const QString empty;
    const QStringList &cells = m_list->listModel()->row(item - 1).cells;
    return listColumn - 1 < cells.size() ? cells.at(listColumn - 1) : empty;
}

QString CListViewManager::optionKey(const Column &c, const QString &shown)
{
    for (const auto &[k, description] : c.options)
        if (description == shown)
            return k;
    return QString();
}

wd::Variant CListViewManager::readCell(const Column &c, int item) const
{
    const QString &text = cell(item, c.listColumn);
    switch (c.kind) {
    case Number: {
        const auto amount = amountOf(text);
        return amount ? wd::Variant(*amount) : wd::Variant(wd::Currency());
    }
    case Date: {
        const QString &kept = cell(item, c.sortColumn);
        if (kept.startsWith(clistview_manager::datePrefix())) {
            const std::optional<wd::Date> d = wd::Date::parseIso(kept.mid(clistview_manager::datePrefix().size()));
            if (d)
                return *d;
        }
        return kept;
    }
    case Options:
        return optionKey(c, text);
    default:
        return text;
    }
}

void CListViewManager::sortOn(int listColumn)
{
    const bool again = m_list->sorted() && m_list->sortOrder() == Qt::AscendingOrder;
    int column = listColumn;
    for (const Column &c : m_columns)
        if (c.listColumn == listColumn && c.sortColumn > 0)
            column = c.sortColumn;
    const bool same = m_list->sortKey() == column - 1;
    m_list->setSortKey(column - 1);
    m_list->setSortOrder(same && again ? Qt::DescendingOrder : Qt::AscendingOrder);
    m_list->setSorted(true);
}

void CListViewManager::OrderByField(const QString &field, int order)
{
    const Column *c = find(field);
    if (!c || !m_list)
        return;
    m_list->setSortKey((c->sortColumn > 0 ? c->sortColumn : c->listColumn) - 1);
    m_list->setSortOrder(order == 0 ? Qt::AscendingOrder : Qt::DescendingOrder);
    m_list->setSorted(true);
}

void CListViewManager::SetSelectedItem(long row)
{
    const int item = rowOf(row == 0 ? -1 : row);
    if (item == 0)
        return;
    m_list->setSelectedItem(item);
    m_list->ensureVisible(item);
    markSelected();
}

void CListViewManager::RemoveMarkedItems(const QString &mark)
{
    if (!m_list)
        return;
    for (int item = m_list->itemCount(); item >= 1; --item)
        if (m_list->itemTag(item) == mark)
            m_list->removeItem(item);
}

long CListViewManager::GetCheckedCount() const
{
    long n = 0;
    if (m_list)
        for (int item = 1; item <= m_list->itemCount(); ++item)
            n += m_list->isChecked(item) ? 1 : 0;
    return n;
}

void CListViewManager::ChangeItemColor(qint32 colour, long row)
{
    const int item = rowOf(row);
    if (item == 0)
        return;
    const QColor color = wd::forms::colorFromLong(quint32(colour));
    m_list->setItemAndSubItemsForeColor(item, color);
    m_list->viewport()->update();
}

void CListViewManager::markSelected()
{
    if (!m_list || !m_boldOnSelected)
        return;
    // Rows move when the list sorts: look at every row, not a kept index.
    const int item = m_list->selectedItem();
    for (int i = 1; i <= m_list->itemCount(); ++i)
        if (m_list->isBold(i) != (i == item))
            setRowBold(i, i == item);
}

void CListViewManager::setRowBold(int item, bool bold)
{
    // Cells coloured one by one (ChangeItemColor) took the row's bold with
    // their colour: they follow the row again.
    m_list->setItemAndSubItemsBold(item, bold);
}

} // namespace wd::ui
