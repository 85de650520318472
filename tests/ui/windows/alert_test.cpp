/*
 * Opens the alert window through gEDiv().Alert and acts in it as a person would, then checks the
 * number returned. The fixture installs the window for each test and removes it afterwards, since
 * Alert reaches it through the shared gEDiv object. The result is the one-based number of the
 * chosen line, or 0 when nothing is chosen.
 */
#include "core/ediv/ediv.h"
#include "platform/forms/prompt_fixture.h"
#include "platform/forms/units.h"
#include "ui/windows/w_alert1.h"

#include <QListWidget>
#include <QPushButton>
#include <QTest>

#include <gtest/gtest.h>

namespace {

using wd::ui::WAlert1;

class AlertTest : public wd::test::FormsTest {
protected:
    void SetUp() override
    {
        // The base fixture is set up first and torn down last, so the alert window is installed
        // only while that fixture is in place.
        FormsTest::SetUp();
        wd::ui::installAlertWindow();
    }
    void TearDown() override
    {
        wd::gEDiv().setAlertWindow({});
        FormsTest::TearDown();
    }
    // Asks with these lines; `person` acts in the window.
    qint16 ask(const QList<wd::Variant> &lines, std::function<void(WAlert1 &)> person)
    {
        // Must be queued before Alert is called, because Alert returns only after the person has
        // acted. The cast relies on the expected form name belonging to WAlert1.
        prompts().expectWindow(QString::fromLatin1(WAlert1::FormName),
                               [person](QWidget &w) { person(static_cast<WAlert1 &>(w)); });
        return wd::gEDiv().Alert(QStringLiteral("Confirma a Eliminação da Morada?"), lines);
    }
};

const QList<wd::Variant> kNaoSim{QStringLiteral("Não"), QStringLiteral("Sim")};

TEST_F(AlertTest, WindowIsSizedToItsLines)
{
    ask(kNaoSim, [](WAlert1 &w) {
        EXPECT_EQ(w.caption(), QStringLiteral("Confirma a Eliminação da Morada?"));
        EXPECT_EQ(w.List1()->count(), 2);
        EXPECT_EQ(w.List1()->height(), wd::forms::twipsToPixels(600));
        // The buttons follow the list: its top at 120, plus 600 for two lines, plus a gap of 100,
        // gives 820 twips.
        EXPECT_EQ(w.GravarG()->y(), wd::forms::twipsToPixels(820));
        EXPECT_EQ(w.CancelarG()->y(), wd::forms::twipsToPixels(820));
        EXPECT_EQ(w.height(), wd::forms::twipsToPixels(1675));
        EXPECT_EQ(w.width(), wd::forms::twipsToPixels(4005));
        QTest::mouseClick(w.CancelarG(), Qt::LeftButton);
    });
}

TEST_F(AlertTest, ChoicesAsAPersonMakesThem)
{
    const QList<wd::Variant> three{QStringLiteral("Um"), QStringLiteral("Dois"), QStringLiteral("Três")};
    struct Case {
        const char *what;
        std::function<void(WAlert1 &)> person;
        qint16 expected;
    };
    const Case cases[] = {
        {"Enter on the third line",
         [](WAlert1 &w) {
             QTest::keyClick(w.List1(), Qt::Key_Down);
             QTest::keyClick(w.List1(), Qt::Key_Down);
             QTest::keyClick(w.List1(), Qt::Key_Return);
         },
         3},
        {"Esc on the second line",
         [](WAlert1 &w) {
             QTest::keyClick(w.List1(), Qt::Key_Down);
             QTest::keyClick(w.List1(), Qt::Key_Escape);
         },
         0},
        {"Selecionar at once takes the first line",
         [](WAlert1 &w) { QTest::mouseClick(w.GravarG(), Qt::LeftButton); }, 1},
        {"double click on the second line",
         [](WAlert1 &w) {
             // Row 1 counts from zero, hence the result 2. The rectangle is in viewport
             // coordinates, so the clicks go to the viewport and not to the list itself.
             const QRect r = w.List1()->visualItemRect(w.List1()->item(1));
             QTest::mouseClick(w.List1()->viewport(), Qt::LeftButton, {}, r.center());
             QTest::mouseDClick(w.List1()->viewport(), Qt::LeftButton, {}, r.center());
         },
         2},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(ask(three, c.person), c.expected);
    }
}

TEST_F(AlertTest, NullSlotAddsNoLineAndNoLinesGiveZero)
{
    // Slot 0 left Null: the results equal the indexes of the other slots.
    EXPECT_EQ(ask({wd::Variant::null(), QStringLiteral("Não"), QStringLiteral("Sim")},
                  [](WAlert1 &w) {
                      EXPECT_EQ(w.List1()->count(), 2);
                      // The rows are Não and Sim, so one Down selects Sim, which sits in slot 2 of
                      // the list passed in.
                      QTest::keyClick(w.List1(), Qt::Key_Down);
                      QTest::keyClick(w.List1(), Qt::Key_Return);
                  }),
              2);
    EXPECT_EQ(ask({},
                  [](WAlert1 &w) {
                      EXPECT_EQ(w.GravarG()->y(), wd::forms::twipsToPixels(220)); // 100 below the list's top
                      // The same button that takes the first line in the test above gives 0 here,
                      // as there is no line to take.
                      QTest::mouseClick(w.GravarG(), Qt::LeftButton);
                  }),
              0);
    // Clears the hook early to reach the path without a window; TearDown clearing it again does no
    // harm.
    wd::gEDiv().setAlertWindow({});
    EXPECT_EQ(wd::gEDiv().Alert(QStringLiteral("Acessos"), kNaoSim), 0); // no window: no choice
}

} // namespace
