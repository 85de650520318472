#pragma once

// What the points' themes share among themselves: the card's validity on a
// connection, the customers' lock row, the writers' transaction, and the
// history writer in its two halves (the refusals, then the writes), so that a
// writer of two movements refuses before it writes either.

#include "core/session/transaccao_empresa.h"
#include "loyalty/points/pontos.h"
#include "platform/db/ado/connection.h"
#include "platform/runtime/currency.h"
#include "pricing/consultas.h"

#include <QString>

#include <optional>

namespace wd::loyalty::internos {

// Controla_Data_Validade's test on an open connection, the settings' switch
// already read.
bool cartaoValidoNaData(const ado::Connection &conn, bool controlaValidade, const QString &strCliente,
                        const QString &strNumCartao, const QString &strPData);

// The "+" rows' sum of a column less the "-" rows' sum, over the rows of the
// table that meet the condition (" and ..." with its bound values), exact to
// four decimals. Errors go to the caller.
Currency saldoMaisMenos(const ado::Connection &conn, const QString &tabela, const QString &coluna,
                        const pricing::consultas::Condicao &condicao);

// Today's date on the workstation's settable clock, "yyyy-mm-dd".
QString hojePData();

// A transaction of the points writers on conn, begun only when none is open
// there (on the company connection, flagged by gEmTransaccao). One begun here
// is rolled back on leaving unless committed; a caller's is never ended here.
class TransaccaoPontos {
public:
    explicit TransaccaoPontos(ado::Connection &conn);
    ~TransaccaoPontos();
    TransaccaoPontos(const TransaccaoPontos &) = delete;
    TransaccaoPontos &operator=(const TransaccaoPontos &) = delete;

    bool propria() const { return m_empresa.has_value() || m_outra; }
    // Commits a transaction begun here; nothing for the caller's.
    void commit();

private:
    ado::Connection m_conn;
    std::optional<TransaccaoEmpresa> m_empresa;
    bool m_outra = false;
};

// A movement the history writer has accepted, as it will be written.
struct MovimentoPontos {
    QString cliente;
    QString cartao;
    QString tipo;
    QString numero;
    QString data;
    qint16 lancManual = 0;
    QString afecta;        // "+" or "-"
    Currency valorIncid;   // not negative
    Currency pontos;       // not negative, rounded by the configured mode
    LinhasProdutosPontos linhas;
    QString produtoDesconto;
    QString observa;
    QString identifica;
};

// The history writer's steps before it writes: the card's validity on the
// date, the customer, the manual value, the codes, the minimum for earning
// and the required values, with the caller's write-backs. Nothing when
// refused (with the writer's message, if it has one). Errors go to the caller.
std::optional<MovimentoPontos> preparaMovimento(const QString &strCliente, const QString &strNumCartao,
                                                const QString &strTipo, const QString &strNumero,
                                                const QString &strPData, qint16 intLancManual, Currency &curPontos,
                                                QString &strAfectaPontos, Currency &curValorIncid,
                                                const LinhasProdutosPontos *linhas, const QString &strObserva,
                                                const QString &strIdentifica);

// Writes an accepted movement in the transaction open on the company
// connection: its header and product rows; false, nothing written, when the
// document's movement is there already.
bool gravaMovimento(const MovimentoPontos &m);

// A writer's refusal when its points movement could not be recorded.
inline const QString kSemRegistoHistorico = QStringLiteral("Não foi possível Registar no Histórico de Pontos");

} // namespace wd::loyalty::internos
