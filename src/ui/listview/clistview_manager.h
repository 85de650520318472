#pragma once

#include "platform/runtime/variant.h"

#include <array>
#include <optional>

#include <QList>
#include <QObject>
#include <QPair>
#include <QPointer>
#include <QString>
#include <QStringList>

#include "platform/forms/list_view.h"

namespace wd::ui {

// Drives a report list by field name: columns of a kind (text, number,
// date, option list) that format what is written and give back what was
// meant, rows added, selected, ticked, coloured and removed by mark.
// Field names are matched trimmed and without regard to case. Lists driven
// here sort by their own means (a click on a header when sorting is allowed).
class CListViewManager : public QObject {
    Q_OBJECT
public:
    enum Kind { Text = 0, Number = 1, Date = 3, Options = 4 };
    enum Align { AlignLeft = 0, AlignRight = 1, AlignCenter = 2 };

    explicit CListViewManager(QObject *parent = nullptr);

    // Attaches the list and shows it as a report.
    void setListView(wd::forms::ListView *list);
    wd::forms::ListView *ListView() const { return m_list; }

    // The field whose value is the row's key instead of a cell.
    void setIdField(const QString &field) { m_idField = field.trimmed(); }
    void setAllowSorting(bool on) { m_allowSorting = on; }
    void setSetBoldOnSelected(bool on);
    void setMultiSelect(bool on);

    // One column after those defined; width in twips (0: not seen). For kind
    // Options `options` is the option list ("C:Crédito;D:Débito;").
    void AppendColumns(const QString &caption, int width = 1440, int alignment = AlignLeft, int kind = Text,
                       int decimals = 0, const QString &options = {}, const QString &fieldName = {});

    // Index 0 appends; a positive index inserts there. The row is selected,
    // ticked and scrolled into view; returns its position from 1.
    long AddNewItem(long index = 0);
    // Row 0: the selected row. An unknown field or row writes nothing.
    void SetColumnValue(const QString &field, const wd::Variant &value, long row = 0);
    // Number: the amount shown; option list: its key; date: the value given;
    // text: the cell. Empty for an unknown field or row or an empty list.
    wd::Variant GetColumnValue(const QString &field, long row = 0) const;

    // A column found once by its field name, for code that writes and reads
    // many cells: the same cells as by name, without the name looked up again.
    // Not valid for an unknown field nor for the id field (not a column).
    // Columns are only ever appended, so a valid one stays valid.
    struct FieldRef {
        qsizetype index = -1;
        bool valid() const { return index >= 0; }
    };
    FieldRef fieldRef(const QString &field) const;
    // As by name; an invalid reference writes nothing and reads empty.
    void SetColumnValue(FieldRef field, const wd::Variant &value, long row = 0);
    wd::Variant GetColumnValue(FieldRef field, long row = 0) const;
    // The same as text (GetColumnValue(...).toStringOrEmpty()), a text
    // column's cell given as it is, without a Variant between.
    QString GetColumnText(FieldRef field, long row = 0) const;
    // The amount a number column's cell shows, as GetColumnValue gives it;
    // 0 for an invalid reference or row; none for a column of another kind.
    std::optional<wd::Currency> GetColumnAmount(FieldRef field, long row = 0) const;
    // Order 0 ascending, any other descending.
    void OrderByField(const QString &field, int order);
    void SetSelectedItem(long row);
    void RemoveMarkedItems(const QString &mark);
    long GetCheckedCount() const;
    // Colour 0x00BBGGRR of the row's text and cells; row 0: the selected row.
    void ChangeItemColor(qint32 colour, long row = 0);

    // "C:Crédito;D:Débito;" as (key, description) pairs, in order.
    static QList<QPair<QString, QString>> parseOptions(const QString &options);

private:
    struct Column {
        QString caption;
        QString field;
        int kind = Text;
        int decimals = 0;
        QList<QPair<QString, QString>> options;
        int listColumn = 0;  // 1-based column of the list
        int sortColumn = 0;  // hidden sortable form (numbers, dates), 0 when none
    };
    const Column *find(const QString &field) const;
    bool isIdField(const QString &field) const;
    void writeCell(const Column &c, int item, const wd::Variant &value);
    wd::Variant readCell(const Column &c, int item) const;
    // A cell of an existing row and column as the list holds it.
    const QString &cell(int item, int listColumn) const;
    void setCell(int item, int listColumn, const QString &text);
    // The key of the option a column shows; empty when none shows so.
    static QString optionKey(const Column &c, const QString &shown);
    int rowOf(long row) const; // 0 when it does not exist
    void sortOn(int listColumn);
    void markSelected();
    void setRowBold(int item, bool bold);
    // The shown and the sortable text of an amount in a column of so many
    // decimals, each made once while it stays in the cache: a report list
    // holds the same few amounts (zero above all) cell after cell.
    struct AmountTexts {
        qint64 scaled = 0;
        int decimals = 0;
        bool used = false;
        QString shown;
        QString sortable;
        std::optional<wd::Currency> readBack; // what the shown text reads as
    };
    const AmountTexts &amountTexts(const wd::Currency &amount, int decimals);
    // Number cells written here, each text beside the amount it reads as: a
    // cell still holding that very text (the same characters, which the entry
    // keeps from being freed or changed) is not parsed again. A cell written
    // any other way holds other characters and is parsed.
    struct ShownAmount {
        QString text;
        wd::Currency amount;
    };
    static size_t shownAmountSlot(const QString &text);
    void keepShownAmount(const AmountTexts &texts);
    std::optional<wd::Currency> amountOf(const QString &cellText) const;
    // The last date given as a text and the date it shows, kept the same way
    // (with the regional settings it was read by): a list's rows mostly take
    // the one date of their document.
    struct DateText {
        bool used = false;
        QString given;
        QChar separator;
        QStringList months;
        QStringList abbreviations;
        QString shown;
    };
    QString shownDate(const wd::Variant &value);

    QPointer<wd::forms::ListView> m_list;
    QList<Column> m_columns;
    QString m_idField;
    bool m_allowSorting = true;
    bool m_boldOnSelected = true;
    bool m_fieldsDifferByCase = false; // two fields alike but for case
    std::array<AmountTexts, 64> m_amountTexts;
    std::array<ShownAmount, 64> m_shownAmounts;
    DateText m_lastDate;
};

} // namespace wd::ui
