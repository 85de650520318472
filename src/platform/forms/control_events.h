#pragma once

#include <QObject>
#include <QPointer>
#include <QString>

#include <functional>

class QWidget;

namespace wd::forms {

// The run time's control events that Qt does not raise in this form.
// Focus and key events are raised by the forms' event hub: GotFocus and
// LostFocus only when the focus moves between controls of one form (not
// when another window or application takes it), LostFocus of the old
// control first; KeyPress with a key the handler may change or swallow (0).
class ControlEvents : public QObject {
    Q_OBJECT
public:
    // The events object of a control; created on first use as its child.
    static ControlEvents &of(QWidget *control);
    // Nullptr when the control has none.
    static ControlEvents *find(const QWidget *control);

    std::function<void()> gotFocus;
    std::function<void()> lostFocus;
    std::function<void(int &keyAscii)> keyPress;
    std::function<void(int &keyCode, int shift)> keyDown;
    std::function<void(int &keyCode, int shift)> keyUp;
    std::function<void()> click; // for controls without a click signal (labels, frames)

private:
    explicit ControlEvents(QWidget *control);
    bool eventFilter(QObject *watched, QEvent *event) override;
};

void onGotFocus(QWidget *control, std::function<void()> handler);
void onLostFocus(QWidget *control, std::function<void()> handler);
void onKeyPress(QWidget *control, std::function<void(int &keyAscii)> handler);
void onKeyDown(QWidget *control, std::function<void(int &keyCode, int shift)> handler);
void onKeyUp(QWidget *control, std::function<void(int &keyCode, int shift)> handler);
// Click: buttons when clicked; check boxes and option buttons whenever their
// value changes (from code too); combo boxes when the chosen entry changes;
// any other control on a mouse click.
void onClick(QWidget *control, std::function<void()> handler);
// Change: the text or value changed, by the user or by code. Returns false
// for a control that has no such notion.
bool onChange(QWidget *control, std::function<void()> handler);

// Tag: a free text kept with each control (a "tag" property in .ui files).
QString tag(const QObject *control);
void setTag(QObject *control, const QString &value);

// Visible and Enabled as the control's own settings, whatever its container
// or form shows (Qt's isVisible() and isEnabled() also look at the parents).
bool visibleOf(const QWidget *control);
bool enabledOf(const QWidget *control);

// Locked: the value can be read and selected but not changed.
void setLocked(QWidget *control, bool locked);
bool isLocked(const QWidget *control);

// The controls of a window in tab order (the focus chain), and a control's
// 0-based place in its form (its TabIndex); -1 when it takes no focus by Tab.
QList<QWidget *> controlsInTabOrder(const QWidget *container);
int tabIndex(const QWidget *control);

} // namespace wd::forms
