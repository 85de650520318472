#pragma once

#include "platform/forms/form.h"

class QCheckBox;
class QLabel;
class QLineEdit;
class QPushButton;

namespace wd::forms {
class ListView;
}

namespace wd::printing {

// "Definições de Impressão": before a document prints, the user confirms the
// copies, the layout, the currency and the printer. The dialog prints
// nothing: the caller reads txtVias ("0" after Cancel), txtPapel and
// txtCambio and then unloads it, which stores the settings. With the
// document and printer control on, the printer last used with a layout is
// remembered per company and made the default when that layout comes back.
class frmImpVias : public forms::Form {
    Q_OBJECT
public:
    static constexpr const char *FormName = "frmImpVias";
    frmImpVias();

    void Carregar(const QString &strTipoMov, bool blnEcran, const QString &strMainTable_, const QString &strDocumento,
                  bool blnMostraFORM, bool bln2Via);
    void CarregarImpressoras();
    void CarregarImpressorasUtilizador();

    QLineEdit *txtVias() const { return m_txtVias; }
    QLabel *lblNumViasCaption() const { return m_lblNumViasCaption; }
    QPushButton *optOriginal() const { return m_optOriginal; }
    QPushButton *optSegundaVia() const { return m_optSegundaVia; }
    QLineEdit *txtPapel() const { return m_txtPapel; }
    QLabel *lblPapel() const { return m_lblPapel; }
    QLineEdit *txtCambio() const { return m_txtCambio; }
    QLabel *lblDescCambio() const { return m_lblDescCambio; }
    forms::ListView *lvwImpressora() const { return m_lvwImpressora; }
    QCheckBox *chkActivaControloDocImpressora() const { return m_chkControlo; }
    QCheckBox *chkApenasImpressorasUtilizador() const { return m_chkApenasUtilizador; }
    QCheckBox *chkSelecPrinterNovaAPI() const { return m_chkNovaAPI; }
    QLineEdit *txtUltimaImpressora() const { return m_txtUltimaImpressora; }
    QPushButton *cmdFechar() const { return m_cmdFechar; }
    QPushButton *cmdCancelar() const { return m_cmdCancelar; }

protected:
    void onLoad() override;
    void onActivate() override;
    void onDeactivate() override;
    void onKeyPress(int &keyAscii) override;
    void onUnload(bool &cancel) override;

private:
    QString condicaoLayout() const;
    void escolheVia(bool segunda);
    void validaPapel();
    void validaCambio();
    void validaVias();
    void escolheImpressora();
    void tornaPorDefeito(const QString &impressora);
    void imprimir();
    void cancelar();
    void seleccionaImpressoraActual(const QString &actual);
    void fonteDoRestaurante();
    void ajustaTamanho();

    QString m_mainTable;
    QLineEdit *m_txtVias;
    QLabel *m_lblNumViasCaption;
    QPushButton *m_optOriginal;
    QPushButton *m_optSegundaVia;
    QLineEdit *m_txtPapel;
    QLabel *m_lblPapel;
    QPushButton *m_cmdPapel;
    QLineEdit *m_txtCambio;
    QLabel *m_lblDescCambio;
    QPushButton *m_cmdCambio;
    forms::ListView *m_lvwImpressora;
    QCheckBox *m_chkControlo;
    QCheckBox *m_chkApenasUtilizador;
    QCheckBox *m_chkNovaAPI;
    QLineEdit *m_txtUltimaImpressora;
    QPushButton *m_cmdFechar;
    QPushButton *m_cmdCancelar;
};

} // namespace wd::printing
