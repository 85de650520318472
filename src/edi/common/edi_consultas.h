#pragma once

#include "platform/db/ado/command.h"
#include "platform/db/ado/connection.h"
#include "platform/db/ado/recordset.h"
#include "platform/runtime/variant.h"

#include <QList>
#include <QString>

#include <optional>
#include <vector>

namespace wd::edi {

// A select whose "?" marks take the values in order, bound, never part of
// the text; a forward-only, read-only recordset. Errors reach the caller.
ado::Recordset consulta(const ado::Connection &conn, const QString &sql, const QList<Variant> &valores);
// A statement with bound values, run for its effect.
void executa(const ado::Connection &conn, const QString &sql, const QList<Variant> &valores);
// The first row's values, read without a recordset when every value bound
// is a text; nothing when there is no row.
std::optional<QList<Variant>> primeiraLinha(const ado::Connection &conn, const QString &sql,
                                            const QList<Variant> &valores);
// The first column of the first row: Empty when there is none; a Null
// stays Null.
Variant primeiroValor(const ado::Connection &conn, const QString &sql, const QList<Variant> &valores);
// Whether a select with bound values gives a row.
bool existeLinha(const ado::Connection &conn, const QString &sql, const QList<Variant> &valores);
// A statement of fixed text made once and run again with new values bound
// ("?" marks, as `consulta` binds them), for the reads and writes repeated
// line after line. It holds no connection between runs. Errors reach the
// caller.
class ComandoEdi {
public:
    explicit ComandoEdi(QString sql);
    QString texto() const { return m_sql; }
    // A forward-only, read-only recordset.
    ado::Recordset abre(const ado::Connection &conn, const QList<Variant> &valores);
    void executa(const ado::Connection &conn, const QList<Variant> &valores);
    // As `primeiraLinha` does.
    std::optional<QList<Variant>> primeiraLinha(const ado::Connection &conn, const QList<Variant> &valores);
    std::optional<QList<Variant>> primeiraLinha(const ado::Connection &conn, const QStringList &textos);

private:
    ado::Recordset corre(const ado::Connection &conn, const QList<Variant> &valores, int opcoes);

    QString m_sql;
    ado::Command m_comando;
    QList<ado::Parameter> m_parametros; // those appended to m_comando
    std::vector<wd::db::BoundParameter> m_ligados; // a write's values, kept for the next
};

// A switch or ask flag: 1 is yes; any other value and Null no.
bool ligado(const Variant &valor);

} // namespace wd::edi
