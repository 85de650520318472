#pragma once

// "Aviso do Sistema QEM": a small red borderless child of the main window,
// in its bottom-right corner, blinking a headline over the exchange
// database's error description. Actividade shows, renews and unloads it.

#include "exchange/checks/janela_alerta.h"
#include "platform/forms/form.h"

#include <memory>

class QLabel;

namespace wd::forms {
class Timer;
}

namespace wd::exchange {

class frmComNet_ALERT : public forms::Form {
    Q_OBJECT
public:
    static constexpr const char *FormName = "frmComNet_ALERT";
    frmComNet_ALERT();

    // Shows it modeless in the main window's frame, without a border.
    void mostra();
    forms::Timer *tmrIntermitente() const { return m_tmrIntermitente; }

protected:
    void onLoad() override;

private:
    void tmrIntermitente_Timer();
    // Top and left from the main window's outer size, less these margins (twips).
    void coloca(int margemAltura, int margemLargura);

    QLabel *Label1 = nullptr;
    QLabel *lblAlerta = nullptr;
    QLabel *lblMensagem = nullptr;
    forms::Timer *m_tmrIntermitente = nullptr;
};

// The alert window as Actividade drives it, on the program's main window.
std::shared_ptr<JanelaAlertaTroca> janelaAlertaDoMenu();

} // namespace wd::exchange
