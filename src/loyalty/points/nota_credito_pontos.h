#pragma once

// The credit note from points as it is posted: one customer document of the
// redeemed value in one VAT slot without code or rate, its exemption reasons,
// control value, number, cash movement and points debit, and the settlement
// of the origin document it arises from, all in one transaction under the
// customers' lock row.

#include "loyalty/points/pontos_internos.h"
#include "platform/runtime/currency.h"

#include <QString>

#include <array>

namespace wd::loyalty {

struct NotaCreditoPontos {
    QString tipo;
    QString cliente;
    QString nomeCliente;
    QString cartao;
    QString data;   // as shown, "dd-mm-yyyy"
    QString pData;  // "yyyy-mm-dd"
    QString ano;
    QString vendedor;
    Currency pontos;
    Currency valor;
    QString tipoOrigem;
    QString numeroOrigem;
    QString dataOrigem;  // "yyyy-mm-dd"
    QString afectaCli;   // the type's effect on the customer's account
    std::array<QString, 4> motivos;  // the VAT exemption reasons
    // The points debit, accepted by the history writer before the posting;
    // the note's type and number are its document.
    internos::MovimentoPontos debito;
    QString numero;  // given by the header writer
};

struct LancamentoNotaCredito {
    enum class Fim {
        Lancada,
        SemPontos,  // the card holds fewer points than redeemed
        Recusada,   // a step refused; `motivo` says why when it can
    };
    Fim fim = Fim::Recusada;
    QString motivo;
    // The type's row was there: the note may be printed.
    bool imprime = false;
};

// Posts the note on the company connection; whatever ends before the commit
// leaves nothing of it. Database errors go to the caller, rolled back.
// strDescricaoLog names the posting in the action log.
LancamentoNotaCredito lancaNotaCreditoPontos(NotaCreditoPontos &nota, const QString &strDescricaoLog);

// Inside the posting's transaction: the link of the note to an open origin
// document no receipt has touched, both balances lowered by the value.
void liquidaOrigemNotaCredito(const NotaCreditoPontos &nota);

} // namespace wd::loyalty
