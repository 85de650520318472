#pragma once

// What a settlement tells the cash-basis VAT reads of the split rows it
// writes, so that the open balances of the document it splits need not be
// read again after each row.

#include "platform/db/ado/connection.h"
#include "platform/db/ado/read_cache.h"
#include "platform/runtime/currency.h"
#include "platform/runtime/variant.h"

#include <QList>

#include <QString>

namespace wd::ravo_cash_vat {

// A row of AtribuiIvaCaixa as inserted: its two documents, its VAT code and
// its amounts.
struct LinhaInserida {
    QString tipo0, num0, ano0, tipo1, num1, ano1, tabIva;
    Currency incidencia, montante;
};

// The row was just inserted through `escrita`; `antes` is the mark of
// `leitura` taken right before. The open balances last read on `leitura`
// take the row in when nothing else can have been written in between (the
// same connection, one statement since `antes`) and the row's keys are told
// equal or unequal to theirs for certain; otherwise they are read again.
void linhaInserida(const ado::Connection &leitura, const ado::Connection &escrita, const ado::ReadCacheMark &antes,
                   const LinhaInserida &linha);

// The document's header was just read on `conn` by its type, number and
// year as given, nothing written since: its VAT slots' columns as read
// (TabIva, TaxIva, Valor, Desconto and ValIva, 1 to 4 each) stand for the
// slots' own read within the read scope.
void escaloesLidos(const ado::Connection &conn, const QString &strCliFor, const QString &tipo, const QString &numero,
                   const QString &ano, const QList<Variant> &colunas);

} // namespace wd::ravo_cash_vat
