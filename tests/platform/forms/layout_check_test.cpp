/*
 * Builds small windows from a table of lambdas and checks that layoutProblems reports the one
 * expected fault, or none. The parameterised test makes a fresh 300 by 120 window per case, lets
 * the case fill it with children, and compares the text of the problem found with the case's own.
 * The last test never calls layoutProblems: it shows and hides a window and expects that alone to
 * raise a test failure.
 */
#include "support/layout_check.h"

#include <QApplication>
#include <QCheckBox>
#include <QGroupBox>
#include <QLabel>
#include <QPushButton>

#include <gtest/gtest-spi.h>
#include <gtest/gtest.h>

#include <functional>

namespace wd::test {
namespace {

constexpr const char *kLongText = "Uma legenda bem mais larga do que a caixa";

struct LayoutCase {
    const char *what;
    std::function<void(QWidget &)> build;
    const char *told; // the fault's text, or nullptr for none
    // Cases that leave this out get the default look. With the second member true, a control
    // wholly outside the window passes, but one partly outside is still told.
    LayoutLook look = {};
};

// The parent owns the label, so the pointer returned is only for further set-up, such as word
// wrap. The expected texts look for the fixed object name.
QLabel *label(QWidget &parent, const char *text, QRect place)
{
    auto *l = new QLabel(QString::fromUtf8(text), &parent);
    l->setObjectName(QStringLiteral("lblCaso"));
    l->setGeometry(place);
    return l;
}

class LayoutProblemsTest : public ::testing::TestWithParam<LayoutCase> {};

TEST_P(LayoutProblemsTest, TellsWhatAPersonWouldSeeWrong)
{
    QWidget window;
    window.setObjectName(QStringLiteral("frmCaso"));
    window.resize(300, 120);
    GetParam().build(window);
    const QStringList problems = layoutProblems(window, GetParam().look);
    // A null text must be dealt with first, because the code below needs exactly one problem.
    if (!GetParam().told) {
        EXPECT_TRUE(problems.isEmpty()) << problems.join(u'\n').toStdString();
        return;
    }
    // ASSERT, not EXPECT: first() may not be called on an empty list.
    ASSERT_EQ(problems.size(), 1) << problems.join(u'\n').toStdString();
    EXPECT_TRUE(problems.first().contains(QString::fromUtf8(GetParam().told))) << problems.first().toStdString();
}

// Rectangles are x, y, width, height in the parent. At x 400 a label starts beyond the 300 wide
// window; at x 250 and width 120 it ends at 370, so only part of it is outside.
const LayoutCase kCases[] = {
    {"a label that holds its text", [](QWidget &w) { label(w, "Cliente", {8, 8, 120, 20}); }, nullptr},
    {"a label narrower than its text",
     [](QWidget &w) { label(w, kLongText, {8, 8, 60, 20}); }, "lblCaso [QLabel]: \"Uma legenda"},
    {"a label lower than its line", [](QWidget &w) { label(w, "Cliente", {8, 8, 120, 6}); }, "\"Cliente\" needs"},
    {"a wrapped label keeps its words",
     [](QWidget &w) { label(w, kLongText, {8, 8, 60, 100})->setWordWrap(true); }, nullptr},
    {"a hidden label", [](QWidget &w) { label(w, kLongText, {8, 8, 60, 20})->hide(); }, nullptr},
    {"a control wholly past the edge", [](QWidget &w) { label(w, "Cliente", {400, 8, 120, 20}); },
     "lblCaso [QLabel] lies outside the window"},
    {"a control wholly past the edge, in a window in use",
     [](QWidget &w) { label(w, kLongText, {400, 8, 60, 20}); }, nullptr, {{}, true}},
    {"a control kept out of view on purpose",
     [](QWidget &w) { label(w, kLongText, {400, 8, 60, 20}); }, nullptr, {{QStringLiteral("lblCaso")}, false}},
    {"a control partly outside, whatever the look",
     [](QWidget &w) { label(w, "Cliente", {250, 8, 120, 20}); }, "lblCaso [QLabel] lies outside the window",
     {{}, true}},
    {"a control outside its container",
     [](QWidget &w) {
         // The label spans 150 to 250 in a frame 200 wide, yet ends at 258 in the window, so only
         // the container is overrun.
         auto *g = new QGroupBox(&w);
         g->setObjectName(QStringLiteral("fraCaso"));
         g->setGeometry(8, 8, 200, 100);
         label(*g, "Cliente", {150, 20, 100, 20});
     },
     "lblCaso [QLabel] lies outside fraCaso [QGroupBox]"},
    {"a button whose caption is cut",
     [](QWidget &w) {
         // The ampersand marks the shortcut letter and is not drawn, so the expected text has
         // none.
         auto *b = new QPushButton(QStringLiteral("&Gravar o Documento Todo"), &w);
         b->setObjectName(QStringLiteral("cmdGravar"));
         b->setGeometry(8, 8, 50, 26);
     },
     "cmdGravar [QPushButton]: \"Gravar o Documento Todo\" lacks"},
    {"a check box that holds its caption",
     [](QWidget &w) {
         auto *c = new QCheckBox(QStringLiteral("&Activo"), &w);
         c->setGeometry(8, 8, 120, 24);
     },
     nullptr},
    {"a frame whose title is cut",
     [](QWidget &w) {
         auto *g = new QGroupBox(QString::fromUtf8(kLongText), &w);
         g->setObjectName(QStringLiteral("fraCaso"));
         g->setGeometry(8, 8, 80, 60);
     },
     "fraCaso [QGroupBox]: \"Uma legenda"},
    {"a label cut inside a frame",
     [](QWidget &w) {
         auto *g = new QGroupBox(&w);
         g->setGeometry(8, 8, 280, 100);
         label(*g, kLongText, {8, 20, 60, 20});
     },
     "lblCaso [QLabel]: \"Uma legenda"},
};

INSTANTIATE_TEST_SUITE_P(Cases, LayoutProblemsTest, ::testing::ValuesIn(kCases));

TEST(LayoutWatchTest, AWindowShownWithACutTextFailsTheTestThatShowedIt)
{
    QWidget window;
    window.setObjectName(QStringLiteral("frmCortado"));
    window.resize(300, 120);
    // The text is cut but the label lies inside the window, so there is one fault to tell.
    label(window, kLongText, {8, 8, 60, 20});
    // Told once, though checked on showing and again on hiding.
    EXPECT_NONFATAL_FAILURE(
        {
            window.show();
            QApplication::processEvents();
            window.hide();
        },
        "the window frmCortado");
}

} // namespace
} // namespace wd::test
