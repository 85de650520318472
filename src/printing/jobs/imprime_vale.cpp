#include "printing/jobs/impressoes.h"

#include "core/session/session_state.h"
#include "platform/db/sql_quote.h"
#include "platform/forms/form_registry.h"
#include "printing/device/on_scope_exit.h"
#include "printing/jobs/layout_chain.h"
#include "printing/jobs/print_doc_2004.h"
#include "printing/windows/frm_imp_vias.h"
#include "rules/ravo/ravo.h"

#include <QLineEdit>

#include <memory>

namespace wd::printing {

namespace imprime_vale_cpp {

const QString kForm = QStringLiteral("ImprimeVales");
const QString kTipoPapel = QStringLiteral("TipoPapel");

} // namespace imprime_vale_cpp

QString condicaoVale(const QString &strMainTable, const QString &strNumeroVale, const QString &strSerie,
                     const QString &strOrdem)
{
    return strMainTable + QStringLiteral(".NumeroVale=") + db::sqlQuote(strNumeroVale) + QStringLiteral(" and ")
           + strMainTable + QStringLiteral(".Serie=") + db::sqlQuote(strSerie) + strOrdem;
}

qint16 viasPedidas(const QString &txtVias)
{
    const Variant vias(txtVias);
    return vias.isNumeric() ? vias.toInteger() : qint16(0);
}

void ImprimeVale(const QString &strNumeroVale, const QString &strSerie, bool blnEcran)
{
    using namespace imprime_vale_cpp;
    frmImpVias &dialogo = forms::global<frmImpVias>();
    // One layout printer serves every layout and copy of the call.
    std::unique_ptr<PrintDoc_2004> impressor;
    const OnScopeExit fim([&] {
        dialogo.unload();
        impressor.reset();
    });
    dialogo.txtPapel()->setText(
        gRavo().UtilConfig_Div_Retorna_var(gUtilizador(), kForm, kTipoPapel, Variant(QString())).toStringOrEmpty());
    dialogo.showForm(forms::ShowMode::Modal);
    const QString papel = dialogo.txtPapel()->text();
    // Remembered whatever the user did in the dialog.
    gRavo().UtilConfig_Div_Guarda_bln(gUtilizador(), kForm, kTipoPapel, Variant(papel));
    const qint16 vias = viasPedidas(dialogo.txtVias()->text());
    if (papel.trimmed().isEmpty() || vias <= 0)
        return;

    QString mainTable;
    for (qint16 via = 1; via <= vias; ++via) {
        QString actual = papel;
        // A chain ends at a layout already printed in this copy.
        CadeiaAnexos cadeia;
        while (true) {
            const LayoutImpressao layout = leLayoutImpressao(actual, mainTable);
            mainTable = layout.mainTable;
            PedidoPrintDoc pedido;
            pedido.Config = actual;
            pedido.sWhere = condicaoVale(mainTable, strNumeroVale, strSerie, ordemDoLayout(layout.ordem, mainTable));
            pedido.blnEcran = blnEcran;
            pedido.Cambio = dialogo.txtCambio()->text();
            pedido.strMainTable = mainTable;
            if (!impressor)
                impressor = criaPrintDoc2004();
            impressor->Imprime(pedido);
            cadeia.impresso(actual);
            if (!cadeia.segue(layout.docAnexo))
                break;
            actual = layout.docAnexo;
        }
    }
}

} // namespace wd::printing
