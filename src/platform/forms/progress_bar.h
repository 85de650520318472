#pragma once

#include <QProgressBar>

namespace wd::forms {

// The ProgressBar with Min, Max and Value as single-precision numbers
// (drawn on a scale of its own). A value outside Min..Max raises RtError 380.
class ProgressBar : public QProgressBar {
    Q_OBJECT
public:
    explicit ProgressBar(QWidget *parent = nullptr);

    double min() const { return m_min; }
    void setMin(double min);
    double max() const { return m_max; }
    void setMax(double max);
    double value() const { return m_value; }
    void setValue(double value);

private:
    void redraw();
    double m_min = 0;
    double m_max = 100;
    double m_value = 0;
};

} // namespace wd::forms
