/*
 * Checks the vouchers the user types, lists the accepted ones against the selected document and
 * submits them for processing. adicionaVale tests the fields and the list before it reads the
 * database, and adds a row only when no check has refused. The list itself is the record of what
 * was accepted: CalculosVales works out the totals from its texts, so it has to run after each
 * change to the rows, and pedido copies the same texts into the request that cmdProcessar_Click
 * sends.
 */
#include "loyalty/vouchers/frm_vales_desconta_vale.h"

#include "core/ediv/ediv.h"
#include "core/errors/error_reporter.h"
#include "core/parameters/parametros_gerais.h"
#include "core/session/amounts.h"
#include "core/session/session_state.h"
#include "loyalty/vouchers/vales.h"
#include "platform/forms/constants.h"
#include "platform/forms/list_view.h"
#include "platform/forms/prompt_service.h"
#include "platform/forms/run_time.h"
#include "ui/controls/control_clock.h"
#include "ui/dialogs/msg_informa.h"

#include <QLabel>
#include <QLineEdit>

namespace wd::loyalty {

using namespace ravo_pricing;
using vales::montante;
using vales::valorDoTexto;

namespace {


// The columns of a voucher row, as the voucher list shows them.
enum ColunaVale { Numero = 1, Serie, Cliente, Tipo, NumeroDoc, DataDoc, Valor, Abatido, Validade, Observa };

} // namespace

// The focus moves after the message is closed, and only to an enabled control: the customer box is
// disabled when the window was opened for a given customer.
void frmVALES_DescontaVale::recusa(const QString &texto, int icone, QWidget *foco)
{
    forms::msgBox(texto, icone);
    if (foco && foco->isEnabled())
        foco->setFocus();
}

QString frmVALES_DescontaVale::documentoEscolhido() const
{
    const int i = lvwDocumentos->selectedItem();
    // Type, number and date are joined without separators, in the order adicionaVale uses for a
    // voucher's origin, so the two strings can be compared. The list shows the date in display
    // form, hence the conversion.
    return lvwDocumentos->subItem(i, 2) + lvwDocumentos->subItem(i, 3) + gEDiv().PData(lvwDocumentos->subItem(i, 1));
}

void frmVALES_DescontaVale::cmdAdicionarVale_Click()
{
    try {
        adicionaVale();
    } catch (const std::exception &e) {
        Erros(e, caption(), QStringLiteral("Adicionar Vales"));
    }
}

bool frmVALES_DescontaVale::adicionaVale()
{
    if (txtClienteCodigo->text().trimmed().isEmpty()) {
        recusa(QStringLiteral("Não definiu o Cliente!"), forms::vbCritical, txtClienteCodigo);
        return false;
    }
    const QString numero = txtNumeroVale->text();
    if (numero.trimmed().isEmpty()) {
        recusa(QStringLiteral("Não definiu o Vale!"), forms::vbCritical, txtNumeroVale);
        return false;
    }
    // The list is searched before the database is read; a voucher listed twice would count twice
    // in the total.
    for (int i = 1; i <= lvwVales->itemCount(); ++i) {
        if (lvwVales->subItem(i, Numero) != numero)
            continue;
        forms::msgBox(QStringLiteral("Vale já inserido na lista!"), forms::vbExclamation);
        txtNumeroVale->clear();
        forms::doEvents();
        txtNumeroVale->setFocus();
        return false;
    }
    if (lvwDocumentos->selectedItem() <= 0) {
        recusa(QStringLiteral("Não seleccionou o Documento!"), forms::vbCritical, lvwDocumentos);
        return false;
    }
    const QString escolhido = documentoEscolhido();
    // Number and series must both match. Rows are ordered by NumRegisto, so the lowest comes first
    // if several match.
    const std::optional<Row> r = linha(gConnEmpresa(),
                                       QStringLiteral("Select NumRegisto,NumeroVale,Serie,Cliente,Tipo,Numero,Data,"
                                                      "Vale_Total,DataValidade,Observa,Utilizador,DataSys,Eliminado "
                                                      "from Vales_Mov With (NoLock) where NumeroVale=? and Serie=? "
                                                      "order by NumRegisto"),
                                       {numero, txtSerie->text()});
    if (!r) {
        recusa(QStringLiteral("Vale Inexistente!"), forms::vbExclamation, txtNumeroVale);
        return false;
    }
    const Row &v = *r;
    // An eliminated voucher is refused with its Observa text below the message, when it has one.
    if (texto(v[12]) == QLatin1String("S")) {
        recusa(QStringLiteral("Vale Eliminado.") + (v[9].isNull() ? QString() : QStringLiteral("\r\n\r\n") + texto(v[9])),
               forms::vbCritical, txtNumeroVale);
        return false;
    }
    // A voucher that came from a document cannot be spent on that same document. Case is ignored
    // on both sides.
    if ((texto(v[4]) + texto(v[5]) + texto(v[6])).toUpper() == escolhido.toUpper()) {
        recusa(QStringLiteral("Não pode descontar o Vale no documento de Origem!"), forms::vbExclamation,
               txtNumeroVale);
        return false;
    }
    // Expiry is judged on the date of the new document, not on the current day, which serves only
    // when the date box is blank.
    const QString dataUso = txtNovoDoc_Data->text().trimmed().isEmpty()
                                ? ui::controlsToday().toString(QStringLiteral("yyyy-MM-dd"))
                                : gEDiv().PData(txtNovoDoc_Data->text());
    if (vales::valeExpirado(texto(v[8]), dataUso)) {
        recusa(QStringLiteral("Vale Expirado!\r[Data de Validade]"), forms::vbCritical, txtNumeroVale);
        return false;
    }
    const Currency abatido = Vales().Valor_Abatido_Vale_cur(texto(v[1]), texto(v[2]));
    // A voucher of 20.00 with 20.00 spent is refused, while one with 15.00 spent is listed with
    // 5.00 left. A null total is refused in the same way, before it is read as money.
    if (v[7].isNull() || abatido >= dinheiro(v[7])) {
        recusa(QStringLiteral("Vale totalmente Abatido!"), forms::vbExclamation, txtNumeroVale);
        return false;
    }
    const int i = lvwVales->addItem(texto(v[0]));
    // Up to Valor the list columns have the same numbers as the query's fields, so the plain ones
    // can be copied in a loop. Abatido is calculated and has no field, so from there on each field
    // lands one column later: field 8 goes to column 9.
    for (int coluna = Numero; coluna <= NumeroDoc; ++coluna)
        lvwVales->setSubItem(i, coluna, texto(v[coluna]));
    lvwVales->setSubItem(i, DataDoc, gEDiv().GData(texto(v[6])));
    lvwVales->setSubItem(i, Valor, montante(dinheiro(v[7])));
    lvwVales->setSubItem(i, Abatido, montante(abatido));
    lvwVales->setSubItem(i, Validade, gEDiv().GData(texto(v[8])));
    lvwVales->setSubItem(i, Observa, texto(v[9]));
    lvwVales->setSubItem(i, 11, texto(v[10]));
    lvwVales->setSubItem(i, 12, texto(v[11]));
    alargaColunas(*lvwVales);
    CalculosVales();
    txtNumeroVale->clear();
    txtSerie->clear();
    // The note is shown once the voucher is already listed and counted; it informs and does not
    // hold the voucher back.
    if (!texto(v[9]).trimmed().isEmpty())
        frmMsgINFORMA::Informacao(texto(v[9]), QStringLiteral("E"), QStringLiteral("Observações"),
                                  QStringLiteral("MS Sans Serif"), false, 10, false);
    forms::doEvents();
    txtNumeroVale->setFocus();
    return true;
}

void frmVALES_DescontaVale::cmdRemoverVale_Click()
{
    lvwVales->setFocus();
    const int i = lvwVales->selectedItem();
    // With no row selected nothing is removed and the totals are simply worked out again.
    if (lvwVales->itemCount() > 0 && i > 0)
        lvwVales->removeItem(i);
    forms::doEvents();
    CalculosVales();
    forms::doEvents();
    lvwVales->setFocus();
}

void frmVALES_DescontaVale::CalculosVales()
{
    // Every listed voucher counts, as the processing spends them all.
    Currency total;
    // Each voucher counts for what is left of it: 20.00 with 5.00 spent and 10.00 unspent give
    // 25.00.
    for (int i = 1; i <= lvwVales->itemCount(); ++i)
        total += valorDoTexto(lvwVales->subItem(i, Valor)) - valorDoTexto(lvwVales->subItem(i, Abatido));
    const int escolhido = lvwDocumentos->selectedItem();
    // A balance of 40.00 against vouchers of 25.00 leaves 15.00 in blue; a balance of 20.00 gives
    // -5.00 in red. Zero is blue, and with no document selected the difference is zero.
    const Currency diferenca = escolhido > 0 ? valorDoTexto(lvwDocumentos->subItem(escolhido, 5)) - total : Currency();
    lblTotalVales->setText(montante(total));
    lblDiferencaDocVales->setText(montante(diferenca));
    QPalette cor = lblDiferencaDocVales->palette();
    cor.setColor(QPalette::WindowText, diferenca < Currency() ? QColor(Qt::red) : QColor(Qt::blue));
    lblDiferencaDocVales->setPalette(cor);
}

vales::PedidoProcessamento frmVALES_DescontaVale::pedido() const
{
    vales::PedidoProcessamento p;
    p.documentos = lvwDocumentos->itemCount();
    // Without a selected document its fields keep their initial values, while the document count
    // is filled in either case.
    if (const int i = lvwDocumentos->selectedItem(); i > 0) {
        p.dataDoc = lvwDocumentos->subItem(i, 1);
        p.tipoDoc = lvwDocumentos->subItem(i, 2);
        p.numeroDoc = lvwDocumentos->subItem(i, 3);
        p.saldo = valorDoTexto(lvwDocumentos->subItem(i, 5));
    }
    // The values are given by position, so their order must stay that of the members of
    // ValeListado. Amounts are turned back from text into money, and dates go as displayed.
    for (int k = 1; k <= lvwVales->itemCount(); ++k)
        p.vales << vales::ValeListado{lvwVales->subItem(k, Numero),      lvwVales->subItem(k, Serie),
                                      lvwVales->subItem(k, Cliente),     lvwVales->subItem(k, Tipo),
                                      lvwVales->subItem(k, NumeroDoc),   lvwVales->subItem(k, DataDoc),
                                      valorDoTexto(lvwVales->subItem(k, Valor)), valorDoTexto(lvwVales->subItem(k, Abatido)),
                                      lvwVales->subItem(k, Validade)};
    p.cliente = txtClienteCodigo->text();
    p.nomeCliente = lblClienteDescricao->text();
    p.novoTipo = txtNovoDoc_Tipo->text();
    p.novoNumero = txtNovoDoc_Numero->text();
    p.novaData = txtNovoDoc_Data->text();
    p.caption = caption();
    return p;
}

void frmVALES_DescontaVale::cmdProcessar_Click()
{
    // When nothing was processed the list stays as it was, so the user can correct the entries and
    // try again.
    const vales::Resultado resultado = vales::processaVales(pedido());
    if (resultado == vales::Resultado::NaoProcessado)
        return;
    // Spent: the list empties, so that the vouchers cannot go twice.
    lvwVales->clearItems();
    CalculosVales();
    // Only the full result closes the window; any other that reaches this point leaves it open
    // with an empty voucher list.
    if (resultado == vales::Resultado::Processado) {
        forms::doEvents();
        unload();
    }
}

} // namespace wd::loyalty
