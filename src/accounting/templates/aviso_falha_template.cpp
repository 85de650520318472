#include "accounting/templates/aviso_falha_template.h"

#include "core/errors/error_reporter.h"

#include <QString>

namespace wd::accounting {

void AvisoFalhaTemplate::falhou(const std::exception &e)
{
    if (m_avisado)
        return;
    m_avisado = true;
    Erros(e, QStringLiteral("Lançamento de Templates de Reflexão"), QStringLiteral("Carregar Template"));
}

} // namespace wd::accounting
