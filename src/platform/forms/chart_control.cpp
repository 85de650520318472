#include "platform/forms/chart_control.h"

#include <QtCharts/QAreaSeries>
#include <QtCharts/QBarCategoryAxis>
#include <QtCharts/QBarSeries>
#include <QtCharts/QBarSet>
#include <QtCharts/QChart>
#include <QtCharts/QChartView>
#include <QtCharts/QLineSeries>
#include <QtCharts/QPieSeries>
#include <QtCharts/QValueAxis>
#include <QVBoxLayout>

#include <algorithm>

namespace wd::forms {

ChartControl::ChartControl(QWidget *parent) : QWidget(parent)
{
    auto *box = new QVBoxLayout(this);
    box->setContentsMargins(0, 0, 0, 0);
    m_view = new QChartView(this);
    m_view->setRenderHint(QPainter::Antialiasing);
    box->addWidget(m_view);
    redraw();
}

bool ChartControl::canDraw(int type)
{
    return type == Bar2d || type == Line2d || type == Area2d || type == Combination2d || type == Pie2d;
}

void ChartControl::setChartType(int type)
{
    if (!canDraw(type) || type == m_type)
        return;
    m_type = type;
    redraw();
}

void ChartControl::setData(const QList<QList<double>> &rows)
{
    m_rows = rows;
    redraw();
}

void ChartControl::redraw()
{
    auto *chart = new QChart;
    chart->legend()->setVisible(false);
    const int series = m_rows.isEmpty() ? 0 : int(m_rows.first().size());
    const auto lineOf = [this](int column) {
        auto *line = new QLineSeries;
        for (qsizetype r = 0; r < m_rows.size(); ++r)
            line->append(double(r), m_rows[r].value(column));
        return line;
    };
    if (m_type == Pie2d) {
        auto *pie = new QPieSeries;
        for (qsizetype r = 0; r < m_rows.size(); ++r)
            pie->append(QString::number(r + 1), m_rows[r].value(0));
        chart->addSeries(pie);
    } else if (m_type == Line2d || m_type == Area2d) {
        for (int c = 0; c < series; ++c) {
            QLineSeries *line = lineOf(c);
            if (m_type == Area2d)
                chart->addSeries(new QAreaSeries(line));
            else
                chart->addSeries(line);
        }
        chart->createDefaultAxes();
    } else {
        // Bars, and for the combination the last column as a line over them.
        auto *bars = new QBarSeries;
        const int barColumns = m_type == Combination2d && series > 1 ? series - 1 : series;
        for (int c = 0; c < barColumns; ++c) {
            auto *set = new QBarSet(QString::number(c + 1));
            for (const QList<double> &row : m_rows)
                *set << row.value(c);
            bars->append(set);
        }
        chart->addSeries(bars);
        // One category axis under both: the line's points sit on the bars.
        auto *categories = new QBarCategoryAxis;
        for (qsizetype r = 0; r < m_rows.size(); ++r)
            categories->append(QString::number(r + 1));
        auto *values = new QValueAxis;
        chart->addAxis(categories, Qt::AlignBottom);
        chart->addAxis(values, Qt::AlignLeft);
        bars->attachAxis(categories);
        bars->attachAxis(values);
        if (barColumns < series) {
            QLineSeries *line = lineOf(series - 1);
            chart->addSeries(line);
            line->attachAxis(categories);
            line->attachAxis(values);
        }
        double top = 0;
        for (const QList<double> &row : m_rows)
            for (double v : row)
                top = std::max(top, v);
        values->setRange(0, top > 0 ? top : 1);
    }
    QChart *old = m_view->chart();
    m_view->setChart(chart);
    delete old;
}

} // namespace wd::forms
