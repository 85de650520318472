#pragma once

// The background picture of the main window: an MDI child that fills the
// frame and stays behind every other window.

#include "platform/forms/form.h"

#include <functional>

class QLabel;

namespace wd::startup {

class FrmImagemNova : public wd::forms::Form {
    Q_OBJECT
public:
    static constexpr const char *FormName = "frmImagemNova";
    FrmImagemNova();
    // Fills the frame's area, behind the other windows.
    void ajustaAoQuadro();

protected:
    void onLoad() override;
    void onActivate() override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    QLabel *m_imagem = nullptr;
};

namespace frmImagemNova {
// Loads it when it is not loaded, shows it and sends it behind the others.
void mostra();
// What its load runs besides itself: the check of the tax authority's
// certificates, wired by its own subsystem; its errors are passed over.
void defineVerificacaoCertificados(std::function<void()> verificacao);
} // namespace frmImagemNova

} // namespace wd::startup
