#include "pricing/precos.h"

#include "core/money/dinheiro.h"
#include "core/parameters/parametros_gerais.h"
#include "core/session/amounts.h"
#include "core/text/vb_text.h"
#include "platform/runtime/format.h"
#include "platform/runtime/rt_error.h"
#include "pricing/consultas.h"
#include "rules/ravo/ravo_pricing_reads.h"
#include "rules/ravo/ravo_reads.h"

#include <cmath>

namespace wd::pricing {

namespace preco_medio_custo {

using consultas::Condicao;
using consultas::Valores;

// Stock effects as the average cost treats them.
const QString EntradaSoma = QStringLiteral("E+");     // adds its quantity and its net value
const QString EntradaRetira = QStringLiteral("E-");   // a returned entry: takes both off
const QString SaidaRetira = QStringLiteral("S+");     // takes its quantity at the average
const QString SaidaDevolve = QStringLiteral("S-");    // returns its quantity at the average
const QString SemEfeito = QStringLiteral("NA");       // never read
const QString EstadoAnulado = QStringLiteral("A");

struct Argumentos {
    const QString &codigo;
    const QString &efeito;
    Currency preco;
    Currency quantidade;
    const QString &data;
    qint32 numRegisto;
    Currency valorLinha;
    const QString &armazem;
    const QString &condicao;
    bool dataNumRegisto;
};

// The conditions on MovProduto every formula's lines carry; p qualifies the
// columns. The caller's own condition is appended last, unchanged.
Condicao filtroDasLinhas(const QString &p, const Argumentos &a)
{
    Condicao c;
    if (!text::isBlank(a.data))
        c.e(p + QStringLiteral("Data<=?"), {a.data});
    if (a.numRegisto > 0) {
        if (!a.dataNumRegisto) {
            c.e(p + QStringLiteral("NumRegisto<=?"), {Variant(a.numRegisto)});
        } else {
            // Compared as text, character by character: on one date a record
            // number of fewer digits can sort after one of more digits (9
            // after 12). The suite's stored averages were made so.
            c.e(p + QStringLiteral("Data+'_'+Convert(varchar(20),") + p + QStringLiteral("NumRegisto)<=?"),
                {a.data + QLatin1Char('_') + QString::number(a.numRegisto)});
        }
    }
    if (!text::isBlank(a.armazem))
        c.e(p + QStringLiteral("Armazem=?"), {a.armazem});
    return c;
}

QString condicaoDoChamador(const Argumentos &a)
{
    return text::isBlank(a.condicao) ? QString() : a.condicao;
}

using montantes::dinheiro;

// (value before + line value) / quantity in double, kept to four decimals.
Currency quociente(Currency valor, Currency quantidade)
{
    if (quantidade == Currency())
        return {};
    return Currency::fromDouble(valor.toDouble() / quantidade.toDouble());
}

// A read of the lines or of the changes that fails: raised with the table named,
// an overflow of the amounts as it is.
[[noreturn]] void falha(const QString &tabela, const std::exception &e)
{
    if (const auto *rt = dynamic_cast<const RtError *>(&e); rt && rt->number() == rterr::Overflow)
        throw *rt;
    ravo_pricing::falhaLeitura(tabela, e);
}

// Formula 1: Σ of the "E+" lines less Σ of the "E-" lines since the latest
// manual change, with the posted line, quantity over net value.
Currency somasDasEntradas(const Argumentos &a, const ado::Connection &conn)
{
    Condicao filtro = filtroDasLinhas(QStringLiteral("MP."), a);
    Condicao limiteAlteracao;
    if (!text::isBlank(a.data))
        limiteAlteracao.e(QStringLiteral("Data<=?"), {a.data});
    const auto alteracao = consultas::primeiraOuErro(
        conn,
        QStringLiteral("Select Top 1 Data, IdentificaMP From MovProdutoAlteraPMC With (NoLock) Where Produto=?")
            + limiteAlteracao.sql + QStringLiteral(" Order By Data Desc"),
        Valores{a.codigo} + limiteAlteracao.valores, QStringLiteral("MovProdutoAlteraPMC"));
    if (alteracao) {
        const auto linha = consultas::primeiraOuErro(
            conn, QStringLiteral("Select Top 1 NumRegisto From MovProduto With (NoLock) Where Codigo=? and Identifica=?"),
            {a.codigo, alteracao->at(1).toStringOrEmpty()}, QStringLiteral("MovProduto"));
        if (!linha || linha->at(0).isNull())
            filtro.e(QStringLiteral("MP.NumRegisto<0"));
        else
            // Both bounds hold together: a later line with a lower record does not count.
            filtro.e(QStringLiteral("MP.Data>=? and MP.NumRegisto>=?"),
                     {alteracao->at(0).toStringOrEmpty(), Variant(qint64(linha->at(0).toDouble()))});
    }

    Currency quantidade, bruto, descontos, despesas, descontoFactura;
    // No condition on Estado: annulled entries count in this formula, as the
    // suite's stored averages were made.
    const auto soma = [&](const QString &efeito, int sinal) {
        const auto s = consultas::primeiraOuErro(
            conn,
            QStringLiteral("Select Sum(MP.QuantNormal), Sum(MP.QuantNormal*MP.Preco), Sum(MP.TotalDesconto), "
                           "Sum(MP.ValDespesa), Sum(MP.CalculoFacturaDesconto) From MovProduto MP With (NoLock) "
                           "Where MP.Codigo=? and MP.AfectaSTK=?")
                + filtro.sql + condicaoDoChamador(a),
            Valores{a.codigo, efeito} + filtro.valores, QStringLiteral("MovProduto"));
        if (!s)
            return;
        Currency *acumuladores[] = {&quantidade, &bruto, &descontos, &despesas, &descontoFactura};
        for (int i = 0; i < 5; ++i)
            if (const Variant &v = s->at(i); !v.isNull() && !v.isEmpty())
                *acumuladores[i] = sinal > 0 ? *acumuladores[i] + v.toCurrency() : *acumuladores[i] - v.toCurrency();
    };
    soma(EntradaSoma, 1);
    if (a.efeito == EntradaSoma) {
        quantidade += a.quantidade;
        bruto += a.quantidade * a.preco;
    }
    soma(EntradaRetira, -1);
    if (a.efeito == EntradaRetira) {
        quantidade -= a.quantidade;
        bruto -= a.quantidade * a.preco;
    }
    // More returned than entered: a negative quantity and the plain quotient.
    return quociente(bruto - descontos + despesas - descontoFactura, quantidade);
}

// One stored line of the walk.
struct LinhaStock {
    QString efeito;
    Currency quantidade;
    Currency valorLiquido;
    bool alteracao = false; // the line carries a manual change of the average
};

// Formulas 2 and 3: the running average over the lines in date order; formula
// 3 also keeps the real stock, which may go below 0, and restarts the average
// whenever it is 0 or below.
class MediaCorrida {
public:
    explicit MediaCorrida(bool reiniciaSemStock) : m_reinicia(reiniciaSemStock) {}

    void linha(const LinhaStock &l)
    {
        if (l.efeito == SaidaRetira || l.efeito == SaidaDevolve) {
            const Currency q = l.efeito == SaidaRetira ? -l.quantidade : l.quantidade;
            m_quantidade += q;
            if (m_reinicia) {
                m_real += q;
                naoNegativa();
                if (m_real <= Currency())
                    m_quantidade = {};
            }
        } else if (l.efeito == EntradaSoma) {
            if (m_reinicia) {
                semStockReinicia();
                m_real += l.quantidade;
            }
            if (!l.alteracao) {
                m_antes = m_media * m_quantidade;
                m_quantidade += l.quantidade;
                m_valor = l.valorLiquido;
            } else {
                // The stock restarts at the entry that carries the change.
                m_valor = l.valorLiquido;
                m_antes = {};
                m_quantidade = l.quantidade;
            }
            if (m_reinicia)
                naoNegativa();
            passoSePositiva();
        } else if (l.efeito == EntradaRetira) {
            if (m_reinicia) {
                semStockReinicia();
                m_real -= l.quantidade;
            }
            m_antes = m_media * m_quantidade;
            m_quantidade -= l.quantidade;
            m_valor = -l.valorLiquido;
            if (m_reinicia)
                naoNegativa();
            passoSePositiva();
        }
    }

    // The line being posted; its step checks no sign (formula 3's "E-" neither
    // the real stock).
    void lancada(const QString &efeito, Currency quantidade, Currency preco, Currency valorLinha)
    {
        if (efeito != EntradaSoma && efeito != EntradaRetira)
            return;
        Currency valor = quantidade * preco;
        if (m_reinicia && quantidade == Currency())
            valor = valorLinha;
        if (efeito == EntradaSoma) {
            if (m_reinicia)
                semStockReinicia();
            m_antes = m_media * m_quantidade;
            m_quantidade += quantidade;
            m_valor = valor;
        } else {
            m_antes = m_media * m_quantidade;
            m_quantidade -= quantidade;
            m_valor = -valor;
        }
        passo();
    }

    Currency resultado() const
    {
        if (!m_reinicia && m_quantidade <= Currency())
            return {};
        return m_media;
    }

private:
    void passo() { m_media = quociente(m_antes + m_valor, m_quantidade); }
    void passoSePositiva()
    {
        if (m_quantidade > Currency())
            passo();
        else
            m_media = {};
    }
    void naoNegativa()
    {
        if (m_quantidade < Currency())
            m_quantidade = {};
    }
    void semStockReinicia()
    {
        if (m_real <= Currency())
            m_quantidade = {};
    }

    bool m_reinicia;
    Currency m_quantidade; // carries the average
    Currency m_media;
    Currency m_antes;      // running average × running quantity before the line
    Currency m_valor;      // the line's value
    Currency m_real;       // formula 3: the real stock
};

Currency caminhoDasLinhas(const Argumentos &a, const ado::Connection &conn, bool reinicia)
{
    const Condicao filtro = filtroDasLinhas(QStringLiteral("MP."), a);
    MediaCorrida media(reinicia);
    try {
        // AfectaSTK and Estado as plain inequalities: a line with Null in
        // either is left out.
        ado::Recordset rs = consultas::abre(
            conn,
            QStringLiteral("Select MP.AfectaSTK, MP.QuantNormal, MP.QuantNormal*MP.Preco, MP.TotalDesconto, "
                           "MP.ValDespesa, IsNull(MP.CalculoFacturaDesconto,0), IsNull(PMC.Data,'') "
                           "From MovProduto MP With (NoLock) Left Outer Join MovProdutoAlteraPMC PMC With (NoLock) "
                           "On PMC.Produto=MP.Codigo and PMC.Data=MP.Data and PMC.IdentificaMP=MP.Identifica "
                           "Where MP.Codigo=? and MP.AfectaSTK<>? and MP.Estado<>?")
                + filtro.sql + condicaoDoChamador(a) + QStringLiteral(" Order By MP.Data, MP.NumRegisto"),
            Valores{a.codigo, SemEfeito, EstadoAnulado} + filtro.valores);
        const ado::Field efeito = rs(0), quantidade = rs(1), bruto = rs(2), desconto = rs(3), despesa = rs(4),
                         descontoFactura = rs(5), alteracao = rs(6);
        LinhaStock l;
        for (; !rs.Eof(); rs.MoveNext()) {
            l.efeito = efeito.Value().toStringOrEmpty();
            // A Null amount counts as 0.
            l.quantidade = dinheiro(quantidade.Value());
            l.valorLiquido = dinheiro(bruto.Value()) - dinheiro(desconto.Value()) + dinheiro(despesa.Value())
                             - dinheiro(descontoFactura.Value());
            l.alteracao = !alteracao.Value().toStringOrEmpty().isEmpty();
            media.linha(l);
        }
        rs.Close();
    } catch (const std::exception &e) {
        falha(QStringLiteral("MovProduto"), e);
    }
    media.lancada(a.efeito, a.quantidade, a.preco, a.valorLinha);
    return media.resultado();
}

} // namespace preco_medio_custo

FormulaPrecoMedio formulaPrecoMedioCusto(const ado::Connection &conn)
{
    Variant valor;
    try {
        const auto linha = consultas::primeira(
            conn, QStringLiteral("Select Top 1 FormulaPrecoMedioCusto From ParamGeral With (NoLock)"), {});
        if (linha)
            valor = linha->at(0);
    } catch (const std::exception &) {
        // An unreadable setting is formula 1.
    }
    if (valor.isNull() || valor.isEmpty())
        return FormulaPrecoMedio::SomasEntradas;
    double numero = 0;
    try {
        numero = valor.isText() ? rt::val(valor.toString()) : valor.toDouble();
    } catch (const std::exception &) {
        return FormulaPrecoMedio::SomasEntradas;
    }
    if (!std::isfinite(numero) || std::fabs(numero) > 1e9)
        return FormulaPrecoMedio::Nenhuma;
    // Rounded to a whole as the run time does: halves to even.
    const long inteiro = std::lrint(numero);
    if (inteiro == 0)
        return FormulaPrecoMedio::SomasEntradas;
    if (inteiro >= 1 && inteiro <= 3)
        return FormulaPrecoMedio(inteiro);
    return FormulaPrecoMedio::Nenhuma;
}

Currency CalcularPrecoMedioCusto(const QString &strCodigo, const QString &strAfectaStk, Currency curPreco,
                                 Currency curQuantidade, const QString &strData, qint32 lngNumRegisto,
                                 ado::Connection &Conn, Currency curValorLinha, const QString &strArmazem,
                                 const QString &strCondicao, bool blnDataNumRegisto)
{
    using namespace preco_medio_custo;
    ravo_reads::useCompanyWhenClosed(Conn);
    const Argumentos a{strCodigo,    strAfectaStk,  curPreco,   curQuantidade, strData,
                       lngNumRegisto, curValorLinha, strArmazem, strCondicao,   blnDataNumRegisto};
    Currency media;
    switch (formulaPrecoMedioCusto(Conn)) {
    case FormulaPrecoMedio::SomasEntradas:
        media = somasDasEntradas(a, Conn);
        break;
    case FormulaPrecoMedio::MediaCorrida:
        media = caminhoDasLinhas(a, Conn, false);
        break;
    case FormulaPrecoMedio::MediaReiniciada:
        media = caminhoDasLinhas(a, Conn, true);
        break;
    case FormulaPrecoMedio::Nenhuma:
        break;
    }
    return ArredondaValor(media, parametrosGerais().gCasasDecimaisPreco, 1);
}

} // namespace wd::pricing
