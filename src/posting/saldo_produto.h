#pragma once

// The stock balance of a product through the company database's
// "SaldoProduto" procedures, and those procedures for the embedded server.

#include "platform/db/ado/connection.h"
#include "platform/runtime/currency.h"
#include "rules/ravo/stock_services.h"

namespace wd::db {
class EmbeddedEngine;
}

namespace wd {

// The balance for the keys given, through the procedure that matches them
// (the general one for any variant key, or with blnGeral). An unset
// connection becomes gConnEmpresa in the caller's variable; a closed one is
// opened with its own settings. A blank product gives 0 without a query; a
// failure is reported ("SP Saldo do Produto") and gives 0.
Currency CalculaSaldoProduto(const ChavesSaldoProduto &chaves, ado::Connection &conn, bool blnVariante = false,
                             bool blnGeral = false);

// The same without a message: a failure (a Null @Existencia included) is
// raised to the caller, for a posting that must refuse its line instead.
Currency SaldoProdutoSemAviso(const ChavesSaldoProduto &chaves, ado::Connection &conn, bool blnVariante = false,
                              bool blnGeral = false);

// The procedure CalculaSaldoProduto chooses for the keys.
QString procedimentoSaldoProduto(const ChavesSaldoProduto &chaves, bool blnGeral);

// Σ QuantNormal of the product's lines not annulled ("E+" and "S-" add,
// "E-" and "S+" subtract) for the eight procedures; a key of "%" adds no
// condition, an empty one means the lines without it; @Existencia is never
// Null.
void registerSaldoProduto(db::EmbeddedEngine &engine);

namespace posting {
// The rules' stock balance is this one from now on.
void instalaSaldoProduto();
} // namespace posting

} // namespace wd
