#pragma once

#include <QWidget>

class QToolButton;

namespace wd::forms {

// The spinner of the common controls: two buttons and a counter of its own
// between Min and Max. A button press raises UpClick / DownClick and, when
// the counter moves, Change (so a container that also steps on the click
// sees two changes for one press).
class UpDown : public QWidget {
    Q_OBJECT
public:
    explicit UpDown(QWidget *parent = nullptr);

    int value() const { return m_value; }
    void setValue(int value); // raises Change when it moves; kept within Min..Max
    int min() const { return m_min; }
    void setMin(int min);
    int max() const { return m_max; }
    void setMax(int max);
    int increment() const { return m_increment; }
    void setIncrement(int increment) { m_increment = increment; }
    bool wrap() const { return m_wrap; }
    void setWrap(bool wrap) { m_wrap = wrap; }

    QSize sizeHint() const override { return {16, 22}; }

    QToolButton *upButton() const { return m_up; }
    QToolButton *downButton() const { return m_down; }

    // What a press on either button does.
    void stepUp();
    void stepDown();

Q_SIGNALS:
    void change();
    void upClick();
    void downClick();

private:
    QToolButton *m_up;
    QToolButton *m_down;
    int m_value = 0;
    int m_min = 0;
    int m_max = 10;
    int m_increment = 1;
    bool m_wrap = false;
};

} // namespace wd::forms
