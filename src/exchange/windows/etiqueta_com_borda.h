#pragma once

#include <QLabel>

namespace wd::exchange {

// A bordered label of the exchange windows, named as the window names it.
inline QLabel *etiquetaComBorda(QWidget &pai, const char *nome, Qt::Alignment alinhamento = Qt::AlignLeft | Qt::AlignVCenter)
{
    auto *l = new QLabel(&pai);
    l->setObjectName(QString::fromLatin1(nome));
    l->setFrameShape(QFrame::Panel);
    l->setFrameShadow(QFrame::Sunken);
    l->setAlignment(alinhamento);
    return l;
}

} // namespace wd::exchange
