#pragma once

#include <Qt>

class QKeyEvent;

namespace wd::forms {

// The run time's key code (KeyDown / KeyUp) of a Qt key event; 0 for keys
// it has no code for.
int keyCodeOf(const QKeyEvent &event);
// The shift state (1 Shift, 2 Ctrl, 4 Alt) of a key event.
int shiftStateOf(const QKeyEvent &event);
// The character code KeyPress sees (13 Enter, 27 Esc, 8 Backspace, the
// typed character otherwise); 0 when the key types nothing.
int keyAsciiOf(const QKeyEvent &event);
// The other way: the Qt key of a run-time key code (Qt::Key_unknown when none).
Qt::Key qtKeyOfKeyCode(int keyCode);
// The Qt key that types a KeyPress character code (Qt::Key_unknown when none).
int qtKeyOfAscii(int keyAscii);

} // namespace wd::forms
