#pragma once

#include <QCalendarWidget>

namespace wd::forms {

// The MonthView: a month calendar, weeks from Monday, names in Portuguese.
class MonthView : public QCalendarWidget {
    Q_OBJECT
public:
    explicit MonthView(QWidget *parent = nullptr);

    QDate value() const { return selectedDate(); }
    void setValue(const QDate &date) { setSelectedDate(date); }

Q_SIGNALS:
    void dateClick(const QDate &date);
};

} // namespace wd::forms
