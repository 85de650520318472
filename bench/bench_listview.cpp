// Loading 100,000 rows of five columns into a ListView, against a minimal
// table model over a vector of the same rows shown in a plain QTableView.
#include "bench_util.h"

#include "platform/forms/list_view.h"

#include <QApplication>
#include <QAbstractTableModel>
#include <QTableView>

#include <memory>

namespace {

// The least a view needs: rows of texts in a vector.
class RowsModel : public QAbstractTableModel {
public:
    explicit RowsModel(int columns) : m_columns(columns) {}
    void append(const QStringList &row) { m_rows.push_back(row); }
    void reserve(size_t rows) { m_rows.reserve(rows); }
    void shown()
    {
        beginResetModel();
        endResetModel();
    }
    int rowCount(const QModelIndex &parent = {}) const override { return parent.isValid() ? 0 : int(m_rows.size()); }
    int columnCount(const QModelIndex &parent = {}) const override { return parent.isValid() ? 0 : m_columns; }
    QVariant data(const QModelIndex &index, int role) const override
    {
        if (role != Qt::DisplayRole || !index.isValid())
            return {};
        return m_rows[size_t(index.row())].value(index.column());
    }

private:
    int m_columns;
    std::vector<QStringList> m_rows;
};

} // namespace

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
        QTableView view;
        RowsModel model(columns);
        view.setModel(&model);
        for (int c = 0; c < columns; ++c)
            view.setColumnWidth(c, c == columns - 1 ? 0 : 80);
        for (const QStringList &row : data) {
            QStringList cells;
            cells.reserve(columns);
            for (const QString &cell : row)
                cells.append(cell);
            model.append(cells);
        }
        model.shown(); // the rows reach the view
    };
    wd::bench::compare("listview.load_100k", 5, ours, reference, "rows=100000 columns=5");
    return 0;
}
