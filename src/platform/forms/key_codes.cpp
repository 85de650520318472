/*
 * Translates keyboard input between Qt and the run time's integer codes, without keeping any
 * state. Two number spaces are in play: key codes name a physical key, so the A key is 65 with or
 * without Shift, while character codes name what was typed, so a lower-case a is 97. Three
 * functions read a QKeyEvent, and two go from a bare number back to a Qt key. The way back covers
 * fewer keys: the keypad and punctuation codes given out here come back as Qt::Key_unknown.
 */
#include "platform/forms/key_codes.h"

#include "platform/forms/constants.h"

#include <QKeyEvent>

namespace wd::forms {

int keyCodeOf(const QKeyEvent &event)
{
    const int key = event.key();
    if (key >= Qt::Key_A && key <= Qt::Key_Z)
        return key; // 65..90, as the run time
    // The keypad has digit codes of its own: 5 on the keypad gives 96 + 5 = 101, while 5 on the
    // main row keeps its Qt value, 53.
    if (key >= Qt::Key_0 && key <= Qt::Key_9)
        return (event.modifiers() & Qt::KeypadModifier) ? 96 + (key - Qt::Key_0) : key;
    // Works by offset because both ranges run without gaps: F5 gives vbKeyF1 + 4.
    if (key >= Qt::Key_F1 && key <= Qt::Key_F24)
        return vbKeyF1 + (key - Qt::Key_F1);
    switch (key) {
    case Qt::Key_Backspace: return vbKeyBack;
    // Qt reports Shift+Tab as Backtab. Both share one code, and shiftStateOf tells them apart.
    case Qt::Key_Tab:
    case Qt::Key_Backtab: return vbKeyTab;
    case Qt::Key_Return:
    case Qt::Key_Enter: return vbKeyReturn;
    case Qt::Key_Shift: return vbKeyShift;
    case Qt::Key_Control: return vbKeyControl;
    case Qt::Key_Alt: return vbKeyMenu;
    case Qt::Key_Pause: return 19;
    case Qt::Key_CapsLock: return 20;
    case Qt::Key_Escape: return vbKeyEscape;
    case Qt::Key_Space: return vbKeySpace;
    case Qt::Key_PageUp: return vbKeyPageUp;
    case Qt::Key_PageDown: return vbKeyPageDown;
    case Qt::Key_End: return vbKeyEnd;
    case Qt::Key_Home: return vbKeyHome;
    case Qt::Key_Left: return vbKeyLeft;
    case Qt::Key_Up: return vbKeyUp;
    case Qt::Key_Right: return vbKeyRight;
    case Qt::Key_Down: return vbKeyDown;
    case Qt::Key_Insert: return vbKeyInsert;
    case Qt::Key_Delete: return vbKeyDelete;
    case Qt::Key_Asterisk: return 106;
    case Qt::Key_Plus: return (event.modifiers() & Qt::KeypadModifier) ? 107 : 187;
    case Qt::Key_Minus: return (event.modifiers() & Qt::KeypadModifier) ? 109 : 189;
    case Qt::Key_Period: return (event.modifiers() & Qt::KeypadModifier) ? 110 : 190;
    case Qt::Key_Slash: return (event.modifiers() & Qt::KeypadModifier) ? 111 : 191;
    case Qt::Key_Comma: return 188;
    case Qt::Key_NumLock: return 144;
    default: return 0;
    }
}

// The modifiers add up as bits, so Ctrl+Alt gives 2 + 4 = 6.
int shiftStateOf(const QKeyEvent &event)
{
    int shift = 0;
    if (event.modifiers() & Qt::ShiftModifier)
        shift |= vbShiftMask;
    if (event.modifiers() & Qt::ControlModifier)
        shift |= vbCtrlMask;
    if (event.modifiers() & Qt::AltModifier)
        shift |= vbAltMask;
    return shift;
}

int keyAsciiOf(const QKeyEvent &event)
{
    // These keys are settled before the text is looked at, so their result does not depend on what
    // text the platform attaches to them.
    switch (event.key()) {
    case Qt::Key_Return:
    case Qt::Key_Enter: return vbKeyReturn;
    case Qt::Key_Escape: return vbKeyEscape;
    case Qt::Key_Backspace: return vbKeyBack;
    case Qt::Key_Tab:
    case Qt::Key_Backtab: return 0; // Tab moves the focus; no KeyPress sees it
    default: break;
    }
    const QString text = event.text();
    if (text.isEmpty())
        return 0;
    // One UTF-16 unit is all that is returned; further characters in the same event are dropped.
    return text.at(0).unicode();
}

Qt::Key qtKeyOfKeyCode(int virtualKey)
{
    switch (virtualKey) {
    case 8: return Qt::Key_Backspace;
    case 9: return Qt::Key_Tab;
    case 13: return Qt::Key_Return;
    case 16: return Qt::Key_Shift;
    case 17: return Qt::Key_Control;
    case 27: return Qt::Key_Escape;
    case 32: return Qt::Key_Space;
    case 33: return Qt::Key_PageUp;
    case 34: return Qt::Key_PageDown;
    case 35: return Qt::Key_End;
    case 36: return Qt::Key_Home;
    case 37: return Qt::Key_Left;
    case 38: return Qt::Key_Up;
    case 39: return Qt::Key_Right;
    case 40: return Qt::Key_Down;
    case 45: return Qt::Key_Insert;
    case 46: return Qt::Key_Delete;
    default: break;
    }
    // Qt gives digits and capital letters their ASCII values, so the number passes straight
    // through. Small letters are not key codes: 113 is F2 below, not q.
    if ((virtualKey >= '0' && virtualKey <= '9') || (virtualKey >= 'A' && virtualKey <= 'Z'))
        return Qt::Key(virtualKey);
    // Twenty-four consecutive codes: 116 gives F1 + 4, which is F5.
    if (virtualKey >= 112 && virtualKey <= 135)
        return Qt::Key(Qt::Key_F1 + (virtualKey - 112));
    return Qt::Key_unknown;
}

int qtKeyOfAscii(int keyAscii)
{
    if (keyAscii == 13)
        return Qt::Key_Return;
    if (keyAscii == 27)
        return Qt::Key_Escape;
    if (keyAscii == 8)
        return Qt::Key_Backspace;
    const QChar c(static_cast<char16_t>(keyAscii));
    // Qt has one key for both cases of a letter, named by the capital: 97 (a) and 65 (A) both give
    // Qt::Key_A.
    if (c.isLetterOrNumber() && keyAscii < 128)
        return c.toUpper().unicode();
    // The remaining printable ASCII characters have the same value as their Qt key, so no table is
    // needed.
    if (keyAscii >= 32 && keyAscii < 127)
        return keyAscii;
    return Qt::Key_unknown;
}

} // namespace wd::forms
