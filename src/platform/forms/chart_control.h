#pragma once

// The chart control of the forms: a chart type number that can be set and
// read back, drawn on Qt Charts. Types it cannot draw are refused: setting
// one leaves the type as it was (it reads back unchanged).

#include <QList>
#include <QWidget>

class QChartView;

namespace wd::forms {

class ChartControl : public QWidget {
    Q_OBJECT
public:
    // The type numbers of the control: 2D bar, line, area, combination
    // (bars and a line) and pie are drawn; the 3D forms, steps and XY are not.
    enum Type { Bar2d = 1, Line2d = 3, Area2d = 5, Combination2d = 9, Pie2d = 14 };

    explicit ChartControl(QWidget *parent = nullptr);

    int chartType() const { return m_type; }
    void setChartType(int type);
    static bool canDraw(int type);

    // One value per category (row), one series per column.
    void setData(const QList<QList<double>> &rows);

private:
    void redraw();

    int m_type = Bar2d;
    QList<QList<double>> m_rows;
    QChartView *m_view = nullptr;
};

} // namespace wd::forms
