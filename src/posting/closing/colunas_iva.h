/*
 * Holds the column names in slot order, so a loop over the four slots can use one index for the
 * amount, the discount and the VAT columns alike. Index 0 stands for the column numbered 1.
 */
#pragma once

// The four columns of each VAT slot of a document row ("Valor1" to "Valor4"
// and the like), named once for every document the posting writes.

#include <QString>

#include <array>

namespace wd::posting {

using Colunas4 = std::array<QString, 4>;

// Being inline, each array is one object shared by the sources that include this header. The order
// of the names is the rule to keep, since the index chooses the slot.
inline const Colunas4 kValor{QStringLiteral("Valor1"), QStringLiteral("Valor2"), QStringLiteral("Valor3"),
                             QStringLiteral("Valor4")};
inline const Colunas4 kDesconto{QStringLiteral("Desconto1"), QStringLiteral("Desconto2"),
                                QStringLiteral("Desconto3"), QStringLiteral("Desconto4")};
inline const Colunas4 kValIva{QStringLiteral("ValIva1"), QStringLiteral("ValIva2"), QStringLiteral("ValIva3"),
                              QStringLiteral("ValIva4")};
inline const Colunas4 kTabIva{QStringLiteral("TabIva1"), QStringLiteral("TabIva2"), QStringLiteral("TabIva3"),
                              QStringLiteral("TabIva4")};
inline const Colunas4 kTaxIva{QStringLiteral("TaxIva1"), QStringLiteral("TaxIva2"), QStringLiteral("TaxIva3"),
                              QStringLiteral("TaxIva4")};
inline const Colunas4 kIvaIntra{QStringLiteral("IvaIntra1"), QStringLiteral("IvaIntra2"),
                                QStringLiteral("IvaIntra3"), QStringLiteral("IvaIntra4")};
// The slot number stands inside these names and not at their end, so appending a number to a
// common prefix would not give them.
inline const Colunas4 kTabIvaMotivoIse{QStringLiteral("TabIva1MotivoIse"), QStringLiteral("TabIva2MotivoIse"),
                                       QStringLiteral("TabIva3MotivoIse"), QStringLiteral("TabIva4MotivoIse")};

} // namespace wd::posting
