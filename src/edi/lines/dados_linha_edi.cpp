#include "edi/lines/dados_linha_edi.h"

#include "core/lookup/field_lookup.h"
#include "core/parameters/parametros_gerais.h"
#include "core/session/session_state.h"
#include "edi/common/edi_consultas.h"
#include "platform/db/ado/recordset.h"
#include "platform/runtime/format.h"
#include "rules/listview/text_completion.h"

namespace wd::edi {

double LinhaEdi::numero(const char *controlo) const { return rt::val(texto(controlo)); }

const QList<CampoLinhaEdi> &camposLinhaFactura()
{
    using V = VerificacaoLinha;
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

LinhaEdi carregaLinhaEdi(const QList<CampoLinhaEdi> &campos, const QList<const char *> &ordemCarga,
                         const QString &strProduto, bool semBloqueio)
{
    LinhaEdi linha;
    for (const CampoLinhaEdi &c : campos)
        linha.valores.insert(QLatin1String(c.controlo), QString());
    // The columns the fields read, not the whole row.
    QStringList colunas{QStringLiteral("Produto"), QStringLiteral("Produto_EAN")};
    for (const char *controlo : ordemCarga) {
        const auto c = std::find_if(campos.begin(), campos.end(),
                                    [&](const CampoLinhaEdi &x) { return qstrcmp(x.controlo, controlo) == 0; });
        colunas << QLatin1String(c->coluna) << QLatin1String(c->pergunta);
    }
    ado::Recordset rs = consulta(gConnEmpresa(),
                                 QStringLiteral("Select ") + colunas.join(u',') + QStringLiteral(" from EDI_Produtos")
                                     + (semBloqueio ? QStringLiteral(" with(nolock)") : QString())
                                     + QStringLiteral(" Where Produto=?"),
                                 {strProduto});
    if (rs.Eof()) {
        rs.Close();
        return linha;
    }
    linha.existe = true;
    linha.produto = rs(QStringLiteral("Produto")).Value().toString();
    linha.ean = rs(QStringLiteral("Produto_EAN")).Value().toString();
    for (const char *controlo : ordemCarga) {
        const auto c = std::find_if(campos.begin(), campos.end(),
                                    [&](const CampoLinhaEdi &x) { return qstrcmp(x.controlo, controlo) == 0; });
        linha.valores[QLatin1String(controlo)] = rs(QLatin1String(c->coluna)).Value().toString();
        if (ligado(rs(QLatin1String(c->pergunta)).Value())) {
            linha.pedidos.insert(QLatin1String(controlo));
            linha.mostra = true;
        }
    }
    rs.Close();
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
        return Variant(rt::val(texto)).toString();
    case VerificacaoLinha::Quantidade: {
        Variant v(texto);
        return rules::Formata_Texto_Valor(v, parametrosGerais().gCasasDecimaisQuant, false);
    }
    case VerificacaoLinha::Valor2: {
        Variant v(texto);
        return rules::Formata_Texto_Valor(v, 2, false);
    }
    }
    return texto;
}

} // namespace wd::edi
