/*
 * Opens the voucher window, lists the documents that vouchers may be discounted on and prepares
 * the new document for the one selected. Descontar_Vales and the load button follow the same path:
 * consultaDocumentos builds the query, CarregarDocumentos fills the list and escolheDocumento
 * proposes the new type, date and number. Setting the customer clears the lists and fields, so it
 * has to come before the rows are added. Values travel as keys beside the SQL text, in the order
 * of its question marks.
 */
#include "loyalty/vouchers/frm_vales_desconta_vale.h"

#include "core/ediv/ediv.h"
#include "core/errors/error_reporter.h"
#include "core/lookup/field_lookup.h"
#include "core/parameters/parametros_gerais.h"
#include "core/session/session_state.h"
#include "platform/forms/list_view.h"
#include "platform/forms/mouse_pointer.h"
#include "platform/forms/run_time.h"
#include "pricing/valores_cobertos.h"
#include "rules/ravo/ravo.h"

#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

#include <memory>

namespace wd::loyalty {

using namespace ravo_pricing;
using vales::montante;

namespace {

const QString kOrdemDocumentos = QStringLiteral(" order by Data,Tipo,Numero");
const QString kAccaoCarregar = QStringLiteral("Carregar Documentos");


} // namespace

frmVALES_DescontaVale::Consulta frmVALES_DescontaVale::consultaDocumentos(const QString &condicao,
                                                                         const QStringList &chaves)
{
    // Both the balance test and the caller's condition are in parentheses, so an "or" in either
    // stays contained and CarregarDocumentos can append its type filter with a plain "and". A 'D+'
    // document needs a balance above zero; an 'S+' one is taken whatever its balance.
    return {QStringLiteral("Select NumRegisto,Data,Tipo,Numero,Ano,Afecta,TotalDoc,SaldoDoc,Utilizador,DataSys from "
                           "MovCliente With (NoLock) where ((Afecta='D+' and SaldoDoc>0) or Afecta='S+') and (")
                + condicao + u')',
            chaves};
}

void frmVALES_DescontaVale::Descontar_Vales(const QString &strCliente, const QString &strTipoBase,
                                            const QString &strNumeroBase, const QString &strPDataBase)
{
    // The window belongs to this call and is destroyed with it, on the early return as well. It is
    // loaded before its controls are touched.
    auto janela = std::make_unique<frmVALES_DescontaVale>();
    janela->load();
    const bool livre = strCliente.trimmed().isEmpty();
    QPalette cor = janela->txtClienteCodigo->palette();
    // A customer given by the caller is fixed: the box takes the window's background colour, and
    // the box and both buttons are disabled.
    cor.setColor(QPalette::Base, livre ? cor.color(QPalette::Base) : cor.color(QPalette::Window));
    janela->txtClienteCodigo->setPalette(cor);
    for (QWidget *w : std::initializer_list<QWidget *>{janela->txtClienteCodigo, janela->cmdCliente,
                                                      janela->cmdCarregarDocumentos})
        w->setEnabled(livre);
    // A base document is found by its own key alone, whatever its customer.
    QStringList partes, chaves;
    const std::pair<const char *, const QString *> chave[] = {
        {"Tipo=?", &strTipoBase}, {"Numero=?", &strNumeroBase}, {"Data=?", &strPDataBase}};
    // A condition and its key are added together, so blank parts leave no gap: a type and a number
    // without a date give "Tipo=? and Numero=?" with two keys.
    for (const auto &[condicao, valor] : chave) {
        if (valor->trimmed().isEmpty())
            continue;
        partes << QString::fromLatin1(condicao);
        chaves << *valor;
    }
    if (partes.isEmpty()) {
        partes << QStringLiteral("Codigo=?");
        // With neither a document key nor a customer the query still runs, using a filler code
        // instead of a blank one.
        chaves << (livre ? QStringLiteral("XXXXXXXXXXX") : strCliente);
    }
    try {
        janela->CarregarDocumentos(strCliente, consultaDocumentos(partes.join(QStringLiteral(" and ")), chaves), kOrdemDocumentos);
        forms::doEvents();
        janela->escolheDocumento();
    } catch (const std::exception &e) {
        forms::setMousePointer(forms::MousePointer::Default);
        Erros(e, janela->caption(), kAccaoCarregar);
    }
    // A caller that named a document type gets no window when nothing was listed, even after a
    // reported error. Without a type the window opens with an empty list too, so that a customer
    // can be entered.
    if (!strTipoBase.trimmed().isEmpty() && janela->lvwDocumentos->itemCount() == 0)
        return;
    janela->showForm(forms::ShowMode::Modal);
}

void frmVALES_DescontaVale::CarregarDocumentos(const QString &strCliente, const Consulta &consulta,
                                               const QString &strOrder)
{
    const std::optional<Row> config = vales::primeiraConfiguracao(QStringLiteral("TiposAbate"));
    QStringList pecas;
    gEDiv().StripString(config ? texto(config->front()) : QString(), QStringLiteral(";"), pecas);
    // "XXXX" is no type: with no pieces nothing is listed.
    QString filtro = QStringLiteral(" and Tipo in ('XXXX'");
    // The type keys go after the condition's own keys, because their question marks come later in
    // the text. Two pieces give "in ('XXXX',?,?)" and two more keys.
    QStringList chaves = consulta.chaves;
    for (const QString &peca : std::as_const(pecas)) {
        if (peca.trimmed().isEmpty())
            continue;
        filtro += QStringLiteral(",?");
        chaves << peca;
    }
    filtro += u')';

    // A line edit signals no change when it is given the text it already holds, so the clearing is
    // called directly in that case; otherwise old rows would stay in the list.
    if (txtClienteCodigo->text() == strCliente)
        txtClienteCodigo_Change();
    else
        txtClienteCodigo->setText(strCliente);
    ado::Connection empresa;
    lblClienteDescricao->setText(LeCampoTabela(QStringLiteral("Clientes"), QStringLiteral("Descricao"),
                                               QStringLiteral("Codigo"), strCliente, {}, empresa));
    forms::SavedMousePointer ampulheta(forms::MousePointer::Hourglass);
    // Each document with what its receipts and settlements cover, in the list's one read.
    pricing::paraCadaDocumentoComCoberto(consulta.sql + filtro, chaves, strOrder, QStringLiteral("C"), strCliente,
                                         [&](const Row &doc, Currency pendente) {
                                             // A document whose total equals the amount passed
                                             // with it is left out: 100.00 against 100.00 is
                                             // skipped, 100.00 against 40.00 is listed.
                                             if (dinheiro(doc[6]) - pendente != Currency())
                                                 adicionaDocumento(doc);
                                         });
    // The first row is selected here because escolheDocumento, called next, does nothing without a
    // selection.
    if (lvwDocumentos->itemCount() > 0)
        lvwDocumentos->setSelectedItem(1);
    alargaColunas(*lvwDocumentos);
}

void frmVALES_DescontaVale::adicionaDocumento(const Row &doc)
{
    const int i = lvwDocumentos->addItem(texto(doc[0]));
    // Documents whose Afecta begins with S show their total as the balance: a total of 50.00 with
    // a SaldoDoc of 0.00 appears as 50.00. CalculosVales later takes column 5 as the amount that
    // the vouchers are set against.
    const bool comSaldoTotal = texto(doc[5]).startsWith(u'S');
    lvwDocumentos->setSubItem(i, 1, gEDiv().GData(texto(doc[1])));
    lvwDocumentos->setSubItem(i, 2, texto(doc[2]));
    lvwDocumentos->setSubItem(i, 3, texto(doc[3]));
    lvwDocumentos->setSubItem(i, 4, montante(dinheiro(doc[6])));
    lvwDocumentos->setSubItem(i, 5, montante(dinheiro(comSaldoTotal ? doc[6] : doc[7])));
    lvwDocumentos->setSubItem(i, 6, texto(doc[8]));
    lvwDocumentos->setSubItem(i, 7, texto(doc[9]));
}

void frmVALES_DescontaVale::cmdCarregarDocumentos_Click()
{
    // The customer box's lookup runs first, as the focus leaves it.
    lvwDocumentos->setFocus();
    forms::doEvents();
    try {
        CarregarDocumentos(txtClienteCodigo->text(),
                           consultaDocumentos(QStringLiteral("Codigo=?"), {txtClienteCodigo->text()}), kOrdemDocumentos);
        forms::doEvents();
        if (lvwDocumentos->itemCount() > 0)
            escolheDocumento();
    } catch (const std::exception &e) {
        forms::setMousePointer(forms::MousePointer::Default);
        Erros(e, caption(), kAccaoCarregar);
    }
    forms::doEvents();
    lvwDocumentos->setFocus();
}

void frmVALES_DescontaVale::escolheDocumento()
{
    const int escolhido = lvwDocumentos->selectedItem();
    if (lvwDocumentos->itemCount() == 0 || escolhido <= 0)
        return;
    try {
        const QString tipo = lvwDocumentos->subItem(escolhido, 2);
        // The two configured types are read in this order, so position 0 serves a document type
        // whose AfectaCaixa is "NA" and position 1 any other. Without a configuration row the type
        // box keeps its text.
        if (const std::optional<Row> config =
                vales::primeiraConfiguracao(QStringLiteral("TipoAbateSemCaixa,TipoAbateComCaixa")))
            txtNovoDoc_Tipo->setText(texto(config->at(vales::campoTipo(tipo, QStringLiteral("AfectaCaixa")) == QLatin1String("NA") ? 0 : 1)));
        ado::Connection &conn = gConnEmpresa();
        // Whether the number may be edited depends on the new type, so this follows the filling of
        // the type box.
        txtNovoDoc_Numero->setEnabled(gRavo().PodeAlterarNumero(conn, txtNovoDoc_Tipo->text()));
        lblNovoDoc_Tipo->setText(vales::campoTipo(txtNovoDoc_Tipo->text(), QStringLiteral("Descricao")));
        QString dia, mes, ano;
        txtNovoDoc_Data->setText(gRavo().Data_Defeito_edat(dia, mes, ano));
        // The number proposed for the date now shown.
        propoeNumero();
        // The listed vouchers were checked against the document selected when they were added, in
        // particular that it is not their origin, so they do not carry over to another one.
        lvwVales->clearItems();
        CalculosVales();
    } catch (const std::exception &e) {
        Erros(e, caption(), kAccaoCarregar);
    }
}

void frmVALES_DescontaVale::propoeNumero()
{
    ado::Connection &conn = gConnEmpresa();
    // The number comes from the type and date in the boxes, so both must be filled before this is
    // called.
    txtNovoDoc_Numero->setText(
        gRavo().ProximoNumTabTipoMov(txtNovoDoc_Tipo->text(), gEDiv().PData(txtNovoDoc_Data->text()), conn));
}

void frmVALES_DescontaVale::txtClienteCodigo_Change()
{
    lvwDocumentos->clearItems();
    lvwVales->clearItems();
    txtNovoDoc_Data->clear();
    txtNovoDoc_Numero->clear();
    txtNovoDoc_Tipo->clear();
    // Runs last because it reads both lists; with them empty, the total and the difference show
    // zero.
    CalculosVales();
}

} // namespace wd::loyalty
