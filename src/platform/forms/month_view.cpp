/*
 * Sets up Qt's calendar with Portuguese names, a Monday start and a visible grid, and passes a
 * clicked date on as dateClick.
 */
#include "platform/forms/month_view.h"

#include <QLocale>

namespace wd::forms {

MonthView::MonthView(QWidget *parent) : QCalendarWidget(parent)
{
    setLocale(QLocale(QLocale::Portuguese, QLocale::Portugal));
    setFirstDayOfWeek(Qt::Monday);
    setVerticalHeaderFormat(QCalendarWidget::NoVerticalHeader);
    setHorizontalHeaderFormat(QCalendarWidget::ShortDayNames);
    setGridVisible(true);
    connect(this, &QCalendarWidget::clicked, this, &MonthView::dateClick);
}

} // namespace wd::forms
