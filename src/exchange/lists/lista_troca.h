#pragma once

// The rows a list message carries (0005, 0006, 5009, 5010): each a text
// and its sub-items, in the order the exporting caller gave them.

#include "exchange/format/escrita_mensagem.h"

#include <QList>
#include <QString>
#include <QStringList>

namespace wd::exchange {

struct LinhaLista {
    QString texto;
    QStringList subItens; // sub-item 1 first

    // Sub-item i (from 1); one the row lacks reads as the empty text.
    QString subItem(int i) const { return i >= 1 && i <= subItens.size() ? subItens.at(i - 1) : QString(); }
};

using ListaTroca = QList<LinhaLista>;

// Refuses (RtError 6) a list of more rows than the message's 16-bit count holds.
void verificaTamanhoLista(const ListaTroca &lista, int maximo, const QString &codigo);
// One row of a list message: the text (15, "E"), sub-item 1 (50, "E"),
// sub-item 2 (20, "D"), sub-items 3 to 7 (20, "E") and, up to ultimoSubItem,
// sub-items 8 to 16 (20, "D"); numero names the row in a refusal.
void escreveLinhaLista(EscritaMensagem &m, const LinhaLista &linha, int numero, int ultimoSubItem);

} // namespace wd::exchange
