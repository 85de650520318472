#include "platform/print/preview_control.h"
#include "platform/print/preview_document.h"
#include "platform/app_info.h"
#include "platform/runtime/date.h"
#include "print_fixture.h"
#include "printing/device/c_printer.h"
#include "printing/jobs/impressoes.h"
#include "support/print_record.h"
#include "ui/controls/control_clock.h"

#include <QDate>
#include <QScopeGuard>

#include <gtest/gtest.h>

namespace listing_foot_test {

using namespace wd;
using printing::cPrinter;

class ListingFootTest : public test::PrintingTest {
protected:
    void SetUp() override
    {
        test::PrintingTest::SetUp();
        QString screen = QStringLiteral("S");
        ASSERT_EQ(p.init(nullptr, QStringLiteral("Pé"), 1, screen), 0);
    }
    const print::Page &page() { return p.VSPrinter()->document().page(1); }
    cPrinter p;
};

TEST_F(ListingFootTest, RuleDateAndCompanyLinesAboveTheUsableBottom)
{
    // The date is the program's clock's, here the last day of a year.
    ui::setControlsToday([] { return QDate(2031, 12, 31); });
    const auto relogio = qScopeGuard([] { ui::setControlsToday({}); });
    p.PFont(QStringLiteral("Courier New"), 11.0, true, true, false);
    printing::ImprimeCabecalhoListagem(p, 190, 10, QString(), QString());
    const double mY = p.mY();
    const auto rules = test::itemsOf(page(), print::ItemKind::Line);
    ASSERT_EQ(rules.size(), 1u);
    EXPECT_NEAR(test::mm(rules[0]->shape->p1.y() - rules[0]->origin.y()), mY - 14, 0.001);
    EXPECT_NEAR(test::mm(rules[0]->shape->p1.x() - rules[0]->origin.x()), 10, 0.001);
    EXPECT_NEAR(test::mm(rules[0]->shape->p2.x() - rules[0]->origin.x()), 190, 0.001);
    EXPECT_NEAR(test::mm(rules[0]->shape->pen.width), 0.1, 1e-6);
    const QString today = Variant(Date::fromDate(QDate(2031, 12, 31))).toString();
    const print::Item *date = test::findText(page(), QStringLiteral("Data Emissão : ") + today + QLatin1Char(' '));
    ASSERT_NE(date, nullptr) << test::dump(page());
    EXPECT_NEAR(test::deviceRun(*date).bottom(), mY - 10, 0.001);
    EXPECT_NEAR(test::deviceRun(*date).left(), 10, 0.001);
    EXPECT_EQ(date->font->size, 8);
    EXPECT_FALSE(date->font->bold);
    const print::Item *company = test::findTextStarting(page(), QStringLiteral("Processado por Computador"));
    ASSERT_NE(company, nullptr);
    EXPECT_EQ(company->text, QStringLiteral("Processado por Computador  -  Empresa de Demonstração, Lda  /  WPravenor - "
                                            "Quelt, Ldª  (Ver. %1.%2.%3)")
                                 .arg(appVersionMajor())
                                 .arg(appVersionMinor())
                                 .arg(appVersionRevision()));
    EXPECT_NEAR(test::deviceRun(*company).bottom(), mY - 6, 0.001);
    EXPECT_EQ(company->font->size, 7);
    // Then 8 points, not bold; name, italic and underline as the caller had them.
    const print::FontSpec &font = p.VSPrinter()->document().font();
    EXPECT_EQ(font.size, 8);
    EXPECT_FALSE(font.bold);
    EXPECT_EQ(font.name, QStringLiteral("Courier New"));
    EXPECT_TRUE(font.italic);
    EXPECT_FALSE(font.underline);
}

TEST_F(ListingFootTest, AGivenDateAndExtraTextAndARightEndGivenAsText)
{
    printing::ImprimeCabecalhoListagem(p, QStringLiteral("270"), 10, QStringLiteral("31-12-2023"), QStringLiteral(" (cópia)"));
    EXPECT_NE(test::findText(page(), QStringLiteral("Data Emissão : 31-12-2023 (cópia)")), nullptr) << test::dump(page());
    const auto rules = test::itemsOf(page(), print::ItemKind::Line);
    ASSERT_EQ(rules.size(), 1u);
    EXPECT_NEAR(test::mm(rules[0]->shape->p2.x() - rules[0]->origin.x()), 270, 0.001);
}

TEST_F(ListingFootTest, TheFootMovesWithABottomMarginTheJumpLineLowered)
{
    p.VSPrinter()->document().setMarginBottom(30 * 56.7);
    printing::ImprimeCabecalhoListagem(p, 190, 10, QString(), QString());
    const auto rules = test::itemsOf(page(), print::ItemKind::Line);
    ASSERT_EQ(rules.size(), 1u);
    EXPECT_NEAR(test::mm(rules[0]->shape->p1.y() - rules[0]->origin.y()), p.mY() - 14, 0.001);
    EXPECT_EQ(p.mY(), 260);
}

} // namespace listing_foot_test
