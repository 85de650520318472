/*
 * Holds the rows and columns of a table and presents them to Qt views, while letting code add rows
 * much faster than a view could take them in. The central idea is a gap between the rows held in
 * m_rows and the first m_published of them, which is what views are told of. appendRow widens that
 * gap and flush closes it with one insertion, from a zero timer, at the end of a row batch, or
 * before an operation that moves rows or columns. Columns can be batched too, ending in a model
 * reset. Sorting and sorted insertion share one collator, so their orders agree.
 */
#include "platform/forms/list_view_model.h"

#include <QCollator>
#include <QLocale>
#include <QTimer>

#include <algorithm>
#include <numeric>
#include <utility>

namespace wd::forms {

namespace list_view_model {
namespace {

// The list's own comparison: texts without regard to case, in Portuguese order.
const QCollator &textCollator()
{
    static const QCollator collator = [] {
        QCollator c{QLocale(QLocale::Portuguese, QLocale::Portugal)};
        c.setCaseSensitivity(Qt::CaseInsensitive);
        // Digits are compared as characters, so "10" sorts before "9".
        c.setNumericMode(false);
        return c;
    }();
    return collator;
}

Qt::Alignment qtAlignment(Alignment alignment)
{
    switch (alignment) {
    case Alignment::Right: return Qt::AlignRight | Qt::AlignVCenter;
    case Alignment::Center: return Qt::AlignHCenter | Qt::AlignVCenter;
    default: return Qt::AlignLeft | Qt::AlignVCenter;
    }
}

// A row may hold fewer cells than there are columns; a cell it has not reached reads as empty
// text.
QString cellOf(const ListViewModel::Row &row, int c)
{
    return c < row.cells.size() ? row.cells.at(c) : QString();
}

} // namespace
} // namespace list_view_model

ListViewModel::ListViewModel(QObject *parent) : QAbstractTableModel(parent) {}

int ListViewModel::rowCount(const QModelIndex &parent) const
{
    // Rows still waiting in m_rows are left out: a view must not see a count grow before
    // beginInsertRows announces it.
    return parent.isValid() ? 0 : m_published;
}

int ListViewModel::columnCount(const QModelIndex &parent) const
{
    // During a column batch views keep getting the count from before it, since no column signal
    // has reached them yet.
    return parent.isValid() ? 0 : m_columnBatch > 0 ? m_columnsShown : columns();
}

QVariant ListViewModel::data(const QModelIndex &index, int role) const
{
    if (!index.isValid() || index.row() >= m_published)
        return {};
    const Row &r = row(index.row());
    const int c = index.column();
    switch (role) {
    case Qt::DisplayRole:
    case Qt::EditRole: return list_view_model::cellOf(r, c);
    case Qt::TextAlignmentRole:
        return QVariant::fromValue(list_view_model::qtAlignment(column(c).alignment));
    case Qt::CheckStateRole:
        if (m_checkable && c == 0)
            return r.checked ? Qt::Checked : Qt::Unchecked;
        return {};
    case Qt::ForegroundRole: {
        QColor fore = r.foreColor;
        // Sub-item n, in column n, has its style at n - 1. Past the end of subStyles the cell
        // falls back on the row's own colour; an invalid colour yields no value, which leaves the
        // choice to the view.
        if (c > 0 && static_cast<size_t>(c - 1) < r.subStyles.size())
            fore = r.subStyles[static_cast<size_t>(c - 1)].foreColor;
        return fore.isValid() ? QVariant(fore) : QVariant();
    }
    case Qt::ToolTipRole: return r.toolTip.isEmpty() ? QVariant() : QVariant(r.toolTip);
    case Qt::FontRole: {
        bool bold = r.bold;
        if (c > 0 && static_cast<size_t>(c - 1) < r.subStyles.size())
            bold = r.subStyles[static_cast<size_t>(c - 1)].bold;
        return bold ? QVariant(m_boldFont) : QVariant();
    }
    default: return {};
    }
}

// This is the path of an edit made through a view, and the one that emits checkedByUser;
// setChecked called directly from code stays silent about it. Setting the state already held
// succeeds without any signal. An invalid index has column -1 and so is refused by the column
// test.
bool ListViewModel::setData(const QModelIndex &index, const QVariant &value, int role)
{
    if (role != Qt::CheckStateRole || !m_checkable || index.column() != 0 || index.row() >= m_published)
        return false;
    const bool on = value.toInt() == Qt::Checked;
    if (row(index.row()).checked == on)
        return true;
    setChecked(index.row(), on);
    Q_EMIT checkedByUser(index.row());
    return true;
}

QVariant ListViewModel::headerData(int section, Qt::Orientation orientation, int role) const
{
    if (orientation != Qt::Horizontal || section < 0 || section >= columns())
        return {};
    if (role == Qt::DisplayRole)
        return column(section).text;
    if (role == Qt::TextAlignmentRole)
        return QVariant::fromValue(list_view_model::qtAlignment(column(section).alignment));
    return {};
}

Qt::ItemFlags ListViewModel::flags(const QModelIndex &index) const
{
    if (!index.isValid())
        return Qt::NoItemFlags;
    Qt::ItemFlags f = Qt::ItemIsEnabled | Qt::ItemIsSelectable | Qt::ItemNeverHasChildren;
    if (m_checkable && index.column() == 0)
        f |= Qt::ItemIsUserCheckable;
    return f;
}

// Waiting rows are published first, so that views know of all rows when the column change is
// announced. Within a column batch the data changes at once but the signals are left to
// endColumnBatch.
void ListViewModel::insertColumnAt(int c, Column col)
{
    flush();
    const bool tell = m_columnBatch == 0;
    if (tell)
        beginInsertColumns({}, c, c);
    m_columns.insert(m_columns.begin() + c, std::move(col));
    // A sub-item's style moves with its cell (sub-item n's at n - 1); the new
    // cell takes the row's own.
    const size_t style = size_t(std::max(c - 1, 0));
    // Short rows need no new cell, as their missing cells already read as empty. With c = 2, style
    // is 1: the style of old sub-item 2 moves to index 2, where sub-item 3 looks for it.
    for (Row &r : m_rows) {
        if (c < r.cells.size())
            r.cells.insert(c, QString());
        if (style < r.subStyles.size())
            r.subStyles.insert(r.subStyles.begin() + qsizetype(style), CellStyle{r.foreColor, r.bold});
    }
    if (tell)
        endInsertColumns();
}

void ListViewModel::removeColumnAt(int c)
{
    flush();
    const bool tell = m_columnBatch == 0;
    if (tell)
        beginRemoveColumns({}, c, c);
    m_columns.erase(m_columns.begin() + c);
    // Removing column 0 makes sub-item 1 the row's first cell, which is drawn in the row's own
    // style, so the entry at index 0 goes.
    const size_t style = size_t(std::max(c - 1, 0));
    for (Row &r : m_rows) {
        if (c < r.cells.size())
            r.cells.removeAt(c);
        if (style < r.subStyles.size())
            r.subStyles.erase(r.subStyles.begin() + qsizetype(style));
    }
    if (tell)
        endRemoveColumns();
}

void ListViewModel::clearColumns()
{
    flush();
    // No columns: no index the views hold changes.
    if (m_columns.empty())
        return;
    if (m_columnBatch > 0) {
        m_columns.clear();
        return;
    }
    beginResetModel();
    m_columns.clear();
    endResetModel();
}

// Batches nest: the outermost one alone records the column count shown to views and the copy that
// endColumnBatch compares against.
void ListViewModel::beginColumnBatch()
{
    if (m_columnBatch++ == 0) {
        m_columnsShown = columns();
        m_columnsBefore = m_columns;
    }
}

void ListViewModel::endColumnBatch()
{
    // With two nested batches the first end takes the count from 2 to 1 and returns; the second
    // takes it to 0 and goes on. An end without a begin leaves the count at 0.
    if (m_columnBatch == 0 || m_columnBatch-- > 1)
        return;
    const std::vector<Column> before = std::exchange(m_columnsBefore, {});
    // No row holds a cell the batch moved, and the views know these columns.
    if (m_rows.empty() && m_columns == before)
        return;
    // The batch is reopened for a moment so that columnCount still gives the old count to whoever
    // asks while the reset is being announced; the new count counts from the next line on.
    m_columnBatch = 1;
    beginResetModel();
    m_columnBatch = 0;
    endResetModel();
}

void ListViewModel::setColumn(int c, Column col)
{
    m_columns[static_cast<size_t>(c)] = std::move(col);
    if (m_columnBatch > 0)
        return;
    Q_EMIT headerDataChanged(Qt::Horizontal, c, c);
    // The cells take their alignment from the column, so they are announced as changed along with
    // the header.
    if (m_published > 0)
        Q_EMIT dataChanged(index(0, c), index(m_published - 1, c), {Qt::TextAlignmentRole});
}

void ListViewModel::scheduleFlush()
{
    if (m_flushQueued)
        return;
    m_flushQueued = true;
    // The timer fires when control returns to the event loop, so rows appended in one run of code
    // arrive as one insertion. Passing this as context drops the call if the model is destroyed
    // first.
    QTimer::singleShot(0, this, [this] { flush(); });
}

// Safe to call when nothing waits: a timer that fires after an earlier flush finds the counts
// equal and returns. m_published must rise between the begin and end calls, as rowCount reads it.
void ListViewModel::flush()
{
    m_flushQueued = false;
    const int total = rows();
    if (total <= m_published)
        return;
    beginInsertRows({}, m_published, total - 1);
    m_published = total;
    endInsertRows();
}

void ListViewModel::endRowBatch()
{
    if (m_rowBatch > 0 && --m_rowBatch == 0)
        flush();
}

// Returns the row's 0-based place in m_rows, which is valid for the setters at once, even though
// rowCount may not include it yet.
int ListViewModel::appendRow(Row r)
{
    m_rows.push_back(std::move(r));
    if (m_rowBatch == 0)
        scheduleFlush();
    return rows() - 1;
}

void ListViewModel::insertRowAt(int at, Row r)
{
    // After this m_published equals rows(), so the increment below keeps them equal. Publishing
    // appends nothing and moves no row, so a position computed beforehand still holds.
    flush();
    beginInsertRows({}, at, at);
    m_rows.insert(m_rows.begin() + at, std::move(r));
    ++m_published;
    endInsertRows();
}

// Expects rising row numbers without repeats: next advances on a match only, so a repeated or
// out-of-order number would stop all later ones from matching. The single reset also invalidates
// persistent indexes held on the model.
void ListViewModel::removeRowsAt(const std::vector<int> &ascending)
{
    if (ascending.empty())
        return;
    flush();
    beginResetModel();
    std::size_t next = 0;
    int kept = 0;
    for (int r = 0; r < int(m_rows.size()); ++r) {
        if (next < ascending.size() && ascending[next] == r) {
            ++next;
            continue;
        }
        // Kept rows slide down over the removed ones. Removing 1 and 3 from five rows moves row 2
        // to 1 and row 4 to 2, leaving kept at 3.
        if (kept != r)
            m_rows[std::size_t(kept)] = std::move(m_rows[std::size_t(r)]);
        ++kept;
    }
    m_rows.resize(std::size_t(kept));
    m_published = kept;
    endResetModel();
}

void ListViewModel::removeRowAt(int at)
{
    flush();
    beginRemoveRows({}, at, at);
    m_rows.erase(m_rows.begin() + at);
    --m_published;
    endRemoveRows();
}

void ListViewModel::clearRows()
{
    // No rows, none waiting either: no index the views hold changes.
    if (m_rows.empty())
        return;
    beginResetModel();
    m_rows.clear();
    m_published = 0;
    endResetModel();
}

void ListViewModel::changed(int r, int c)
{
    // A row not yet published needs no signal; views read its cells once it is inserted.
    if (r < m_published) {
        const QModelIndex i = index(r, c);
        Q_EMIT dataChanged(i, i);
    }
}

void ListViewModel::setCell(int r, int c, const QString &text)
{
    QStringList &cells = m_rows[static_cast<size_t>(r)].cells;
    if (c < cells.size()) {
        cells[c] = text;
    } else {
        // A row is filled cell by cell: room for all its columns at the first.
        if (cells.capacity() <= c)
            cells.reserve(std::max<qsizetype>(columns(), c + 1));
        // Cells skipped over are filled with empty text: with one cell held and c = 3, the list
        // grows to three and the new text becomes the fourth.
        cells.resize(c);
        cells.append(text);
    }
    changed(r, c);
}

void ListViewModel::setChecked(int r, bool checked)
{
    m_rows[static_cast<size_t>(r)].checked = checked;
    changed(r, 0);
}

void ListViewModel::setRowStyle(int r, const QColor &fore, bool bold)
{
    Row &row = m_rows[static_cast<size_t>(r)];
    row.foreColor = fore;
    row.bold = bold;
    changed(r, 0);
}

void ListViewModel::setSubItemStyle(int r, int sub, const QColor &fore, bool bold)
{
    Row &row = m_rows[static_cast<size_t>(r)];
    // Entries created to reach sub copy the row's present style. With sub = 3 on a row without
    // styles, sub-items 1 and 2 get such copies and no longer follow later calls of setRowStyle.
    // sub must be at least 1.
    if (row.subStyles.size() < static_cast<size_t>(sub))
        row.subStyles.resize(static_cast<size_t>(sub), CellStyle{row.foreColor, row.bold});
    row.subStyles[static_cast<size_t>(sub - 1)] = CellStyle{fore, bold};
    changed(r, sub);
}

void ListViewModel::setRowAndSubItemsColor(int r, const QColor &fore)
{
    Row &row = m_rows[static_cast<size_t>(r)];
    const size_t subs = static_cast<size_t>(std::max(0, columns() - 1));
    // New entries take the row's bold, so that setting the colour leaves the weight of each
    // sub-item as it was.
    if (row.subStyles.size() < subs)
        row.subStyles.resize(subs, CellStyle{fore, row.bold});
    row.foreColor = fore;
    for (size_t i = 0; i < subs; ++i)
        row.subStyles[i].foreColor = fore;
    changedRow(r);
}

void ListViewModel::setRowAndSubItemsBold(int r, bool bold)
{
    Row &row = m_rows[static_cast<size_t>(r)];
    row.bold = bold;
    // Sub-items without an entry need nothing here, since data gives them the row's bold.
    for (CellStyle &style : row.subStyles)
        style.bold = bold;
    changedRow(r);
}

void ListViewModel::changedRow(int r)
{
    if (r < m_published && columns() > 0)
        Q_EMIT dataChanged(index(r, 0), index(r, columns() - 1));
}

void ListViewModel::setCheckable(bool on)
{
    if (m_checkable == on)
        return;
    m_checkable = on;
    if (m_published > 0)
        Q_EMIT dataChanged(index(0, 0), index(m_published - 1, 0));
}

// Sorts row numbers by keys computed once per row, then moves the rows. Equal texts keep their
// present order in both directions. An unknown column leaves the rows as they are.
void ListViewModel::sortBy(int c, Qt::SortOrder order)
{
    flush();
    const int n = rows();
    if (n < 2 || c < 0 || c >= columns())
        return;
    const QCollator &collator = list_view_model::textCollator();
    std::vector<QCollatorSortKey> keys;
    keys.reserve(static_cast<size_t>(n));
    for (const Row &r : m_rows)
        keys.push_back(collator.sortKey(list_view_model::cellOf(r, c)));
    std::vector<int> order_(static_cast<size_t>(n));
    std::iota(order_.begin(), order_.end(), 0);
    std::stable_sort(order_.begin(), order_.end(), [&](int a, int b) {
        const int cmp = keys[static_cast<size_t>(a)].compare(keys[static_cast<size_t>(b)]);
        return order == Qt::AscendingOrder ? cmp < 0 : cmp > 0;
    });

    // Must come before persistentIndexList is read, because selection models and views may create
    // persistent indexes in answer to this signal.
    Q_EMIT layoutAboutToBeChanged({}, QAbstractItemModel::VerticalSortHint);
    std::vector<int> newRowOf(static_cast<size_t>(n));
    std::vector<Row> sorted;
    sorted.reserve(static_cast<size_t>(n));
    for (int i = 0; i < n; ++i) {
        // order_ maps new rows to old and newRowOf is its inverse. Texts c, a, b ascending give
        // order_ 1, 2, 0 and newRowOf 2, 0, 1, so an index on old row 0 follows its item to row 2.
        newRowOf[static_cast<size_t>(order_[static_cast<size_t>(i)])] = i;
        sorted.push_back(std::move(m_rows[static_cast<size_t>(order_[static_cast<size_t>(i)])]));
    }
    m_rows = std::move(sorted);
    const QModelIndexList before = persistentIndexList();
    QModelIndexList after;
    after.reserve(before.size());
    for (const QModelIndex &i : before)
        after.append(index(newRowOf[static_cast<size_t>(i.row())], i.column()));
    changePersistentIndexList(before, after);
    Q_EMIT layoutChanged({}, QAbstractItemModel::VerticalSortHint);
}

// A binary search over all rows held, published or not; they must already be in this column's
// order. The result runs from 0 to rows(). Placing b into a, b, b, d ascending tries rows 2 and 3
// and returns 3.
int ListViewModel::sortedPosition(int c, Qt::SortOrder order, const QString &text) const
{
    const QCollator &collator = list_view_model::textCollator();
    // After the last row that sorts before or with it, as a stable insertion.
    int lo = 0;
    int hi = rows();
    while (lo < hi) {
        const int mid = (lo + hi) / 2;
        const int cmp = collator.compare(list_view_model::cellOf(row(mid), c), text);
        const bool before = order == Qt::AscendingOrder ? cmp <= 0 : cmp >= 0;
        if (before)
            lo = mid + 1;
        else
            hi = mid;
    }
    return lo;
}

} // namespace wd::forms
