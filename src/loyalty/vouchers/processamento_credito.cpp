/*
 * Posts the credit document to the customer's account, links it with the chosen document and
 * records the cash movement. lancaCredito has to run first, because it sets valores, pagaComo and
 * the final numeroCredito that the other two use. The steps share gConnEmpresa and run inside the
 * transaction opened by lanca, where a returned Recusa prevents the commit.
 */
#include "loyalty/vouchers/processamento_detalhe.h"
#include "loyalty/vouchers/regras_vales.h"

#include "core/lookup/field_lookup.h"
#include "core/parameters/parametros_gerais.h"
#include "core/session/session_state.h"
#include "posting/closing/lanc_mov_caixa.h"
#include "posting/closing/lanc_mov_cliente.h"
#include "rules/ravo/ravo_pricing_reads.h"

namespace wd::loyalty::vales::detalhe {

using namespace ravo_pricing;

std::optional<Recusa> Processamento::lancaCredito()
{
    // Needs the amount spent from gastaVales and the rate from configura.
    valores = valoresCredito(gasto, taxa);
    afectaCliCredito = campoTipo(tipoCredito, QStringLiteral("AfectaCli"));
    ado::Connection empresa;
    pagaComo = LeCampoTabela(QStringLiteral("Clientes"), QStringLiteral("PagaComo"), QStringLiteral("Codigo"),
                             p.cliente, {}, empresa);
    posting::ArgumentosLancMovCliente a;
    a.strDescricaoLog = p.caption;
    a.strCliente = p.cliente;
    a.strData = p.novaData;
    a.strAfecta = afectaCliCredito;
    a.strModulo = QStringLiteral("CL");
    a.strTipo = tipoCredito;
    a.strNumero = numeroCredito;
    a.strAno = anoCredito;
    a.strPagaComo = pagaComo;
    a.strDataVenc = dataCredito;
    // The credit has a single VAT rate, so only the first slot of each array is filled.
    a.curValor[0] = valores.incidencia;
    a.curValIva[0] = valores.iva;
    a.strTabIva[0] = ivaCredito;
    a.curTaxIva[0] = taxa;
    a.curTotalDoc = valores.total;
    a.strObserva = observacao;
    a.strArmazem = parametrosGerais().gArmazem;
    a.strCambio = parametrosGerais().gCambioDefeito;
    a.curValCambio = Currency::fromInt(1);
    a.strUtilizador = gUtilizador();
    a.ConnLanc = gConnEmpresa();
    posting::OutrosDadosMovCliente outros;
    // The message is global: clearing it first ensures that any text read after a failure comes
    // from this call, and clearing it again below keeps it from appearing in a later one.
    gUltimaMensagemErro().clear();
    const QString numero = posting::LancMovCliente(a, outros);
    // A blank number is how the posting signals failure.
    if (numero.trimmed().isEmpty()) {
        Recusa r{QStringLiteral("Não foi possível processar o valor na Conta Corrente do Cliente"),
                 gUltimaMensagemErro()};
        gUltimaMensagemErro().clear();
        return r;
    }
    // The number returned by the posting replaces the one asked for; the link, the numerator, the
    // cash movement and the printing must all use it.
    numeroCredito = numero;
    return std::nullopt;
}

void Processamento::ligaEDesconta()
{
    // One text serves both statements, so the linked amount and the balance reduction agree. For a
    // total of 30.00, a chosen document with a balance of 100.00 goes down to 70.00 and the credit
    // document ends at zero.
    const QString total = valores.total.toString();
    executa(gConnEmpresa(),
            QStringLiteral("Insert into Atribui (tipo0,num0,ano0,data0,tipo1,num1,ano1,data1,avalor,clifor,terceiro,"
                           "utilizador,datasys) values (?,?,?,?,?,?,?,?,%1,'C',?,?,GetDate())")
                .arg(total),
            {p.tipoDoc, p.numeroDoc, dataDoc.left(4), dataDoc, tipoCredito, numeroCredito, anoCredito, dataCredito,
             p.cliente, gUtilizador()});
    // The row's own Afecta is tested here, beyond the document type checked in escreve: rows
    // starting with "S" keep their balance.
    executa(gConnEmpresa(),
            QStringLiteral("Update MovCliente Set SaldoDoc=SaldoDoc-%1 where Tipo=? and Numero=? and Data=? and "
                           "Substring(Afecta,1,1)<>'S' ")
                .arg(total),
            {p.tipoDoc, p.numeroDoc, dataDoc});
    // The link uses the credit in full, so nothing of it stays open.
    executa(gConnEmpresa(), QStringLiteral("Update MovCliente Set SaldoDoc=0 where Tipo=? and Numero=? and Data=?"),
            {tipoCredito, numeroCredito, dataCredito});
}

std::optional<Recusa> Processamento::lancaCaixa()
{
    // A chosen document type that does not touch cash needs no movement, and that counts as
    // success.
    if (afectaCaixaDoc == QLatin1String("NA"))
        return std::nullopt;
    posting::fecho::LancamentoMovCaixa c;
    c.strDescricao = p.caption;
    c.strCaixa = parametrosGerais().gCaixa;
    c.strData = p.novaData;
    c.strAfecta = afectaCaixaDoc;
    c.strTipo = tipoCredito;
    c.strNumero = numeroCredito;
    c.strPagaComo = pagaComo;
    c.curTotal = valores.total;
    c.strCambio = parametrosGerais().gCambioDefeito;
    c.strArmazem = parametrosGerais().gArmazem;
    c.strNomeEntidade = p.nomeCliente;
    c.Conn = gConnEmpresa();
    gUltimaMensagemErro().clear();
    // A cash movement that is not written fails the whole processing.
    if (!posting::fecho::LancMovCaixa(c)) {
        Recusa r{QStringLiteral("Não foi possível processar o movimento de Caixa do Documento ") + tipoCredito + u' '
                     + numeroCredito,
                 gUltimaMensagemErro()};
        gUltimaMensagemErro().clear();
        return r;
    }
    return std::nullopt;
}

} // namespace wd::loyalty::vales::detalhe
