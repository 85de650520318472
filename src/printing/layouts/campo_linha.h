#pragma once

// A field of a line section held beyond the drawing of a row: a running total
// (carried over page breaks) or one long text of a row (wrapped into lines).

#include "platform/runtime/currency.h"

#include <QString>
#include <QStringList>

namespace wd::printing::layouts {

struct CampoLinha {
    QString Coluna;  // a total's key: the value column, trimmed, lower case
    qint16 PosDoc = 0;
    Currency Total;
    QString Texto;
    qint16 x = 0;
    qint16 comprimento = 0;
    qint16 align = 0;
    QString fname;
    qint16 fsize = 0;
    bool fbold = false, fitalic = false, funderline = false;
    qint32 fcolor = 0;
    QString sepmil;
    QString sepdec;
    qint16 decimais = 0;
    qint16 convcamb = 0;
    QString Cambio;
    QStringList Linhas;
    qint16 nlobs = 0;
    qint16 Impressas = 0;
    qint16 linhainicialmemo = 0;
    float AlturaLinha = 0.0f;
    float PosY = 0.0f;
};

// The page-number places of one run: each list holds one element per place,
// "<@>" between them, in the form the print device's Show reads back.
struct MarcasPaginas {
    bool ConfDoc_PrintPageCount = false;
    QString ConfDoc_TotPag_X, ConfDoc_TotPag_Y, ConfDoc_TotPag_Comp, ConfDoc_TotPagAlign, ConfDoc_TotPagFontName,
        ConfDoc_TotPagFontSize, ConfDoc_TotPag_Bold, ConfDoc_TotPag_Italic, ConfDoc_TotPag_Underline,
        ConfDoc_TotPag_Color;
};

} // namespace wd::printing::layouts
