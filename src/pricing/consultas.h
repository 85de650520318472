#pragma once

// Reads of the prices and discounts with every value bound ("?" markers, in
// order), each in the type of its value as comandoComValores binds it.

#include "platform/db/ado/command.h"
#include "platform/db/ado/connection.h"
#include "platform/db/ado/recordset.h"
#include "platform/runtime/variant.h"

#include <QList>
#include <QString>

#include <optional>

namespace wd::pricing::consultas {

using Linha = QList<Variant>;
using Valores = QList<Variant>;

// Sets a parameter's type, size and value as every read here binds the
// value: in its own type, Null and Empty as Null.
void ligaValor(ado::Parameter &p, const Variant &v);
// The same type, size and value as an input value bound without a parameter.
wd::db::BoundParameter valorLigado(const Variant &v);

// The rows of a select as a forward-only, read-only recordset. Errors go to
// the caller.
ado::Recordset abre(const ado::Connection &conn, const QString &sql, const Valores &valores);
// The first row, nothing when there is none. Errors go to the caller.
std::optional<Linha> primeira(const ado::Connection &conn, const QString &sql, const Valores &valores);
// Runs a statement with its values bound; the rows it touched. Errors go to
// the caller.
long executa(const ado::Connection &conn, const QString &sql, const Valores &valores);
// The first row of a read whose failure the caller must see: it raises
// RtError whose Portuguese text names the table (also kept in Erros).
std::optional<Linha> primeiraOuErro(const ado::Connection &conn, const QString &sql, const Valores &valores,
                                    const QString &tabela);

// A condition and the values its markers take, built piece by piece.
struct Condicao {
    QString sql;
    Valores valores;
    // Appends " and <texto>" with the values of its markers.
    void e(const QString &texto, const Valores &mais = {});
};

} // namespace wd::pricing::consultas
