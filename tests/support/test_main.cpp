#include <QApplication>
#include <QDir>
#include <QTemporaryDir>
#include <QtGlobal>

#include <gtest/gtest.h>

#include "support/layout_check.h"
#include "support/test_child.h"

// One main for every test program: a QApplication on the offscreen platform,
// so widgets can be created, focused and rendered without a display.
// Every window a test shows is checked for cut texts and controls outside it.
// Each process gets its own home folders (HOME and XDG's), so settings
// written by one test program never reach the user's own or another's.
int main(int argc, char **argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    // A test's second process is sometimes killed and removes nothing: its
    // homes lie inside its parent's, which the parent removes whole.
    const QString parentHomes = qEnvironmentVariable("WD_TEST_HOMES");
    QTemporaryDir home(parentHomes.isEmpty() ? QDir::tempPath() + QStringLiteral("/wd-test-XXXXXX")
                                             : parentHomes + QStringLiteral("/child-XXXXXX"));
    if (home.isValid()) {
        qputenv("WD_TEST_HOMES", QFile::encodeName(home.path()));
        for (const char *var : {"XDG_CONFIG_HOME", "XDG_DATA_HOME", "XDG_CACHE_HOME", "XDG_RUNTIME_DIR"}) {
            const QString path = home.filePath(QString::fromLatin1(var).toLower());
            QDir().mkpath(path);
            QFile::setPermissions(path, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
            qputenv(var, QFile::encodeName(path));
        }
        // Libraries that read HOME once (libcups keeps the user's default
        // printer under it) must not reach the user's own.
        const QString own = home.filePath(QStringLiteral("home"));
        QDir().mkpath(own);
        qputenv("HOME", QFile::encodeName(own));
    }
    // Commits need not wait for the disk: the tests' databases are theirs alone
    // and never outlive a power cut (children and the program inherit it).
    if (qEnvironmentVariableIsEmpty("WD_EMBEDDED_NO_SYNC"))
        qputenv("WD_EMBEDDED_NO_SYNC", "1");
    QApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("WDomvar"));
    wd::test::LayoutWatch layouts;
    app.installEventFilter(&layouts);
    const int childExit = wd::test::runChildFromCommandLine(argc, argv);
    if (childExit >= 0)
        return childExit;
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
