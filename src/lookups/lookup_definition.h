#pragma once

#include <QList>
#include <QString>
#include <QStringList>

namespace wd::lookups {

// What one table's lookup is: the search grid's query and columns, the code
// column and the column whose value goes to the label control. Most lookups
// are just one of these; the engine (lookup_engine.h) does the rest.
struct DefinicaoPesquisa {
    QString tabela;          // the base table, as the grid's record filter names it
    QString select;          // "Select <columns> from <table> With (NoLock) "
    QString colunasLista;    // the grid's column specification
    QString campoCodigo;     // searched with "/" and by a code box; the first column
    QString campoDescricao;  // written to the label; searched with "\"; the second column
    QList<QStringList> campos; // searchable fields, rows 1..n: {field, caption} (row 0 unused)
    QString caption;         // the grid's caption (empty: the grid's own)
};

} // namespace wd::lookups
