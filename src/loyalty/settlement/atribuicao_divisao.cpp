#include "loyalty/settlement/atribuicao.h"
#include "loyalty/settlement/atribuicao_detalhe.h"

#include "core/lookup/field_lookup.h"
#include "platform/db/ado/read_cache.h"
#include "core/session/session_state.h"
#include "pricing/impostos.h"
#include "rules/ravo/ravo.h"
#include "rules/ravo/ravo_cash_vat_split.h"
#include "rules/ravo/ravo_reads.h"

#include <algorithm>
#include <optional>

namespace wd::loyalty {

using namespace ravo_pricing;

namespace {

// value x (percentage / 100), the percentage already money.
Currency naPercentagem(Currency valor, Currency percentagem) { return cur(dbl(valor) * (dbl(percentagem) / 100)); }

// 100 x part / whole as money; 0 for a whole of 0 (nothing to prorate by).
Currency percentagemDoTotal(Currency parte, Currency todo)
{
    return todo == Currency() ? Currency() : cur(100.0 * dbl(parte) / dbl(todo));
}

} // namespace

std::optional<Atribuicao::Cabecalho> Atribuicao::leCabecalho(const QString &tipo, const QString &numero,
                                                             const QString &ano)
{
    const bool cliente = strCliForAtrib == QLatin1String("C");
    Cabecalho c;
    // The document being listed: its header as read for the list.
    if (!m_cabecalhoLido.chave.isEmpty() && m_cabecalhoLido.chave == QStringList{tipo, numero, ano}) {
        const Row &lido = m_cabecalhoLido.linha;
        c.totalDoc = dinheiro(lido.at(4));
        c.valorIRS = dinheiro(lido.at(6));
        c.descontoFinanceiro = cliente ? dinheiro(lido.at(7)) : Currency();
        atribuicao_detalhe::leEscaloes(lido, 9, c);
        return c;
    }
    const auto row = linha(connLeitura,
                           QStringLiteral("Select TotalDoc,ValorIRS,")
                               + (cliente ? QStringLiteral("DescontoFinanceiro=IsNull(DescontoFinanceiro,0),")
                                          : QStringLiteral("DescontoFinanceiro=0,"))
                               + atribuicao_detalhe::colunasEscaloes(strTabelaAtrib) + QStringLiteral(" from ")
                               + strTabelaAtrib
                               + QStringLiteral(" With (NoLock) where Tipo=? and Numero=? and Ano=?"),
                           {tipo, numero, ano});
    if (!row)
        return std::nullopt;
    c.totalDoc = dinheiro(row->at(0));
    c.valorIRS = dinheiro(row->at(1));
    c.descontoFinanceiro = cliente ? dinheiro(row->at(2)) : Currency();
    atribuicao_detalhe::leEscaloes(*row, 3, c);
    return c;
}

Currency Atribuicao::outrosImpostosBase(const Par &par)
{
    return pricing::gImpostos().Get_Imposto_ImpostosMovProduto({}, {}, strCliForAtrib, strTerceiroAtrib, par.tipoBase,
                                                      par.numeroBase, par.anoBase, false, {}, connLeitura, false);
}

std::optional<QString> Atribuicao::chaveComparada(const Par &par)
{
    QString chave;
    chave.reserve(32);
    for (const QString *k : {&par.tipoBase, &par.numeroBase, &par.anoBase, &par.tipo, &par.numero, &par.ano}) {
        if (k->isNull())
            return std::nullopt;
        QStringView t(*k);
        while (!t.isEmpty() && t.back() == u' ')
            t.chop(1);
        for (const QChar c : t) {
            if (c.unicode() >= 0x80)
                return std::nullopt;
            chave += c.unicode() >= 'A' && c.unicode() <= 'Z' ? QChar(c.unicode() + 32) : c;
        }
        chave += u'\n';
    }
    return chave;
}

bool Atribuicao::registaPar(const Par &par)
{
    if (!m_paresEscritos)
        return true;
    const auto chave = chaveComparada(par);
    // A pair not told apart for certain may be any other: every delete runs from here.
    if (!chave) {
        m_paresEscritos.reset();
        return true;
    }
    const qsizetype antes = m_paresEscritos->size();
    m_paresEscritos->insert(*chave);
    return m_paresEscritos->size() == antes;
}

void Atribuicao::RemoveDocumento()
{
    if (lvmDocumentos.vazia())
        return;
    const QString tipo = lvmDocumentos.valor(QStringLiteral("Tipo"));
    const QString numero = lvmDocumentos.valor(QStringLiteral("Numero"));
    const QString ano = lvmDocumentos.valor(QStringLiteral("Data")).left(4);
    lvmDocumentos.define(QStringLiteral("Atribuir"), formata(Currency()));
    const Par par{strTipoAtrib, strNumeroAtrib, strAnoAtrib, tipo, numero, ano};
    if (!registaPar(par))
        return;
    static const QString elimina =
        QStringLiteral("Delete from AtribuiIvaCaixa") + QLatin1String(atribuicao_detalhe::kCondicaoPar);
    QList<Variant> chaves;
    for (const QString &chave : par.chaves(gUtilizador()))
        chaves << chave;
    atribuicao_detalhe::escreve(connGravacao, elimina, chaves);
}

// The split of one settled document into rows of AtribuiIvaCaixa, VAT slot
// by VAT slot: what the steps share.
struct Atribuicao::Divisao {
    struct Saldo {
        Currency incidencia, montante;
        Currency soma() const { return incidencia + montante; }
        bool nulo() const { return incidencia == Currency() && montante == Currency(); }
    };

    // Right after RemoveDocumento: the pair counted as one whose rows are
    // written from here on and, when that delete was the pair's own, its
    // rows kept as written for the completion.
    Divisao(Atribuicao &atribuicao, const Par &par);

    // The rows this call wrote, when nothing else was written since the
    // pair's delete; nothing otherwise.
    const QList<LinhaEscrita> *conhecidas() const
    {
        return escritas && ado::readCacheMark(a.connGravacao) == ultimaEscrita ? &*escritas : nullptr;
    }
    // The open cash-basis VAT the two documents have in common, read both
    // ways (a receipt pays by the document's percentage instead).
    void leSaldosComuns();
    // The amount settled with the pair's prompt-payment discount, into the list.
    Currency atribuido(Currency valorAtribuir);
    // The settled document's own amounts in the share settled, into the
    // list: the amount to split.
    Currency partesDoLiquidado(const Cabecalho &liquidado, Currency atribuido);
    // One slot of the settled document: its row, when it gets one.
    void divideEscalao(const Cabecalho::Escalao &escalao);

    Atribuicao &a;
    const Par par;
    bool recibo = false;
    Currency descontoPP, irs, descFinanceiro, outImpostos;
    Currency aDividir, resto, percentagemDoc;
    bool colocaResto = true;

private:
    Saldo linhaDoRecibo(Currency taxa, const Saldo &abertoLiquidado);
    // Nothing when the slot gets no row.
    std::optional<Saldo> linhaPeloLiquidante(const QString &codigo, const Saldo &abertoLiquidado,
                                             const Saldo &abertoLiquidante);
    // The amount to split with the settling document's shares it lacks (the
    // settlement's totals take them).
    Currency trabalhoDoCodigo(const Cabecalho &base);
    static Saldo linhaDeUmaLigacao(const Cabecalho::Escalao &proprio, const Saldo &abertoLiquidado,
                                   const Saldo &abertoLiquidante);
    Saldo linhaPelaQuota(const Cabecalho &base, const Cabecalho::Escalao &proprio, Currency trabalho,
                         const Saldo &abertoLiquidado, const Saldo &abertoLiquidante);
    void grava(const Cabecalho::Escalao &escalao, const Saldo &linha);
    // Keeps the row as written while this call's inserts are all that ran.
    void acompanhaEscrita(const ado::ReadCacheMark &antesDaGravacao, const Saldo &linha);

    Saldo comumLiquidado, comumLiquidante;
    std::optional<QList<LinhaEscrita>> escritas;
    ado::ReadCacheMark ultimaEscrita;
    std::optional<std::optional<Cabecalho>> liquidante; // read once, when a slot first needs it
};

Atribuicao::Divisao::Divisao(Atribuicao &atribuicao, const Par &parDividido)
    : a(atribuicao), par(parDividido), ultimaEscrita(ado::readCacheMark(a.connGravacao))
{
    // From the pair's delete on, while each statement is one of this call's
    // inserts, the pair's rows are the ones written here (keys of nothing
    // but text, which the read-back's condition finds as written).
    const QStringList chavesPar = par.chaves(gUtilizador());
    const Par apagado{a.strTipoAtrib,
                      a.strNumeroAtrib,
                      a.strAnoAtrib,
                      a.lvmDocumentos.valor(QStringLiteral("Tipo")),
                      a.lvmDocumentos.valor(QStringLiteral("Numero")),
                      a.lvmDocumentos.valor(QStringLiteral("Data")).left(4)};
    const bool mesmoQueOApagado = apagado.chaves(gUtilizador()) == chavesPar;
    if (!mesmoQueOApagado)
        a.registaPar(par); // its rows are written below
    if (ultimaEscrita.valid() && mesmoQueOApagado
        && std::none_of(chavesPar.cbegin(), chavesPar.cend(), [](const QString &c) { return c.isNull(); }))
        escritas.emplace();
}

void Atribuicao::Divisao::leSaldosComuns()
{
    if (recibo)
        return;
    gRavo().IvaCaixa_SaldoDisponivelDoc(par.tipoBase, par.numeroBase, par.anoBase, par.tipo, par.numero, par.ano,
                                        a.strCliForAtrib, a.connLeitura, comumLiquidado.incidencia,
                                        comumLiquidado.montante);
    gRavo().IvaCaixa_SaldoDisponivelDoc(par.tipo, par.numero, par.ano, par.tipoBase, par.numeroBase, par.anoBase,
                                        a.strCliForAtrib, a.connLeitura, comumLiquidante.incidencia,
                                        comumLiquidante.montante);
}

Currency Atribuicao::Divisao::atribuido(Currency valorAtribuir)
{
    const auto pp = linha(a.connLeitura,
                          QStringLiteral("Select DescontoPP from AtribuiPP With (NoLock) where Rec_Tipo=? and "
                                         "Rec_Num=? and Rec_Ano=? and Tipo=? and Num=? and Ano=?"),
                          {a.strTipoAtrib, a.strNumeroAtrib, a.strAnoAtrib, par.tipo, par.numero, par.ano});
    descontoPP = pp ? dinheiro(pp->at(0)) : Currency();
    const Currency total = valorAtribuir + descontoPP;
    a.lvmDocumentos.define(QStringLiteral("Atribuir"), a.formata(total));
    a.lvmDocumentos.marca(true);
    return total;
}

Currency Atribuicao::Divisao::partesDoLiquidado(const Cabecalho &liquidado, Currency atribuido)
{
    const Currency percentagem = percentagemDoTotal(atribuido, liquidado.totalDoc);
    irs = liquidado.valorIRS != Currency() ? a.arredonda(naPercentagem(liquidado.valorIRS, percentagem), 9)
                                           : Currency();
    descFinanceiro = a.strCliForAtrib == QLatin1String("C") && liquidado.descontoFinanceiro != Currency()
                         ? a.arredonda(naPercentagem(liquidado.descontoFinanceiro, percentagem), 10)
                         : Currency();
    const Currency outImpostosDoc = valorDe(a.lvmDocumentos.valor(QStringLiteral("OutImpostos")));
    outImpostos =
        outImpostosDoc != Currency() ? a.arredonda(naPercentagem(outImpostosDoc, percentagem), 10) : Currency();
    a.lvmDocumentos.define(QStringLiteral("DescFinanceiro"), a.formata(descFinanceiro));
    a.lvmDocumentos.define(QStringLiteral("ValorIRS"), a.formata(irs));
    a.lvmDocumentos.define(QStringLiteral("DescontoPP"), a.formata(descontoPP));
    a.lvmDocumentos.define(QStringLiteral("OutImpostos"), a.formata(outImpostos));

    aDividir = atribuido + irs + descFinanceiro - outImpostos;
    resto = aDividir;
    return aDividir;
}

void Atribuicao::Divisao::divideEscalao(const Cabecalho::Escalao &escalao)
{
    if (escalao.tabIva.trimmed().isEmpty())
        return;
    const QString &codigo = escalao.tabIva;
    Saldo abertoLiquidado, abertoLiquidante;
    gRavo().IvaCaixa_SaldoDisponivelTabIva(codigo, abertoLiquidado.incidencia, abertoLiquidado.montante, par.tipo,
                                           par.numero, par.ano, a.strCliForAtrib, a.connLeitura, {});
    // Only a settling document other than a receipt pays by its own open
    // VAT: a receipt's would be read for nothing (all its rows, each
    // document).
    if (!recibo)
        gRavo().IvaCaixa_SaldoDisponivelTabIva(codigo, abertoLiquidante.incidencia, abertoLiquidante.montante,
                                               par.tipoBase, par.numeroBase, par.anoBase, a.strCliForAtrib,
                                               a.connLeitura, {});
    if (abertoLiquidado.nulo())
        return;
    const std::optional<Saldo> linha = recibo ? linhaDoRecibo(escalao.taxa, abertoLiquidado)
                                              : linhaPeloLiquidante(codigo, abertoLiquidado, abertoLiquidante);
    if (linha)
        grava(escalao, *linha);
}

auto Atribuicao::Divisao::linhaDoRecibo(Currency taxa, const Saldo &abertoLiquidado) -> Saldo
{
    // A receipt pays each code in the document's percentage, never
    // more than it has open.
    if (percentagemDoc == Currency::fromInt(100))
        return abertoLiquidado;
    Saldo linha;
    linha.incidencia = naPercentagem(abertoLiquidado.incidencia, percentagemDoc);
    linha.montante = naPercentagem(linha.incidencia, taxa);
    linha.incidencia = a.arredonda(linha.incidencia, 3);
    linha.montante = a.arredonda(linha.montante, 3);
    if (linha.incidencia > abertoLiquidado.incidencia || linha.montante > abertoLiquidado.montante)
        return abertoLiquidado;
    return linha;
}

auto Atribuicao::Divisao::linhaPeloLiquidante(const QString &codigo, const Saldo &abertoLiquidado,
                                              const Saldo &abertoLiquidante) -> std::optional<Saldo>
{
    // Any other settling document pays by its own VAT of the code.
    if (!liquidante)
        liquidante = a.leCabecalho(par.tipoBase, par.numeroBase, par.anoBase);
    // Without its header: a row of nothing, which the confirmation drops.
    if (!*liquidante)
        return Saldo{};
    const Cabecalho &base = **liquidante;
    const auto proprio = std::find_if(base.escaloes.cbegin(), base.escaloes.cend(),
                                      [&](const auto &e) { return e.tabIva == codigo; });
    colocaResto = false;
    if (proprio == base.escaloes.cend())
        return std::nullopt;
    const Currency trabalho = trabalhoDoCodigo(base);
    const Saldo linha = a.lngNumLigacoes == 1 && comumLiquidante.soma() == trabalho
                            ? linhaDeUmaLigacao(*proprio, abertoLiquidado, abertoLiquidante)
                            : linhaPelaQuota(base, *proprio, trabalho, abertoLiquidado, abertoLiquidante);
    if (linha.nulo())
        return std::nullopt;
    return linha;
}

Currency Atribuicao::Divisao::trabalhoDoCodigo(const Cabecalho &base)
{
    Currency trabalho = aDividir;
    const auto quota = [&](Currency valor) {
        return a.arredonda(naPercentagem(valor, percentagemDoTotal(trabalho, base.totalDoc)), 10);
    };
    if (outImpostos == Currency()) {
        if (const Currency oi = a.outrosImpostosBase(par); oi != Currency()) {
            const Currency parte = quota(oi);
            trabalho -= parte;
            a.curTotOutImpostos += parte;
        }
    }
    if (descFinanceiro == Currency() && a.strCliForAtrib == QLatin1String("C")
        && base.descontoFinanceiro != Currency()) {
        const Currency parte = quota(base.descontoFinanceiro);
        trabalho += parte;
        a.curTotDescFinanceiro += parte;
    }
    if (irs == Currency() && base.valorIRS != Currency()) {
        const Currency parte = quota(base.valorIRS);
        trabalho += parte;
        a.curTotValorIRS += parte;
    }
    return trabalho;
}

// One link paying all the settling document has in common.
auto Atribuicao::Divisao::linhaDeUmaLigacao(const Cabecalho::Escalao &proprio, const Saldo &abertoLiquidado,
                                            const Saldo &abertoLiquidante) -> Saldo
{
    Saldo linha{proprio.incidencia(), proprio.valIva};
    if (linha.soma() > abertoLiquidante.soma())
        linha = abertoLiquidante;
    if (abertoLiquidado.soma() != abertoLiquidante.soma())
        linha = abertoLiquidado.soma() < abertoLiquidante.soma() ? abertoLiquidado : abertoLiquidante;
    return linha;
}

// The gross of the code in the settling document's share of it, split into
// incidence and VAT at the code's rate; never more than the settled document
// has open.
auto Atribuicao::Divisao::linhaPelaQuota(const Cabecalho &base, const Cabecalho::Escalao &proprio, Currency trabalho,
                                         const Saldo &abertoLiquidado, const Saldo &abertoLiquidante) -> Saldo
{
    double quotaCodigo = 0;
    if (comumLiquidado.soma() != Currency() && comumLiquidante.soma() != Currency())
        quotaCodigo = 100.0 * dbl(abertoLiquidante.soma()) / dbl(comumLiquidante.soma());
    Currency baseCodigo;
    if (quotaCodigo != 100.0) {
        Currency total = base.totalDoc;
        total -= a.arredonda(a.outrosImpostosBase(par), 10);
        if (a.strCliForAtrib == QLatin1String("C"))
            total +=
                a.arredonda(naPercentagem(base.descontoFinanceiro, percentagemDoTotal(total, base.totalDoc)), 10);
        const Currency parteIrs =
            a.arredonda(naPercentagem(base.valorIRS, percentagemDoTotal(total, base.totalDoc)), 10);
        const Currency divisor = total + parteIrs;
        quotaCodigo = divisor == Currency() ? 0.0 : 100.0 * dbl(trabalho) / dbl(divisor);
        baseCodigo = proprio.valIva + proprio.incidencia();
    } else {
        baseCodigo = trabalho;
    }
    const Currency bruto = a.arredonda(cur(dbl(baseCodigo) * (quotaCodigo / 100)), 3);
    Saldo linha;
    linha.incidencia = a.arredonda(cur(dbl(bruto) / (1 + dbl(proprio.taxa) / 100)), 3);
    linha.montante = a.arredonda(bruto - linha.incidencia, 3);
    if (linha.soma() > abertoLiquidado.soma())
        return abertoLiquidado;
    return linha;
}

void Atribuicao::Divisao::grava(const Cabecalho::Escalao &escalao, const Saldo &linha)
{
    resto -= linha.soma();
    // The amounts bound as money: one statement for every row.
    static const QString insere = QStringLiteral(
        "Insert into AtribuiIvaCaixa "
        "(Tipo0,Num0,Ano0,Tipo1,Num1,Ano1,TabIva,TaxIva,Incidencia,Montante,DescontoPP,"
        "OutImpostosSemIva,DescontoFinanceiro,ValorIRS,Processado,Identifica,Utilizador,"
        "DataSys)  VALUES (?,?,?,?,?,?,?,?,?,?,?,?,?,?,'N',?,?,Getdate() ) ");
    // The open balances the next code reads follow the row written.
    const ado::ReadCacheMark antes = ado::readCacheMark(a.connLeitura);
    const ado::ReadCacheMark antesDaGravacao = ado::readCacheMark(a.connGravacao);
    atribuicao_detalhe::escreve(a.connGravacao, insere,
                                {par.tipoBase, par.numeroBase, par.anoBase, par.tipo, par.numero, par.ano,
                                 escalao.tabIva, escalao.taxa, linha.incidencia, linha.montante, descontoPP,
                                 outImpostos, descFinanceiro, irs, a.strIdentificaAtrib, gUtilizador()});
    acompanhaEscrita(antesDaGravacao, linha);
    ravo_cash_vat::linhaInserida(a.connLeitura, a.connGravacao, antes,
                                 {par.tipoBase, par.numeroBase, par.anoBase, par.tipo, par.numero, par.ano,
                                  escalao.tabIva, linha.incidencia, linha.montante});
}

void Atribuicao::Divisao::acompanhaEscrita(const ado::ReadCacheMark &antesDaGravacao, const Saldo &linha)
{
    if (!escritas)
        return;
    const ado::ReadCacheMark depois = ado::readCacheMark(a.connGravacao);
    if (antesDaGravacao == ultimaEscrita && depois.oneStatementAfter(antesDaGravacao)) {
        escritas->append({linha.incidencia, linha.montante, descontoPP, irs, descFinanceiro, outImpostos});
        ultimaEscrita = depois;
    } else {
        escritas.reset();
    }
}

void Atribuicao::AdicionaDocumento(const QString &strTipo_Base, const QString &strNumero_Base,
                                   const QString &strAno_Base, const QString &strTipo, const QString &strNumero,
                                   const QString &strAno, Currency curTotalDoc, Currency &curValorAtribuir)
{
    Q_UNUSED(curTotalDoc) // the header's total is the one used
    if (lvmDocumentos.vazia())
        return;
    RemoveDocumento();
    Divisao divisao(*this, {strTipo_Base, strNumero_Base, strAno_Base, strTipo, strNumero, strAno});
    if (ravo_reads::numero(campoGuardado(QStringLiteral("TabTipoMov"), QStringLiteral("IVACaixa"), strTipo)) == 0)
        return;
    const QString classe =
        campoGuardado(QStringLiteral("TabTipoMov"), QStringLiteral("TipoMovClassifica"), strTipo_Base);
    divisao.recibo = classe == QLatin1String("RG") || classe == QLatin1String("RC");
    const auto liquidado = leCabecalho(strTipo, strNumero, strAno);
    if (!liquidado) {
        Completa(divisao.par, {}, false, {}, divisao.conhecidas());
        return;
    }
    divisao.leSaldosComuns();
    const Currency atribuido = divisao.atribuido(curValorAtribuir);
    curValorAtribuir = divisao.partesDoLiquidado(*liquidado, atribuido);
    divisao.percentagemDoc = CarregaTaxasIvaDocumento(strTipo, strNumero, strAno, divisao.aDividir);
    for (const auto &escalao : liquidado->escaloes)
        divisao.divideEscalao(escalao);
    Completa(divisao.par, divisao.resto, divisao.colocaResto, divisao.descontoPP, divisao.conhecidas());
}

} // namespace wd::loyalty
