/*
 * Rethrows the exception being handled to learn its type and passes it to Erros, with a fixed text
 * for types outside std::exception; with no exception in flight, the rethrow terminates the
 * program.
 */
#include "service/rental/escrita_falhada.h"

#include "core/errors/error_reporter.h"

#include <exception>

namespace wd::service::Aluguer {

void reportaEscritaFalhada(const QString &strCaption, const QString &strEscritor)
{
    try {
        throw;
    } catch (const std::exception &e) {
        Erros(e, strCaption, strEscritor);
    } catch (...) {
        Erros(-2147467259, QStringLiteral("Erro não identificado na escrita."), strCaption, strEscritor);
    }
}

} // namespace wd::service::Aluguer
