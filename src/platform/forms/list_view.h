#pragma once

#include "platform/forms/constants.h"

#include <QColor>
#include <QSet>
#include <QPersistentModelIndex>
#include <QTableView>

#include <vector>

namespace wd::forms {

class ListViewModel;

// The ListView of the common controls in report view. Items, columns and
// sub-items count from 1, as the run time's do; item n's sub-item k is the
// cell of column k + 1. Widths are in twips; a column of width 0 is there
// but not seen (hidden sort columns). Sorting compares the texts of the sort
// column without regard to case. A bad index raises RtError 35600, a bad
// sub-item 380 and a repeated key 35602.
class ListView : public QTableView {
    Q_OBJECT
public:
    explicit ListView(QWidget *parent = nullptr);
    ~ListView() override;

    // Many columns added or removed at once: the view is told once, when the
    // last batch ends, and the columns' widths are applied then (a header
    // that measures its captions at each column would otherwise take time
    // growing with the square of their number).
    class ColumnBatch {
    public:
        explicit ColumnBatch(ListView &list);
        ~ColumnBatch();
        ColumnBatch(const ColumnBatch &) = delete;
        ColumnBatch &operator=(const ColumnBatch &) = delete;

    private:
        ListView &m_list;
    };

    // Many rows added and filled by code at once (a list loaded from a
    // query): while the last batch lasts the view is not told of the new
    // rows, nor of their cells, nor is a row selected or scrolled to; when
    // it ends the rows are shown in one insertion and the last row selected
    // (and scrolled to) is selected then. Reading the list meanwhile gives
    // what it holds, the selected item included.
    class RowBatch {
    public:
        explicit RowBatch(ListView &list);
        ~RowBatch();
        RowBatch(const RowBatch &) = delete;
        RowBatch &operator=(const RowBatch &) = delete;

    private:
        ListView &m_list;
    };

    // Column headers.
    int addColumn(const QString &text, int widthTwips = 1440, Alignment alignment = Alignment::Left,
                  const QString &key = {}, const QString &tag = {});
    // The same put before column `before` (from 1): the columns from there on move one right.
    int insertColumn(int before, const QString &text, int widthTwips = 1440, Alignment alignment = Alignment::Left,
                     const QString &key = {}, const QString &tag = {});
    int columnHeaderCount() const;
    QString columnText(int column) const;
    void setColumnText(int column, const QString &text);
    int columnWidthTwips(int column) const;
    // Widens each column that is seen (hidden ones stay at 0) whose header
    // or cells need more room than its width, to what they need; when the
    // columns then no longer fit the list, the room comes from those wider
    // than they need.
    void growColumnsToContents();
    // Widens a seen column whose header text needs more room than its width
    // (a caption with a sort mark) to what the text needs; when the columns
    // fitted the list, the room comes from those wider than they need.
    void growColumnToHeader(int column);
    void setColumnWidthTwips(int column, int widthTwips);
    Alignment columnAlignment(int column) const;
    void setColumnAlignment(int column, Alignment alignment);
    QString columnKey(int column) const;
    void setColumnKey(int column, const QString &key);
    QString columnTag(int column) const;
    void setColumnTag(int column, const QString &tag);
    int findColumnKey(const QString &key) const; // 0 when none
    void removeColumnHeader(int column);
    void clearColumnHeaders();

    // List items. addItem appends (or inserts before `before` when it is
    // not 0; a sorted list places the item by its text) and returns its index.
    int addItem(const QString &text = {}, const QString &key = {}, int before = 0);
    int itemCount() const;
    QString text(int item) const;
    void setText(int item, const QString &text);
    QString subItem(int item, int sub) const;
    void setSubItem(int item, int sub, const QString &text);
    // A cell by 1-based column: column 1 is the item's text, column n its sub-item n - 1.
    QString cellText(int item, int column) const;
    void setCellText(int item, int column, const QString &text);
    QString itemKey(int item) const;
    void setItemKey(int item, const QString &key);
    QString itemTag(int item) const;
    void setItemTag(int item, const QString &tag);
    // The item's ToolTipText, shown over each of its cells.
    QString toolTipText(int item) const;
    void setToolTipText(int item, const QString &text);
    bool isChecked(int item) const;
    void setChecked(int item, bool checked); // from code: no ItemCheck
    bool isSelected(int item) const;
    void setSelected(int item, bool selected);
    QColor foreColor(int item) const;
    void setForeColor(int item, const QColor &color);
    bool isBold(int item) const;
    void setBold(int item, bool bold);
    void setSubItemForeColor(int item, int sub, const QColor &color);
    // The item's ForeColor and that of each of its sub-items at once.
    void setItemAndSubItemsForeColor(int item, const QColor &color);
    // The item's bold and that of each of its sub-items at once.
    void setItemAndSubItemsBold(int item, bool bold);
    void setSubItemBold(int item, int sub, bool bold);
    int findItemKey(const QString &key) const; // 0 when none
    void removeItem(int item);
    // Many items at once (ascending indexes), the view told once.
    void removeItems(const std::vector<int> &ascendingItems);
    void clearItems();
    // The selected item (the current one when it is selected), 0 when none.
    int selectedItem() const;
    void setSelectedItem(int item) { setSelected(item, true); }
    void ensureVisible(int item);
    // Shows rows added by code now (they are shown in one batch otherwise).
    void refresh();

    // View settings.
    bool fullRowSelect() const { return m_fullRowSelect; }
    void setFullRowSelect(bool on);
    bool gridLines() const { return showGrid(); }
    void setGridLines(bool on) { setShowGrid(on); }
    bool checkboxes() const;
    void setCheckboxes(bool on);
    bool multiSelect() const { return selectionMode() == QAbstractItemView::ExtendedSelection; }
    void setMultiSelect(bool on);
    bool hideSelection() const { return m_hideSelection; }
    void setHideSelection(bool on);

    // Sorting: Sorted, SortKey (0-based column), SortOrder.
    bool sorted() const { return m_sorted; }
    void setSorted(bool on);
    int sortKey() const { return m_sortKey; }
    void setSortKey(int column0);
    Qt::SortOrder sortOrder() const { return m_sortOrder; }
    void setSortOrder(Qt::SortOrder order);

    ListViewModel *listModel() const { return m_model; }

Q_SIGNALS:
    void itemClick(int item);
    void columnClick(int column);
    void itemCheck(int item);
    void dblClick();

protected:
    void keyPressEvent(QKeyEvent *event) override;
    void focusInEvent(QFocusEvent *event) override;
    void focusOutEvent(QFocusEvent *event) override;
    void showEvent(QShowEvent *event) override;
    // A list not shown lays out its header and scroll bars when it is: a
    // hidden list filled by code would measure its captions at each change.
    void updateGeometries() override;

private:
    int row0(int item) const;       // checked 0-based row
    int column0(int column) const;  // checked 0-based column
    void checkSub(int item, int sub) const;
    void applyWidth(int c, int widthTwips);
    int headerNeed(int c) const; // pixels 0-based column c's header text needs
    QList<int> columnNeeds() const; // pixels each 0-based column's header and cells need, 0 hidden
    void fitColumnsIntoView(const QList<int> &needs);
    // The layout that updateGeometries put off while the list was hidden.
    void layOutNow();
    void resort();
    void updateSelectionPalette();
    // The selection and the scrolling a row batch put off, done now.
    void settleBatch();

    ListViewModel *m_model;
    bool m_fullRowSelect = true;
    bool m_hideSelection = true;
    bool m_sorted = false;
    int m_sortKey = 0;
    Qt::SortOrder m_sortOrder = Qt::AscendingOrder;
    QSet<QString> m_keys;
    QPersistentModelIndex m_scrollPending; // EnsureVisible asked while hidden
    bool m_geometriesPending = false;
    int m_rowBatch = 0;
    int m_batchSelected = 0; // the item to select when the batch ends, 0 none
    int m_batchScrolled = 0; // the item to scroll to then, 0 none
};

} // namespace wd::forms
