#pragma once

// The working set of a closing: the open lines summed into at most four VAT
// slots (a fifth code stops the closing), the other taxes, the IRS withheld,
// the document's warehouse, and the totals rounded by the entity's settings.
// It writes nothing; it reads each line's other taxes and the rounding.

#include "platform/db/ado/connection.h"
#include "platform/runtime/currency.h"

#include <QString>

#include <array>

namespace wd::posting {

// One open line as the closing reads it from MovProduto.
struct LinhaTotaisFecho {
    QString IvaTabela;
    Currency IvaTaxa, ValorIliq, TotalDesconto, ValorIva, IncidIRS, ValorIRS;
    QString Armazem, Codigo, Identifica;
};

class TotaisFecho {
public:
    // The rounding level of Arredonda_Valores_cur for each sum.
    enum Nivel { Valor = 1, Desconto = 2, Iva = 3, MerGeral = 7, DescGeral = 8, IvaGeral = 9, TotalGeral = 10 };

    // strAno: the year of the closing date.
    TotaisFecho(QString strCliFor, QString strTerceiro, QString strTipo, QString strAno, QString strArmazem,
                int formulaIVA, ado::Connection ConnLeitura);

    // Adds a line; true when it brought a fifth VAT code (the closing stops,
    // and the line's IRS and warehouse are not taken).
    bool adicionaLinha(const LinhaTotaisFecho &linha);
    // Once after the last line: the unrounded totals, then the slots rounded.
    void terminaEscaloes();
    // Once, when the entity's row was found.
    void totaisDocumento();
    // Customers: the base of the financial discount, after the totals.
    Currency baseDescontoFinanceiro() const;

    std::array<QString, 5> strTabIva;
    std::array<Currency, 5> curTaxIva{}, curValor{}, curDesconto{}, curValIva{};
    Currency curOutrosImpostos, curIncidIRS, curValorIRS;
    Currency curTotalValor, curTotalDesconto, curTotalIva, curTotalDoc;
    QString strArmazemDoc;

private:
    Currency arredonda(Currency valor, Nivel nivel);

    QString m_cliFor, m_terceiro, m_tipo, m_ano, m_armazem;
    int m_formulaIVA = 0;
    ado::Connection m_leitura;
    // A slot is taken by its first line, whether or not that line has a code.
    std::array<bool, 5> m_ocupado{};
};

} // namespace wd::posting
