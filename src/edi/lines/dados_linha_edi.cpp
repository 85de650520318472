/*
 * Describes the boxes of the EDI line forms, loads their defaults for a product and checks their
 * texts. The field lists drive the rest: selectCarga writes the columns in loading order, carrega
 * reads them back by position in that same order, and each value is stored at its field's index. A
 * LinhaEdi therefore holds lists parallel to the field list it points to, and texto and numero
 * look a box up there by control name.
 */
#include "edi/lines/dados_linha_edi.h"

#include "core/lookup/field_lookup.h"
#include "core/parameters/parametros_gerais.h"
#include "core/session/session_state.h"
#include "edi/common/edi_consultas.h"
#include "platform/db/ado/recordset.h"
#include "platform/runtime/format.h"
#include "platform/runtime/regional.h"
#include "rules/listview/text_completion.h"

namespace wd::edi {

// Searches the fields by control name and gives an empty string for an unknown name. The double
// bound and the null test let it work on a LinhaEdi that was never loaded or whose valores are
// shorter than the field list.
QString LinhaEdi::texto(const char *controlo) const
{
    if (campos)
        for (qsizetype i = 0; i < campos->size() && i < valores.size(); ++i)
            if (qstrcmp(campos->at(i).controlo, controlo) == 0)
                return valores.at(i);
    return {};
}

double LinhaEdi::numero(const char *controlo) const
{
    // The boxes hold their numbers with the program's decimal separator (as
    // loaded and as checked on leaving): it reads as the decimal point too.
    QString t = texto(controlo);
    const QChar decimal = RegionalSettings::current().decimalSeparator();
    // With a decimal comma, "12,5" becomes "12.5" and reads as 12.5. A null or digit separator is
    // left alone, since replacing a digit would change the number itself.
    if (decimal != u'.' && !decimal.isNull() && !decimal.isDigit())
        t.replace(decimal, u'.');
    return rt::val(t);
}

const QList<CampoLinhaEdi> &camposLinhaFactura()
{
    using V = VerificacaoLinha;
    // Static because CargaLinhaEdi keeps a reference to the list it is given and each LinhaEdi a
    // pointer to it, so the list has to outlive both.
    static const QList<CampoLinhaEdi> campos = {
        {"txtTipoDesconto", "Tipo de Desconto", 3, false, "TipoDesconto", "Para_TipoDesconto", V::Nenhuma},
        {"txtTipoPercentagem", "Tipo Percent. do Desconto", 1, false, "TipoPercentagem", "Para_TipoPercentagem",
         V::Nenhuma},
        {"txtQuantidadePorEmbalagem", "Quantidade por Embalagem", 12, false, "QuantidadePorEmbalagem",
         "Para_QuantidadePorEmbalagem", V::NumeroSimples},
        {"txtTipoEmbalagem", "Tipo de Embalagem", 3, false, "TipoEmbalagem", "Para_TipoEmbalagem", V::Nenhuma},
    };
    return campos;
}

const QList<CampoLinhaEdi> &camposLinhaEncomenda()
{
    using V = VerificacaoLinha;
    // The two date and time boxes have no column or ask flag, so they must not be named in a
    // loading order; indicesCarga asserts this.
    static const QList<CampoLinhaEdi> campos = {
        {"txtDataHoraEntregaDesejada", "Data/Hora Entrega Desejada", 20, true, nullptr, nullptr, V::Nenhuma},
        {"txtDataHoraLimiteEntrega", "Data/Hora Limite de Entrega", 20, true, nullptr, nullptr, V::Nenhuma},
        {"txtQuantidadeGratuita", "Quantidade Gratuita", 12, true, "QuantidadeGratuita", "Para_QuantidadeGratuita",
         V::Quantidade},
        {"txtQuantidadePorEmbalagem", "Quantidade por Embalagem", 12, false, "QuantidadePorEmbalagem",
         "Para_QuantidadePorEmbalagem", V::Valor2},
        {"txtTipoEmbalagem", "Tipo de Embalagem", 3, false, "TipoEmbalagem", "Para_TipoEmbalagem", V::Nenhuma},
        {"txtPackSize", "Pack Size", 10, true, "PackSize", "Para_PackSize", V::NumeroSimples},
        {"txtNiveis", "Níveis", 10, true, "Niveis", "Para_Niveis", V::NumeroSimples},
        {"txtLastro", "Lastro", 10, true, "Lastro", "Para_Lastro", V::NumeroSimples},
    };
    return campos;
}

namespace {

qsizetype indiceCampo(const QList<CampoLinhaEdi> &campos, const char *controlo)
{
    for (qsizetype i = 0; i < campos.size(); ++i)
        if (qstrcmp(campos.at(i).controlo, controlo) == 0)
            return i;
    return -1;
}

// The columns the fields read, not the whole row: the product and its EAN,
// then each field's default and ask flag in loading order. Only the first
// row counts: the read stops there instead of looking for another.
QString selectCarga(const QList<CampoLinhaEdi> &campos, const QList<qsizetype> &ordem, bool semBloqueio,
                    const QString &condicao)
{
    // Positions 0 and 1 are fixed and carrega relies on them. Loading txtTipoDesconto and then
    // txtTipoEmbalagem selects Produto, Produto_EAN, TipoDesconto, Para_TipoDesconto,
    // TipoEmbalagem, Para_TipoEmbalagem, so the pairs sit at 2 and 3, then 4 and 5.
    QStringList colunas{QStringLiteral("Produto"), QStringLiteral("Produto_EAN")};
    for (qsizetype i : ordem)
        colunas << QLatin1String(campos.at(i).coluna) << QLatin1String(campos.at(i).pergunta);
    return QStringLiteral("Select Top 1 ") + colunas.join(u',') + QStringLiteral(" from EDI_Produtos")
           + (semBloqueio ? QStringLiteral(" with(nolock)") : QString()) + QStringLiteral(" Where Produto=?")
           + condicao;
}

QList<qsizetype> indicesCarga(const QList<CampoLinhaEdi> &campos, const QList<const char *> &ordemCarga)
{
    QList<qsizetype> ordem;
    for (const char *controlo : ordemCarga) {
        const qsizetype i = indiceCampo(campos, controlo);
        // A loading order may only name controls of this list that have a column. The assertion
        // checks it in debug builds.
        Q_ASSERT(i >= 0 && campos.at(i).coluna);
        ordem << i;
    }
    return ordem;
}

} // namespace

// Members are initialised in the order the class declares them, and the select needs m_ordem
// filled, so m_ordem must stay declared before m_leitura. The field list is held by reference and
// must outlive this object.
CargaLinhaEdi::CargaLinhaEdi(const QList<CampoLinhaEdi> &campos, const QList<const char *> &ordemCarga,
                             bool semBloqueio, const QString &condicao)
    : m_campos(campos), m_ordem(indicesCarga(campos, ordemCarga)),
      m_leitura(selectCarga(campos, m_ordem, semBloqueio, condicao))
{
}

LinhaEdi CargaLinhaEdi::carrega(const QString &strProduto, const QStringList &daCondicao)
{
    LinhaEdi linha;
    // m_campos is a reference, so this is the address of the caller's list, and the line remains
    // usable after this loader is gone.
    linha.campos = &m_campos;
    // Sized before the read, so a product without a row still has one blank text and one false
    // flag for each field.
    linha.valores.resize(m_campos.size());
    linha.pedidos.resize(m_campos.size(), false);
    QStringList chaves;
    chaves.reserve(1 + daCondicao.size());
    // The product comes first because its mark precedes those of the condition in the select.
    chaves << strProduto << daCondicao;
    const std::optional<QList<Variant>> registo = m_leitura.primeiraLinha(gConnEmpresa(), chaves);
    if (!registo)
        return linha;
    const QList<Variant> &rs = *registo;
    linha.existe = true;
    linha.produto = rs.at(0).toString();
    linha.ean = rs.at(1).toString();
    // Each field's default and ask flag follow in loading order.
    qsizetype coluna = 2;
    // Columns advance in pairs while i is the field's place on the form: the third field loaded
    // reads columns 6 and 7, wherever its box stands. One set flag is enough for the form to be
    // shown.
    for (qsizetype i : std::as_const(m_ordem)) {
        linha.valores[i] = rs.at(coluna).toString();
        if (ligado(rs.at(coluna + 1))) {
            linha.pedidos[i] = true;
            linha.mostra = true;
        }
        coluna += 2;
    }
    // The name is a separate lookup, spared when the user will not see the form. It uses the
    // product code as read from the row.
    if (linha.mostra) {
        ado::Connection conn;
        linha.descricao = LeCampoTabela(QStringLiteral("Produtos"), QStringLiteral("Descricao"),
                                        QStringLiteral("Codigo"), linha.produto, QString(), conn);
    }
    return linha;
}

QString verificaCampoLinha(VerificacaoLinha verificacao, const QString &texto)
{
    switch (verificacao) {
    case VerificacaoLinha::Nenhuma:
        return texto;
    case VerificacaoLinha::NumeroSimples:
        // Keeps the leading number and drops the rest, so "12abc" becomes "12".
        return Variant(rt::val(texto)).toString();
    case VerificacaoLinha::Quantidade: {
        Variant v(texto);
        // The number of decimals is fetched at each check, not stored in the field list.
        return rules::Formata_Texto_Valor(v, parametrosGerais().gCasasDecimaisQuant, false);
    }
    case VerificacaoLinha::Valor2: {
        Variant v(texto);
        return rules::Formata_Texto_Valor(v, 2, false);
    }
    }
    // Reached only by a value outside the enumeration, whose text is given back unchanged.
    return texto;
}

} // namespace wd::edi
