#pragma once

#include <QObject>
#include <QStringList>

class QWidget;

namespace wd::test {

// What a person would see wrong in a window: a control lying partly outside
// its container, or a label's, button's or frame's text that its control
// cuts. One line a fault, naming the control by its class and object name.
// A control wholly past its container's edge is one the form hides there.
QStringList layoutProblems(const QWidget &window);

// Fails the running test with each fault of `window` not yet told in it.
void tellLayoutProblems(const QWidget &window);

// Checks each window (and each form in a workspace) a test shows, once its
// first events have run and again when it is hidden, and fails that test
// with every fault found, each told once a test.
class LayoutWatch : public QObject {
public:
    bool eventFilter(QObject *watched, QEvent *event) override;
};

} // namespace wd::test
