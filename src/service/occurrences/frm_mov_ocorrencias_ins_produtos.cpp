// The two product lists: what is located at the customer's pole and at the
// technician's, at the reference moment.

#include "service/occurrences/frm_mov_ocorrencias_ins.h"

#include "core/ediv/ediv.h"
#include "core/parameters/parametros_gerais.h"
#include "core/session/amounts.h"
#include "core/session/session_state.h"
#include "platform/db/ado/recordset.h"
#include "platform/db/sql_quote.h"
#include "platform/forms/list_view.h"
#include "rules/ravo/ravo.h"
#include "service/rental/movimentos.h"
#include "ui/controls/edatas.h"

#include <QCheckBox>
#include <QLabel>
#include <QLineEdit>

namespace wd::service {

namespace frm_mov_ocorrencias_ins_produtos_cpp {

// The number of decimals comes from the general parameters, so Quantidade and QuantidadeBase are
// written in one format. CarregaProdutos later reads the Quantidade text back as a value.
QString quantidadeTexto(Currency quantidade)
{
    return gEDiv().FDNum(quantidade, parametrosGerais().gCasasDecimaisQuant).trimmed();
}

} // namespace frm_mov_ocorrencias_ins_produtos_cpp

namespace mop = frm_mov_ocorrencias_ins_produtos_cpp;

// Gives the moment at which both lists measure stock: the conclusion when it is complete,
// otherwise the registration.
void FrmMovOcorrenciasINS::momentoReferencia(QString &strData, QString &strHora) const
{
    const QString conclusao = edatDataConclusao->Conteudo().trimmed();
    const QString horaConclusao = txtHoraConclusao->text().trimmed();
    // Date and time are taken as a pair and never mixed. A conclusion date with an empty time
    // falls back to the registration date and the registration time.
    if (!conclusao.isEmpty() && !horaConclusao.isEmpty()) {
        strData = gEDiv().PData(conclusao);
        strHora = horaConclusao;
    } else {
        strData = gEDiv().PData(lblDataRegisto->text().trimmed());
        strHora = lblHoraRegisto->text().trimmed();
    }
}

// One row per product with a ledger row at the pole that passes the
// condition, when its located quantity is above 0.
void FrmMovOcorrenciasINS::adicionaProdutos(forms::ListView &lista, const QString &strPolo,
                                             const QString &strCondicao, const QString *strQuantidadeBase)
{
    // Read once before the loop, so that all rows of this call are measured at the same moment.
    QString data, hora;
    momentoReferencia(data, hora);
    ado::Recordset rs;
    // The query only picks candidates; Distinct folds a product's many ledger rows into one.
    // strCondicao is appended as it stands, so it must be empty or start with " and " and have its
    // values already quoted. It limits which products are tried, not the quantity computed for
    // them below.
    rs.Open(QStringLiteral("Select Distinct Produtos.Descricao,Produtos.Codigo,Produtos.DescricaoBorvan "
                           " from MovAluguerProdutos With (NoLock) "
                           " Inner Join Produtos on Produtos.Codigo=MovAluguerProdutos.Produto "
                           " where MovAluguerProdutos.Polo=") +
                db::sqlQuote(strPolo) + strCondicao + QStringLiteral(" order by Produtos.Descricao"),
            gConnEmpresa(), ado::adOpenForwardOnly, ado::adLockReadOnly);
    while (!rs.Eof()) {
        const QString codigo = rs(QStringLiteral("Codigo")).Value().toStringOrEmpty();
        // The quantity is worked out per product up to the reference moment, so a product with
        // ledger rows at the pole can still come to 0 and be left out.
        const Currency quantidade = Aluguer::StockAluguerProduto(codigo, data, hora, strPolo);
        if (quantidade > Currency()) {
            // Rows are appended to whatever the list holds, so the callers clear it first.
            // CarregaProdutos relies on this to gather the results of several calls in one list.
            const long linha = gRavo().lvw_AddLinha(lista);
            gRavo().lvw_PutValue(lista, linha, QStringLiteral("codigo"), codigo);
            gRavo().lvw_PutValue(lista, linha, QStringLiteral("descricao"),
                                 rs(QStringLiteral("Descricao")).Value().toStringOrEmpty());
            gRavo().lvw_PutValue(lista, linha, QStringLiteral("DescricaoBorvan"),
                                 rs(QStringLiteral("DescricaoBorvan")).Value().toStringOrEmpty());
            gRavo().lvw_PutValue(lista, linha, QStringLiteral("Quantidade"), mop::quantidadeTexto(quantidade));
            // A null pointer leaves the QuantidadeBase column unset, as the customer's list does.
            if (strQuantidadeBase)
                gRavo().lvw_PutValue(lista, linha, QStringLiteral("QuantidadeBase"), *strQuantidadeBase);
            // An occurrence not yet saved has moved nothing (rows without a
            // number are no movement of it).
            const QString processo = lblNumProcesso->text();
            QString contador;
            // Counts this occurrence's ledger rows for the product at this pole, whatever their
            // movement type or Estado. One is enough to mark the row "Sim".
            const long movimentos = processo.trimmed().isEmpty() ? 0 : gRavo().ContaRegistos_lng(
                QStringLiteral("MovAluguerProdutos"), contador,
                QStringLiteral(" and NumProcesso=") + db::sqlQuote(processo) +
                    QStringLiteral(" and Produto=") + db::sqlQuote(codigo) + QStringLiteral(" and Polo=") +
                    db::sqlQuote(strPolo),
                &gConnEmpresa());
            gRavo().lvw_PutValue(lista, linha, QStringLiteral("ComIntervencao"),
                                 movimentos > 0 ? QStringLiteral("Sim") : QString());
        }
        rs.MoveNext();
    }
    rs.Close();
}

// Rebuilds the customer's list for the given pole. With "show all" off, the technician's list is
// emptied too and fills again when a customer row is checked.
void FrmMovOcorrenciasINS::CarregaClienteProdutos(const QString &strPolo)
{
    lvwClienteProdutos->clearItems();
    // The narrowed list hung on checks that are now gone.
    if (!chkVerTodosProdutos->isChecked())
        lvwProdutos->clearItems();
    // No condition is passed, so products whose only ledger rows are still pending are candidates
    // here, unlike in the narrowed technician's list.
    adicionaProdutos(*lvwClienteProdutos, strPolo, QString(), nullptr);
    // Rows start at 1, and an empty list has no row to select.
    if (lvwClienteProdutos->itemCount() > 0)
        lvwClienteProdutos->setSelected(1, true);
    lvwClienteProdutos->growColumnsToContents();
}

// Empty when no technician is selected, which CarregaProdutos takes as nothing to list.
QString FrmMovOcorrenciasINS::poloTecnicoSeleccionado() const
{
    const int sel = lvwTecnicos->selectedItem();
    return sel > 0 ? gRavo().lvw_GetValue(*lvwTecnicos, sel, QStringLiteral("PoloDefault")) : QString();
}

// The conditions that keep the technician's products like the customer's
// product, as the service settings ask; empty when the product is unknown.
QString FrmMovOcorrenciasINS::narrowingDoProduto(const QString &strCodigo) const
{
    ado::Recordset rs;
    rs.Open(QStringLiteral("Select Codigo,Grupo,Familia,Subfamilia from Produtos With (NoLock) where Codigo=") +
                db::sqlQuote(strCodigo),
            gConnEmpresa(), ado::adOpenForwardOnly, ado::adLockReadOnly);
    if (rs.Eof())
        return {};
    // Reads from the current row, so it may be used only while the recordset is open; the
    // conditions are built before Close for that reason.
    auto campo = [&](const char *nome) { return rs(QString::fromLatin1(nome)).Value().toStringOrEmpty(); };
    QString condicao;
    // Each setting equal to 1 adds one more condition, and all of them must hold. With only group
    // and family on, a product of group G1 and family F2 gives a condition on Grupo G1 and Familia
    // F2. With none on, the result is empty and does not narrow at all.
    if (intLocaPorCodigo == 1)
        condicao += QStringLiteral(" and produtos.Codigo=") + db::sqlQuote(strCodigo);
    if (intLocaPorGrupo == 1)
        condicao += QStringLiteral(" and Produtos.Grupo=") + db::sqlQuote(campo("Grupo"));
    if (intLocaPorFam == 1)
        condicao += QStringLiteral(" and Produtos.Familia=") + db::sqlQuote(campo("Familia"));
    if (intLocaPorSubFam == 1)
        condicao += QStringLiteral(" and Produtos.SubFamilia=") + db::sqlQuote(campo("Subfamilia"));
    rs.Close();
    return condicao;
}

// Fills the technician's list in one of two ways: everything at the pole, or, for each checked
// customer product, the products that match it under the service settings.
void FrmMovOcorrenciasINS::CarregaProdutos()
{
    const QString polo = poloTecnicoSeleccionado();
    // Cleared before the pole is tested, so that losing the technician leaves an empty list and
    // not the previous pole's products. Check marks made in this list go with it.
    lvwProdutos->clearItems();
    if (polo.trimmed().isEmpty())
        return;
    if (chkVerTodosProdutos->isChecked()) {
        // With everything shown, no customer product stands behind a row, so its base quantity is
        // 0.
        const QString zero = mop::quantidadeTexto(Currency());
        adicionaProdutos(*lvwProdutos, polo, QString(), &zero);
    } else {
        // One pass for each checked row, each adding its own matches below the earlier ones. With
        // no row checked the list stays empty.
        for (int i = 1; i <= lvwClienteProdutos->itemCount(); ++i) {
            if (!lvwClienteProdutos->isChecked(i))
                continue;
            const QString codigo = gRavo().lvw_GetValue(*lvwClienteProdutos, i, QStringLiteral("codigo"));
            // The list holds only text, so the customer's quantity is turned back into a value
            // before it is formatted as the base of the matching rows.
            const Currency base = TextoParaValor(gRavo().lvw_GetValue(*lvwClienteProdutos, i, QStringLiteral("Quantidade")),
                                                 QStringLiteral(","), QStringLiteral("."));
            const QString baseTexto = mop::quantidadeTexto(base);
            // A row without an Estado is no row that is not pending.
            adicionaProdutos(*lvwProdutos, polo,
                             QStringLiteral(" and MovAluguerProdutos.Estado<>'P' ") + narrowingDoProduto(codigo),
                             &baseTexto);
        }
    }
    if (lvwProdutos->itemCount() > 0)
        lvwProdutos->setSelected(1, true);
    lvwProdutos->growColumnsToContents();
}

// Checking or unchecking a customer product changes what the narrowed list must hold, so that list
// is built again from all the checks.
void FrmMovOcorrenciasINS::lvwClienteProdutos_ItemCheck(int item)
{
    if (lvwClienteProdutos->itemCount() > 0 && item > 0)
        lvwClienteProdutos->setSelected(item, true);
    // With "show all" on, the technician's list does not depend on these checks; leaving it alone
    // keeps the marks already made there.
    if (!chkVerTodosProdutos->isChecked())
        evento(QStringLiteral("Produtos"), [&] { CarregaProdutos(); });
}

// Only moves the selection to the row; the check itself is read at the save by codigosMarcados.
void FrmMovOcorrenciasINS::lvwProdutos_ItemCheck(int item)
{
    if (item > 0)
        lvwProdutos->setSelected(item, true);
}

// The list is rebuilt on switching either way, since both its rows and their base quantities
// differ between the two modes.
void FrmMovOcorrenciasINS::chkVerTodosProdutos_Click()
{
    evento(QStringLiteral("Ver Todos"), [&] { CarregaProdutos(); });
}

} // namespace wd::service
