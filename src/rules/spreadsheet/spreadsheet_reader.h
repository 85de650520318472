#pragma once

// The cells of a spreadsheet file's first worksheet, read from the file
// itself: ".xlsx" (a zip of XML parts) and ".xls" (the older binary form).
// A spreadsheet is outside input: the zip's entries and their sizes are
// capped, no entity is resolved and no formula is evaluated (a formula's
// cell is the value the file keeps for it).

#include <QHash>
#include <QString>

namespace wd::spreadsheet {

struct Worksheet {
    // The first row holding a cell and the number of rows from it to the
    // last (1-based); 0 rows when the sheet is empty.
    int firstUsedRow = 0;
    int usedRowCount = 0;
    // A cell as text: numbers as the run time writes them, with "."; dates
    // "dd-mm-yyyy"; text as stored. "" for a cell that holds nothing.
    QString cell(int row, int column) const { return m_cells.value(key(row, column)); }

    void setCell(int row, int column, const QString &text);

private:
    static qint64 key(int row, int column) { return (qint64(row) << 20) | column; }
    QHash<qint64, QString> m_cells;
};

// Limits of what a file may make the reader hold.
struct Limits {
    int maxEntries = 10000;
    qint64 maxEntryBytes = 64LL * 1024 * 1024;
    qint64 maxTotalBytes = 256LL * 1024 * 1024;
};

// The first worksheet of the file, by its extension (".xls" or else the
// zip form). RtError with a Portuguese description when the file cannot be
// read or passes the limits.
Worksheet readFirstWorksheet(const QString &path, const Limits &limits = {});

} // namespace wd::spreadsheet
