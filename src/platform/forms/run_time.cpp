#include "platform/forms/run_time.h"

#include "platform/forms/form_registry.h"
#include "platform/forms/units.h"

#include <QApplication>
#include <QCursor>
#include <QElapsedTimer>
#include <QScreen>
#include <QWidget>

#include <chrono>

namespace wd::forms {

namespace run_time {
namespace {
constexpr std::chrono::milliseconds pollInterval{5};

MousePointer &slot()
{
    static MousePointer pointer = MousePointer::Default;
    return pointer;
}
} // namespace
} // namespace run_time

MousePointer mousePointer() { return run_time::slot(); }

void setMousePointer(MousePointer pointer)
{
    MousePointer &current = run_time::slot();
    if (current == pointer)
        return;
    current = pointer;
    if (pointer == MousePointer::Hourglass)
        QApplication::setOverrideCursor(QCursor(Qt::WaitCursor));
    else
        while (QApplication::overrideCursor())
            QApplication::restoreOverrideCursor();
}

SavedMousePointer::SavedMousePointer(MousePointer during) : m_before(mousePointer())
{
    setMousePointer(during);
}

SavedMousePointer::~SavedMousePointer() { setMousePointer(m_before); }

int doEvents()
{
    // Posted events (repaints, queued calls, deferred work) run on every call;
    // asking the window system for input and running due timers costs a poll
    // each time, so that is done at most once per pollInterval: a loop calling
    // this per row stays cheap and no one can tell a key or timer 5 ms late.
    static QElapsedTimer sincePoll;
    if (!sincePoll.isValid() || sincePoll.hasExpired(run_time::pollInterval.count())) {
        QCoreApplication::processEvents(QEventLoop::AllEvents);
        sincePoll.start();
    } else {
        QCoreApplication::sendPostedEvents();
    }
    return static_cast<int>(FormRegistry::instance().forms().size());
}

void beep() { QApplication::beep(); }

int screenWidthTwips()
{
    const QScreen *screen = QGuiApplication::primaryScreen();
    return screen ? pixelsToTwips(screen->geometry().width()) : 0;
}

int screenHeightTwips()
{
    const QScreen *screen = QGuiApplication::primaryScreen();
    return screen ? pixelsToTwips(screen->geometry().height()) : 0;
}

void centreOnScreen(QWidget &window)
{
    const QScreen *screen = window.screen() ? window.screen() : QGuiApplication::primaryScreen();
    if (!screen)
        return;
    const QRect area = screen->geometry();
    window.move(area.x() + qMax(0, (area.width() - window.width()) / 2),
                area.y() + qMax(0, (area.height() - window.height()) / 2));
}

} // namespace wd::forms
