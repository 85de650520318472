/*
 * Turns Enter and Esc in a control tagged "1" into a focus move that runs from the event loop,
 * after the key handler has returned. navigateOnEnter decides and clears the key; queueFocusMove
 * waits on a zero timer, then moves through the control's form or, outside one, with a made Tab
 * key.
 */
#include "platform/forms/navigation.h"

#include "platform/forms/constants.h"
#include "platform/forms/control_events.h"
#include "platform/forms/form.h"

#include <QApplication>
#include <QKeyEvent>
#include <QPointer>
#include <QTimer>

namespace wd::forms {

void queueFocusMove(QWidget *control, bool forward)
{
    QPointer<QWidget> from(control);
    QTimer::singleShot(0, control, [from, forward] {
        if (!from)
            return;
        if (Form *form = formOf(from)) {
            form->moveFocus(forward);
            return;
        }
        // Outside a form: what a typed Tab or Shift+Tab does.
        QWidget *target = QApplication::focusWidget() ? QApplication::focusWidget() : from.data();
        // Goes to whichever widget has the focus by now, or to the control itself when none has.
        QKeyEvent tab(QEvent::KeyPress, forward ? Qt::Key_Tab : Qt::Key_Backtab,
                      forward ? Qt::NoModifier : Qt::ShiftModifier);
        QApplication::sendEvent(target, &tab);
    });
}

bool navigateOnEnter(QWidget *control, int &keyAscii)
{
    if (!control || tag(control) != QLatin1String("1"))
        return false;
    if (keyAscii == vbKeyReturn) {
        keyAscii = 0;
        queueFocusMove(control, true);
        return true;
    }
    if (keyAscii == vbKeyEscape) {
        keyAscii = 0;
        queueFocusMove(control, false);
        return true;
    }
    return false;
}

} // namespace wd::forms
