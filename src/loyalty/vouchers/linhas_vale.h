#pragma once

// The discounted lines of a document as a voucher sees them: by origin (a
// works job, its quotation, a works measurement, an invoice), each line's
// voucher base and value from the discount levels that the rule counts.

#include "platform/runtime/currency.h"

#include <QList>
#include <QString>

#include <array>

namespace wd::loyalty::vales {

struct LinhaVale {
    QString codigo, descricao;
    Currency valorIliq;                 // the line's value before discounts
    std::array<Currency, 3> descontosDoc{}; // its own three percentages
    Currency totalDesconto;             // its discount total, as read
    Currency base;                      // the voucher base
    std::array<Currency, 3> descontos{};    // the percentages that count
    Currency valorVale;                 // the voucher value, 4 decimals
};

struct LinhasVale {
    QList<LinhaVale> linhas;
    Currency totalVale;       // the lines' voucher values added
    Currency totalDesconto;   // the document's total discount
};

// The voucher value of one line: the discount total and the base rounded
// to gCasasDecimais halves away from zero, then the counted percentages in
// cascade on the base, to 4 decimals.
void calculaLinha(LinhaVale &linha, const std::array<bool, 3> &niveis);

// The document's discounted lines by origin ("OBRAS", "AUTOS",
// "OBRAS_ORCAMENTO", "FACTURACAO" in any case; another lists nothing), read
// on gConnEmpresa, with their voucher values. strSQL_Adicional is program
// text appended to the lines' condition. Errors go to the caller.
LinhasVale leLinhasVale(const QString &strOrigem, const QString &strNumObra, const QString &strTipo,
                        const QString &strNumero, const QString &strPData, const QString &strSQL_Adicional,
                        const std::array<bool, 3> &niveis);

} // namespace wd::loyalty::vales
