#pragma once

#include <QTableWidget>

#include <functional>

namespace wd::forms {

// The grid control: rows and columns from 0, the fixed ones (captions) at the
// top and left, one current cell whose text, colours and font are set
// through the Cell... members. Column widths are in twips. A row or column
// outside the grid raises RtError 381.
class FlexGrid : public QTableWidget {
    Q_OBJECT
public:
    // Column alignment codes of the grid.
    enum Alignment { AlignLeftCenter = 1, AlignCenterCenter = 4, AlignRightCenter = 7 };
    static constexpr long ErroIndice = 381;

    explicit FlexGrid(QWidget *parent = nullptr);

    int Rows() const { return rowCount(); }
    void setRows(int rows);
    int Cols() const { return columnCount(); }
    void setCols(int cols);
    int FixedRows() const { return m_fixedRows; }
    void setFixedRows(int rows);
    int FixedCols() const { return m_fixedCols; }
    void setFixedCols(int cols);

    int Row() const { return m_row; }
    void setRow(int row);
    int Col() const { return m_col; }
    void setCol(int col);

    QString Text() const { return TextMatrix(m_row, m_col); }
    void setText(const QString &text) { setTextMatrix(m_row, m_col, text); }
    QString TextMatrix(int row, int col) const;
    void setTextMatrix(int row, int col, const QString &text);

    int ColWidth(int col) const;
    void setColWidth(int col, int twips);
    int ColAlignment(int col) const;
    void setColAlignment(int col, int alignment);

    // The current cell's colours (0x00BBGGRR) and font.
    quint32 CellBackColor() const;
    void setCellBackColor(quint32 bgr);
    quint32 CellForeColor() const;
    void setCellForeColor(quint32 bgr);
    QString CellFontName() const;
    void setCellFontName(const QString &name);
    float CellFontSize() const;
    void setCellFontSize(float points);
    bool CellFontBold() const;
    void setCellFontBold(bool bold);

    // How the selection is shown: 0 never, 1 always, 2 only with the focus.
    int HighLight() const { return m_highLight; }
    void setHighLight(int mode);

    // A row at the end whose cells take the tab-separated texts.
    void AddItem(const QString &item);
    // Empties every cell; sizes and formats stay.
    void Clear();

private:
    QFont cellFont() const;
    void changeCellFont(const std::function<void(QFont &)> &change);
    void checkRow(int row) const;
    void checkCol(int col) const;
    QTableWidgetItem &cell(int row, int col);
    const QTableWidgetItem *cellIfAny(int row, int col) const;
    void applyAlignment(int col);
    void paintFixed();
    int m_fixedRows = 1;
    int m_fixedCols = 1;
    int m_row = 0;
    int m_col = 0;
    int m_highLight = 1;
    QList<int> m_alignments; // by column; 0 the grid's own
    QList<int> m_widths;     // by column, in twips; -1 the grid's own
};

} // namespace wd::forms
