#include "pricing/calculos_valores.h"

#include "core/session/amounts.h"
#include "core/session/session_state.h"
#include "core/text/vb_text.h"
#include "platform/runtime/rt_error.h"
#include "pricing/consultas.h"

namespace wd::pricing {

namespace calculos_valores {

// value × percentage / 100 in double, made money (halves to even).
Currency percentagem(Currency valor, Currency taxa)
{
    return Currency::fromDouble(valor.toDouble() * taxa.toDouble() / 100.0);
}

// The entity's decimals and mode columns of one level.
struct Nivel {
    const char *decimais;
    const char *modo;
    bool semBloqueio; // read without locks
};

const Nivel LinhaIliquido{"DecMerLin", "ArreMerLin", true};
const Nivel TotalIliquido{"DecMerGeral", "ArreMerGeral", false};
const Nivel LinhaDesconto{"DecDescLin", "ArreDescLin", false};
const Nivel TotalDesconto{"DecDescGeral", "ArreDescGeral", false};
const Nivel LinhaIVA{"DecIvaLin", "ArreIvaLin", false};
const Nivel TotalIVA{"DecIvaGeral", "ArreIvaGeral", false};
const Nivel TotalGeral{"DecTotalGeral", "ArreTotalGeral", false};

int inteiro(const Variant &v, const char *coluna, const QString &terceiro)
{
    if (v.isNull() || v.isEmpty())
        throw RtError(rterr::InvalidUseOfNull,
                      QString::fromUtf8("A entidade %1 não tem o arredondamento definido (%2).")
                          .arg(terceiro, QLatin1String(coluna)));
    return v.toInteger();
}

Currency arredonda(const Nivel &nivel, const QString &cliFor, const QString &terceiro, Currency valor)
{
    const QString tipo = cliFor.left(1).toUpper();
    const QString tabela = tipo == QLatin1String("C")   ? QStringLiteral("Clientes")
                           : tipo == QLatin1String("F") ? QStringLiteral("Fornece")
                                                        : QString();
    if (tabela.isEmpty())
        throw RtError(rterr::InvalidProcedureCall,
                      QString::fromUtf8("Tipo de entidade inválido para o arredondamento: \"%1\" (C ou F).").arg(cliFor));
    const auto linha = consultas::primeira(gConnEmpresa(),
                                           QStringLiteral("Select Top 1 %1, %2 from %3%4 where codigo=?")
                                               .arg(QLatin1String(nivel.decimais), QLatin1String(nivel.modo), tabela,
                                                    nivel.semBloqueio ? QStringLiteral(" With (NoLock)") : QString()),
                                           {terceiro});
    if (!linha)
        return {};
    return ArredondaValor(valor, inteiro(linha->at(0), nivel.decimais, terceiro),
                          inteiro(linha->at(1), nivel.modo, terceiro));
}

} // namespace calculos_valores

Currency Calculos_Valores::Calcula_Valor_Desconto(Currency curIncidencia, Currency curDesc1, Currency curDesc2,
                                                  Currency curDesc3) const
{
    using calculos_valores::percentagem;
    const Currency d1 = percentagem(curIncidencia, curDesc1);
    const Currency d2 = percentagem(curIncidencia - d1, curDesc2);
    const Currency d3 = percentagem(curIncidencia - (d1 + d2), curDesc3);
    return d1 + d2 + d3;
}

Currency Calculos_Valores::Calcula_Valor_IVA(Currency curIncidencia, const QString &strCodigoIVA,
                                             Currency &curTaxa) const
{
    if (!text::isBlank(strCodigoIVA)) {
        const auto linha = consultas::primeira(gConnEmpresa(),
                                               QStringLiteral("Select Top 1 Taxa from TabIva where Codigo=?"),
                                               {strCodigoIVA});
        if (linha) {
            if (linha->at(0).isNull() || linha->at(0).isEmpty())
                throw RtError(rterr::InvalidUseOfNull,
                              QString::fromUtf8("A taxa de IVA %1 não está definida (tabela TabIva).").arg(strCodigoIVA));
            curTaxa = linha->at(0).toCurrency();
        }
    }
    return calculos_valores::percentagem(curIncidencia, curTaxa);
}

Currency Calculos_Valores::Arredonda_Linha_Iliquido(const QString &strCliFor, const QString &strTerceiro,
                                                    Currency curValorIliquido) const
{
    return calculos_valores::arredonda(calculos_valores::LinhaIliquido, strCliFor, strTerceiro, curValorIliquido);
}

Currency Calculos_Valores::Arredonda_Total_Iliquido(const QString &strCliFor, const QString &strTerceiro,
                                                    Currency curValorIliquido) const
{
    return calculos_valores::arredonda(calculos_valores::TotalIliquido, strCliFor, strTerceiro, curValorIliquido);
}

Currency Calculos_Valores::Arredonda_Linha_Desconto(const QString &strCliFor, const QString &strTerceiro,
                                                    Currency curValorDesconto) const
{
    return calculos_valores::arredonda(calculos_valores::LinhaDesconto, strCliFor, strTerceiro, curValorDesconto);
}

Currency Calculos_Valores::Arredonda_Total_Desconto(const QString &strCliFor, const QString &strTerceiro,
                                                    Currency curValorDesconto) const
{
    return calculos_valores::arredonda(calculos_valores::TotalDesconto, strCliFor, strTerceiro, curValorDesconto);
}

Currency Calculos_Valores::Arredonda_Linha_IVA(const QString &strCliFor, const QString &strTerceiro,
                                               Currency curValorIVA) const
{
    return calculos_valores::arredonda(calculos_valores::LinhaIVA, strCliFor, strTerceiro, curValorIVA);
}

Currency Calculos_Valores::Arredonda_Total_IVA(const QString &strCliFor, const QString &strTerceiro,
                                               Currency curValorIVA) const
{
    return calculos_valores::arredonda(calculos_valores::TotalIVA, strCliFor, strTerceiro, curValorIVA);
}

Currency Calculos_Valores::Arredonda_Total_GERAL(const QString &strCliFor, const QString &strTerceiro,
                                                 Currency curValorTotal) const
{
    return calculos_valores::arredonda(calculos_valores::TotalGeral, strCliFor, strTerceiro, curValorTotal);
}

} // namespace wd::pricing
