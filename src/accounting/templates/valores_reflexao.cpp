#include "accounting/templates/valores_reflexao.h"

#include "core/parameters/parametros_gerais.h"
#include "core/session/amounts.h"
#include "platform/runtime/int128.h"
#include "platform/runtime/rt_error.h"

#include <limits>

namespace wd::accounting {

Nivel nivelDaConta(const QString &conta)
{
    if (conta.startsWith(u'9'))
        return Nivel::Analitica;
    if (conta.startsWith(u'0'))
        return Nivel::Orcamental;
    return Nivel::Geral;
}

Currency percentagemReflexao(Currency valor, Currency percentagem)
{
    // Both in ten-thousandths: the product has eight decimals, and a hundredth
    // of it brought back to four is a division by 10^6.
    const i128::Int produto = i128::Int(valor.scaled()) * percentagem.scaled();
    const i128::Int resultado = i128::divHalfEven(produto, i128::Int(1000000));
    if (resultado > std::numeric_limits<qint64>::max() || resultado < std::numeric_limits<qint64>::min())
        throw RtError::standard(rterr::Overflow);
    return Currency::fromScaled(qint64(resultado));
}

Currency arredondaValorReflexao(Currency valor)
{
    return ArredondaValor(valor, parametrosGerais().gDecimaisReflexao.valores, 1);
}

Currency arredondaIvaReflexao(Currency valor)
{
    return ArredondaValor(valor, parametrosGerais().gDecimaisReflexao.iva, 1);
}

QString ladoDoRamo(const QString &codigo, const QString &ladoEntrada)
{
    const QString c = codigo.trimmed();
    if (c == QLatin1String("C") || c == QLatin1String("D"))
        return c;
    if (c == QLatin1String("O"))
        return ladoEntrada;
    if (c == QLatin1String("I")) {
        if (ladoEntrada == QLatin1String("C"))
            return QStringLiteral("D");
        if (ladoEntrada == QLatin1String("D"))
            return QStringLiteral("C");
    }
    return {};
}

} // namespace wd::accounting
