#pragma once

// The report window: a text log inside the main window.

#include "platform/forms/form.h"

class QPlainTextEdit;

namespace wd::startup {

class FrmRelatorios : public wd::forms::Form {
    Q_OBJECT
public:
    static constexpr const char *FormName = "frmRelatorios";
    FrmRelatorios();
    QString texto() const;
    void acrescenta(const QString &linha);

private:
    QPlainTextEdit *m_texto = nullptr;
};

namespace frmRelatorios {
// Shows the window and adds the message and CR LF, unless it is blank.
void Relatorio(const QString &mensagem);
} // namespace frmRelatorios

} // namespace wd::startup
