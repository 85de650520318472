#pragma once

#include <QList>

namespace wd::edi {

// How a field of a received flat file is read from its columns.
enum class Leitura {
    Texto,        // trimmed
    Texto10,      // trimmed, its first 10 characters, trimmed again
    Numero,       // the run time's val
    Data,         // yyyy mm dd pieces joined "yyyy-mm-dd", unchecked
    DataValida,   // the same, or "" when no calendar date
    DataExibida,  // yyyymmdd... as "dd-mm-yyyy", "" when blank
    Valor,        // amount text ("," thousands, "." decimals), regional form
    Parceiro,     // 20 columns of EAN to the partner's code
    Produto,      // 20 columns to the company's product, or "§§_" + the code
    Produto38,    // the Number of columns 183-197 times that of 135-149
};

// One field of a reader: its number, the tag of the lines it is read from
// and its columns (from 1, both ends included).
struct CampoEdi {
    int numero;
    const char *etiqueta;
    int inicio;
    int fim;
    Leitura leitura;
};

// The fields of a received invoice and of a received order.
const QList<CampoEdi> &camposFactura();
const QList<CampoEdi> &camposEncomenda();

} // namespace wd::edi
