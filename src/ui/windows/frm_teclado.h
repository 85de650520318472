#pragma once

#include "platform/forms/form.h"

class QGridLayout;
class QLineEdit;
class QPushButton;

namespace wd::ui {

// The on-screen keyboard for touch screens: keys that write into a result
// box, "O&K" and "&Cancelar". Used through global<frmTeclado>().Teclado(...).
class frmTeclado : public wd::forms::Form {
    Q_OBJECT
public:
    static constexpr const char *FormName = "frmTeclado";
    frmTeclado();

    // Shows the keyboard modally with strDefault in the box (masked with "*"
    // for a password; a small numeric pad when asked); returns the text typed,
    // or strDefault when the keyboard is cancelled or closed.
    QString Teclado(bool blnPassword, const QString &strDefault, bool blnApenasTecladoNumerico);

    QLineEdit *txtResultado() const { return m_resultado; }
    // The key that writes `text` ("A", "7", "Espaço", "<-", "Maiúsc."), or null.
    QPushButton *key(const QString &text) const;

protected:
    void onQueryUnload(bool &cancel, wd::forms::UnloadMode mode) override;

private:
    void buildKeys(bool numeric);
    void press(const QString &text);

    QLineEdit *m_resultado;
    QWidget *m_keys = nullptr;
    QPushButton *m_shift = nullptr;
    bool m_accepted = false;
};

} // namespace wd::ui
