#include "platform/forms/control_events.h"

#include "platform/forms/form.h"
#include "platform/forms/up_down.h"

#include <QAbstractButton>
#include <QAbstractSlider>
#include <QAbstractSpinBox>
#include <QCheckBox>
#include <QComboBox>
#include <QDoubleSpinBox>
#include <QLineEdit>
#include <QMouseEvent>
#include <QPlainTextEdit>
#include <QRadioButton>
#include <QSpinBox>
#include <QTextEdit>

namespace wd::forms {

namespace control_events {
namespace {
const char *const kEventsName = "wd_forms_events";
const char *const kTagProperty = "tag";
const char *const kLockedProperty = "wd_locked";
} // namespace
} // namespace control_events

ControlEvents::ControlEvents(QWidget *control) : QObject(control)
{
    setObjectName(QString::fromLatin1(control_events::kEventsName));
}

ControlEvents &ControlEvents::of(QWidget *control)
{
    if (ControlEvents *events = find(control))
        return *events;
    return *new ControlEvents(control); // owned by the control
}

ControlEvents *ControlEvents::find(const QWidget *control)
{
    if (!control)
        return nullptr;
    return control->findChild<ControlEvents *>(QString::fromLatin1(control_events::kEventsName),
                                               Qt::FindDirectChildrenOnly);
}

bool ControlEvents::eventFilter(QObject *watched, QEvent *event)
{
    if (event->type() == QEvent::MouseButtonRelease && click) {
        auto *widget = static_cast<QWidget *>(watched);
        const auto *mouse = static_cast<QMouseEvent *>(event);
        if (mouse->button() == Qt::LeftButton && widget->rect().contains(mouse->position().toPoint()))
            click();
    }
    return false;
}

void onGotFocus(QWidget *control, std::function<void()> handler)
{
    ControlEvents::of(control).gotFocus = std::move(handler);
}

void onLostFocus(QWidget *control, std::function<void()> handler)
{
    ControlEvents::of(control).lostFocus = std::move(handler);
}

void onKeyPress(QWidget *control, std::function<void(int &)> handler)
{
    ControlEvents::of(control).keyPress = std::move(handler);
}

void onKeyDown(QWidget *control, std::function<void(int &, int)> handler)
{
    ControlEvents::of(control).keyDown = std::move(handler);
}

void onKeyUp(QWidget *control, std::function<void(int &, int)> handler)
{
    ControlEvents::of(control).keyUp = std::move(handler);
}

void onClick(QWidget *control, std::function<void()> handler)
{
    ControlEvents &events = ControlEvents::of(control);
    if (auto *check = qobject_cast<QCheckBox *>(control)) {
        QObject::connect(check, &QCheckBox::toggled, &events, [handler](bool) { handler(); });
    } else if (auto *option = qobject_cast<QRadioButton *>(control)) {
        QObject::connect(option, &QRadioButton::toggled, &events, [handler](bool on) {
            if (on)
                handler();
        });
    } else if (auto *button = qobject_cast<QAbstractButton *>(control)) {
        QObject::connect(button, &QAbstractButton::clicked, &events, [handler](bool) { handler(); });
    } else if (auto *combo = qobject_cast<QComboBox *>(control)) {
        QObject::connect(combo, &QComboBox::currentIndexChanged, &events, [handler](int) { handler(); });
    } else {
        events.click = std::move(handler);
        control->installEventFilter(&events);
    }
}

bool onChange(QWidget *control, std::function<void()> handler)
{
    ControlEvents &events = ControlEvents::of(control);
    if (auto *line = qobject_cast<QLineEdit *>(control)) {
        QObject::connect(line, &QLineEdit::textChanged, &events, [handler](const QString &) { handler(); });
    } else if (auto *text = qobject_cast<QTextEdit *>(control)) {
        QObject::connect(text, &QTextEdit::textChanged, &events, handler);
    } else if (auto *plain = qobject_cast<QPlainTextEdit *>(control)) {
        QObject::connect(plain, &QPlainTextEdit::textChanged, &events, handler);
    } else if (auto *combo = qobject_cast<QComboBox *>(control)) {
        QObject::connect(combo, &QComboBox::editTextChanged, &events, [handler](const QString &) { handler(); });
    } else if (auto *spin = qobject_cast<QSpinBox *>(control)) {
        QObject::connect(spin, &QSpinBox::valueChanged, &events, [handler](int) { handler(); });
    } else if (auto *dspin = qobject_cast<QDoubleSpinBox *>(control)) {
        QObject::connect(dspin, &QDoubleSpinBox::valueChanged, &events, [handler](double) { handler(); });
    } else if (auto *slider = qobject_cast<QAbstractSlider *>(control)) {
        QObject::connect(slider, &QAbstractSlider::valueChanged, &events, [handler](int) { handler(); });
    } else if (auto *updown = qobject_cast<UpDown *>(control)) {
        QObject::connect(updown, &UpDown::change, &events, handler);
    } else {
        return false;
    }
    return true;
}

QString tag(const QObject *control)
{
    return control ? control->property(control_events::kTagProperty).toString() : QString();
}

void setTag(QObject *control, const QString &value)
{
    control->setProperty(control_events::kTagProperty, value);
}

bool visibleOf(const QWidget *control) { return !control->isHidden(); }

bool enabledOf(const QWidget *control) { return !control->testAttribute(Qt::WA_ForceDisabled); }

void setLocked(QWidget *control, bool locked)
{
    control->setProperty(control_events::kLockedProperty, locked);
    if (auto *line = qobject_cast<QLineEdit *>(control))
        line->setReadOnly(locked);
    else if (auto *text = qobject_cast<QTextEdit *>(control))
        text->setReadOnly(locked);
    else if (auto *plain = qobject_cast<QPlainTextEdit *>(control))
        plain->setReadOnly(locked);
    else if (auto *spin = qobject_cast<QAbstractSpinBox *>(control))
        spin->setReadOnly(locked);
    else if (auto *combo = qobject_cast<QComboBox *>(control); combo && combo->lineEdit())
        combo->lineEdit()->setReadOnly(locked);
}

bool isLocked(const QWidget *control)
{
    return control->property(control_events::kLockedProperty).toBool();
}

QList<QWidget *> controlsInTabOrder(const QWidget *container)
{
    QList<QWidget *> order;
    if (!container)
        return order;
    const QWidget *start = container;
    QWidget *w = start->nextInFocusChain();
    while (w && w != start) {
        if (container->isAncestorOf(w) && (w->focusPolicy() & Qt::TabFocus) && !w->focusProxy())
            order.append(w);
        w = w->nextInFocusChain();
    }
    return order;
}

int tabIndex(const QWidget *control)
{
    if (!control)
        return -1;
    const QWidget *target = control;
    while (target->focusProxy())
        target = target->focusProxy();
    const QWidget *top = formOf(control);
    if (!top)
        top = control->window();
    const QList<QWidget *> order = controlsInTabOrder(top);
    for (qsizetype i = 0; i < order.size(); ++i)
        if (order.at(i) == target)
            return static_cast<int>(i);
    return -1;
}

} // namespace wd::forms
