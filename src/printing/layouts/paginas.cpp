/*
 * Records where the total page count must be printed once it is known. Each call adds one place to
 * ten parallel text lists in m_paginas, so the n-th entry of every list describes the same place.
 * The first call, told by ConfDoc_PrintPageCount still being false, empties the lists and sets the
 * flag.
 */
#include "printing/layouts/print_doc_2004.h"

#include "core/ediv/ediv.h"

namespace wd::printing::layouts {

namespace paginas_cpp {

const QString kSeparador = QStringLiteral("<@>");

QString booleano(bool valor) { return valor ? QStringLiteral("True") : QStringLiteral("False"); }

} // namespace paginas_cpp

void PrintDoc_2004::Guarda_Posicao_Paginas(qint16 x, qint16 y, float comprimento, qint16 align, const QString &fname,
                                           qint16 fsize, bool fbold, bool fitalic, bool funderline, qint32 fcolor)
{
    using namespace paginas_cpp;
    MarcasPaginas &m = m_paginas;
    QString *listas[] = {&m.ConfDoc_TotPag_X,        &m.ConfDoc_TotPag_Y,         &m.ConfDoc_TotPag_Comp,
                         &m.ConfDoc_TotPagAlign,     &m.ConfDoc_TotPagFontName,   &m.ConfDoc_TotPagFontSize,
                         &m.ConfDoc_TotPag_Bold,     &m.ConfDoc_TotPag_Italic,    &m.ConfDoc_TotPag_Underline,
                         &m.ConfDoc_TotPag_Color};
    // Must be read before the flag is set below, as it also decides on the separators.
    const bool primeira = !m.ConfDoc_PrintPageCount;
    if (primeira) {
        for (QString *lista : listas)
            lista->clear();
    }
    m.ConfDoc_PrintPageCount = true;
    // Numbers without separators, "." before decimals: what Show reads back.
    const QString valores[] = {QString::number(x),
                               QString::number(y),
                               gEDiv().CurToSQL(Currency::fromDouble(double(comprimento))),
                               QString::number(align),
                               fname,
                               QString::number(fsize),
                               booleano(fbold),
                               booleano(fitalic),
                               booleano(funderline),
                               QString::number(fcolor)};
    for (int i = 0; i < 10; ++i) {
        // Tests for the first call, not for an empty list, so an empty font name still holds its
        // place. X values 10 and 150 give "10<@>150".
        if (!primeira)
            *listas[i] += kSeparador;
        *listas[i] += valores[i];
    }
}

} // namespace wd::printing::layouts
