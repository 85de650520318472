#pragma once

// The values of a template row as the reflection reads them: a column that is
// missing or Null reads as 0 or the empty text, so that no step stops halfway.

#include "platform/db/ado/recordset.h"
#include "platform/runtime/currency.h"
#include "platform/runtime/variant.h"

#include <QString>

#include <array>

namespace wd::accounting {

// The template columns the reflection reads from each row.
enum class ColunaTemplate {
    Path, PathRelative, Contacp, PercReflex, Acerto1, NaoSomaPai, Afecta, Diario, DescritivoPrincipal, Descricao,
    PodeAlterar, SinalRecap, Contribuinte, CodIva, ContaIva, TaxaIva, TaxaIvaIncluido, Combustiveis, Valimposto,
    Quantas
};

// The values of the current row of a template by column, each column looked
// up by name once for the whole result, not once for each row read. A
// missing column reads Null; inteiro is a 16-bit whole number (halves to
// even, RtError 6 beyond its range).
class ColunasTemplate {
public:
    explicit ColunasTemplate(const ado::Recordset &rs);
    Variant campo(ColunaTemplate c) const;
    QString texto(ColunaTemplate c) const { return campo(c).toStringOrEmpty(); }
    Currency dinheiro(ColunaTemplate c) const;
    qint16 inteiro(ColunaTemplate c) const;

private:
    const ado::Recordset &m_rs;
    std::array<int, size_t(ColunaTemplate::Quantas)> m_indices{}; // -1: not in the result
};

// The rows of templatesreflexaoramos of a main account (without dots) and
// tipo 0, in path order, the account bound; `juncoes` adds joined columns and
// tables after "T.*" and the table.
ado::Recordset abreTemplate(const ado::Connection &conn, const QString &contaPrincipal,
                            const QString &colunasJuntas = {}, const QString &juncoes = {});

// The same rows with each branch's VAT code and rate and its account's tax
// number (outer joins), as the list of reflected entries reads them; on a
// static cursor, so that the tree and then the list read the one result.
ado::Recordset abreTemplateComIva(const ado::Connection &conn, const QString &contaPrincipal,
                                  bool releitura = false);

} // namespace wd::accounting
