#pragma once

#include <QDate>
#include <QString>

namespace wd::ui {

// What the date entry control makes of a typed text (CompletaData).
struct DateCompletion {
    enum class Outcome {
        Empty,          // nothing typed: value and box emptied
        Completed,      // value and display set
        Refused,        // "Data Inválida !" with no icon
        RefusedWarning  // "Data Inválida !" with the warning icon
    };
    Outcome outcome = Outcome::Empty;
    QString value;   // "dd-mm-yyyy" (or the assembled text on the paths not validated)
    QString display; // "dd-mmm-yyyy", or the assembled text when it is no date
};

DateCompletion completaData(const QString &boxText, const QDate &today);

// "dd-mmm-yyyy" and "dd-mm-yyyy" of a date.
QString dateDisplayText(const QDate &date);
QString dateValueText(const QDate &date);

} // namespace wd::ui
