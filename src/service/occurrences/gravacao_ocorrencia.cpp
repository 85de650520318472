/*
 * Checks an occurrence request and, if it passes, writes the occurrence and its product movements
 * in one transaction on the company connection. GravaOcorrencia leads: VerificaOcorrencia first,
 * then escreve, which takes the numbering lock, asks for refusals, writes and commits. The
 * transaction object and the error reporter share the gEmTransaccao flag, which tells whether a
 * rollback is still due. Refusals and failed movements travel back in an Escrita, so that their
 * boxes open only after the transaction has ended.
 */
#include "service/occurrences/gravacao_ocorrencia.h"

#include "core/errors/error_reporter.h"
#include "core/session/session_state.h"
#include "platform/db/sql_quote.h"
#include "platform/forms/constants.h"
#include "platform/forms/prompt_service.h"
#include "platform/runtime/currency.h"
#include "service/occurrences/movimentos_ocorrencia.h"

#include <exception>

namespace wd::service {

namespace gravacao_ocorrencia {

// The save's transaction on the company connection, flagged by gEmTransaccao
// so that the error reporter can roll it back; rolled back on leaving unless
// committed or already rolled back by a writer's report.
class TransaccaoOcorrencia {
public:
    // The flag is raised only after BeginTrans succeeds. If that call throws, the flag stays down
    // and nothing tries to roll back a transaction that never began.
    explicit TransaccaoOcorrencia(ado::Connection &conn) : m_conn(conn)
    {
        m_conn.BeginTrans();
        gEmTransaccao() = true;
    }
    ~TransaccaoOcorrencia()
    {
        // A lowered flag means the transaction was already committed or rolled back, so a second
        // rollback must not be sent.
        if (!gEmTransaccao())
            return;
        // An exception leaving a destructor would end the program, above all while another one is
        // unwinding, so a failed rollback is swallowed and the flag still goes down.
        try {
            m_conn.RollbackTrans();
        } catch (...) {
        }
        gEmTransaccao() = false;
    }
    TransaccaoOcorrencia(const TransaccaoOcorrencia &) = delete;
    TransaccaoOcorrencia &operator=(const TransaccaoOcorrencia &) = delete;
    void commit()
    {
        // If CommitTrans throws, the flag is still up and the destructor rolls back.
        m_conn.CommitTrans();
        gEmTransaccao() = false;
    }

private:
    ado::Connection &m_conn;
};

bool vazio(const QString &texto) { return texto.trimmed().isEmpty(); }

void aviso(const QString &texto, const QString &titulo = {})
{
    forms::msgBox(texto, forms::vbOKOnly | forms::vbExclamation, titulo);
}

// What happened inside the transaction; the boxes that do not come from the
// writers are shown once it is over, so that no other workstation waits on
// the numbering lock while a message is read.
struct Escrita {
    // Starts as a failure, so an early return counts as one unless it sets another result.
    ResultadoGravacao resultado = ResultadoGravacao::Falhou;
    QString numProcesso;
    QString recusa;
    bool falhouMovimento = false;
};

Escrita escreve(ado::Connection &conn, const QString &strCaption, const PedidoOcorrencia &pedido)
{
    Escrita out;
    TransaccaoOcorrencia transaccao(conn);
    // Taken before the refusals are worked out, so that the quantities they read and the rows
    // written afterwards fall under the same lock.
    Aluguer::BloqueiaNumeracaoServico(conn);

    const QList<MovimentoOcorrencia> movimentos = MovimentosOcorrencia(pedido);
    out.recusa = RecusaMovimentos(pedido.numProcesso, movimentos);
    if (!out.recusa.isEmpty()) {
        out.resultado = ResultadoGravacao::Recusada;
        return out;
    }

    // A copy: a number drawn by an attempt that fails is not kept.
    QString numero = pedido.numProcesso;
    // A blank return means the occurrence was not written. falhouMovimento stays false, so
    // GravaOcorrencia adds no box of its own.
    if (vazio(Aluguer::Lanca_MovOcorrencias(conn, strCaption, numero, pedido.dados)))
        return out;
    // Each movement is one unit, entered as pending ("P") under the occurrence's number. A single
    // failure returns without a commit, which also undoes the occurrence and the movements before
    // it.
    for (const MovimentoOcorrencia &m : movimentos) {
        if (!Aluguer::Lanca_MovAluguerProdutos(conn, strCaption, 0, numero, m.data, m.hora, m.movimento,
                                                QStringLiteral("P"), Currency::fromInt(1), m.polo, m.produto,
                                                QString())) {
            out.falhouMovimento = true;
            return out;
        }
    }
    // A conclusion date settles every pending row of this occurrence, including those left by
    // earlier saves. Without one the rows stay "P" until a save that concludes it.
    if (!vazio(pedido.dados.dataConclusao))
        conn.Execute(QStringLiteral("Update MovAluguerProdutos Set Estado='' where Numprocesso=%1 and Estado='P' ")
                         .arg(db::sqlQuote(numero)),
                     nullptr, ado::adExecuteNoRecords);
    transaccao.commit();
    out.resultado = ResultadoGravacao::Gravada;
    out.numProcesso = numero;
    return out;
}

} // namespace gravacao_ocorrencia

// Stops at the first failure, so a request lacking both customer and contract reports only the
// customer. The conclusion time and the intervention are required only when there is a conclusion
// date.
Verificacao VerificaOcorrencia(const PedidoOcorrencia &pedido)
{
    using gravacao_ocorrencia::vazio;
    const Aluguer::DadosOcorrencia &d = pedido.dados;
    const auto falha = [](FalhaVerificacao f, const char *texto) { return Verificacao{f, QString::fromUtf8(texto)}; };
    if (vazio(d.cliente))
        return falha(FalhaVerificacao::Cliente, "Não definiu o Cliente!");
    if (vazio(d.numContrato))
        return falha(FalhaVerificacao::Contrato, "Não definiu o Contrato!");
    if (vazio(d.polo))
        return falha(FalhaVerificacao::PoloCliente, "Não definiu o Pólo do cliente!");
    if (vazio(d.poloIntervencao))
        return falha(FalhaVerificacao::PoloTecnico, "Não definiu o Técnico(pólo)!");
    if (vazio(d.tecnico))
        return falha(FalhaVerificacao::Tecnico, "Não definiu o Técnico!");
    if (vazio(d.ocorrencia))
        return falha(FalhaVerificacao::Ocorrencia, "Não definiu a Ocorrência!");
    if (!vazio(d.dataConclusao)) {
        if (vazio(d.horaConclusao))
            return falha(FalhaVerificacao::HoraConclusao, "Não definiu a hora de conclusão!");
        if (vazio(d.intervencao))
            return falha(FalhaVerificacao::Intervencao, "Não definiu a Intervenção!");
    }
    return {};
}

Gravacao GravaOcorrencia(const QString &strCaption, const PedidoOcorrencia &pedido)
{
    Gravacao out;
    // The caller gets back the number it sent, unless the save commits and a written number
    // replaces it.
    out.numProcesso = pedido.numProcesso;
    const Verificacao verificacao = VerificaOcorrencia(pedido);
    if (verificacao.falha != FalhaVerificacao::Nenhuma) {
        gravacao_ocorrencia::aviso(verificacao.mensagem);
        out.resultado = ResultadoGravacao::VerificacaoFalhou;
        out.falha = verificacao.falha;
        return out;
    }

    gravacao_ocorrencia::Escrita escrita;
    try {
        escrita = gravacao_ocorrencia::escreve(gConnEmpresa(), strCaption, pedido);
    } catch (const std::exception &e) {
        // By the time this handler runs, unwinding has destroyed the transaction object, so the
        // rollback comes before the report.
        Erros(e, strCaption, QStringLiteral("Gravar"));
        out.resultado = ResultadoGravacao::Falhou;
        return out;
    }
    if (!escrita.recusa.isEmpty())
        gravacao_ocorrencia::aviso(escrita.recusa);
    if (escrita.falhouMovimento)
        gravacao_ocorrencia::aviso(QStringLiteral("Não foi possível efectuar o registo!"),
                                   strCaption + QStringLiteral(" - Gravar"));
    out.resultado = escrita.resultado;
    if (escrita.resultado == ResultadoGravacao::Gravada)
        out.numProcesso = escrita.numProcesso;
    return out;
}

} // namespace wd::service
