/*
 * Posts a points credit note and settles its origin document in one transaction on the company
 * connection. lancaNotaCreditoPontos takes the customers' lock row, checks the points again and
 * writes the header, whose returned number identifies the document for the steps that follow. A
 * refused step returns before the commit, which undoes the earlier writes. The settlement is
 * different: when its conditions are not met it simply does nothing, and the note is still posted.
 * Reasons for a refusal travel partly through the shared gUltimaMensagemErro.
 */
#include "loyalty/points/nota_credito_pontos.h"

#include "core/lookup/field_lookup.h"
#include "core/parameters/parametros_gerais.h"
#include "core/session/session_state.h"
#include "core/session/transaccao_empresa.h"
#include "core/sql/comando_valores.h"
#include "core/text/vb_text.h"
#include "fiscal/signing/controlo_documento.h"
#include "loyalty/points/pontos.h"
#include "loyalty/points/pontos_tabelas.h"
#include "loyalty/vouchers/regras_vales.h"
#include "platform/db/ado/read_cache.h"
#include "platform/db/ado/recordset.h"
#include "platform/db/sql_quote.h"
#include "posting/closing/lanc_mov_caixa.h"
#include "posting/closing/lanc_mov_cliente.h"
#include "pricing/consultas.h"
#include "rules/ravo/ravo.h"

#include <QScopeGuard>

namespace wd::loyalty {

namespace nota_credito_pontos_cpp {

using Fim = LancamentoNotaCredito::Fim;

LancamentoNotaCredito recusada(const QString &motivo)
{
    // The reason may be blank; the form then shows only its general error.
    return {Fim::Recusada, motivo, false};
}

bool eNA(const QString &afecta)
{
    return text::trimSpaces(afecta).toUpper() == QLatin1String("NA");
}

// The header: one VAT slot holding the whole value, no code, rate or VAT;
// name, address and the rest taken from the customer's record.
QString escreveCabecalho(const NotaCreditoPontos &n, const QString &strDescricaoLog)
{
    posting::ArgumentosLancMovCliente a;
    a.strDescricaoLog = strDescricaoLog;
    a.strCliente = n.cliente;
    a.strData = n.data;
    a.strAfecta = n.afectaCli;
    a.strModulo = QStringLiteral("CL");
    a.strTipo = n.tipo;
    a.strAno = n.ano;
    a.strVendedor = n.vendedor;
    // The slot and the document total carry the same amount: 10.00 redeemed gives 10.00 in both.
    a.curValor[0] = n.valor;
    a.curTotalDoc = n.valor;
    a.strArmazem = parametrosGerais().gArmazem;
    a.strCodigoMorada = QStringLiteral("000");
    posting::OutrosDadosMovCliente outros;
    return posting::LancMovCliente(a, outros);
}

// The four exemption reasons into the new header.
bool escreveMotivos(const NotaCreditoPontos &n)
{
    // Exactly one header row must change; with none, the note just written was not found under its
    // type, number and year, and the posting is refused.
    return executaSemComando(gConnEmpresa(),
                             QStringLiteral("Update MovCliente set TabIva1MotivoIse=?,TabIva2MotivoIse=?,"
                                            "TabIva3MotivoIse=?,TabIva4MotivoIse=? where Tipo=? and Numero=? and "
                                            "Ano=?"),
                             {n.motivos[0], n.motivos[1], n.motivos[2], n.motivos[3], n.tipo, n.numero, n.ano})
           == 1;
}

// The control value; a failure leaves its reason in gUltimaMensagemErro (no
// value at all is the company's choice, not a failure).
bool escreveControlo(const NotaCreditoPontos &n)
{
    // Cleared first, because an old message left here would make an empty control value look like
    // a failure.
    gUltimaMensagemErro().clear();
    QString tipo = n.tipo, numero = n.numero;
    const QString valor = fiscal::GerarControloDocumento(true, gConnEmpresa(), tipo, numero, n.ano, false);
    return !valor.isEmpty() || text::isBlank(gUltimaMensagemErro());
}

bool escreveCaixa(const NotaCreditoPontos &n, const QString &afectaCaixa, const QString &strDescricaoLog)
{
    posting::fecho::LancamentoMovCaixa c;
    c.strDescricao = strDescricaoLog;
    c.strCaixa = parametrosGerais().gCaixa;
    c.strData = n.data;
    c.strAfecta = afectaCaixa;
    c.strTipo = n.tipo;
    c.strNumero = n.numero;
    c.curTotal = n.valor;
    c.strArmazem = parametrosGerais().gArmazem;
    // The company connection carries the open transaction, so the cash movement is undone with the
    // note if a later step refuses.
    c.Conn = gConnEmpresa();
    return posting::fecho::LancMovCaixa(c);
}

// The type's last number, through its row, and the cash movement unless the
// type moves no cash; a type without a row has neither, nor a print. The
// reason of a failure, nothing when all went.
std::optional<QString> numeroECaixa(const NotaCreditoPontos &n, bool &imprime, const QString &strDescricaoLog)
{
    QString afectaCaixa;
    {
        // The inner scope closes the recordset before the cash movement is written; the guard
        // tests the state because closing a recordset that never opened is an error in ADO.
        ado::Recordset rs;
        const auto fecha = qScopeGuard([&] {
            if (rs.State() == ado::adStateOpen)
                rs.Close();
        });
        rs.Open(QStringLiteral("Select NumRegisto,UltNumero,AfectaCaixa from TabTipoMov where Codigo=")
                    + db::sqlQuote(n.tipo),
                gConnEmpresa(), ado::adOpenDynamic, ado::adLockOptimistic);
        if (rs.Eof())
            return std::nullopt;
        rs(QStringLiteral("UltNumero")).setValue(n.numero);
        rs.Update();
        afectaCaixa = rs(QStringLiteral("AfectaCaixa")).Value().toStringOrEmpty();
    }
    imprime = true;
    // An empty result means success here, whether the type moves no cash or the movement was
    // written.
    if (eNA(afectaCaixa) || escreveCaixa(n, afectaCaixa, strDescricaoLog))
        return std::nullopt;
    return text::isBlank(gUltimaMensagemErro())
               ? QStringLiteral("Não foi possível lançar o Movimento de Caixa do documento %1 %2.")
                     .arg(n.tipo, n.numero)
               : gUltimaMensagemErro();
}

bool haRecibo(const NotaCreditoPontos &n)
{
    // One key serves both queries, as each takes type, number and date in that order. The first
    // finds the origin as the receipt itself, the second as a document on a receipt's line; either
    // one stops the settlement.
    const pricing::consultas::Valores chave{n.tipoOrigem, n.numeroOrigem, n.dataOrigem};
    return pricing::consultas::primeira(gConnEmpresa(),
                                        QStringLiteral("Select Top 1 TipoRec from LinRec With (NoLock) where "
                                                       "TipoRec=? and NumRec=? and DataRec=?"),
                                        chave)
               .has_value()
           || pricing::consultas::primeira(gConnEmpresa(),
                                           QStringLiteral("Select Top 1 Tipo from LinRec With (NoLock) where "
                                                          "Tipo=? and Num=? and Data=?"),
                                           chave)
                  .has_value();
}

void insereLigacao(const NotaCreditoPontos &n)
{
    // The fields ending in 0 are the origin and those ending in 1 the note. Twelve values are
    // bound, while the thirteenth, DataSys, is SQL text from the server-date helper and so is
    // joined into the statement. The origin's year is the first four characters of its
    // "yyyy-mm-dd" date.
    executaSemComando(
        gConnEmpresa(),
        QStringLiteral("Insert Into Atribui (Tipo0,Ano0,Num0,Data0,Tipo1,Ano1,Num1,Data1,Avalor,CliFor,Terceiro,"
                       "Utilizador,DataSys) Values (?,?,?,?,?,?,?,?,?,?,?,?,")
            + gRavo().Get_DataSysServer_InsertIntoSQL(gConnEmpresa()) + QStringLiteral(")"),
        {n.tipoOrigem, n.dataOrigem.left(4), n.numeroOrigem, n.dataOrigem, n.tipo, n.ano, n.numero, n.pData, n.valor,
         QStringLiteral("C"), n.cliente, gUtilizador()});
}

} // namespace nota_credito_pontos_cpp

void liquidaOrigemNotaCredito(const NotaCreditoPontos &n)
{
    using namespace nota_credito_pontos_cpp;
    // Without a complete origin key there is nothing to settle. This return and the ones below are
    // not failures: the caller goes on to commit the note.
    if (text::isBlank(n.tipoOrigem) || text::isBlank(n.numeroOrigem) || text::isBlank(n.dataOrigem))
        return;
    ado::Connection empresa = gConnEmpresa();
    // Nothing is settled when either the note's type or the origin's type has "NA" as its effect
    // on the customer's account.
    if (n.afectaCli.toUpper() == QLatin1String("NA")
        || LeCampoTabela(QStringLiteral("TabTipoMov"), QStringLiteral("AfectaCli"), QStringLiteral("Codigo"),
                         n.tipoOrigem, {}, empresa)
               == QLatin1String("NA"))
        return;
    if (haRecibo(n))
        return;
    // The origin row changes through its cursor, under the lock row that
    // every posting of customer documents takes first.
    ado::Recordset origem;
    const auto fecha = qScopeGuard([&] {
        if (origem.State() == ado::adStateOpen)
            origem.Close();
    });
    origem.Open(QStringLiteral("Select NumRegisto,SaldoDoc,Afecta from MovCliente where Tipo=")
                    + db::sqlQuote(n.tipoOrigem) + QStringLiteral(" and Numero=") + db::sqlQuote(n.numeroOrigem)
                    + QStringLiteral(" and Data=") + db::sqlQuote(n.dataOrigem),
                gConnEmpresa(), ado::adOpenDynamic, ado::adLockOptimistic);
    if (origem.Eof())
        return;
    const Variant saldoLido = origem(QStringLiteral("SaldoDoc")).Value();
    const Currency saldo = saldoLido.isNull() ? Currency() : saldoLido.toCurrency();
    // The origin must be able to take the whole value, as there is no partial settlement: a
    // balance of 50.00 takes a note of 10.00, but a balance of 8.00 is left alone and no link is
    // written. A null balance counts as zero.
    if (saldo <= Currency() || n.valor <= Currency() || saldo < n.valor)
        return;
    const QString afecta = origem(QStringLiteral("Afecta")).Value().toStringOrEmpty();
    if (afecta == QLatin1String("S+") || afecta == QLatin1String("S-"))
        return;
    if (n.afectaCli == QLatin1String("S-") || n.afectaCli == QLatin1String("S+"))
        return;

    insereLigacao(n);
    // An origin whose Afecta starts with S, other than the S+ and S- turned away above, drops to
    // zero whatever the note's value. Any other loses just the value: 50.00 less 10.00 leaves
    // 40.00.
    origem(QStringLiteral("SaldoDoc")).setValue(afecta.startsWith(u'S') ? Currency() : saldo - n.valor);
    origem.Update();
    // The note's own balance falls by the same value, unless its Afecta starts with S. IsNull is
    // needed because a null compared with 'S' is not true in SQL, and the row would be skipped.
    executaSemComando(gConnEmpresa(),
                      QStringLiteral("Update MovCliente set SaldoDoc=SaldoDoc-? where Tipo=? and Numero=? and Ano=? "
                                     "and IsNull(Left(Afecta,1),'')<>'S'"),
                      {n.valor, n.tipo, n.numero, n.ano});
}

// The note must arrive with afectaCli, motivos and debito already filled. Its number is written
// back into n and stays there even when a later step refuses, so it names a posted document only
// after Fim::Lancada.
LancamentoNotaCredito lancaNotaCreditoPontos(NotaCreditoPontos &n, const QString &strDescricaoLog)
{
    using namespace nota_credito_pontos_cpp;
    TransaccaoEmpresa transaccao(gConnEmpresa());
    // Under the lock row no other workstation writes: a row read twice
    // (a VAT code's rate for each slot, the customer's roundings) is read once.
    const ado::ReadCacheScope leituras;
    // Two workstations redeeming one card wait for each other here; the
    // second then finds the points gone.
    vales::bloqueiaClientes(gConnEmpresa());
    if (gPontos().SaldoPontos_Cliente(QStringLiteral("C"), n.cliente, n.cartao, {}, {}, {}) < n.pontos)
        return {Fim::SemPontos, {}, false};

    // The header goes first because the reasons, control value, cash movement, points debit and
    // link all need its number. An empty number means it was refused.
    n.numero = escreveCabecalho(n, strDescricaoLog).trimmed();
    if (n.numero.isEmpty())
        return recusada(gUltimaMensagemErro());
    if (!escreveMotivos(n))
        return recusada(QStringLiteral("Não foi possível gravar os Motivos de Isenção do documento %1 %2.")
                            .arg(n.tipo, n.numero));
    if (!escreveControlo(n))
        return recusada(gUltimaMensagemErro());
    bool imprime = false;
    if (const std::optional<QString> falha = numeroECaixa(n, imprime, strDescricaoLog))
        return recusada(*falha);
    // The points debit belongs to the note: without it there is no note.
    n.debito.tipo = n.tipo;
    // The debit was prepared before the note had a number, so its document is completed here, just
    // before it is written.
    n.debito.numero = n.numero;
    if (!internos::gravaMovimento(n.debito))
        return recusada(internos::kSemRegistoHistorico);
    // Last before the commit: an error thrown in the settlement still takes the whole note back
    // with it.
    liquidaOrigemNotaCredito(n);
    transaccao.commit();
    return {Fim::Lancada, {}, imprime};
}

} // namespace wd::loyalty
