#pragma once

#include "platform/runtime/variant.h"
#include "printing/device/block_list.h"

#include <QString>

#include <cstddef>
#include <vector>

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

// What a cell shares with the cells printed before it: its font, page and
// frame, kind and alignment.
struct SideFileCellStyle {
    QString fontName;
    qint32 page = 0;
    qint32 kind = 1;
    qint32 alignment = 0;
    float initialLine = 0.0f;
    float jumpLine = 0.0f;
    qint16 fontSize = 0;
    bool underline = false;
    bool bold = false;
    bool italic = false;
    bool operator==(const SideFileCellStyle &other) const = default;
};

// The spreadsheet side file of one document: a record per printed text,
// memo and line, kept compact in memory and written out as the XML the
// spreadsheet conversion reads (root "ExportExcel", one "R" per cell with its
// 21 elements in order) when the document is saved for the preview.
class SideFile {
    // A cell as kept: what differs from cell to cell, and its style as an
    // index into the document's styles, which a listing repeats cell after
    // cell (a long listing keeps a record per printed text). Its value is
    // kept as the text most values are; any other value is kept apart.
    struct StoredCell {
        QString text;
        float posX = 0.0f;
        float posY = 0.0f;
        float x2 = 0.0f;
        float y2 = 0.0f;
        quint32 style = 0;
        quint32 otherValue = 0; // 0: the text; else 1 + its index among the other values
    };

public:
    // The cells in order, each read whole (by value).
    class Cells {
    public:
        using const_iterator = IndexIterator<SideFile, SideFileCell>;

        explicit Cells(const SideFile &file) : m_file(&file) {}
        std::size_t size() const { return m_file->m_cells.size(); }
        bool empty() const { return m_file->m_cells.empty(); }
        SideFileCell operator[](std::size_t index) const { return (*m_file)[index]; }
        SideFileCell back() const { return (*m_file)[size() - 1]; }
        const_iterator begin() const { return {m_file, 0}; }
        const_iterator end() const { return {m_file, size()}; }

    private:
        const SideFile *m_file;
    };

    explicit SideFile(QString path) : m_path(std::move(path)) {}

    const QString &path() const { return m_path; }
    void record(const SideFileCell &cell);
    void record(const Variant &value, float posX, float posY, float x2, float y2, const SideFileCellStyle &style);
    Cells cells() const { return Cells(*this); }
    // The cell at `index`, read whole.
    SideFileCell operator[](std::size_t index) const { return cell(index); }

    // The document as XML text.
    QString xml() const;
    // Writes it to the path, replacing a file there; false when it could
    // not be written.
    bool save() const;

private:
    SideFileCell cell(std::size_t index) const;
    quint32 styleIndex(const SideFileCellStyle &style);

    QString m_path;
    // A long document's cells are never moved as more come.
    BlockList<StoredCell> m_cells;
    std::vector<SideFileCellStyle> m_styles;
    std::vector<Variant> m_otherValues;
    // The style the last cell was found to have.
    quint32 m_lastStyle = 0;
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
