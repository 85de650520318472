#pragma once

#include "platform/forms/form.h"

#include <QElapsedTimer>

class QLabel;
class QPushButton;

namespace wd::printing {

// The small "Imprimindo..." window that a print run keeps up to date with
// the document's name and the page being composed, and whose Cancel stops
// the run. Shown over an open modal window too, so that Cancel works there.
class WVSProcessando : public forms::Form {
    Q_OBJECT
public:
    static constexpr const char *FormName = "WVSProcessando";
    WVSProcessando();

    // Shows or refreshes the window; true to go on, false once Cancel was
    // pressed (a click handled here shows in the next call).
    bool ActInfo(const QString &strInfoPags, const QString &Titulo);
    // The loaded window, or nullptr.
    static WVSProcessando *loaded();

    QLabel *lblTitulo() const { return m_titulo; }
    QLabel *lblInfo() const { return m_info; }
    QPushButton *cmdCancelar() const { return m_cancelar; }

protected:
    void onLoad() override;
    void onActivate() override;
    void onDeactivate() override;

private:
    QLabel *m_titulo;
    QLabel *m_info;
    QPushButton *m_cancelar;
    bool mblnContinuar = true;
    // Since the window system's events were last run.
    QElapsedTimer m_desdeEventos;
};

} // namespace wd::printing
