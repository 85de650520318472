#pragma once

// What the two receipt fills share: the party side of a type, the side
// connection, reading values that a null leaves as they were.

#include "platform/db/ado/connection.h"
#include "platform/db/ado/recordset.h"
#include "platform/runtime/currency.h"

#include <QString>

namespace wd::printing::receipt_fill {

// "C" for "CL"/"FC", "F" for "FO"/"FF", "" for any other module or type.
QString ladoDoTipo(const QString &strTipo);

// A second connection to the company database for one fill's reads.
class LigacaoLateral {
public:
    LigacaoLateral();
    ~LigacaoLateral();
    LigacaoLateral(const LigacaoLateral &) = delete;
    LigacaoLateral &operator=(const LigacaoLateral &) = delete;
    ado::Connection &ligacao() { return m_conn; }
    // A forward-only, read-only read.
    ado::Recordset le(const QString &sql);

private:
    ado::Connection m_conn;
};

// The first row's column, when there is a row and the value is not null.
void leTexto(const ado::Recordset &rs, const QString &coluna, QString &valor);
void leValor(const ado::Recordset &rs, const QString &coluna, Currency &valor);
// A date as "yyyy-mm-dd" (through GData and PData).
void leData(const ado::Recordset &rs, const QString &coluna, QString &valor);

// The condition of the receipt's lines: tiporec, numrec and anorec.
QString condicaoLinhas(const QString &strTipo, const QString &strNumero, const QString &strAno,
                       const QString &prefixo = {});

} // namespace wd::printing::receipt_fill
