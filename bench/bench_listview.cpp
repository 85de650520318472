// Loading 100,000 rows of five columns into a ListView, against filling a
// plain QStandardItemModel with the same rows.
#include "bench_util.h"

#include "platform/forms/list_view.h"

#include <QApplication>
#include <QStandardItemModel>

#include <memory>

int main(int argc, char **argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    constexpr int rows = 100000;
    constexpr int columns = 5;
    std::vector<QStringList> data;
    data.reserve(rows);
    for (int r = 0; r < rows; ++r) {
        QStringList row;
        row << QStringLiteral("%1").arg(r, 10, 10, QLatin1Char('0')) << QStringLiteral("Cliente número %1").arg(r)
            << QStringLiteral("15-03-2024") << QStringLiteral("1,234.50") << QStringLiteral("2024-03-15");
        data.push_back(row);
    }

    const auto ours = [&] {
        wd::forms::ListView list;
        for (int c = 0; c < columns; ++c)
            list.addColumn(QStringLiteral("Coluna %1").arg(c + 1), c == columns - 1 ? 0 : 1200);
        for (const QStringList &row : data) {
            const int item = list.addItem(row.at(0));
            for (int c = 1; c < columns; ++c)
                list.setSubItem(item, c, row.at(c));
        }
        list.refresh(); // the rows reach the view
    };
    const auto reference = [&] {
        QStandardItemModel model(0, columns);
        for (const QStringList &row : data) {
            QList<QStandardItem *> items;
            items.reserve(columns);
            for (const QString &cell : row)
                items.append(new QStandardItem(cell)); // owned by the model
            model.appendRow(items);
        }
    };
    wd::bench::compare("listview.load_100k", 5, ours, reference, "rows=100000 columns=5");
    return 0;
}
