#include "startup/main/regional_policy.h"

#include "core/session/session_state.h"
#include "platform/runtime/regional.h"

#include <QLocale>

#include <clocale>

namespace wd::startup {

void aplicaPoliticaRegional()
{
    // Qt sets the C library's locale from the environment at start; numbers
    // read and written by the C library must not follow it.
    std::setlocale(LC_NUMERIC, "C");
    QLocale::setDefault(QLocale::c());
    RegionalSettings &r = RegionalSettings::current();
    r.reset();
    r.setDecimalSeparator(QLatin1Char('.'));
    r.setThousandsSeparator(QLatin1Char(','));
    r.setDateSeparator(QLatin1Char('-'));
    wd::gSepDecimal() = QStringLiteral(".");
    wd::gSepMilhares() = QStringLiteral(",");
    wd::gSepData() = QStringLiteral("-");
}

} // namespace wd::startup
