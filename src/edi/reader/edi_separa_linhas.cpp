#include "edi/edi_facturacao_electronica.h"

#include "core/errors/error_reporter.h"
#include "platform/forms/run_time.h"
#include "platform/runtime/rt_error.h"

#include <QScopeGuard>

namespace wd::edi {

namespace {
constexpr int kMaximoLinhas = 2000;
}

Variant EDI_FacturacaoElectronica::Separa_Ficheiro_em_Linhas(const QString &strConteudoFicheiro,
                                                             QStringList &strLinhas)
{
    strLinhas = QStringList(kMaximoLinhas + 1);
    forms::setMousePointer(forms::MousePointer::Hourglass);
    auto ponteiro = qScopeGuard([] { forms::setMousePointer(forms::MousePointer::Default); });
    int contador = 0;
    QString linha;
    // A line that is not blank takes the next index; a file past the last
    // index is refused whole, so that nothing is taken in half.
    const auto fechaLinha = [&] {
        if (!linha.trimmed().isEmpty()) {
            if (++contador > kMaximoLinhas)
                return false;
            strLinhas[contador] = linha;
        }
        linha.clear();
        return true;
    };
    for (const QChar c : strConteudoFicheiro) {
        if (c == u'\n' || c == u'\r' || c == QChar(0x00B6)) {
            if (!fechaLinha())
                break;
        } else {
            linha += c;
        }
    }
    if (contador <= kMaximoLinhas && fechaLinha())
        return {};
    strLinhas = QStringList(kMaximoLinhas + 1);
    ponteiro.dismiss();
    forms::setMousePointer(forms::MousePointer::Default);
    Erros(rterr::SubscriptOutOfRange,
          QStringLiteral("O ficheiro tem mais de %1 linhas: não foi separado.").arg(kMaximoLinhas),
          QStringLiteral("Separação do Ficheiro em Linhas"), {});
    return {};
}

} // namespace wd::edi
