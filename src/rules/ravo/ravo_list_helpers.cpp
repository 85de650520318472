#include "rules/ravo/ravo.h"

#include "core/ediv/ediv.h"
#include "core/parameters/parametros_gerais.h"
#include "core/session/amounts.h"
#include "platform/forms/list_view.h"
#include "platform/forms/mouse_pointer.h"

#include <QCoreApplication>
#include <QHash>

#include <vector>

namespace wd {

namespace ravo_list_helpers {

constexpr int kPassoPagina = 8;

// The texts of every column but the accumulating one: rows with equal
// texts (letter case significant) are one row.
QStringList chaveDaLinha(const forms::ListView &lista, int item, int colunas, int acumuladora)
{
    QStringList chave;
    chave.reserve(colunas);
    for (int c = 0; c < colunas; ++c)
        if (c != acumuladora)
            chave << (c == 0 ? lista.text(item) : lista.subItem(item, c));
    return chave;
}

} // namespace ravo_list_helpers

Variant Ravo::lvw_AcumularColuna(forms::ListView &lvwListita, int intColunaAcumuladora)
{
    using namespace ravo_list_helpers;
    forms::SavedMousePointer ampulheta(forms::MousePointer::Hourglass);
    const int chaveOrdenacao = lvwListita.sortKey();
    lvwListita.setSorted(true);
    const int colunas = lvwListita.columnHeaderCount();
    const int linhas = lvwListita.itemCount();
    // One pass grouping the rows, each group added up in list order and
    // written after each addition as a merge of two rows would.
    QHash<QStringList, int> grupoDe;
    std::vector<int> aRemover;
    const auto soma = [](const QString &a, const QString &b) {
        const Currency total = TextoParaValor(a, QStringLiteral(","), QStringLiteral("."))
                               + TextoParaValor(b, QStringLiteral(","), QStringLiteral("."));
        return gEDiv()
            .FDNum(total, parametrosGerais().gCasasDecimaisQuant, 0, 0, QStringLiteral(","), QStringLiteral("."))
            .trimmed();
    };
    // A list of one row keeps it as it is.
    for (int item = 1; linhas > 1 && item <= linhas; ++item) {
        const QStringList chave = chaveDaLinha(lvwListita, item, colunas, intColunaAcumuladora);
        const auto it = grupoDe.constFind(chave);
        if (it == grupoDe.cend()) {
            grupoDe.insert(chave, item);
            continue;
        }
        lvwListita.setSubItem(*it, intColunaAcumuladora, soma(lvwListita.subItem(*it, intColunaAcumuladora),
                                                                     lvwListita.subItem(item, intColunaAcumuladora)));
        aRemover.push_back(item);
    }
    lvwListita.removeItems(aRemover);
    lvwListita.setSortKey(chaveOrdenacao);
    lvwListita.refresh();
    QCoreApplication::processEvents();
    return {};
}

QString Ravo::lvw_Gerar_SQL_str(forms::ListView &lvwListta, const QString &strCampo, const QString &strAspaAdicional,
                                bool blnParaCabListagem, int intColunaChave)
{
    if (!lvwListta.checkboxes())
        return {};
    QString out;
    const QString separador = strCampo.trimmed().isEmpty() ? QStringLiteral("/") : strCampo;
    for (int item = 1; item <= lvwListta.itemCount(); ++item) {
        if (!lvwListta.isChecked(item))
            continue;
        const QString chave = intColunaChave == 0 ? lvwListta.text(item) : lvwListta.subItem(item, intColunaChave);
        if (blnParaCabListagem) {
            out = out.trimmed().isEmpty() ? chave : out + separador + chave;
            continue;
        }
        // The key stays one literal at every level: inside the outer
        // literal, the additional quote's literal doubles it once more.
        QString literal = QString(chave).replace(QLatin1Char('\''), QStringLiteral("''"));
        if (strAspaAdicional == QLatin1String("'"))
            literal.replace(QLatin1Char('\''), QStringLiteral("''"));
        out += (out.isEmpty() ? QStringLiteral(" And (") : QStringLiteral(" or ")) + strCampo + QStringLiteral("='")
               + strAspaAdicional + literal + strAspaAdicional + QLatin1Char('\'');
    }
    if (!out.isEmpty() && !blnParaCabListagem)
        out += QStringLiteral(") ");
    return out;
}

Variant Ravo::lvw_SaltaPagina(forms::ListView &lvwListex, int intRegistosSalta, const QString &strSinal)
{
    using namespace ravo_list_helpers;
    Q_UNUSED(intRegistosSalta); // the step is always a page of 8 rows
    QCoreApplication::processEvents();
    lvwListex.setFocus();
    const int actual = lvwListex.selectedItem();
    const int linhas = lvwListex.itemCount();
    if (actual == 0 || linhas == 0)
        return {};
    int nova = 0;
    if (strSinal == QLatin1String("-"))
        nova = actual <= kPassoPagina ? 1 : actual - kPassoPagina;
    else if (strSinal == QLatin1String("+"))
        nova = actual + kPassoPagina > linhas ? linhas : actual + kPassoPagina;
    if (nova == 0)
        return {};
    lvwListex.setSelected(nova, true);
    lvwListex.ensureVisible(nova);
    return {};
}

} // namespace wd
