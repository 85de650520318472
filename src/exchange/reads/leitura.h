#pragma once

// The builders' reads: a select whose keys are bound ("?" markers, in
// order), and the current row of its recordset as values that know where
// they came from.

#include "exchange/format/origem.h"
#include "platform/db/ado/connection.h"
#include "platform/db/ado/recordset.h"

#include <QString>
#include <QStringList>

namespace wd::exchange {

// The select's rows, forward-only and read-only. Errors go to the caller.
ado::Recordset leitura(const ado::Connection &conn, const QString &sql, const QStringList &chaves);

// Runs a statement with bound values; the rows it touched. Errors go to the caller.
long executa(const ado::Connection &conn, const QString &sql, const QStringList &valores);

// The current row of a recordset of one table; the select must hold the
// table's NumRegisto, which names the row in a refusal.
class Registo {
public:
    // Made for each row: it reads the row's number once.
    Registo(const ado::Recordset &rs, QString tabela);

    Valor operator[](const QString &coluna) const;
    Origem origem(const QString &coluna) const;
    const QString &tabela() const { return m_tabela; }

private:
    ado::Recordset m_rs;
    QString m_tabela;
    QString m_registo;
};

// LeCampoTabela with the value's origin: the key column and value name the row.
Valor leCampo(const QString &tabela, const QString &coluna, const QString &colunaChave, const QString &valorChave);

} // namespace wd::exchange
