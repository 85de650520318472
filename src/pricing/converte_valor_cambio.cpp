#include "pricing/calculos.h"

#include "core/parameters/parametros_gerais.h"
#include "core/session/session_state.h"
#include "core/text/vb_text.h"
#include "platform/runtime/rt_error.h"
#include "pricing/consultas.h"
#include "rules/ravo/ravo_pricing_reads.h"

namespace wd::pricing {

namespace converte_valor_cambio {

const QString DaMoedaDefeito = QStringLiteral("-"); // from the default currency into the code's
const QString ParaMoedaDefeito = QStringLiteral("+"); // from the code's into the default currency

// 0 (or no row, or Null): a rate is units of the currency per euro (for the
// euro's row, units of the default currency per euro); any other value: euros
// per unit.
qint16 modoDeCotacao()
{
    const auto linha = consultas::primeiraOuErro(
        gConnEmpresa(), QStringLiteral("Select FormulaCalcCambioB from ParamGeral With (NoLock)"), {},
        QStringLiteral("ParamGeral"));
    if (!linha || linha->at(0).isNull() || linha->at(0).isEmpty())
        return 0;
    return linha->at(0).toInteger();
}

// The code's rate as money; 1 without a row (a company in euros relies on
// it). A Null or zero rate is no rate at all: it raises.
Currency taxa(const QString &codigo)
{
    const auto linha = consultas::primeiraOuErro(
        gConnEmpresa(), QStringLiteral("Select Top 1 Valor from Cambios With (NoLock) where Codigo=?"), {codigo},
        QStringLiteral("Cambios"));
    if (!linha)
        return Currency::fromInt(1);
    const Variant &v = linha->at(0);
    const Currency valor = v.isNull() || v.isEmpty() ? Currency() : v.toCurrency();
    if (valor == Currency())
        throw RtError(rterr::DivisionByZero,
                      QString::fromUtf8("O câmbio da moeda %1 não está definido (tabela Cambios): valor nulo ou zero.")
                          .arg(codigo),
                      QStringLiteral("Cambios"));
    return valor;
}

// The quotient in double, made money (four decimals, halves to even).
Currency divide(Currency valor, Currency taxa) { return Currency::fromDouble(valor.toDouble() / taxa.toDouble()); }

} // namespace converte_valor_cambio

Currency Converte_Valor_Cambio(Currency curValor, QString &strCambio, const QString &strDireccao)
{
    using namespace converte_valor_cambio;
    const ParametrosGerais &p = parametrosGerais();
    if (text::isBlank(strCambio))
        strCambio = p.gCambioDefeito;
    if (strCambio.compare(p.gCambioDefeito, Qt::CaseInsensitive) == 0)
        return curValor;
    const bool cotacaoEmEuros = modoDeCotacao() != 0;
    const bool saida = strDireccao == DaMoedaDefeito;
    if (!saida && strDireccao != ParaMoedaDefeito)
        return {};
    try {
        // The euro's code is the euro whatever its case out of the default
        // currency, and only exactly so back into it.
        const bool euro = saida ? strCambio.compare(p.gCambioEuro, Qt::CaseInsensitive) == 0 : strCambio == p.gCambioEuro;
        const Currency taxaEuro = taxa(p.gCambioEuro);
        if (euro) {
            if (saida)
                return cotacaoEmEuros ? curValor * taxaEuro : divide(curValor, taxaEuro);
            return cotacaoEmEuros ? divide(curValor, taxaEuro) : curValor * taxaEuro;
        }
        const Currency taxaMoeda = taxa(strCambio);
        // The euro amount is held at four decimals between the two steps.
        if (saida) {
            const Currency emEuros = cotacaoEmEuros ? curValor * taxaEuro : divide(curValor, taxaEuro);
            return cotacaoEmEuros ? divide(emEuros, taxaMoeda) : emEuros * taxaMoeda;
        }
        const Currency emEuros = cotacaoEmEuros ? curValor * taxaMoeda : divide(curValor, taxaMoeda);
        return cotacaoEmEuros ? divide(emEuros, taxaEuro) : emEuros * taxaEuro;
    } catch (const RtError &e) {
        if (e.number() != rterr::Overflow)
            throw;
        throw RtError(rterr::Overflow,
                      QString::fromUtf8("A conversão de %1 para a moeda %2 excede os valores monetários possíveis.")
                          .arg(curValor.toString(), strCambio));
    }
}

} // namespace wd::pricing
