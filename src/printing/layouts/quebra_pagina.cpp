/*
 * Keeps the next line inside its area: a position below the limit comes back unchanged, and any
 * other closes the page with the carried totals, starts a new one and draws the header again. Each
 * step absorbs its own error, so the break is carried through.
 */
#include "printing/layouts/print_doc_2004.h"

#include "printing/device/c_printer.h"
#include "printing/layouts/erros_passados.h"

namespace wd::printing::layouts {

double PrintDoc_2004::Quebra_Pagina_Transporte(cPrinter &p, qint16 seccao, qint16 inicio, double pretendida,
                                                qint16 fim, QString &Cambio, qint16 salto, bool &quebrou,
                                                bool &transportou)
{
    quebrou = false;
    transportou = false;
    if (pretendida < fim)
        return pretendida;
    passaErro([&] { Imprime_Acumulados(p, fim, seccao, QStringLiteral("A Transportar:")); });
    quebrou = true;
    passaErro([&] { p.PNP(); });
    passaErro([&] { Imprime_Cabecalho(p, Cambio); });
    // A cancel in the progress window does not stop a document at a page break.
    passaErro([&] { p.Wait(); });
    passaErro([&] { transportou = Imprime_Acumulados(p, inicio, seccao, QStringLiteral("Transporte:")); });
    // Leaves room for the carried totals: with inicio 60 and salto 4 the lines resume at 65.
    if (transportou)
        return double(inicio) + double(salto) + 1.0;
    return inicio;
}

} // namespace wd::printing::layouts
