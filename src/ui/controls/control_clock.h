#pragma once

#include <QDate>

#include <functional>

namespace wd::ui {

// Today's date as the program sees it (the entry controls, the rules, the
// listings): the machine's clock, or a fixed day that tests set.
QDate controlsToday();
void setControlsToday(std::function<QDate()> today); // empty: the machine's clock

} // namespace wd::ui
