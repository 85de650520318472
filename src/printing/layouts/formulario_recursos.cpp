/*
 * Keeps one program-wide set of resource-form callbacks, empty at first, and swaps in a new set
 * while handing the old one back so a caller can restore it.
 */
#include "printing/layouts/formulario_recursos.h"

#include <utility>

namespace wd::printing {

namespace formulario_recursos_cpp {

FormularioRecursos &instalado()
{
    static FormularioRecursos recursos;
    return recursos;
}

} // namespace formulario_recursos_cpp

FormularioRecursos defineFormularioRecursos(FormularioRecursos recursos)
{
    return std::exchange(formulario_recursos_cpp::instalado(), std::move(recursos));
}

const FormularioRecursos &formularioRecursos() { return formulario_recursos_cpp::instalado(); }

} // namespace wd::printing
