#pragma once

#include "platform/forms/constants.h"

#include <QAbstractTableModel>
#include <QColor>
#include <QFont>
#include <QSet>
#include <QStringList>

#include <vector>

namespace wd::forms {

// The rows and columns behind a ListView. Rows added by code are kept at
// once but shown to the views in one batch (when control returns to the event
// loop or before anything the view must see), so that loading many rows costs
// one insertion, not one per row.
class ListViewModel : public QAbstractTableModel {
    Q_OBJECT
public:
    struct Column {
        QString text;
        QString key;
        QString tag;
        Alignment alignment = Alignment::Left;
        // The width last given in twips, so that it reads back as given while
        // the user has not resized the column (pixels round it).
        int widthTwips = -1;
        bool operator==(const Column &) const = default;
    };
    struct CellStyle {
        QColor foreColor;
        bool bold = false;
    };
    struct Row {
        QStringList cells; // cells[0] the item's text, cells[n] its sub-item n
        QString key;
        QString tag;
        bool checked = false;
        QColor foreColor;
        bool bold = false;
        QString toolTip; // shown over each cell of the row
        std::vector<CellStyle> subStyles; // sub-item n at n - 1, made on first use
    };

    explicit ListViewModel(QObject *parent = nullptr);

    int rowCount(const QModelIndex &parent = {}) const override;
    int columnCount(const QModelIndex &parent = {}) const override;
    QVariant data(const QModelIndex &index, int role) const override;
    bool setData(const QModelIndex &index, const QVariant &value, int role) override;
    QVariant headerData(int section, Qt::Orientation orientation, int role) const override;
    Qt::ItemFlags flags(const QModelIndex &index) const override;

    // Columns (0-based here; the ListView counts from 1).
    int columns() const { return static_cast<int>(m_columns.size()); }
    const Column &column(int c) const { return m_columns[static_cast<size_t>(c)]; }
    void insertColumnAt(int c, Column column);
    void removeColumnAt(int c);
    void clearColumns();
    void setColumn(int c, Column column);
    // Only remembers the width: nothing shown changes.
    void setColumnWidthTwips(int c, int widthTwips) { m_columns[static_cast<size_t>(c)].widthTwips = widthTwips; }

    // Rows (0-based).
    int rows() const { return static_cast<int>(m_rows.size()); }
    const Row &row(int r) const { return m_rows[static_cast<size_t>(r)]; }
    // Appends without telling the views yet.
    int appendRow(Row row);
    // Inserts at once (flushes pending rows first).
    void insertRowAt(int r, Row row);
    void removeRowAt(int r);
    // Many rows at once (0-based, ascending), in one reset of the view.
    void removeRowsAt(const std::vector<int> &ascending);
    void clearRows();
    void setCell(int r, int c, const QString &text);
    void setChecked(int r, bool checked);
    void setRowKey(int r, const QString &key) { m_rows[static_cast<size_t>(r)].key = key; }
    void setRowTag(int r, const QString &tag) { m_rows[static_cast<size_t>(r)].tag = tag; }
    void setRowToolTip(int r, const QString &text) { m_rows[static_cast<size_t>(r)].toolTip = text; }
    void setRowStyle(int r, const QColor &fore, bool bold);
    void setSubItemStyle(int r, int sub, const QColor &fore, bool bold);
    // The row's colour and that of each of its sub-items, each keeping its
    // bold; the views told once.
    void setRowAndSubItemsColor(int r, const QColor &fore);
    // The row's bold and that of each sub-item styled apart; the views told once.
    void setRowAndSubItemsBold(int r, bool bold);

    // Columns changed many at once: the views keep the columns they know
    // until the last batch ends, and are then told once (a reset). A list
    // without rows given again the very columns it had is not reset: the
    // views keep what they show (a list made anew for each document).
    void beginColumnBatch();
    void endColumnBatch();
    bool inColumnBatch() const { return m_columnBatch > 0; }

    bool checkable() const { return m_checkable; }
    void setCheckable(bool on);
    void setBoldFont(const QFont &font) { m_boldFont = font; m_boldFont.setBold(true); }

    // Rows appended while a batch lasts wait for an explicit flush (or the
    // batch's end) instead of the event loop.
    void beginRowBatch() { ++m_rowBatch; }
    void endRowBatch();
    // Shows pending rows to the views now.
    void flush();
    // Sorts by the text of column c, without regard to case.
    void sortBy(int c, Qt::SortOrder order);
    // Where a row with this sort text goes in a list sorted by column c.
    int sortedPosition(int c, Qt::SortOrder order, const QString &text) const;

Q_SIGNALS:
    // The user ticked or cleared a row's check box.
    void checkedByUser(int row);

private:
    void changed(int r, int c);
    void changedRow(int r); // the whole row's cells
    void scheduleFlush();
    std::vector<Column> m_columns;
    std::vector<Row> m_rows;
    int m_published = 0;
    bool m_flushQueued = false;
    bool m_checkable = false;
    QFont m_boldFont;
    int m_columnBatch = 0;
    int m_rowBatch = 0;
    int m_columnsShown = 0; // what the views know while a batch lasts
    std::vector<Column> m_columnsBefore; // the columns the views know then
};

} // namespace wd::forms
