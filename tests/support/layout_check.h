#pragma once

#include <QObject>
#include <QStringList>

class QWidget;

namespace wd::test {

// How a window is looked at.
struct LayoutLook {
    // Controls (and what they hold) the window keeps out of view on purpose, by name.
    QStringList outOfViewOnPurpose;
    // The window as a test left it in use rather than as it opens: a control
    // wholly past its edge is one the form hides there, and neither its height
    // nor its lists (whose columns a person widens) are looked at.
    bool inUse = false;
};

// What a person would see wrong in a shown window: a control meant to be seen
// outside its window or its container, a button, label, frame, header or cell
// text wider (or taller) than its control by the fonts' own metrics, a window
// in a workspace outside its area, or a fixed window much taller than its
// layout. One line a fault, naming the control.
QStringList layoutProblems(QWidget &window, const LayoutLook &look = {});

// Fails the running test with each fault of `window` in use not yet told in it.
void tellLayoutProblems(QWidget &window);

// Checks each window (and each form in a workspace) a test shows, once its
// first events have run and again when it is hidden, through tellLayoutProblems.
class LayoutWatch : public QObject {
public:
    bool eventFilter(QObject *watched, QEvent *event) override;
};

} // namespace wd::test
