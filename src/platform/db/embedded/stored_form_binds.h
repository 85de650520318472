#pragma once

// A write's values go through the layer's column conversions
// ("tsql_to_text(?n,size,pad)", "tsql_to_money(?n)", "tsql_to_datetime(?n,0)",
// "tsql_to_float(?n,53)"): a call per column per row. Where a bound value
// already is what the conversion would give back (a text that fits, money
// bound as its ten-thousandths, a date as its stored text, a double), the
// statement is run with the bare parameter instead: the same row, without the calls.

#include "platform/db/engine.h"
#include "platform/db/tsql/tsql_lexer.h"

#include <QString>

#include <bitset>
#include <climits>
#include <memory>
#include <unordered_map>
#include <vector>

namespace wd::db::embedded {

// Holes, or parameters, by number from 0: as many as the columns of the
// widest tables' writes; those past it keep their conversions.
inline constexpr int MaxStoredFormHoles = 256;
using HoleMask = std::bitset<MaxStoredFormHoles>;

struct StoredFormHole {
    enum class Kind { Text, Money, DateTime, Float };
    Kind kind = Kind::Text;
    int parameter = 0; // from 0
    int size = -1;     // a text's size; -1 for any
    bool pad = false;  // char(n): padded to its size
    qsizetype start = 0, length = 0; // the call in the statement's text
};

// The conversions of one translated statement that bare parameters may stand
// for, and the texts made without some of them (by the mask of the holes left bare).
struct StoredForms {
    std::vector<StoredFormHole> holes;
    std::unordered_map<HoleMask, QString> variants;
};

// The conversions of a single parameter in `sql` (outside its quoted texts
// and names). A money parameter named anywhere else keeps its conversion:
// its bare form is bound differently.
StoredForms storedForms(const QString &sql);

// The literals of a text run by its shape, bound after its own parameters:
// parameter `first + k` is `(*values)[(*places)[k]]`.
struct LiteralParameters {
    const std::vector<tsql::Token> *values = nullptr;
    const std::vector<int> *places = nullptr;
    int first = INT_MAX;
};

// Which holes the values let go bare (bit i for hole i).
// `firstLiteral`: parameters from it on are the text's literals, kept converted.
HoleMask bareHoles(const StoredForms &forms, const std::vector<BoundParameter> &params, int firstLiteral);
// The same, where a literal text that already is what its text or datetime
// column keeps goes bare too (it is bound as its text either way).
HoleMask bareHoles(const StoredForms &forms, const std::vector<BoundParameter> &params,
                   const LiteralParameters &literals);

// The text with the holes of `mask` made bare parameters.
const QString &withBareHoles(const QString &sql, StoredForms &forms, const HoleMask &mask);

// The parameters (bit n for parameter n, from 0) a mask's money holes bind as
// their ten-thousandths.
HoleMask moneyAsScaled(const StoredForms &forms, const HoleMask &mask);

} // namespace wd::db::embedded
