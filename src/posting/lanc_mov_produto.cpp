/*
 * Posts one document line as a MovProduto row. LancMovProduto hands the line to a replacement
 * service when one is set, otherwise to lancaLinha, which picks the connection and turns
 * exceptions into false plus a message. The steps of lanca share one Lancamento and depend on
 * their order: lot and identity checks, product lock and read, stock check, costs, record, insert,
 * then the stamps and side data that need the new row. Values go from the caller's struct through
 * that working state into the record, and some are written back to the caller on the way.
 */
#include "posting/lanc_mov_produto.h"

#include "core/errors/error_reporter.h"
#include "core/money/dinheiro.h"
#include "core/parameters/parametros_gerais.h"
#include "core/session/session_state.h"
#include "core/sql/comando_valores.h"
#include "core/text/vb_text.h"
#include "core/xml/ms_xml.h"
#include "platform/db/ado/command.h"
#include "platform/runtime/rt_error.h"
#include "posting/lanc_mov_produto_detalhe.h"
#include "posting/saldo_produto.h"
#include "rules/ravo/ravo.h"

#include <utility>

namespace wd::posting {

namespace lancamento {

// Compares with upper-case captions, so it relies on lancaLinha having put strOrigem into origem
// in upper case.
bool Lancamento::saldosIniciais() const
{
    return origem == QLatin1String("SALDOS INICIAIS(FECHO ANO)") || origem == QLatin1String("ENTRADA DE SALDOS INICIAIS");
}

bool Lancamento::tipoTransferencia() const
{
    static const QStringList tipos{QStringLiteral("TRA"), QStringLiteral("AC+"), QStringLiteral("AC-"),
                                   QStringLiteral("TL+"), QStringLiteral("TL-")};
    return tipos.contains(a.strTipo);
}

namespace {

ado::Recordset abre(const ado::Connection &conn, const QString &sql, const Valores &valores)
{
    return comandoComValores(conn, sql, valores).Execute();
}

} // namespace

// Gives the first row only, as values in column order. No row and a statement without a rowset
// both give an empty list, while a row of nulls does not, so isEmpty means "not found".
Linha linha(const ado::Connection &conn, const QString &sql, const Valores &v)
{
    ado::Recordset rs = abre(conn, sql, v);
    Linha out;
    if (rs.State() != ado::adStateOpen)
        return out;
    if (!rs.Eof())
        for (int i = 0; i < rs.Fields().Count(); ++i)
            out << rs(i).Value();
    rs.Close();
    return out;
}

// For statements run for their effect; a rowset that comes back all the same is closed so that it
// does not stay open on the connection.
void executa(const ado::Connection &conn, const QString &sql, const Valores &v)
{
    ado::Recordset rs = abre(conn, sql, v);
    if (rs.State() == ado::adStateOpen)
        rs.Close();
}

// Reads on gConnEmpresa, not on the posting's connection. The column name is joined into the text
// because a name cannot be bound as a value; no row gives an empty text.
QString parametroGeral(const QString &coluna)
{
    const Linha l = linha(gConnEmpresa(), QStringLiteral("Select Top 1 ") + coluna + QStringLiteral(" From ParamGeral With (NoLock)"), {});
    return l.isEmpty() ? QString() : l.front().toStringOrEmpty();
}

namespace {

using montantes::dinheiro;
QString texto(const Variant &v) { return v.toStringOrEmpty(); }

QString recusaTexto(const QString &codigo, const QString &motivo)
{
    return QStringLiteral("Não foi possível lançar o produto ") + codigo + QStringLiteral("!\r\n") + motivo;
}

// Steps 6 and 7: the product row's write lock, taken with an UPDATE that
// changes nothing, then the row read on the posting connection, so that no
// other posting changes its costs in between.
std::optional<Produto> leProduto(const Lancamento &l)
{
    // The update must come before the select. Its lock lasts as long as the caller's transaction,
    // so the costs read below stay valid until the line is posted.
    executa(l.conn, QStringLiteral("update produtos set vendedorhabitual=vendedorhabitual where codigo=?"),
            {l.a.strCodigo});
    const Linha p = linha(
        l.conn,
        QStringLiteral("select vendedorhabitual, ctrlexistencia, precomediocusto, ultprecocompra, ultprecocompraCIva, "
                       "ultprecocusto, DataUltCompra, DiasDevolucao, UnidadeVenda, Lote, Referencia, "
                       "PrecoVendaArmPVPMax, PrecoVendaArm, IvaTaxaCompra, ForneceExterno, Saft_SerialNumber, "
                       "Saft_SerialNumberT from produtos where codigo=?"),
        {l.a.strCodigo});
    // An unknown code is no refusal here: lanca goes on without a card and skips the steps that
    // need one.
    if (p.isEmpty())
        return std::nullopt;
    Produto r;
    // Values are taken by their position in the select list, where 0, 1 and 4 are not used; a
    // column added in the middle shifts the ones after it.
    r.precoMedioCusto = dinheiro(p[2]);
    r.ultPrecoCompra = dinheiro(p[3]);
    r.ultPrecoCusto = dinheiro(p[5]);
    r.dataUltCompra = texto(p[6]);
    r.diasDevolucao = p[7].isNull() ? 0 : p[7].toLong();
    r.unidadeVenda = texto(p[8]);
    // Exactly 1 turns lot control on; null or another number leaves it off.
    r.porLotes = !p[9].isNull() && p[9].toDouble() == 1.0;
    r.porReferencia = texto(p[10]) == QLatin1String("1");
    r.precoVendaArmPVPMax = dinheiro(p[11]);
    r.precoVendaArm = dinheiro(p[12]);
    r.ivaTaxaCompra = dinheiro(p[13]);
    r.forneceExterno = texto(p[14]);
    r.saftSerialNumber = texto(p[15]);
    r.saftSerialNumberT = texto(p[16]);
    return r;
}

// Step 11: an exit beyond the balance of a controlled product is refused; the
// balance is asked without a message, a failure refusing the line.
void verificaStock(Lancamento &l)
{
    LancamentoMovProduto &a = l.a;
    // Only "S+" and "E-" are checked as exits; other stock effects pass.
    if (a.strAfectaStk != QLatin1String("S+") && a.strAfectaStk != QLatin1String("E-"))
        return;
    // Of the transfer types only "TRA" goes on to the check.
    if (l.tipoTransferencia() && a.strTipo != QLatin1String("TRA"))
        return;
    if (!gRavo().CtrlExistenciaProduto(l.conn, a.strCodigo, l.armazem()))
        return;
    // l.lote is also blank when the caller gave a lot without both dates, since lanca has cleared
    // it by then; such a line is refused here too.
    if (l.produto->porLotes && l.lote.trimmed().isEmpty())
        throw Recusa(QStringLiteral("O produto é gerido por lotes: indique o lote da linha."));
    ChavesSaldoProduto chaves;
    chaves.Produto = a.strCodigo;
    chaves.Armazem = l.armazem();
    chaves.Localizacao = a.strLocalizacao;
    chaves.Lote = l.lote;
    const Currency saldo = SaldoProdutoSemAviso(chaves, l.conn, false, false);
    // A zero or negative quantity takes nothing out, so it passes whatever the balance is.
    if (!(a.curQuantNormal > Currency()))
        return;
    // The exit may use up the balance exactly: 5 in stock covers a quantity of 5, but 4 does not.
    // A balance of zero or less covers nothing.
    if (saldo > Currency() && !(saldo < a.curQuantNormal))
        return;
    // Opening balances are excused from the shortage only; the lot check above has already applied
    // to them.
    if (l.saldosIniciais())
        return;
    throw Recusa(QStringLiteral("Existência insuficiente no armazém ") + l.armazem() + QStringLiteral(": ")
                 + saldo.toString() + QStringLiteral(" para uma quantidade de ") + a.curQuantNormal.toString()
                 + QStringLiteral("."));
}

Currency percentagem(Currency base, Currency per) { return base * per / Currency::fromInt(100); }

// Step 17: the record, with the write-backs to the caller.
void preencheRegisto(Lancamento &l)
{
    LancamentoMovProduto &a = l.a;
    LinhaMovProdutoExtra &x = a.Extra;
    LinhaMovProduto &r = l.r;
    if (a.strAno.trimmed().isEmpty())
        a.strAno = a.strData.left(4);
    // The discounts cascade, each on what the ones before it left. With price 10, quantity 10 and
    // 10, 5 and 2 per cent, v is 100 and the values are 10, then 5 per cent of 90 = 4.5, then 2
    // per cent of 85.5 = 1.71. Given discounts skip this and keep the caller's values.
    if (!(x.DescontosInformados > Currency())) {
        const Currency v = a.curPreco * a.curQuantNormal;
        a.curValDesconto1 = percentagem(v, a.curDescontoPer1);
        a.curValDesconto2 = percentagem(v - a.curValDesconto1, a.curDescontoPer2);
        a.curValDesconto3 = percentagem(v - (a.curValDesconto1 + a.curValDesconto2), a.curDescontoPer3);
    }
    if (a.strUnidade.trimmed().isEmpty() && l.produto)
        a.strUnidade = l.produto->unidadeVenda;
    // Lines of this origin keep their lot but are posted without its dates.
    if (l.origem == QLatin1String("LANC. AUTO. DE PRODUTOS")) {
        l.dataFabrico.clear();
        l.dataValidade.clear();
    }
    // One server moment serves the whole line: it goes into DataSys here and carimba takes Hora
    // from it.
    l.dataSys = gRavo().Get_DataSysServer(l.conn);

    r.Codigo = a.strCodigo;
    r.Descricao = a.strDescricao;
    r.Tipo = a.strTipo.trimmed();
    r.Numero = a.strNumero;
    r.Ano = a.strAno;
    r.Data = a.strData;
    r.Preco = a.curPreco;
    r.QuantNormal = a.curQuantNormal;
    r.QuantConvert = a.dblQuantConvert;
    r.Cubicagem1 = a.curCubicagem1;
    r.Cubicagem2 = a.curCubicagem2;
    r.Cubicagem3 = a.curCubicagem3;
    r.QuantCubicagem = a.curQuantCubicagem;
    r.IvaTabela = a.strIvaTabela;
    r.IvaTaxa = a.curIvaTaxa;
    r.ValorIva = a.curValorIva;
    r.DescontoPer1 = a.curDescontoPer1;
    r.DescontoPer2 = a.curDescontoPer2;
    r.DescontoPer3 = a.curDescontoPer3;
    r.DescontoPerGeral = Currency();
    r.ValDesconto1 = a.curValDesconto1;
    r.ValDesconto2 = a.curValDesconto2;
    r.ValDesconto3 = a.curValDesconto3;
    r.ValDescontoGeral = a.curValDescontoGeral;
    r.TotalDesconto = a.curTotalDesconto;
    r.ValDespesa = a.curValDespesa;
    r.DespesaPer = a.curDespesaPer;
    r.ValorIliq = x.ValorIliq;
    r.PVPAplicado = a.strPVPAplicado;
    r.PrecoAplicado = a.curPrecoAplicado;
    r.PMCusto = l.pmc;
    r.UPCusto = l.ucu;
    r.UPCompra = l.upc;
    r.Portes = a.curPortes;
    r.Terceiro = a.strTerceiro;
    r.CliFor = a.strCliFor;
    r.Unidade = a.strUnidade;
    r.Vendedor = a.strVendedor;
    r.Armazem = l.armazem();
    // "001002" gives the destination "002"; three characters or fewer mean there is none.
    r.ArmazemDest = a.strArmazem.trimmed().size() > 3 ? a.strArmazem.mid(3, 3) : QString();
    r.AfectaCli = a.strAfectaCli;
    r.AfectaFor = a.strAfectaFor;
    r.AfectaStk = a.strAfectaStk;
    // The sign follows the last character: "S+" gives 1, "E-" gives -1 and "NA" gives 0.
    r.Sinal = a.strAfectaStk.endsWith(u'-') ? -1 : a.strAfectaStk.endsWith(u'+') ? 1 : 0;
    r.Caixa = a.strCaixa;
    r.Aplic = a.strAplic;
    r.TipoEncomenda = a.strTipoEncomenda;
    r.NumEncomenda = a.strNumEncomenda;
    r.RegiEncomenda = Variant(a.curRegiEncomenda).toLong();
    r.TipoGuia = a.strTipoGuia;
    r.NumGuia = a.strNumGuia;
    r.DataGuia = a.strDataGuia;
    r.Estacao = a.strVariantes[1];
    r.Sexo = a.strVariantes[2];
    r.Referencia = a.strVariantes[3];
    r.Modelo = a.strVariantes[4];
    r.Cor = a.strVariantes[5];
    r.Tamanho = a.strVariantes[6];
    r.Comprimento = a.strVariantes[7];
    r.Fornece = a.strVariantes[8];
    r.ObsLinha = a.strObsLinha;
    r.Chave = a.strChave;
    r.Utilizador = x.Utilizador.trimmed().isEmpty() ? gUtilizador() : x.Utilizador;
    r.DataSys = l.dataSys;
    r.Integrou = QStringLiteral("N");
    // Taken out of Extra as it is copied, so that the next line posted with the same struct does
    // not inherit the account.
    r.ContaContab = std::exchange(x.ContaContab, QString());
    r.Fechado = a.strFechado;
    r.ProdDiversos = a.strProdDiversos;
    r.Localizacao = a.strLocalizacao.trimmed().isEmpty() ? QStringLiteral("0") : a.strLocalizacao;
    r.OutUniCod = a.strOutUniCod;
    r.OutUniQuant = a.curOutUniQuant;
    r.ImpTrans = a.strImpTrans;
    r.Cambio = a.strCambio;
    r.ValCambio = a.curValCambio;
    r.VendedorFixo = a.strVendedorFixo;
    r.Lote = l.lote;
    r.DataValidade = l.dataValidade;
    r.DataFabrico = l.dataFabrico;
    r.TaxaIRS = x.TaxaIRS;
    r.IncidIRS = x.IncidIRS;
    r.ValorIRS = x.ValorIRS;
    r.NumControlo = x.NumControlo;
    r.Rotura = x.Rotura;
    r.Ordem_EDI = x.Ordem_EDI;
    if (l.produto && l.produto->diasDevolucao > 0) {
        // 5 return days on "2024-01-30" give "2024-02-04"; a date that does not parse leaves the
        // field empty.
        const QDate data = QDate::fromString(a.strData, QStringLiteral("yyyy-MM-dd"));
        r.DataDevolucao = data.isValid() ? data.addDays(l.produto->diasDevolucao).toString(QStringLiteral("yyyy-MM-dd"))
                                         : QString();
    }
    // The identity is also written back to the caller, because completa uses it to tie the side
    // rows to this line. It must be set before the insert.
    if (x.Identifica.trimmed().isEmpty())
        x.Identifica = NovoGUID();
    r.Identifica = x.Identifica;
    r.Paletes = x.Paletes;
    r.Pecas = x.Pecas;
    r.Bonus = x.Bonus ? 1 : 0;
    r.DocPublicidade = x.DocPublicidade;
    r.DocAssinatura = x.DocAssinatura;
    r.Promocao = x.Promocao;
    r.IvaCustos_Taxa = l.ivaCustosTaxa;
    r.IvaCustos_Valor = l.ivaCustosValor;
    r.DataDisposicao = x.DataDisposicao;
    r.ChaveDevolucao = x.ChaveDevolucao;
    r.MargemPerc = x.MargemPerc;
    r.MargemVal = x.MargemVal;
    r.FitoFarmaceutico_Aplicador = x.FitoFarmaceutico_Aplicador;
}

// Step 19: the margin-control values go with the line they were set for.
void margens(Lancamento &l)
{
    const LinhaMovProdutoExtra &x = l.a.Extra;
    LinhaMovProduto &r = l.r;
    // The base price is the switch: at zero, other margin values in Extra are ignored.
    if (x.MC_PrecoBase == Currency())
        return;
    r.MC_Arm_Perc = x.MC_Arm_Perc;
    r.MC_Arm_Valor = x.MC_Arm_Valor;
    r.MC_Farm_Perc = x.MC_Farm_Perc;
    r.MC_Farm_Valor = x.MC_Farm_Valor;
    r.MC_Farm_Fee = x.MC_Farm_Fee;
    r.MC_Farm_INF = x.MC_Farm_INF;
    r.MC_Port1041 = x.MC_Port1041;
    r.MC_PrecoBase = x.MC_PrecoBase;
    r.MC_ValorMargem = x.MC_ValorMargem;
    r.MC_Escalao = x.MC_Escalao;
    r.MC_PVP = x.MC_PVP;
    if (l.produto) {
        r.MC_PVPMax = l.produto->precoVendaArmPVPMax;
        r.MC_PVA = l.produto->precoVendaArm;
        r.MC_IvaTaxaCompra = l.produto->ivaTaxaCompra;
    }
}

void lanca(Lancamento &l)
{
    LancamentoMovProduto &a = l.a;
    LinhaMovProdutoExtra &x = a.Extra;
    // Step 4: a lot goes only with both of its dates.
    l.lote = x.Lote;
    l.dataFabrico = x.DataFabrico;
    l.dataValidade = x.DataValidade;
    if (l.lote.trimmed().isEmpty() || l.dataFabrico.trimmed().isEmpty() || l.dataValidade.trimmed().isEmpty()) {
        l.lote.clear();
        l.dataFabrico.clear();
        l.dataValidade.clear();
    }
    // Two lines of one identity would share their side rows.
    if (!x.Identifica.trimmed().isEmpty()
        && !linha(l.conn, QStringLiteral("select Top 1 NumRegisto from MovProduto where Identifica=?"), {x.Identifica})
                .isEmpty())
        throw Recusa(QStringLiteral("Já existe uma linha lançada com a identificação ") + x.Identifica
                     + QStringLiteral("."));
    // Comes after the identity check, so a duplicate line is refused before the product row is
    // locked.
    l.produto = leProduto(l);
    if (l.produto) {
        // The card's external supplier fills a blank supplier only for exits of module "FC" and
        // products not kept by reference. It is written to the caller's struct, from which
        // preencheRegisto and carimba read it.
        if (!l.produto->porReferencia && a.strVariantes[8].trimmed().isEmpty() && a.strAplic == QLatin1String("FC")
            && l.saida())
            a.strVariantes[8] = l.produto->forneceExterno;
        custoFicha(l);
        verificaStock(l);
    }
    custosLinha(l);
    // The default currency always goes with a rate of 1, replacing a rate the caller gave without
    // a currency.
    if (a.strCambio.isEmpty()) {
        a.strCambio = parametrosGerais().gCambioDefeito;
        a.curValCambio = Currency::fromInt(1);
    }
    precoAplicadoPorOmissao(l);
    // Needs the lot, costs, currency and applied price settled above, since it copies them into
    // the record. The warehouse costs are added to the record afterwards.
    preencheRegisto(l);
    custosArmazem(l);
    l.r.Armazem_PMCusto = l.armPmc;
    l.r.Armazem_UPCompra = l.armUpc;
    l.r.Armazem_UPCusto = l.armUcu;
    margens(l);
    QString erro;
    x.NumRegisto = ExecutaMeteNoMovPro(l.r, l.conn, &erro);
    // Runs before the result is tested, so the margin values are cleared even when the insert gave
    // no row; its update is skipped in that case.
    carimba(l);
    if (x.NumRegisto <= 0)
        throw Recusa(erro.isEmpty() ? QStringLiteral("A linha não foi inserida.") : erro);
    completa(l);
    if (l.produto)
        actualizaFicha(l);
}

} // namespace

} // namespace lancamento

namespace lanc_mov_produto_cpp {

ServicoLancMovProduto &instalado()
{
    static ServicoLancMovProduto servico;
    return servico;
}

// The margin-control values of Extra serve one line only, posted or not.
void limpaMargens(LinhaMovProdutoExtra &x)
{
    x.MC_Arm_Perc = x.MC_Arm_Valor = x.MC_Farm_Perc = x.MC_Farm_Valor = x.MC_Farm_Fee = x.MC_Farm_INF = Currency();
    x.MC_Port1041 = x.MC_PrecoBase = x.MC_ValorMargem = x.MC_PVP = Currency();
    x.MC_Escalao.clear();
}

// The boundary where exceptions stop. False can also come after the insert, for instance when
// completa throws; NumRegisto then already holds the new number, so callers must go by the result
// and not by the number.
bool lancaLinha(LancamentoMovProduto &a)
{
    using namespace lancamento;
    LinhaMovProdutoExtra &x = a.Extra;
    Lancamento l(a);
    l.conn = x.Conn.State() == ado::adStateOpen ? x.Conn : gConnEmpresa();
    // Reset before the first possible return, so a refused line does not show the number of the
    // line before it.
    x.NumRegisto = 0;
    // Returns without setting a message, so gUltimaMensagemErro keeps what it held.
    if (a.strCodigo.trimmed().isEmpty())
        return false;
    l.origem = a.strOrigem.toUpper();
    try {
        lanca(l);
        return true;
    } catch (const Recusa &recusa) {
        limpaMargens(x);
        gUltimaMensagemErro() = recusaTexto(a.strCodigo, recusa.motivo());
    } catch (const std::exception &e) {
        limpaMargens(x);
        // An RtError keeps its own number in the message; other exceptions share one fixed number.
        const auto *rt = dynamic_cast<const RtError *>(&e);
        gUltimaMensagemErro() = recusaTexto(a.strCodigo, errorMessage(rt ? rt->number() : -2147467259,
                                                                      errorDescription(e)));
    }
    return false;
}

} // namespace lanc_mov_produto_cpp

bool LancMovProduto(LancamentoMovProduto &linha)
{
    // An empty service tests false and leads to the program's own posting.
    if (const ServicoLancMovProduto &servico = lanc_mov_produto_cpp::instalado())
        return servico(linha);
    return lanc_mov_produto_cpp::lancaLinha(linha);
}

ServicoLancMovProduto defineLancMovProduto(ServicoLancMovProduto servico)
{
    // Returns the service replaced, so that a caller can put it back; an empty one restores
    // lancaLinha.
    return std::exchange(lanc_mov_produto_cpp::instalado(), std::move(servico));
}

} // namespace wd::posting
