#include "platform/forms/flex_grid.h"

#include "platform/forms/units.h"
#include "platform/runtime/rt_error.h"

#include <QHeaderView>

namespace wd::forms {

namespace flex_grid {

// Cells whose background code set keep it when the fixed area changes.
constexpr int OwnBackground = Qt::UserRole + 1;

Qt::Alignment qtAlignment(int code)
{
    switch (code) {
    case FlexGrid::AlignCenterCenter:
        return Qt::AlignCenter;
    case FlexGrid::AlignRightCenter:
        return Qt::AlignRight | Qt::AlignVCenter;
    default:
        return Qt::AlignLeft | Qt::AlignVCenter;
    }
}

} // namespace flex_grid

FlexGrid::FlexGrid(QWidget *parent) : QTableWidget(2, 2, parent)
{
    horizontalHeader()->hide();
    // Narrow columns keep the width asked for.
    horizontalHeader()->setMinimumSectionSize(0);
    verticalHeader()->hide();
    setEditTriggers(QAbstractItemView::NoEditTriggers);
    setSelectionMode(QAbstractItemView::SingleSelection);
    m_alignments = {0, 0};
    m_widths = {-1, -1};
    paintFixed();
}

void FlexGrid::setRows(int rows)
{
    if (rows < 0)
        throw RtError(ErroIndice, QStringLiteral("Número de linhas inválido"));
    setRowCount(rows);
    m_fixedRows = std::min(m_fixedRows, rows);
    m_row = std::min(m_row, std::max(0, rows - 1));
    paintFixed();
}

void FlexGrid::setCols(int cols)
{
    if (cols < 0)
        throw RtError(ErroIndice, QStringLiteral("Número de colunas inválido"));
    setColumnCount(cols);
    m_alignments.resize(cols);
    m_widths.resize(cols, -1);
    m_fixedCols = std::min(m_fixedCols, cols);
    m_col = std::min(m_col, std::max(0, cols - 1));
    paintFixed();
}

void FlexGrid::setFixedRows(int rows)
{
    if (rows < 0 || rows > rowCount())
        throw RtError(ErroIndice, QStringLiteral("Número de linhas fixas inválido"));
    m_fixedRows = rows;
    paintFixed();
}

void FlexGrid::setFixedCols(int cols)
{
    if (cols < 0 || cols > columnCount())
        throw RtError(ErroIndice, QStringLiteral("Número de colunas fixas inválido"));
    m_fixedCols = cols;
    paintFixed();
}

void FlexGrid::setRow(int row)
{
    checkRow(row);
    m_row = row;
}

void FlexGrid::setCol(int col)
{
    checkCol(col);
    m_col = col;
}

QString FlexGrid::TextMatrix(int row, int col) const
{
    checkRow(row);
    checkCol(col);
    const QTableWidgetItem *it = cellIfAny(row, col);
    return it ? it->text() : QString();
}

void FlexGrid::setTextMatrix(int row, int col, const QString &text) { cell(row, col).setText(text); }

int FlexGrid::ColWidth(int col) const
{
    checkCol(col);
    const int twips = m_widths.value(col, -1);
    return twips >= 0 ? twips : pixelsToTwips(columnWidth(col));
}

void FlexGrid::setColWidth(int col, int twips)
{
    checkCol(col);
    m_widths[col] = std::max(0, twips);
    setColumnWidth(col, twipsToPixels(m_widths[col]));
}

int FlexGrid::ColAlignment(int col) const
{
    checkCol(col);
    return m_alignments.value(col);
}

void FlexGrid::setColAlignment(int col, int alignment)
{
    checkCol(col);
    m_alignments[col] = alignment;
    applyAlignment(col);
}

quint32 FlexGrid::CellBackColor() const
{
    const QTableWidgetItem *it = cellIfAny(m_row, m_col);
    return it && it->data(flex_grid::OwnBackground).toBool() ? colorToLong(it->background().color()) : 0;
}

void FlexGrid::setCellBackColor(quint32 bgr)
{
    QTableWidgetItem &it = cell(m_row, m_col);
    it.setBackground(colorFromLong(bgr));
    it.setData(flex_grid::OwnBackground, true);
}

quint32 FlexGrid::CellForeColor() const
{
    const QTableWidgetItem *it = cellIfAny(m_row, m_col);
    return it && it->foreground().style() != Qt::NoBrush ? colorToLong(it->foreground().color()) : 0;
}

void FlexGrid::setCellForeColor(quint32 bgr) { cell(m_row, m_col).setForeground(colorFromLong(bgr)); }

QFont FlexGrid::cellFont() const
{
    const QTableWidgetItem *it = cellIfAny(m_row, m_col);
    return it ? it->font() : font();
}

void FlexGrid::changeCellFont(const std::function<void(QFont &)> &change)
{
    QTableWidgetItem &it = cell(m_row, m_col);
    QFont f = it.font();
    change(f);
    it.setFont(f);
}

QString FlexGrid::CellFontName() const { return cellFont().family(); }

void FlexGrid::setCellFontName(const QString &name)
{
    changeCellFont([&](QFont &f) { f.setFamily(name); });
}

float FlexGrid::CellFontSize() const { return float(cellFont().pointSizeF()); }

void FlexGrid::setCellFontSize(float points)
{
    changeCellFont([&](QFont &f) { f.setPointSizeF(points); });
}

bool FlexGrid::CellFontBold() const { return cellFont().bold(); }

void FlexGrid::setCellFontBold(bool bold)
{
    changeCellFont([&](QFont &f) { f.setBold(bold); });
}

void FlexGrid::setHighLight(int mode)
{
    m_highLight = mode;
    setSelectionMode(mode == 0 ? QAbstractItemView::NoSelection : QAbstractItemView::SingleSelection);
}

void FlexGrid::AddItem(const QString &item)
{
    const int row = rowCount();
    setRowCount(row + 1);
    const QStringList texts = item.split(QLatin1Char('\t'));
    for (int col = 0; col < columnCount() && col < texts.size(); ++col) {
        if (!texts[col].isEmpty())
            cell(row, col).setText(texts[col]);
    }
    paintFixed();
}

void FlexGrid::Clear()
{
    for (int r = 0; r < rowCount(); ++r) {
        for (int c = 0; c < columnCount(); ++c) {
            if (QTableWidgetItem *it = item(r, c))
                it->setText(QString());
        }
    }
}

void FlexGrid::checkRow(int row) const
{
    if (row < 0 || row >= rowCount())
        throw RtError(ErroIndice, QStringLiteral("Linha fora da grelha: %1").arg(row));
}

void FlexGrid::checkCol(int col) const
{
    if (col < 0 || col >= columnCount())
        throw RtError(ErroIndice, QStringLiteral("Coluna fora da grelha: %1").arg(col));
}

QTableWidgetItem &FlexGrid::cell(int row, int col)
{
    checkRow(row);
    checkCol(col);
    QTableWidgetItem *it = item(row, col);
    if (!it) {
        it = new QTableWidgetItem;
        it->setTextAlignment(flex_grid::qtAlignment(m_alignments.value(col)));
        if (row < m_fixedRows || col < m_fixedCols)
            it->setBackground(palette().button());
        setItem(row, col, it);
    }
    return *it;
}

const QTableWidgetItem *FlexGrid::cellIfAny(int row, int col) const
{
    if (row < 0 || row >= rowCount() || col < 0 || col >= columnCount())
        return nullptr;
    return item(row, col);
}

void FlexGrid::applyAlignment(int col)
{
    for (int r = 0; r < rowCount(); ++r) {
        if (QTableWidgetItem *it = item(r, col))
            it->setTextAlignment(flex_grid::qtAlignment(m_alignments.value(col)));
    }
}

void FlexGrid::paintFixed()
{
    for (int r = 0; r < rowCount(); ++r) {
        for (int c = 0; c < columnCount(); ++c) {
            QTableWidgetItem *it = item(r, c);
            if (!it || it->data(flex_grid::OwnBackground).toBool())
                continue;
            it->setBackground(r < m_fixedRows || c < m_fixedCols ? palette().button() : palette().base());
        }
    }
}

} // namespace wd::forms
