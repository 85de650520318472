#include "pricing/valores_cobertos.h"

#include "core/session/session_state.h"
#include "pricing/calculos.h"
#include "rules/ravo/ravo_pricing_reads.h"

namespace wd::pricing {

namespace {

using ravo_pricing::Row;

// The three sums Calcula_Valor_Pendente_Recibo makes, each matched to the
// listed document as its own statements match it (a Null key as the empty
// text it binds); their "?"s come before the list's.
const QString kComSomas = QStringLiteral(
    "Select d.*,"
    "(Select Sum(Valor+IsNull(DescontoPP,0)+IsNull(ValorIRS_Integra,0)) from LinRec With (NoLock) "
    "where tipo=IsNull(d.Tipo,'') and num=IsNull(d.Numero,'') and ano=IsNull(d.Ano,'') and terceiro=? and clifor=? "
    "and processado=?),"
    "(Select Sum(AValor) from Atribui With (NoLock) where tipo0=IsNull(d.Tipo,'') and num0=IsNull(d.Numero,'') "
    "and ano0=IsNull(d.Ano,'') and clifor=? and terceiro=?),"
    "(Select Sum(AValor) from Atribui With (NoLock) where tipo1=IsNull(d.Tipo,'') and num1=IsNull(d.Numero,'') "
    "and ano1=IsNull(d.Ano,'') and clifor=? and terceiro=?) "
    "from (");
// The list alone, each document's key after its columns.
const QString kComChave = QStringLiteral("Select d.*,IsNull(d.Tipo,''),IsNull(d.Numero,''),IsNull(d.Ano,'') from (");
const QString kFimDaLista = QStringLiteral(") d");
constexpr qsizetype kNossas = 3;

Currency somaOuZero(const Variant &v)
{
    return v.isNull() || v.isEmpty() ? Currency() : v.toCurrency();
}

// The list read alone: each document's own statements say what covers it.
void comOsSeusProprios(const QString &documentos, const QStringList &chaves, const QString &ordem,
                       const QString &strCliFor, const QString &strTerceiro,
                       const std::function<void(const Row &, Currency)> &cadaUm)
{
    ravo_pricing::paraCadaLinha(gConnEmpresa(), kComChave + documentos + kFimDaLista + ordem, chaves,
                                [&](const Row &r) {
                                    const qsizetype k = r.size() - kNossas;
                                    cadaUm(r, Calcula_Valor_Pendente_Recibo(
                                                  ravo_pricing::texto(r[k]), ravo_pricing::texto(r[k + 1]),
                                                  ravo_pricing::texto(r[k + 2]), strCliFor, strTerceiro));
                                });
}

} // namespace

void paraCadaDocumentoComCoberto(const QString &documentos, const QStringList &chaves, const QString &ordem,
                                 const QString &strCliFor, const QString &strTerceiro,
                                 const std::function<void(const Row &, Currency)> &cadaUm)
{
    QStringList todas{strTerceiro, strCliFor, QStringLiteral("N"), strCliFor, strTerceiro, strCliFor, strTerceiro};
    todas += chaves;
    // A failure of cadaUm, or of the read once rows were handed on, is not the sums' own.
    bool entregue = false;
    try {
        ravo_pricing::paraCadaLinha(gConnEmpresa(), kComSomas + documentos + kFimDaLista + ordem, todas,
                                    [&](const Row &r) {
                                        const qsizetype k = r.size() - kNossas;
                                        entregue = true;
                                        cadaUm(r, somaOuZero(r[k]) + somaOuZero(r[k + 1]) + somaOuZero(r[k + 2]));
                                    });
        return;
    } catch (const std::exception &) {
        if (entregue)
            throw;
    }
    comOsSeusProprios(documentos, chaves, ordem, strCliFor, strTerceiro, cadaUm);
}

} // namespace wd::pricing
