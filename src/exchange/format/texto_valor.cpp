#include "exchange/format/texto_valor.h"

#include "core/ediv/ediv.h"
#include "core/money/amount_text.h"
#include "core/text/vb_text.h"
#include "platform/runtime/regional.h"
#include "platform/runtime/rt_error.h"

namespace wd::exchange {

QString textoPorDefeito(const Variant &valor)
{
    switch (valor.type()) {
    case Variant::Type::Empty:
        return {};
    case Variant::Type::Integer:
    case Variant::Type::Long:
    case Variant::Type::Byte:
    case Variant::Type::Single:
    case Variant::Type::Double:
    case Variant::Type::Currency:
    case Variant::Type::Decimal: {
        // The run time writes numbers with the regional decimal separator,
        // which start-up makes "."; the records always carry ".".
        QString texto = valor.toString();
        const QChar decimal = RegionalSettings::current().decimalSeparator();
        if (decimal != u'.')
            texto.replace(decimal, u'.');
        return texto;
    }
    default:
        return valor.toString(); // Null raises 94
    }
}

QString numeroDetalhe(Currency valor, int decimais)
{
    // FDNum keeps the first 18 characters of a longer text: a figure cut so
    // would reach the partner wrong, so it is refused.
    const Currency arredondado = money::roundHalfAway(valor, decimais);
    const qint64 escalado = arredondado.scaled();
    quint64 inteiro = (escalado < 0 ? quint64(0) - quint64(escalado) : quint64(escalado)) / Currency::Scale;
    int digitos = 1;
    while (inteiro >= 10) {
        inteiro /= 10;
        ++digitos;
    }
    const int comprimento = (escalado < 0 ? 1 : 0) + digitos + (digitos - 1) / 3 + 1 + decimais;
    if (comprimento > 18)
        throw RtError(rterr::Overflow, QStringLiteral("O número %1 não cabe nos 18 caracteres de um número de linha.")
                                           .arg(textoPorDefeito(Variant(valor))));
    return text::trimSpaces(gEDiv().FDNum(valor, decimais, 0, 0, QStringLiteral(","), QStringLiteral(".")));
}

} // namespace wd::exchange
