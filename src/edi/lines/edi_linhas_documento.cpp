/*
 * Writes and removes the EDI rows that accompany a document's lines, in EDI_MovProduto and
 * EDI_LinEnc. An insert first makes sure that the partner and the product have their EDI data,
 * lets the line dialog complete the values, and then binds them to a statement made once. A delete
 * looks for the row by the same columns the insert filled, and textoOrdem must build the order for
 * both or they would not meet. Errors derived from std::exception are reported through Erros and
 * go no further, and the result is an empty Variant either way, so a caller cannot tell a written
 * line from a skipped one.
 */
#include "edi/edi_facturacao_electronica.h"

#include "core/errors/error_reporter.h"
#include "core/session/session_state.h"
#include "edi/common/edi_consultas.h"
#include "edi/lines/frm_edi_linha.h"
#include "platform/db/ado/recordset.h"
#include "rules/ravo/ravo.h"

namespace wd::edi {

namespace {

// The line's EDI order as six digits with leading zeros, for insert and delete
// alike (a number's text has no blanks to trim: padded on the left as it is).
QString textoOrdem(qint16 ordem) { return QString::number(ordem).rightJustified(6, u'0'); }

// The insert of the columns given, in their order, every value bound.
QString insercao(const char *tabela, std::initializer_list<const char *> colunas)
{
    // Both lists grow together, so there is one mark for each column: a table T with A and B gives
    // "Insert Into T (A,B) Values (?,?)". Names are joined into the text as they are, so they must
    // be constants of the program; only values are bound.
    QStringList nomes;
    QStringList marcas;
    for (const char *campo : colunas) {
        nomes << QLatin1String(campo);
        marcas << QStringLiteral("?");
    }
    return QStringLiteral("Insert Into ") + QLatin1String(tabela) + QStringLiteral(" (") + nomes.join(u',')
           + QStringLiteral(") Values (") + marcas.join(u',') + u')';
}

// Deletes the first row that the condition (with its bound values) finds.
void eliminaPrimeiro(const QString &tabela, const QString &chave, QList<Variant> valores, const QString &numero,
                     const QString &ano, bool anoPorEscrever)
{
    // The marks are positional: whatever is added to the condition must add its value at the end
    // of valores in the same step.
    QString condicao = chave;
    // A blank number leaves the condition out, so the row is then looked for whatever its Numero
    // holds.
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
    // Finding no row is a normal end, not an error: the line may have been skipped when it was
    // entered.
    if (chaves.Eof()) {
        chaves.Close();
        return;
    }
    // The key goes into the next select as text and therefore passes through qint64: a double of
    // 1234567 would be written "1.23457e+06" by QString::number.
    const double registo = chaves(0).Value().toDouble();
    chaves.Close();
    // The row is opened again by its key alone, in an updatable recordset, so that one row goes
    // even when the condition matches several.
    ado::Recordset rs;
    rs.Open(QStringLiteral("Select * from ") + tabela + QStringLiteral(" where NumRegisto=")
                + QString::number(qint64(registo)),
            gConnEmpresa(), ado::adOpenDynamic, ado::adLockOptimistic);
    // The row may have been removed between the two reads.
    if (!rs.Eof())
        rs.Delete();
    rs.Close();
}

} // namespace

// The unnamed argument is not used: Numero and Ano are stored as empty text. The dialog may open
// inside AbrirRegistoDoCliente, so this call can wait for the user before anything is written.
Variant EDI_FacturacaoElectronica::Lancamento_EDI_MovProduto(const QString &strCliFor, const QString &strTerceiro,
                                                             const QString &strProduto, const QString &strTipo,
                                                             const QString &, const QString &strFechado,
                                                             qint16 intOrdem_EDI)
{
    try {
        // Made once, bound again for every line.
        static ComandoEdi insere(insercao("EDI_MovProduto",
                                          {"OrdemLancamento", "Produto", "Tipo", "Numero", "Ano", "Terceiro", "CliFor",
                                           "Fechado", "Utilizador", "QuantidadePorEmbalagem", "TipoEmbalagem",
                                           "TipoDesconto", "TipoPercentagem"}));
        // Only whether the customer has its EDI row counts: without it, or
        // without the product's, nothing is loaded or asked and the line
        // takes no part.
        const LinhaEdi linha = frmEDI_FacturacaoCli_Produtos::AbrirRegistoDoCliente(strProduto, strTerceiro);
        if (!linha.existe)
            return {};
        // Thirteen values in the order of the thirteen columns above; the two empty strings are
        // Numero and Ano. A column added there needs its value at the same place here.
        insere.executa(gConnEmpresa(), {textoOrdem(intOrdem_EDI), strProduto, strTipo, QString(), QString(),
                                        strTerceiro, strCliFor, strFechado, gUtilizador(),
                                        linha.numero("txtQuantidadePorEmbalagem"), linha.texto("txtTipoEmbalagem"),
                                        linha.texto("txtTipoDesconto"), linha.texto("txtTipoPercentagem")});
    } catch (const std::exception &e) {
        Erros(e, QStringLiteral("Lançamento do EDI Mov. Produtos"), QStringLiteral("Lanç. EDI Mov. Produto"));
    }
    return {};
}

// The supplier's EDI row is checked before the product's, so that without it no dialog is opened.
// Ano is not among the inserted columns, which is why the delete of these rows also accepts a row
// without a year.
Variant EDI_FacturacaoElectronica::Lancamento_EDI_LinEnc(const QString &strCliFor, const QString &strTerceiro,
                                                         const QString &strProduto, const QString &strEncomenda,
                                                         qint16 intOrdem_EDI, const QString &strObsLinha)
{
    try {
        static ComandoEdi leFornecedor(
            QStringLiteral("Select Fornece_EAN,PreencheObsLinhaEncFornece from EDI_Fornece where Fornece=?"));
        static ComandoEdi insere(insercao("EDI_LinEnc",
                                          {"CliFor", "Terceiro", "Numero", "OrdemLancamento", "Produto", "Utilizador",
                                           "DataHoraEntregaDesejada", "DataHoraLimiteEntrega", "QuantidadeGratuita",
                                           "QuantidadePorEmbalagem", "TipoEmbalagem", "PackSize", "Niveis", "Lastro",
                                           "TextoLivre"}));
        ado::Recordset fornecedor = leFornecedor.abre(gConnEmpresa(), {strTerceiro});
        // The recordset is closed on both ways out, before the dialog can keep the user waiting.
        if (fornecedor.Eof()) {
            fornecedor.Close();
            return {};
        }
        // Column 1 is PreencheObsLinhaEncFornece, the supplier's switch for sending the line's
        // remark; it must be read before the Close.
        const bool comObservacao = ligado(fornecedor(1).Value());
        fornecedor.Close();
        const LinhaEdi linha = frmEDI_Encomendas_Produtos::AbrirRegisto(strProduto);
        if (!linha.existe)
            return {};
        // The cut at 70 characters comes before the trim, so a blank left at the end by the cut
        // goes too: when the 70th character is a blank, 69 or fewer are stored. With the
        // supplier's switch off the text is empty.
        const QString textoLivre =
            comObservacao ? Ravo::Tira_Enter_Texto_str(strObsLinha).left(70).trimmed() : QString();
        insere.executa(gConnEmpresa(),
                       {strCliFor, strTerceiro, strEncomenda, textoOrdem(intOrdem_EDI), strProduto, gUtilizador(),
                        linha.texto("txtDataHoraEntregaDesejada"), linha.texto("txtDataHoraLimiteEntrega"),
                        linha.numero("txtQuantidadeGratuita"), linha.numero("txtQuantidadePorEmbalagem"),
                        linha.texto("txtTipoEmbalagem"), linha.texto("txtPackSize"), linha.texto("txtNiveis"),
                        linha.texto("txtLastro"), textoLivre});
    } catch (const std::exception &e) {
        Erros(e, QStringLiteral("Lançamento no EDI Linhas de Encomendas"), QStringLiteral("Lanç. EDI Lin. Enc."));
    }
    return {};
}

// The user and Fechado belong to the key here: a row entered by another user, or in the other
// state, is not found and stays.
Variant EDI_FacturacaoElectronica::Elimina_Registo_EDI_MovProduto(
    const QString &strCliFor, const QString &strTerceiro, const QString &strProduto, const QString &strTipo,
    const QString &strNumero, const QString &strAno, const QString &strUtilizador, const QString &strFechado,
    qint16 intOrdem_Registo)
{
    try {
        // The values follow the marks of the condition one for one; eliminaPrimeiro adds number
        // and year behind them. The final false makes a given year match exactly.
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

// The two unnamed arguments take no part in the search, so the row is found whoever entered it.
// The final true of the call lets a given year match rows whose Ano is null or empty as well.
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
