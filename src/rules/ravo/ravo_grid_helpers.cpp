#include "rules/ravo/ravo.h"

#include "core/ediv/ediv.h"
#include "core/text/vb_text.h"
#include "platform/forms/flex_grid.h"
#include "platform/runtime/format.h"
#include "platform/runtime/rt_error.h"

#include <QRegularExpression>

#include <limits>

namespace wd {

namespace ravo_grid_helpers {

// Applies a setting to one cell of the row, or to every cell of it when the
// column is 0 or less; the last cell treated stays current.
template <class Setting> void onCells(forms::FlexGrid &grid, qint16 linha, qint16 coluna, Setting setting)
{
    grid.setRow(linha);
    if (coluna > 0) {
        grid.setCol(coluna);
        setting();
        return;
    }
    for (int c = 0; c < grid.Cols(); ++c) {
        grid.setCol(c);
        setting();
    }
}

QStringList pieces(const QString &text, const QString &separator)
{
    QStringList out;
    gEDiv().StripString(text, separator, out);
    return out;
}

} // namespace ravo_grid_helpers

void Ravo::Flex_Back_Cor(forms::FlexGrid &mFlex, qint32 Mcor, qint16 intLinha, qint16 intColuna)
{
    ravo_grid_helpers::onCells(mFlex, intLinha, intColuna, [&] { mFlex.setCellBackColor(quint32(Mcor)); });
}

void Ravo::Flex_Fore_Cor(forms::FlexGrid &mFlex, qint32 Mcor, qint16 intLinha, qint16 intColuna)
{
    ravo_grid_helpers::onCells(mFlex, intLinha, intColuna, [&] { mFlex.setCellForeColor(quint32(Mcor)); });
}

void Ravo::Flex_Fonte(forms::FlexGrid &mFlex, const QString &strFonte, qint16 intTamanho, bool blnBolt,
                      qint16 intLinha, qint16 intColuna)
{
    ravo_grid_helpers::onCells(mFlex, intLinha, intColuna, [&] {
        if (!text::isBlank(strFonte))
            mFlex.setCellFontName(strFonte);
        if (intTamanho > 0)
            mFlex.setCellFontSize(float(intTamanho));
        mFlex.setCellFontBold(blnBolt);
    });
}

void Ravo::Flex_Colunas_Tamanhos(forms::FlexGrid &mFlex, const QString &strCompletos)
{
    using ravo_grid_helpers::pieces;
    mFlex.setHighLight(0);
    mFlex.Clear();
    mFlex.setFixedCols(0);
    mFlex.setCols(1);
    mFlex.setRows(1);
    mFlex.setRow(0);
    int k = 1;
    for (const QString &entry : pieces(strCompletos, QStringLiteral("/"))) {
        const QStringList fields = pieces(entry, QStringLiteral(","));
        if (text::isBlank(fields.value(0)))
            continue;
        mFlex.setCols(k);
        mFlex.setCol(k - 1);
        // An entry without a width keeps the grid's own.
        if (fields.size() >= 2)
            mFlex.setColWidth(k - 1, int(rt::roundHalfEven(rt::val(fields[1]))));
        mFlex.setText(fields[0]);
        const QString alinha = fields.value(2);
        if (alinha.isEmpty() || alinha == QLatin1String("E"))
            mFlex.setColAlignment(k - 1, forms::FlexGrid::AlignLeftCenter);
        else if (alinha == QLatin1String("C"))
            mFlex.setColAlignment(k - 1, forms::FlexGrid::AlignCenterCenter);
        else if (alinha == QLatin1String("D"))
            mFlex.setColAlignment(k - 1, forms::FlexGrid::AlignRightCenter);
        ++k;
    }
}

qint16 Ravo::Flex_AddLinha(forms::FlexGrid &mFlex)
{
    mFlex.AddItem(QString());
    if (mFlex.Rows() > std::numeric_limits<qint16>::max())
        throw RtError::standard(rterr::Overflow);
    return qint16(mFlex.Rows());
}

void Ravo::Flex_PutValue(forms::FlexGrid &mFlex, qint16 intLinha, qint16 intColuna, const QString &strConteudo,
                         qint32 Backcor, qint32 Forecor)
{
    if (intLinha == 0)
        mFlex.AddItem(QString());
    mFlex.setTextMatrix(intLinha, intColuna, strConteudo);
    // The colours go to the cell just written.
    mFlex.setRow(intLinha);
    mFlex.setCol(intColuna);
    mFlex.setCellBackColor(quint32(Backcor));
    mFlex.setCellForeColor(quint32(Forecor));
}

QString Ravo::ColorStrToHex(QString &strCorHex)
{
    static const QRegularExpression colour(QStringLiteral("^#[0-9A-Fa-f]{6}$"));
    if (!colour.match(strCorHex).hasMatch())
        return strCorHex;
    strCorHex.remove(QLatin1Char('#'));
    const auto pair = [&](int at) { return strCorHex.mid(at, 2).toUInt(nullptr, 16); };
    return QString::number(pair(0) + 256u * pair(2) + 65536u * pair(4));
}

} // namespace wd
