#include "rules/ravo/ravo.h"

#include "core/lookup/field_lookup.h"
#include "core/parameters/parametros_gerais.h"
#include "core/session/amounts.h"
#include "platform/db/sql_quote.h"
#include "platform/forms/constants.h"
#include "platform/forms/prompt_service.h"
#include "platform/runtime/rt_error.h"
#include "rules/ravo/ravo_pricing_reads.h"
#include "rules/ravo/ravo_reads.h"

namespace wd {

namespace ravo_margin_price_detail {
using namespace ravo_pricing;

QString daTabela(const char *coluna, ado::Connection &conn)
{
    return LeCampoTabela(QStringLiteral("TabMargensEntidade"), QString::fromLatin1(coluna), {}, {}, {}, conn);
}

QString doProduto(const char *coluna, const QString &produto, ado::Connection &conn)
{
    return LeCampoTabela(QStringLiteral("Produtos"), QString::fromLatin1(coluna), QStringLiteral("Codigo"), produto,
                         {}, conn);
}

Currency valorDoProduto(const char *coluna, const QString &produto, ado::Connection &conn)
{
    return TextoParaValor(doProduto(coluna, produto, conn), QStringLiteral(","), QStringLiteral("."));
}

// A tier column that enters the arithmetic: Null is the run time's
// "invalid use of Null".
Currency doEscalao(const Row &tier, int coluna)
{
    const Variant &v = tier.at(coluna);
    if (v.isNull() || v.isEmpty())
        throw RtError::standard(rterr::InvalidUseOfNull);
    return v.toCurrency();
}

} // namespace ravo_margin_price_detail

Currency Ravo::MC_Preco_cur(const QString &strCliFor, const QString &strEntidade, const QString &strProduto,
                            Currency curTxIva, Currency curPrecoOrigem, bool blnComValoresDeReferencia,
                            Currency &curArm_Valor, Currency &curArm_Perc, Currency &curFarm_Valor,
                            Currency &curFarm_Perc, Currency &curFarm_Fee, Currency &curFarm_INF,
                            Currency &curPort1041, Currency &curValorMargem, Currency &curPrecoBase,
                            QString &strEscalao, Currency &curPVP, bool blnRetornaPrecoComIVA,
                            ado::Connection &ConnLigaSQL)
{
    using namespace ravo_margin_price_detail;
    Q_UNUSED(curTxIva); // the rate is always the product's purchase rate
    const QString modo = daTabela("Modo", ConnLigaSQL);
    const int pvaSobrePvp = static_cast<int>(ravo_reads::numero(daTabela("ModoPVA_INFxPVPsIVA", ConnLigaSQL)));
    const bool pvf = modo == QLatin1String("PVF");
    Currency precoEscalao = curPrecoOrigem;
    if (pvf) {
        const QString metodo = daTabela("ModoPVF_MetodoEnquadramento", ConnLigaSQL);
        if (metodo.trimmed().isEmpty()) {
            forms::msgBox(QString::fromUtf8("Não definiu o Preço para enquadramento nos Escalões!"),
                          forms::vbExclamation, QString());
            return curPrecoOrigem;
        }
        precoEscalao = metodo == QLatin1String("PVP")      ? valorDoProduto("PrecoVendaArmPVP", strProduto, ConnLigaSQL)
                       : metodo == QLatin1String("PVPMax") ? valorDoProduto("PrecoVendaArmPVPMax", strProduto,
                                                                            ConnLigaSQL)
                                                           : Currency();
    }
    const auto zeraMargens = [&] {
        curArm_Valor = curArm_Perc = curFarm_Valor = curFarm_Perc = curFarm_Fee = curFarm_INF = Currency();
        curPort1041 = curValorMargem = Currency();
        strEscalao.clear();
        curPVP = Currency();
    };
    const auto semMargem = [&](const char *flag) {
        return (ravo_reads::numero(doProduto(flag, strProduto, ConnLigaSQL)) == 0 && !strProduto.trimmed().isEmpty())
               || curPrecoOrigem == Currency();
    };
    if ((strCliFor == QLatin1String("C") && semMargem("Medic_AplicaMC"))
        || (strCliFor == QLatin1String("F") && semMargem("Medic_AplicaMCF"))) {
        zeraMargens();
        curPrecoBase = Currency();
        return {};
    }
    const QString p = db::sqlMoney(precoEscalao);
    const auto escalao =
        linha(ConnLigaSQL,
              QStringLiteral("Select Arm_Perc,Arm_Valor,Farm_Perc,Farm_Valor,Farm_Fee,Farm_INF,Port1041,Escalao "
                             "from TabMargensEntidade With (NoLock) where CliFor=?")
                  + MC_SQL_Patamar_str(strCliFor, strEntidade, ConnLigaSQL) + QStringLiteral(" and LimiteMinimo<=")
                  + p + QStringLiteral(" and LimiteMaximo>=") + p,
              {strCliFor});
    if (!escalao) {
        zeraMargens();
        curPrecoBase = curPrecoOrigem;
        return {};
    }
    if (!blnComValoresDeReferencia) {
        curArm_Perc = doEscalao(*escalao, 0);
        curArm_Valor = doEscalao(*escalao, 1);
        curFarm_Perc = doEscalao(*escalao, 2);
        curFarm_Valor = doEscalao(*escalao, 3);
        curFarm_Fee = doEscalao(*escalao, 4);
        curFarm_INF = doEscalao(*escalao, 5);
        curPort1041 = doEscalao(*escalao, 6);
        strEscalao = texto(escalao->at(7));
    }
    if (curPVP == Currency() && curPrecoOrigem != Currency())
        curPVP = valorDoProduto("PrecoVendaArmPVP", strProduto, ConnLigaSQL);

    // Each step worked in double and held as money, as the stored prices were.
    const double V = dbl(valorDoProduto("IvaTaxaCompra", strProduto, ConnLigaSQL));
    const Currency a = cur(dbl(curArm_Perc) / 100);
    const Currency b = cur(dbl(curFarm_Perc) / 100);
    const Currency i = cur(dbl(curFarm_INF) / 100);
    if (i == Currency::fromInt(1))
        throw RtError::standard(rterr::DivisionByZero);
    const Currency k = cur((1 + V / 100) / (1 - dbl(i)));
    const Currency fixo = ArredondaValor(cur(dbl(curArm_Valor + curFarm_Valor + curFarm_Fee) * dbl(k)), 2, 1);
    const Currency factor = cur(dbl(Currency::fromInt(1) + a + b) * dbl(k));
    const Currency comIva = cur(dbl(curPrecoOrigem) * dbl(factor)) + fixo;
    const Currency semIva = cur(dbl(comIva) / (1 + V / 100));
    if (ravo_reads::numero(doProduto("MedicComparticipado", strProduto, ConnLigaSQL)) != 1)
        curPort1041 = Currency();
    const int casas = parametrosGerais().gCasasDecimaisPreco;
    curValorMargem = ArredondaValor(semIva - curPrecoOrigem, casas, 1);
    curPrecoBase = curPrecoOrigem;
    if (modo == QLatin1String("PVA") && pvaSobrePvp == 1) {
        const Currency parteInf = cur(dbl(i) * (dbl(curPVP) / (1 + V / 100)));
        curValorMargem =
            ArredondaValor((a > Currency() ? curPrecoOrigem * a : Currency()) + curArm_Valor + parteInf, casas, 1);
    }
    if (pvf)
        curValorMargem = Currency();
    return ArredondaValor(blnRetornaPrecoComIVA ? comIva : semIva, casas, 1);
}

} // namespace wd
