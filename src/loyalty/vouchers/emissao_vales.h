#pragma once

// The ledger writes of the issue window: a new voucher, or the annulment of
// a customer's open vouchers, each in one transaction of gConnEmpresa under
// the customers' lock (so that two workstations never take one number, nor
// annul one rest twice).

#include "platform/runtime/currency.h"

#include <QString>

#include <functional>

namespace wd::loyalty::vales {

// The document that issues or annuls: type, number and date "yyyy-mm-dd".
struct DocumentoVale {
    QString cliente, tipo, numero, data;
};

// Runs the body in a transaction of gConnEmpresa (joining one the caller
// holds) under the customers' lock. The body's False, or an error, rolls a
// transaction of its own back; an error then goes on to the caller.
bool sobBloqueio(const std::function<bool()> &corpo);

// The validity of a voucher issued on the date: the date plus the days of
// the first rule's Duracao (empty or not numeric: none), "yyyy-mm-dd".
QString dataValidade(const QString &data);

struct Emissao {
    QString numero;       // the number taken
    bool gravado = false; // False: the issue row was not stored (rolled back)
};
// A new voucher of the value for the document: its number and issue row.
Emissao emiteVale(const DocumentoVale &doc, Currency valor, const QString &observacao);

struct Anulacao {
    bool gravado = true;  // False: a use row was not stored (all rolled back)
    QString numeroRecusado;
    Currency resto;       // what no open voucher covered (dropped)
};
// Use rows for the annulling document over the customer's live vouchers, in
// number and series order, until the value is covered.
Anulacao anulaVales(const DocumentoVale &doc, Currency valor, const QString &observacao);

} // namespace wd::loyalty::vales
