#include "rules/ravo/ravo.h"

#include "core/ediv/ediv.h"
#include "core/parameters/parametros_gerais.h"

#include "platform/db/ado/ado_constants.h"
#include "platform/db/ado/connection.h"
#include "platform/db/ado/field.h"
#include "platform/db/ado/recordset.h"
#include "platform/forms/list_view.h"
#include "platform/forms/mouse_pointer.h"
#include "platform/forms/prompt_service.h"
#include "platform/forms/units.h"
#include "platform/runtime/format.h"
#include "platform/runtime/rt_error.h"
#include "ui/listview/column_spec.h"
#include "rules/listview/sort_forms.h"

#include <QHash>

#include <optional>
#include <vector>

namespace wd {

namespace ravo_listview {

const QString kAsc = QStringLiteral("(Asc.)");
const QString kDes = QStringLiteral("(Des.)");

// The kind prefixes of hidden sort columns, longest first where one holds another.
const QStringList &sortPrefixes()
{
    static const QStringList prefixes{QStringLiteral("VALOR_Q_"), QStringLiteral("VALOR_P_"),
                                      QStringLiteral("VALOR_"), QStringLiteral("DATA_")};
    return prefixes;
}

// The first column tagged with the field name (in capitals), 0 when none.
int columnOfField(const forms::ListView &list, const QString &field)
{
    const QString wanted = field.toUpper();
    for (int c = 1; c <= list.columnHeaderCount(); ++c)
        if (list.columnTag(c).toUpper() == wanted)
            return c;
    return 0;
}

void fieldNotFound(const QString &field)
{
    forms::msgBox(QStringLiteral("Campo não encontrado na Grelha -> ") + field, forms::vbExclamation);
}

// The sortable form of a column's texts, each distinct text converted once
// (a long list repeats its dates and amounts); none for a text that is no date.
class SortTexts {
public:
    explicit SortTexts(bool date) : m_date(date) {}
    const std::optional<QString> &of(const QString &text)
    {
        auto found = m_known.constFind(text);
        if (found == m_known.cend())
            found = m_known.insert(text, m_date ? rules::sortableDate(text)
                                                : std::optional<QString>(rules::sortableAmount(text)));
        return *found;
    }

private:
    bool m_date;
    QHash<QString, std::optional<QString>> m_known;
};

// Writes the sortable form of `text` into a hidden sort column.
void writeSortCell(forms::ListView &list, int item, int column, bool date, const QString &text)
{
    if (date) {
        if (const auto ymd = rules::sortableDate(text))
            list.setCellText(item, column, *ymd);
    } else {
        list.setCellText(item, column, rules::sortableAmount(text));
    }
}

} // namespace ravo_listview

QString Ravo::headerWithoutMark(const QString &header)
{
    if (header.endsWith(ravo_listview::kAsc) || header.endsWith(ravo_listview::kDes))
        return header.left(header.size() - 6).trimmed();
    return header;
}

void Ravo::Cria_lvwLISTA(forms::ListView &list, const QString &spec)
{
    forms::SavedMousePointer hourglass(forms::MousePointer::Hourglass);
    list.clearItems();
    list.clearColumnHeaders();
    list.setHideSelection(false);
    list.setFullRowSelect(true);

    struct Hidden {
        QString header;
        QString key;
        QString tag;
        QString caption;
    };
    QList<Hidden> hidden;
    const QList<ui::ColumnSpecEntry> entries = ui::parseColumnSpec(spec);
    // A failing column stops the build; in the development environment it is
    // skipped and the build goes on. A repeated key is named by the visible
    // column's caption (a hidden column's own is empty by then).
    const bool saltaFalhas = gEDiv().ISDesign();
    auto coluna = [&](const QString &text, int width, forms::Alignment alignment, const QString &key,
                      const QString &tag, const QString &caption) {
        try {
            list.addColumn(text, width, alignment, key, tag);
        } catch (const RtError &error) {
            if (saltaFalhas)
                return;
            if (error.number() == 35602)
                throw RtError(35602, QStringLiteral("Duplicação de Campos\nCampo: ") + caption);
            throw;
        }
    };
    try {
        for (const ui::ColumnSpecEntry &e : entries) {
            if (!e.kind.trimmed().isEmpty() && e.hasSortColumn())
                hidden << Hidden{e.sortHeader(), e.sortKey(), e.fieldName, e.caption};
            coluna(e.caption, e.widthTwips, e.alignment, e.key(), e.fieldName, e.caption);
        }
        for (const Hidden &h : hidden)
            coluna(h.header, 0, forms::Alignment::Left, h.key, h.tag, h.caption);
    } catch (const RtError &error) {
        forms::setMousePointer(forms::MousePointer::Default);
        forms::msgBox(error.description(), forms::vbCritical);
    }
    list.setGridLines(parametrosGerais().gGridLine);
}

QString Ravo::Cria_ListaParaLVW(const QString &sql, const ado::Connection &connection) const
{
    if (sql.trimmed().isEmpty())
        return {};
    ado::Recordset rs;
    rs.Open(sql, connection, ado::adOpenForwardOnly, ado::adLockReadOnly);
    QString spec;
    const ado::Fields fields = rs.Fields();
    for (int i = 0; i < fields.Count(); ++i) {
        const ado::Field f = fields.Item(i);
        QString name = f.Name();
        const QString caption = m_captionOf ? m_captionOf(name) : Campos_Equivalencias_str(name);
        long width = f.DefinedSize() * 110;
        if (width < 1000)
            width = 1000;
        if (width > 20000)
            width = 3000;
        if (name.compare(QLatin1String("NumRegisto"), Qt::CaseInsensitive) == 0)
            width = 0;
        const bool money = f.Type() == ado::adCurrency;
        spec += caption + QLatin1Char(',') + QString::number(width) + QLatin1Char(',') +
                (money ? QStringLiteral("D") : QString()) + QLatin1Char(',') +
                (money ? QStringLiteral("VALOR") : QString()) + QLatin1Char(',') + name + QLatin1Char('/');
    }
    rs.Close();
    return spec;
}

void Ravo::lvw_RepoeTamanhoColunas(forms::ListView &list, const QString &spec)
{
    forms::SavedMousePointer hourglass(forms::MousePointer::Hourglass);
    const QList<ui::ColumnSpecEntry> entries = ui::parseColumnSpec(spec);
    // As in building: in the development environment a failing column is skipped.
    const bool saltaFalhas = gEDiv().ISDesign();
    try {
        for (int n = 0; n < entries.size(); ++n) {
            try {
                list.setColumnWidthTwips(n + 1, entries.at(n).widthTwips);
            } catch (const RtError &) {
                if (!saltaFalhas)
                    throw;
            }
        }
    } catch (const RtError &error) {
        forms::setMousePointer(forms::MousePointer::Default);
        forms::msgBox(error.description(), forms::vbCritical, QStringLiteral("Reposição do Tamanho das Colunas"));
    }
}

void Ravo::Carrega_Lista_CamposESPCIAL(forms::ListView &list, long line)
{
    const int columns = list.columnHeaderCount();
    QList<int> keyed;
    bool anySortable = false;
    for (int c = 1; c <= columns; ++c) {
        const QString key = list.columnKey(c).toUpper();
        if (key.startsWith(QLatin1String("VALOR")) || key.startsWith(QLatin1String("DATA")))
            anySortable = true;
        if (!list.columnKey(c).isEmpty())
            keyed << c;
    }
    if (!anySortable)
        return;
    list.setSorted(false);
    int first = static_cast<int>(line);
    int last = static_cast<int>(line);
    const bool all = line == 0;
    if (all) {
        first = 1;
        last = list.itemCount();
        prgMenu(true, last);
    }
    forms::SavedMousePointer hourglass(forms::MousePointer::Hourglass);
    // Each date or value column and the hidden column its sort text goes
    // to, found once for all the rows (the headers do not change here).
    struct SortTarget {
        int column, sortColumn;
        bool date;
    };
    QList<SortTarget> targets;
    for (int c : keyed) {
        const QString key = list.columnKey(c).toUpper();
        const bool date = key.startsWith(QLatin1String("DATA_"));
        if (!date && !key.startsWith(QLatin1String("VALOR_")))
            continue;
        for (int h = c; h <= columns; ++h) {
            if (list.columnText(h).toUpper() == key) {
                targets << SortTarget{c, h, date};
                break;
            }
        }
    }
    std::vector<ravo_listview::SortTexts> sortTexts;
    sortTexts.reserve(static_cast<size_t>(targets.size()));
    for (const SortTarget &t : targets)
        sortTexts.emplace_back(t.date);
    if (list.itemCount() > 0) {
        for (int item = first; item <= last; ++item) {
            for (qsizetype k = 0; k < targets.size(); ++k) {
                const SortTarget &t = targets[k];
                if (const auto &sortText = sortTexts[static_cast<size_t>(k)].of(list.cellText(item, t.column)))
                    list.setCellText(item, t.sortColumn, *sortText);
            }
            if (all)
                prgMenu_Value();
        }
    }
    list.setSorted(true);
    if (all)
        prgMenu(false, 0);
}

QString Ravo::lvw_GetValue(forms::ListView &list, long line, const QString &field) const
{
    if (list.itemCount() == 0)
        return {};
    const int column = ravo_listview::columnOfField(list, field);
    if (column == 0) {
        ravo_listview::fieldNotFound(field);
        return {};
    }
    const int item = line != 0 ? static_cast<int>(line) : list.selectedItem();
    return list.cellText(item, column);
}

void Ravo::lvw_PutValue(forms::ListView &list, long line, const QString &field, const QString &value)
{
    if (list.itemCount() == 0)
        return;
    const int column = ravo_listview::columnOfField(list, field);
    if (column == 0) {
        ravo_listview::fieldNotFound(field);
        return;
    }
    const int item = line > 0 ? static_cast<int>(line) : list.selectedItem();
    list.setCellText(item, column, value);
    // The sort mark on a sorted column's header is not part of its name.
    const QString header = headerWithoutMark(list.columnText(column)).toUpper();
    for (int c = 1; c <= list.columnHeaderCount(); ++c) {
        const QString other = list.columnText(c).toUpper();
        for (const QString &prefix : ravo_listview::sortPrefixes()) {
            if (other == prefix + header) {
                ravo_listview::writeSortCell(list, item, c, prefix == QLatin1String("DATA_"), value);
                break;
            }
        }
    }
}

long Ravo::lvw_AddLinha(forms::ListView &list)
{
    try {
        const int item = list.addItem(QString());
        list.setSelected(item, true);
        list.ensureVisible(item);
        forms::doEvents();
        return item;
    } catch (const RtError &) {
        return 0;
    }
}

void Ravo::lvw_SelectLinha(forms::ListView &list, long index)
{
    if (list.itemCount() == 0)
        return;
    try {
        const int item = index > 0 ? static_cast<int>(index) : list.selectedItem();
        list.setSelected(item, true);
        list.ensureVisible(item);
    } catch (const RtError &) {
    }
    forms::doEvents();
}

void Ravo::lvw_DeleteLinha(forms::ListView &list, long index)
{
    if (list.itemCount() == 0)
        return;
    try {
        list.removeItem(index > 0 ? static_cast<int>(index) : list.selectedItem());
        if (list.itemCount() > 0 && list.selectedItem() > 0)
            list.setSelected(list.selectedItem(), true);
    } catch (const RtError &) {
    }
    forms::doEvents();
}

long Ravo::Conta_LVW_Registos_Checked(forms::ListView &list) const
{
    long count = 0;
    for (int item = 1; item <= list.itemCount(); ++item)
        if (list.isChecked(item))
            ++count;
    return count;
}

long Ravo::lvw_ContaRegSelecionados(forms::ListView &list) const
{
    try {
        return Conta_LVW_Registos_Checked(list);
    } catch (const RtError &) {
        return 0;
    }
}

bool Ravo::lvw_Ver_Se_Tudo_Select(forms::ListView &list) const
{
    try {
        for (int item = 1; item <= list.itemCount(); ++item)
            if (!list.isChecked(item))
                return false;
    } catch (const RtError &) {
    }
    return true;
}

void Ravo::OrdenaLista(forms::ListView &list, int clicked, bool ascending)
{
    m_direction = 1 - m_direction;
    Qt::SortOrder order = Qt::AscendingOrder;
    QString mark = ravo_listview::kAsc;
    if (!ascending && m_direction == 1) {
        order = Qt::DescendingOrder;
        mark = ravo_listview::kDes;
    }
    try {
        forms::SavedMousePointer hourglass(forms::MousePointer::Hourglass);
        list.setSortOrder(order);
        for (int c = 1; c <= list.columnHeaderCount(); ++c) {
            const QString header = list.columnText(c);
            if (header.endsWith(ravo_listview::kAsc) || header.endsWith(ravo_listview::kDes))
                list.setColumnText(c, headerWithoutMark(header));
        }
        int sortColumn = clicked;
        const QString key = list.columnKey(clicked).toUpper();
        for (const QString &prefix : ravo_listview::sortPrefixes()) {
            if (key.startsWith(prefix)) {
                const QString wanted = prefix + list.columnText(clicked).toUpper();
                for (int c = 1; c <= list.columnHeaderCount(); ++c) {
                    if (list.columnText(c).toUpper() == wanted) {
                        sortColumn = c;
                        break;
                    }
                }
                break;
            }
        }
        list.setSortKey(sortColumn - 1);
        list.setSorted(true);
        list.setColumnText(clicked, list.columnText(clicked) + QLatin1Char(' ') + mark);
        // The mark is seen whole: a column too narrow for it widens.
        list.growColumnToHeader(clicked);
    } catch (const RtError &) {
    }
    forms::doEvents();
    list.setFocus(Qt::OtherFocusReason);
}

void Ravo::lvw_Lista_Cor_Registo(forms::ListView &list, qint32 colour, const QString &row, bool bold)
{
    try {
        const int item = static_cast<int>(rt::roundHalfEven(rt::val(row)));
        const QColor fore = forms::colorFromLong(static_cast<quint32>(colour));
        list.setSelected(item, true);
        forms::doEvents();
        list.setForeColor(item, fore);
        for (int i = 1; i <= list.columnHeaderCount(); ++i) {
            list.setForeColor(item, fore);
            list.setBold(item, bold);
            if (i < list.columnHeaderCount()) {
                list.setSubItemForeColor(item, i, fore);
                list.setSubItemBold(item, i, bold);
            }
        }
    } catch (const RtError &) {
    }
}

void Ravo::lvw_Copiar_para_Outro(forms::ListView *source, forms::ListView &target, bool withRows)
{
    if (!source)
        return;
    // The copy starts from an empty target, so that tags meet their columns.
    target.clearItems();
    target.clearColumnHeaders();
    const int columns = source->columnHeaderCount();
    for (int c = 1; c <= columns; ++c)
        target.addColumn(source->columnText(c), source->columnWidthTwips(c), source->columnAlignment(c), QString(),
                         source->columnTag(c));
    if (!withRows)
        return;
    for (int item = 1; item <= source->itemCount(); ++item) {
        const int copy = target.addItem(source->text(item));
        if (target.checkboxes())
            target.setChecked(copy, source->isChecked(item));
        for (int sub = 1; sub < columns; ++sub)
            target.setSubItem(copy, sub, source->subItem(item, sub));
    }
}

void Ravo::exchangeRows(forms::ListView &list, int a, int b)
{
    // The whole row moves: its first cell (often the record's hidden number),
    // its other cells, its tick and its tag.
    for (int c = 1; c <= list.columnHeaderCount(); ++c) {
        const QString kept = list.cellText(a, c);
        list.setCellText(a, c, list.cellText(b, c));
        list.setCellText(b, c, kept);
    }
    const bool checked = list.isChecked(a);
    list.setChecked(a, list.isChecked(b));
    list.setChecked(b, checked);
    const QString tag = list.itemTag(a);
    list.setItemTag(a, list.itemTag(b));
    list.setItemTag(b, tag);
    const QString keyA = list.itemKey(a);
    const QString keyB = list.itemKey(b);
    if (!keyA.isEmpty() || !keyB.isEmpty()) {
        list.setItemKey(a, QString());
        list.setItemKey(b, keyA);
        list.setItemKey(a, keyB);
    }
}

void Ravo::lvw_PassaRegisto_Cima_Baixo(forms::ListView *list, bool up, bool down)
{
    if (!list)
        return;
    try {
        if (up) {
            const int s = list->selectedItem();
            if (s <= 1)
                return;
            exchangeRows(*list, s - 1, s);
            list->setSelected(s - 1, true);
            list->ensureVisible(s - 1);
        }
        if (down) {
            const int s = list->selectedItem();
            if (s < 1 || s >= list->itemCount())
                return;
            exchangeRows(*list, s, s + 1);
            list->setSelected(s + 1, true);
            list->ensureVisible(s + 1);
        }
    } catch (const RtError &) {
    }
}

} // namespace wd
