#pragma once

#include "platform/forms/form.h"

class QComboBox;
class QLineEdit;
class QPushButton;

namespace wd::session {

// The window in which the user names a server, its credentials and the
// company database by hand.
class frmSeleccaoManualEmpresa : public wd::forms::Form {
    Q_OBJECT
public:
    static constexpr const char *FormName = "frmSeleccaoManualEmpresa";
    frmSeleccaoManualEmpresa();

    QLineEdit *txtServidor() const { return m_servidor; }
    QComboBox *cboAutenticacao() const { return m_autenticacao; } // "SQL" / "WIN"
    QLineEdit *txtLogin() const { return m_login; }
    QLineEdit *txtPassword() const { return m_password; }
    QLineEdit *txtBaseDados() const { return m_baseDados; }
    QPushButton *cmdOK() const { return m_ok; }
    QPushButton *cmdCancelar() const { return m_cancelar; }
    bool aceite() const { return m_aceite; }

    QString promptText() const override;

private:
    void responde(bool aceite);

    QLineEdit *m_servidor;
    QComboBox *m_autenticacao;
    QLineEdit *m_login;
    QLineEdit *m_password;
    QLineEdit *m_baseDados;
    QPushButton *m_ok;
    QPushButton *m_cancelar;
    bool m_aceite = false;
};

// The manual choice of a server and company database.
class SeleccaoManualEmpresa {
public:
    // Shows the window filled with the values given (the password in plain
    // text, masked) and returns the user's in the same arguments. Cancelling,
    // or OK without a server, gives back an empty server (nothing chosen).
    void SeleccionarEmpresa_MANUAL(QString &baseDados, QString &tipoAutenticacao, QString &servidor,
                                   QString &login, QString &password);
};

} // namespace wd::session
