#include <QApplication>
#include <QMainWindow>
#include <QTextStream>

#include "platform/app_info.h"

// Until start-up exists the program opens an empty main window.
int main(int argc, char *argv[])
{
    for (int i = 1; i < argc; ++i) {
        if (QByteArray(argv[i]) == "--version") {
            QTextStream(stdout) << wd::appName() << ' ' << wd::appVersion() << '\n';
            return 0;
        }
    }
    QApplication app(argc, argv);
    QApplication::setApplicationName(wd::appName());
    QApplication::setApplicationVersion(wd::appVersion());
    QMainWindow window;
    window.setWindowTitle(wd::appName());
    window.resize(1024, 700);
    window.show();
    return app.exec();
}
