#pragma once

// The about box: the program's name and version.

#include "platform/forms/form.h"

class QLabel;
class QPushButton;

namespace wd::startup {

class FrmAcercaDe : public wd::forms::Form {
    Q_OBJECT
public:
    static constexpr const char *FormName = "frmAcercaDe";
    FrmAcercaDe();
    QString promptText() const override;

private:
    QLabel *m_nome = nullptr;
    QLabel *m_versao = nullptr;
};

// Shows the box modal.
void mostraAcercaDe();

} // namespace wd::startup
