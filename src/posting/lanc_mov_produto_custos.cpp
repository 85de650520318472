/*
 * Works out the costs of one stock movement and writes the lasting ones to the product's row. The
 * steps share one Lancamento: custosLinha sets the line costs pmc, upc and ucu, which
 * precoAplicadoPorOmissao and custosArmazem then read, so it has to run before them. Entries
 * derive their costs from the line's own price, discount and expenses, while exits copy what is
 * already known. The line's arguments are held by reference and changed in place, so a second run
 * of custosLinha would add the cost VAT twice.
 */
#include "posting/lanc_mov_produto_detalhe.h"

#include "core/parameters/parametros_gerais.h"
#include "core/session/amounts.h"
#include "core/session/session_state.h"
#include "pricing/precos.h"
#include "pricing/ultimo_preco_armazem.h"

namespace wd::posting::lancamento {

namespace {

// The line's quantity and value go in beside the cost. The line costs pass an empty armazem, and
// custosArmazem passes the warehouse with an empty date.
Currency precoMedio(Lancamento &l, Currency custo, const QString &data, const QString &armazem)
{
    const LancamentoMovProduto &a = l.a;
    return pricing::CalcularPrecoMedioCusto(a.strCodigo, a.strAfectaStk, custo, a.curQuantNormal, data, 0, l.conn,
                                            a.curPreco * a.curQuantNormal, armazem, QString(), false);
}

Currency precoNaData(Lancamento &l, const QString &coluna)
{
    QString tabela = QStringLiteral("Movproduto");
    return pricing::PrecoNaData(l.conn, l.a.strCodigo, tabela, coluna, l.a.strData, QString());
}

} // namespace

void custoFicha(Lancamento &l)
{
    // Without an exact "E+" or without a product row, custoFicha keeps its value.
    if (l.a.strAfectaStk == QLatin1String("E+") && l.produto)
        l.custoFicha = l.produto->ultPrecoCusto;
}

void custosLinha(Lancamento &l)
{
    LancamentoMovProduto &a = l.a;
    // These lines do not set a cost of their own. Without a product row the three costs stay as
    // they were.
    if (l.saida() || l.naCliente()) {
        if (l.produto) {
            l.pmc = l.produto->precoMedioCusto;
            l.upc = l.produto->ultPrecoCompra;
            l.ucu = l.produto->ultPrecoCusto;
        }
    } else if (l.entrada()) {
        const Linha taxa = linha(l.conn, QStringLiteral("Select TaxaCustos From TabIva With (NoLock) Where Codigo=?"),
                                 {a.strIvaTabela});
        // No row or no rate: 0; a rate kept as text is read with "." as decimal point.
        if (!taxa.isEmpty() && !taxa.front().isNull())
            l.ivaCustosTaxa = taxa.front().isText() ? TextoParaValor(taxa.front().toStringOrEmpty(), QStringLiteral(","),
                                                                     QStringLiteral("."))
                                                    : taxa.front().toCurrency();
        if (l.ivaCustosTaxa > Currency()) {
            // With ValorIliq 1000, a discount of 100 and a rate of 5, the cost VAT is 900 * 5 /
            // 100 = 45. It joins the line's expenses here because ucu below is computed from them.
            l.ivaCustosValor = (a.Extra.ValorIliq - a.curTotalDesconto) * l.ivaCustosTaxa / Currency::fromInt(100);
            a.curDespesaPer += l.ivaCustosTaxa;
            a.curValDespesa += l.ivaCustosValor;
        }
        if (l.saldosIniciais()) {
            l.pmc = l.upc = l.ucu = a.curPreco;
        } else {
            l.upc = a.curPreco;
            // Ten units at 5 with a discount of 5 and expenses of 2 cost (50 - 5 + 2) / 10 = 4.7
            // each. A zero quantity gives 0 instead of a division by zero.
            l.ucu = a.curQuantNormal == Currency()
                        ? Currency()
                        : (a.curPreco * a.curQuantNormal - a.curTotalDesconto + a.curValDespesa) / a.curQuantNormal;
            l.pmc = precoMedio(l, l.ucu, a.strData, QString());
        }
    }
    // Runs after either branch and replaces its costs. The average comes first because it needs
    // the ucu that the last step overwrites.
    if (l.tipoTransferencia() && parametroGeral(QStringLiteral("PrecoTranfAcertos")).toUpper()
                                     == QLatin1String("PRECOMEDIOCUSTO")) {
        l.pmc = precoMedio(l, l.ucu, a.strData, QString());
        l.upc = precoNaData(l, QStringLiteral("ultprecoCompra"));
        l.ucu = precoNaData(l, QStringLiteral("ultprecoCusto"));
    }
}

void precoAplicadoPorOmissao(Lancamento &l)
{
    LancamentoMovProduto &a = l.a;
    // A price given by the caller wins. An "NA" line is neither entry nor exit and keeps its zero.
    if (a.curPrecoAplicado != Currency())
        return;
    if (l.entrada())
        a.curPrecoAplicado = l.upc;
    else if (l.saida())
        a.curPrecoAplicado = a.curPreco;
}

void custosArmazem(Lancamento &l)
{
    const LancamentoMovProduto &a = l.a;
    const QString w = l.armazem();
    if (l.saida() || l.naCliente()) {
        // The latest "E+" line of this product in the warehouse up to the line's date; NumRegisto
        // decides between lines of the same day. Without one the warehouse costs are left alone.
        const Linha c = linha(l.conn,
                              QStringLiteral("Select Top 1 Armazem_UPCompra, Armazem_UPCusto, Armazem_PMCusto From "
                                             "MovProduto With (NoLock) Where Armazem=? and Codigo=? and Data<=? and "
                                             "AfectaStk='E+' Order By Data Desc, NumRegisto Desc"),
                              {w, a.strCodigo, a.strData});
        if (!c.isEmpty()) {
            const auto valor = [](const Variant &v) { return v.isNull() ? Currency() : v.toCurrency(); };
            l.armUpc = valor(c[0]);
            l.armUcu = valor(c[1]);
            l.armPmc = valor(c[2]);
        }
        return;
    }
    if (!l.entrada())
        return;
    if (l.tipoTransferencia()) {
        // A transfer averages in the line's price, not ucu, and that average stands in below for a
        // last price of zero.
        l.armPmc = precoMedio(l, a.curPreco, QString(), w);
        l.armUpc = UltimoPrecoArmazem(l.conn, a.strCodigo, w, a.strData, true, false, false, false);
        l.armUcu = UltimoPrecoArmazem(l.conn, a.strCodigo, w, a.strData, false, true, false, false);
        if (l.armUpc == Currency())
            l.armUpc = l.armPmc;
        if (l.armUcu == Currency())
            l.armUcu = l.armPmc;
        if (a.strTipo == QLatin1String("TRA") && a.strAfectaStk == QLatin1String("E+")
            && parametroGeral(QStringLiteral("PMCArmazem")).toDouble() == 1.0) {
            l.armUpc = l.upc;
            l.armUcu = l.ucu;
            l.armPmc = precoMedio(l, l.ucu, QString(), w);
        }
    } else {
        l.armUpc = l.upc;
        l.armUcu = l.ucu;
        l.armPmc = precoMedio(l, l.ucu, QString(), w);
    }
    // Comes last so that an opening balance overrides either branch above.
    if (l.saldosIniciais())
        l.armUpc = l.armUcu = l.armPmc = a.curPreco;
}

// After the insert: the product's costs, in one UPDATE of its row. The average
// is read on the posting connection so that it counts the line just posted.
void actualizaFicha(Lancamento &l)
{
    const LancamentoMovProduto &a = l.a;
    const bool fechoAno = l.origem == QLatin1String("SALDOS INICIAIS(FECHO ANO)");
    QStringList colunas;
    Valores valores;
    if (l.entrada() && !fechoAno) {
        // The quantities and amounts are zero because the line is already stored and would
        // otherwise count twice.
        const Currency media = pricing::CalcularPrecoMedioCusto(a.strCodigo, QString(), Currency(), Currency(),
                                                                QString(), 0, l.conn, Currency(), QString(), QString(),
                                                                false);
        colunas << QStringLiteral("precoMedioCusto=?");
        valores << media;
    }
    if (a.strAfectaStk == QLatin1String("E+") && l.upc != Currency() && !l.tipoTransferencia() && !fechoAno) {
        // When gActualizaUPC is 1, a last purchase dated after this line keeps its prices and
        // date. The price in ultprecoCompraCIva is written in both cases.
        if (parametrosGerais().gActualizaUPC != 1 || !(l.produto->dataUltCompra > a.strData)) {
            colunas << QStringLiteral("ultprecoCompra=?") << QStringLiteral("ultprecoCusto=?")
                    << QStringLiteral("DataUltCompra=?");
            valores << l.upc << l.ucu << a.strData;
        }
        colunas << QStringLiteral("ultprecoCompraCIva=?");
        valores << a.curPrecoAplicado;
    }
    if (colunas.isEmpty())
        return;
    // The code is added last to match the final placeholder, after those of the chosen columns.
    valores << a.strCodigo;
    executa(l.conn, QStringLiteral("update produtos set ") + colunas.join(u',') + QStringLiteral(" where codigo=?"),
            valores);
}

} // namespace wd::posting::lancamento
