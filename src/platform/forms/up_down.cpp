/*
 * Steps a bounded number with two stacked arrow buttons. Clicks go to stepUp or stepDown, which
 * handle the limits and wrapping and then call setValue, the place where the value is clamped and
 * change is emitted. Held buttons repeat their clicks and so keep stepping.
 */
#include "platform/forms/up_down.h"

#include <QToolButton>
#include <QVBoxLayout>

namespace wd::forms {

UpDown::UpDown(QWidget *parent)
    : QWidget(parent), m_up(new QToolButton(this)), m_down(new QToolButton(this))
{
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    for (QToolButton *button : {m_up, m_down}) {
        button->setAutoRepeat(true);
        button->setFocusPolicy(Qt::NoFocus);
        button->setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Expanding);
        layout->addWidget(button);
    }
    m_up->setArrowType(Qt::UpArrow);
    m_down->setArrowType(Qt::DownArrow);
    m_up->setObjectName(QStringLiteral("up"));
    m_down->setObjectName(QStringLiteral("down"));
    connect(m_up, &QToolButton::clicked, this, &UpDown::stepUp);
    connect(m_down, &QToolButton::clicked, this, &UpDown::stepDown);
    setFocusPolicy(Qt::NoFocus);
    setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
}

void UpDown::setValue(int value)
{
    // The limits may be given in either order, but std::clamp needs the lower one first.
    value = std::clamp(value, std::min(m_min, m_max), std::max(m_min, m_max));
    if (value == m_value)
        return;
    m_value = value;
    Q_EMIT change();
}

void UpDown::setMin(int min)
{
    m_min = min;
    // With value 3 and maximum 10, a new minimum of 5 moves the value to 5 and emits change.
    if (m_value < std::min(m_min, m_max))
        setValue(m_min);
}

void UpDown::setMax(int max)
{
    m_max = max;
    if (m_value > std::max(m_min, m_max))
        setValue(m_max);
}

void UpDown::stepUp()
{
    int next = m_value + m_increment;
    // From 9 by 2 with a maximum of 10, the 11 becomes 10, or the minimum when wrapping.
    if (next > m_max)
        next = m_wrap ? m_min : m_max;
    setValue(next);
    // Comes after any change signal, and also when the value stayed at its limit.
    Q_EMIT upClick();
}

void UpDown::stepDown()
{
    int next = m_value - m_increment;
    if (next < m_min)
        next = m_wrap ? m_max : m_min;
    setValue(next);
    Q_EMIT downClick();
}

} // namespace wd::forms
