#pragma once

// What the EDI header dialogs (an order's, a customer invoice's) share: the
// partner's framed labels over the free texts, no close box, centred on
// load, Enter and Esc moving between the controls, and "Continuar".

#include "platform/forms/form.h"

#include <QString>

#include <functional>

class QGridLayout;
class QLabel;
class QLineEdit;
class QPushButton;

namespace wd::edi {

// A framed, sunken label showing one of the partner's values.
QLabel *molduraParceiro(const char *nome, QWidget *pai, Qt::Alignment alinhamento);

// The partner's code, name and EAN at the grid's top, then the five free
// texts (novaCaixa makes each box); returns the grid's next free row.
int poeParceiroETextosLivres(QGridLayout &g, QLabel *codigo, QLabel *descricao, QLabel *ean,
                             const std::function<QLineEdit *(const QString &nome, int comprimento)> &novaCaixa);

// A fixed dialog without a close box that sees the keys first.
void dialogoSemFecho(forms::Form &f);
// On load: the program's icon, centred on the screen (a failure leaves it as it is).
void centraComIcone(forms::Form &f);
// On deactivate: the background picture back behind the windows.
void mandaImagemParaTrasSemFalha();
// Enter and Esc move by the active control's tag.
void teclaDoControlo(forms::Form &f, int &keyAscii);
// "&Continuar": hides the dialog, which hands back what was typed.
QPushButton *botaoContinuar(forms::Form &f);

} // namespace wd::edi
