#include "rules/ravo/ravo.h"

namespace wd {

qint16 Ravo::SujeitoPassivo_LancMovCliente(qint16 intDoCliente) const
{
    return blnAjuda_LancMovCliente ? intLancMovCliente_SujeitoPassivo : intDoCliente;
}

} // namespace wd
