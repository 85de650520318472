#include "lookups/lookup_definitions.h"

namespace wd::lookups::definicoes {

const DefinicaoPesquisa &Utilizadores()
{
    static const DefinicaoPesquisa d{
        QStringLiteral("Utilizador"),
        QStringLiteral("Select Codigo,Login from Utilizador With (NoLock) "),
        QStringLiteral("Código,1200/Login,7000/"),
        QStringLiteral("Codigo"),
        QStringLiteral("Login"),
        {{}, {QStringLiteral("Codigo"), QStringLiteral("Código")}, {QStringLiteral("Login"), QStringLiteral("Login")}},
        {},
    };
    return d;
}

} // namespace wd::lookups::definicoes
