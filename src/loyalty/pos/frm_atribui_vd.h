#pragma once

// "Atribuição de Devoluções de Vendas a Pronto": for a return of a cash
// sale, the cash sales it may return (not linked to a return yet, of at
// least the return's total, filtered by the saved options, the number and
// part of the customer's name typed), one chosen. The options are kept in
// Atribui_VD_Config from the folding part "Definições".

#include "loyalty/vouchers/janela_vales.h"
#include "platform/runtime/currency.h"
#include "platform/runtime/variant.h"

class QCheckBox;
class QGroupBox;
class QToolButton;

namespace wd::loyalty {

class frmAtribui_VD : public vales::JanelaVales {
    Q_OBJECT
public:
    static constexpr const char *FormName = "frmAtribui_VD";
    static constexpr const char16_t *Caption = u"Atribuição de Devoluções de Vendas a Pronto";

    frmAtribui_VD();

    // The window for the return (arguments 5 to 9), shown modally; once it
    // is closed the chosen cash sale's type, number, date ("yyyy-mm-dd") and
    // total as listed, or empty texts and 0. Always returns Empty. A failure
    // reading the options goes to the caller.
    static Variant Abrir(QString &strVD_Tipo, QString &strVD_Numero, QString &strVD_PData, Currency &curVD_Valor,
                         const QString &strDVD_Tipo_, const QString &strDVD_Numero_, const QString &strDVD_PData_,
                         const QString &strDVD_Cliente_, const QString &strDVD_Contribuinte_);

    // Lists the cash sales ("&Carregar Documentos"); a failure is reported
    // with the rows already listed kept.
    void CarregarDocs();

    forms::ListView *lvwVD = nullptr;
    QLineEdit *txtNumeroVD = nullptr;
    QLineEdit *txtCliente = nullptr;
    QPushButton *cmdRefresh = nullptr;
    QPushButton *cmdSeleccionar = nullptr;
    QPushButton *cmdFechar = nullptr;
    QToolButton *chkDefinicoes = nullptr;
    QGroupBox *fraDefinicoes = nullptr;
    QCheckBox *chkConsidera_NA = nullptr;
    QCheckBox *chkConsidera_Cliente = nullptr;
    QCheckBox *chkConsidera_Contribuinte = nullptr;
    QPushButton *cmdGravar = nullptr;

private:
    void constroi();
    QWidget *constroiDefinicoes();
    void liga();
    void chkDefinicoes_Click();
    void cmdGravar_Click();
    void cmdSeleccionar_Click();
    // Steps of the loading (frm_atribui_vd_lista.cpp).
    struct Consulta;
    Consulta condicoes() const;
    Currency totalDaDevolucao() const;
    struct TextosVenda;
    void adicionaVenda(const QList<Variant> &venda, TextosVenda &textos);

    bool blnCancelado = true;
    QString m_tipo, m_numero, m_pdata, m_cliente, m_contribuinte;
};

} // namespace wd::loyalty
