#pragma once

#include "platform/forms/form.h"

class QCheckBox;
class QListWidget;
class QPushButton;

namespace wd::printing {

// "Impressoras Disponíveis", behind the main menu's "Definir Impressoras":
// the printer the user picks becomes the default printer of later printing.
class frmPrintDlg : public forms::Form {
    Q_OBJECT
public:
    static constexpr const char *FormName = "frmPrintDlg";
    frmPrintDlg();

    // Shows the dialog modally; true when a printer was chosen.
    bool ShowPrinters();
    bool SelectPrinter(const QString &strNomeImpressoara);
    void CarregarImpressorasUtilizador();

    QListWidget *lstLista() const { return m_lstLista; }
    QPushButton *cmdSelecionar() const { return m_cmdSelecionar; }
    QPushButton *cmdCancelar() const { return m_cmdCancelar; }
    QCheckBox *chkApenasImpressorasUtilizador() const { return m_chkApenasUtilizador; }
    QCheckBox *chkSelecPrinterNovaAPI() const { return m_chkNovaAPI; }

protected:
    void onLoad() override;
    void onDeactivate() override;
    void onKeyPress(int &keyAscii) override;
    void onUnload(bool &cancel) override;

private:
    void seleccionaActual(const QString &actual);

    bool m_escolheu = false;
    QListWidget *m_lstLista;
    QPushButton *m_cmdSelecionar;
    QPushButton *m_cmdCancelar;
    QCheckBox *m_chkApenasUtilizador;
    QCheckBox *m_chkNovaAPI;
};

} // namespace wd::printing
