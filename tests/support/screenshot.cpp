#include "support/screenshot.h"

#include "support/layout_check.h"

#include <QApplication>
#include <QDir>
#include <QPixmap>
#include <QWidget>

#ifndef WD_TEST_OUTPUT_DEFAULT
#define WD_TEST_OUTPUT_DEFAULT "test-output"
#endif

namespace wd::test {

QString testOutputDir()
{
    const QString fromEnv = qEnvironmentVariable("WD_TEST_OUTPUT");
    return fromEnv.isEmpty() ? QStringLiteral(WD_TEST_OUTPUT_DEFAULT) : fromEnv;
}

QString saveScreenshot(QWidget &widget, const QString &name)
{
    if (!widget.isVisible())
        widget.show();
    QApplication::processEvents();
    tellLayoutProblems(widget);
    const QString dir = testOutputDir() + QStringLiteral("/screens");
    if (!QDir().mkpath(dir))
        return {};
    const QString path = dir + QLatin1Char('/') + name + QStringLiteral(".png");
    return widget.grab().save(path, "PNG") ? path : QString();
}

} // namespace wd::test
