#pragma once

// "Descontar Vales": one of a customer's open documents chosen, vouchers
// added by number and series, their total and its difference from the
// document's balance; the second page holds the type, number and date of
// the credit document that "&Processar" writes to spend them.

#include "loyalty/vouchers/janela_vales.h"
#include "loyalty/vouchers/processamento_vales.h"
#include "loyalty/vouchers/regras_vales.h"

#include <QStringList>

class QTabWidget;

namespace wd::loyalty {

class frmVALES_DescontaVale : public vales::JanelaVales {
    Q_OBJECT
public:
    static constexpr const char *FormName = "frmVALES_DescontaVale";
    static constexpr const char16_t *Caption = u"Descontar Vales";

    frmVALES_DescontaVale();

    // The window's only opener: the customer's open documents (only the base
    // document, by its key, when one is given: the window then closes unseen
    // when that document is not listed), shown modally.
    static void Descontar_Vales(const QString &strCliente, const QString &strTipoBase, const QString &strNumeroBase,
                                const QString &strPDataBase);

    // A document query: its text and the values bound to it, in order.
    struct Consulta {
        QString sql;
        QStringList chaves;
    };
    // The open documents of the query that the voucher settings let vouchers
    // be spent on, with a balance left beside their receipts and settlements.
    void CarregarDocumentos(const QString &strCliente, const Consulta &consulta, const QString &strOrder);
    // The vouchers' total and its difference from the chosen document's balance.
    void CalculosVales();

    QLineEdit *txtClienteCodigo = nullptr;
    QPushButton *cmdCliente = nullptr;
    QLabel *lblClienteDescricao = nullptr;
    QPushButton *cmdCarregarDocumentos = nullptr;
    QTabWidget *tabPagina = nullptr;
    forms::ListView *lvwDocumentos = nullptr;
    forms::ListView *lvwVales = nullptr;
    QLineEdit *txtNumeroVale = nullptr;
    QLineEdit *txtSerie = nullptr;
    QPushButton *cmdAdicionarVale = nullptr;
    QPushButton *cmdRemoverVale = nullptr;
    QLabel *lblTotalVales = nullptr;
    QPushButton *cmdProcessar = nullptr;
    QPushButton *cmdFechar = nullptr;
    QLabel *lblDiferencaDocVales = nullptr;
    QLineEdit *txtNovoDoc_Tipo = nullptr;
    QLabel *lblNovoDoc_Tipo = nullptr;
    QLineEdit *txtNovoDoc_Numero = nullptr;
    QLineEdit *txtNovoDoc_Data = nullptr;

protected:
    void onLoad() override;

private:
    // Layout (frm_vales_desconta_vale.cpp).
    void constroi();
    QWidget *constroiPaginaPrincipal();
    QWidget *constroiOutrosDados();
    void liga();

    // Documents (desconta_vale_documentos.cpp).
    static Consulta consultaDocumentos(const QString &condicao, const QStringList &chaves);
    void adicionaDocumento(const vales::Row &doc);
    void cmdCarregarDocumentos_Click();
    void escolheDocumento();
    void propoeNumero();
    void txtClienteCodigo_Change();

    // Vouchers (desconta_vale_lista.cpp).
    void cmdAdicionarVale_Click();
    bool adicionaVale();
    void cmdRemoverVale_Click();
    void cmdProcessar_Click();
    vales::PedidoProcessamento pedido() const;
    QString documentoEscolhido() const;

    // A refusal of the adding step: its message, then the focus.
    void recusa(const QString &texto, int icone, QWidget *foco);
};

} // namespace wd::loyalty
