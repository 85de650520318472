/*
 * Settles customer receipts against the documents they pay, and compares a document's total with
 * its cash movements. AtribuiDoc goes through its refusals before it writes anything, then runs
 * three statements in order: the Atribui row, the paid document's balance and the receipt's own
 * balance. It begins no transaction itself, so undoing the inserted row when the balance update
 * throws is up to the caller. Verifica_TotaisMovCaixa only reads, on a connection that it opens
 * and closes within the call.
 */
#include "rules/ravo/ravo.h"

#include "core/lookup/field_lookup.h"
#include "core/session/session_state.h"
#include "platform/db/sql_quote.h"
#include "platform/runtime/rt_error.h"
#include "rules/ravo/ravo_pricing_reads.h"
#include "rules/ravo/ravo_reads.h"

#include <QScopeGuard>

namespace wd {

namespace ravo_settlement_detail {
using namespace ravo_pricing;
} // namespace ravo_settlement_detail

bool Ravo::AtribuiDoc(ado::Connection &conn, const QString &strRec_Tipo, const QString &strREC_Numero,
                      const QString &strREC_PData, const QString &strFac_Tipo, const QString &strFAC_Numero,
                      const QString &strFAC_PData, Currency curTotalDoc)
{
    using namespace ravo_settlement_detail;
    // An empty or non-numeric setting reads as 0 and so turns settlement off for this user.
    if (ravo_reads::numero(LeCampoTabela(QStringLiteral("UtilConfGeral"), QStringLiteral("ActivaAtribuicoes"),
                                         QStringLiteral("Utilizador"), gUtilizador(), {}, conn))
        == 0)
        return false;
    // The date texts must start with the year: "20240131" gives 2024.
    const QString anoRecibo = strREC_PData.left(4);
    // Any line of the receipt (the suite's LinRec names its key NumRegsito).
    if (linha(conn,
              QStringLiteral("select TipoRec from linrec  With (NoLock) where TipoRec=? and numrec=? and anorec=?"),
              {strRec_Tipo, strREC_Numero, anoRecibo}))
        return false;
    // The columns are used by position below: 3 is Codigo, 4 SaldoDoc, 5 TotalDoc and 6 Afecta.
    // There is no NoLock hint here, unlike in the linrec select, and the balance read becomes the
    // guard of the later update.
    const auto doc = linha(conn,
                           QStringLiteral("Select Tipo,Numero,Ano,Codigo,SaldoDoc,TotalDoc,Afecta from MovCliente "
                                          "where Tipo=? and Numero=? and Data=?"),
                           {strFac_Tipo, strFAC_Numero, strFAC_PData});
    if (!doc)
        return false;
    const QString terceiro = texto(doc->at(3));
    const Currency saldo = dinheiro(doc->at(4));
    const QString afecta = texto(doc->at(6));
    const QString afectaRecibo = LeCampoTabela(QStringLiteral("TabTipoMov"), QStringLiteral("AfectaCli"),
                                               QStringLiteral("Codigo"), strRec_Tipo, {}, conn);
    // Two effects that both end in a minus are refused, for example D- on the document and C- on
    // the receipt. The reason is left in gUltimaMensagemErro, whereas the refusals above just
    // return false.
    if (afecta.endsWith(u'-') && afectaRecibo.endsWith(u'-')) {
        gUltimaMensagemErro() = QString::fromUtf8("Por norma interna do Programa, não é possível atribuir "
                                                  "documentos com afectações (C- a D-)  ou  (D- a C-)");
        return false;
    }
    // An S- receipt goes only with an S+ document. Any other effect that got past the check above
    // stops here, not just the D+ that the message names.
    if (afectaRecibo == QLatin1String("S-") && afecta != QLatin1String("S+")) {
        gUltimaMensagemErro() = QString::fromUtf8("Por norma interna do Programa, não é possível atribuir "
                                                  "documentos com afectações (S- a D+)");
        return false;
    }
    const Currency referencia = afecta == QLatin1String("S+") ? dinheiro(doc->at(5)) : saldo;
    // The smaller amount is settled: a balance of 80 and a curTotalDoc of 100 give 80. An S+
    // document is measured by its total, so valor can exceed its balance, which is why the new
    // balance below stops at 0.
    const Currency valor = referencia < curTotalDoc ? referencia : curTotalDoc;
    // Nothing left to settle counts as success, and no row is written.
    if (valor <= Currency())
        return true;

    // The fields ending in 0 take the receipt and those ending in 1 the document it pays. The
    // order of the ten parameters must follow the question marks, as the amount and the server's
    // date are written into the text between them.
    executa(conn,
            QStringLiteral("Insert Into Atribui (tipo0,num0,ano0,data0,tipo1,num1,ano1,data1,avalor,clifor,terceiro,"
                           "utilizador,datasys,DocManual) Values (?,?,?,?,?,?,?,?,")
                + db::sqlMoney(valor) + QStringLiteral(",'C',?,?,") + Get_DataSysServer_InsertIntoSQL(conn)
                + QStringLiteral(",0)"),
            {strRec_Tipo, strREC_Numero, anoRecibo, strREC_PData, strFac_Tipo, strFAC_Numero, strFAC_PData.left(4),
             strFAC_PData, terceiro, gUtilizador()});
    // One update guarded by the balance read: a balance another connection
    // changed meanwhile is never overwritten.
    const Currency novo = saldo - valor < Currency() ? Currency() : saldo - valor;
    // In SQL an equality never holds for a null, so a document without a balance needs its own
    // test or the update would find no row.
    const QString guarda = doc->at(4).isNull() ? QStringLiteral(" and SaldoDoc Is Null")
                                               : QStringLiteral(" and SaldoDoc=") + db::sqlMoney(saldo);
    // Exactly one row must change; none means that the document no longer holds the balance read
    // above.
    if (executa(conn,
                QStringLiteral("Update MovCliente set SaldoDoc=") + db::sqlMoney(novo)
                    + QStringLiteral(" where Tipo=? and Numero=? and Data=?") + guarda,
                {strFac_Tipo, strFAC_Numero, strFAC_PData})
        != 1)
        throw RtError(ErroSaldoAlterado,
                      QString::fromUtf8("O saldo do documento %1 %2 foi alterado por outro posto. Repita a "
                                        "atribuição.")
                          .arg(strFac_Tipo, strFAC_Numero));
    // The receipt's balance is lowered relative to its current value, and the row count is not
    // checked: a receipt without a positive balance is simply left as it is.
    executa(conn,
            QStringLiteral("Update MovCliente set SaldoDoc=SaldoDoc-") + db::sqlMoney(valor)
                + QStringLiteral(" where Tipo=? and Numero=? and Ano=? and SaldoDoc>0 "),
            {strRec_Tipo, strREC_Numero, anoRecibo});
    return true;
}

bool Ravo::Verifica_TotaisMovCaixa(const QString &strTipo, const QString &strNumero, const QString &strAno,
                                   bool blnMovCliente_MovCaixa, bool blnMovFornece_MovCaixa)
{
    using namespace ravo_settlement_detail;
    if (!blnMovCliente_MovCaixa && !blnMovFornece_MovCaixa)
        return true;
    // With both flags set, MovFornece wins and MovCliente is not looked at.
    const QString tabela = blnMovFornece_MovCaixa ? QStringLiteral("MovFornece") : QStringLiteral("MovCliente");
    ado::Connection lateral;
    // A check that cannot be made counts as passed, here as for a document that is not found
    // below.
    if (!Abre_Connexao_Local(lateral, 120, 60, false, false))
        return true;
    // Set up only after the open succeeded, it closes the connection on each way out below, an
    // exception included.
    const auto fecha = qScopeGuard([&] { Fecha_Conneccao(lateral); });
    const auto doc = linha(lateral,
                           QStringLiteral("Select TotalDoc from ") + tabela
                               + QStringLiteral(" With (NoLock) Where Tipo=? and numero=? and ano=?"),
                           {strTipo, strNumero, strAno});
    if (!doc)
        return true;
    const auto caixa = linha(lateral,
                             QStringLiteral("Select MValor=Isnull(Sum(ValorTotal),0) from MovCaixa With (NoLock) "
                                            "where Tipo=? and numero=? and ano=?"),
                             {strTipo, strNumero, strAno});
    // The amounts must be equal, with no tolerance: a total of 100 passes with cash lines of 60
    // and 40. Without cash lines the sum is 0, so only a total of 0 passes.
    return caixa && dinheiro(caixa->at(0)) == dinheiro(doc->at(0));
}

} // namespace wd
