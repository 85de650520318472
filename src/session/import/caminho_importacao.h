#pragma once

#include "platform/forms/form.h"

class QLineEdit;
class QPushButton;

namespace wd::session {

// The folder an import reads its database files from: a modal window with
// the text box txtCaminho, a folder picker, OK and Cancelar.
class frmCaminhoImportacao : public wd::forms::Form {
    Q_OBJECT
public:
    static constexpr const char *FormName = "frmCaminhoImportacao";
    frmCaminhoImportacao();

    QLineEdit *txtCaminho() const { return m_caminho; }
    QPushButton *cmdOK() const { return m_ok; }
    QPushButton *cmdCancelar() const { return m_cancelar; }
    QPushButton *cmdProcurar() const { return m_procurar; }
    // False after Cancelar or the close box.
    bool aceite() const { return m_aceite; }

    QString promptText() const override;

protected:
    void onLoad() override;

private:
    void procurar();
    void responde(bool aceite);

    QLineEdit *m_caminho;
    QPushButton *m_procurar;
    QPushButton *m_ok;
    QPushButton *m_cancelar;
    bool m_aceite = false;
};

} // namespace wd::session
