/*
 * Keeps the start-up hooks in one object, made on first use, and ends the program through its hook
 * or Qt's event loop.
 */
#include "startup/main/session_context.h"

#include <QCoreApplication>

namespace wd::startup {

SessaoPrograma &sessaoPrograma()
{
    static SessaoPrograma s;
    return s;
}

void terminaPrograma(int codigo)
{
    if (sessaoPrograma().terminaPrograma) {
        sessaoPrograma().terminaPrograma(codigo);
        return;
    }
    QCoreApplication::exit(codigo);
}

} // namespace wd::startup
