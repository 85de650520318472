/*
 * Turns the rows of a layout query into CampoLayout records, tolerating absent, NULL and
 * unconvertible columns. leCamposLayout indexes the column names once in Colunas, then leCampo
 * fills one record per row through small typed readers that write only after a successful
 * conversion. Whatever is not written keeps the default set in the struct, so those defaults are
 * part of the reading rules. valorColuna is separate: it fetches one value by name from the
 * current row of any record.
 */
#include "printing/layouts/campo_layout.h"

#include "platform/runtime/rt_error.h"

#include <QHash>

namespace wd::printing::layouts {

namespace campo_layout_cpp {

// The columns of a PCampos result by lower-case name: an absent column is
// told from a NULL by this list, not by the value.
class Colunas {
public:
    // Names are stored in lower case, so callers of tem and valor must ask in lower case or they
    // find nothing. If a name occurs twice, the last column wins.
    explicit Colunas(const ado::Recordset &rs)
    {
        const ado::Fields fields = rs.Fields();
        for (long i = 0; i < fields.Count(); ++i)
            m_indices.insert(fields.Item(int(i)).Name().toLower(), int(i));
    }
    bool tem(const char *nome) const { return m_indices.contains(QString::fromLatin1(nome)); }
    // The value, or nullopt when the column is absent or cannot be read.
    std::optional<Variant> valor(const ado::Recordset &rs, const char *nome) const
    {
        const auto it = m_indices.constFind(QString::fromLatin1(nome));
        if (it == m_indices.cend())
            return std::nullopt;
        try {
            return rs.Fields(it.value()).Value();
        } catch (const RtError &) {
            // Unreadable and absent look the same to the caller from here on; where the difference
            // matters, tem has to be asked as well.
            return std::nullopt;
        }
    }

private:
    QHash<QString, int> m_indices;
};

bool legivel(const std::optional<Variant> &v) { return v && !v->isNull() && !v->isEmpty(); }

// Each conversion leaves the reset value when the column cannot be read or
// its value does not convert.
template <class T, class Convert> void le(T &destino, const std::optional<Variant> &v, Convert &&converte)
{
    // The early return and the catch have the same effect: destino is assigned only once the
    // conversion has succeeded, so it never holds a partial result.
    if (!legivel(v))
        return;
    try {
        destino = converte(*v);
    } catch (const RtError &) {
    }
}

void inteiro(qint16 &destino, const std::optional<Variant> &v)
{
    le(destino, v, [](const Variant &x) { return x.toInteger(); });
}
void longo(qint32 &destino, const std::optional<Variant> &v)
{
    le(destino, v, [](const Variant &x) { return x.toLong(); });
}
void texto(QString &destino, const std::optional<Variant> &v)
{
    le(destino, v, [](const Variant &x) { return x.toString(); });
}
void simples(float &destino, const std::optional<Variant> &v)
{
    le(destino, v, [](const Variant &x) { return float(x.toDouble()); });
}
// Any value other than zero is true.
void booleano(bool &destino, const std::optional<Variant> &v)
{
    le(destino, v, [](const Variant &x) { return x.toDouble() != 0.0; });
}
// A bit column reads as Boolean: its True is the stored 1.
Variant comoNumero(const std::optional<Variant> &v)
{
    // An absent column becomes NULL, so for these fields absence and a stored NULL are one case.
    // Values that are not Boolean pass unchanged, which lets the reader of the field see an
    // unexpected 2 or a text.
    if (!v)
        return Variant::null();
    if (v->type() == Variant::Type::Boolean)
        return Variant::fromInteger(v->toBool() ? 1 : 0);
    return *v;
}

CampoLayout leCampo(const ado::Recordset &rs, const Colunas &c)
{
    CampoLayout f;
    const auto id = c.valor(rs, "id");
    longo(f.id, id);
    // Kept as text besides the number because colunaValor builds the record's column name from it:
    // an id of 12 gives "ID12".
    texto(f.idTexto, id);
    texto(f.codigodoc, c.valor(rs, "codigodoc"));
    inteiro(f.posdoc, c.valor(rs, "posdoc"));
    // Set before reading because the struct's own default is 0, a label: a NULL, absent or
    // unreadable tipo must end as 5, and a stored -1 is mapped to 5 as well.
    f.tipo = Especial;
    le(f.tipo, c.valor(rs, "tipo"), [](const Variant &x) {
        const qint16 t = x.toInteger();
        return t == -1 ? qint16(Especial) : t;
    });
    inteiro(f.x, c.valor(rs, "x"));
    inteiro(f.y, c.valor(rs, "y"));
    texto(f.fname, c.valor(rs, "fname"));
    inteiro(f.fsize, c.valor(rs, "fsize"));
    booleano(f.fbold, c.valor(rs, "fbold"));
    booleano(f.fitalic, c.valor(rs, "fitalic"));
    booleano(f.funderline, c.valor(rs, "funderline"));
    longo(f.fcolor, c.valor(rs, "fcolor"));
    inteiro(f.x1, c.valor(rs, "x1"));
    inteiro(f.y1, c.valor(rs, "y1"));
    inteiro(f.x2, c.valor(rs, "x2"));
    inteiro(f.y2, c.valor(rs, "y2"));
    inteiro(f.raio, c.valor(rs, "raio"));
    inteiro(f.width, c.valor(rs, "width"));
    inteiro(f.align, c.valor(rs, "align"));
    f.enabled = comoNumero(c.valor(rs, "enabled"));
    inteiro(f.drawtype, c.valor(rs, "drawtype"));
    inteiro(f.special, c.valor(rs, "special"));
    texto(f.fieldid, c.valor(rs, "fieldid"));
    texto(f.command, c.valor(rs, "command"));
    simples(f.comprimento, c.valor(rs, "comprimento"));
    simples(f.Altura, c.valor(rs, "altura"));
    texto(f.sepdec, c.valor(rs, "sepdec"));
    texto(f.sepmil, c.valor(rs, "sepmil"));
    longo(f.decimais, c.valor(rs, "decimais"));
    inteiro(f.extenso, c.valor(rs, "extenso"));
    inteiro(f.convcamb, c.valor(rs, "convcamb"));
    f.obsc = comoNumero(c.valor(rs, "obsc"));
    inteiro(f.nlobs, c.valor(rs, "nlobs"));
    // 1, NULL, absent or unreadable keep "yyyy-mm-dd"; any other number turns it round.
    {
        const auto v = c.valor(rs, "formatadataanomesdia");
        if (legivel(v)) {
            try {
                // If the conversion throws, the struct's true stays.
                f.dataAnoMesDia = v->toDouble() == 1.0;
            } catch (const RtError &) {
            }
        }
    }
    // 1 or an absent column suppress zeros; NULL and other values print them.
    if (c.tem("naoimpsevalorigualzero")) {
        // The struct default is true and stands for the absent column. Once the column exists the
        // flag must start from false, so that a NULL or unreadable value prints zeros: absent
        // gives true, NULL false, 0 false, 1 true.
        f.naoImprimeZero = false;
        const auto v = c.valor(rs, "naoimpsevalorigualzero");
        if (legivel(v)) {
            try {
                f.naoImprimeZero = v->toDouble() == 1.0;
            } catch (const RtError &) {
            }
        }
    }
    texto(f.ColorDesenho, c.valor(rs, "colordesenho"));
    // Only exactly 1 sets the flag, unlike booleano, where 2 or -1 would count as true.
    le(f.agrupa, c.valor(rs, "agrupa"), [](const Variant &x) { return x.toDouble() == 1.0; });
    inteiro(f.AcumSaltoPag, c.valor(rs, "acumsaltopag"));
    inteiro(f.linhainicialmemo, c.valor(rs, "linhainicialmemo"));
    return f;
}

} // namespace campo_layout_cpp

// Reads from the current row to the end and leaves rs there; it does not move to the first row. A
// recordset that is not open gives an empty list.
std::vector<CampoLayout> leCamposLayout(ado::Recordset &rs)
{
    std::vector<CampoLayout> campos;
    if (rs.State() != ado::adStateOpen)
        return campos;
    const campo_layout_cpp::Colunas colunas(rs);
    while (!rs.Eof()) {
        campos.push_back(campo_layout_cpp::leCampo(rs, colunas));
        rs.MoveNext();
    }
    return campos;
}

// A NULL in the column comes back as a Variant holding NULL, not as nullopt, so callers have to
// handle both.
std::optional<Variant> valorColuna(const ado::Recordset &registo, const QString &coluna)
{
    try {
        if (registo.State() != ado::adStateOpen || registo.Eof() || registo.Bof())
            return std::nullopt;
        return registo.Fields(coluna).Value();
    } catch (const RtError &) {
        return std::nullopt;
    }
}

} // namespace wd::printing::layouts
