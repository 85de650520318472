/*
 * Keeps one process-wide set of separators and month and day names, which starts from the defaults
 * in reset and is changed through the setters. Nothing here locks, so changes belong before other
 * threads start reading.
 */
#include "platform/runtime/regional.h"

namespace wd {

// Built on the first call, so static objects in other files can use it whatever their construction
// order.
RegionalSettings &RegionalSettings::current()
{
    static RegionalSettings settings;
    return settings;
}

RegionalSettings::RegionalSettings()
{
    reset();
}

void RegionalSettings::setMonthNames(QStringList full, QStringList abbreviated)
{
    // Each list is judged by itself: a bad one leaves the current names in place while the other
    // still takes effect. The fixed length lets readers use index i for month i + 1.
    if (full.size() == 12)
        m_monthNames = std::move(full);
    if (abbreviated.size() == 12)
        m_monthAbbreviations = std::move(abbreviated);
}

void RegionalSettings::setDayNames(QStringList full, QStringList abbreviated)
{
    if (full.size() == 7)
        m_dayNames = std::move(full);
    if (abbreviated.size() == 7)
        m_dayAbbreviations = std::move(abbreviated);
}

QString RegionalSettings::shortDateMask() const
{
    // The order is fixed; only the separator varies, so "/" gives "dd/mm/yyyy".
    return QStringLiteral("dd") + m_date + QStringLiteral("mm") + m_date + QStringLiteral("yyyy");
}

void RegionalSettings::reset()
{
    m_decimal = QLatin1Char('.');
    m_thousands = QLatin1Char(',');
    m_date = QLatin1Char('-');
    m_monthNames = {QStringLiteral("Janeiro"), QStringLiteral("Fevereiro"), QStringLiteral("Março"),
                    QStringLiteral("Abril"), QStringLiteral("Maio"), QStringLiteral("Junho"),
                    QStringLiteral("Julho"), QStringLiteral("Agosto"), QStringLiteral("Setembro"),
                    QStringLiteral("Outubro"), QStringLiteral("Novembro"), QStringLiteral("Dezembro")};
    m_monthAbbreviations = {QStringLiteral("Jan"), QStringLiteral("Fev"), QStringLiteral("Mar"),
                            QStringLiteral("Abr"), QStringLiteral("Mai"), QStringLiteral("Jun"),
                            QStringLiteral("Jul"), QStringLiteral("Ago"), QStringLiteral("Set"),
                            QStringLiteral("Out"), QStringLiteral("Nov"), QStringLiteral("Dez")};
    // Index 0 is Sunday, and setDayNames must be given the same order.
    m_dayNames = {QStringLiteral("Domingo"), QStringLiteral("Segunda Feira"),
                  QStringLiteral("Terça Feira"), QStringLiteral("Quarta Feira"),
                  QStringLiteral("Quinta Feira"), QStringLiteral("Sexta Feira"),
                  QStringLiteral("Sábado")};
    m_dayAbbreviations = {QStringLiteral("Dom"), QStringLiteral("Seg"), QStringLiteral("Ter"),
                          QStringLiteral("Qua"), QStringLiteral("Qui"), QStringLiteral("Sex"),
                          QStringLiteral("Sáb")};
}

} // namespace wd
