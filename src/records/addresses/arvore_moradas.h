#pragma once

#include "records/addresses/entidade_moradas.h"

#include <QIcon>
#include <QString>

namespace wd::forms {
class TreeView;
}

namespace wd::records {

// The address tree of one entity: the entry of the entity's own record
// (tag "000", seven lines, left out for the kind "T"), then one entry per
// address of the kind (every kind when blank) in code order, each with its
// lines "Deferência -> " ... "Observação -> ". Entries are bold and blue
// with the picture given, lines plain; nothing is expanded or selected.
// A failing read is skipped: no entity leaves the tree empty, failing
// addresses leave the own entry alone.
struct ArvoreMoradas {
    bool entidadeExiste = false;
    QString nomeEntidade; // its Descricao
};
ArvoreMoradas carregaArvoreMoradas(forms::TreeView &trv, const EntidadeMoradas &e, const QString &strEntidade,
                                   const QString &strTipoMorada, const QIcon &icone);

// "Deferência -> " and the others: the word left-aligned in eleven
// characters, then "-> ".
QString prefixoLinhaMorada(int n);

} // namespace wd::records
