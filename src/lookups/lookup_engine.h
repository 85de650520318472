#pragma once

#include "lookups/lookup_definition.h"
#include "platform/db/ado/connection.h"

#include <QString>

class QWidget;

namespace wd::lookups {

// One call of a lookup: where the code and the label are, whether the grid
// opens, the caller's extra condition (" And ..."), the label's text when a
// code has no row, and the connection (nullptr: gConnEmpresa).
struct PedidoPesquisa {
    QWidget *txtCodigo = nullptr;
    QWidget *lblDescricao = nullptr;
    bool blnMostraPesquisa = false;
    QString strCondicao;
    QString strDescricaoDefeito;
    const ado::Connection *conn = nullptr;
};

// The lookup engine. With the grid: the label's text beginning with "\" is
// the initial search on the description column (ordered by it), with "/" on
// the code; otherwise the code box's text on the code; the chosen row's code
// goes to the code box and its description to the label. Without the grid:
// the code box's code is read and its description (or the default text)
// written to the label. Errors are ignored. True when a row was chosen or
// found.
bool executaPesquisa(const DefinicaoPesquisa &definicao, const PedidoPesquisa &pedido);

// The text of a text box, label or button, and its setting; other widgets
// have none.
QString textoDe(const QWidget *controlo);
void mudaTexto(QWidget *controlo, const QString &texto);

} // namespace wd::lookups
