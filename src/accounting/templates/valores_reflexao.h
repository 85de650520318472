#pragma once

// What the reflection's tree, list and writer share: the level of an account,
// the side of a branch and the money arithmetic of spreading a value.

#include "platform/runtime/currency.h"

#include <QString>

namespace wd::accounting {

// The level of an account by its first character: "9" analytic, "0" budget,
// anything else general. In this order the levels are balanced.
enum class Nivel { Geral = 0, Analitica = 1, Orcamental = 2 };
Nivel nivelDaConta(const QString &conta);

// value × percentage ÷ 100: the product exact, the quotient brought to four
// decimals with halves to even. RtError 6 beyond the money range.
Currency percentagemReflexao(Currency valor, Currency percentagem);
// ArredondaValor in mode 1 to the decimals of the list's amounts (the first
// of gDecimaisReflexao) and to those of VAT amounts (the second).
Currency arredondaValorReflexao(Currency valor);
Currency arredondaIvaReflexao(Currency valor);

// The side of a branch from its template code: "C" and "D" as they are, "O"
// the entry's side as it is, "I" the side opposite to a "C" or "D" entry;
// any other code (and "I" on another entry side) gives no side.
QString ladoDoRamo(const QString &codigo, const QString &ladoEntrada);

} // namespace wd::accounting
