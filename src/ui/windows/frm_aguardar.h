#pragma once

#include "platform/forms/form.h"

class QLabel;

namespace wd::forms { class ProgressBar; }

namespace wd::ui {

// The shared wait window: a message, a second line and a progress bar,
// hidden until a caller shows it (modeless) and drives the bar.
class frmAguardar : public wd::forms::Form {
    Q_OBJECT
public:
    static constexpr const char *FormName = "frmAguardar";
    frmAguardar();

    QLabel *lblMensagem() const { return m_mensagem; }
    QLabel *lblMensagemB() const { return m_mensagemB; }
    wd::forms::ProgressBar *prgBarras() const { return m_barras; }

private:
    QLabel *m_mensagem;
    QLabel *m_mensagemB;
    wd::forms::ProgressBar *m_barras;
};

} // namespace wd::ui
