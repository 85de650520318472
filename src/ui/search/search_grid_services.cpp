#include "ui/search/search_grid_services.h"

#include "platform/forms/list_view.h"
#include "core/errors/error_reporter.h"
#include "ui/listview/column_spec.h"


namespace wd::ui {

SearchGridServices &searchGridServices()
{
    static SearchGridServices services;
    return services;
}

// Until the rules' list builder is installed: the same columns the rules
// build (caption, width, alignment, key and field tag of each entry, then one
// hidden sort column for each DATA, VALOR, VALOR_Q or VALOR_P entry after all
// visible ones), without their messages.
void defaultBuildColumns(wd::forms::ListView &list, const QString &spec)
{
    list.clearItems();
    list.clearColumnHeaders();
    const QList<ColumnSpecEntry> entries = parseColumnSpec(spec);
    for (const ColumnSpecEntry &e : entries)
        list.addColumn(e.caption, e.widthTwips, e.alignment, e.key(), e.fieldName);
    for (const ColumnSpecEntry &e : entries) {
        if (e.hasSortColumn())
            list.addColumn(e.sortHeader(), 0, wd::forms::Alignment::Left, e.sortKey(), e.fieldName);
    }
}

void defaultSortOnHeader(wd::forms::ListView &list, int column)
{
    const bool same = list.sorted() && list.sortKey() == column - 1;
    list.setSortKey(column - 1);
    list.setSortOrder(same && list.sortOrder() == Qt::AscendingOrder ? Qt::DescendingOrder : Qt::AscendingOrder);
    list.setSorted(true);
}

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
