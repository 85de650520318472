#pragma once

#include "platform/db/ado/connection.h"
#include "platform/runtime/currency.h"

#include <QString>

namespace wd::db { class EmbeddedEngine; }

namespace wd::pricing {

// A customer's balance from the MovCliente headers: the sum of strCampo
// ("TotalDoc" when blank, written back) over "D+" and "C-" less its sum over
// "C+" and "D-", from the calculation year (gAnoCalculo) on, up to strData
// when it is given, for the customer when strCliente is not blank (every
// customer otherwise). The two sums go to curDebito and curCredito; an empty
// sum (no row) leaves the caller's value (0 as callers pass it).
// blnTemMovimentos says whether either is not 0. A closed connection means
// gConnEmpresa, written back. A sum that fails raises (the text names
// MovCliente). strCampo is program text; the values are bound.
Currency Calcula_Saldo_Cliente(const QString &strCliente, const QString &strData, bool &blnTemMovimentos,
                               Currency &curDebito, Currency &curCredito, ado::Connection &conn, QString &strCampo);

// What is covered of one document (TotalDoc less this is what is open): its
// receipt lines not yet processed (Valor + DescontoPP + ValorIRS_Integra; a
// Null Valor adds nothing) and its settlements in Atribui on either side, of
// the entity strTerceiro of kind strCliFor ("C" or "F"). 0 without any. Reads
// go to gConnEmpresa; a sum that fails raises (the text names the table).
Currency Calcula_Valor_Pendente_Recibo(const QString &strTipo, const QString &strNumero, const QString &strAno,
                                       const QString &strCliFor, const QString &strTerceiro);

// An amount between the company's default currency and strCambio, through the
// euro, by the quotation mode ParamGeral.FormulaCalcCambioB (read every call):
// direction "-" from the default currency into strCambio, "+" back; any
// other direction 0. A blank code becomes gCambioDefeito (written back); the
// default currency (any letter case) comes back unchanged with nothing read.
// Rates are the Cambios rows' Valor as money; a code without a row has the
// rate 1. The result keeps four decimals (halves to even at each step) and is
// not rounded further. A Null or zero rate, an unreadable ParamGeral or
// Cambios and an amount beyond the money range raise RtError whose Portuguese
// text names the currency or the table.
Currency Converte_Valor_Cambio(Currency curValor, QString &strCambio, const QString &strDireccao);

// What a user typed in a product field as a product's code. With a supplier
// and blnRefFornecedor: the product of that supplier's reference (empty for
// none). Otherwise what the company's procedure ConverteCodigoProduto makes
// of the text (the text itself when the procedure cannot run). When no
// product has that code and the text is a bar code, the bar code's base
// product. The result may be empty or a code no product has; nothing is
// reported or raised. Reads go to gConnEmpresa.
QString Obtem_Codigo_Produto(const QString &strCodigo, const QString &strFornecedor, bool blnRefFornecedor);

// The embedded server's stand-in for ConverteCodigoProduto, which a real
// company database has from the suite: it leaves @Produto as given.
void registerConverteCodigoProduto(db::EmbeddedEngine &engine);

// Gives the business rules the customer balance of the credit-limit control;
// start-up calls it once.
void instalaCalculos();

} // namespace wd::pricing
