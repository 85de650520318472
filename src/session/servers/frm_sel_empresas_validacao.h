#pragma once

#include "platform/forms/form.h"

class QFrame;
class QGroupBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QRadioButton;

namespace wd::forms {
class ListView;
}

namespace wd::session {

// "Definição de Autenticações": the editor of the workstation's server list.
// The list is read at load (entries 1 to 100) and written back, without gaps,
// whenever the window unloads; passwords are enciphered as soon as they are
// typed and never shown. Shown modally by the company chooser:
//     wd::forms::global<frmSelEmpresas_Validacao>().showForm(wd::forms::ShowMode::Modal);
class frmSelEmpresas_Validacao : public wd::forms::Form {
    Q_OBJECT
public:
    static constexpr const char *FormName = "frmSelEmpresas_Validacao";
    frmSelEmpresas_Validacao();

    // "N" while a new entry is typed, "A" while the selected one is altered.
    QString modo() const { return m_modo; }

protected:
    void onLoad() override;
    void onUnload(bool &cancel) override;
    void onKeyPress(int &keyAscii) override;

private:
    void cmdAdicionar_Click();
    void cmdAlterar_Click();
    void cmdEliminar_Click();
    void cmdGravar_Click();
    void cmdCancelar_Click();
    void mostraPainel();

    QGroupBox *m_fraGeral;
    wd::forms::ListView *m_lvwDBases;
    QPushButton *m_cmdAdicionar;
    QPushButton *m_cmdAlterar;
    QPushButton *m_cmdEliminar;
    QPushButton *m_cmdFechar;
    QFrame *m_fraDados;
    QRadioButton *m_optAutenticaSQL;
    QRadioButton *m_optAutenticaWindows;
    QLineEdit *m_txtServidor;
    QLineEdit *m_txtLogin;
    QLineEdit *m_txtPassword;
    QPushButton *m_cmdGravar;
    QPushButton *m_cmdCancelar;
    QString m_modo;
};

} // namespace wd::session
