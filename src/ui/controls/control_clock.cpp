#include "ui/controls/control_clock.h"

#include <QElapsedTimer>

namespace wd::ui {

namespace control_clock {
std::function<QDate()> &todayProvider()
{
    static std::function<QDate()> provider;
    return provider;
}

std::function<QTime()> &timeProvider()
{
    static std::function<QTime()> provider;
    return provider;
}

// The machine's date, read at most once a second: the local date costs a
// time-zone lookup, and a long listing asks for it on every page.
QDate machineToday()
{
    thread_local QDate date;
    thread_local QElapsedTimer since;
    if (!since.isValid() || since.elapsed() >= 1000) {
        date = QDate::currentDate();
        since.start();
    }
    return date;
}
} // namespace control_clock

QDate controlsToday()
{
    const auto &provider = control_clock::todayProvider();
    return provider ? provider() : control_clock::machineToday();
}

void setControlsToday(std::function<QDate()> today)
{
    control_clock::todayProvider() = std::move(today);
}

QTime controlsTime()
{
    const auto &provider = control_clock::timeProvider();
    return provider ? provider() : QTime::currentTime();
}

void setControlsTime(std::function<QTime()> time)
{
    control_clock::timeProvider() = std::move(time);
}

} // namespace wd::ui
