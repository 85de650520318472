#pragma once

// What the voucher windows share: a fixed dialog built in code in twips,
// with the program's icon, centred when it loads, Enter and Esc moving
// through the controls tagged "1", and the background picture sent behind
// when the window is deactivated.

#include "platform/forms/form.h"

#include <QString>

class QLabel;
class QLineEdit;
class QPushButton;

namespace wd::forms {
class ListView;
}

namespace wd::loyalty::vales {

class JanelaVales : public forms::Form {
    Q_OBJECT
public:
    explicit JanelaVales(const char *nome);

protected:
    void onLoad() override;
    void onKeyPress(int &keyAscii) override;
    void onDeactivate() override;

    // Controls placed in twips on a parent (the window when none).
    QLabel *etiqueta(const char *nome, const QString &texto, int left, int top, int width, int height,
                     QWidget *pai = nullptr);
    // A bordered label for a value, right-aligned.
    QLabel *valor(const char *nome, int left, int top, int width, int height, QWidget *pai = nullptr);
    QPushButton *botao(const char *nome, const QString &texto, int left, int top, int width, int height,
                       QWidget *pai = nullptr);
    QLineEdit *caixa(const char *nome, int left, int top, int width, int height, int maximo = 0,
                     QWidget *pai = nullptr);
    forms::ListView *lista(const char *nome, int left, int top, int width, int height, QWidget *pai = nullptr);
    // Widens each seen column whose header or cells need more room than the
    // design gave it (the list scrolls sideways rather than cut a text).
    static void alargaColunas(forms::ListView &lista);
};

} // namespace wd::loyalty::vales
