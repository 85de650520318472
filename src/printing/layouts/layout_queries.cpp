/*
 * Builds the two SELECT statements of a layout from its PDocumentos row and its enabled PCampos
 * fields. preparaCondicao must run first: it stores the layout code, the condition, the order and
 * the condition's columns, which both builders read. Each builder then loads the row and its own
 * fields, joins the select and group lists, and adds the condition as WHERE, or as HAVING in a
 * grouped query. An empty text means the layout has no data fields for that part.
 */
#include "printing/layouts/print_doc_2004.h"

#include "core/session/session_state.h"
#include "platform/db/sql_quote.h"
#include "printing/jobs/impressoes.h"
#include "core/lookup/field_lookup.h"
#include "rules/ravo/ravo.h"

namespace wd::printing::layouts {

namespace layout_queries_cpp {

// What the builders read of the layout row.
struct RegistoLayout {
    QString mainTable, ligacoes, mainTable2, ligacoes2, ordem2;
    bool agrupado = false, agrupado2 = false;
};

QString texto(const ado::Recordset &rs, const char *coluna)
{
    return rs(QString::fromLatin1(coluna)).Value().toStringOrEmpty();
}

// Only 1 counts as set; NULL and empty are tested first so that they are never converted to a
// number.
bool umLigado(const ado::Recordset &rs, const char *coluna)
{
    const Variant v = rs(QString::fromLatin1(coluna)).Value();
    return !v.isNull() && !v.isEmpty() && v.toDouble() == 1.0;
}

RegistoLayout leRegisto(const QString &layout)
{
    RegistoLayout r;
    ado::Recordset rs;
    rs.Open(QStringLiteral("select * from pdocumentos With (NoLock) where codigo=") + db::sqlQuote(layout),
            gConnEmpresa());
    // An unknown layout gives empty texts and no grouping.
    if (rs.Eof())
        return r;
    r.mainTable = texto(rs, "maintable");
    r.ligacoes = texto(rs, "ligacoes");
    r.agrupado = umLigado(rs, "agrupado");
    r.mainTable2 = texto(rs, "maintable2");
    r.ligacoes2 = texto(rs, "ligacoes2");
    r.ordem2 = texto(rs, "Ordem2");
    r.agrupado2 = umLigado(rs, "agrupado2");
    return r;
}

struct Listas {
    QString seleccao;
    QString grupo;
};

// The select list and, in a grouped query, the group list of the fields.
Listas listas(const std::vector<CampoLayout> &campos, bool agrupado, const QString &colunasCondicao)
{
    Listas l;
    if (agrupado) {
        l.seleccao = QStringLiteral("SELECT DISTINCT ") + colunasCondicao + u',';
        l.grupo = QStringLiteral(" group by ") + colunasCondicao + u',';
    } else {
        l.seleccao = QStringLiteral("SELECT ");
    }
    for (const CampoLayout &c : campos) {
        // A field marked agrupa stays out of the group list, so its expression has to be an
        // aggregate for the server to accept the query.
        if (agrupado && !c.agrupa)
            l.grupo += c.fieldid + QStringLiteral(" ,");
        if (!c.fieldid.isEmpty())
            l.seleccao += c.fieldid + QStringLiteral(" AS ") + c.colunaValor() + QStringLiteral(" ,");
    }
    // Drops the comma left after the last entry; on an empty group list this does nothing.
    l.seleccao.chop(1);
    l.grupo.chop(1);
    return l;
}

std::vector<CampoLayout> camposDados(const QString &layout, const QString &seccoes)
{
    ado::Recordset rs;
    rs.Open(QStringLiteral("select * from pcampos With (NoLock) where codigodoc=") + db::sqlQuote(layout)
                + QStringLiteral(" and tipo=1 and ") + seccoes
                + QStringLiteral(" and IsNull(Enabled,0)=1 order by posdoc,y,x,id"),
            gConnEmpresa());
    return leCamposLayout(rs);
}

} // namespace layout_queries_cpp

void PrintDoc_2004::preparaCondicao(const QString &Config, QString &sWhere, const QString &strMainTable)
{
    m_colunasCondicao = ExtraiCondicaoSQL_str(strMainTable, sWhere);
    m_colunasCondicaoB.clear();
    ado::Connection conn = gConnEmpresa();
    const QString mainTable2 =
        LeCampoTabela(QStringLiteral("PDocumentos"), QStringLiteral("MainTable2"), QStringLiteral("Codigo"), Config, {},
                      conn);
    if (!mainTable2.trimmed().isEmpty())
        m_colunasCondicaoB = ExtraiCondicaoSQL_str(mainTable2, sWhere);
    m_layout = Config;
    // Changes the caller's text as well, since sWhere is a reference. The search for ORDER below
    // relies on the upper case.
    sWhere = sWhere.toUpper();
    m_condicao = sWhere;
    m_ordem.clear();
    const qsizetype p = sWhere.indexOf(QStringLiteral("ORDER"));
    if (p >= 0) {
        // "TIPO='F' ORDER BY ANO" becomes "TIPO='F' " and "ORDER BY ANO". The space stays with the
        // condition, so the two parts can be joined again without a separator.
        m_condicao = sWhere.left(p);
        m_ordem = sWhere.mid(p);
    }
}

QString PrintDoc_2004::Monta_SQL_Cabecalho()
{
    using namespace layout_queries_cpp;
    const RegistoLayout r = leRegisto(m_layout);
    const std::vector<CampoLayout> campos = camposDados(m_layout, QStringLiteral("posdoc<=2"));
    if (campos.empty())
        return {};
    const Listas l = listas(campos, r.agrupado, m_colunasCondicao);
    const QString seleccao = l.seleccao + QStringLiteral(" FROM ") + r.mainTable + QStringLiteral(" With (NoLock) ");
    const QString ligacoes = u' ' + r.ligacoes;
    if (!r.agrupado)
        return seleccao + ligacoes + QStringLiteral(" WHERE ") + m_condicao + m_ordem;
    return seleccao + ligacoes + u' ' + l.grupo + QStringLiteral(" HAVING ") + m_condicao + m_ordem;
}

QString PrintDoc_2004::Monta_SQL_LinhasB()
{
    using namespace layout_queries_cpp;
    const RegistoLayout r = leRegisto(m_layout);
    const std::vector<CampoLayout> campos = camposDados(m_layout, QStringLiteral("posdoc=3"));
    if (campos.empty())
        return {};
    QString tabela = r.mainTable;
    // The condition was written for the first table, so it is adapted with both table names before
    // it is used on the second.
    QString condicao = Ravo::Tirar_Palavras_str(m_condicao, tabela, r.mainTable2);
    const Listas l = listas(campos, r.agrupado2, m_colunasCondicaoB);
    const QString seleccao = l.seleccao + QStringLiteral(" FROM ") + r.mainTable2;
    const QString ligacoes = u' ' + r.ligacoes2;
    if (!r.agrupado2) {
        // WHERE is added only when some condition is left, as a bare WHERE would not be valid SQL.
        if (!condicao.trimmed().isEmpty())
            condicao = QStringLiteral(" WHERE ") + condicao;
        // The order comes from the layout's own Ordem2; m_ordem belongs to the first query only.
        return seleccao + ligacoes + condicao + r.ordem2;
    }
    return seleccao + ligacoes + u' ' + l.grupo + QStringLiteral(" HAVING ") + condicao + r.ordem2;
}

} // namespace wd::printing::layouts
