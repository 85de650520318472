#pragma once

#include "platform/runtime/variant.h"
#include "printing/device/block_list.h"

#include <QString>

namespace wd::printing {

// One printed cell as the spreadsheet side file records it.
struct SideFileCell {
    Variant value;       // as the primitive got it, before any cutting
    float posX = 0.0f;   // mm
    float posY = 0.0f;
    qint32 page = 0;
    QString fontName;
    qint16 fontSize = 0;
    bool underline = false;
    bool bold = false;
    bool italic = false;
    qint32 kind = 1;     // Tp: 0 memo, 1 text cell, 2 line
    qint32 alignment = 0; // 0 left, 1 centre, 2 right, 3 justified
    float x2 = 0.0f;     // lines only
    float y2 = 0.0f;
    float initialLine = 0.0f; // PI, mm
    float jumpLine = 0.0f;    // PE, mm (0: the paper's height)
};

// The spreadsheet side file of one document: a record per printed text,
// memo and line, kept compact in memory and written out as the XML the
// spreadsheet conversion reads (root "ExportExcel", one "R" per cell with its
// 21 elements in order) when the document is saved for the preview.
class SideFile {
public:
    explicit SideFile(QString path) : m_path(std::move(path)) {}

    const QString &path() const { return m_path; }
    void record(SideFileCell cell) { m_cells.push_back(std::move(cell)); }
    const BlockList<SideFileCell> &cells() const { return m_cells; }

    // The document as XML text.
    QString xml() const;
    // Writes it to the path, replacing a file there; false when it could
    // not be written.
    bool save() const;

private:
    QString m_path;
    // A long document's cells are never moved as more come.
    BlockList<SideFileCell> m_cells;
};

// The file name of a side file started at `when`: the program's name, the
// hour, "_", the minute and the second, without leading zeros, ".xml"
// (WDomvar14_530 for 14:05:30), made unique in the private folder.
QString sideFilePath(const QTime &when);

// The data type word of a value printed with an alignment: "String",
// "Currency", "Date", "Null" or "Empty".
QString tipoDadoXml(const Variant &value, int alignment);
// Whether the value is a date written with "-" between day, month and year
// (day-month-year or year-month-day).
bool dataComTracos(const Variant &value);
// The sort key of a position: two decimals, "SSM" between thousands, the
// program's decimal separator, at least 7 characters ("0012.50").
QString sideFileSortKey(float positionMm);

} // namespace wd::printing
