#pragma once

#include "platform/forms/form.h"

class QPushButton;

namespace wd::forms {
class ListView;
}

namespace wd::session {

// The company picker: every company of every server of the server list in
// a modal dialog; the chosen one's server, code, credentials, name, year and
// authentication type go back to the caller.
class FrmSelEmpresaPesquisar : public wd::forms::Form {
    Q_OBJECT
public:
    static constexpr const char *FormName = "frmSelEmpresaPesquisar";
    FrmSelEmpresaPesquisar();

    // Shows the picker and writes the chosen row into the arguments, all of
    // them empty when the user cancels. The password is the server list's
    // enciphered text; the caller deciphers it to connect.
    static void CarregarDados(QString &strServidor, QString &strCodEmpresa, QString &strLogin, QString &strPassword,
                              QString &strAno, QString &strTipoAutentica, QString &strNomeEmpresa);

    wd::forms::ListView &lvwEmpresas() { return *m_lvwEmpresas; }
    void cmdOK_Click();
    void cmdCancelar_Click();

protected:
    void onLoad() override;
    void onKeyPress(int &keyAscii) override;

private:
    wd::forms::ListView *m_lvwEmpresas;
    QPushButton *m_cmdOK;
    QPushButton *m_cmdCancelar;
};

} // namespace wd::session
