#pragma once

#include <QString>

class QWidget;

namespace wd::test {

// Folder where tests leave what a person may want to look at (screenshots).
QString testOutputDir();

// Renders a widget (shown offscreen if it is not visible) to
// <test output>/screens/<name>.png and returns the file's path, or an empty
// text when it could not be written.
QString saveScreenshot(QWidget &widget, const QString &name);

} // namespace wd::test
