#include "pricing/impostos.h"

#include "core/lookup/field_lookup.h"
#include "core/session/session_state.h"
#include "core/text/vb_text.h"
#include "pricing/impostos_detalhe.h"
#include "rules/ravo/ravo.h"

namespace wd::pricing {

namespace impostos_precos {
using namespace impostos_detalhe;

constexpr int TabelasPreco = 7;

enum ColunaProduto { PrecoVenda, IvaTabVenda, IvaTaxaVenda, CodigoProduto };

// Every column of a product's definitions that the prices read.
enum ColunaDefinicao { Codigo, ValorUnitario, Factor1, Factor2, Factor3, SujeitoIva, ConvertePV1 };

const QString ColunasDefinicao = QStringLiteral(
    "Select Codigo,ValorUnitario,Factor1,Factor2,Factor3,ValorResulSujeitoIVA,ConvertePV1,ConvertePV2,ConvertePV3,"
    "ConvertePV4,ConvertePV5,ConvertePV6,ConvertePV7 from ProdutosImpostos With (NoLock) where Produto=?");

// value × (1 + rate / 100), worked in floating point, to the nearest 0.0001.
Currency comIva(Currency valor, const Variant &taxa)
{
    return Currency::fromDouble(valor.toDouble() * (1 + dinheiro(taxa).toDouble() / 100));
}

// One definition's tax per unit under price table n (1 to 7 apply its
// conversion factor; any other number none), with VAT when asked and borne.
Currency valorPorUnidade(const Row &d, qint32 n, bool comIvaLigado, const Variant &taxaIva)
{
    // All seven factors are read as money, whatever the table.
    Currency conversao[TabelasPreco];
    for (int i = 0; i < TabelasPreco; ++i)
        conversao[i] = dinheiro(d.at(ConvertePV1 + i));
    const Variant &unitario = d.at(ValorUnitario);
    const Currency zero;
    Currency valor;
    if (!unitario.isNull() && dinheiro(unitario) > zero) {
        // A positive amount wins over the factors.
        valor = dinheiro(unitario);
    } else {
        Currency f[3] = {dinheiro(d.at(Factor1)), dinheiro(d.at(Factor2)), dinheiro(d.at(Factor3))};
        if (f[0] != zero || f[1] != zero || f[2] != zero) {
            for (Currency &x : f)
                if (x == zero)
                    x = Currency::fromInt(1);
            valor = (f[0] * f[1]) * f[2];
        }
    }
    if (n >= 1 && n <= TabelasPreco)
        valor = valor * conversao[n - 1];
    if (comIvaLigado && igual(d.at(SujeitoIva), 1))
        valor = comIva(valor, taxaIva);
    return valor;
}

std::optional<Row> produto(const ado::Connection &conn, const QString &colunaPreco, const QString &strProduto)
{
    return linha(conn,
                 QStringLiteral("Select ") + colunaPreco
                     + QStringLiteral(",IvaTabVenda,IvaTaxaVenda,Codigo from Produtos With (NoLock) where Codigo=?"),
                 {strProduto});
}

// The price less the VAT its code includes, to the price decimals.
Currency semIva(const Row &p, Currency preco)
{
    return gRavo().Preco_Sem_IVA_cur(texto(p.at(IvaTabVenda)), preco, texto(p.at(CodigoProduto)));
}

} // namespace impostos_precos

Currency Impostos::PrecoVenda_ComImposto_cur(const QString &strProduto, qint32 intPrecario, bool blnComIVA,
                                             const QString & /*strSQL_Extra: not used*/, bool blnPrecoFicha,
                                             bool blnApenaspParaPesquisaProdutosAcordoTabelaAlternativaRDK)
{
    using namespace impostos_precos;
    if (text::isBlank(strProduto))
        return {};
    ado::Connection &conn = gConnEmpresa();
    // Not range-tested: a table without its column fails to the caller.
    const auto p = produto(conn, QStringLiteral("PrecoVenda") + QString::number(intPrecario), strProduto);
    if (!p)
        return {};
    const Currency guardado = dinheiro(p->at(PrecoVenda));
    Currency base = blnPrecoFicha ? guardado : semIva(*p, guardado);
    const bool comIvaLigado = blnComIVA && !blnPrecoFicha;
    if (comIvaLigado)
        base = comIva(base, p->at(IvaTaxaVenda));
    // No taxes on a price of 0.
    if (base == Currency())
        return {};
    bool incluiIva = false;
    if (blnApenaspParaPesquisaProdutosAcordoTabelaAlternativaRDK) {
        QString tabIva = texto(p->at(IvaTabVenda));
        incluiIva = LeCampoTabela(QStringLiteral("TabIva"), QStringLiteral("Incluido"), QStringLiteral("Codigo"),
                                  tabIva, QString(), conn)
                    == QLatin1String("1");
    }
    Currency total;
    for (const Row &d : linhas(conn, ColunasDefinicao, {strProduto})) {
        Currency valor = valorPorUnidade(d, intPrecario, comIvaLigado, p->at(IvaTaxaVenda));
        // The alternative table's prices include VAT: the factor goes to this
        // definition's amount alone, so the order of the rows does not matter.
        if (incluiIva && igual(d.at(SujeitoIva), 1))
            valor = comIva(valor, p->at(IvaTaxaVenda));
        total += valor;
    }
    return base + total;
}

Currency Impostos::PrecoVenda_ComImposto_Apenas_Para_Etiquetas_cur(const QString &strProduto, qint32 intPrecario,
                                                                   bool blnComIVA,
                                                                   const QString & /*strSQL_Extra: not used*/,
                                                                   Currency curPrecoVendaFIXO)
{
    using namespace impostos_precos;
    if (text::isBlank(strProduto))
        return {};
    const bool tabela = intPrecario >= 1 && intPrecario <= TabelasPreco;
    if (!tabela && curPrecoVendaFIXO == Currency())
        return {};
    // Outside the tables the column is only named: the fixed price is used.
    const QString coluna = QStringLiteral("PrecoVenda") + QString::number(tabela ? intPrecario : 1);
    ado::Connection &conn = gConnEmpresa();
    const auto p = produto(conn, coluna, strProduto);
    if (!p)
        return {};
    const Currency preco = curPrecoVendaFIXO != Currency() ? curPrecoVendaFIXO : dinheiro(p->at(PrecoVenda));
    Currency base = semIva(*p, preco);
    if (blnComIVA)
        base = comIva(base, p->at(IvaTaxaVenda));
    Currency total;
    for (const Row &d : linhas(conn, ColunasDefinicao, {strProduto}))
        total += valorPorUnidade(d, intPrecario, blnComIVA, p->at(IvaTaxaVenda));
    return base + total;
}

Currency Impostos::Produto_Valor_Imposto_cur(const QString &strProduto, Currency /*curPreco: not used*/,
                                             qint16 intPreco, bool blnComIVA, const QString &strSQL_Impostos,
                                             ado::Connection &ConnLiga)
{
    using namespace impostos_precos;
    if (ConnLiga.State() != ado::adStateOpen)
        ConnLiga = gConnEmpresa();
    if (text::isBlank(strProduto))
        return {};
    const auto p = linha(ConnLiga,
                         QStringLiteral("Select IvaTabVenda,IvaTaxaVenda from Produtos With (NoLock) where Codigo=?"),
                         {strProduto});
    if (!p)
        return {};
    Currency total;
    for (const Row &d : linhas(ConnLiga, ColunasDefinicao + strSQL_Impostos, {strProduto}))
        total += valorPorUnidade(d, intPreco, blnComIVA, p->at(1));
    return total;
}

QString Impostos::Produto_Descricoes_Impostos_str(const QString &strProduto)
{
    using namespace impostos_precos;
    if (text::isBlank(strProduto))
        return {};
    const ado::Connection &conn = gConnEmpresa();
    if (!linha(conn, QStringLiteral("Select Codigo from Produtos With (NoLock) where Codigo=?"), {strProduto}))
        return {};
    QString codigos;
    for (const Row &d : linhas(conn, ColunasDefinicao, {strProduto})) {
        // A Null among the four is not above 0.
        bool algumNulo = false;
        Currency soma;
        for (int c : {ValorUnitario, Factor1, Factor2, Factor3}) {
            if (d.at(c).isNull())
                algumNulo = true;
            else
                soma += dinheiro(d.at(c));
        }
        if (algumNulo || soma <= Currency())
            continue;
        const QString codigo = texto(d.at(Codigo));
        if (text::isBlank(codigos))
            codigos = codigo;
        else
            codigos += QLatin1Char('/') + codigo;
    }
    return codigos;
}

} // namespace wd::pricing
