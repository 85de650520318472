#pragma once

#include <QString>
#include <QStringList>

namespace wd {

// The program's own regional settings (decimal ".", thousands ",", date
// separator, short date order, month names), set at start-up. Number and date
// code reads these, never the machine's locale.
class RegionalSettings {
public:
    static RegionalSettings &current();

    QChar decimalSeparator() const { return m_decimal; }
    QChar thousandsSeparator() const { return m_thousands; }
    QChar dateSeparator() const { return m_date; }
    void setDecimalSeparator(QChar c) { m_decimal = c; }
    void setThousandsSeparator(QChar c) { m_thousands = c; }
    void setDateSeparator(QChar c) { m_date = c; }

    // Full and abbreviated month names (January first), Portuguese by default;
    // lists of another length than twelve are ignored.
    const QStringList &monthNames() const { return m_monthNames; }
    const QStringList &monthAbbreviations() const { return m_monthAbbreviations; }
    void setMonthNames(QStringList full, QStringList abbreviated);
    // Full and abbreviated day names, Sunday first.
    const QStringList &dayNames() const { return m_dayNames; }
    const QStringList &dayAbbreviations() const { return m_dayAbbreviations; }
    void setDayNames(QStringList full, QStringList abbreviated);

    // The short date form as a mask: "dd-mm-yyyy" with the date separator.
    QString shortDateMask() const;

    // Back to the program's defaults: "." "," "-", Portuguese month names.
    void reset();

private:
    RegionalSettings();
    QChar m_decimal;
    QChar m_thousands;
    QChar m_date;
    QStringList m_monthNames;
    QStringList m_monthAbbreviations;
    QStringList m_dayNames;
    QStringList m_dayAbbreviations;
};

} // namespace wd
