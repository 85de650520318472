/*
 * Drives a ListView by its own calls, by mouse and by keyboard, and checks both what the list
 * answers and what its Qt model, header and selection model hold. Tests start from the fixture's
 * four columns, the last one hidden by its width of 0. The list's calls count items and columns
 * from 1, while model rows and header sections count from 0; sub-item 1 is the second column. Row
 * changes can reach the model later than the call that makes them, so tests refresh or let events
 * run before reading rows there. The batch tests count model signals to show that changes made
 * inside a batch arrive together when the outermost one ends.
 */
#include "prompt_fixture.h"

#include "platform/forms/list_view.h"
#include "platform/forms/list_view_model.h"
#include "platform/forms/units.h"
#include "platform/runtime/rt_error.h"

#include <QHeaderView>
#include <QImage>
#include <QSignalSpy>
#include <QStyle>
#include <QStyleOptionViewItem>

namespace wd::test {
namespace {

using forms::Alignment;
using forms::ListView;

// Columns are a name, a date shown day first, a total, and a hidden column for the same date
// written year first, which sorts by date. Widths are in twips, 15 to a pixel here: 1500 gives 100
// pixels.
class ListViewTest : public FormsTest {
protected:
    void SetUp() override
    {
        FormsTest::SetUp();
        list.resize(600, 300);
        list.addColumn(QStringLiteral("Nome"), 1500);
        list.addColumn(QStringLiteral("Data"), 1200, Alignment::Center, QStringLiteral("DATA_Data"), QStringLiteral("Data"));
        list.addColumn(QStringLiteral("Total"), 1200, Alignment::Right, QStringLiteral("VALOR_Total"), QStringLiteral("Total"));
        // This caption is the same word as the second column's key. That is no clash, since no key
        // is given here.
        list.addColumn(QStringLiteral("DATA_Data"), 0);
    }

    // Sub-items 1, 2 and 3 fill the date, total and hidden columns. The number returned is the
    // item's place at that moment: in a sorted list it need not be the last, and a later sort,
    // insertion or removal can shift it.
    int add(const QString &name, const QString &date, const QString &sortDate, const QString &total = {})
    {
        const int item = list.addItem(name);
        list.setSubItem(item, 1, date);
        list.setSubItem(item, 2, total);
        list.setSubItem(item, 3, sortDate);
        return item;
    }

    QStringList names() const
    {
        QStringList out;
        for (int i = 1; i <= list.itemCount(); ++i)
            out.append(list.text(i));
        return out;
    }

    // Takes both numbers from 1 and gives a point in viewport coordinates. The refresh comes first
    // because a row the model does not yet have has no rectangle, and the click would land
    // elsewhere.
    QPoint cellCentre(int item, int column)
    {
        list.refresh();
        return list.visualRect(list.model()->index(item - 1, column - 1)).center();
    }

    // Gives the number of the RtError thrown, or 0 when nothing was thrown, so an expected number
    // also fails when the call is wrongly accepted. Exceptions of other types pass through.
    static long errorOf(const std::function<void()> &work)
    {
        try {
            work();
        } catch (const RtError &e) {
            return e.number();
        }
        return 0;
    }

    // Made anew for each test, as the test framework builds a new fixture object every time, so
    // rows, sort settings and selection do not carry over.
    ListView list;
};

TEST_F(ListViewTest, ColumnsKeepCaptionWidthAlignmentKeyAndTag)
{
    EXPECT_EQ(list.columnHeaderCount(), 4);
    EXPECT_EQ(list.columnText(2), QStringLiteral("Data"));
    EXPECT_EQ(list.columnWidthTwips(1), 1500);
    // Section 0 is column 1: 1500 / 15 = 100 pixels.
    EXPECT_EQ(list.horizontalHeader()->sectionSize(0), 100);
    EXPECT_EQ(list.columnAlignment(3), Alignment::Right);
    EXPECT_EQ(list.columnKey(2), QStringLiteral("DATA_Data"));
    EXPECT_EQ(list.columnTag(3), QStringLiteral("Total"));
    EXPECT_EQ(list.findColumnKey(QStringLiteral("VALOR_Total")), 3);

    // Width 0: there, holding cells, but not seen.
    EXPECT_EQ(list.columnWidthTwips(4), 0);
    EXPECT_TRUE(list.horizontalHeader()->isSectionHidden(3));
    const int item = add(QStringLiteral("x"), QStringLiteral("02-01-2024"), QStringLiteral("2024-01-02"));
    EXPECT_EQ(list.subItem(item, 3), QStringLiteral("2024-01-02"));
    // Giving a hidden column a width above 0 is enough to show it again; no separate call is made.
    list.setColumnWidthTwips(4, 900);
    EXPECT_FALSE(list.horizontalHeader()->isSectionHidden(3));
    EXPECT_EQ(list.columnWidthTwips(4), 900);
    // A width that is no whole number of pixels reads back as given, until
    // the column is resized.
    list.setColumnWidthTwips(4, 800);
    // 800 / 15 is 53.33, and the header holds whole pixels. Worked back from 53 pixels the answer
    // would be 795, so the list has to remember the number it was given.
    EXPECT_EQ(list.columnWidthTwips(4), 800);
    list.horizontalHeader()->resizeSection(3, 60);
    // Once the header itself is resized the remembered number no longer holds, and the width is
    // worked out from the pixels: 60 * 15 = 900.
    EXPECT_EQ(list.columnWidthTwips(4), 900);

    // Column 2 already has this key, and keys may not repeat among columns.
    EXPECT_EQ(errorOf([this] { list.addColumn(QStringLiteral("Outra"), 100, Alignment::Left, QStringLiteral("DATA_Data")); }),
              35602);
}

// A column put in front of others moves them right with their cells,
// widths and hidden state; a place past the end is refused.
TEST_F(ListViewTest, AColumnInsertedMovesTheFollowingOnesWithTheirCells)
{
    const int item = add(QStringLiteral("x"), QStringLiteral("02-01-2024"), QStringLiteral("2024-01-02"),
                         QStringLiteral("5.00"));
    // The new column takes place 3, so the total moves to column 4 and the hidden one to column 5.
    EXPECT_EQ(list.insertColumn(3, QStringLiteral("Obs"), 900, Alignment::Left, QStringLiteral("OBS")), 3);
    ASSERT_EQ(list.columnHeaderCount(), 5);
    EXPECT_EQ(list.columnText(3), QStringLiteral("Obs"));
    EXPECT_EQ(list.columnText(4), QStringLiteral("Total"));
    EXPECT_EQ(list.findColumnKey(QStringLiteral("VALOR_Total")), 4);
    EXPECT_EQ(list.columnWidthTwips(3), 900);
    EXPECT_EQ(list.columnWidthTwips(4), 1200);
    // Section 4 is column 5: the hidden state has to move with the column and not stay at section
    // 3.
    EXPECT_TRUE(list.horizontalHeader()->isSectionHidden(4));
    // Sub-item 2 now belongs to the new column and starts empty; the old sub-items 2 and 3 answer
    // as 3 and 4.
    EXPECT_EQ(list.subItem(item, 2), QString());
    EXPECT_EQ(list.subItem(item, 3), QStringLiteral("5.00"));
    EXPECT_EQ(list.subItem(item, 4), QStringLiteral("2024-01-02"));
    // With five columns, 6 is one past the last and still allowed: it appends. After that there
    // are six, so 7 would be the next free place and 8 is refused, as is 0.
    EXPECT_EQ(list.insertColumn(6, QStringLiteral("Fim"), 500), 6);
    EXPECT_EQ(errorOf([this] { list.insertColumn(8, QStringLiteral("Longe")); }), 35600);
    EXPECT_EQ(errorOf([this] { list.insertColumn(0, QStringLiteral("Antes")); }), 35600);
    // The two refused calls must leave no column behind.
    EXPECT_EQ(list.columnHeaderCount(), 6);
}

TEST_F(ListViewTest, ColumnsGrowToWhatTheirHeaderAndCellsNeedAndNoFurther)
{
    // 300 twips are 20 pixels, too narrow for both the caption and the cell set below. As the
    // fifth column it is sub-item 4 and section 4.
    list.addColumn(QStringLiteral("Servidor"), 300);
    add(QStringLiteral("Ana"), QStringLiteral("01-02-2026"), QStringLiteral("2026-02-01"));
    list.setSubItem(1, 4, QStringLiteral("SERVIDOR-PRINCIPAL"));
    const int nameWidth = list.columnWidthTwips(1);
    list.growColumnsToContents();
    const QFontMetrics metrics(list.font());
    const int server = list.horizontalHeader()->sectionSize(4);
    EXPECT_GE(server, metrics.horizontalAdvance(QStringLiteral("SERVIDOR-PRINCIPAL")));
    EXPECT_GE(server, list.horizontalHeader()->fontMetrics().horizontalAdvance(QStringLiteral("Servidor")));
    EXPECT_EQ(list.columnWidthTwips(1), nameWidth) << "wide enough already";
    EXPECT_EQ(list.columnWidthTwips(4), 0) << "a hidden column stays hidden";

    // In a narrower list the room comes from the roomiest column, as far as its text allows.
    list.resize(list.horizontalHeader()->length() - 40 + (list.width() - list.viewport()->width()), 300);
    list.growColumnsToContents();
    EXPECT_LE(list.horizontalHeader()->length(), list.viewport()->width());
    // The column that has just its text's width gives nothing up; the name column, 100 pixels for
    // a short name, has the room.
    EXPECT_EQ(list.horizontalHeader()->sectionSize(4), server);
    EXPECT_GE(list.horizontalHeader()->sectionSize(0), metrics.horizontalAdvance(QStringLiteral("Ana")));
}

TEST_F(ListViewTest, AColumnOfCellsAlikeGrowsForItsBoldOrTickedOne)
{
    // The bold one last among texts alike, under ticks or not: the column as
    // wide as that one alone makes it.
    const QString texto = QStringLiteral("Manutenções Industriais");
    for (const bool caixas : {false, true}) {
        SCOPED_TRACE(caixas ? "check boxes" : "no check boxes");
        list.setCheckboxes(caixas);
        // Adds the given number of plain rows, then a bold one with the same text, and returns the
        // grown width of the first column in pixels.
        const auto cresce = [&](int alike) {
            list.clearItems();
            // Back to 20 pixels each time; otherwise a width left by the run before would be wide
            // enough already and hide a wrong measurement.
            list.horizontalHeader()->resizeSection(0, 20);
            for (int i = 0; i < alike; ++i)
                add(texto, {}, {});
            list.setBold(add(texto, {}, {}), true);
            list.growColumnsToContents();
            return list.horizontalHeader()->sectionSize(0);
        };
        const int soA = cresce(0);
        // A bound on the lone bold row, so that the comparison below is not between two widths
        // that are both too small. The plain text's width is already less than the cell needs.
        EXPECT_GT(soA, QFontMetrics(list.font()).horizontalAdvance(texto));
        // Forty plain rows come before the bold one. Measuring a repeated text only once, whatever
        // its font, would miss the bold row and give a narrower column.
        EXPECT_EQ(cresce(40), soA);
    }
}

TEST_F(ListViewTest, GrownColumnsHoldTheirTextWholeWithGridLines)
{
    list.setGridLines(true);
    const QString longName = QStringLiteral("Manutenções Industriais do Norte, Lda");
    add(longName, QStringLiteral("01-02-2026"), QStringLiteral("2026-02-01"));
    list.growColumnsToContents();
    // What the view draws in: the cell less its grid line and its text margins.
    const int margin = list.style()->pixelMetric(QStyle::PM_FocusFrameHMargin, nullptr, &list) + 1;
    // For a section of 200 and a margin of 3 this leaves 200 - 1 - 6 = 193 pixels, the single
    // pixel being the grid line.
    const int room = list.horizontalHeader()->sectionSize(0) - 1 - 2 * margin;
    // elidedText returns the text unchanged only when it fits the room, so equality means no
    // ellipsis.
    EXPECT_EQ(QFontMetricsF(list.font()).elidedText(longName, Qt::ElideRight, room), longName);
}

TEST_F(ListViewTest, AGrownColumnShowsItsTextsWholeAsTheStyleDrawsThem)
{
    // The forms' letter, whose texts have fractional widths that a rounded one hides.
    QFont letra(QStringLiteral("MS Sans Serif"));
    // A size in fractions of a point needs setPointSizeF; setPointSize takes whole numbers only.
    letra.setPointSizeF(8.25);
    list.setFont(letra);
    // The widest is 138.27 pixels wide, 138 rounded.
    for (const char *t : {"Avaria eléctrica", "Hotel Atlântico - Receção", "Aspirador Industrial"})
        add(QString::fromUtf8(t), {}, {});
    // The first row added to an empty list is selected by itself. Clearing it leaves plain text in
    // both pictures.
    list.clearSelection();
    list.show();
    // With grid lines, which take a pixel of each column, and without.
    for (const bool grelha : {false, true}) {
        SCOPED_TRACE(grelha ? "grid lines" : "no grid lines");
        list.setGridLines(grelha);
        // Starts each round too narrow, so that growColumnsToContents has to set the width and
        // cannot keep the one widened in the round before.
        list.horizontalHeader()->resizeSection(0, 20);
        list.growColumnsToContents();
        QCoreApplication::processEvents();
        // The column's texts as drawn are those drawn with room to spare: nothing
        // was elided (the cell's own edge, where a focus frame or grid line may
        // be, left out).
        const int largura = list.horizontalHeader()->sectionSize(0);
        // Covers the first three rows. bottom() is the last pixel inside the row, hence the + 1 to
        // make a height of it.
        const QRect coluna(0, 0, largura - (grelha ? 3 : 2), list.visualRect(list.model()->index(2, 0)).bottom() + 1);
        const QImage crescida = list.viewport()->grab(coluna).toImage();
        // Only the column is widened, by 60 pixels; the second picture is taken of the same
        // rectangle, so the two can be compared pixel by pixel.
        list.horizontalHeader()->resizeSection(0, largura + 60);
        QCoreApplication::processEvents();
        EXPECT_EQ(list.viewport()->grab(coluna).toImage(), crescida);
    }
}

TEST_F(ListViewTest, ItemsCountFromOneWithSubItemsTagsAndKeys)
{
    EXPECT_EQ(add(QStringLiteral("Ana"), {}, {}), 1);
    EXPECT_EQ(add(QStringLiteral("Rui"), {}, {}), 2);
    EXPECT_EQ(list.addItem(QStringLiteral("Eva"), QStringLiteral("K3")), 3);
    // The third argument is the place to insert at, and the items from there on move down by one:
    // the item with key K3 goes from 3 to 4, as the lookup below confirms.
    EXPECT_EQ(list.addItem(QStringLiteral("Primeiro"), {}, 1), 1) << "inserted before item 1";
    EXPECT_EQ(names(), QStringList({"Primeiro", "Ana", "Rui", "Eva"}));

    list.setItemTag(2, QStringLiteral("123"));
    EXPECT_EQ(list.itemTag(2), QStringLiteral("123"));
    EXPECT_EQ(list.findItemKey(QStringLiteral("K3")), 4);
    EXPECT_EQ(list.itemKey(4), QStringLiteral("K3"));
    EXPECT_TRUE(list.subItem(4, 2).isEmpty());

    // Calls outside the allowed ranges, with the number each must raise. There are four items, so
    // 0 and 5 are refused; four columns give sub-items 1 to 3, so 0, the item's own text, and 4
    // are refused with another number. The last one repeats a key in use.
    struct Bad {
        std::function<void()> work;
        long number;
    } bad[] = {
        {[this] { list.text(0); }, 35600},
        {[this] { list.text(5); }, 35600},
        {[this] { list.subItem(1, 0); }, 380},
        {[this] { list.setSubItem(1, 4, QStringLiteral("x")); }, 380},
        {[this] { list.addItem(QStringLiteral("y"), QStringLiteral("K3")); }, 35602},
    };
    for (const Bad &b : bad)
        EXPECT_EQ(errorOf(b.work), b.number);

    // Removing the first item moves the others up, and the key must be found at its item's new
    // place, 3 instead of 4.
    list.removeItem(1);
    EXPECT_EQ(names(), QStringList({"Ana", "Rui", "Eva"}));
    EXPECT_EQ(list.findItemKey(QStringLiteral("K3")), 3);
    list.clearItems();
    EXPECT_EQ(list.itemCount(), 0);
    EXPECT_EQ(list.addItem(QStringLiteral("y"), QStringLiteral("K3")), 1) << "the key is free again";
}

TEST_F(ListViewTest, SubItemsSetInAnyOrderKeepTheirPlaces)
{
    const int first = list.addItem(QStringLiteral("Ana"));
    const int second = list.addItem(QStringLiteral("Rui"));
    list.setSubItem(first, 3, QStringLiteral("2026-02-01")); // past two cells never set
    list.setSubItem(first, 1, QStringLiteral("01-02-2026"));
    list.setSubItem(first, 1, QStringLiteral("02-02-2026")); // set again
    list.setSubItem(second, 2, QStringLiteral("7,50"));
    // Before this column sub-item 3 is the highest allowed. The existing rows have no cell for the
    // new one, and the first item never gets one, so it must read as empty.
    list.addColumn(QStringLiteral("Servidor"), 300); // a column added once rows are there
    list.setSubItem(second, 4, QStringLiteral("SRV"));
    // The index in cells is the sub-item number, with 0 for the item's own text. An empty string
    // stands for a cell that was not set.
    const struct {
        int item;
        const char *cells[5];
    } expected[] = {
        {first, {"Ana", "02-02-2026", "", "2026-02-01", ""}},
        {second, {"Rui", "", "7,50", "", "SRV"}},
    };
    for (const auto &row : expected) {
        SCOPED_TRACE(row.item);
        EXPECT_EQ(list.text(row.item), QString::fromUtf8(row.cells[0]));
        for (int sub = 1; sub <= 4; ++sub)
            EXPECT_EQ(list.subItem(row.item, sub), QString::fromUtf8(row.cells[sub])) << "sub-item " << sub;
    }
}

TEST_F(ListViewTest, SortsByAColumnsTextWithoutRegardToCase)
{
    // The names mix cases on purpose. In plain character order capitals come before small letters,
    // so Charlie would precede alfama; without regard to case it follows bravo.
    add(QStringLiteral("bravo"), QStringLiteral("31-12-2023"), QStringLiteral("2023-12-31"));
    add(QStringLiteral("Alfa"), QStringLiteral("02-01-2024"), QStringLiteral("2024-01-02"));
    add(QStringLiteral("évora"), QStringLiteral("15-06-2023"), QStringLiteral("2023-06-15"));
    add(QStringLiteral("alfama"), QStringLiteral("01-01-2024"), QStringLiteral("2024-01-01"));
    add(QStringLiteral("Charlie"), QStringLiteral("10-10-2010"), QStringLiteral("2010-10-10"));

    // Key 0 is the item's own text and a higher key is the sub-item of that number. Sorted as
    // text, 10-10-2010 falls between 02-01-2024 and 15-06-2023, while the year-first form puts it
    // first.
    const struct {
        int key;
        Qt::SortOrder order;
        QStringList expected;
    } cases[] = {
        {0, Qt::AscendingOrder, {"Alfa", "alfama", "bravo", "Charlie", "évora"}},
        {0, Qt::DescendingOrder, {"évora", "Charlie", "bravo", "alfama", "Alfa"}},
        // The visible date text sorts by day; its hidden column by date.
        {1, Qt::AscendingOrder, {"alfama", "Alfa", "Charlie", "évora", "bravo"}},
        {3, Qt::AscendingOrder, {"Charlie", "évora", "bravo", "alfama", "Alfa"}},
        {3, Qt::DescendingOrder, {"Alfa", "alfama", "bravo", "évora", "Charlie"}},
    };
    // Sorting is switched on once. In the loop each change of key or order has to rearrange the
    // rows at once, with no other call to ask for it.
    list.setSorted(true);
    for (const auto &c : cases) {
        list.setSortKey(c.key);
        list.setSortOrder(c.order);
        EXPECT_EQ(names(), c.expected) << "key " << c.key;
    }

    // A sorted list places a new item by its text.
    list.setSortKey(0);
    list.setSortOrder(Qt::AscendingOrder);
    // The order is Alfa, alfama, bravo and so on, so BETA goes third, and addItem must return that
    // place instead of the last one.
    EXPECT_EQ(list.addItem(QStringLiteral("BETA")), 3);
    EXPECT_EQ(list.text(3), QStringLiteral("BETA"));
}

TEST_F(ListViewTest, SelectionFollowsTheItemThroughASort)
{
    for (const char *name : {"c", "a", "b"})
        list.addItem(QString::fromLatin1(name));
    EXPECT_EQ(list.selectedItem(), 1); // the first row added to the empty list
    // Selecting the item that is already selected must keep it so, not toggle it.
    list.setSelected(1, true);
    EXPECT_EQ(list.selectedItem(), 1);
    EXPECT_TRUE(list.isSelected(1));

    // Setting the key sorts nothing yet; setSorted moves c from place 1 to place 3, and the
    // selection has to move with it.
    list.setSortKey(0);
    list.setSorted(true);
    EXPECT_EQ(names(), QStringList({"a", "b", "c"}));
    EXPECT_EQ(list.selectedItem(), 3);
    EXPECT_EQ(list.text(list.selectedItem()), QStringLiteral("c"));

    list.setSelected(1, true);
    EXPECT_FALSE(list.isSelected(3)) << "one item at a time";
    // With its only selected item cleared the list has none, which selectedItem tells as 0.
    list.setSelected(1, false);
    EXPECT_EQ(list.selectedItem(), 0);

    // From here a second selection adds to the first, where before it replaced it.
    list.setMultiSelect(true);
    list.setSelected(1, true);
    list.setSelected(2, true);
    EXPECT_TRUE(list.isSelected(1));
    EXPECT_TRUE(list.isSelected(2));
}

TEST_F(ListViewTest, FirstRowAddedToAnEmptyListIsSelected)
{
    EXPECT_EQ(list.selectedItem(), 0);
    list.addItem(QStringLiteral("um"));
    EXPECT_EQ(list.selectedItem(), 1);
    // Leaves a list that has a row but no selection, to tell the two conditions apart: the next
    // row is added without a selection, yet the list is not empty.
    list.setSelected(1, false);
    list.addItem(QStringLiteral("dois"));
    EXPECT_EQ(list.selectedItem(), 0) << "only a list that was empty";

    // An emptied list counts as empty again, so b is selected on arrival. Then a is sorted in
    // before it, and b stays selected as item 2.
    list.clearItems();
    list.setSortKey(0);
    list.setSorted(true);
    list.addItem(QStringLiteral("b"));
    list.addItem(QStringLiteral("a")); // goes before the selected one
    EXPECT_EQ(list.selectedItem(), 2);
    EXPECT_EQ(list.text(2), QStringLiteral("b"));
}

TEST_F(ListViewTest, ClicksRaiseItemClickColumnClickAndDblClick)
{
    for (const char *name : {"um", "dois", "três"})
        list.addItem(QString::fromUtf8(name));
    showActive(list);
    // The spies are set once the rows are in, so the selection made by adding the first row cannot
    // be counted as a click.
    QSignalSpy items(&list, &ListView::itemClick);
    QSignalSpy columns(&list, &ListView::columnClick);
    QSignalSpy doubles(&list, &ListView::dblClick);

    // Column 3 is clicked, not the first, to show that the whole row answers.
    QTest::mouseClick(list.viewport(), Qt::LeftButton, {}, cellCentre(2, 3));
    ASSERT_EQ(items.size(), 1);
    EXPECT_EQ(items.at(0).at(0).toInt(), 2);
    EXPECT_EQ(list.selectedItem(), 2);
    EXPECT_TRUE(list.isSelected(2)) << "full-row select: a click on any cell selects the item";

    // The arrow key raises itemClick too, with the item it arrives at, though no mouse button is
    // pressed.
    QTest::keyClick(&list, Qt::Key_Down);
    EXPECT_EQ(list.selectedItem(), 3);
    EXPECT_EQ(items.last().at(0).toInt(), 3);

    QHeaderView *header = list.horizontalHeader();
    // Section 2 is column 3. Ten pixels in from its left edge keeps the click clear of the border,
    // where a press would begin a resize.
    const QPoint onTotal(header->sectionViewportPosition(2) + 10, header->height() / 2);
    QTest::mouseClick(header->viewport(), Qt::LeftButton, {}, onTotal);
    ASSERT_EQ(columns.size(), 1);
    EXPECT_EQ(columns.at(0).at(0).toInt(), 3);

    // The press and release before the double click are an ordinary click and must not raise
    // dblClick themselves: one signal is expected for the whole sequence.
    QTest::mousePress(list.viewport(), Qt::LeftButton, {}, cellCentre(1, 1));
    QTest::mouseRelease(list.viewport(), Qt::LeftButton, {}, cellCentre(1, 1));
    QTest::mouseDClick(list.viewport(), Qt::LeftButton, {}, cellCentre(1, 1));
    EXPECT_EQ(doubles.size(), 1);
}

TEST_F(ListViewTest, CheckBoxesRaiseItemCheckOnlyForTheUser)
{
    for (const char *name : {"um", "dois"})
        list.addItem(QString::fromLatin1(name));
    list.setCheckboxes(true);
    showActive(list);
    QSignalSpy checks(&list, &ListView::itemCheck);

    list.setChecked(1, true);
    EXPECT_TRUE(list.isChecked(1));
    EXPECT_TRUE(checks.isEmpty()) << "no ItemCheck from code";

    // Click the check box of item 2 where the style draws it.
    const QModelIndex index = list.model()->index(1, 0);
    QStyleOptionViewItem option;
    option.initFrom(&list);
    option.rect = list.visualRect(index);
    // The style gives a check box rectangle only for an option that says it has one. Without this
    // flag the box would be empty and the click would miss.
    option.features |= QStyleOptionViewItem::HasCheckIndicator;
    const QRect box = list.style()->subElementRect(QStyle::SE_ItemViewItemCheckIndicator, &option, &list);
    QTest::mouseClick(list.viewport(), Qt::LeftButton, {}, box.center());
    EXPECT_TRUE(list.isChecked(2));
    ASSERT_EQ(checks.size(), 1);
    EXPECT_EQ(checks.at(0).at(0).toInt(), 2);

    // Space ticks or clears the current item.
    list.setSelected(1, true);
    QTest::keyClick(&list, Qt::Key_Space);
    EXPECT_FALSE(list.isChecked(1));
    ASSERT_EQ(checks.size(), 2);
    EXPECT_EQ(checks.at(1).at(0).toInt(), 1);
}

TEST_F(ListViewTest, EnsureVisibleScrollsToTheItem)
{
    for (int i = 1; i <= 2000; ++i)
        list.addItem(QString::number(i));
    showActive(list);
    settle();
    EXPECT_EQ(list.model()->rowCount(), 2000) << "the rows reach the view in one batch";
    // True when some part of the item's row is inside the viewport; it need not be whole.
    const auto visible = [this](int item) {
        return list.viewport()->rect().intersects(list.visualRect(list.model()->index(item - 1, 0)));
    };
    // Checked before scrolling, as otherwise the test would pass in a window tall enough to show
    // the item anyway.
    EXPECT_FALSE(visible(1500));
    list.ensureVisible(1500);
    EXPECT_TRUE(visible(1500));
}

TEST_F(ListViewTest, AHiddenListScrollsToTheItemAskedOnceItIsShown)
{
    for (int i = 1; i <= 2000; ++i)
        list.addItem(QString::number(i));
    // The list has not been shown yet, so the request has to be kept and carried out later.
    // Nothing asks again after showActive.
    list.ensureVisible(1500);
    showActive(list);
    settle();
    EXPECT_TRUE(list.viewport()->rect().intersects(list.visualRect(list.model()->index(1499, 0))));
    EXPECT_GT(list.horizontalHeader()->height(), 0) << "its header laid out once shown";
}

TEST_F(ListViewTest, ColumnsAddedInABatchReachTheViewOnceWithTheirWidths)
{
    QSignalSpy resets(list.model(), &QAbstractItemModel::modelReset);
    QSignalSpy inserted(list.model(), &QAbstractItemModel::columnsInserted);
    // Sub-item 2 is left empty and sub-item 3 holds y, which serves at the end to follow a cell
    // across the removal of a column.
    add(QStringLiteral("um"), QStringLiteral("x"), QStringLiteral("y"));
    {
        // A scope guard: column changes go into the list at once but reach the view when the
        // outermost guard is destroyed, so the inner braces matter.
        ListView::ColumnBatch lote(list);
        list.addColumn(QStringLiteral("A"), 1200);
        list.addColumn(QStringLiteral("B"), 0);
        // Takes out the date column while the batch is open. Later columns move down by one,
        // making A column 4 and B column 5.
        list.removeColumnHeader(2);
        {
            ListView::ColumnBatch dentro(list); // batches nest
            // The end of the inner batch must not pass anything on. The list now has 4 + 2 - 1 + 1
            // = 6 columns, while the model still reports 4.
            list.addColumn(QStringLiteral("C"), 600);
        }
        EXPECT_EQ(resets.count(), 0) << "not before the last batch ends";
        EXPECT_EQ(list.model()->columnCount(), 4) << "the view keeps what it knew";
        EXPECT_EQ(list.columnHeaderCount(), 6);
        EXPECT_EQ(list.columnWidthTwips(5), 0);
        EXPECT_EQ(list.columnWidthTwips(4), 1200);
    }
    // The whole set of changes arrives as a single reset, in place of one insertion signal per
    // column.
    EXPECT_EQ(resets.count(), 1);
    EXPECT_EQ(inserted.count(), 0);
    EXPECT_EQ(list.model()->columnCount(), 6);
    QStringList captions;
    for (int c = 1; c <= list.columnHeaderCount(); ++c)
        captions << list.columnText(c);
    EXPECT_EQ(captions, (QStringList{"Nome", "Total", "DATA_Data", "A", "B", "C"}));
    EXPECT_EQ(list.columnWidthTwips(1), 1500);
    EXPECT_TRUE(list.horizontalHeader()->isSectionHidden(2)) << "DATA_Data keeps width 0";
    EXPECT_EQ(list.columnWidthTwips(4), 1200);
    EXPECT_TRUE(list.horizontalHeader()->isSectionHidden(4));
    // 600 / 15 = 40 pixels: a width given inside the batch is applied to the real header section
    // at its end.
    EXPECT_EQ(list.horizontalHeader()->sectionSize(5), 40);
    // The y was set as sub-item 3 and is now 2.
    EXPECT_EQ(list.subItem(1, 2), QStringLiteral("y")) << "the removed column's cell went with it";
}

// A list made anew for each document, given in one batch the columns it
// already has: without rows it keeps them (no reset of the view) and only
// the widths a person changed go back to the given ones; anything else
// reaches the view as before.
TEST_F(ListViewTest, ColumnsGivenAgainAsTheyAreKeepTheViewAndTheirGivenWidths)
{
    // The first case repeats the fixture's columns; the others each change one thing. resets is
    // how often the model may be reset by the batch.
    const struct {
        const char *what;
        int totalWidth;
        QString caption;
        bool withRow;
        int resets;
    } cases[] = {
        {"the same columns", 1200, QStringLiteral("Total"), false, 0},
        {"a row in the list", 1200, QStringLiteral("Total"), true, 1},
        {"a width changed", 900, QStringLiteral("Total"), false, 1},
        {"a caption changed", 1200, QStringLiteral("Valor"), false, 1},
    };
    showActive(list);
    settle();
    for (const auto &k : cases) {
        SCOPED_TRACE(k.what);
        list.clearItems();
        if (k.withRow)
            add(QStringLiteral("um"), QStringLiteral("x"), QStringLiteral("y"), QStringLiteral("t"));
        // Brings the cleared or added row to the model before the spy exists, so that only the
        // batch itself is counted.
        list.refresh();
        // A person widened the first column.
        list.horizontalHeader()->resizeSection(0, 160);
        QSignalSpy resets(list.model(), &QAbstractItemModel::modelReset);
        {
            ListView::ColumnBatch lote(list);
            // Clearing and adding again happen in one batch, so the view is never told of a list
            // without columns and the finished set can be matched with the old one.
            list.clearColumnHeaders();
            list.addColumn(QStringLiteral("Nome"), 1500);
            list.addColumn(QStringLiteral("Data"), 1200, Alignment::Center, QStringLiteral("DATA_Data"),
                           QStringLiteral("Data"));
            list.addColumn(k.caption, k.totalWidth, Alignment::Right, QStringLiteral("VALOR_Total"),
                           QStringLiteral("Total"));
            list.addColumn(QStringLiteral("DATA_Data"), 0);
        }
        EXPECT_EQ(resets.count(), k.resets);
        EXPECT_EQ(list.model()->columnCount(), 4);
        EXPECT_EQ(list.horizontalHeader()->count(), 4);
        EXPECT_EQ(list.horizontalHeader()->sectionSize(0), forms::twipsToPixels(1500));
        EXPECT_EQ(list.columnWidthTwips(1), 1500);
        EXPECT_EQ(list.horizontalHeader()->sectionSize(2), forms::twipsToPixels(k.totalWidth));
        EXPECT_EQ(list.columnWidthTwips(3), k.totalWidth);
        EXPECT_TRUE(list.horizontalHeader()->isSectionHidden(3));
        EXPECT_FALSE(list.horizontalHeader()->isSectionHidden(2));
        EXPECT_EQ(list.model()->headerData(2, Qt::Horizontal, Qt::DisplayRole).toString(), k.caption);
        EXPECT_EQ(list.columnAlignment(2), Alignment::Center);
        if (k.withRow) {
            EXPECT_EQ(list.model()->index(0, 0).data().toString(), list.text(1)) << "the view reads the row anew";
        }
    }
}

TEST_F(ListViewTest, RowsAddedInABatchReachTheViewOnceWithTheLastSelectionAndScroll)
{
    list.setCheckboxes(true);
    // This row takes the selection as the first of an empty list. The rows added below are
    // therefore items 2 to 301, and must replace that selection.
    add(QStringLiteral("antes"), QStringLiteral("x"), QStringLiteral("y"));
    showActive(list);
    settle();
    QSignalSpy inserted(list.model(), &QAbstractItemModel::rowsInserted);
    QSignalSpy changed(list.model(), &QAbstractItemModel::dataChanged);
    QSignalSpy current(list.selectionModel(), &QItemSelectionModel::currentChanged);
    {
        ListView::RowBatch lote(list);
        // Row i becomes item i + 1. Even values of i are ticked, so item 251, with i = 250, is
        // ticked. Each pass moves the selection and the scroll request on, and only the last of
        // each should count.
        for (int i = 1; i <= 300; ++i) {
            const int item = add(QString::number(i), QStringLiteral("d"), QStringLiteral("s"), QStringLiteral("t"));
            list.setChecked(item, i % 2 == 0);
            list.setForeColor(item, Qt::red);
            list.setSelected(item, true);
            list.ensureVisible(item);
        }
        {
            ListView::RowBatch dentro(list); // batches nest
            // This later selection wins over item 301 from the loop, while the last scroll
            // request, for item 301, still stands. The two are kept apart.
            list.setSelected(250, true);
        }
        EXPECT_EQ(inserted.count(), 0) << "not before the last batch ends";
        EXPECT_EQ(list.model()->rowCount(), 1) << "the view keeps what it knew";
        EXPECT_EQ(current.count(), 0);
        EXPECT_EQ(list.itemCount(), 301) << "the list holds its rows all the same";
        EXPECT_EQ(list.selectedItem(), 250);
        EXPECT_TRUE(list.isSelected(250));
        EXPECT_FALSE(list.isSelected(301));
        EXPECT_EQ(list.subItem(251, 2), QStringLiteral("t"));
        // Read back from the list while the model has only one row, so the answers must come from
        // the list's own data.
        EXPECT_TRUE(list.isChecked(251));
    }
    settle();
    EXPECT_EQ(inserted.count(), 1);
    EXPECT_EQ(changed.count(), 0) << "the new rows' cells are not told one by one";
    EXPECT_EQ(list.model()->rowCount(), 301);
    EXPECT_EQ(list.selectedItem(), 250);
    // The view's current index must agree with the selection kept in the batch: item 250 is row
    // 249.
    EXPECT_EQ(list.currentIndex().row(), 249);
    EXPECT_FALSE(list.isSelected(1));
    // Row 300 is item 301. Making item 250 current at the end of the batch must not scroll the
    // list away from it.
    EXPECT_TRUE(list.viewport()->rect().intersects(list.visualRect(list.model()->index(300, 0))))
        << "scrolled to the last row asked";
    // The tick was set before the model knew the row, and has to be there when the row arrives,
    // with no dataChanged of its own.
    EXPECT_EQ(list.model()->index(250, 0).data(Qt::CheckStateRole).toInt(), int(Qt::Checked));
}

TEST_F(ListViewTest, WhatMovesTheRowsInABatchTakesTheSelectionKeptSoFar)
{
    {
        ListView::RowBatch lote(list);
        add(QStringLiteral("b"), {}, {});
        add(QStringLiteral("c"), {}, {});
        // Selects c as item 2. The descending sort below makes it item 1, so a selection kept
        // merely as a number would end up on b.
        list.setSelected(2, true);
        list.setSortKey(0);
        list.setSortOrder(Qt::DescendingOrder);
        list.setSorted(true);
        EXPECT_EQ(names(), (QStringList{"c", "b"}));
        EXPECT_EQ(list.selectedItem(), 1) << "the selection followed the sort";
        // In descending order a goes last, as item 3, which is the one removed next. Item 1 is
        // left where it was.
        add(QStringLiteral("a"), {}, {}); // placed by the sort
        list.removeItem(3);
        EXPECT_EQ(list.text(list.selectedItem()), QStringLiteral("c"));
        // Leaves a selection pending on item 2 just before the list is emptied. If it outlived
        // clearItems it would point past the only row left at the end.
        list.setSelected(2, true);
        list.clearItems();
        EXPECT_EQ(list.selectedItem(), 0) << "cleared: nothing is kept to select";
        add(QStringLiteral("z"), {}, {});
    }
    EXPECT_EQ(names(), QStringList{QStringLiteral("z")});
    EXPECT_EQ(list.selectedItem(), 1) << "the first row of an empty list, as outside a batch";
    EXPECT_EQ(list.currentIndex().row(), 0);
}

TEST_F(ListViewTest, ColoursAndBoldPerItemAndSubItem)
{
    const int item = add(QStringLiteral("um"), QStringLiteral("x"), {});
    list.setForeColor(item, Qt::blue);
    list.setBold(item, true);
    // Gives this cell a colour of its own over the item's blue. Its bold is not set, so it still
    // comes from the item, and sub-item 1, with nothing of its own, shows both.
    list.setSubItemForeColor(item, 2, Qt::red);
    list.refresh();
    QAbstractItemModel *model = list.model();
    EXPECT_EQ(model->data(model->index(0, 0), Qt::ForegroundRole).value<QColor>(), QColor(Qt::blue));
    EXPECT_TRUE(model->data(model->index(0, 0), Qt::FontRole).value<QFont>().bold());
    EXPECT_EQ(model->data(model->index(0, 2), Qt::ForegroundRole).value<QColor>(), QColor(Qt::red));
    EXPECT_TRUE(model->data(model->index(0, 2), Qt::FontRole).value<QFont>().bold()) << "kept from the item";
    EXPECT_EQ(model->data(model->index(0, 1), Qt::ForegroundRole).value<QColor>(), QColor(Qt::blue));
}

// A sub-item's colour and bold go with its cell when a column is put before
// it or taken away; the new cell has the item's own.
TEST_F(ListViewTest, ASubItemsStyleMovesWithItsCellWhenColumnsAreInsertedOrRemoved)
{
    const int item = add(QStringLiteral("um"), QStringLiteral("x"), QStringLiteral("y"), QStringLiteral("5.00"));
    list.setForeColor(item, Qt::blue);
    list.setSubItemBold(item, 2, true);
    list.setSubItemForeColor(item, 3, Qt::red);
    QAbstractItemModel *model = list.model();
    // The number is a model column, which equals the sub-item number, with 0 for the item's text.
    // Refreshing in here lets the lambdas be called straight after any change of columns.
    const auto fore = [&](int c) {
        list.refresh();
        return model->data(model->index(0, c), Qt::ForegroundRole).value<QColor>();
    };
    const auto bold = [&](int c) {
        list.refresh();
        return model->data(model->index(0, c), Qt::FontRole).value<QFont>().bold();
    };
    // Column 3 is model column 2. The bold cell moves from 2 to 3 and the red one from 3 to 4.
    list.insertColumn(3, QStringLiteral("Obs"), 900); // before sub-item 2
    EXPECT_EQ(list.subItem(item, 3), QStringLiteral("5.00"));
    EXPECT_TRUE(bold(3));
    EXPECT_EQ(fore(4), QColor(Qt::red));
    EXPECT_EQ(fore(2), QColor(Qt::blue)) << "the new cell: the item's colour";
    EXPECT_FALSE(bold(2));

    // Undoes the insertion, so the styles have to come back to 2 and 3 without being set again.
    list.removeColumnHeader(3);
    EXPECT_TRUE(bold(2));
    EXPECT_EQ(fore(3), QColor(Qt::red));

    // The item's own text becomes sub-item 1 and the new first column takes its place. The blue
    // belongs to the whole item, not to the cell it was in, so cell 1 still shows it.
    list.insertColumn(1, QStringLiteral("Antes"), 900); // before the item's own text
    EXPECT_EQ(list.subItem(item, 1), QStringLiteral("um"));
    EXPECT_EQ(fore(1), QColor(Qt::blue));
    EXPECT_TRUE(bold(3));
    EXPECT_EQ(fore(4), QColor(Qt::red));
}

TEST_F(ListViewTest, AnItemsToolTipShowsOverEachOfItsCellsAndGoesWithItInASort)
{
    add(QStringLiteral("b"), {}, {});
    // Added second, so its number is 2. After the sort it is item 1, and the checks from there on
    // use the new place, not this number.
    const int a = add(QStringLiteral("a"), {}, {});
    list.setToolTipText(a, QStringLiteral("Lançamento com acerto"));
    EXPECT_EQ(list.toolTipText(a), QStringLiteral("Lançamento com acerto"));
    EXPECT_EQ(list.toolTipText(1), QString());
    list.setSortKey(0);
    list.setSorted(true);
    list.refresh();
    QAbstractItemModel *model = list.model();
    ASSERT_EQ(list.text(1), QStringLiteral("a"));
    // The four columns include the hidden one; the tip comes from the item whatever the cell.
    for (int column = 0; column < 4; ++column)
        EXPECT_EQ(model->data(model->index(0, column), Qt::ToolTipRole).toString(), QStringLiteral("Lançamento com acerto"));
    // An item without a tip gives an invalid value, not an empty string. Row 1 is now b, so this
    // also shows that the tip did not stay at its old place.
    EXPECT_FALSE(model->data(model->index(1, 0), Qt::ToolTipRole).isValid());
}

} // namespace
} // namespace wd::test
