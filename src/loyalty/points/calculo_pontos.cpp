#include "loyalty/points/calculo_pontos.h"

#include "core/session/session_state.h"
#include "loyalty/points/pontos_tabelas.h"
#include "platform/db/ado/ado_error.h"
#include "platform/db/ado/first_row.h"
#include "pricing/consultas.h"

#include <array>
#include <iterator>

#include <cmath>

namespace wd::loyalty {

namespace calculo_pontos_cpp {

RelogioPontos &relogio()
{
    static RelogioPontos r;
    return r;
}

std::optional<QString> texto(const Variant &v)
{
    if (v.isNull())
        return std::nullopt;
    return v.toStringOrEmpty();
}

bool semLimite(const std::optional<QString> &hora)
{
    return hora && (hora->isEmpty() || *hora == QLatin1String("00:00"));
}

// Whole points toward minus infinity (-7.5 is -8).
Currency pontosAbaixo(Currency pontos)
{
    const qint64 s = pontos.scaled();
    qint64 inteiros = s / Currency::Scale;
    if (s % Currency::Scale != 0 && s < 0)
        --inteiros;
    return Currency::fromInt(inteiros);
}

} // namespace calculo_pontos_cpp

std::optional<AfectacaoPontos> afectacaoPontos(const QString &strCliente, const QString &strTipo)
{
    struct Coluna {
        const char *nome;
        const char *codigo;
    };
    std::optional<AfectacaoPontos> out;
    for (const Coluna &c : {Coluna{"TipoSoma", "+"}, Coluna{"TipoSubtrai", "-"}, Coluna{"TipoDevolve", "+-"}}) {
        const std::optional<LinhaLida> linha =
            primeiraLinha(gConnEmpresa(),
                          QStringLiteral("Select Top 1 TipoControlo from PontosTiposClientes With (NoLock) where "
                                         "Cliente=? and %1=?")
                              .arg(QString::fromLatin1(c.nome)),
                          {strCliente, strTipo});
        if (!linha)
            continue;
        const Variant controlo = linha->campo(QStringLiteral("TipoControlo"));
        out = AfectacaoPontos{QString::fromLatin1(c.codigo),
                        controlo.isNull() || controlo.toStringOrEmpty().trimmed().isEmpty() ? qint16(0)
                                                                                             : controlo.toInteger()};
    }
    return out;
}

namespace calculo_pontos_cpp {

bool sim(qint16 v)
{
    return v == 1;
}

// A current-account document: its header's values with the customer's
// flags and ratios.
void pontosDoCabecalho(CalculoPontos &r, const LinhaLida &cliente, const QString &strTipo, const QString &strNumero,
                       const QString &strPData)
{
    r.paginaProdutos = false;
    if (!sinalPontos(cliente.campo(QStringLiteral("ControlaContaCorrente")))) {
        r.recusa = QStringLiteral("Cliente não Controla Pontos na sua Conta Corrente (CL)");
        return;
    }
    r.comTotais = true;
    const std::optional<LinhaLida> doc =
        primeiraLinha(gConnEmpresa(),
                      QStringLiteral("Select Valor,Desconto,IVA from MovCliente With (NoLock) where Tipo=? and "
                                     "Numero=? and Data=?"),
                      {strTipo, strNumero, strPData});
    if (!doc)
        return;
    r.iliquido = doc->campo(QStringLiteral("Valor")).toCurrency();
    r.desconto = doc->campo(QStringLiteral("Desconto")).toCurrency();
    r.iva = doc->campo(QStringLiteral("IVA")).toCurrency();
    Currency s;
    if (sinalPontos(cliente.campo(QStringLiteral("ValorIliq"))))
        s = r.iliquido;
    if (sinalPontos(cliente.campo(QStringLiteral("ValorDesc"))))
        s -= r.desconto;
    if (sinalPontos(cliente.campo(QStringLiteral("ValorIVA"))))
        s += r.iva;
    r.incidencia = s;
    if (s <= Currency())
        return;
    const bool gasta = r.afecta == QLatin1String("-");
    const Currency pontos = Currency::fromDouble(quocientePontos(
        s, cliente.campo(gasta ? QStringLiteral("PontosSubtraiValor") : QStringLiteral("PontosSomaValor")),
        cliente.campo(gasta ? QStringLiteral("ValorCarrespondenteSubtrai") : QStringLiteral("ValorCarrespondenteSoma"))));
    r.pontos = r.afecta == QLatin1String("+-") ? -pontos : pontos;
}

// Where the columns a line's rules are read by stand in "Select *" of the
// rules: found by name as LinhaLida finds them, once for the document (every
// line makes the same read of the same table).
class ColunasDasRegras {
public:
    enum Coluna { NumRegisto, Armazem, DataInicial, DataFinal, HoraInicial, HoraFinal, ValorIliq, ValorDesc,
                  ValorIVA, PontosSomaQty, PontosSubtraiQty, PontosSomaValor, ValorCarrespondenteSoma,
                  PontosSubtraiValor, ValorCarrespondenteSubtrai, Colunas };

    bool conhecidas() const { return m_lidas; }
    void ajusta(const QStringList &nomes)
    {
        // The rule's own columns, then the nine values' in their order.
        static constexpr const char *daRegra[] = {"NumRegisto",  "Armazem",     "DataInicial",
                                                  "DataFinal",   "HoraInicial", "HoraFinal"};
        static_assert(std::size(daRegra) == ValorIliq);
        static_assert(Colunas - ValorIliq == int(colunasValoresLinhaPontos.size()));
        for (int c = 0; c < Colunas; ++c)
            m_posicoes[size_t(c)] = posicaoDaColuna(
                nomes, QLatin1String(c < ValorIliq ? daRegra[c] : colunasValoresLinhaPontos[size_t(c - ValorIliq)]));
        m_lidas = true;
    }
    // A column the rules lack is ADO's error 3265, as a recordset raises it.
    const Variant &de(const QList<Variant> &linha, Coluna c) const
    {
        const qsizetype i = m_posicoes[size_t(c)];
        if (i < 0)
            ado::raiseAdoError(ado::adoerr::ItemNotFound, QStringLiteral("ADODB.Fields"));
        return linha.at(i);
    }

private:
    bool m_lidas = false;
    std::array<qsizetype, Colunas> m_posicoes{};
};

RegraProdutoPontos regraLida(const ColunasDasRegras &c, const QList<Variant> &l)
{
    using C = ColunasDasRegras;
    RegraProdutoPontos g;
    g.numRegisto = qint64(c.de(l, C::NumRegisto).toDouble());
    g.armazem = texto(c.de(l, C::Armazem));
    g.dataInicial = texto(c.de(l, C::DataInicial));
    g.dataFinal = texto(c.de(l, C::DataFinal));
    g.horaInicial = texto(c.de(l, C::HoraInicial));
    g.horaFinal = texto(c.de(l, C::HoraFinal));
    return g;
}

// The nine values of a rule: their columns stand in the same order.
ValoresLinhaPontos valoresDaRegra(const ColunasDasRegras &c, const QList<Variant> &l)
{
    using C = ColunasDasRegras;
    return valoresLinhaPontosDe(
        [&](size_t i) -> const Variant & { return c.de(l, C::Coluna(C::ValorIliq + int(i))); });
}

// The columns of the document's lines, in the order selected.
enum ColunaLinha { lNumRegisto, lCodigo, lDescricao, lArmazem, lQuantNormal, lValorIliq, lTotalDesconto, lValorIva };

// The nine values of the rule that applies to the line, else the general
// rule's, else zeros.
ValoresLinhaPontos valoresDaLinha(const QString &strCliente, const QList<Variant> &linha, const QString &strPData,
                                  const QString &strHora, const ConfiguracaoPontos &geral, ColunasDasRegras &colunas)
{
    static const QString sql =
        QStringLiteral("Select * from PontosClienteProduto With (NoLock) where Cliente=? and Produto=? and "
                       "((DataInicial<=? and DataFinal>=?) or (DataInicial='' and DataFinal is not null)) "
                       "order by DataInicial,DataFinal,HoraInicial,HoraFinal");
    std::vector<wd::db::BoundParameter> valores{
        pricing::consultas::valorLigado(strCliente),
        pricing::consultas::valorLigado(Variant(linha.at(lCodigo).toStringOrEmpty())),
        pricing::consultas::valorLigado(strPData), pricing::consultas::valorLigado(strPData)};
    // The same read line after line gives the same columns: their names are
    // taken with the first line's rules only.
    QList<QList<Variant>> lidas;
    if (colunas.conhecidas()) {
        lidas = ado::allRows(gConnEmpresa(), sql, valores);
    } else {
        QStringList nomes;
        lidas = ado::allRows(gConnEmpresa(), sql, valores, nomes);
        // No result at all gives no names: the next line's read takes them.
        if (!nomes.isEmpty())
            colunas.ajusta(nomes);
    }
    QList<RegraProdutoPontos> regras;
    regras.reserve(lidas.size());
    for (const QList<Variant> &l : lidas)
        regras << regraLida(colunas, l);
    const std::optional<int> escolhida = escolheRegraProduto(regras, texto(linha.at(lArmazem)), strPData, strHora);
    return escolhida ? valoresDaRegra(colunas, lidas.at(*escolhida)) : geral.valoresLinha();
}

// Step of one product line: its incidence and points by the control kind,
// the value totals added when the kind is one the points know.
LinhaCalculoPontos pontosDaLinha(CalculoPontos &r, qint16 controlo, const QList<Variant> &linha,
                                 const ValoresLinhaPontos &v)
{
    LinhaCalculoPontos out;
    out.numRegisto = linha.at(lNumRegisto).toStringOrEmpty();
    out.produto = linha.at(lCodigo).toStringOrEmpty();
    out.descricao = linha.at(lDescricao).toStringOrEmpty();
    out.quantidade = linha.at(lQuantNormal);
    out.valorIliq = linha.at(lValorIliq);
    out.totalDesconto = linha.at(lTotalDesconto);
    out.valorIva = linha.at(lValorIva);
    if (controlo != 1 && controlo != 2)
        return out;
    const Currency iliquido = out.valorIliq.toCurrency(), desconto = out.totalDesconto.toCurrency(),
                   iva = out.valorIva.toCurrency();
    r.iliquido += iliquido;
    r.desconto += desconto;
    r.iva += iva;
    if (sim(v.ValorIliq))
        out.incidencia = iliquido;
    if (sim(v.ValorDesc))
        out.incidencia -= desconto;
    if (sim(v.ValorIVA))
        out.incidencia += iva;
    const bool gasta = r.afecta == QLatin1String("-");
    if (controlo == 1) {
        const Currency quantidade = out.quantidade.toCurrency();
        out.pontos = pontosAbaixo(quantidade * Currency::fromInt(gasta ? v.PontosSubtraiQty : v.PontosSomaQty));
    } else {
        const qint16 factor = gasta ? v.PontosSubtraiValor : v.PontosSomaValor;
        const qint16 divisor = gasta ? v.ValorCarrespondenteSubtrai : v.ValorCarrespondenteSoma;
        if (divisor != 0)
            out.pontos = Currency::fromDouble(quocientePontos(out.incidencia, Variant(int(factor)), Variant(int(divisor))));
    }
    if (r.afecta == QLatin1String("+-"))
        out.pontos = -out.pontos;
    return out;
}

// An invoicing document: each customer line by the product rule that
// applies to it.
void pontosDasLinhas(CalculoPontos &r, const QString &strCliente, qint16 controlo, const QString &strTipo,
                     const QString &strNumero, const QString &strPData, const QString &strHora)
{
    r.paginaProdutos = true;
    std::vector<wd::db::BoundParameter> chaves{pricing::consultas::valorLigado(strTipo),
                                               pricing::consultas::valorLigado(strNumero),
                                               pricing::consultas::valorLigado(strPData)};
    // Read by position: the columns are the ones named here, in this order.
    const QList<QList<Variant>> linhas = ado::allRows(
        gConnEmpresa(),
        QStringLiteral("Select NumRegisto,Codigo,Descricao,Armazem,QuantNormal,ValorIliq,TotalDesconto,"
                       "ValorIva from MovProduto With (NoLock) where Tipo=? and Numero=? and Data=? and "
                       "CliFor='C' order by NumRegisto"),
        chaves);
    if (linhas.isEmpty()) {
        r.recusa = QStringLiteral("Cliente não Controla Pontos na Facturação de Clientes (FC)");
        return;
    }
    const ConfiguracaoPontos geral = ConfiguracaoPontos::le(gConnEmpresa());
    ColunasDasRegras colunas;
    for (const QList<Variant> &linha : linhas) {
        const LinhaCalculoPontos l =
            pontosDaLinha(r, controlo, linha, valoresDaLinha(strCliente, linha, strPData, strHora, geral, colunas));
        r.pontos += l.pontos;
        r.incidencia += l.incidencia;
        r.linhas << l;
    }
    r.comTotais = true;
}

} // namespace calculo_pontos_cpp

RelogioPontos defineRelogioPontos(RelogioPontos relogio)
{
    return std::exchange(calculo_pontos_cpp::relogio(), std::move(relogio));
}

QString horaPontos()
{
    const RelogioPontos &r = calculo_pontos_cpp::relogio();
    return (r ? r() : QTime::currentTime()).toString(QStringLiteral("HH:mm"));
}

std::optional<int> escolheRegraProduto(const QList<RegraProdutoPontos> &regras, const std::optional<QString> &armazem,
                                       const QString &pData, const QString &hora)
{
    using namespace calculo_pontos_cpp;
    std::optional<int> escolhida;
    QString di, df, hi, hf;  // the chosen rule's limits; both dates empty: none chosen
    for (int i = 0; i < regras.size(); ++i) {
        const RegraProdutoPontos &g = regras.at(i);
        if (!g.armazem)
            continue;
        const QString deste = g.armazem->trimmed();
        if (!deste.isEmpty() && (!armazem || deste.compare(armazem->trimmed(), Qt::CaseInsensitive) != 0))
            continue;
        if (!g.dataInicial || !g.dataFinal)
            continue;
        if (g.dataInicial->isEmpty() && g.dataFinal->isEmpty()) {
            if (semLimite(g.horaInicial) && semLimite(g.horaFinal))
                return i;
            continue;
        }
        if (!g.horaInicial || !g.horaFinal)
            continue;
        const bool valida = *g.dataInicial <= pData && pData <= *g.dataFinal
                            && (semLimite(g.horaInicial) || *g.horaInicial <= hora)
                            && (semLimite(g.horaFinal) || *g.horaFinal >= hora);
        if (!valida)
            continue;
        const bool nenhuma = di.isEmpty() && df.isEmpty();
        const bool dentro = *g.dataInicial >= di && *g.dataFinal <= df && *g.horaInicial >= hi && *g.horaFinal <= hf;
        if (nenhuma || dentro) {
            escolhida = i;
            di = *g.dataInicial;
            df = *g.dataFinal;
            hi = *g.horaInicial;
            hf = *g.horaFinal;
        }
    }
    return escolhida;
}

CalculoPontos calculaPontosDocumento(const QString &strCliente, const QString &strTipo, const QString &strNumero,
                                     const QString &strPData, const QString &strHora)
{
    using namespace calculo_pontos_cpp;
    CalculoPontos r;
    const std::optional<LinhaLida> cliente = primeiraLinha(
        gConnEmpresa(), QStringLiteral("Select * from Clientes With (NoLock) where Codigo=?"), {strCliente});
    if (!cliente || !sinalPontos(cliente->campo(QStringLiteral("ClientePontos"))))
        return r;
    r.mostraParaConfirmar = sinalPontos(cliente->campo(QStringLiteral("PedeConfirmacaoLancamentos")));

    const std::optional<AfectacaoPontos> afecta = afectacaoPontos(strCliente, strTipo);
    if (!afecta) {
        r.recusa = QStringLiteral("Não tem o Tipo de Movimento configurado para este Lançamento");
        return r;
    }
    r.afecta = afecta->codigo;
    r.creditoPermitido = r.afecta == QLatin1String("+");
    r.situacao = r.afecta == QLatin1String("+")   ? QStringLiteral("Somatório de Pontos")
                 : r.afecta == QLatin1String("-") ? QStringLiteral("Desconto de Pontos")
                                                  : QStringLiteral("Devolução de Pontos");

    const std::optional<LinhaLida> tipo = primeiraLinha(
        gConnEmpresa(), QStringLiteral("Select Modulo from TabTipoMov With (NoLock) where Codigo=?"), {strTipo});
    if (!tipo) {
        r.comTotais = true;
        return r;
    }
    const QString modulo = tipo->campo(QStringLiteral("Modulo")).toStringOrEmpty();
    if (modulo == QLatin1String("CL"))
        pontosDoCabecalho(r, *cliente, strTipo, strNumero, strPData);
    else if (modulo == QLatin1String("FC"))
        pontosDasLinhas(r, strCliente, afecta->controlo, strTipo, strNumero, strPData, strHora);
    else
        r.comTotais = true;
    return r;
}

} // namespace wd::loyalty
