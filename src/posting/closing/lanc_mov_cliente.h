#pragma once

// The customer document header: one MovCliente row, with its four VAT slots,
// other taxes, totals, balance, signature, control value and registration
// signature, written inside the caller's transaction, or refused with the
// reason in gUltimaMensagemErro.

#include "platform/db/ado/connection.h"
#include "platform/runtime/currency.h"

#include <QString>

#include <array>

namespace wd::posting {

// The further data of one customer document. Flags: -1 true, 0 false.
struct OutrosDadosMovCliente {
    Currency curDescontoFinanceiroPerc;
    Currency curDescontoFinanceiro;  // deducted from the computed total
    Currency curValorForcado;        // above 0: replaces Valor
    Currency curDescontoForcado;     // above 0: replaces Desconto
    Currency curIvaForcado;          // above 0: replaces Iva
    qint16 blnMantemIva = 0;         // the slot VAT is never recomputed from the rates
    QString strSerieRecuperado, strNumeroRecuperado;
    QString strDataPrint;  // "yyyy-mm-dd"
    Currency curTotalDocPrint;
    std::array<QString, 4> strTabIvaMotivoIse;
    QString strSaftMovementComments;
    qint16 blnSaldoZero = 0;  // SaldoDoc 0
};

// The writer's arguments; (W) those it hands back.
struct ArgumentosLancMovCliente {
    QString strDescricaoLog;
    QString strCliente, strDescricao, strMorada, strLocal, strCodPostal, strDeferencia;
    QString strData;  // "dd-mm-yyyy" or "yyyy-mm-dd"
    QString strAfecta, strModulo, strTipo;
    QString strNumero;    // (W) blank: the type's next number
    QString strAno;       // (W) blank: the year of strData
    QString strVendedor;  // (W) blank: the customer's, then "01"
    QString strPagaComo;  // (W) blank: the customer's
    Currency curCondPag;
    QString strDataVenc;  // (W) empty: strData plus curCondPag days
    std::array<Currency, 4> curValor{};     // (W) the slots' other taxes added
    std::array<Currency, 4> curDesconto{};
    std::array<Currency, 4> curValIva{};    // (W) the other taxes' VAT added; by formula
    std::array<QString, 4> strTabIva;
    std::array<Currency, 4> curTaxIva{};
    Currency curDescFinVal, curDescFinPer;
    Currency curTotalDoc;  // (W) as stored
    QString strObservaExt, strObserva;
    QString strArmazem;       // (W) blank: gArmazem
    QString strCambio;        // (W) empty: gCambioDefeito
    Currency curValCambio;    // (W) 0: 1
    QString strCodigoMorada;  // (W) blank: "000"
    QString strContribuinte;
    Currency curIncidIRS, curValorIRS;
    QString strUtilizador;  // (W) blank: gUtilizador
    QString strCarga, strDescarga, strMatricula;
    QString strCobrador;  // (W) blank: the customer's
    Currency curJuro, curImpSelo;
    QString strPais;  // blank: the customer's
    ado::Connection ConnLanc;  // (W) closed: gConnEmpresa
};

// Writes the header and returns its number, or an empty text (the reason in
// gUltimaMensagemErro). Runs only inside a transaction open on ConnLanc, which
// the caller commits, or rolls back on an empty text (a control value that
// cannot be made for the stored header leaves it there until then);
// OutrosDados is reset after a run that reached the customer's row, except on
// the refusals that cancel the new row or fail its control value.
QString LancMovCliente(ArgumentosLancMovCliente &a, OutrosDadosMovCliente &OutrosDados);

} // namespace wd::posting
