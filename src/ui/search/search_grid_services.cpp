/*
 * Keeps one set of grid callbacks for the whole program and supplies plain fallbacks for building
 * columns, sorting, inverting ticks and reporting failures. The fallbacks hold no state: the sort
 * direction, for instance, is read back from the list. defaultBuildColumns empties the list, so
 * rows are added after it.
 */
#include "ui/search/search_grid_services.h"

#include "platform/forms/list_view.h"
#include "core/errors/error_reporter.h"

#include <QStringList>

namespace wd::ui {

SearchGridServices &searchGridServices()
{
    // Members start as empty std::function objects, which throw std::bad_function_call when
    // called.
    static SearchGridServices services;
    return services;
}

// Until the rules' list builder is installed: captions, widths, alignment and
// the key of each entry ("kind_caption"), then one hidden sort column for each
// DATA, VALOR, VALOR_Q or VALOR_P entry after all visible ones.
void defaultBuildColumns(wd::forms::ListView &list, const QString &spec)
{
    list.clearItems();
    list.clearColumnHeaders();
    QString text = spec;
    if (!text.isEmpty() && !text.endsWith(QLatin1Char('/')))
        text += QLatin1Char('/');
    QStringList sortColumns;
    const QStringList entries = text.split(QLatin1Char('/'), Qt::SkipEmptyParts);
    for (const QString &entry : entries) {
        const QStringList f = entry.split(QLatin1Char(','));
        const QString caption = f.value(0);
        // A missing field reads as empty text, for which toInt gives 0.
        const int width = f.value(1).trimmed().toInt();
        const QString align = f.value(2).trimmed().toUpper();
        const QString kind = f.value(3).trimmed();
        auto alignment = wd::forms::Alignment::Left;
        if (align == QLatin1String("D"))
            alignment = wd::forms::Alignment::Right;
        else if (align == QLatin1String("C"))
            alignment = wd::forms::Alignment::Center;
        const QString key = kind.isEmpty() ? QString() : kind + QLatin1Char('_') + caption;
        const int column = list.addColumn(caption, width, alignment, key);
        list.setColumnTag(column, f.value(4).trimmed());
        const QString upper = kind.toUpper();
        if (upper == QLatin1String("DATA") || upper == QLatin1String("VALOR") || upper == QLatin1String("VALOR_Q")
            || upper == QLatin1String("VALOR_P"))
            sortColumns << caption;
    }
    // Added after the loop so that the visible columns keep the numbers 1 to n.
    for (const QString &caption : sortColumns)
        list.addColumn(caption, 0, wd::forms::Alignment::Left, caption + QStringLiteral("_Especial_Order"));
}

void defaultSortOnHeader(wd::forms::ListView &list, int column)
{
    // Read before the key changes below. On an unsorted list, a click on column 3 sets key 2
    // ascending, a second one descending, a third ascending again.
    const bool same = list.sorted() && list.sortKey() == column - 1;
    list.setSortKey(column - 1);
    list.setSortOrder(same && list.sortOrder() == Qt::AscendingOrder ? Qt::DescendingOrder : Qt::AscendingOrder);
    list.setSorted(true);
}

// Takes no withMouse argument, so storing it in the invertChecks member needs a wrapper.
void defaultInvertChecks(wd::forms::ListView &list)
{
    for (int i = 1; i <= list.itemCount(); ++i)
        list.setChecked(i, !list.isChecked(i));
}

void defaultReportError(const wd::RtError &error, const QString &caption, const QString &action)
{
    wd::Erros(error, caption, action);
}

} // namespace wd::ui
