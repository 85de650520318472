#include "rules/ravo/ravo.h"
#include "rules/ravo/ravo_reads.h"

#include "core/ediv/ediv.h"
#include "core/session/session_state.h"
#include "core/text/vb_text.h"
#include "platform/forms/list_view.h"
#include "platform/runtime/format.h"
#include "platform/runtime/rt_error.h"
#include "ui/controls/sel_opta.h"

#include <QComboBox>
#include <QDir>
#include <QFileInfo>
#include <QFontDatabase>

#include <limits>

namespace wd {

namespace ravo_form_helpers {

// An option list's entries, split as the program splits them (each trimmed).
QStringList entries(const QString &lista)
{
    QStringList pieces;
    gEDiv().StripString(lista, QStringLiteral(";"), pieces);
    return pieces;
}

// The key and description of one entry: the texts either side of its first
// ":" (an entry without one is a key with no description).
struct Entry {
    QString key;
    QString description;
};

Entry split(const QString &entry)
{
    const qsizetype colon = entry.indexOf(QLatin1Char(':'));
    if (colon < 0)
        return {entry, {}};
    return {entry.left(colon), entry.mid(colon + 1)};
}

// Descriptions are shown at most 200 characters long, trimmed.
QString shown(const QString &description) { return text::trimSpaces(description.left(200)); }

QString descriptionOf(const QString &lista, const QString &chave)
{
    for (const QString &piece : entries(lista)) {
        const Entry e = split(piece);
        // The last piece, after the final ";", is no entry.
        if (piece.isEmpty())
            continue;
        if (e.key == chave)
            return shown(e.description);
    }
    return {};
}

} // namespace ravo_form_helpers

QString Ravo::TiraPontos(const QString &strContaCP)
{
    QString conta = text::trimSpaces(strContaCP);
    conta.remove(QLatin1Char('.'));
    return conta;
}

QString Ravo::FormatValores_str(double dblValor, qint16 lngDecimais, const QString &strSeparador_Decimas,
                                const QString &strSeparador_Grupos)
{
    const QString &g = strSeparador_Grupos;
    const QString zeros = lngDecimais >= 1 && lngDecimais <= 10 ? QString(lngDecimais, QLatin1Char('0')) : QString();
    const QString mask = QStringLiteral("#") + g + QStringLiteral("###") + g + QStringLiteral("###") + g
                         + QStringLiteral("##0") + strSeparador_Decimas + zeros;
    return rt::format(dblValor, mask);
}

qint16 Ravo::Proxima_Ordem_EDI_int(forms::ListView &lvwListVieww, qint16 intColuna)
{
    const int rows = lvwListVieww.itemCount();
    // The row counter is 16 bits wide.
    if (rows > std::numeric_limits<qint16>::max())
        throw RtError::standard(rterr::Overflow);
    double largest = 0;
    for (int row = 1; row <= rows; ++row)
        largest = std::max(largest, rt::val(lvwListVieww.subItem(row, intColuna)));
    const qint64 next = rt::roundHalfEven(largest + 1);
    if (next > std::numeric_limits<qint16>::max())
        throw RtError::standard(rterr::Overflow);
    return qint16(next);
}

bool Ravo::Cria_Directorio(const QString &strCaminho_Directorio)
{
    if (text::isBlank(strCaminho_Directorio))
        return false;
    if (QFileInfo::exists(strCaminho_Directorio))
        return false;
    return QDir().mkdir(strCaminho_Directorio);
}

QString Ravo::Nome_do_Ficheiro_str(const QString &strCaminhoCompleto)
{
    if (text::isBlank(strCaminhoCompleto))
        return strCaminhoCompleto;
    const qsizetype at = std::max(strCaminhoCompleto.lastIndexOf(QLatin1Char('\\')),
                                  strCaminhoCompleto.lastIndexOf(QLatin1Char('/')));
    return strCaminhoCompleto.mid(at + 1);
}

QString Ravo::Directorio_Actual(const QString &strCaminho_Completo, const QString &strSeparador_)
{
    if (text::isBlank(strCaminho_Completo))
        return {};
    if (strSeparador_.isEmpty())
        return strCaminho_Completo;
    const qsizetype at = strCaminho_Completo.lastIndexOf(strSeparador_);
    return at < 0 ? strCaminho_Completo : strCaminho_Completo.mid(at + strSeparador_.size());
}

void Ravo::CarregarFontes(QComboBox &cmb_Combo)
{
    cmb_Combo.clear();
    cmb_Combo.addItems(QFontDatabase::families());
    const QString times = QStringLiteral("Times New Roman");
    if (cmb_Combo.isEditable()) {
        cmb_Combo.setEditText(times);
        return;
    }
    // A list-only combo can show only a font it lists.
    const int at = cmb_Combo.findText(times);
    if (at >= 0)
        cmb_Combo.setCurrentIndex(at);
}

void Ravo::Carregar_TiposMovimento_lvw(forms::ListView &lvwListinha, const QString &strSQL_AND, bool blnCarregaModulo,
                                       bool blnCarregaAfecta_Cli, bool blnCarregaAfecta_For,
                                       bool blnCarregaAfecta_STK, bool blnItemCheck, bool blnCarregaAfecta_CAIXA,
                                       bool blnCarregaAfecta_Banco, QString &strOrder)
{
    if (text::isBlank(strOrder))
        strOrder = QStringLiteral(" Order by Modulo,Descricao");
    lvwListinha.clearItems();
    QList<QList<Variant>> rows;
    try {
        rows = ravo_reads::allRows(QStringLiteral("Select Codigo,Descricao,Modulo,AfectaCli,AfectaFor,AfectaSTK,"
                                                  "AfectaCAIXA,AfectaBan from TabTipoMov With (NoLock) "
                                                  "where Numregisto>0 ")
                                       + strSQL_AND + strOrder,
                                   gConnEmpresa());
    } catch (...) {
        return;
    }
    const bool asked[] = {blnCarregaModulo,       blnCarregaAfecta_Cli,  blnCarregaAfecta_For,
                          blnCarregaAfecta_STK,   blnCarregaAfecta_CAIXA, blnCarregaAfecta_Banco};
    for (const QList<Variant> &row : rows) {
        const int item = lvwListinha.addItem(row[0].toStringOrEmpty());
        lvwListinha.setSubItem(item, 1, row[1].toStringOrEmpty());
        if (blnItemCheck)
            lvwListinha.setChecked(item, true);
        int sub = 1;
        for (int i = 0; i < 6; ++i) {
            if (asked[i])
                lvwListinha.setSubItem(item, ++sub, row[2 + i].toStringOrEmpty());
        }
    }
}

QString Ravo::Descricao_Esel(const ui::SelOpta &eselNomeESEL)
{
    return ravo_form_helpers::descriptionOf(eselNomeESEL.Lista(), eselNomeESEL.Chave());
}

Variant Ravo::Chave_Esel(const ui::SelOpta &eselNomeESEL, const QString &strDescricao)
{
    using namespace ravo_form_helpers;
    for (const QString &piece : entries(eselNomeESEL.Lista())) {
        if (!piece.contains(QLatin1Char(':')))
            continue;
        const Entry e = split(piece);
        if (shown(e.description) == strDescricao)
            return Variant(e.key);
    }
    return Variant(QString());
}

QString Ravo::Descricao_Lista(const QString &eselLista, const QString &strChave)
{
    return ravo_form_helpers::descriptionOf(eselLista, strChave);
}

} // namespace wd
