/*
 * Presents a Qt table view as a list of items with sub-items, addressed by positions that start at
 * 1 and optionally by unique keys. Calls check their positions first, throwing RtError when they
 * are out of range, and then read or change the ListViewModel, which holds texts, styles, keys and
 * the widths in twips; the header gets those widths in pixels. Inside a RowBatch, single selection
 * and scrolling are only noted, and settleBatch carries them out later. While the list is hidden,
 * its layout and scrolling wait for showEvent. Code that needs real model indexes flushes the
 * model first.
 */
#include "platform/forms/list_view.h"

#include "platform/forms/list_view_model.h"
#include "platform/forms/units.h"
#include "platform/runtime/rt_error.h"

#include <QAbstractItemDelegate>
#include <QFontMetrics>
#include <QHash>
#include <QHeaderView>
#include <QStyle>
#include <QKeyEvent>

#include <algorithm>
#include <cmath>
#include <utility>

namespace wd::forms {

namespace list_view {
namespace {
[[noreturn]] void indexOutOfBounds() { throw RtError(35600, QStringLiteral("Index out of bounds")); }
[[noreturn]] void invalidValue() { throw RtError(380, QStringLiteral("Invalid property value")); }
[[noreturn]] void keyNotUnique()
{
    throw RtError(35602, QStringLiteral("Key is not unique in collection"));
}
} // namespace
} // namespace list_view

ListView::ListView(QWidget *parent) : QTableView(parent), m_model(new ListViewModel(this))
{
    setModel(m_model);
    // The model hands out the font of bold rows itself, so it needs the view's font to derive it
    // from.
    m_model->setBoldFont(font());
    verticalHeader()->hide();
    verticalHeader()->setSectionResizeMode(QHeaderView::Fixed);
    verticalHeader()->setDefaultSectionSize(fontMetrics().height() + 4);
    // A minimum of one pixel here and on the horizontal header keeps a style's larger minimum from
    // overriding the sizes set by code.
    verticalHeader()->setMinimumSectionSize(1);
    horizontalHeader()->setSectionsClickable(true);
    horizontalHeader()->setHighlightSections(false);
    horizontalHeader()->setStretchLastSection(false);
    horizontalHeader()->setMinimumSectionSize(1);
    horizontalHeader()->setDefaultAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    // Sorting stays off, as a new table view has it (the list sorts by its own means).
    setWordWrap(false);
    // Tab leaves the list for the next control instead of walking through its cells.
    setTabKeyNavigation(false);
    setEditTriggers(QAbstractItemView::NoEditTriggers);
    setSelectionMode(QAbstractItemView::SingleSelection);
    setSelectionBehavior(QAbstractItemView::SelectRows);
    setShowGrid(false);
    setHorizontalScrollMode(QAbstractItemView::ScrollPerPixel);

    // Qt counts rows and columns from 0, the list's signals from 1; each of these connections adds
    // the one.
    connect(this, &QTableView::clicked, this, [this](const QModelIndex &index) {
        if (index.isValid())
            Q_EMIT itemClick(index.row() + 1);
    });
    connect(this, &QTableView::doubleClicked, this, [this](const QModelIndex &) { Q_EMIT dblClick(); });
    connect(horizontalHeader(), &QHeaderView::sectionClicked, this,
            [this](int logical) { Q_EMIT columnClick(logical + 1); });
    connect(m_model, &ListViewModel::checkedByUser, this, [this](int row) { Q_EMIT itemCheck(row + 1); });
    updateSelectionPalette();
}

ListView::~ListView() = default;

// Turns an item position into a model row. With 3 items, 1 to 3 give rows 0 to 2, and 0 or 4
// throws, so callers can use the result without a further check.
int ListView::row0(int item) const
{
    if (item < 1 || item > m_model->rows())
        list_view::indexOutOfBounds();
    return item - 1;
}

int ListView::column0(int column) const
{
    if (column < 1 || column > m_model->columns())
        list_view::indexOutOfBounds();
    return column - 1;
}

// Sub-items start at the second column: with 3 columns, 1 and 2 are valid. A wrong item and a
// wrong sub-item raise different errors, and the item is checked first. After this call item - 1
// is a valid row.
void ListView::checkSub(int item, int sub) const
{
    row0(item);
    if (sub < 1 || sub >= m_model->columns())
        list_view::invalidValue();
}

// Columns ----------------------------------------------------------------

int ListView::addColumn(const QString &text, int widthTwips, Alignment alignment, const QString &key,
                        const QString &tag)
{
    return insertColumn(m_model->columns() + 1, text, widthTwips, alignment, key, tag);
}

int ListView::insertColumn(int before, const QString &text, int widthTwips, Alignment alignment, const QString &key,
                           const QString &tag)
{
    // One past the last column is allowed and means append: with 2 columns, 3 is accepted and 4 is
    // not.
    if (before < 1 || before > m_model->columns() + 1)
        list_view::indexOutOfBounds();
    if (!key.isEmpty() && findColumnKey(key) != 0)
        list_view::keyNotUnique();
    const int c = before - 1;
    m_model->insertColumnAt(c, {text, key, tag, alignment});
    // The width comes after the insertion because the model column and the header section must
    // exist before they can be given one.
    applyWidth(c, widthTwips);
    return c + 1;
}

int ListView::columnHeaderCount() const { return m_model->columns(); }

QString ListView::columnText(int column) const { return m_model->column(column0(column)).text; }

void ListView::setColumnText(int column, const QString &text)
{
    const int c = column0(column);
    // The model takes a column as a whole, so a copy is changed and written back to keep its key,
    // tag, alignment and width. The other column setters work the same way.
    ListViewModel::Column col = m_model->column(c);
    col.text = text;
    m_model->setColumn(c, col);
}

// Stores the width in twips in the model in every case, then brings the header into line. Zero or
// less hides the column; a positive width shows it at one pixel or more, so a tiny width is never
// mistaken for a hidden column.
void ListView::applyWidth(int c, int widthTwips)
{
    m_model->setColumnWidthTwips(c, widthTwips);
    if (m_model->inColumnBatch())
        return; // the header learns the columns when the batch ends
    // The header is told only what changes: columns given again as they
    // were cost nothing.
    QHeaderView *header = horizontalHeader();
    if (widthTwips <= 0) {
        if (!header->isSectionHidden(c))
            header->setSectionHidden(c, true);
        return;
    }
    // A hidden section reads 0 wide: one of the width wanted is seen already.
    const int pixels = std::max(1, twipsToPixels(widthTwips));
    if (header->sectionSize(c) == pixels)
        return;
    if (header->isSectionHidden(c))
        header->setSectionHidden(c, false);
    header->resizeSection(c, pixels);
}

namespace {

// What of a cell of the list's own model its size depends on.
struct CellShape {
    QString text;
    bool bold = false;
    // -1 stands for a cell without a check box, which takes less room than an unchecked one.
    int check = -1;
    bool operator==(const CellShape &) const = default;
};

// Must hash the same fields that operator== compares, or equal shapes would miss each other in the
// width cache.
size_t qHash(const CellShape &s, size_t seed = 0) { return qHashMulti(seed, s.text, s.bold, s.check); }

} // namespace

void ListView::growColumnsToContents()
{
    // Rows still held back by the model must reach the view, or their texts would not be measured.
    refresh();
    layOutNow(); // the viewport's width, hidden or not
    QHeaderView *header = horizontalHeader();
    const QList<int> needs = columnNeeds();
    // Columns only grow in this loop. Hidden ones have a need of 0 and are passed over, so they
    // stay hidden.
    for (int c = 0; c < needs.size(); ++c)
        if (needs[c] > header->sectionSize(c))
            header->resizeSection(c, needs[c]);
    fitColumnsIntoView(needs);
}

// Gives the width in pixels that each column needs for its caption and its widest cell, with 0 for
// hidden columns. It changes nothing; its callers decide what to resize.
QList<int> ListView::columnNeeds() const
{
    const QHeaderView *header = horizontalHeader();
    // A cell's room as the view's own delegate lays it out (text margins,
    // check box, the text's fractional width), so that no text is elided;
    // grid lines take a pixel of each column.
    QStyleOptionViewItem option;
    initViewItemOption(&option);
    const int grid = showGrid() ? 1 : 0;
    const QAbstractItemModel *items = model();
    QList<int> needs(items->columnCount(), 0);
    for (int c = 0; c < items->columnCount(); ++c) {
        if (header->isSectionHidden(c))
            continue;
        int needed = headerNeed(c);
        // The view's own delegate sizes a cell of this model by its text, its
        // boldness and its check box alone: cells alike in those are sized once.
        QHash<CellShape, int> widths;
        for (int r = 0; r < items->rowCount(); ++r) {
            const QModelIndex cell = items->index(r, c);
            QAbstractItemDelegate *delegate = itemDelegateForIndex(cell);
            // Another delegate or another model may size a cell by anything at all, so the
            // shortcut by shape does not hold there and each cell is measured.
            if (delegate != itemDelegate() || items != m_model) {
                needed = std::max(needed, delegate->sizeHint(option, cell).width() + grid);
                continue;
            }
            const QVariant check = cell.data(Qt::CheckStateRole);
            const CellShape shape{cell.data(Qt::DisplayRole).toString(), cell.data(Qt::FontRole).isValid(),
                                  check.isValid() ? check.toInt() : -1};
            // A thousand rows with the same text, weight and check state cost one sizeHint call
            // here and 999 lookups.
            auto width = widths.constFind(shape);
            if (width == widths.cend())
                width = widths.insert(shape, delegate->sizeHint(option, cell).width() + grid);
            needed = std::max(needed, *width);
        }
        needs[c] = needed;
    }
    return needs;
}

void ListView::fitColumnsIntoView(const QList<int> &needs)
{
    // What the list no longer holds without scrolling comes from the columns
    // wider than they need, the roomiest first.
    QHeaderView *header = horizontalHeader();
    int excess = header->length() - viewport()->width();
    // Say the columns are 60 pixels too wide in total, with 50 to spare in one and 30 in another.
    // The first pass takes 50 from the first, the second pass the remaining 10 from the other.
    while (excess > 0) {
        int roomiest = -1;
        int spare = 0;
        for (int c = 0; c < needs.size(); ++c) {
            const int room = header->isSectionHidden(c) ? 0 : header->sectionSize(c) - needs[c];
            // Starting from 0 with a strict comparison leaves out columns at or below their need,
            // and the leftmost column wins a tie.
            if (room > spare) {
                spare = room;
                roomiest = c;
            }
        }
        // Every column is down to its need: the list keeps scrolling sideways rather than cutting
        // text.
        if (roomiest < 0)
            break;
        const int taken = std::min(spare, excess);
        header->resizeSection(roomiest, header->sectionSize(roomiest) - taken);
        excess -= taken;
    }
}

int ListView::headerNeed(int c) const
{
    const QHeaderView *header = horizontalHeader();
    const int margin = style()->pixelMetric(QStyle::PM_HeaderMargin, nullptr, header);
    const qreal caption =
        QFontMetricsF(header->font()).horizontalAdvance(model()->headerData(c, Qt::Horizontal).toString());
    // Rounded up, since a fraction of a pixel lost would elide the caption. A caption 40.2 wide
    // with a margin of 4 needs 41 + 8 = 49.
    int needed = static_cast<int>(std::ceil(caption)) + 2 * margin;
    // The sort arrow shares the caption's section, so the column that shows it needs room for the
    // mark and one more margin.
    if (header->isSortIndicatorShown() && header->sortIndicatorSection() == c)
        needed += style()->pixelMetric(QStyle::PM_HeaderMarkSize, nullptr, header) + margin;
    return needed;
}

void ListView::growColumnToHeader(int column)
{
    const int c = column0(column);
    QHeaderView *header = horizontalHeader();
    // During a column batch the header does not yet match the model, and a hidden column must not
    // be brought back by its caption.
    if (m_model->inColumnBatch() || header->isSectionHidden(c) || header->sectionSize(c) == 0)
        return;
    const int needed = headerNeed(c);
    if (needed <= header->sectionSize(c))
        return;
    refresh();
    layOutNow(); // the viewport's width, hidden or not
    // Columns that fitted the list keep fitting it where others have room to
    // spare; a list already scrolled sideways is left as it was arranged.
    const bool fitted = header->length() <= viewport()->width();
    // Whether the columns fitted was noted before this line, because the widening itself may push
    // them past the edge.
    header->resizeSection(c, needed);
    // The column just widened is safe from being shrunk below its caption, as columnNeeds starts
    // from the same headerNeed.
    if (fitted)
        fitColumnsIntoView(columnNeeds());
}

ListView::RowBatch::RowBatch(ListView &list) : m_list(list)
{
    // Batches may nest: the counter starts the model's batch for the outermost one, and the
    // destructor ends it there too.
    if (m_list.m_rowBatch++ == 0)
        m_list.m_model->beginRowBatch();
}

ListView::RowBatch::~RowBatch()
{
    if (--m_list.m_rowBatch > 0)
        return;
    // By now the counter is 0, so settleBatch really selects and scrolls instead of noting the
    // positions again.
    m_list.m_model->endRowBatch();
    // An exception leaving a destructor would end the program, so a kept position that is no
    // longer valid is swallowed here.
    try {
        m_list.settleBatch();
    } catch (...) {
        // the items it kept are gone: nothing is left to select
    }
}

// Carries out the selection and scroll noted during a row batch. Code that moves or removes rows
// calls it beforehand, because the notes are plain positions and would point at other items
// afterwards.
void ListView::settleBatch()
{
    // Cleared before use: setSelected calls settleBatch again, and finding both at 0 is what stops
    // the recursion.
    const int selected = std::exchange(m_batchSelected, 0);
    const int scrolled = std::exchange(m_batchScrolled, 0);
    if (selected == 0 && scrolled == 0)
        return;
    // With the counter at 0 for a moment, setSelected and ensureVisible act at once even in the
    // middle of a batch; it is put back below so that the batch goes on.
    const int rowBatch = std::exchange(m_rowBatch, 0);
    if (selected != 0)
        setSelected(selected, true);
    // Scrolling comes after selecting, so that the requested item has the last word on what is in
    // view.
    if (scrolled != 0)
        ensureVisible(scrolled);
    m_rowBatch = rowBatch;
}

ListView::ColumnBatch::ColumnBatch(ListView &list) : m_list(list) { m_list.m_model->beginColumnBatch(); }

ListView::ColumnBatch::~ColumnBatch()
{
    m_list.m_model->endColumnBatch();
    // The model counts nested column batches; an inner one leaves the header alone.
    if (m_list.m_model->inColumnBatch())
        return;
    // Widths given during the batch went into the model only, so every column's width is now
    // applied to the header.
    for (int c = 0; c < m_list.m_model->columns(); ++c)
        m_list.applyWidth(c, m_list.m_model->column(c).widthTwips);
}

int ListView::columnWidthTwips(int column) const
{
    const int c = column0(column);
    // The header is not up to date during a batch, so the answer comes from the model, with
    // negative widths read as 0.
    if (m_model->inColumnBatch())
        return std::max(0, m_model->column(c).widthTwips);
    if (horizontalHeader()->isSectionHidden(c))
        return 0;
    const int pixels = horizontalHeader()->sectionSize(c);
    const int given = m_model->column(c).widthTwips;
    // Returns the exact width that was set as long as the column still has the pixels it led to.
    // At 15 twips a pixel, 1000 twips is no whole number of pixels and would otherwise read back
    // as 990 or 1005. Once the user has dragged the column, the pixels count.
    if (given > 0 && std::max(1, twipsToPixels(given)) == pixels)
        return given;
    return pixelsToTwips(pixels);
}

void ListView::setColumnWidthTwips(int column, int widthTwips) { applyWidth(column0(column), widthTwips); }

Alignment ListView::columnAlignment(int column) const { return m_model->column(column0(column)).alignment; }

void ListView::setColumnAlignment(int column, Alignment alignment)
{
    const int c = column0(column);
    ListViewModel::Column col = m_model->column(c);
    col.alignment = alignment;
    m_model->setColumn(c, col);
}

QString ListView::columnKey(int column) const { return m_model->column(column0(column)).key; }

void ListView::setColumnKey(int column, const QString &key)
{
    const int c = column0(column);
    // An empty key is no key and may repeat. Giving a column the key it already has is not a
    // duplicate either, hence the comparison with its own position.
    const int other = key.isEmpty() ? 0 : findColumnKey(key);
    if (other != 0 && other != column)
        list_view::keyNotUnique();
    ListViewModel::Column col = m_model->column(c);
    col.key = key;
    m_model->setColumn(c, col);
}

QString ListView::columnTag(int column) const { return m_model->column(column0(column)).tag; }

void ListView::setColumnTag(int column, const QString &tag)
{
    const int c = column0(column);
    ListViewModel::Column col = m_model->column(c);
    col.tag = tag;
    m_model->setColumn(c, col);
}

// Returns the position of the first column with exactly this key, case included, or 0. An empty
// key would match the first column without one, so callers test for that before asking.
int ListView::findColumnKey(const QString &key) const
{
    for (int c = 0; c < m_model->columns(); ++c)
        if (m_model->column(c).key == key)
            return c + 1;
    return 0;
}

void ListView::removeColumnHeader(int column) { m_model->removeColumnAt(column0(column)); }

void ListView::clearColumnHeaders() { m_model->clearColumns(); }

// Items ------------------------------------------------------------------

int ListView::addItem(const QString &text, const QString &key, int before)
{
    // Both checks come before any change, so a refused item leaves the list and its keys as they
    // were.
    if (!key.isEmpty() && m_keys.contains(key))
        list_view::keyNotUnique();
    // 0 means no position was asked for; one past the last item is allowed and appends.
    if (before != 0 && (before < 1 || before > m_model->rows() + 1))
        list_view::indexOutOfBounds();
    const bool wasEmpty = m_model->rows() == 0;
    ListViewModel::Row row;
    // Room for every column at once: the sub-items follow one by one.
    row.cells.reserve(std::max(m_model->columns(), 1));
    row.cells.append(text);
    row.key = key;
    int r;
    if ((m_sorted && m_model->columns() > 0) || before != 0)
        settleBatch(); // the kept items would move
    if (m_sorted && m_model->columns() > 0) {
        // A new row has its first text only, its sub-items being set later. Sorted by another
        // column, it is therefore placed as if its text there were empty.
        const QString sortText = m_sortKey == 0 ? text : QString();
        // A sorted list decides the place itself and ignores the position asked for. A sort key
        // beyond the columns falls back to the last one.
        r = m_model->sortedPosition(std::min(m_sortKey, m_model->columns() - 1), m_sortOrder, sortText);
        m_model->insertRowAt(r, std::move(row));
    } else if (before != 0 && before <= m_model->rows()) {
        r = before - 1;
        m_model->insertRowAt(r, std::move(row));
    } else {
        r = m_model->appendRow(std::move(row));
    }
    // m_keys holds the non-empty keys of all items, so that a duplicate is found without searching
    // the rows; whatever changes a row's key or removes the row has to update it as well.
    if (!key.isEmpty())
        m_keys.insert(key);
    // The first row of an empty list is its selected row: forms that read
    // "the selected row" right after filling a list rely on it.
    if (wasEmpty)
        setSelected(r + 1, true);
    // The position holds until rows are inserted before it, removed or sorted.
    return r + 1;
}

int ListView::itemCount() const { return m_model->rows(); }

QString ListView::text(int item) const
{
    const auto &cells = m_model->row(row0(item)).cells;
    return cells.isEmpty() ? QString() : cells.first();
}

void ListView::setText(int item, const QString &text) { m_model->setCell(row0(item), 0, text); }

QString ListView::subItem(int item, int sub) const
{
    checkSub(item, sub);
    const auto &cells = m_model->row(item - 1).cells;
    // A row may hold fewer cells than there are columns, since they are filled as they are set; a
    // missing one reads as empty.
    return sub < cells.size() ? cells.at(sub) : QString();
}

void ListView::setSubItem(int item, int sub, const QString &text)
{
    checkSub(item, sub);
    m_model->setCell(item - 1, sub, text);
}

QString ListView::cellText(int item, int column) const
{
    // Column 1 is the item's own text and column 3 is sub-item 2. Column 0 becomes sub-item -1 and
    // is refused by checkSub.
    return column == 1 ? text(item) : subItem(item, column - 1);
}

void ListView::setCellText(int item, int column, const QString &text)
{
    if (column == 1)
        setText(item, text);
    else
        setSubItem(item, column - 1, text);
}

QString ListView::itemKey(int item) const { return m_model->row(row0(item)).key; }

void ListView::setItemKey(int item, const QString &key)
{
    const int r = row0(item);
    const QString old = m_model->row(r).key;
    // An unchanged key has to leave here: it is already in m_keys and would be taken for a
    // duplicate below.
    if (key == old)
        return;
    if (!key.isEmpty() && m_keys.contains(key))
        list_view::keyNotUnique();
    m_keys.remove(old);
    if (!key.isEmpty())
        m_keys.insert(key);
    m_model->setRowKey(r, key);
}

QString ListView::itemTag(int item) const { return m_model->row(row0(item)).tag; }

void ListView::setItemTag(int item, const QString &tag) { m_model->setRowTag(row0(item), tag); }

QString ListView::toolTipText(int item) const { return m_model->row(row0(item)).toolTip; }

void ListView::setToolTipText(int item, const QString &text) { m_model->setRowToolTip(row0(item), text); }

bool ListView::isChecked(int item) const { return m_model->row(row0(item)).checked; }

void ListView::setChecked(int item, bool checked) { m_model->setChecked(row0(item), checked); }

bool ListView::isSelected(int item) const
{
    const int r = row0(item);
    // A noted selection will replace the present one when it is carried out, so it alone gives the
    // answer until then.
    if (m_batchSelected != 0)
        return item == m_batchSelected;
    // An item the model holds may not have been announced to the view yet; the selection cannot
    // contain such a row.
    if (r >= m_model->rowCount())
        return false;
    return selectionModel()->rowIntersectsSelection(r, {});
}

void ListView::setSelected(int item, bool selected)
{
    const int r = row0(item);
    // Within a batch just the last request is kept: selecting 3 and then 7 leaves 7 selected.
    // Deselecting and multiple selection cannot be noted as one position and are carried out at
    // once.
    if (m_rowBatch > 0 && selected && !multiSelect()) {
        m_batchSelected = item;
        return;
    }
    settleBatch();
    // Without the flush the row might have no index yet, and the selection would go nowhere.
    m_model->flush();
    const QModelIndex index = m_model->index(r, 0);
    QItemSelectionModel::SelectionFlags flags =
        selected ? QItemSelectionModel::Select : QItemSelectionModel::Deselect;
    if (m_fullRowSelect)
        flags |= QItemSelectionModel::Rows;
    // The view's selection mode limits the user, not calls to the selection model, so the earlier
    // selection has to be cleared explicitly.
    if (selected && !multiSelect())
        flags |= QItemSelectionModel::Clear;
    // Selecting also makes the item current, so the arrow keys go on from there. Deselecting
    // leaves the current item where it was, which is why selectedItem does not rely on it alone.
    if (selected)
        selectionModel()->setCurrentIndex(index, flags);
    else
        selectionModel()->select(index, flags);
}

QColor ListView::foreColor(int item) const { return m_model->row(row0(item)).foreColor; }

void ListView::setForeColor(int item, const QColor &color)
{
    const int r = row0(item);
    // The model sets colour and weight together, so the present weight is passed along to keep it.
    m_model->setRowStyle(r, color, m_model->row(r).bold);
}

bool ListView::isBold(int item) const { return m_model->row(row0(item)).bold; }

void ListView::setBold(int item, bool bold)
{
    const int r = row0(item);
    m_model->setRowStyle(r, m_model->row(r).foreColor, bold);
}

void ListView::setSubItemForeColor(int item, int sub, const QColor &color)
{
    checkSub(item, sub);
    const auto &row = m_model->row(item - 1);
    // Styles are stored from sub-item 1 at index 0, and the vector may be shorter than the row.
    // With one style stored, sub-item 2 has none of its own and starts from the row's weight.
    const bool bold = static_cast<size_t>(sub) <= row.subStyles.size() ? row.subStyles[static_cast<size_t>(sub - 1)].bold
                                                                       : row.bold;
    m_model->setSubItemStyle(item - 1, sub, color, bold);
}

void ListView::setItemAndSubItemsForeColor(int item, const QColor &color)
{
    m_model->setRowAndSubItemsColor(row0(item), color);
}

void ListView::setItemAndSubItemsBold(int item, bool bold) { m_model->setRowAndSubItemsBold(row0(item), bold); }

void ListView::setSubItemBold(int item, int sub, bool bold)
{
    checkSub(item, sub);
    const auto &row = m_model->row(item - 1);
    // The counterpart of setSubItemForeColor: the colour is kept, from the sub-item's own style or
    // else from the row.
    const QColor fore = static_cast<size_t>(sub) <= row.subStyles.size()
                            ? row.subStyles[static_cast<size_t>(sub - 1)].foreColor
                            : row.foreColor;
    m_model->setSubItemStyle(item - 1, sub, fore, bold);
}

int ListView::findItemKey(const QString &key) const
{
    // The set answers for unknown keys at once. It holds no positions, as these shift with every
    // insertion, so a known key is then searched row by row.
    if (key.isEmpty() || !m_keys.contains(key))
        return 0;
    for (int r = 0; r < m_model->rows(); ++r)
        if (m_model->row(r).key == key)
            return r + 1;
    return 0;
}

void ListView::removeItem(int item)
{
    const int r = row0(item);
    settleBatch();
    // The key is read before the row goes, and becomes free for a new item.
    m_keys.remove(m_model->row(r).key);
    m_model->removeRowAt(r);
}

// The positions are those before the removal and must be in ascending order. Items 2 and 5 become
// rows 1 and 4 and go in one call, so callers need not correct the later positions for the earlier
// removals.
void ListView::removeItems(const std::vector<int> &ascendingItems)
{
    settleBatch();
    std::vector<int> rows;
    rows.reserve(ascendingItems.size());
    for (int item : ascendingItems) {
        const int r = row0(item);
        m_keys.remove(m_model->row(r).key);
        rows.push_back(r);
    }
    m_model->removeRowsAt(rows);
}

void ListView::clearItems()
{
    // The noted positions are dropped rather than carried out, since no item is left for them to
    // refer to.
    m_batchSelected = 0;
    m_batchScrolled = 0;
    m_keys.clear();
    m_model->clearRows();
}

int ListView::selectedItem() const
{
    if (m_batchSelected != 0)
        return m_batchSelected;
    const QModelIndex current = currentIndex();
    // The current item counts only if it is selected too; after a deselection it may be current
    // without being selected.
    if (current.isValid() && selectionModel()->rowIntersectsSelection(current.row(), {}))
        return current.row() + 1;
    const QModelIndexList chosen = selectionModel()->selectedIndexes();
    int best = 0;
    // The selection model promises no order, so the topmost item is picked by comparison: of 6 and
    // 3 it is 3. With nothing selected the result stays 0.
    for (const QModelIndex &i : chosen)
        if (best == 0 || i.row() + 1 < best)
            best = i.row() + 1;
    return best;
}

void ListView::ensureVisible(int item)
{
    const int r = row0(item);
    if (m_rowBatch > 0) {
        // As with selection, the last request in a batch replaces the earlier ones.
        m_batchScrolled = item;
        return;
    }
    m_model->flush();
    // A list not shown scrolls when it is: laying it out now for each row
    // added would cost its header's measuring every time.
    if (!isVisible()) {
        // A persistent index follows its row when others are inserted or removed, and turns
        // invalid if the row itself goes.
        m_scrollPending = QPersistentModelIndex(m_model->index(r, 0));
        return;
    }
    scrollTo(m_model->index(r, 0), QAbstractItemView::EnsureVisible);
}

// Qt calls this after many kinds of change. While the list is hidden the work is only marked as
// due, so filling it costs one layout instead of one per change.
void ListView::updateGeometries()
{
    if (!isVisible()) {
        m_geometriesPending = true;
        return;
    }
    m_geometriesPending = false;
    QTableView::updateGeometries();
}

// Does the layout that updateGeometries put off. It calls the base class directly, as the override
// would put it off again for a hidden list.
void ListView::layOutNow()
{
    if (!m_geometriesPending)
        return;
    m_geometriesPending = false;
    QTableView::updateGeometries();
}

void ListView::showEvent(QShowEvent *event)
{
    // The layout must be in place before the pending scroll below, which depends on the viewport
    // and scroll bar ranges.
    layOutNow();
    QTableView::showEvent(event);
    if (m_scrollPending.isValid())
        scrollTo(m_scrollPending, QAbstractItemView::EnsureVisible);
    // Forgotten after use, so that showing the list again does not pull it back from where the
    // user scrolled.
    m_scrollPending = QPersistentModelIndex();
}

// Brings the view up to date in the middle of a batch: first the rows, then the selection and
// scroll that refer to them.
void ListView::refresh()
{
    m_model->flush();
    settleBatch();
}

// Settings ---------------------------------------------------------------

void ListView::setFullRowSelect(bool on)
{
    // Kept besides the view's own behaviour because setSelected goes through the selection model,
    // where the whole row has to be asked for with a flag.
    m_fullRowSelect = on;
    setSelectionBehavior(on ? QAbstractItemView::SelectRows : QAbstractItemView::SelectItems);
}

bool ListView::checkboxes() const { return m_model->checkable(); }

void ListView::setCheckboxes(bool on) { m_model->setCheckable(on); }

void ListView::setMultiSelect(bool on)
{
    setSelectionMode(on ? QAbstractItemView::ExtendedSelection : QAbstractItemView::SingleSelection);
}

void ListView::setHideSelection(bool on)
{
    m_hideSelection = on;
    updateSelectionPalette();
}

void ListView::updateSelectionPalette()
{
    // HideSelection: without the focus the selected rows look like the others.
    QPalette p = palette();
    // Colours are taken from the default palette, not from the view's own, which earlier calls may
    // already have changed.
    const QPalette base = QPalette();
    if (m_hideSelection && !hasFocus()) {
        p.setColor(QPalette::Inactive, QPalette::Highlight, base.color(QPalette::Inactive, QPalette::Base));
        p.setColor(QPalette::Inactive, QPalette::HighlightedText, base.color(QPalette::Inactive, QPalette::Text));
    } else {
        // Otherwise the selection keeps its active colours when the window or the focus is
        // elsewhere.
        p.setColor(QPalette::Inactive, QPalette::Highlight, base.color(QPalette::Active, QPalette::Highlight));
        p.setColor(QPalette::Inactive, QPalette::HighlightedText,
                   base.color(QPalette::Active, QPalette::HighlightedText));
    }
    // The colours set already (a kept list made as new again): nothing to
    // propagate to the view and its children.
    if (p == palette() && p.resolveMask() == palette().resolveMask())
        return;
    setPalette(p);
}

void ListView::focusInEvent(QFocusEvent *event)
{
    QTableView::focusInEvent(event);
    // Runs on both focus changes, because the palette depends on hasFocus.
    updateSelectionPalette();
}

void ListView::focusOutEvent(QFocusEvent *event)
{
    QTableView::focusOutEvent(event);
    updateSelectionPalette();
}

// Switching sorting on orders the rows at once. Switching it off leaves them in their present
// order and affects later additions.
void ListView::setSorted(bool on)
{
    m_sorted = on;
    resort();
}

void ListView::setSortKey(int column0)
{
    // Counted from 0, unlike the positions elsewhere in this class: 0 is the item's text and 2 is
    // sub-item 2. Negative values are taken as 0.
    m_sortKey = std::max(0, column0);
    resort();
}

void ListView::setSortOrder(Qt::SortOrder order)
{
    m_sortOrder = order;
    resort();
}

void ListView::resort()
{
    settleBatch();
    // A key beyond the present columns leaves the order alone, so the sort settings may be given
    // before the columns are there.
    if (m_sorted && m_sortKey < m_model->columns())
        m_model->sortBy(m_sortKey, m_sortOrder);
}

void ListView::keyPressEvent(QKeyEvent *event)
{
    // Remembered so that keyboard moves report itemClick like mouse clicks do. Without a current
    // item this is -1, so the first move counts; moving sideways within a row does not. Down from
    // the first item emits 2.
    const int before = currentIndex().row();
    QTableView::keyPressEvent(event);
    const QModelIndex now = currentIndex();
    if (now.isValid() && now.row() != before)
        Q_EMIT itemClick(now.row() + 1);
}

} // namespace wd::forms
