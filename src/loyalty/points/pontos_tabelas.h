#pragma once

// What the points code needs of its tables beyond single reads: the flags'
// reading, the settings row, the nine values of a product line's points and
// the arithmetic the points' rules share.

#include "platform/db/ado/connection.h"
#include "platform/runtime/currency.h"
#include "platform/runtime/variant.h"

#include <array>

#include <QList>
#include <QString>
#include <QStringList>

#include <optional>

namespace wd::loyalty {

// A flag of the points tables or of a customer's points columns: yes only as
// the number 1. Null, -1 (a Boolean's true) and "True" are no.
bool sinalPontos(const Variant &valor);
bool sinalPontos(const QString &texto);

// Whether the customer takes part in points (Clientes.ClientePontos is 1).
bool ClienteComPontos(const QString &strCliente);

// The make-up and ratios of a product line's points, from the settings or a
// customer-and-product rule: 16-bit whole numbers.
struct ValoresLinhaPontos {
    qint16 ValorIliq = 0;
    qint16 ValorDesc = 0;
    qint16 ValorIVA = 0;
    qint16 PontosSomaQty = 0;
    qint16 PontosSubtraiQty = 0;
    qint16 PontosSomaValor = 0;
    qint16 ValorCarrespondenteSoma = 0;
    qint16 PontosSubtraiValor = 0;
    qint16 ValorCarrespondenteSubtrai = 0;
    bool operator==(const ValoresLinhaPontos &) const = default;
};

// Where a column of that name stands among a read's names, as LinhaLida
// finds it (the first equal without regard to case); -1 when none is.
qsizetype posicaoDaColuna(const QStringList &nomes, QLatin1String nome);

// One row read whole: its columns by name, without regard to case.
class LinhaLida {
public:
    LinhaLida() = default;
    LinhaLida(QStringList nomes, QList<Variant> valores) : m_nomes(std::move(nomes)), m_valores(std::move(valores)) {}
    // A column the row lacks is ADO's error 3265, as a recordset raises it.
    Variant campo(const QString &nome) const;
    Variant campo(QLatin1String nome) const;

private:
    template <class Nome>
    Variant procura(Nome nome) const;

    QStringList m_nomes;
    QList<Variant> m_valores;
};

// The columns of those nine values, in the order of ValoresLinhaPontos.
inline constexpr std::array<const char *, 9> colunasValoresLinhaPontos = {
    "ValorIliq",          "ValorDesc",        "ValorIVA",
    "PontosSomaQty",      "PontosSubtraiQty", "PontosSomaValor",
    "ValorCarrespondenteSoma", "PontosSubtraiValor", "ValorCarrespondenteSubtrai"};

// The nine values from valor(i), the value of the i-th of those columns, in
// their order, each converted as the run time converts to a 16-bit integer:
// halves to even, Null RtError 94, outside -32768 to 32767 RtError 6.
template <class Valor>
ValoresLinhaPontos valoresLinhaPontosDe(const Valor &valor)
{
    ValoresLinhaPontos out;
    qint16 *const campos[] = {&out.ValorIliq,        &out.ValorDesc,          &out.ValorIVA,
                              &out.PontosSomaQty,    &out.PontosSubtraiQty,   &out.PontosSomaValor,
                              &out.ValorCarrespondenteSoma, &out.PontosSubtraiValor,
                              &out.ValorCarrespondenteSubtrai};
    static_assert(std::size(campos) == colunasValoresLinhaPontos.size());
    for (size_t i = 0; i < std::size(campos); ++i)
        *campos[i] = valor(i).toInteger();
    return out;
}

// The nine values of a row (the settings or a rule), by their names.
ValoresLinhaPontos valoresLinhaPontos(const LinhaLida &linha);

// The settings: the first row PontosConfig gives (no key, no order), or each
// reader's default when there is none.
class ConfiguracaoPontos {
public:
    // "Select * from PontosConfig With (NoLock)" on conn; errors to the caller.
    static ConfiguracaoPontos le(const ado::Connection &conn);

    bool existe() const { return m_existe; }
    // A column of the row (RtError 3265 when it has none); Empty without a row.
    Variant campo(const QString &nome) const;

    // Defaults without a row: no customer change, no discount product, no
    // validity control, zero product-line values.
    bool permiteAlterarCliente() const;
    QString produtoDesconto() const;
    bool controlaDataValidade() const;
    ValoresLinhaPontos valoresLinha() const;

private:
    bool m_existe = false;
    LinhaLida m_linha;
};

// The first row of a bound select read whole; nothing when there is none.
// Errors go to the caller.
std::optional<LinhaLida> primeiraLinha(const ado::Connection &conn, const QString &sql, const QList<Variant> &valores);
// Every row of a bound select, read whole, in the order read. Errors go to
// the caller.
QList<LinhaLida> linhasLidas(const ado::Connection &conn, const QString &sql, const QList<Variant> &valores);

// The quotient the points' rules divide: valor × factor, as money, divided by
// the divisor in double precision (the run time's "/"). A Null operand is
// RtError 94 and a zero divisor RtError 11, never an infinity.
double quocientePontos(Currency valor, const Variant &factor, const Variant &divisor);

// Whole points, the fraction cut toward zero (7.9 is 7, -2.5 is -2).
Currency pontosInteiros(Currency pontos);

} // namespace wd::loyalty
