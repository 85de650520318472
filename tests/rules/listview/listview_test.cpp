/*
 * Checks how a Ravo object builds, fills, sorts, copies and resizes list views. A specification
 * string gives the columns: "/" separates entries, commas separate caption, width, alignment, kind
 * and field name, and an entry with a kind such as DATA or VALOR also gets a zero-width column,
 * after the visible ones, holding sortable text. Tests reach cells by field name through
 * lvw_PutValue and lvw_GetValue, so Cria_lvwLISTA has to run first. Writing a cell fills its sort
 * cell too, and OrdenaLista then orders the rows by that text and marks the caption. Rows and
 * columns count from 1.
 */
#include "platform/forms/constants.h"
#include "platform/forms/list_view.h"
#include "platform/forms/prompt_fixture.h"
#include "platform/forms/units.h"
#include "core/parameters/parametros_gerais.h"
#include "platform/forms/progress_bar.h"
#include "rules/ravo/ravo.h"
#include "rules/listview/sort_forms.h"
#include "ui/search/search_grid_services.h"

#include "support/layout_check.h"

#include <QCoreApplication>
#include <QHeaderView>
#include <QVBoxLayout>


namespace {

using wd::forms::Alignment;
using wd::forms::ListView;
using wd::Ravo;

// GoogleTest builds a new fixture object per test, so each test starts with its own ravo and a
// list without columns.
class ListViewRulesTest : public wd::test::FormsTest {
protected:
    // The column texts of a row, left to right.
    static QStringList row(const ListView &list, int item)
    {
        QStringList cells{list.text(item)};
        // Column 1 is the row's own text and column c is sub-item c - 1, so the loop starts at 2.
        // Hidden sort cells are included, at the end of the result.
        for (int c = 2; c <= list.columnHeaderCount(); ++c)
            cells << list.subItem(item, c - 1);
        return cells;
    }
    static QStringList headers(const ListView &list)
    {
        QStringList out;
        for (int c = 1; c <= list.columnHeaderCount(); ++c)
            out << list.columnText(c);
        return out;
    }
    // One visible column read down the list.
    QStringList column(ListView &list, const QString &field)
    {
        QStringList out;
        // Starts at 1 because lvw_GetValue takes item 0 as the selected row.
        for (int item = 1; item <= list.itemCount(); ++item)
            out << ravo.lvw_GetValue(list, item, field);
        return out;
    }
    // Fills the new row by field name, which also writes the sort cells of columns that have a
    // kind. values needs at least as many entries as fields, and the new row is left selected.
    void addRow(ListView &list, const QStringList &fields, const QStringList &values)
    {
        const long item = ravo.lvw_AddLinha(list);
        for (int i = 0; i < fields.size(); ++i)
            ravo.lvw_PutValue(list, item, fields.at(i), values.at(i));
    }

    Ravo ravo;
    ListView list;
};

TEST_F(ListViewRulesTest, SpecificationBuildsVisibleThenHiddenSortColumns)
{
    // Three entries give five columns: the closing "/" adds none, and Data and Total Doc. each
    // bring a hidden partner, placed after the visible columns in the same order.
    ravo.Cria_lvwLISTA(list, QStringLiteral("Nº Registo,0/Data,1000,,DATA/Total Doc.,1100,D,VALOR/"));
    EXPECT_EQ(headers(list), (QStringList{"Nº Registo", "Data", "Total Doc.", "DATA_Data", "VALOR_Total Doc."}));
    // A column without a kind has an empty key. With a kind, the key is kind, underscore and
    // caption, which is also the hidden partner's caption; the partner's own key adds
    // _Especial_Order.
    EXPECT_EQ(list.columnKey(1), QString());
    EXPECT_EQ(list.columnKey(2), QStringLiteral("DATA_Data"));
    EXPECT_EQ(list.columnKey(3), QStringLiteral("VALOR_Total Doc."));
    EXPECT_EQ(list.columnKey(4), QStringLiteral("DATA_Data_Especial_Order"));
    EXPECT_EQ(list.columnKey(5), QStringLiteral("VALOR_Total Doc._Especial_Order"));
    EXPECT_EQ(list.columnWidthTwips(1), 0);
    EXPECT_EQ(list.columnWidthTwips(4), 0);
    EXPECT_EQ(list.columnAlignment(3), Alignment::Right);
    EXPECT_FALSE(list.hideSelection());
    EXPECT_TRUE(list.fullRowSelect());
}

// The search grid's own builder, used before the rules are installed, makes
// the same columns.
TEST_F(ListViewRulesTest, SearchGridFallbackBuildsTheSameColumns)
{
    // The entries stop at different points: Tipo has neither kind nor field name, and no "/"
    // follows it.
    const QString spec = QStringLiteral("Nº Registo,0,,,NumRegisto/Data,1000,,DATA,Data/Total Doc.,1100,D,VALOR,Total/Tipo,900,C");
    ravo.Cria_lvwLISTA(list, spec);
    ListView fallback;
    wd::ui::defaultBuildColumns(fallback, spec);
    // Has to hold before the loop, which reads the same column numbers from both lists.
    ASSERT_EQ(fallback.columnHeaderCount(), list.columnHeaderCount());
    for (int c = 1; c <= list.columnHeaderCount(); ++c) {
        SCOPED_TRACE(c);
        EXPECT_EQ(fallback.columnText(c), list.columnText(c));
        EXPECT_EQ(fallback.columnKey(c), list.columnKey(c));
        EXPECT_EQ(fallback.columnTag(c), list.columnTag(c));
        EXPECT_EQ(fallback.columnWidthTwips(c), list.columnWidthTwips(c));
        EXPECT_EQ(fallback.columnAlignment(c), list.columnAlignment(c));
    }
}

// The two entries differ in field name, A and B, yet both give the key VALOR_Total, so the second
// is refused. The build stops before a hidden column is added, which leaves a count of 1.
TEST_F(ListViewRulesTest, DuplicateKindAndCaptionStopsTheBuildNamingTheCaption)
{
    prompts().expectMessage(QStringLiteral("Duplicação de Campos\nCampo: Total"), wd::forms::vbOK);
    ravo.Cria_lvwLISTA(list, QStringLiteral("Total,1000,D,VALOR,A/Total,1000,D,VALOR,B/"));
    ASSERT_EQ(prompts().records().size(), 1);
    // The style can carry other bits than the icon, so the mask isolates the icon before
    // comparing.
    EXPECT_EQ(prompts().records().first().style & wd::forms::vbCritical, wd::forms::vbCritical);
    EXPECT_EQ(list.columnHeaderCount(), 1); // the columns added so far stay
}

// A cell's text and the text expected from it. The decimals test below uses it too, with padded
// rather than sortable results.
struct SortCase {
    const char *cell;
    const char *sortable;
};

TEST(SortForms, DatesAndAmounts)
{
    // value_or turns an unrecognised date into an empty string, so the check fails with a readable
    // difference instead of reading an empty optional.
    EXPECT_EQ(wd::rules::sortableDate(QStringLiteral("31-12-2024")).value_or(QString()), QStringLiteral("2024-12-31"));
    EXPECT_FALSE(wd::rules::sortableDate(QStringLiteral("--")).has_value());
    EXPECT_FALSE(wd::rules::sortableDate(QString()).has_value());
    // Sortable amounts are 20 characters long, so comparing them as text gives number order. A
    // negative is "-" followed by 999999999999.999999 less its size: -5 gives 999999999994.999999,
    // while -6 would give 999999999993.999999 and so sort before it. "-" sorts before "0", which
    // puts negatives ahead of the rest. Text that is no number counts as zero.
    const SortCase amounts[] = {
        {"1,234.5", "0000000001234.500000"}, {"7", "0000000000007.000000"},
        {"0.125", "0000000000000.125000"},   {"12.5", "0000000000012.500000"},
        {"abc", "0000000000000.000000"},     {"-5", "-999999999994.999999"},
    };
    for (const SortCase &c : amounts)
        EXPECT_EQ(wd::rules::sortableAmount(QString::fromLatin1(c.cell)), QString::fromLatin1(c.sortable)) << c.cell;
}

TEST(SortForms, AcertaDecimaisPadsToSixDecimals)
{
    // Six decimals are a minimum: a seventh is kept, not rounded away. A comma is kept as the
    // decimal mark here, while sortableAmount reads the comma of 1,234.5 as grouping.
    const SortCase cases[] = {{"12.5", "12.500000"}, {"12", "12.000000"}, {"12.1234567", "12.1234567"},
                              {"-5", "-5.000000"},   {"3,25", "3,250000"}};
    for (const SortCase &c : cases) {
        QString value = QString::fromLatin1(c.cell);
        EXPECT_EQ(wd::rules::AcertaDecimais(value), QString::fromLatin1(c.sortable));
        EXPECT_EQ(value, QString::fromLatin1(c.sortable)); // written back
    }
}

TEST_F(ListViewRulesTest, DatesAndAmountsSortInBothDirectionsNegativesIncluded)
{
    // Num has width 0 but is filled and read like other fields, so it can show which row went
    // where.
    ravo.Cria_lvwLISTA(list, QStringLiteral("Nº,0,,,Num/Data,1000,,DATA,Data/Total,1100,D,VALOR,Total/"));
    const QStringList fields{"Num", "Data", "Total"};
    addRow(list, fields, {"1", "02-01-2024", "-12.5"});
    addRow(list, fields, {"2", "31-12-2023", "1,234.5"});
    addRow(list, fields, {"3", "15-03-2024", "-13.5"});
    addRow(list, fields, {"4", "01-02-2023", "7"});
    addRow(list, fields, {"5", "10-10-2024", "0"});
    addRow(list, fields, {"6", "05-05-2022", "-0.25"});

    // The first sort of the program's run is descending.
    ravo.OrdenaLista(list, 3, false);
    // -12.5 is held as -999999999987.499999 and -13.5 as -999999999986.499999, so descending text
    // order puts -12.5 first, with -0.25 ahead of both.
    EXPECT_EQ(column(list, "Total"), (QStringList{"1,234.5", "7", "0", "-0.25", "-12.5", "-13.5"}));
    EXPECT_EQ(list.columnText(3), QStringLiteral("Total (Des.)"));
    ravo.OrdenaLista(list, 3, false);
    EXPECT_EQ(column(list, "Total"), (QStringList{"-13.5", "-12.5", "-0.25", "0", "7", "1,234.5"}));
    EXPECT_EQ(list.columnText(3), QStringLiteral("Total (Asc.)"));

    // Sorting another column moves the mark, and Total gets its plain caption back. The previous
    // call sorted ascending, so this one with false sorts descending.
    ravo.OrdenaLista(list, 2, false);
    EXPECT_EQ(list.columnText(2), QStringLiteral("Data (Des.)"));
    EXPECT_EQ(list.columnText(3), QStringLiteral("Total"));
    EXPECT_EQ(column(list, "Data"),
              (QStringList{"10-10-2024", "15-03-2024", "02-01-2024", "31-12-2023", "01-02-2023", "05-05-2022"}));
    // With true the sort comes out ascending, and repeating the call does not turn it round, as
    // the sort cell test further down relies on.
    ravo.OrdenaLista(list, 2, true);
    EXPECT_EQ(column(list, "Data"),
              (QStringList{"05-05-2022", "01-02-2023", "31-12-2023", "02-01-2024", "15-03-2024", "10-10-2024"}));
    // The zero-width key travels with its row: 05-05-2022 was entered as number 6 and now comes
    // first.
    EXPECT_EQ(column(list, "Num"), (QStringList{"6", "4", "2", "1", "3", "5"}));
}

// A column too narrow for its caption with the sort mark widens to show it
// whole; a column wide enough and the hidden sort columns keep their widths.
TEST_F(ListViewRulesTest, ASortMarkTooWideForItsColumnWidensTheColumn)
{
    QWidget window;
    auto *layout = new QVBoxLayout(&window);
    // The window owns the layout and the list as their parent, so neither is deleted here.
    auto *shown = new ListView(&window);
    layout->addWidget(shown);
    window.resize(600, 200);
    ravo.Cria_lvwLISTA(*shown, QStringLiteral("Ano,600,,,Ano/Valor DVD,1100,D,VALOR,Valor/Descrição,3000,,,Descricao/"));
    addRow(*shown, {"Ano", "Valor", "Descricao"}, {"2024", "12.50", "Filme"});
    window.show();
    // Baselines are read once the window is shown, so later differences come from sorting.
    const int valorWidth = shown->columnWidthTwips(2);
    const int descricaoWidth = shown->columnWidthTwips(3);
    ASSERT_TRUE(wd::test::layoutProblems(window).isEmpty()) << wd::test::layoutProblems(window).join('\n').toStdString();

    ravo.OrdenaLista(*shown, 1, false);
    // An ASSERT, since the width check says nothing about the mark unless the mark was added.
    ASSERT_EQ(shown->columnText(1), QStringLiteral("Ano (Des.)"));
    EXPECT_GT(shown->columnWidthTwips(1), 600);
    EXPECT_TRUE(wd::test::layoutProblems(window).isEmpty()) << wd::test::layoutProblems(window).join('\n').toStdString();
    // The direction carries over between columns: Ano was sorted descending, so this call with
    // false sorts ascending.
    ravo.OrdenaLista(*shown, 2, false);
    ASSERT_EQ(shown->columnText(2), QStringLiteral("Valor DVD (Asc.)"));
    EXPECT_GT(shown->columnWidthTwips(2), valorWidth);
    EXPECT_TRUE(wd::test::layoutProblems(window).isEmpty()) << wd::test::layoutProblems(window).join('\n').toStdString();
    ravo.OrdenaLista(*shown, 3, false);
    EXPECT_EQ(shown->columnWidthTwips(3), descricaoWidth);
    EXPECT_EQ(shown->columnWidthTwips(4), 0); // the hidden sort column
}

// Columns that filled the list keep to it: the room for the mark comes from
// a column wider than it needs, so the list does not start scrolling sideways.
TEST_F(ListViewRulesTest, TheRoomForASortMarkComesFromAColumnWithRoomToSpare)
{
    QWidget window;
    auto *layout = new QVBoxLayout(&window);
    auto *shown = new ListView(&window);
    layout->addWidget(shown);
    ravo.Cria_lvwLISTA(*shown, QStringLiteral("Ano,600,,,Ano/Descrição,3000,,,Descricao/Código,900,,,Codigo/"));
    addRow(*shown, {"Ano", "Descricao", "Codigo"}, {"2024", "Filme", "F1"});
    window.resize(600, 200);
    window.show();
    // Header sections count from 0 and are sized in pixels, so section 0 is column 1. Working in
    // pixels lets the test compare exactly what one column gains with what another loses.
    QHeaderView *header = shown->horizontalHeader();
    // The window narrowed until the columns just fit.
    window.resize(window.width() - (shown->viewport()->width() - header->length()), 200);
    // Lets pending resize and layout events run, as the sizes read below could otherwise be stale.
    QCoreApplication::processEvents();
    // The starting state leaves no spare room, so widening Ano by itself would make the header
    // longer than the viewport.
    ASSERT_EQ(header->length(), shown->viewport()->width());
    const int ano = header->sectionSize(0);
    const int descricao = header->sectionSize(1);
    const int codigo = header->sectionSize(2);

    ravo.OrdenaLista(*shown, 1, false);
    ASSERT_EQ(shown->columnText(1), QStringLiteral("Ano (Des.)"));
    const int widened = header->sectionSize(0) - ano;
    EXPECT_GT(widened, 0);
    // The pixels Ano gains are taken one for one from Descrição, so the total length stays the
    // same and Código is left alone.
    EXPECT_EQ(header->sectionSize(1), descricao - widened);
    EXPECT_EQ(header->sectionSize(2), codigo);
    EXPECT_EQ(header->length(), shown->viewport()->width());
    EXPECT_TRUE(wd::test::layoutProblems(window).isEmpty()) << wd::test::layoutProblems(window).join('\n').toStdString();
}

TEST_F(ListViewRulesTest, CellsByFieldNameAndTheirHiddenSortCells)
{
    ravo.Cria_lvwLISTA(list, QStringLiteral("Descrição,2000,,,Descricao/Data,1000,,DATA,DataDoc/Qt,800,D,VALOR_Q,Qt/"));
    EXPECT_EQ(ravo.lvw_GetValue(list, 0, "Descricao"), QString()); // empty list: no message
    const long item = ravo.lvw_AddLinha(list);
    EXPECT_EQ(item, 1);
    ravo.lvw_PutValue(list, 0, "descricao", "Parafuso"); // any case, the selected row
    ravo.lvw_PutValue(list, item, "DataDoc", "15-03-2024");
    ravo.lvw_PutValue(list, item, "Qt", "12.5");
    // The row ends with the sort cells in the order of their columns: DataDoc as year-month-day,
    // Qt as a padded amount. The kind VALOR_Q is treated as an amount, like VALOR.
    EXPECT_EQ(row(list, 1), (QStringList{"Parafuso", "15-03-2024", "12.5", "2024-03-15", "0000000000012.500000"}));
    ravo.lvw_PutValue(list, item, "DataDoc", "");
    EXPECT_EQ(list.subItem(1, 3), QStringLiteral("2024-03-15")); // an empty date leaves it
    EXPECT_EQ(ravo.lvw_GetValue(list, 0, "DESCRICAO"), QStringLiteral("Parafuso"));

    // Reading and writing an unknown field each raise the message, so it is expected twice. The
    // read then returns an empty string.
    prompts().expectMessage(QStringLiteral("Campo não encontrado na Grelha -> Preco"), wd::forms::vbOK);
    EXPECT_EQ(ravo.lvw_GetValue(list, 1, "Preco"), QString());
    prompts().expectMessage(QStringLiteral("Campo não encontrado na Grelha -> Preco"), wd::forms::vbOK);
    ravo.lvw_PutValue(list, 1, "Preco", "1");
}

TEST_F(ListViewRulesTest, WritingASortedColumnKeepsItsSortCellRight)
{
    ravo.Cria_lvwLISTA(list, QStringLiteral("Total,1100,D,VALOR,Total/"));
    addRow(list, {"Total"}, {"5"});
    addRow(list, {"Total"}, {"20"});
    ravo.OrdenaLista(list, 1, true);
    ASSERT_EQ(list.columnText(1), QStringLiteral("Total (Asc.)"));
    // The caption now reads Total (Asc.), so the field has to be found by its own name and not by
    // the caption on show.
    ravo.lvw_PutValue(list, 1, "Total", "-3");
    ravo.lvw_PutValue(list, 2, "Total", "100");
    ravo.OrdenaLista(list, 1, true);
    EXPECT_EQ(column(list, "Total"), (QStringList{"-3", "100"}));
    // This write shows whether the sort cell is renewed: -50 is held as -999999999949.999999,
    // which sorts before -999999999996.999999 for -3, while the old sort text of 100 would keep
    // the row last.
    ravo.lvw_PutValue(list, 2, "Total", "-50");
    ravo.OrdenaLista(list, 1, true);
    EXPECT_EQ(column(list, "Total"), (QStringList{"-50", "-3"}));
}

TEST_F(ListViewRulesTest, FillingHiddenColumnsOfRowsAddedDirectly)
{
    ravo.Cria_lvwLISTA(list, QStringLiteral("Data,1000,,DATA,Data/Valor,1000,D,VALOR,Valor/"));
    // The main window's bar: shown for the rows, a step each, hidden at the end.
    QWidget mainWindow;
    // Declared after mainWindow so that it is destroyed first; otherwise the parent would try to
    // delete an object on the stack.
    wd::forms::ProgressBar bar(&mainWindow);
    bar.setVisible(false);
    // The callback refers to the local bar, so it may be called only while this body runs.
    ravo.setMenuProgressBar([&bar] { return &bar; });
    for (const auto &r : {QStringList{"02-01-2024", "-1"}, QStringList{"31-12-2023", "10"}}) {
        // addItem and setSubItem bypass lvw_PutValue, so the sort cells stay empty until
        // Carrega_Lista_CamposESPCIAL fills them from the visible texts.
        const int item = list.addItem(r.at(0));
        list.setSubItem(item, 1, r.at(1));
    }
    ravo.Carrega_Lista_CamposESPCIAL(list, 0);
    EXPECT_EQ(row(list, 1), (QStringList{"02-01-2024", "-1", "2024-01-02", "-999999999998.999999"}));
    EXPECT_EQ(row(list, 2), (QStringList{"31-12-2023", "10", "2023-12-31", "0000000000010.000000"}));
    EXPECT_EQ(bar.max(), 2);
    EXPECT_EQ(bar.value(), 2);
    // isHidden reports the bar's own state; isVisible would be false in any case, because
    // mainWindow is never shown.
    EXPECT_TRUE(bar.isHidden());
    EXPECT_TRUE(list.sorted());
}

TEST_F(ListViewRulesTest, RepeatedTextsGetTheSameSortTextAndANonDateNone)
{
    ravo.Cria_lvwLISTA(list, QStringLiteral("Data,1000,,DATA,Data/Valor,1000,D,VALOR,Valor/"));
    // Each date text comes with both amounts, so the repeats fall in different rows. After the
    // sort, input rows 1, 3, 2 and 4 stand as rows 1 to 4.
    const QList<QStringList> rows{{"02-01-2024", "-1"}, {"sem data", "10"}, {"02-01-2024", "10"}, {"sem data", "-1"}};
    for (const QStringList &r : rows) {
        const int item = list.addItem(r.at(0));
        list.setSubItem(item, 1, r.at(1));
    }
    ravo.Carrega_Lista_CamposESPCIAL(list, 0);
    // Sorted then on the first column's text, equal texts in their order.
    EXPECT_EQ(row(list, 1), (QStringList{"02-01-2024", "-1", "2024-01-02", "-999999999998.999999"}));
    EXPECT_EQ(row(list, 2), (QStringList{"02-01-2024", "10", "2024-01-02", "0000000000010.000000"}));
    // A text that is no date gets an empty sort cell, while the amount in the same row is still
    // converted.
    EXPECT_EQ(row(list, 3), (QStringList{"sem data", "10", "", "0000000000010.000000"}));
    EXPECT_EQ(row(list, 4), (QStringList{"sem data", "-1", "", "-999999999998.999999"}));
}

TEST_F(ListViewRulesTest, RowsAddedSelectedDeletedAndTicked)
{
    ravo.Cria_lvwLISTA(list, QStringLiteral("A,500,,,A/"));
    // A list without rows counts as wholly ticked, although the number of ticked rows is 0.
    EXPECT_TRUE(ravo.lvw_Ver_Se_Tudo_Select(list));
    EXPECT_EQ(ravo.lvw_ContaRegSelecionados(list), 0);
    list.setCheckboxes(true);
    for (int i = 0; i < 3; ++i)
        addRow(list, {"A"}, {QString::number(i + 1)});
    // The new row's number is returned and the row becomes the selected one.
    EXPECT_EQ(ravo.lvw_AddLinha(list), 4);
    EXPECT_EQ(list.selectedItem(), 4);
    ravo.lvw_SelectLinha(list, 2);
    EXPECT_EQ(list.selectedItem(), 2);
    // Unlike in lvw_GetValue, 0 does not stand for the selected row here: 0 and 99 lie outside
    // rows 1 to 4 and leave the selection as it was.
    ravo.lvw_SelectLinha(list, 0);
    EXPECT_EQ(list.selectedItem(), 2);
    ravo.lvw_SelectLinha(list, 99);
    EXPECT_EQ(list.selectedItem(), 2);
    ravo.lvw_DeleteLinha(list, 4);
    EXPECT_EQ(list.itemCount(), 3);
    list.setChecked(1, true);
    list.setChecked(3, true);
    EXPECT_EQ(ravo.lvw_ContaRegSelecionados(list), 2);
    EXPECT_EQ(ravo.Conta_LVW_Registos_Checked(list), 2);
    EXPECT_FALSE(ravo.lvw_Ver_Se_Tudo_Select(list));
    // The text "3" picks the row whose first cell holds it, and that row is selected and coloured.
    // The colour number keeps red in its lowest byte and blue in its highest, so 0xFF0000 is blue.
    ravo.lvw_Lista_Cor_Registo(list, 0xFF0000, "3", false);
    EXPECT_EQ(list.selectedItem(), 3);
    EXPECT_EQ(list.foreColor(3), QColor(0, 0, 255));
    EXPECT_FALSE(list.isBold(3));
}

TEST_F(ListViewRulesTest, MovingARowMovesItsHiddenKeyWithIt)
{
    ravo.Cria_lvwLISTA(list, QStringLiteral("Nº,0,,,NumRegisto/Nome,1000,,,Nome/Total,800,D,VALOR,Total/"));
    addRow(list, {"NumRegisto", "Nome", "Total"}, {"1", "A", "10"});
    addRow(list, {"NumRegisto", "Nome", "Total"}, {"2", "B", "20"});
    addRow(list, {"NumRegisto", "Nome", "Total"}, {"3", "C", "-30"});
    ravo.lvw_SelectLinha(list, 2);
    // The two flags ask for a move up and a move down, carried out in that order. The selection
    // follows the row, so a second call acts on the same one.
    ravo.lvw_PassaRegisto_Cima_Baixo(&list, true, false);
    // Whole rows change places, the zero-width key and the sort cell included.
    EXPECT_EQ(row(list, 1), (QStringList{"2", "B", "20", "0000000000020.000000"}));
    EXPECT_EQ(row(list, 2), (QStringList{"1", "A", "10", "0000000000010.000000"}));
    EXPECT_EQ(list.selectedItem(), 1);
    ravo.lvw_PassaRegisto_Cima_Baixo(&list, true, false); // the first row goes no higher
    EXPECT_EQ(ravo.lvw_GetValue(list, 1, "NumRegisto"), QStringLiteral("2"));
    ravo.lvw_SelectLinha(list, 2);
    ravo.lvw_PassaRegisto_Cima_Baixo(&list, true, true); // up and back down
    EXPECT_EQ(column(list, "NumRegisto"), (QStringList{"2", "1", "3"}));
    EXPECT_EQ(list.selectedItem(), 2);
    ravo.lvw_SelectLinha(list, 3);
    ravo.lvw_PassaRegisto_Cima_Baixo(&list, false, true); // the last row goes no lower
    EXPECT_EQ(column(list, "Nome"), (QStringList{"B", "A", "C"}));
}

TEST_F(ListViewRulesTest, CopyTakesHeadersWidthsAlignmentsTagsAndRows)
{
    ravo.Cria_lvwLISTA(list, QStringLiteral("Código,900,,,Codigo/Total,1100,D,VALOR,Total/"));
    list.setCheckboxes(true);
    addRow(list, {"Codigo", "Total"}, {"A1", "5"});
    addRow(list, {"Codigo", "Total"}, {"B2", "-2"});
    list.setChecked(2, true);

    ListView target;
    target.addColumn(QStringLiteral("Velha")); // cleared: tags meet their own columns
    target.setCheckboxes(true);
    ravo.lvw_Copiar_para_Outro(&list, target, true);
    EXPECT_EQ(headers(target), headers(list));
    for (int c = 1; c <= list.columnHeaderCount(); ++c) {
        EXPECT_EQ(target.columnWidthTwips(c), list.columnWidthTwips(c));
        EXPECT_EQ(target.columnAlignment(c), list.columnAlignment(c));
        EXPECT_EQ(target.columnTag(c), list.columnTag(c));
        // Column keys stay empty in the copy, so the write to Total below has to find the field
        // and its sort column without them.
        EXPECT_EQ(target.columnKey(c), QString());
    }
    EXPECT_EQ(row(target, 2), row(list, 2));
    EXPECT_TRUE(target.isChecked(2));
    ravo.lvw_PutValue(target, 2, "Total", "3");
    EXPECT_EQ(target.subItem(2, 2), QStringLiteral("0000000000003.000000"));

    ListView plain;
    // With false the columns are copied without rows: two visible ones and the hidden sort column
    // of Total.
    ravo.lvw_Copiar_para_Outro(&list, plain, false);
    EXPECT_EQ(plain.columnHeaderCount(), 3);
    EXPECT_EQ(plain.itemCount(), 0);
    // A null source leaves the target's columns in place instead of clearing them.
    ravo.lvw_Copiar_para_Outro(nullptr, plain, true);
    EXPECT_EQ(plain.columnHeaderCount(), 3);
}

TEST_F(ListViewRulesTest, WidthsRestoredFromTheSpecification)
{
    const QString spec = QStringLiteral("A,1000/B,2000,,VALOR/");
    ravo.Cria_lvwLISTA(list, spec);
    // Both columns are shrunk first, so the widths checked below can only come from the restore.
    list.setColumnWidthTwips(1, 15);
    list.setColumnWidthTwips(2, 15);
    ravo.lvw_RepoeTamanhoColunas(list, spec);
    // Widths read back as given, not as rounded to pixels.
    EXPECT_EQ(list.columnWidthTwips(1), 1000);
    EXPECT_EQ(list.columnWidthTwips(2), 2000);
    EXPECT_EQ(list.columnWidthTwips(3), 0);
    prompts().expectMessage(QStringLiteral("Index out of bounds"), wd::forms::vbOK);
    // Entries apply by position, whatever their captions: C lands on column 3, the hidden sort
    // column of B, and D has no column left, which raises the message.
    ravo.lvw_RepoeTamanhoColunas(list, QStringLiteral("A,150/B,300/C,450/D,600/"));
    // Guards the call to last(), which needs a record to return.
    ASSERT_FALSE(prompts().records().isEmpty());
    EXPECT_EQ(prompts().records().last().title, QStringLiteral("Reposição do Tamanho das Colunas"));
    EXPECT_EQ(list.columnWidthTwips(3), 450); // set before the failing entry
}

} // namespace

#include "support/screenshot.h"

#include <QFileInfo>

namespace {

TEST_F(ListViewRulesTest, ScreenshotOfAListSortedByAmount)
{
    wd::parametrosGerais().gGridLine = true; // the company's GridLine parameter
    // Número is right-aligned but has no kind, so hidden sort columns are made for Data and Total
    // Doc. alone.
    ravo.Cria_lvwLISTA(list, QStringLiteral("Nº Registo,0,,,NumRegisto/Data,1200,,DATA,Data/Número,950,D,,Numero/"
                                            "Total Doc.,1300,D,VALOR,TotalDoc/Descrição do Cliente,2600,,,Nome/"));
    const QStringList fields{"NumRegisto", "Data", "Numero", "TotalDoc", "Nome"};
    addRow(list, fields, {"1", "31-12-2025", "101", "1,234.50", "Ana Sousa"});
    addRow(list, fields, {"2", "02-01-2026", "102", "-75.00", "Bruno Lima"});
    addRow(list, fields, {"3", "15-03-2026", "103", "-1,200.00", "Carla Dias"});
    addRow(list, fields, {"4", "01-03-2026", "104", "0.00", "Duarte Reis"});
    ravo.OrdenaLista(list, 4, false);
    list.resize(520, 140);
    showActive(list);
    settle();
    const QString path = wd::test::saveScreenshot(list, QStringLiteral("rules_list_by_amount"));
    // Switched off before the assertions: a failed ASSERT leaves the function at once and would
    // keep the grid lines on for later tests in the same run.
    wd::parametrosGerais().gGridLine = false;
    ASSERT_FALSE(path.isEmpty());
    EXPECT_GT(QFileInfo(path).size(), 0);
}

} // namespace
