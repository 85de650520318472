#include "rules/ravo/ravo_pos_retyping.h"

#include "rules/ravo/ravo.h"
#include "rules/ravo/ravo_reads.h"

#include "core/session/session_state.h"
#include "platform/db/sql_quote.h"

#include <QHash>

namespace wd {

namespace ravo_pos_retyping_detail {

// A user's default document types, in the order they are compared.
constexpr const char *kColunasTipos = "TipoFac, VendaPronto, VendaProntoB, VendaCredito, VendaCreditoB, GuiaTransp, "
                                      "DVendaPronto, DVendaCredito, Guia";

QList<QList<Variant>> tiposDosUtilizadores()
{
    return ravo_reads::allRows(QStringLiteral("Select Utilizador, ") + QLatin1String(kColunasTipos)
                                   + QStringLiteral(" from UtilConfGeral Order By Utilizador"),
                               gConnEmpresa());
}

QList<MudancaTipo> mudancasDeTipo(const QList<QList<Variant>> &antes, const QList<QList<Variant>> &depois)
{
    // Positions stop belonging to the same user when a row is added or
    // removed between the readings: the user code pairs them instead.
    QHash<QString, const QList<Variant> *> porUtilizador;
    for (const QList<Variant> &linha : depois)
        if (!linha.isEmpty())
            porUtilizador.insert(linha[0].toStringOrEmpty(), &linha);
    QList<MudancaTipo> out;
    for (const QList<Variant> &velho : antes) {
        if (velho.isEmpty())
            continue;
        const QString utilizador = velho[0].toStringOrEmpty();
        const QList<Variant> *novo = porUtilizador.value(utilizador);
        if (!novo)
            continue;
        for (qsizetype coluna = 1; coluna < velho.size() && coluna < novo->size(); ++coluna) {
            const Variant &de = velho[coluna];
            const Variant &para = (*novo)[coluna];
            if (de.isNull() || para.isNull() || de.toStringOrEmpty() == para.toStringOrEmpty())
                continue;
            out.append({utilizador, de.toStringOrEmpty(), para.toStringOrEmpty()});
        }
    }
    return out;
}

} // namespace ravo_pos_retyping_detail

bool Ravo::MeiaNoite_MudaTiposPOS()
{
    using namespace ravo_pos_retyping_detail;
    // Two readings: a type that changed between them (the
    // main program converting the types meanwhile) moves the user's open
    // customer lines from the old type to the new one.
    const QList<QList<Variant>> antes = tiposDosUtilizadores();
    const QList<QList<Variant>> depois = tiposDosUtilizadores();
    bool mudou = false;
    for (const MudancaTipo &m : mudancasDeTipo(antes, depois)) {
        gConnEmpresa().Execute(QStringLiteral("Update MovProduto Set Tipo=") + db::sqlQuote(m.para)
                                   + QStringLiteral(" Where MovProduto.Tipo=") + db::sqlQuote(m.de)
                                   + QStringLiteral(" and MovProduto.CliFor='C' and MovProduto.Fechado='N' and "
                                                    "MovProduto.Utilizador=")
                                   + db::sqlQuote(m.utilizador),
                               nullptr, ado::adExecuteNoRecords);
        mudou = true;
    }
    if (mudou)
        return true;
    const Variant marca = UtilConfig_Div_Retorna_var({}, QStringLiteral("frmTabTipoMovAltera2013"),
                                                     QStringLiteral("JaUpdateTipos"), Variant(0));
    return ravo_reads::numero(marca.toStringOrEmpty()) == 1;
}

} // namespace wd
