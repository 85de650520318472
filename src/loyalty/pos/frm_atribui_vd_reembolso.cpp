/*
 * Lets the user pick returns that have not been refunded, reserves them under the user's name and
 * returns their sum. Abrir fills the list through carrega before the window appears; once it is
 * closed, it calls marca for each selected row and counts the rows that could be reserved. The
 * reservation lives in the Utilizador column of Atribui_VD: carrega releases what the current user
 * still holds on unrefunded rows, and marca writes the name again for the new choice.
 */
#include "loyalty/pos/frm_atribui_vd_reembolso.h"

#include "core/ediv/ediv.h"
#include "core/session/amounts.h"
#include "core/session/session_state.h"
#include "loyalty/pos/opcoes_atribui_vd.h"
#include "loyalty/vouchers/regras_vales.h"
#include "platform/forms/constants.h"
#include "platform/forms/list_view.h"
#include "platform/forms/mouse_pointer.h"
#include "platform/forms/prompt_service.h"
#include "platform/forms/run_time.h"
#include "platform/forms/units.h"
#include "rules/ravo/ravo.h"
#include "rules/ravo/ravo_pricing_reads.h"

#include <QPushButton>
#include <QScopeGuard>

#include <memory>

namespace wd::loyalty {

using namespace ravo_pricing;

namespace {

// The first entry is the item's own text, the record number that marca needs; the other twelve are
// sub-items 1 to 12. The constants below and the cells filled in carrega depend on this order.
const char *const kColunasReembolso = "Nº Registo,0/Data VD,1000,,DATA/Número VD,950/Tipo VD,650,C/Valor VD,1100,D,VALOR/"
                             "Data DVD,1000,,DATA/Número DVD,950/Tipo DVD,650,C/Valor DVD,1100,D,VALOR/"
                             "Descrição do Cliente,3500/Contribuinte,1200/Cód. Cliente,1200/Utilizador,500,C/";

// The sub-items the outcome reads.
constexpr int kDataVD = 1, kNumeroVD = 2, kTipoVD = 3, kDataDVD = 5, kNumeroDVD = 6, kTipoDVD = 7, kValorDVD = 8;

QString dataDoPar(const Variant &v) { return texto(v).isEmpty() ? QString() : gEDiv().GData(texto(v)); }
// A null amount gives an empty cell, whereas a stored zero is formatted as an amount.
QString valorDoPar(const Variant &v) { return v.isNull() ? QString() : vales::montante(dinheiro(v)); }

} // namespace

frmAtribui_VD_Reembolso::frmAtribui_VD_Reembolso() : JanelaVales(FormName)
{
    setCaption(QString::fromUtf16(Caption));
    lvwVD = lista("lvwVD", 120, 120, 8550, 3900);
    cmdSeleccionar = botao("cmdSeleccionar", QStringLiteral("&Seleccionar Documento"), 120, 4200, 2520, 495);
    cmdFechar = botao("cmdFechar", QStringLiteral("&FECHAR"), 7170, 4200, 1500, 495);
    setFixedSize(forms::twipsToPixels(8790), forms::twipsToPixels(4905));
    connect(cmdSeleccionar, &QPushButton::clicked, this, [this] {
        // An empty list is the one case refused here. Confirming with no row selected closes the
        // window, and Abrir then finds nothing to reserve and returns 0 with empty texts.
        if (lvwVD->itemCount() == 0) {
            forms::msgBox(QStringLiteral("Não registos para seleccionar!"), forms::vbCritical);
            return;
        }
        blnCancelado = false;
        hide();
    });
    connect(cmdFechar, &QPushButton::clicked, this, [this] {
        blnCancelado = true;
        hide();
    });
    connect(lvwVD, &forms::ListView::columnClick, this,
            [this](int coluna) { gRavo().OrdenaLista(*lvwVD, coluna, false); });
}

// Fills the list for one customer. Errors are not caught here, so a failed query reaches the
// caller of Abrir before the window is shown.
void frmAtribui_VD_Reembolso::carrega(const QString &strRVD_Cliente, const QString &strRVD_Contribuinte)
{
    const pos::OpcoesAtribuiVD opcoes = pos::leOpcoes(gConnEmpresa(), true);
    // The conditions and their values must grow together, since the question marks are bound by
    // position. With both options on, the customer code is bound first and the taxpayer number
    // second; with both off, unrefunded returns of every customer are listed.
    QString condicao;
    QStringList chaves;
    if (opcoes.considera_Cliente) {
        condicao += QStringLiteral(" and Atribui_VD.DVD_Cliente=?");
        chaves << strRVD_Cliente;
    }
    if (opcoes.considera_Contribuinte) {
        condicao += QStringLiteral(" and Atribui_VD.DVD_Contribuinte=?");
        chaves << strRVD_Contribuinte;
    }
    gRavo().Cria_lvwLISTA(*lvwVD, QString::fromUtf8(kColunasReembolso));
    forms::doEvents();
    forms::setMousePointer(forms::MousePointer::Hourglass);
    // The guard restores the pointer on every way out, including an exception from one of the
    // queries below.
    const auto normal = qScopeGuard([] { forms::setMousePointer(forms::MousePointer::Default); });
    forms::doEvents();
    // Releases the reservations this user left on unrefunded rows, for instance from a choice that
    // was never completed. It runs before the query so that those rows are listed as free again.
    executa(gConnEmpresa(), QStringLiteral("Update Atribui_VD set Utilizador='' where RVD_Tipo='' and Utilizador=?"),
            {gUtilizador()});
    // Every condition bears on Atribui_VD: the pairs not refunded, each with
    // its customer's name when the customer exists.
    const QList<Row> pares = linhas(
        gConnEmpresa(),
        QStringLiteral("Select Atribui_VD.NumRegisto,Atribui_VD.VD_Data,Atribui_VD.VD_Numero,Atribui_VD.VD_Tipo,"
                       "Atribui_VD.VD_Valor,Atribui_VD.DVD_Data,Atribui_VD.DVD_Numero,Atribui_VD.DVD_Tipo,"
                       "Atribui_VD.DVD_Valor,Clientes.Descricao as ClienteDescricao,Atribui_VD.DVD_Contribuinte,"
                       "Atribui_VD.DVD_Cliente,Atribui_VD.Utilizador from Atribui_VD "
                       " left outer Join Clientes on Clientes.Codigo=Atribui_VD.DVD_Cliente "
                       " where Atribui_VD.RVD_Tipo='' and Atribui_VD.RVD_Numero='' and Atribui_VD.RVD_Data='' ")
            + condicao
            + QStringLiteral(" Order by Atribui_VD.VD_Data,Atribui_VD.VD_Numero,Atribui_VD.DVD_Data,"
                             "Atribui_VD.DVD_Numero"),
        chaves);
    for (const Row &par : pares) {
        const int i = lvwVD->addItem(texto(par[0]));
        // The cells follow the query's columns from the second one on. The array starts at 0 and
        // the sub-items at 1, hence s + 1 below: DVD_Valor is par[8], lands in celulas[7] and
        // becomes sub-item 8, which is kValorDVD.
        const QString celulas[] = {dataDoPar(par[1]),  texto(par[2]), texto(par[3]),  valorDoPar(par[4]),
                                   dataDoPar(par[5]),  texto(par[6]), texto(par[7]),  valorDoPar(par[8]),
                                   texto(par[9]), texto(par[10]), texto(par[11]), texto(par[12])};
        for (int s = 0; s < int(std::size(celulas)); ++s)
            lvwVD->setSubItem(i, s + 1, celulas[s]);
    }
    // The filling sorts the list on its sort key, which would put the rows in
    // the text order of their record numbers: no column is the key until the
    // user clicks one, and the rows keep the query's order.
    lvwVD->setSortKey(lvwVD->columnHeaderCount());
    gRavo().Carrega_Lista_CamposESPCIAL(*lvwVD, 0);
    alargaColunas(*lvwVD);
}

// Test and reservation are one Update, so when two users pick the same return the database lets
// one of them through; the other's Update changes no row and the result is false. A row already
// held under the user's own name passes again. The record number goes through toLongLong, so
// nothing but a number is joined to the statement.
bool frmAtribui_VD_Reembolso::marca(int linha)
{
    // Taken only when free or already the user's, and not refunded: a return
    // is refunded once.
    return executa(gConnEmpresa(),
                   QStringLiteral("Update Atribui_VD set Utilizador=? where NumRegisto=")
                       + QString::number(lvwVD->text(linha).toLongLong())
                       + QStringLiteral(" and RVD_Tipo='' and (IsNull(Utilizador,'')='' or Utilizador=?)"),
                   {gUtilizador(), gUtilizador()})
           > 0;
}

Currency frmAtribui_VD_Reembolso::Abrir(QString &strVD_Tipo, QString &strVD_Numero, QString &strVD_PData,
                                        QString &strDVD_Tipo, QString &strDVD_Numero, QString &strDVD_PData,
                                        const QString &strRVD_Tipo, const QString &strRVD_Numero,
                                        const QString &strRVD_PData, const QString &strRVD_Cliente,
                                        const QString &strRVD_Contribuinte)
{
    // The refund's own type, number and date play no part in the choice. The reservation records
    // the user alone, and the RVD columns remain empty here.
    Q_UNUSED(strRVD_Tipo)
    Q_UNUSED(strRVD_Numero)
    Q_UNUSED(strRVD_PData)
    Currency total;
    auto janela = std::make_unique<frmAtribui_VD_Reembolso>();
    janela->load();
    janela->blnCancelado = true;
    janela->carrega(strRVD_Cliente, strRVD_Contribuinte);
    janela->lvwVD->setMultiSelect(true);
    janela->showForm(forms::ShowMode::Modal);
    // Cleared after the window has closed, so a cancelled choice returns empty texts and a total
    // of 0.
    for (QString *argumento : {&strVD_Tipo, &strVD_Numero, &strVD_PData, &strDVD_Tipo, &strDVD_Numero, &strDVD_PData})
        argumento->clear();
    forms::ListView &lista = *janela->lvwVD;
    if (!janela->blnCancelado) {
        for (int i = 1; i <= lista.itemCount(); ++i) {
            if (!lista.isSelected(i))
                continue;
            // The list may have been open for a while, so each row is checked against the database
            // at this point. A row taken by someone else is announced and skipped, and the loop
            // goes on: with returns of 10, 20 and 5 selected and the second one taken, the total
            // is 15. Reserved rows keep the user's name after Abrir returns.
            if (!janela->marca(i)) {
                forms::msgBox(QString::fromUtf8("Devolução %1 %2 já seleccionada por outro utilizador.")
                                  .arg(lista.subItem(i, kTipoDVD), lista.subItem(i, kNumeroDVD)),
                              forms::vbExclamation);
                continue;
            }
            // These texts are overwritten for every reserved row, so after several they describe
            // the last one in list order, while the total covers them all.
            strVD_PData = gEDiv().PData(lista.subItem(i, kDataVD));
            strVD_Numero = lista.subItem(i, kNumeroVD);
            strVD_Tipo = lista.subItem(i, kTipoVD);
            strDVD_PData = gEDiv().PData(lista.subItem(i, kDataDVD));
            strDVD_Numero = lista.subItem(i, kNumeroDVD);
            strDVD_Tipo = lista.subItem(i, kTipoDVD);
            // The amount is read back from the formatted cell, so it is the value as shown in the
            // list.
            total += TextoParaValor(lista.subItem(i, kValorDVD), QStringLiteral(","), QStringLiteral("."));
        }
    }
    janela->unload();
    return total;
}

} // namespace wd::loyalty
