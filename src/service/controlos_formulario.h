#pragma once

// The small controls the service forms build in code, named as the forms'
// events and tests find them. A control that Enter and Esc move between
// carries Tag "1"; the "..." search buttons and the name labels carry none.

#include <QString>

class QFont;
class QLabel;
class QLineEdit;
class QPushButton;
class QWidget;

namespace wd::service {

void nomeia(QWidget *controlo, const char *nome, bool navega = true);
// A text box of at most `maximo` characters (no limit when 0), Tag "1".
QLineEdit *caixaTexto(QWidget *pai, const char *nome, int maximo);
// A button that Enter does not press by default.
QPushButton *botao(QWidget *pai, const char *nome, const QString &texto, bool navega = true);
// The "..." button that opens a search grid; no Tag.
QPushButton *reticencias(QWidget *pai, const char *nome);
// The sunken panel where a lookup writes the chosen code's name; no Tag.
QLabel *etiquetaNome(QWidget *pai, const char *nome);
// A caption; no Tag.
QLabel *rotulo(QWidget *pai, const char *nome, const QString &texto);

} // namespace wd::service
