#pragma once

// One field of a print layout (a PCampos row) as the sections read it.

#include "platform/db/ado/recordset.h"
#include "platform/runtime/variant.h"

#include <QString>

#include <vector>

namespace wd::printing::layouts {

// Field kinds (tipo; -1, a NULL and an absent column are kind 5).
enum TipoCampo : qint16 { Etiqueta = 0, Dados = 1, Desenho = 2, Imagem = 4, Especial = 5 };
// Sections (posdoc).
enum SeccaoLayout : qint16 { Cabecalho = 0, LinhasA = 1, Rodape = 2, LinhasB = 3 };

struct CampoLayout {
    qint32 id = 0;
    QString idTexto; // the id as the row gives it
    QString codigodoc;
    qint16 posdoc = 0;
    qint16 tipo = 0;
    qint16 x = 0, y = 0;
    QString fname;
    qint16 fsize = 0;
    bool fbold = false, fitalic = false, funderline = false;
    qint32 fcolor = 0;
    qint16 x1 = 0, y1 = 0, x2 = 0, y2 = 0;
    qint16 raio = 0;
    qint16 width = 0; // tenths of a mm
    qint16 align = 0;
    Variant enabled;  // as stored: 1 or 0, anything else is a layout fault
    qint16 drawtype = 0;
    qint16 special = 0;
    QString fieldid;
    QString command;
    float comprimento = 0.0f;
    float Altura = 0.0f;
    QString sepdec, sepmil;
    qint32 decimais = 0;
    qint16 extenso = 0;
    qint16 convcamb = 0;
    Variant obsc;     // as stored, like enabled
    qint16 nlobs = 0;
    // FormataDataAnoMesDia 1, NULL or absent: dates stay "yyyy-mm-dd".
    bool dataAnoMesDia = true;
    // NaoImpSeValorIgualZero 1 or absent: a zero is not printed.
    bool naoImprimeZero = true;
    // ColorDesenho as text; empty when NULL or absent (no fill).
    QString ColorDesenho;
    bool agrupa = false; // 1: an aggregate left out of the group list
    qint16 AcumSaltoPag = 0;
    qint16 linhainicialmemo = 0;

    // The field's column in the section record: "ID" and the trimmed id.
    QString colunaValor() const { return QStringLiteral("ID") + idTexto.trimmed(); }
    bool codigoBarras() const { return fieldid.startsWith(QStringLiteral("'[#]")); }
};

// The fields of one PCampos query in its order, every column read as the
// field record says: a NULL or unreadable column keeps the reset value, an
// absent one too except where absence has its own meaning.
std::vector<CampoLayout> leCamposLayout(ado::Recordset &rs);

// A value of a section record by column name; nullopt when the record has
// no such column or no current row.
std::optional<Variant> valorColuna(const ado::Recordset &registo, const QString &coluna);

} // namespace wd::printing::layouts
