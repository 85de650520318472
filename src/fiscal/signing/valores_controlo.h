#pragma once

// The value forms of the control texts and a row read by column name, where a
// column the table lacks reads as absent.

#include "platform/db/ado/recordset.h"
#include "platform/runtime/variant.h"

#include <QHash>
#include <QString>

#include <optional>

namespace wd::fiscal::controlo {

// The row's columns by name, without regard to case (the first of equal
// names, as the recordset's own look-up finds them).
class ColunasLidas {
public:
    explicit ColunasLidas(const ado::Recordset &rs);
    // The current row's value; nothing when the table has no such column.
    std::optional<Variant> valor(const QString &coluna) const;
    // The column's place, looked up once for many rows; nothing as above.
    std::optional<int> indice(const QString &coluna) const;
    // The current row's value at a place indice gave.
    Variant valorEm(int indice) const;

private:
    ado::Recordset m_rs;
    ado::Fields m_campos; // looked up by the recordset's own index of names
};

QString formaTexto(const Variant &v);
// Currency of four decimals written by EDiv.CurToSQL, trimmed.
QString formaValor(const Variant &v);
// "yyyy-mm-ddTHH:mm:ss"; a fraction of a second rounded to the nearest second.
QString formaDataHora(const Variant &v);
// The nearest integer to the leading number of the text, halves to even; 0
// outside -32768 to 32767.
QString formaInteiroCondPag(const Variant &v);

// The number at the start of a version text ("000400000345" is 400000345);
// 0 when there is none.
qint64 numeroVersao(const QString &versao);

} // namespace wd::fiscal::controlo
