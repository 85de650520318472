/*
 * Stores one contract and the poles it covers. The contract row is looked up by number, created if
 * absent and filled from DadosContrato, then its pole rows are replaced. All of it runs between
 * opening TransaccaoEmpresa and commit, so an exception on the way leaves without committing.
 */
#include "service/contracts/gravacao_contrato.h"

#include "core/session/session_state.h"
#include "core/session/transaccao_empresa.h"
#include "platform/db/ado/recordset.h"
#include "platform/db/sql_quote.h"
#include "rules/ravo/ravo.h"

namespace wd::service {

void gravaContrato(ado::Connection &conn, const DadosContrato &dados, const QStringList &polos)
{
    const QString numero = db::sqlQuote(dados.numContrato);
    TransaccaoEmpresa transaccao(conn);

    ado::Recordset rs;
    rs.Open(QStringLiteral("Select * from TabContratos Where NumContrato=") + numero, conn, ado::adOpenDynamic,
            ado::adLockOptimistic);
    // An existing number is altered in place; the key is written just for a new row, while the
    // fields below are overwritten in both cases.
    if (rs.Eof()) {
        rs.AddNew();
        rs(QStringLiteral("NumContrato")).setValue(dados.numContrato);
    }
    rs(QStringLiteral("Descricao")).setValue(dados.descricao);
    rs(QStringLiteral("Cliente")).setValue(dados.cliente);
    rs(QStringLiteral("DataInicio")).setValue(dados.dataInicio);
    rs(QStringLiteral("DataFim")).setValue(dados.dataFim);
    rs(QStringLiteral("TempoMaxIntervencao")).setValue(Variant::fromInteger(dados.tempoMaxIntervencao));
    rs(QStringLiteral("TipoTempoIntervencao")).setValue(dados.tipoTempoIntervencao);
    rs(QStringLiteral("NumPrevOcorrencias")).setValue(Variant::fromInteger(dados.numPrevOcorrencias));
    rs(QStringLiteral("Observacao")).setValue(dados.observacao);
    rs(QStringLiteral("Utilizador")).setValue(gUtilizador());
    rs(QStringLiteral("DataSys")).setValue(gRavo().Get_DataSysServer(conn));
    rs.Update();
    rs.Close();

    // Clearing first also drops poles that were unchecked; an empty list leaves the contract with
    // none.
    conn.Execute(QStringLiteral("Delete from TabContratosPolos Where NumContrato=") + numero, nullptr,
                 ado::adExecuteNoRecords);
    // The two-argument arg fills both places in one pass, so a "%2" inside the contract number is
    // not replaced.
    for (const QString &polo : polos)
        conn.Execute(QStringLiteral("Insert Into TabContratosPolos (NumContrato,Polo) Values (%1,%2)")
                         .arg(numero, db::sqlQuote(polo)),
                     nullptr, ado::adExecuteNoRecords);
    transaccao.commit();
}

} // namespace wd::service
