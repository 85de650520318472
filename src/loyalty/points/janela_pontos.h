#pragma once

// What the points windows (the cards' browse, the customer's change, the
// points of a document and of a credit note) share: the fixed dialog in the
// forms' letter, its sunken panels and buttons, and the upkeep steps whose
// failure changes nothing else.

#include <QString>

class QFont;
class QLabel;
class QPushButton;
class QWidget;

namespace wd::forms {
class Form;
}

namespace wd::loyalty {

// The forms' letter, as the suite's forms have it.
QFont letraFormulario();

// A fixed dialog that sees the keys first, captioned, in the forms' letter.
void preparaJanelaPontos(forms::Form &janela, const QString &titulo);

// A sunken panel showing a value as plain text.
QLabel *painelAfundado(QWidget *pai, const char *nome, const QString &texto = {});

// A button that Enter does not press by default; Tag "1" when Enter and Esc move to it.
QPushButton *botaoJanela(QWidget *pai, const char *nome, const QString &texto, bool navega = true);

// A step of the window's own upkeep: its failure changes nothing else.
template <class F> void semErros(F &&f)
{
    try {
        f();
    } catch (...) {
    }
}

} // namespace wd::loyalty
