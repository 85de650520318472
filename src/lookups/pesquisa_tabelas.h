#pragma once

#include "platform/db/ado/connection.h"

#include <QString>

class QWidget;

namespace wd::lookups {

// The lookup family: one member per table, each a lookup of a code typed in
// a code box or chosen in the search grid, its description written to a
// label control. Members that are definitions only pass theirs to the
// engine (lookup_engine.h); the error reporter Erros stays in core/errors.
class PesquisaTabelas {
public:
    // Users (table Utilizador): the chosen user's Login goes to the label
    // control. A null connection is gConnEmpresa.
    bool Utilizadores(QWidget *txtCodigo, QWidget *lblDescricao, bool blnMostraPesquisa,
                      const QString &strCondicao = {}, const QString &strDescricaoDefeito = {},
                      const ado::Connection *conn = nullptr);
};

// The one instance.
PesquisaTabelas &gPesquisaTabelas();

} // namespace wd::lookups
