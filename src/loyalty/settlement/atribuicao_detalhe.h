#pragma once

// What the settlement's files share: a document header's totals and VAT
// slots, a pair's keys, and the reads they are made from.

#include "loyalty/settlement/atribuicao.h"
#include "rules/ravo/ravo_pricing_reads.h"

#include <array>

namespace wd::loyalty {

struct Atribuicao::Cabecalho {
    struct Escalao {
        QString tabIva; // as stored
        Currency taxa, valor, desconto, valIva;
        Currency incidencia() const { return valor - desconto; }
    };
    Currency totalDoc, valorIRS, descontoFinanceiro;
    std::array<Escalao, 4> escaloes;
};

struct Atribuicao::Par {
    QString tipoBase, numeroBase, anoBase; // the settling document
    QString tipo, numero, ano;             // the settled document
    QStringList chaves(const QString &utilizador) const
    {
        return {tipoBase, numeroBase, anoBase, tipo, numero, ano, utilizador};
    }
};

// A split row as inserted: its amounts and the pair's shares it carries.
struct Atribuicao::LinhaEscrita {
    Currency incidencia, montante, descontoPP, valorIRS, descontoFinanceiro, outImpostos;
};

namespace atribuicao_detalhe {

// The rows of a pair (its seven keys bound in Par::chaves order).
inline const char *const kCondicaoPar = " Where Tipo0=? and Num0=? and Ano0=? and Tipo1=? and Num1=? and Ano1=? "
                                        "and Processado='N' and Utilizador=?";

// The four VAT slots' columns of a header, in the order Cabecalho reads them.
QString colunasEscaloes(const QString &tabela);
// A header read with colunasEscaloes after its own leading columns.
void leEscaloes(const ravo_pricing::Row &row, int primeira, Atribuicao::Cabecalho &c);

// Runs a write with its values bound in order: texts as texts, amounts as
// money (stored as they are, with no conversion of a text). Errors go to the caller.
void escreve(const ado::Connection &conn, const QString &sql, const QList<Variant> &valores);

} // namespace atribuicao_detalhe

} // namespace wd::loyalty
