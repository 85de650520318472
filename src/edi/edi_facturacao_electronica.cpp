/*
 * Keeps the one shared object in a function-local static.
 */
#include "edi/edi_facturacao_electronica.h"

namespace wd::edi {

EDI_FacturacaoElectronica &gEDI_FacturacaoElectronica()
{
    static EDI_FacturacaoElectronica instancia;
    return instancia;
}

} // namespace wd::edi
