/*
 * Keeps a progress window up to date while a document prints from the device's own preview: Wait
 * shows the page and tells the caller whether to go on, and Abort closes the window.
 */
#include "printing/device/c_printer.h"

#include "platform/forms/form_registry.h"
#include "platform/print/preview_control.h"
#include "platform/print/preview_document.h"
#include "printing/windows/wvs_processando.h"

namespace wd::printing {

bool cPrinter::Wait()
{
    if (!doc().keepDocument() || !mblnOwnPreview)
        return true;
    const int page = doc().currentPage();
    // The text is built again only when the page changes, so repeated calls for one page reuse it.
    if (page != mintPaginaAviso || mstrAvisoPagina.isEmpty()) {
        mstrAvisoPagina = QStringLiteral("Imprimindo Página ") + QString::number(page);
        mintPaginaAviso = page;
    }
    if (forms::global<WVSProcessando>().ActInfo(mstrAvisoPagina, mstrNome))
        return true;
    if (WVSProcessando *window = WVSProcessando::loaded())
        window->unload();
    return false;
}

qint32 cPrinter::Abort()
{
    if (WVSProcessando *window = WVSProcessando::loaded())
        window->unload();
    return 0;
}

} // namespace wd::printing
