#pragma once

// The cash movement of one document: a MovCaixa row per payment form by
// which it is paid, in a cash box.

#include "platform/db/ado/connection.h"
#include "platform/runtime/currency.h"
#include "platform/runtime/date.h"

#include <QList>
#include <QString>

namespace wd::posting::fecho {

// A line of a payment list: a PagaComo code and its amount as text ("," for
// thousands, "." for decimals).
struct LinhaPagamentoCaixa {
    QString strPagaComo;
    QString strValor;
};

// The 36 values of one cash movement, in the order the writer takes them;
// "out" marks what it may write back.
struct LancamentoMovCaixa {
    QString strDescricao;   // 1 the action log's description
    QString strCaixa;       // 2
    QString strData;        // 3 as typed ("dd-mm-yyyy" or "yyyy-mm-dd"); gives Data and Ano
    QString strAfecta;      // 4 the type's AfectaCaixa; "NA" writes nothing
    QString strTipo;        // 5
    QString strNumero;      // 6
    QString strPagaComo;    // 7 out: the last list line's form
    Currency curValor1, curValor2, curValor3, curValor4;              // 8-11
    Currency curDesconto1, curDesconto2, curDesconto3, curDesconto4;  // 12-15
    Currency curValIva1, curValIva2, curValIva3, curValIva4;          // 16-19
    QString strTabIva1, strTabIva2, strTabIva3, strTabIva4;           // 20-23
    Currency curTaxIva1, curTaxIva2, curTaxIva3, curTaxIva4;          // 24-27
    Currency curTotal;      // 28 out: the last list line's amount
    QString strObserva;     // 29
    QString strCambio;      // 30 out; blank: gCambioDefeito
    QString strArmazem;     // 31 out; blank: gArmazem
    QString strNomeEntidade;  // 32
    QList<LinhaPagamentoCaixa> ListaPagamentos;  // 33 empty: one row of strPagaComo and curTotal
    ado::Connection Conn;   // 34 out; closed: gConnEmpresa
    Date dtMomento;         // 35 zero: the server's clock
    QString strIdentificaMovBanco;  // 36

    Currency valor(int k) const;
    Currency desconto(int k) const;
    Currency valIva(int k) const;
    const QString &tabIva(int k) const;
    Currency taxIva(int k) const;
};

// True when the last payment form handled got its row and the ValorTotal
// written add up exactly to the total given; false otherwise, and whenever
// nothing is written. Writes only on Conn inside its open transaction
// (without one it refuses before writing, the reason in gUltimaMensagemErro);
// a database error, a duplicate row among them, reaches the caller, who rolls
// back. Shows nothing.
bool LancMovCaixa(LancamentoMovCaixa &a);

} // namespace wd::posting::fecho
