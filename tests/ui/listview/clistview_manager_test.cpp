/*
 * Checks a manager that lays typed columns over a list view: fields are written by name or by a
 * reference found once, and the test looks both at the cell shown and at the value read back. The
 * fixture gives the list to the manager and appends the columns, after which a test adds rows, and
 * a call with no row works on the selected one. Number and date columns show formatted text, and
 * hidden columns at the end of the list carry what they sort by. The id field is kept as the row's
 * key and not in a cell. Several tests write straight to the list, to see that the manager follows
 * the text it finds there.
 */
#include "platform/forms/list_view.h"
#include "ui/listview/clistview_manager.h"

#include <QTest>

#include <iterator>
#include <limits>
#include <optional>
#include <string>

#include <gtest/gtest.h>

namespace {

using wd::Variant;
using wd::ui::CListViewManager;

class ListViewManagerTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // The list comes before the columns, since AppendColumns puts their headers on it.
        m.setListView(&list);
        m.AppendColumns(QStringLiteral("Nome"), 3000, CListViewManager::AlignLeft, CListViewManager::Text, 0, {},
                        QStringLiteral("Nome"));
        m.AppendColumns(QStringLiteral("Valor"), 1200, CListViewManager::AlignRight, CListViewManager::Number, 2, {},
                        QStringLiteral("Valor"));
        m.AppendColumns(QStringLiteral("Data"), 1200, CListViewManager::AlignLeft, CListViewManager::Date, 0, {},
                        QStringLiteral("Data"));
        // Each option is a code and a caption: the cell shows "Crédito" while the field reads and
        // writes "C".
        m.AppendColumns(QStringLiteral("Tipo"), 1200, CListViewManager::AlignCenter, CListViewManager::Options, 0,
                        QStringLiteral("C:Crédito;D:Débito;"), QStringLiteral("Tipo"));
        m.AppendColumns(QStringLiteral("NumRegisto"), 0, 0, 0, 0, {}, QStringLiteral("NumRegisto"));
        // From here on a value written to NumRegisto becomes the row's key. Its column stays in
        // the list, zero wide and empty.
        m.setIdField(QStringLiteral("NumRegisto"));
    }
    // Declared before the manager, which is given its address, so that the manager is destroyed
    // first.
    wd::forms::ListView list;
    CListViewManager m;
};

TEST_F(ListViewManagerTest, EachKindShowsItsFormAndGivesBackWhatWasMeant)
{
    struct Case {
        const char *field;
        int column;      // its place in the list
        Variant value;
        QString shown;   // the visible cell
        Variant back;    // GetColumnValue
    };
    const wd::Date day = *wd::Date::parseIso(QStringLiteral("2026-12-16T00:00:00"));
    // 12345000 ten-thousandths are 1234.5, shown with two decimals as "1,234.50". An empty value
    // in a number column shows "0.00" and reads back as a zero amount, not as empty. The field
    // "valor " shows that case and outer spaces do not matter in a name.
    const Case cases[] = {
        {"Nome", 1, Variant(QStringLiteral("Ana")), QStringLiteral("Ana"), Variant(QStringLiteral("Ana"))},
        {"valor ", 2, Variant(wd::Currency::fromScaled(12345000)), QStringLiteral("1,234.50"),
         Variant(wd::Currency::fromScaled(12345000))},
        {"Valor", 2, Variant(), QStringLiteral("0.00"), Variant(wd::Currency())},
        {"Data", 3, Variant(day), QStringLiteral("16-12-2026"), Variant(day)},
        {"Tipo", 4, Variant(QStringLiteral("C")), QStringLiteral("Crédito"), Variant(QStringLiteral("C"))},
        {"Tipo", 4, Variant(QStringLiteral("D")), QStringLiteral("Débito"), Variant(QStringLiteral("D"))},
    };
    ASSERT_EQ(m.AddNewItem(), 1);
    for (const Case &c : cases) {
        SCOPED_TRACE(c.field);
        m.SetColumnValue(QString::fromLatin1(c.field), c.value);
        // subItem counts from the second column, so column 2 is subItem 1. The first column is the
        // row's own text.
        EXPECT_EQ(c.column == 1 ? list.text(1) : list.subItem(1, c.column - 1), c.shown);
        EXPECT_EQ(m.GetColumnValue(QString::fromLatin1(c.field)), c.back);
    }
    m.SetColumnValue(QStringLiteral("NumRegisto"), 77);
    EXPECT_EQ(list.itemKey(1), QStringLiteral("77"));
    EXPECT_EQ(m.GetColumnValue(QStringLiteral("numregisto")).toString(), QStringLiteral("77"));
    EXPECT_EQ(list.subItem(1, 4), QString()); // the key is not a cell
}

TEST_F(ListViewManagerTest, AFieldFoundOnceWritesAndReadsWhatItsNameDoes)
{
    const wd::Date day = *wd::Date::parseIso(QStringLiteral("2026-12-16T00:00:00"));
    const struct {
        const char *field;
        Variant value;
    } cases[] = {{"Nome", Variant(QStringLiteral("Ana"))},
                 {" valor", Variant(wd::Currency::fromScaled(-12345000))},
                 {"Data", Variant(day)},
                 {"TIPO", Variant(QStringLiteral("D"))}};
    m.AddNewItem();
    m.AddNewItem();
    for (const auto &c : cases) {
        SCOPED_TRACE(c.field);
        const QString field = QString::fromLatin1(c.field);
        const CListViewManager::FieldRef ref = m.fieldRef(field);
        ASSERT_TRUE(ref.valid());
        // Row 1 is written by name and row 2 by reference, so each way has a row of its own to
        // compare.
        m.SetColumnValue(field, c.value, 1);
        m.SetColumnValue(ref, c.value, 2);
        // The count takes in the hidden sort columns, so a reference that wrote the visible text
        // but not the sort value would be caught here.
        for (int column = 1; column <= list.columnHeaderCount(); ++column)
            EXPECT_EQ(list.cellText(2, column), list.cellText(1, column)) << "column " << column;
        EXPECT_EQ(m.GetColumnValue(ref, 2), m.GetColumnValue(field, 1));
        // Both rows hold the same value, so the read that follows shows that a reference with no
        // row works, as a name does.
        m.SetSelectedItem(2);
        EXPECT_EQ(m.GetColumnValue(ref), m.GetColumnValue(field, 1)) << "row 0: the selected row";
    }
    // Neither an unknown field nor the row key is a column: their references
    // write nothing and read empty.
    for (const char *field : {"NaoExiste", "NumRegisto"}) {
        // NumRegisto can be written by its name, as the key, but has no valid reference. Code that
        // keeps references must go on using the name for the id field.
        const CListViewManager::FieldRef ref = m.fieldRef(QString::fromLatin1(field));
        EXPECT_FALSE(ref.valid()) << field;
        m.SetColumnValue(ref, QStringLiteral("x"), 1);
        EXPECT_TRUE(m.GetColumnValue(ref, 1).isEmpty()) << field;
    }
    // The key is still empty and the first column still says Ana, so a reference that is not valid
    // falls back neither on the key nor on column 1.
    EXPECT_EQ(list.itemKey(1), QString());
    EXPECT_EQ(list.text(1), QStringLiteral("Ana"));
}

TEST_F(ListViewManagerTest, UnknownFieldOrRowWritesNothingAndReadsEmpty)
{
    EXPECT_TRUE(m.GetColumnValue(QStringLiteral("Nome")).isEmpty()); // no rows
    m.AddNewItem();
    m.SetColumnValue(QStringLiteral("Nome"), QStringLiteral("Ana"));
    m.SetColumnValue(QStringLiteral("NaoExiste"), QStringLiteral("x"));
    // There is one row, so row 5 is neither created nor replaced by the selected one.
    m.SetColumnValue(QStringLiteral("Nome"), QStringLiteral("x"), 5);
    EXPECT_EQ(list.text(1), QStringLiteral("Ana"));
    EXPECT_TRUE(m.GetColumnValue(QStringLiteral("NaoExiste")).isEmpty());
    EXPECT_TRUE(m.GetColumnValue(QStringLiteral("Nome"), 9).isEmpty());
}

TEST_F(ListViewManagerTest, RowsAddedSelectedTickedAndRemovedByMark)
{
    for (int i = 0; i < 3; ++i)
        m.AddNewItem();
    // A new row comes ticked, so the first three are unticked here and the count below finds the
    // fourth alone.
    list.setChecked(1, false);
    list.setChecked(2, false);
    list.setChecked(3, false);
    EXPECT_EQ(m.AddNewItem(), 4);
    EXPECT_EQ(list.selectedItem(), 4);
    EXPECT_TRUE(list.isChecked(4));
    EXPECT_TRUE(list.isBold(4));
    EXPECT_EQ(m.GetCheckedCount(), 1);
    // Given a position, the row is inserted there and the later ones move down. It is also
    // selected, which is why the write that follows needs no row.
    EXPECT_EQ(m.AddNewItem(2), 2);
    m.SetColumnValue(QStringLiteral("Nome"), QStringLiteral("inserida"));
    EXPECT_EQ(list.text(2), QStringLiteral("inserida"));
    EXPECT_EQ(list.itemCount(), 5);
    // Bold follows the selection: it goes to row 1 and leaves row 2, the one inserted last.
    m.SetSelectedItem(1);
    EXPECT_TRUE(list.isBold(1));
    EXPECT_FALSE(list.isBold(2));

    // The marks are on rows 1 and 3 of five. Once row 1 is gone the other marked row is row 2, so
    // the removal must not lose its place as rows move up. The inserted row, second before, ends
    // up first.
    list.setItemTag(1, QStringLiteral("X"));
    list.setItemTag(3, QStringLiteral("X"));
    m.RemoveMarkedItems(QStringLiteral("X"));
    EXPECT_EQ(list.itemCount(), 3);
    EXPECT_EQ(list.text(1), QStringLiteral("inserida"));
}

TEST_F(ListViewManagerTest, OrderByFieldSortsNumbersAndDatesByValue)
{
    // Chosen so that text order would be wrong: as texts "100.00" comes before "20.00", and
    // "31-12-2025" after "10-01-2026" although it is the earliest date.
    const double amounts[] = {100, -5, 20};
    const char *dates[] = {"2026-01-02T00:00:00", "2025-12-31T00:00:00", "2026-01-10T00:00:00"};
    for (int i = 0; i < 3; ++i) {
        m.AddNewItem();
        m.SetColumnValue(QStringLiteral("Nome"), QString::number(i));
        m.SetColumnValue(QStringLiteral("Valor"), amounts[i]);
        m.SetColumnValue(QStringLiteral("Data"), *wd::Date::parseIso(QString::fromLatin1(dates[i])));
    }
    // Nome holds the order in which the rows were added, so the three names joined spell the
    // sorted order. The refresh comes before the rows are read.
    auto order = [this] {
        list.refresh();
        return list.text(1) + list.text(2) + list.text(3);
    };
    // Upwards the amounts go -5, 20, 100, which are rows 1, 2, 0. The second argument turns the
    // order round: 0 goes up and 1 goes down.
    m.OrderByField(QStringLiteral("Valor"), 0);
    EXPECT_EQ(order(), QStringLiteral("120"));
    m.OrderByField(QStringLiteral("Valor"), 1);
    EXPECT_EQ(order(), QStringLiteral("021"));
    m.OrderByField(QStringLiteral("Data"), 0);
    EXPECT_EQ(order(), QStringLiteral("102"));
}

// A number cell is read back as the amount its text says, whoever wrote it.
TEST_F(ListViewManagerTest, ANumberCellReadsBackTheAmountItsTextSays)
{
    // The grouping commas are dropped and outer spaces ignored, and a text with no number in it
    // counts as zero. In 1.23456 the fifth decimal rounds 12345.6 up to 12346. The two longest
    // amounts, once scaled, are beyond what a double holds exactly, so reading them through one
    // could lose the last digits.
    const struct {
        const char *text;
        qint64 scaled; // the amount read, in ten-thousandths
    } cases[] = {
        {"1,234.56", 12345600},
        {" -7 ", -70000},
        {"-0.00", 0},
        {"0.1234", 1234},
        {"12,345,678,901,234.5", 123456789012345000},
        {"1.23456", 12346},          // past four decimals: rounded
        {"123456789012345", 1234567890123450000}, // fifteen digits
        {"5.", 50000},
        {"", 0},
        {",", 0},
        {"abc", 0},
    };
    m.AddNewItem();
    for (const auto &c : cases) {
        SCOPED_TRACE(c.text);
        // Written on the list itself, past the manager, which therefore has only the cell's text
        // to go by.
        list.setSubItem(1, 1, QString::fromLatin1(c.text));
        EXPECT_EQ(m.GetColumnValue(QStringLiteral("Valor")), Variant(wd::Currency::fromScaled(c.scaled)));
    }
}

// A number cell reads back the amount it shows: as written here (rounded to
// the column's decimals), or as the text the list was given after it.
TEST_F(ListViewManagerTest, ANumberCellWrittenThenChangedOnTheListReadsWhatItShows)
{
    // 12346 is 1.2346, which a column of two decimals shows as 1.23, so 12300 is read and the rest
    // is lost. A null text leaves the cell alone, whereas an empty one clears it and reads as
    // zero.
    const struct {
        const char *caso;
        qint64 written;
        const char *thenOnTheList; // null: left as written
        qint64 read;
    } cases[] = {
        {"as written", 125000, nullptr, 125000},
        {"rounded as shown", 12346, nullptr, 12300},
        {"another text on the list", 125000, "7.25", 72500},
        {"the same text given again", 125000, "12.50", 125000},
        {"emptied on the list", 125000, "", 0},
        {"a negative written", -50000, nullptr, -50000},
    };
    m.AddNewItem();
    const CListViewManager::FieldRef ref = m.fieldRef(QStringLiteral("Valor"));
    for (const auto &c : cases) {
        SCOPED_TRACE(c.caso);
        // One row serves all the cases, so an amount remembered from the case before would show up
        // as a wrong reading here.
        m.SetColumnValue(ref, Variant(wd::Currency::fromScaled(c.written)), 1);
        if (c.thenOnTheList)
            list.setSubItem(1, 1, QString::fromLatin1(c.thenOnTheList));
        EXPECT_EQ(m.GetColumnAmount(ref, 1), wd::Currency::fromScaled(c.read));
        EXPECT_EQ(m.GetColumnValue(QStringLiteral("Valor"), 1), Variant(wd::Currency::fromScaled(c.read)));
    }
}

// Amounts written again and again, the same ones in columns of different
// decimals and others between them, each cell as its own amount shows and
// sorts, whatever was written before it.
TEST_F(ListViewManagerTest, RepeatedAmountsShowAndSortAsEachOneIs)
{
    // Added while there are no rows, as the sixth column, hence subItem 5 in the checks below.
    m.AppendColumns(QStringLiteral("Perc"), 1000, CListViewManager::AlignRight, CListViewManager::Number, 4, {},
                    QStringLiteral("Perc"));
    // The same amount gives different texts by column: 3333 is "0.33" and "0.3333". At two
    // decimals -1 loses its minus sign along with its digits, and 99999999 rounds up to
    // "10,000.00" while four decimals still show "9,999.9999".
    const struct {
        qint64 scaled;
        const char *valor; // 2 decimals
        const char *perc;  // 4 decimals
    } amounts[] = {
        {0, "0.00", "0.0000"},          {12300000, "1,230.00", "1,230.0000"}, {3333, "0.33", "0.3333"},
        {-50000, "-5.00", "-5.0000"},   {0, "0.00", "0.0000"},                 {3333, "0.33", "0.3333"},
        {-1, "0.00", "-0.0001"},        {12300000, "1,230.00", "1,230.0000"}, {1, "0.00", "0.0001"},
        {99999999, "10,000.00", "9,999.9999"},
    };
    constexpr int rows = 200;
    for (int i = 0; i < rows; ++i) {
        m.AddNewItem();
        m.SetColumnValue(QStringLiteral("Nome"), QString::number(i));
        // Row i takes entry i modulo the ten in the table, so every amount comes back twenty times
        // over the 200 rows.
        const auto &a = amounts[size_t(i) % std::size(amounts)];
        // Amounts of every size between the repeated ones.
        const wd::Currency other = wd::Currency::fromScaled(qint64(i) * 7919 - 500000);
        // Odd rows get their amount at once. Even rows first get another one, from -50.0000 at row
        // 0 to 106.7962 at row 198, and their own only after Perc is written, so the last write
        // must win.
        m.SetColumnValue(QStringLiteral("Valor"), i % 2 ? Variant(wd::Currency::fromScaled(a.scaled)) : Variant(other));
        m.SetColumnValue(QStringLiteral("Perc"), Variant(wd::Currency::fromScaled(a.scaled)));
        if (i % 2 == 0)
            m.SetColumnValue(QStringLiteral("Valor"), Variant(wd::Currency::fromScaled(a.scaled)));
    }
    for (int i = 0; i < rows; ++i) {
        SCOPED_TRACE(i);
        const auto &a = amounts[size_t(i) % std::size(amounts)];
        EXPECT_EQ(list.subItem(i + 1, 1), QString::fromLatin1(a.valor));
        EXPECT_EQ(list.subItem(i + 1, 5), QString::fromLatin1(a.perc));
        EXPECT_EQ(m.GetColumnValue(QStringLiteral("Perc"), i + 1), Variant(wd::Currency::fromScaled(a.scaled)));
    }
    m.OrderByField(QStringLiteral("Perc"), 0);
    list.refresh();
    // The lowest value there is, so the first row passes whatever it holds.
    qint64 before = std::numeric_limits<qint64>::min();
    for (int i = 1; i <= rows; ++i) {
        const qint64 scaled = m.GetColumnValue(QStringLiteral("Perc"), i).toCurrency().scaled();
        // Equal neighbours are expected, as each amount is in many rows, so the order is only
        // required not to fall.
        EXPECT_LE(before, scaled) << i;
        before = scaled;
    }
}

// Dates given as texts, the same one again and again as a document's rows
// take it: each cell shows the date its own text says and gives the text
// back; one that is no date leaves the cell as it was.
TEST_F(ListViewManagerTest, DatesGivenAsTextsShowEachItsOwnDate)
{
    const struct {
        const char *given;
        const char *shown;
        const char *back; // GetColumnValue
    } cases[] = {
        {"2024-03-05", "05-03-2024", "2024-03-05"}, {"2024-03-05", "05-03-2024", "2024-03-05"},
        {"2024-03-06", "06-03-2024", "2024-03-06"}, {"2024-03-05", "05-03-2024", "2024-03-05"},
        {"não é data", "05-03-2024", "2024-03-05"}, {"", "05-03-2024", "2024-03-05"},
        {"2024-03-05", "05-03-2024", "2024-03-05"},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.given);
        const long row = m.AddNewItem();
        // Each new row starts with a good date, so a text that is no date, or an empty one, has
        // something to leave in place: both go on showing 05-03-2024.
        m.SetColumnValue(QStringLiteral("Data"), QStringLiteral("2024-03-05"), row);
        m.SetColumnValue(QStringLiteral("Data"), QString::fromUtf8(c.given), row);
        EXPECT_EQ(list.subItem(int(row), 2), QString::fromUtf8(c.shown));
        // What was given as text comes back as text in the form it was given, not as a date value.
        EXPECT_EQ(m.GetColumnValue(QStringLiteral("Data"), row), Variant(QString::fromUtf8(c.back)));
    }
}

// A cell read as text or as an amount gives what its value does, for each
// kind of column, an unknown field and a row that is not there.
TEST_F(ListViewManagerTest, ACellAsTextOrAmountIsItsValue)
{
    // Row 1 is filled and row 2 is left blank, and there is no row 3, which gives the table a
    // written cell, an unwritten one and a missing row.
    m.AddNewItem();
    m.SetColumnValue(QStringLiteral("Nome"), QStringLiteral(" Ana "));
    m.SetColumnValue(QStringLiteral("Valor"), Variant(wd::Currency::fromScaled(-12345678)));
    m.SetColumnValue(QStringLiteral("Data"), QStringLiteral("2024-03-05"));
    m.SetColumnValue(QStringLiteral("Tipo"), QStringLiteral("D"));
    m.AddNewItem();
    // No amount at all is the answer for a column that is not a number, while a missing row or an
    // unknown field gives zero, so a caller cannot tell those two from a real zero. Row 1 of Valor
    // was written as -1234.5678 and reads as it is shown, -1234.57.
    const struct {
        const char *field;
        long row;
        QString text;
        std::optional<wd::Currency> amount;
    } cases[] = {
        {"Nome", 1, QStringLiteral(" Ana "), std::nullopt},
        {"Valor", 1, Variant(wd::Currency::fromScaled(-12345700)).toStringOrEmpty(), wd::Currency::fromScaled(-12345700)},
        {"Valor", 2, Variant(wd::Currency()).toStringOrEmpty(), wd::Currency()},
        {"Valor", 3, QString(), wd::Currency()},
        {"Data", 1, QStringLiteral("2024-03-05"), std::nullopt},
        {"Tipo", 1, QStringLiteral("D"), std::nullopt},
        {"Tipo", 2, QString(), std::nullopt},
        {"Nada", 1, QString(), wd::Currency()},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(std::string(c.field) + " " + std::to_string(c.row));
        const CListViewManager::FieldRef ref = m.fieldRef(QString::fromLatin1(c.field));
        EXPECT_EQ(m.GetColumnText(ref, c.row), c.text);
        // The text read directly must match the one made from the value, so the two ways cannot
        // drift apart.
        EXPECT_EQ(m.GetColumnText(ref, c.row), m.GetColumnValue(ref, c.row).toStringOrEmpty());
        EXPECT_EQ(m.GetColumnAmount(ref, c.row), c.amount);
    }
}

// A column appended to a list that has rows goes before the hidden sort
// columns, which keep each row's dates and amounts as they sort.
TEST_F(ListViewManagerTest, AColumnAppendedAfterRowsKeepsTheirDatesAndOrder)
{
    const char *dates[] = {"2026-01-02T00:00:00", "2025-12-31T00:00:00", "2026-01-10T00:00:00"};
    for (int i = 0; i < 3; ++i) {
        m.AddNewItem();
        m.SetColumnValue(QStringLiteral("Nome"), QString::number(i));
        // The amounts are 10, 9 and 8. As texts "10.00" would come first, so the order checked at
        // the end needs the hidden values intact.
        m.SetColumnValue(QStringLiteral("Valor"), 10 - i);
        m.SetColumnValue(QStringLiteral("Data"), *wd::Date::parseIso(QString::fromLatin1(dates[i])));
    }
    m.AppendColumns(QStringLiteral("Obs"), 1000, CListViewManager::AlignLeft, CListViewManager::Text, 0, {},
                    QStringLiteral("Obs"));
    m.AppendColumns(QStringLiteral("Taxa"), 1000, CListViewManager::AlignRight, CListViewManager::Number, 2, {},
                    QStringLiteral("Taxa"));
    // Nome, Valor, Data, Tipo, NumRegisto, Obs, Taxa, then the hidden ones.
    ASSERT_EQ(list.columnHeaderCount(), 10);
    EXPECT_EQ(list.columnText(6), QStringLiteral("Obs"));
    EXPECT_EQ(list.columnText(7), QStringLiteral("Taxa"));
    for (int column = 8; column <= 10; ++column)
        EXPECT_EQ(list.columnWidthTwips(column), 0) << column;
    m.SetColumnValue(QStringLiteral("Obs"), QStringLiteral("nota"), 2);
    m.SetColumnValue(QStringLiteral("Taxa"), 23, 2);
    EXPECT_EQ(m.GetColumnValue(QStringLiteral("Obs"), 2), Variant(QStringLiteral("nota")));
    EXPECT_EQ(m.GetColumnValue(QStringLiteral("Taxa"), 2), Variant(wd::Currency::fromInt(23)));
    // The new columns push the hidden ones to the right. A manager that kept their old positions
    // would read or overwrite the wrong cell for this date.
    EXPECT_EQ(m.GetColumnValue(QStringLiteral("Data"), 2), Variant(*wd::Date::parseIso(QString::fromLatin1(dates[1]))));
    auto order = [this] {
        list.refresh();
        return list.text(1) + list.text(2) + list.text(3);
    };
    m.OrderByField(QStringLiteral("Data"), 0);
    EXPECT_EQ(order(), QStringLiteral("102"));
    m.OrderByField(QStringLiteral("Valor"), 0);
    EXPECT_EQ(order(), QStringLiteral("210"));
}

TEST_F(ListViewManagerTest, ItemColourAndOptionList)
{
    m.AddNewItem();
    m.ChangeItemColor(0x0000FF); // red as 0x00BBGGRR
    EXPECT_EQ(list.foreColor(1), QColor(255, 0, 0));
    // The semicolon at the end does not make a fourth, empty option, and the order written is the
    // order kept.
    const auto options = CListViewManager::parseOptions(QStringLiteral("0:Não Afecta;1:Soma;-1:Subtrai;"));
    ASSERT_EQ(options.size(), 3);
    EXPECT_EQ(options[2].first, QStringLiteral("-1"));
    EXPECT_EQ(options[2].second, QStringLiteral("Subtrai"));
}

// A row coloured while it is the selected (bold) one is not left bold, cell
// by cell, once another row is selected.
TEST_F(ListViewManagerTest, ARowColouredWhileSelectedLosesItsBoldWithTheSelection)
{
    m.AddNewItem();
    m.ChangeItemColor(0xFF0000);
    // Adding a row selects it, which takes the selection, and with it the bold, away from the
    // coloured one.
    m.AddNewItem();
    list.refresh();
    QAbstractItemModel *model = list.model();
    // The model counts rows and columns from 0, so row 0 here is the list's row 1. The four
    // columns are the ones that have a width.
    for (int column = 0; column < 4; ++column) {
        EXPECT_FALSE(model->data(model->index(0, column), Qt::FontRole).value<QFont>().bold()) << column;
        EXPECT_EQ(model->data(model->index(0, column), Qt::ForegroundRole).value<QColor>(), QColor(0, 0, 255)) << column;
        EXPECT_TRUE(model->data(model->index(1, column), Qt::FontRole).value<QFont>().bold()) << column;
    }
    // Selected again, the coloured row must turn bold again, so its cells cannot hold a fixed
    // weight either way.
    m.SetSelectedItem(1);
    list.refresh();
    EXPECT_TRUE(model->data(model->index(0, 2), Qt::FontRole).value<QFont>().bold());
    EXPECT_FALSE(model->data(model->index(1, 2), Qt::FontRole).value<QFont>().bold());
}

} // namespace
