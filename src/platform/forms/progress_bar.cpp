/*
 * Draws a fractional range on an integer bar: the base QProgressBar keeps a fixed scale and
 * redraw() maps the value onto it. The setters reject a min that reaches max, so redraw() has a
 * range to divide by.
 */
#include "platform/forms/progress_bar.h"

#include "platform/runtime/rt_error.h"

#include <cmath>

namespace wd::forms {

namespace progress_bar {
namespace {
constexpr int kScale = 10000;
[[noreturn]] void invalidValue() { throw RtError(380, QStringLiteral("Invalid property value")); }
} // namespace
} // namespace progress_bar

ProgressBar::ProgressBar(QWidget *parent) : QProgressBar(parent)
{
    QProgressBar::setRange(0, progress_bar::kScale);
    setTextVisible(false);
    redraw();
}

void ProgressBar::setMin(double min)
{
    if (min >= m_max)
        progress_bar::invalidValue();
    m_min = min;
    // Raising min past the value pulls the value along: with value 10, setMin(20) makes it 20.
    m_value = std::max(m_value, m_min);
    redraw();
}

void ProgressBar::setMax(double max)
{
    if (max <= m_min)
        progress_bar::invalidValue();
    m_max = max;
    m_value = std::min(m_value, m_max);
    redraw();
}

void ProgressBar::setValue(double value)
{
    if (value < m_min || value > m_max)
        progress_bar::invalidValue();
    m_value = value;
    redraw();
}

void ProgressBar::redraw()
{
    // With min 0, max 50 and value 12.5 the part is 0.25, drawn as 2500 of 10000.
    const double part = (m_value - m_min) / (m_max - m_min);
    QProgressBar::setValue(static_cast<int>(std::lround(part * progress_bar::kScale)));
}

} // namespace wd::forms
