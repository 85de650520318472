#pragma once

#include <QObject>
#include <QTimer>

namespace wd::forms {

// The Timer control: Interval in milliseconds (0 stops it), Enabled, and the
// Timer event at each interval. Changing either restarts the count.
class Timer : public QObject {
    Q_OBJECT
public:
    explicit Timer(QObject *parent = nullptr);

    int interval() const { return m_interval; }
    void setInterval(int milliseconds);
    bool isEnabled() const { return m_enabled; }
    void setEnabled(bool enabled);
    // True when the Timer event will come.
    bool isRunning() const { return m_timer.isActive(); }

Q_SIGNALS:
    void timer();

private:
    void restart();
    QTimer m_timer;
    int m_interval = 0;
    bool m_enabled = true;
};

} // namespace wd::forms
