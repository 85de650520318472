/*
 * Sets separators other than the program's in the C library, in Qt and in the program's settings,
 * applies the regional policy and checks that all three agree again.
 */
#include "platform/runtime/regional.h"
#include "startup/main/regional_policy.h"

#include <QLocale>

#include <clocale>
#include <cstdio>

#include <gtest/gtest.h>

namespace {

TEST(RegionalPolicy, TheProgramsSeparatorsWhateverTheMachineSays)
{
    // A machine with a comma as its decimal point, if it has such a locale.
    std::setlocale(LC_NUMERIC, "pt_PT.UTF-8");
    // This changes the default that QLocale() takes, so the check of 1.5 below fails unless the
    // policy replaces it.
    QLocale::setDefault(QLocale(QLocale::Portuguese, QLocale::Portugal));
    wd::RegionalSettings::current().setDecimalSeparator(QLatin1Char(','));
    wd::RegionalSettings::current().setDateSeparator(QLatin1Char('/'));

    wd::startup::aplicaPoliticaRegional();
    const auto &r = wd::RegionalSettings::current();
    EXPECT_EQ(r.decimalSeparator(), QLatin1Char('.'));
    EXPECT_EQ(r.thousandsSeparator(), QLatin1Char(','));
    EXPECT_EQ(r.dateSeparator(), QLatin1Char('-'));
    EXPECT_EQ(r.monthNames().value(0), QStringLiteral("Janeiro"));
    EXPECT_EQ(r.monthNames().size(), 12);
    EXPECT_EQ(QLocale().toString(1.5), QStringLiteral("1.5"));
    char text[32];
    // snprintf takes its decimal point from the C library's locale, which Qt's default does not
    // touch.
    std::snprintf(text, sizeof text, "%.1f", 1.5);
    EXPECT_STREQ(text, "1.5");
}

} // namespace
