#include "rules/ravo/ravo.h"

#include "core/ediv/ediv.h"
#include "core/errors/error_reporter.h"
#include "platform/forms/list_view.h"
#include "platform/forms/mouse_pointer.h"
#include "rules/spreadsheet/spreadsheet_reader.h"

#include <QScopeGuard>

namespace wd {

Variant Ravo::ImportExcel(QString &strCaminhoFicheiro, const QString &strNomeFicheiro, forms::ListView &lvwOutput,
                          int intPrimeiraLinha, long &lngUltimaLinha, int intUltimaColuna)
{
    if (strNomeFicheiro.isEmpty() || strCaminhoFicheiro.isEmpty())
        return {};
    if (!strCaminhoFicheiro.endsWith(QLatin1Char('/')))
        strCaminhoFicheiro += QLatin1Char('/');
    forms::SavedMousePointer ampulheta(forms::MousePointer::Hourglass);
    const auto escondeBarra = qScopeGuard([this] { prgMenu(false, 0); });
    // Nothing reaches the form while the file is read: it can neither be
    // closed nor asked to import again halfway.
    try {
        const spreadsheet::Worksheet folha = spreadsheet::readFirstWorksheet(strCaminhoFicheiro + strNomeFicheiro);
        lvwOutput.clearItems();
        lvwOutput.clearColumnHeaders();
        lvwOutput.addColumn(QStringLiteral("Linha"), 0);
        for (int i = 1; i <= intUltimaColuna; ++i)
            lvwOutput.addColumn(QStringLiteral("Coluna ") + QString::number(i), 2000);
        if (lngUltimaLinha == 0)
            lngUltimaLinha = folha.firstUsedRow + folha.usedRowCount - 1;
        prgMenu(true, lngUltimaLinha);
        for (long linha = intPrimeiraLinha; linha <= lngUltimaLinha; ++linha) {
            prgMenu_Value();
            int item = 0;
            for (int coluna = 1; coluna <= intUltimaColuna; ++coluna) {
                const QString texto = folha.cell(int(linha), coluna);
                if (texto.trimmed().isEmpty())
                    continue;
                if (item == 0)
                    item = lvwOutput.addItem(
                        gEDiv().Zerar(QString::number(lvwOutput.itemCount() + 1), 5, QString(), true));
                lvwOutput.setSubItem(item, coluna, texto);
            }
            if (item != 0) {
                lvwOutput.setSelected(lvwOutput.itemCount(), true);
                lvwOutput.ensureVisible(lvwOutput.itemCount());
            }
        }
        if (lvwOutput.itemCount() > 0) {
            lvwOutput.setSelected(1, true);
            lvwOutput.ensureVisible(1);
        }
    } catch (const std::exception &e) {
        forms::setMousePointer(forms::MousePointer::Default);
        Erros(e, QStringLiteral("Abrir Ficheiro de Excel"), QStringLiteral("ImportaExcel"));
    }
    return {};
}

} // namespace wd
