#pragma once

// The exchange alert window (frmComNet_ALERT) as Actividade drives it: the
// exchange forms install the window; until then there is none.

#include <QString>

namespace wd::exchange {

class JanelaAlertaTroca {
public:
    virtual ~JanelaAlertaTroca() = default;
    // Whether the window is loaded.
    virtual bool carregada() const = 0;
    // Loads it behind the other windows and shows it modeless.
    virtual void mostra() = 0;
    // Its two labels: lblAlerta and lblMensagem.
    virtual void textos(const QString &alerta, const QString &mensagem) = 0;
    virtual void descarrega() = 0;
};

} // namespace wd::exchange
