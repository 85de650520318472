/*
 * Checks how typed amounts and dates are completed into their final text. Formata_Texto_Valor is
 * called with a Variant or a line edit and Formata_Texto_Data with a line edit; both return the
 * text, and both overwrite their argument when the input cannot be used. The controls' current day
 * is fixed at 15 December 2026 for each test, since short dates take their missing month and year
 * from it.
 */
#include "platform/forms/constants.h"
#include "platform/forms/prompt_fixture.h"
#include "rules/listview/text_completion.h"
#include "ui/controls/control_clock.h"

#include <QLineEdit>

namespace {

using wd::Variant;

class TextCompletionTest : public wd::test::FormsTest {
protected:
    void SetUp() override
    {
        FormsTest::SetUp();
        wd::ui::setControlsToday([] { return QDate(2026, 12, 15); });
    }
    void TearDown() override
    {
        // An empty function removes the fixed day, which is shared state and would otherwise last
        // into later tests.
        wd::ui::setControlsToday({});
        FormsTest::TearDown();
    }
};

struct ValueCase {
    const char *typed;
    long decimals;
    bool grouped;
    const char *text;
};

TEST_F(TextCompletionTest, AmountsWithFixedDecimalsAndGrouping)
{
    // Halves round away from zero, so -2.125 gives -2.13. 999999999 is still accepted, while
    // 1000000000 is refused in the next test.
    const ValueCase cases[] = {
        {"1234.5", 2, true, "1,234.50"},   {"1234.5", 2, false, "1234.50"},  {"1234.56", 0, true, "1,235"},
        {"1,234.50", 2, true, "1,234.50"}, {"999999999", 0, true, "999,999,999"}, {"5", 11, true, "5."},
        {"-2.125", 2, true, "-2.13"},
    };
    for (const ValueCase &c : cases) {
        Variant value(QString::fromLatin1(c.typed));
        EXPECT_EQ(wd::rules::Formata_Texto_Valor(value, c.decimals, c.grouped).toStdString(), c.text) << c.typed;
        EXPECT_EQ(value.toString(), QString::fromLatin1(c.typed)); // left as it was
    }
}

TEST_F(TextCompletionTest, NoNumberAndTooLargeAnAmountBecomeZero)
{
    for (const char *typed : {"abc", ""}) {
        Variant value(QString::fromLatin1(typed));
        EXPECT_EQ(wd::rules::Formata_Texto_Valor(value, 2, true), QStringLiteral("0.00"));
        EXPECT_EQ(value.toLong(), 0);
    }
    // Text that is no number becomes zero silently. This is checked before the loop below, which
    // does raise messages.
    EXPECT_TRUE(prompts().records().isEmpty());
    for (const char *typed : {"1000000000", "2,000,000,000"}) {
        prompts().expectMessage(QStringLiteral("Excedeu o valor máximo!"), wd::forms::vbOK);
        QLineEdit box;
        box.setText(QString::fromLatin1(typed));
        EXPECT_EQ(wd::rules::Formata_Texto_Valor(box, 2, true), QStringLiteral("0.00")) << typed;
        EXPECT_EQ(box.text(), QStringLiteral("0"));
        EXPECT_EQ(prompts().records().last().title, QStringLiteral("CONTROLO DE VALORES"));
    }
}

TEST_F(TextCompletionTest, DatesCompletedFromToday)
{
    // Bare digits are read as day, month, year. A two-digit year falls in the 2000s, so 050399
    // gives 2099; "--" gives the current day and an empty text stays empty.
    const struct {
        const char *typed;
        const char *date;
    } cases[] = {{"5", "05-12-2026"},         {"0503", "05-03-2026"},       {"050399", "05-03-2099"},
                 {"05031999", "05-03-1999"}, {"05/03/1999", "05-03-1999"}, {"05.03.1999", "05-03-1999"},
                 {"--", "15-12-2026"},       {"", ""}};
    for (const auto &c : cases) {
        QLineEdit box;
        box.setText(QString::fromLatin1(c.typed));
        EXPECT_EQ(wd::rules::Formata_Texto_Data(box).toStdString(), c.date) << c.typed;
    }
    EXPECT_TRUE(prompts().records().isEmpty());
}

TEST_F(TextCompletionTest, TextsThatGiveNoDateAreRefused)
{
    // 310226 would be 31 February 2026, which does not exist. 05-03-99 is refused with its
    // separators, although the bare digits 050399 are accepted above.
    for (const char *typed : {"310226", "05-03-99", "123", "1-3"}) {
        prompts().expectMessage(QStringLiteral("Data Inválida!"), wd::forms::vbOK);
        QLineEdit box;
        box.setText(QString::fromLatin1(typed));
        EXPECT_EQ(wd::rules::Formata_Texto_Data(box), QString()) << typed;
        EXPECT_EQ(box.text(), QString());
        EXPECT_EQ(prompts().records().last().style & wd::forms::vbCritical, wd::forms::vbCritical);
    }
}

} // namespace
