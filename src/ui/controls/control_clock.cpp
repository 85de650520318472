#include "ui/controls/control_clock.h"

namespace wd::ui {

namespace control_clock {
std::function<QDate()> &todayProvider()
{
    static std::function<QDate()> provider;
    return provider;
}
} // namespace control_clock

QDate controlsToday()
{
    const auto &provider = control_clock::todayProvider();
    return provider ? provider() : QDate::currentDate();
}

void setControlsToday(std::function<QDate()> today)
{
    control_clock::todayProvider() = std::move(today);
}

} // namespace wd::ui
