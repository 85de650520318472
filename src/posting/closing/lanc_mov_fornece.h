#pragma once

// The header row of one supplier document in MovFornece, written when an open
// document is closed into a numbered one.

#include "platform/db/ado/connection.h"
#include "platform/runtime/currency.h"

#include <QString>

#include <functional>

namespace wd::posting::fecho {

// The further values of a supplier header; reset at the end of a normal run.
struct OutrosDadosMovFornece {
    QString strSaftMovementComments;
    qint16 blnSaldoZero = 0;  // -1: SaldoDoc 0
    QString strContribuinte;  // tax number when a name or an address is given
    QString strObservaParaRecibo;
};

// The 54 values of one header, in the order the writer takes them; "out"
// marks what it may write back, also when it refuses.
struct LancamentoMovFornece {
    QString strDescricaoLog;  // 1 the action log's description
    QString strFornecedor;    // 2
    QString strDescricao;     // 3 blank: the supplier's
    QString strMorada;        // 4
    QString strLocal;         // 5
    QString strCodPostal;     // 6
    QString strDeferencia;    // 7
    QString strData;          // 8 "yyyy-mm-dd"
    QString strAfecta;        // 9
    QString strModulo;        // 10 "FF" from the closing
    QString strTipo;          // 11
    QString strNumero;        // 12 out; blank: drawn
    QString strAno;           // 13 out; blank: the year of strData
    QString strNaoLido;       // 14 accepted and not read
    QString strPagaComo;      // 15 out; blank: the supplier's
    Currency curCondPag;      // 16 days
    QString strDataVenc;      // 17 out; empty: strData plus curCondPag days
    Currency curValor1, curValor2, curValor3, curValor4;              // 18-21 out
    Currency curDesconto1, curDesconto2, curDesconto3, curDesconto4;  // 22-25
    Currency curValIva1, curValIva2, curValIva3, curValIva4;          // 26-29 out
    QString strTabIva1, strTabIva2, strTabIva3, strTabIva4;           // 30-33
    Currency curTaxIva1, curTaxIva2, curTaxIva3, curTaxIva4;          // 34-37
    Currency curDescFinVal;   // 38 stored only
    Currency curDescFinPer;   // 39 stored only
    Currency curTotalDoc;     // 40 out: recomputed, unrounded
    QString strObservaExt;    // 41
    QString strObserva;       // 42
    QString strArmazem;       // 43
    QString strCambio;        // 44 out; empty: gCambioDefeito
    Currency curValCambio;    // 45 out; 0: 1
    QString strCodigoMorada;  // 46 out; blank: "000"
    QString strNumeroFor;     // 47 out; blank: strNumero
    QString strDataFor;       // 48 out; blank: strData
    qint16 blnOutrosImpostos = -1;  // 49 -1: the other taxes join the VAT slots
    ado::Connection ConnLanc;       // 50 out; closed: gConnEmpresa
    Currency curIncidIRS;     // 51
    Currency curValorIRS;     // 52 subtracted from the total
    QString strPais;          // 53 blank: the supplier's
    OutrosDadosMovFornece OutrosDados;  // 54 out

    // Slot k (1 to 4) of the four slot groups.
    Currency &valor(int k);
    Currency &desconto(int k);
    Currency &valIva(int k);
    const QString &tabIva(int k) const;
    Currency taxIva(int k) const;
};

// The document number when the header was written, else the empty text with
// the reason in gUltimaMensagemErro (a header already there, a supplier that
// does not exist, a signature refused, no open transaction on ConnLanc, or a
// control value that could not be made for the header just stored).
// Writes only on ConnLanc inside its open transaction, which it neither
// commits nor rolls back: on an empty text or a database error the caller
// rolls back. Shows nothing.
QString LancMovFornece(LancamentoMovFornece &a);

} // namespace wd::posting::fecho
