// Every window the program can open (window_catalogue.h), opened as a person
// reaches it and looked at as it is shown: each control meant to be seen lies
// inside its window and its container, and no button, label, header or cell
// text is wider (or taller) than its control, by the fonts' own metrics.
// A screenshot of each is left in the test output.

#include "window_catalogue.h"
#include "window_tour.h"

#include "support/layout_check.h"
#include "support/screenshot.h"

#include <map>
#include <ostream>

namespace wd::test {

namespace {

std::map<std::string, WindowCase> &catalogue()
{
    static std::map<std::string, WindowCase> cases;
    return cases;
}

} // namespace

void PrintTo(const WindowCase &windowCase, std::ostream *out)
{
    *out << windowCase.name;
}

bool registerWindowCase(WindowCase windowCase)
{
    const std::string name = windowCase.name;
    catalogue()[name] = std::move(windowCase);
    return true;
}

const std::vector<WindowCase> &windowCases()
{
    static const std::vector<WindowCase> all = [] {
        std::vector<WindowCase> v;
        for (const auto &[name, c] : catalogue())
            v.push_back(c);
        return v;
    }();
    return all;
}

namespace {

class EveryWindow : public WindowTour, public ::testing::WithParamInterface<WindowCase> {};

TEST_P(EveryWindow, ShowsWhatItHoldsWhole)
{
    const WindowCase &c = GetParam();
    int looked = 0;
    c.open(*this, [&](QWidget &window) {
        ++looked;
        settle();
        EXPECT_TRUE(window.isVisible()) << c.name;
        for (const QString &problem : layoutProblems(window, {c.outOfViewOnPurpose}))
            ADD_FAILURE() << c.name << ": " << problem.toStdString();
        EXPECT_FALSE(saveScreenshot(window, QStringLiteral("window_") + QString::fromStdString(c.name)).isEmpty());
    });
    EXPECT_EQ(looked, 1) << c.name << " was not looked at";
}

INSTANTIATE_TEST_SUITE_P(Catalogue, EveryWindow, ::testing::ValuesIn(windowCases()),
                         [](const ::testing::TestParamInfo<WindowCase> &info) { return info.param.name; });

} // namespace

} // namespace wd::test
