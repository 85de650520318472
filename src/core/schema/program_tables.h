#pragma once

// The program's own tables (the service tables and records), kept up to date
// at every load of the main window: what is missing is created, what exists is
// left as it is. There is no version number for them.

#include "platform/db/ado/connection.h"

#include <QList>
#include <QString>

namespace wd {

struct ProgramColumn {
    QString nome;
    QString tipo; // T-SQL type; every column allows NULL
};

struct ProgramIndex {
    QString nome;
    QString campos;
    bool unico = false;
};

struct ProgramTable {
    QString nome;
    QList<ProgramColumn> campos; // after the identity column NumRegisto, in order
    QList<ProgramIndex> indices;
};

// The eleven tables, their columns and indexes.
const QList<ProgramTable> &tabelasPrograma();

// What one upgrade run did.
struct UpgradeResult {
    int tabelasCriadas = 0;
    int camposAdicionados = 0;
    int indicesCriados = 0;
    int total() const { return tabelasCriadas + camposAdicionados + indicesCriados; }
};

// Creates each missing table, column and index on the connection; objects
// that exist make their statement fail, which is passed over. Shows nothing.
UpgradeResult actualizaTabelasPrograma(wd::ado::Connection &conn);

} // namespace wd
