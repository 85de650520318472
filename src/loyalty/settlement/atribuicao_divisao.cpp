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

struct Saldo {
    Currency incidencia, montante;
    Currency soma() const { return incidencia + montante; }
    bool nulo() const { return incidencia == Currency() && montante == Currency(); }
};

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

void Atribuicao::AdicionaDocumento(const QString &strTipo_Base, const QString &strNumero_Base,
                                   const QString &strAno_Base, const QString &strTipo, const QString &strNumero,
                                   const QString &strAno, Currency curTotalDoc, Currency &curValorAtribuir)
{
    Q_UNUSED(curTotalDoc) // the header's total is the one used
    if (lvmDocumentos.vazia())
        return;
    RemoveDocumento();
    const Par par{strTipo_Base, strNumero_Base, strAno_Base, strTipo, strNumero, strAno};
    // From the pair's delete on, while each statement is one of this call's
    // inserts, the pair's rows are the ones written here (keys of nothing
    // but text, which the read-back's condition finds as written).
    std::optional<QList<LinhaEscrita>> escritas;
    ado::ReadCacheMark ultimaEscrita = ado::readCacheMark(connGravacao);
    const QStringList chavesPar = par.chaves(gUtilizador());
    const Par apagado{strTipoAtrib,
                      strNumeroAtrib,
                      strAnoAtrib,
                      lvmDocumentos.valor(QStringLiteral("Tipo")),
                      lvmDocumentos.valor(QStringLiteral("Numero")),
                      lvmDocumentos.valor(QStringLiteral("Data")).left(4)};
    const bool mesmoQueOApagado = apagado.chaves(gUtilizador()) == chavesPar;
    if (!mesmoQueOApagado)
        registaPar(par); // its rows are written below
    if (ultimaEscrita.valid() && mesmoQueOApagado
        && std::none_of(chavesPar.cbegin(), chavesPar.cend(), [](const QString &c) { return c.isNull(); }))
        escritas.emplace();
    const auto conhecidas = [&]() -> const QList<LinhaEscrita> * {
        return escritas && ado::readCacheMark(connGravacao) == ultimaEscrita ? &*escritas : nullptr;
    };
    if (ravo_reads::numero(campoGuardado(QStringLiteral("TabTipoMov"), QStringLiteral("IVACaixa"), strTipo)) == 0)
        return;
    const QString classe =
        campoGuardado(QStringLiteral("TabTipoMov"), QStringLiteral("TipoMovClassifica"), strTipo_Base);
    const bool recibo = classe == QLatin1String("RG") || classe == QLatin1String("RC");
    const auto liquidado = leCabecalho(strTipo, strNumero, strAno);
    if (!liquidado) {
        Completa(par, {}, false, {}, conhecidas());
        return;
    }
    Saldo comumLiquidado, comumLiquidante;
    if (!recibo) {
        gRavo().IvaCaixa_SaldoDisponivelDoc(strTipo_Base, strNumero_Base, strAno_Base, strTipo, strNumero, strAno,
                                            strCliForAtrib, connLeitura, comumLiquidado.incidencia,
                                            comumLiquidado.montante);
        gRavo().IvaCaixa_SaldoDisponivelDoc(strTipo, strNumero, strAno, strTipo_Base, strNumero_Base, strAno_Base,
                                            strCliForAtrib, connLeitura, comumLiquidante.incidencia,
                                            comumLiquidante.montante);
    }
    bool colocaResto = true;
    const auto pp = linha(connLeitura,
                          QStringLiteral("Select DescontoPP from AtribuiPP With (NoLock) where Rec_Tipo=? and "
                                         "Rec_Num=? and Rec_Ano=? and Tipo=? and Num=? and Ano=?"),
                          {strTipoAtrib, strNumeroAtrib, strAnoAtrib, strTipo, strNumero, strAno});
    const Currency descontoPP = pp ? dinheiro(pp->at(0)) : Currency();
    const Currency atribuido = curValorAtribuir + descontoPP;
    lvmDocumentos.define(QStringLiteral("Atribuir"), formata(atribuido));
    lvmDocumentos.marca(true);

    // The settled document's own amounts in the share settled.
    const Currency percentagem = percentagemDoTotal(atribuido, liquidado->totalDoc);
    const Currency irs = liquidado->valorIRS != Currency()
                             ? arredonda(naPercentagem(liquidado->valorIRS, percentagem), 9)
                             : Currency();
    const Currency descFinanceiro = strCliForAtrib == QLatin1String("C")
                                            && liquidado->descontoFinanceiro != Currency()
                                        ? arredonda(naPercentagem(liquidado->descontoFinanceiro, percentagem), 10)
                                        : Currency();
    const Currency outImpostosDoc = valorDe(lvmDocumentos.valor(QStringLiteral("OutImpostos")));
    const Currency outImpostos =
        outImpostosDoc != Currency() ? arredonda(naPercentagem(outImpostosDoc, percentagem), 10) : Currency();
    lvmDocumentos.define(QStringLiteral("DescFinanceiro"), formata(descFinanceiro));
    lvmDocumentos.define(QStringLiteral("ValorIRS"), formata(irs));
    lvmDocumentos.define(QStringLiteral("DescontoPP"), formata(descontoPP));
    lvmDocumentos.define(QStringLiteral("OutImpostos"), formata(outImpostos));

    const Currency aDividir = atribuido + irs + descFinanceiro - outImpostos;
    curValorAtribuir = aDividir;
    Currency resto = aDividir;
    const Currency percentagemDoc = CarregaTaxasIvaDocumento(strTipo, strNumero, strAno, aDividir);

    std::optional<std::optional<Cabecalho>> liquidante; // read once, when a slot first needs it
    for (const auto &escalao : liquidado->escaloes) {
        if (escalao.tabIva.trimmed().isEmpty())
            continue;
        const QString &codigo = escalao.tabIva;
        const Currency taxa = escalao.taxa;
        Saldo abertoLiquidado, abertoLiquidante;
        gRavo().IvaCaixa_SaldoDisponivelTabIva(codigo, abertoLiquidado.incidencia, abertoLiquidado.montante, strTipo,
                                               strNumero, strAno, strCliForAtrib, connLeitura, {});
        // Only a settling document other than a receipt pays by its own open
        // VAT: a receipt's would be read for nothing (all its rows, each
        // document).
        if (!recibo)
            gRavo().IvaCaixa_SaldoDisponivelTabIva(codigo, abertoLiquidante.incidencia, abertoLiquidante.montante,
                                                   strTipo_Base, strNumero_Base, strAno_Base, strCliForAtrib,
                                                   connLeitura, {});
        if (abertoLiquidado.nulo())
            continue;
        Saldo linha;
        bool grava = true;
        if (recibo) {
            // A receipt pays each code in the document's percentage, never
            // more than it has open.
            if (percentagemDoc == Currency::fromInt(100)) {
                linha = abertoLiquidado;
            } else {
                linha.incidencia = naPercentagem(abertoLiquidado.incidencia, percentagemDoc);
                linha.montante = naPercentagem(linha.incidencia, taxa);
                linha.incidencia = arredonda(linha.incidencia, 3);
                linha.montante = arredonda(linha.montante, 3);
                if (linha.incidencia > abertoLiquidado.incidencia || linha.montante > abertoLiquidado.montante)
                    linha = abertoLiquidado;
            }
        } else {
            // Any other settling document pays by its own VAT of the code.
            double quotaCodigo = 0;
            if (comumLiquidado.soma() != Currency() && comumLiquidante.soma() != Currency())
                quotaCodigo = 100.0 * dbl(abertoLiquidante.soma()) / dbl(comumLiquidante.soma());
            if (!liquidante)
                liquidante = leCabecalho(strTipo_Base, strNumero_Base, strAno_Base);
            if (!*liquidante) {
                // Without its header: a row of nothing, which the confirmation drops.
                linha = {};
            } else {
                const Cabecalho &base = **liquidante;
                const auto proprio = std::find_if(base.escaloes.cbegin(), base.escaloes.cend(),
                                                  [&](const auto &e) { return e.tabIva == codigo; });
                if (proprio == base.escaloes.cend()) {
                    colocaResto = false;
                    continue;
                }
                Currency trabalho = aDividir;
                const auto quota = [&](Currency valor) {
                    return arredonda(naPercentagem(valor, percentagemDoTotal(trabalho, base.totalDoc)), 10);
                };
                if (outImpostos == Currency()) {
                    if (const Currency oi = outrosImpostosBase(par); oi != Currency()) {
                        const Currency parte = quota(oi);
                        trabalho -= parte;
                        curTotOutImpostos += parte;
                    }
                }
                if (descFinanceiro == Currency() && strCliForAtrib == QLatin1String("C")
                    && base.descontoFinanceiro != Currency()) {
                    const Currency parte = quota(base.descontoFinanceiro);
                    trabalho += parte;
                    curTotDescFinanceiro += parte;
                }
                if (irs == Currency() && base.valorIRS != Currency()) {
                    const Currency parte = quota(base.valorIRS);
                    trabalho += parte;
                    curTotValorIRS += parte;
                }
                if (lngNumLigacoes == 1 && comumLiquidante.soma() == trabalho) {
                    // One link paying all the settling document has in common.
                    linha = {proprio->incidencia(), proprio->valIva};
                    if (linha.soma() > abertoLiquidante.soma())
                        linha = abertoLiquidante;
                    if (abertoLiquidado.soma() != abertoLiquidante.soma())
                        linha = abertoLiquidado.soma() < abertoLiquidante.soma() ? abertoLiquidado : abertoLiquidante;
                } else {
                    Currency baseCodigo;
                    if (quotaCodigo != 100.0) {
                        Currency total = base.totalDoc;
                        total -= arredonda(outrosImpostosBase(par), 10);
                        if (strCliForAtrib == QLatin1String("C"))
                            total += arredonda(
                                naPercentagem(base.descontoFinanceiro, percentagemDoTotal(total, base.totalDoc)), 10);
                        const Currency parteIrs =
                            arredonda(naPercentagem(base.valorIRS, percentagemDoTotal(total, base.totalDoc)), 10);
                        const Currency divisor = total + parteIrs;
                        quotaCodigo = divisor == Currency() ? 0.0 : 100.0 * dbl(trabalho) / dbl(divisor);
                        baseCodigo = proprio->valIva + proprio->incidencia();
                    } else {
                        baseCodigo = trabalho;
                    }
                    const Currency bruto = arredonda(cur(dbl(baseCodigo) * (quotaCodigo / 100)), 3);
                    linha.incidencia = arredonda(cur(dbl(bruto) / (1 + dbl(proprio->taxa) / 100)), 3);
                    linha.montante = arredonda(bruto - linha.incidencia, 3);
                    if (linha.soma() > abertoLiquidado.soma())
                        linha = abertoLiquidado;
                }
                colocaResto = false;
                grava = !linha.nulo();
            }
        }
        if (!grava)
            continue;
        resto -= linha.soma();
        // The amounts bound as money: one statement for every row.
        static const QString insere = QStringLiteral(
            "Insert into AtribuiIvaCaixa "
            "(Tipo0,Num0,Ano0,Tipo1,Num1,Ano1,TabIva,TaxIva,Incidencia,Montante,DescontoPP,"
            "OutImpostosSemIva,DescontoFinanceiro,ValorIRS,Processado,Identifica,Utilizador,"
            "DataSys)  VALUES (?,?,?,?,?,?,?,?,?,?,?,?,?,?,'N',?,?,Getdate() ) ");
        // The open balances the next code reads follow the row written.
        const ado::ReadCacheMark antes = ado::readCacheMark(connLeitura);
        const ado::ReadCacheMark antesDaGravacao = ado::readCacheMark(connGravacao);
        atribuicao_detalhe::escreve(connGravacao, insere,
                                    {strTipo_Base, strNumero_Base, strAno_Base, strTipo, strNumero, strAno, codigo,
                                     taxa, linha.incidencia, linha.montante, descontoPP, outImpostos, descFinanceiro,
                                     irs, strIdentificaAtrib, gUtilizador()});
        if (escritas) {
            const ado::ReadCacheMark depois = ado::readCacheMark(connGravacao);
            if (antesDaGravacao == ultimaEscrita && depois.oneStatementAfter(antesDaGravacao)) {
                escritas->append({linha.incidencia, linha.montante, descontoPP, irs, descFinanceiro, outImpostos});
                ultimaEscrita = depois;
            } else {
                escritas.reset();
            }
        }
        ravo_cash_vat::linhaInserida(connLeitura, connGravacao, antes,
                                     {strTipo_Base, strNumero_Base, strAno_Base, strTipo, strNumero, strAno, codigo,
                                      linha.incidencia, linha.montante});
    }
    Completa(par, resto, colocaResto, descontoPP, conhecidas());
}

} // namespace wd::loyalty
