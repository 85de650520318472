#include "platform/runtime/regional.h"

#include "rt_test_util.h"

namespace wd {
namespace regional_test {
namespace {

class RegionalSettingsTest : public test::RegionalTest {};

TEST_F(RegionalSettingsTest, StartsWithTheProgramsDefaults)
{
    const RegionalSettings &r = RegionalSettings::current();
    EXPECT_EQ(r.decimalSeparator(), QLatin1Char('.'));
    EXPECT_EQ(r.thousandsSeparator(), QLatin1Char(','));
    EXPECT_EQ(r.dateSeparator(), QLatin1Char('-'));
    EXPECT_EQ(r.shortDateMask(), QStringLiteral("dd-mm-yyyy"));
    EXPECT_EQ(r.monthAbbreviations(),
              (QStringList{"Jan", "Fev", "Mar", "Abr", "Mai", "Jun", "Jul", "Ago", "Set", "Out", "Nov", "Dez"}));
    EXPECT_EQ(r.monthNames().value(2), QStringLiteral("Março"));
    EXPECT_EQ(r.monthNames().value(11), QStringLiteral("Dezembro"));
    EXPECT_EQ(r.dayAbbreviations().value(6), QStringLiteral("Sáb"));
    EXPECT_EQ(r.dayNames().value(1), QStringLiteral("Segunda Feira"));
}

TEST_F(RegionalSettingsTest, ChangesAreSharedAndResetRestoresTheDefaults)
{
    RegionalSettings::current().setDecimalSeparator(QLatin1Char(','));
    RegionalSettings::current().setDateSeparator(QLatin1Char('/'));
    RegionalSettings::current().setMonthNames(QStringList(12, QStringLiteral("x")), {"too", "short"});
    EXPECT_EQ(RegionalSettings::current().decimalSeparator(), QLatin1Char(','));
    EXPECT_EQ(RegionalSettings::current().shortDateMask(), QStringLiteral("dd/mm/yyyy"));
    EXPECT_EQ(RegionalSettings::current().monthNames().value(0), QStringLiteral("x"));
    EXPECT_EQ(RegionalSettings::current().monthAbbreviations().value(0), QStringLiteral("Jan"));
    RegionalSettings::current().reset();
    EXPECT_EQ(RegionalSettings::current().decimalSeparator(), QLatin1Char('.'));
    EXPECT_EQ(RegionalSettings::current().monthNames().value(0), QStringLiteral("Janeiro"));
}

} // namespace
} // namespace regional_test
} // namespace wd
