#pragma once

#include <QDate>
#include <QTime>

#include <functional>

namespace wd::ui {

// Today's date as the program sees it (the entry controls, the rules, the
// listings): the machine's clock, or a fixed day that tests set.
QDate controlsToday();
void setControlsToday(std::function<QDate()> today); // empty: the machine's clock

// The time of day as the program sees it (the hour a rule is read at when
// none is given): the machine's clock, or a fixed time that tests set.
QTime controlsTime();
void setControlsTime(std::function<QTime()> time); // empty: the machine's clock

} // namespace wd::ui
