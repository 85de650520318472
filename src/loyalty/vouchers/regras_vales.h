#pragma once

// The voucher rules of Vales_Config as the voucher feature matches them,
// and the lock under which vouchers are numbered, spent and annulled.

#include "platform/db/ado/connection.h"
#include "platform/runtime/currency.h"
#include "rules/ravo/ravo_pricing_reads.h"

#include <QString>

#include <optional>

namespace wd::loyalty::vales {

using ravo_pricing::Row;

// Whether the user's code stands in the list as a whole item. Items are
// separated by any character that is neither a letter nor a digit; a list
// without separators is read two characters at a time ("0102": 01 and 02).
bool utilizadorNaLista(const QString &lista, const QString &utilizador);

// A LIKE pattern that contains the code, its wildcards escaped with "\".
QString padraoContem(const QString &codigo);

// The first rule, in the table's order, whose column `colunaTipos` (program
// text: "Tipos" or "TiposAbate") contains the type (every rule when the type
// is blank) and whose Utilizadores names the session's user. The row holds
// the columns `colunas` (program text) in their order. Errors go to the caller.
std::optional<Row> regraDoUtilizador(const QString &colunaTipos, const QString &tipo, const QString &colunas);

// The columns `colunas` of the table's first row; nothing for an empty table.
std::optional<Row> primeiraConfiguracao(const QString &colunas);

// Takes the customers' lock row inside the transaction open on conn, so that
// vouchers are numbered, spent and annulled by one workstation at a time.
// Raises when the table lacks its row.
void bloqueiaClientes(const ado::Connection &conn);

// The next voucher number: the highest NumeroVale plus 1, ten digits
// ("0000000001" for an empty ledger).
QString proximoNumeroVale(const ado::Connection &conn);

// The series of a rest of the voucher: the greatest series read as a
// number (empty or not numeric counts 0) plus 1, as a whole number.
QString proximaSerie(const ado::Connection &conn, const QString &numeroVale);

// An amount as the voucher windows show it: gCasasDecimais decimals, ","
// between thousands, "." before the decimals; and such a text read back.
QString montante(Currency valor);
Currency valorDoTexto(const QString &texto);

// A column of the document type's TabTipoMov row; "" for none.
QString campoTipo(const QString &tipo, const QString &coluna);

// Whether a voucher valid until the date (stored form; empty never expires)
// has expired on the date (stored form) it is spent.
bool valeExpirado(const QString &dataValidade, const QString &dataUso);

} // namespace wd::loyalty::vales
