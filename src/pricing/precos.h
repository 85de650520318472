#pragma once

// Cost prices of a product from its stock lines: the average cost by the
// company's formula, a price as of a date and (ultimo_preco_armazem.h) the
// warehouse's last entry prices.

#include "platform/db/ado/connection.h"
#include "platform/runtime/currency.h"
#include "pricing/ultimo_preco_armazem.h"

#include <QString>

namespace wd::pricing {

// The formulas of ParamGeral.FormulaPrecoMedioCusto.
enum class FormulaPrecoMedio {
    Nenhuma = 0,        // a value other than 1 to 3: the average is 0
    SomasEntradas = 1,  // entries less returned entries since the last manual change
    MediaCorrida = 2,   // running average over the stock lines in date order
    MediaReiniciada = 3 // running average that restarts on empty real stock
};

// The formula the company's setting names: its leading number, rounded to a
// whole (halves to even: "2.5" is 2); 0, Null, unreadable or no row give 1.
FormulaPrecoMedio formulaPrecoMedioCusto(const ado::Connection &conn);

// The average cost price of strCodigo from its MovProduto lines up to strData
// (blank: no limit) and lngNumRegisto (0 or less: no limit; with
// blnDataNumRegisto as the text Data + "_" + NumRegisto against strData + "_"
// + lngNumRegisto), in strArmazem (blank: all) and under strCondicao (program
// text beginning " and"; MovProduto is MP there, and a column it shares with
// MovProdutoAlteraPMC, such as Data, must say so), with the line being posted
// counted in when strAfectaStk is "E+" or "E-" (curQuantidade at curPreco;
// formula 3 takes curValorLinha for a quantity of 0). Rounded to
// gCasasDecimaisPreco, halves away from zero; 0 when there is nothing to
// average.
// An unset or closed Conn becomes gConnEmpresa in the caller's variable. A
// read of the lines or of the manual changes that fails raises (the text names
// the table), so that no wrong average reaches the product.
Currency CalcularPrecoMedioCusto(const QString &strCodigo, const QString &strAfectaStk, Currency curPreco,
                                 Currency curQuantidade, const QString &strData, qint32 lngNumRegisto,
                                 ado::Connection &Conn, Currency curValorLinha, const QString &strArmazem,
                                 const QString &strCondicao, bool blnDataNumRegisto);

// One price column of a product: from Produtos ("PRODUTOS") as the record
// holds it, or ("MOVPRODUTO") from its latest line up to strData (blank: no
// limit) under strCondicao whose value (Null as 0) is above 0; 0 without one,
// and 0 for any other table. Column and table names in any case; the short
// and the long names of the last purchase, last cost and average cost are
// mapped to the table's; a sale price ("PRECOVENDA...") is always read from
// Produtos, and strTabela then says so. The column must be one of the table's
// (RtError otherwise). Conn must be open. Errors go to the caller.
Currency PrecoNaData(const ado::Connection &Conn, const QString &strCodigo, QString &strTabela,
                     const QString &strColuna, const QString &strData, const QString &strCondicao);

} // namespace wd::pricing
