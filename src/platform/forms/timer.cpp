/*
 * Runs a QTimer only while enabled with an interval above 0; both setters go through restart, and
 * a negative interval counts as 0.
 */
#include "platform/forms/timer.h"

namespace wd::forms {

Timer::Timer(QObject *parent) : QObject(parent)
{
    connect(&m_timer, &QTimer::timeout, this, &Timer::timer);
}

void Timer::setInterval(int milliseconds)
{
    m_interval = std::max(0, milliseconds);
    restart();
}

void Timer::setEnabled(bool enabled)
{
    m_enabled = enabled;
    restart();
}

void Timer::restart()
{
    m_timer.stop();
    if (m_enabled && m_interval > 0)
        m_timer.start(m_interval);
}

} // namespace wd::forms
