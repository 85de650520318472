#pragma once

// Reads shared by the price, VAT and fiscal rules: single rows of selects
// whose keys are bound parameters ("?" markers, in order).

#include "core/money/dinheiro.h"
#include "platform/db/ado/connection.h"
#include "platform/db/ado/read_cache.h"
#include "platform/runtime/currency.h"
#include "platform/runtime/variant.h"

#include <QList>
#include <QString>
#include <QStringList>

#include <functional>
#include <optional>
#include <tuple>

namespace wd::ravo_pricing {

using Row = QList<Variant>;

// The first row, nothing when there is none. Errors go to the caller.
std::optional<Row> linha(const ado::Connection &conn, const QString &sql, const QStringList &chaves);
// Every row. Errors go to the caller.
QList<Row> linhas(const ado::Connection &conn, const QString &sql, const QStringList &chaves);
// Every row, each handed to `cadaUma` as the read moves on. The embedded
// engine keeps such a read open meanwhile: the reads `cadaUma` makes then run
// in its one read transaction, on the rows as they stood when it began (a
// write first reads the rest ahead). Errors go to the caller.
void paraCadaLinha(const ado::Connection &conn, const QString &sql, const QStringList &chaves,
                   const std::function<void(const Row &)> &cadaUma);
// Runs a statement with bound keys; the rows it touched. Errors go to the caller.
long executa(const ado::Connection &conn, const QString &sql, const QStringList &chaves);
// The first row of a read whose failure must not become a rule: a failure
// raises RtError (its number) whose text names the table, also kept in Erros.
std::optional<Row> linhaOuErro(const ado::Connection &conn, const QString &sql, const QStringList &chaves,
                               const QString &tabela);
// As linhaOuErro, but only `quantas` values of the row from `primeira` on
// (the read is the same; the rest of the row is not copied).
std::optional<Row> valoresOuErro(const ado::Connection &conn, const QString &sql, const QStringList &chaves,
                                 const QString &tabela, int primeira, int quantas);
// linhaOuErro for a read that stays the same while a document is priced or
// taxed (a user's setting, an entity's roundings, a VAT code): within the
// document's ado::ReadCacheScope it runs once, until a statement of this
// program writes `tabela`; without a scope, every time.
std::optional<Row> linhaGuardada(const ado::Connection &conn, const QString &sql, const QStringList &chaves,
                                 const QString &tabela);
// A value worked out of reads that linhaGuardada keeps, for the last key it
// was asked with: while the connection's read cache mark stays the same (the
// same scope, connection and database, no statement since that may have
// written), those reads would answer the same, and so the value stands.
// Outside a scope the mark is invalid and nothing is handed back.
// A key of several texts is a std::tuple of them, asked with std::tie (no copies).
template <class Chave, class Valor>
class GuardadoNaMarca {
public:
    template <class K>
    const Valor *de(const ado::ReadCacheMark &marca, const K &chave) const
    {
        return m_marca == marca && m_chave == chave ? &m_valor : nullptr;
    }
    template <class K>
    void guarda(const ado::ReadCacheMark &marca, const K &chave, const Valor &valor)
    {
        m_marca = marca;
        m_chave = Chave(chave);
        m_valor = valor;
    }

private:
    ado::ReadCacheMark m_marca;
    Chave m_chave{};
    Valor m_valor{};
};

// textoOuErro the same way.
QString textoGuardado(const ado::Connection &conn, const QString &tabela, const QString &coluna,
                      const QString &colunaChave, const QString &valorChave);

// The first row of a read that a rule passes over when it fails.
std::optional<Row> linhaOuNada(const ado::Connection &conn, const QString &sql, const QStringList &chaves);

// A column named by a setting, of the row of tabela (program text) whose
// Codigo is the code, read as that one column (a delimited identifier).
// Nothing for no row or no such column; any other failure raises as
// linhaOuErro does.
std::optional<Variant> colunaDoRegisto(const ado::Connection &conn, const QString &tabela, const QString &codigo,
                                       const QString &coluna);

// A column of the row of tabela whose Codigo is the code, for the lines of a
// document that read their product's row column by column: within the
// document's read scope the columns that tabela was asked for so far are read
// together, once a row, so that the line's next columns need no statement.
// Outside a scope, or when that read fails (a name that is no column among
// them), `umaSo` answers: the one column's own read and its errors. Nothing
// for no row.
std::optional<Variant> colunaGuardada(const ado::Connection &conn, const QString &tabela, const QString &codigo,
                                      const QString &coluna,
                                      ado::BorrowedCall<std::optional<Variant>> umaSo);

// What linhaGuardada or colunaGuardada would hand from the rows kept within
// the document's read scope, asking nothing of the database: nothing when
// they would have to read (no scope, a row not kept or written since, a
// column not yet read with the others).
std::optional<ado::CachedRow> linhaJaGuardada(const ado::Connection &conn, const QString &tabela, const QString &sql,
                                              const QStringList &chaves);
std::optional<std::optional<Variant>> colunaJaGuardada(const ado::Connection &conn, const QString &tabela,
                                                       const QString &codigo, const QString &coluna);

// One column (program text) of the first row of tabela whose colunaChave is
// the value, as text: "" for no row or a Null. A failure raises as
// linhaOuErro does.
QString textoOuErro(const ado::Connection &conn, const QString &tabela, const QString &coluna,
                    const QString &colunaChave, const QString &valorChave);

// The same for several columns of the row at once: one value per column,
// nothing for no row; a failure (a name that is no column among them)
// raises, so that the caller can read them one by one.
std::optional<Row> colunasDoRegisto(const ado::Connection &conn, const QString &tabela, const QString &codigo,
                                    const QStringList &colunas);

// Raises the failure of a read as the rules report it: the table named.
[[noreturn]] void falhaLeitura(const QString &tabela, const std::exception &e);

// Whether a rule's text is exactly that one letter, as == QLatin1String("C")
// tells it, for the tests a line makes again and again.
inline bool eLetra(const QString &texto, char letra) { return texto.size() == 1 && texto.front() == QLatin1Char(letra); }

// Values of a row: Null and Empty as 0 or "".
using montantes::dinheiro;
int inteiro(const Variant &v);
QString texto(const Variant &v);

// The value as the run time converts a double to Currency (halves to even).
inline Currency cur(double x) { return Currency::fromDouble(x); }
inline double dbl(Currency c) { return c.toDouble(); }
// value × rate / 100: the exact product, then divided by 100 in double.
Currency percentagemDe(Currency valor, Currency taxa);

} // namespace wd::ravo_pricing
