/*
 * Keeps one pointer setting in a function-local static and mirrors it onto Qt's stack of override
 * cursors. Only the hourglass puts a cursor there; any other setting empties the stack.
 * SavedMousePointer sets a pointer for its own lifetime, and doEvents runs the waiting events and
 * returns the number of registered forms.
 */
#include "platform/forms/mouse_pointer.h"

#include "platform/forms/form_registry.h"

#include <QApplication>
#include <QCursor>

namespace wd::forms {

namespace mouse_pointer {
namespace {
MousePointer &slot()
{
    static MousePointer pointer = MousePointer::Default;
    return pointer;
}
} // namespace
} // namespace mouse_pointer

MousePointer mousePointer() { return mouse_pointer::slot(); }

void setMousePointer(MousePointer pointer)
{
    MousePointer &current = mouse_pointer::slot();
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

// Nested guards unwind in reverse order, so each puts back what it found.
SavedMousePointer::~SavedMousePointer() { setMousePointer(m_before); }

int doEvents()
{
    QCoreApplication::processEvents(QEventLoop::AllEvents);
    return static_cast<int>(FormRegistry::instance().forms().size());
}

} // namespace wd::forms
