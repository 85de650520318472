/*
 * Writes a manual movement to the ledger in one transaction on the company connection.
 * GravaMovimentoManual opens it and escreveLinhas decides the rows: two for a transfer, otherwise
 * one. The commit happens only when every row was accepted, so a transfer is not left with its
 * exit alone.
 */
#include "service/movements/gravacao_movimento.h"

#include "core/errors/error_reporter.h"
#include "core/session/transaccao_empresa.h"
#include "platform/db/ado/connection.h"
#include "platform/forms/constants.h"
#include "platform/forms/prompt_service.h"
#include "service/rental/movimentos.h"

namespace wd::service {

namespace gravacao_movimento {
namespace {

const QString Entrada = QStringLiteral("E+");
const QString Saida = QStringLiteral("S+");

// Date, hour, quantity, product and notes come from m. Id, number, kind and pole are separate
// arguments because the two rows of a transfer differ in them.
bool escreve(ado::Connection &conn, const QString &strCaption, const MovimentoManual &m, qint32 numRegisto,
             const QString &numero, const QString &movimento, const QString &polo)
{
    return Aluguer::Lanca_MovAluguerProdutos(conn, strCaption, numRegisto, numero, m.data, m.hora, movimento,
                                             QString(), m.quantidade, polo, m.produto, m.observacao);
}

// The rows of the movement inside the open transaction; false when the
// ledger writer refused one (it has reported why).
bool escreveLinhas(ado::Connection &conn, const QString &strCaption, const MovimentoManual &m)
{
    // Moving a product from pole 3 to pole 7 writes an S+ row at 3, then an E+ row at 7, both with
    // id 0 as new rows. The numbering lock is taken before either number is drawn.
    if (m.movimento == MovimentoTransferencia) {
        Aluguer::BloqueiaNumeracaoServico(conn);
        const QString saida = Aluguer::ProximoNumMovimentoManual(conn, Saida);
        if (!escreve(conn, strCaption, m, 0, saida, Saida, m.poloOrigem))
            return false;
        const QString entrada = Aluguer::ProximoNumMovimentoManual(conn, Entrada);
        return escreve(conn, strCaption, m, 0, entrada, Entrada, m.poloDestino);
    }
    // An altered row keeps its number, so it needs no lock.
    QString numero = m.numProcesso;
    if (m.numRegisto == 0) {
        // The number shown when the kind was chosen may have been taken since.
        Aluguer::BloqueiaNumeracaoServico(conn);
        numero = Aluguer::ProximoNumMovimentoManual(conn, m.movimento);
    }
    return escreve(conn, strCaption, m, m.numRegisto, numero, m.movimento, m.poloDestino);
}

} // namespace
} // namespace gravacao_movimento

bool GravaMovimentoManual(const QString &strCaption, const MovimentoManual &movimento)
{
    using namespace gravacao_movimento;
    ado::Connection &conn = gConnEmpresa();
    bool escrito = false;
    try {
        TransaccaoEmpresa transaccao(conn);
        escrito = escreveLinhas(conn, strCaption, movimento);
        if (escrito)
            transaccao.commit();
    } catch (const std::exception &e) {
        Erros(e, strCaption, QStringLiteral("Gravar"));
        return false;
    }
    // Shown once the transaction object is out of scope, so it is not held open while the user
    // reads. Exceptions have returned earlier with their own report.
    if (!escrito)
        forms::msgBox(QStringLiteral("Não foi possível efectuar o registo!"), forms::vbExclamation,
                      strCaption + QStringLiteral(" - Gravar"));
    return escrito;
}

} // namespace wd::service
