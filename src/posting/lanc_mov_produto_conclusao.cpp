/*
 * Finishes a line after its insert. carimba writes the values the insert did not take onto the new
 * row and clears the margin values of Extra; completa then adds the serial number, the tax and the
 * log entry. Both work on the Lancamento that lanca has filled, and completa runs only when a row
 * exists. Everything is written on the posting's connection, so it stands or falls with the
 * caller's transaction.
 */
#include "posting/lanc_mov_produto_detalhe.h"

#include "core/barcodes/barcodes.h"
#include "core/logs/log_geral.h"
#include "core/session/session_state.h"
#include "platform/db/sql_quote.h"
#include "posting/mov_produto_outros_dados.h"
#include "pricing/impostos.h"

namespace wd::posting::lancamento {

namespace {

// The serial number of the line by the product's rule; "" for none.
QString numeroSerie(const Lancamento &l)
{
    // Needs a product card; registaNumeroSerie tests for one before calling. The rule names must
    // match exactly, case included.
    const Produto &p = *l.produto;
    const QString regra = p.saftSerialNumber;
    const LancamentoMovProduto &a = l.a;
    if (regra == QLatin1String("Fixo"))
        return p.saftSerialNumberT;
    if (regra == QLatin1String("NoLanca"))
        return a.Extra.NumeroSerie;
    if (regra == QLatin1String("Referencia"))
        return a.strVariantes[3];
    if (regra == QLatin1String("Modelo"))
        return a.strVariantes[4];
    if (regra == QLatin1String("Cor"))
        return a.strVariantes[5];
    // This is the lot after lanca's check, so it is empty when one of its dates was missing.
    if (regra == QLatin1String("Lote"))
        return l.lote;
    return {};
}

void registaNumeroSerie(Lancamento &l)
{
    LancamentoMovProduto &a = l.a;
    if (!l.produto || l.produto->saftSerialNumber.trimmed().isEmpty())
        return;
    QString serie = numeroSerie(l);
    // A rule that yields nothing falls back to the number given with the line: rule "Cor" with a
    // blank colour uses Extra.NumeroSerie.
    if (serie.trimmed().isEmpty())
        serie = a.Extra.NumeroSerie;
    // Lines that do not touch stock get no serial number when their type is of one of these four
    // classes; a type not found has class "" and keeps it.
    if (!serie.trimmed().isEmpty() && a.strAfectaStk == QLatin1String("NA")) {
        const Linha c = linha(l.conn, QStringLiteral("Select TipoMovClassifica From TabTipoMov With (NoLock) Where Codigo=?"),
                              {a.strTipo});
        const QString classe = c.isEmpty() ? QString() : c.front().toStringOrEmpty();
        if (QStringList{QStringLiteral("NE"), QStringLiteral("OR"), QStringLiteral("PF"), QStringLiteral("DC")}.contains(classe))
            serie.clear();
    }
    if (serie.trimmed().isEmpty())
        return;
    QString departamento, programa, meio;
    GravaMovProdutoOutrosDados(l.conn, a.strTipo, a.strNumero, a.strAno, a.Extra.Identifica, a.strCodigo,
                               departamento, programa, meio, QString(), serie, QString());
}

} // namespace

void carimba(Lancamento &l)
{
    LancamentoMovProduto &a = l.a;
    LinhaMovProdutoExtra &x = a.Extra;
    QString barras;
    // Other products, and lines without a card, are stamped with an empty bar code.
    if (l.produto && (l.produto->porReferencia || l.produto->porLotes)) {
        const auto &v = a.strVariantes;
        barras = CodigoBarras_Retorna_NovoCodigoBarras(a.strCodigo, v[1], v[2], v[3], v[4], v[5], v[6], v[7], v[8],
                                                       l.r.Lote, l.r.DataFabrico, l.r.DataValidade, false, &l.conn);
    }
    const QString hora = l.dataSys.time().toString(QStringLiteral("HH:mm:ss"));
    // The card's cost goes as a number with "." as decimal point.
    const QString custo = l.custoFicha.toString().replace(u',', u'.');
    // The Estado columns copy DataSys and Utilizador from the row itself, so the first state
    // carries the moment and user of the insert.
    if (x.NumRegisto > 0)
        executa(l.conn,
                QStringLiteral("update MovProduto set CodigoBarras=") + db::sqlQuote(barras) + QStringLiteral(", Hora=")
                    + db::sqlQuote(hora) + QStringLiteral(", UPCustoFicha=") + custo
                    + QStringLiteral(", Estado='N', Estado_DataSys=DataSys, Estado_Motivo='', "
                                     "Estado_Utilizador=Utilizador where NumRegisto=")
                    + QString::number(x.NumRegisto),
                {});
    // margens has already copied these into the record. Clearing them, MC_PrecoBase above all,
    // keeps the next line posted with the same Extra from taking them over.
    x.MC_Arm_Perc = x.MC_Arm_Valor = x.MC_Farm_Perc = x.MC_Farm_Valor = x.MC_Farm_Fee = x.MC_Farm_INF = Currency();
    x.MC_Port1041 = x.MC_PrecoBase = x.MC_ValorMargem = x.MC_PVP = Currency();
    x.MC_Escalao.clear();
}

void completa(Lancamento &l)
{
    LancamentoMovProduto &a = l.a;
    registaNumeroSerie(l);
    // "FC" is taxed as customer "C" and "FF" as supplier "F"; other modules get no tax here. The
    // line is found by its identity, which preencheRegisto has filled.
    if (a.strAplic == QLatin1String("FC") || a.strAplic == QLatin1String("FF"))
        pricing::gImpostos().CalculaImposto(a.strAplic == QLatin1String("FC") ? QStringLiteral("C") : QStringLiteral("F"),
                                            a.strTerceiro, a.strCodigo, QStringLiteral("MovProduto"), 0,
                                            a.Extra.Identifica, a.strTipo, a.strNumero, a.strAno, l.conn);
    // A "TRA" line logs its warehouse and stock effect too, such as "Parafuso Arm. 001 Af. -> E-".
    const QString observa = a.strTipo == QLatin1String("TRA")
                                ? a.strDescricao + QStringLiteral(" Arm. ") + l.armazem() + QStringLiteral(" Af. -> ")
                                      + a.strAfectaStk
                                : a.strDescricao;
    QString utilizador;
    bool forcar = false;
    RegistaLogGeral(a.strAplic, QStringLiteral("N"), a.strTipo, a.strNumero, a.strAno, a.strCodigo, a.strTerceiro,
                    observa, a.strOrigem, a.curPreco, utilizador, l.conn, forcar);
}

} // namespace wd::posting::lancamento
