#include "edi/edi_facturacao_electronica.h"

#include "core/ediv/ediv.h"
#include "core/errors/error_reporter.h"
#include "core/session/session_state.h"
#include "edi/common/edi_consultas.h"
#include "edi/lines/frm_edi_linha.h"
#include "platform/db/ado/recordset.h"
#include "rules/ravo/ravo.h"

namespace wd::edi {

namespace {

// The line's EDI order as six digits with leading zeros, for insert and delete alike.
QString textoOrdem(qint16 ordem) { return gEDiv().Zerar(QString::number(ordem), 6, QStringLiteral("0"), true); }

// Adds one row to the table with the values in the order given, bound.
void acrescenta(const QString &tabela, const QList<std::pair<const char *, Variant>> &valores)
{
    QStringList colunas;
    QStringList marcas;
    QList<Variant> dados;
    for (const auto &[campo, valor] : valores) {
        colunas << QLatin1String(campo);
        marcas << QStringLiteral("?");
        dados << valor;
    }
    executa(gConnEmpresa(),
            QStringLiteral("Insert Into ") + tabela + QStringLiteral(" (") + colunas.join(u',')
                + QStringLiteral(") Values (") + marcas.join(u',') + u')',
            dados);
}

// Deletes the first row that the condition (with its bound values) finds.
void eliminaPrimeiro(const QString &tabela, const QString &chave, QList<Variant> valores, const QString &numero,
                     const QString &ano, bool anoPorEscrever)
{
    QString condicao = chave;
    if (!numero.trimmed().isEmpty()) {
        condicao += QStringLiteral(" and Numero=?");
        valores << numero;
    }
    if (!ano.trimmed().isEmpty()) {
        // No writer fills EDI_LinEnc.Ano: a line without a year is one of every year.
        condicao += anoPorEscrever ? QStringLiteral(" and (Ano=? or Ano is null or Ano='')") : QStringLiteral(" and Ano=?");
        valores << ano;
    }
    ado::Recordset chaves =
        consulta(gConnEmpresa(), QStringLiteral("Select NumRegisto from ") + tabela + QStringLiteral(" where ") + condicao,
                 valores);
    if (chaves.Eof()) {
        chaves.Close();
        return;
    }
    const double registo = chaves(0).Value().toDouble();
    chaves.Close();
    ado::Recordset rs;
    rs.Open(QStringLiteral("Select * from ") + tabela + QStringLiteral(" where NumRegisto=")
                + QString::number(qint64(registo)),
            gConnEmpresa(), ado::adOpenDynamic, ado::adLockOptimistic);
    if (!rs.Eof())
        rs.Delete();
    rs.Close();
}

} // namespace

Variant EDI_FacturacaoElectronica::Lancamento_EDI_MovProduto(const QString &strCliFor, const QString &strTerceiro,
                                                             const QString &strProduto, const QString &strTipo,
                                                             const QString &, const QString &strFechado,
                                                             qint16 intOrdem_EDI)
{
    try {
        if (!existeLinha(gConnEmpresa(),
                         QStringLiteral("Select Cliente_EAN from EDI_Clientes with(nolock) where Cliente=?"),
                         {strTerceiro}))
            return {};
        // A product without its EDI row loads nothing and takes no part.
        const LinhaEdi linha = frmEDI_FacturacaoCli_Produtos::AbrirRegisto(strProduto);
        if (!linha.existe)
            return {};
        acrescenta(QStringLiteral("EDI_MovProduto"),
                   {{"OrdemLancamento", textoOrdem(intOrdem_EDI)},
                    {"Produto", strProduto},
                    {"Tipo", strTipo},
                    {"Numero", QString()},
                    {"Ano", QString()},
                    {"Terceiro", strTerceiro},
                    {"CliFor", strCliFor},
                    {"Fechado", strFechado},
                    {"Utilizador", gUtilizador()},
                    {"QuantidadePorEmbalagem", linha.numero("txtQuantidadePorEmbalagem")},
                    {"TipoEmbalagem", linha.texto("txtTipoEmbalagem")},
                    {"TipoDesconto", linha.texto("txtTipoDesconto")},
                    {"TipoPercentagem", linha.texto("txtTipoPercentagem")}});
    } catch (const std::exception &e) {
        Erros(e, QStringLiteral("Lançamento do EDI Mov. Produtos"), QStringLiteral("Lanç. EDI Mov. Produto"));
    }
    return {};
}

Variant EDI_FacturacaoElectronica::Lancamento_EDI_LinEnc(const QString &strCliFor, const QString &strTerceiro,
                                                         const QString &strProduto, const QString &strEncomenda,
                                                         qint16 intOrdem_EDI, const QString &strObsLinha)
{
    try {
        ado::Recordset fornecedor = consulta(
            gConnEmpresa(),
            QStringLiteral("Select Fornece_EAN,PreencheObsLinhaEncFornece from EDI_Fornece where Fornece=?"),
            {strTerceiro});
        if (fornecedor.Eof()) {
            fornecedor.Close();
            return {};
        }
        const bool comObservacao = ligado(fornecedor(1).Value());
        fornecedor.Close();
        const LinhaEdi linha = frmEDI_Encomendas_Produtos::AbrirRegisto(strProduto);
        if (!linha.existe)
            return {};
        const QString textoLivre =
            comObservacao ? Ravo::Tira_Enter_Texto_str(strObsLinha).left(70).trimmed() : QString();
        acrescenta(QStringLiteral("EDI_LinEnc"),
                   {{"CliFor", strCliFor},
                    {"Terceiro", strTerceiro},
                    {"Numero", strEncomenda},
                    {"OrdemLancamento", textoOrdem(intOrdem_EDI)},
                    {"Produto", strProduto},
                    {"Utilizador", gUtilizador()},
                    {"DataHoraEntregaDesejada", linha.texto("txtDataHoraEntregaDesejada")},
                    {"DataHoraLimiteEntrega", linha.texto("txtDataHoraLimiteEntrega")},
                    {"QuantidadeGratuita", linha.numero("txtQuantidadeGratuita")},
                    {"QuantidadePorEmbalagem", linha.numero("txtQuantidadePorEmbalagem")},
                    {"TipoEmbalagem", linha.texto("txtTipoEmbalagem")},
                    {"PackSize", linha.texto("txtPackSize")},
                    {"Niveis", linha.texto("txtNiveis")},
                    {"Lastro", linha.texto("txtLastro")},
                    {"TextoLivre", textoLivre}});
    } catch (const std::exception &e) {
        Erros(e, QStringLiteral("Lançamento no EDI Linhas de Encomendas"), QStringLiteral("Lanç. EDI Lin. Enc."));
    }
    return {};
}

Variant EDI_FacturacaoElectronica::Elimina_Registo_EDI_MovProduto(
    const QString &strCliFor, const QString &strTerceiro, const QString &strProduto, const QString &strTipo,
    const QString &strNumero, const QString &strAno, const QString &strUtilizador, const QString &strFechado,
    qint16 intOrdem_Registo)
{
    try {
        eliminaPrimeiro(QStringLiteral("EDI_MovProduto"),
                        QStringLiteral("CliFor=? and Terceiro=? and Produto=? and Tipo=? and Utilizador=? and "
                                       "Fechado=? and OrdemLancamento=?"),
                        {strCliFor, strTerceiro, strProduto, strTipo, strUtilizador, strFechado,
                         textoOrdem(intOrdem_Registo)},
                        strNumero, strAno, false);
    } catch (const std::exception &e) {
        Erros(e, QStringLiteral("Eliminar Registo no EDI Mov. Produtos"), QStringLiteral("Elimina Reg. EDI Mov. Produto"));
    }
    return {};
}

Variant EDI_FacturacaoElectronica::Elimina_Registo_EDI_LinEnc(const QString &strCliFor, const QString &strTerceiro,
                                                              const QString &strProduto, const QString &strNumero,
                                                              const QString &strAno, const QString &,
                                                              const QString &, qint16 intOrdem_Registo)
{
    try {
        eliminaPrimeiro(QStringLiteral("EDI_LinEnc"),
                        QStringLiteral("CliFor=? and Terceiro=? and Produto=? and OrdemLancamento=?"),
                        {strCliFor, strTerceiro, strProduto, textoOrdem(intOrdem_Registo)}, strNumero, strAno, true);
    } catch (const std::exception &e) {
        Erros(e, QStringLiteral("Eliminar Registos no EDI Linhas de Encomendas"),
              QStringLiteral("Elimina Reg. EDI Lin. Enc."));
    }
    return {};
}

} // namespace wd::edi
