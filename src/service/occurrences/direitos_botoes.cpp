/*
 * Keeps one process-wide callback that sets the rights of a form's buttons: installing a new one
 * hands back the old, and applying it does nothing while none is set.
 */
#include "service/occurrences/direitos_botoes.h"

#include <utility>

namespace wd::service {

namespace direitos_botoes_cpp {

AplicaDireitosBotoes &aplicador()
{
    static AplicaDireitosBotoes a;
    return a;
}

} // namespace direitos_botoes_cpp

AplicaDireitosBotoes defineAplicaDireitosBotoes(AplicaDireitosBotoes aplica)
{
    return std::exchange(direitos_botoes_cpp::aplicador(), std::move(aplica));
}

void aplicaDireitosBotoes(forms::Form &form)
{
    if (const AplicaDireitosBotoes &a = direitos_botoes_cpp::aplicador())
        a(form);
}

} // namespace wd::service
