/*
 * Runs the modal search window against a real customer table and checks what it lists and what it
 * hands back. A test queues a script for the window, then calls Pesquisa, which returns once the
 * script has closed the window; the chosen row comes back in the caller's result list from element
 * 1. The script must be queued first, because nothing after the call runs while the window is
 * open. The accent preference and the column and header hooks live in a global services object,
 * which the fixture resets around each test. The last test checks the same matching rules in plain
 * code, without a window or database.
 */
#include "platform/db/ado/connection.h"
#include "platform/db/ado/recordset.h"
#include "platform/db/sql_quote.h"
#include "platform/forms/form_registry.h"
#include "platform/forms/list_view.h"
#include "support/embedded_company.h"
#include "support/scripted_prompts.h"
#include "support/screenshot.h"
#include "ui/search/search_grid_services.h"
#include "ui/search/search_query.h"
#include "ui/search/wpesquisa_nova.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QHeaderView>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>

#include <gtest/gtest.h>

namespace {

using wd::Variant;
using wd::ui::WPesquisaNOVA;

// A customer table with accents, mixed case and the characters LIKE treats
// as wildcards; the grid shown modally, answered by a script that acts as a
// person in the window.
class SearchGridTest : public wd::test::EmbeddedCompanyTest {
protected:
    // The base fixture goes first because its connection text is needed to open the connection
    // used here.
    void SetUp() override
    {
        EmbeddedCompanyTest::SetUp();
        m_conn.Open(connectionText());
        // The rows come in groups that differ in one respect: C001 to C003 in accents and case,
        // C006 and C007 in a percent sign, C008 and C009 in an underscore against a letter.
        const char *rows[][3] = {
            {"C001", "José Silva", "1.5"},   {"C002", "jose santos", "0"},  {"C003", "JOSÉ Sousa", "12.25"},
            {"C004", "Joana Reis", "0"},     {"C005", "O'Neil Lda", "3"},   {"C006", "100% Frutas", "0"},
            {"C007", "100 Frutas", "0"},     {"C008", "A_B Comércio", "0"}, {"C009", "AxB Comércio", "0"},
        };
        // Texts are quoted because "O'Neil Lda" holds an apostrophe; the rate goes in as a bare
        // number.
        for (const auto &r : rows)
            m_conn.Execute(QStringLiteral("Insert Into Clientes (Codigo, Descricao, TaxaAgravamento) Values (")
                           + wd::db::sqlQuote(QString::fromUtf8(r[0])) + QLatin1Char(',')
                           + wd::db::sqlQuote(QString::fromUtf8(r[1])) + QLatin1Char(',') + QString::fromUtf8(r[2])
                           + QLatin1Char(')'));
        // The services are global, so they are cleared before the accent preference is tied to a
        // member of this fixture.
        auto &services = wd::ui::searchGridServices();
        services = {};
        services.loadIgnoreAccents = [this] { return m_ignoreAccents; };
        services.saveIgnoreAccents = [this](bool on) { m_ignoreAccents = on; };
    }

    // Undoes SetUp in reverse: windows go first, then the services whose callbacks point into this
    // fixture, then the connection, and the base fixture last.
    void TearDown() override
    {
        m_script.finish();
        wd::forms::FormRegistry::instance().clear();
        // Deferred deletions normally wait for an event loop; sending them now destroys such
        // objects while the services and the connection are still there.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        wd::ui::searchGridServices() = {};
        m_conn.Close();
        EmbeddedCompanyTest::TearDown();
    }

    // Runs a customer search; `person` acts in the shown window.
    QList<Variant> search(const QString &key, std::function<void(WPesquisaNOVA &)> person, bool multi = false,
                          const QString &field = QStringLiteral("Descricao"))
    {
        // Filled with a marker so that an element the search cleared can be told from one it left
        // alone.
        QList<Variant> result(11, Variant(QStringLiteral("antes")));
        // Queued before Pesquisa is called, since that call blocks until the window is hidden.
        m_script.expectWindow(QString::fromLatin1(WPesquisaNOVA::FormName), [person](QWidget &w) {
            auto &grid = static_cast<WPesquisaNOVA &>(w);
            // Key events and focus changes need an active window, so activation is forced and
            // processed before the script acts.
            grid.activateWindow();
            QApplication::setActiveWindow(&grid);
            QCoreApplication::processEvents();
            person(grid);
            // A script that leaves the window open, for example after a failed ASSERT, would keep
            // Pesquisa from returning; it is reported as a failure and the window is hidden.
            if (grid.isVisible()) {
                ADD_FAILURE() << "the grid did not close";
                grid.hide();
            }
        });
        // Element 0 is unused, so field rows count from 1 like the result. There are four rows for
        // three visible columns; the fourth fills a result element of its own.
        const QList<QStringList> campos = {
            {}, {QStringLiteral("Codigo"), QStringLiteral("Código")}, {QStringLiteral("Clientes.Descricao"), QStringLiteral("Nome")},
            {QStringLiteral("TaxaAgravamento"), QString()}, {QStringLiteral("TaxaAgravamento"), QString()}};
        auto &grid = wd::forms::global<WPesquisaNOVA>();
        grid.Pesquisa(key, field, QStringLiteral("Código,1200/Nome,4000/Taxa,1000,D,Valor/"), QStringLiteral("Clientes"),
                      QStringLiteral("Select Codigo,Descricao,TaxaAgravamento from Clientes With (NoLock) "), QString(),
                      QStringLiteral(" Order by Descricao"), campos, result, &m_conn, QString(), multi);
        return result;
    }

    // Items count from 1, and so do sub-items, which start after the first column: sub-item 1 is
    // the name, not the code.
    static QStringList names(const WPesquisaNOVA &grid)
    {
        QStringList out;
        for (int i = 1; i <= grid.lista()->itemCount(); ++i)
            out << grid.lista()->subItem(i, 1);
        return out;
    }

    static void press(QWidget *w, Qt::Key key)
    {
        // The focus change is processed before the key is sent, so the widget handles the key as
        // the focused one.
        w->setFocus(Qt::OtherFocusReason);
        QCoreApplication::processEvents();
        QTest::keyClick(w, key);
        QCoreApplication::processEvents();
    }

    // Replaces the search text and runs the search with Return. The old text is deleted
    // explicitly, so typing an empty text would also leave the box empty.
    static void typeKey(WPesquisaNOVA &grid, const QString &text)
    {
        auto *box = grid.control<QLineEdit>(QStringLiteral("txtChave"));
        box->setFocus(Qt::OtherFocusReason);
        box->selectAll();
        QTest::keyClick(box, Qt::Key_Delete);
        wd::test::typeText(box, text);
        QTest::keyClick(box, Qt::Key_Return);
        QCoreApplication::processEvents();
    }

    static void doubleClickRow(WPesquisaNOVA &grid, int item)
    {
        auto *list = grid.lista();
        // Items count from 1 but model rows from 0. The rectangle is in viewport coordinates,
        // which is why the clicks go to the viewport and not to the list.
        const QRect r = list->visualRect(list->model()->index(item - 1, 1));
        QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, r.center());
        QTest::mouseDClick(list->viewport(), Qt::LeftButton, {}, r.center());
        QCoreApplication::processEvents();
    }

    static void tick(WPesquisaNOVA &grid, int item) { grid.lista()->setChecked(item, true); }

    // The result expected when nothing was chosen: the marker is gone from element 1 on, so the
    // search cleared the list rather than skipping it.
    static void expectEmptyFrom1(const QList<Variant> &r)
    {
        EXPECT_EQ(r[0].toString(), QStringLiteral("antes")); // element 0 is never touched
        for (int i = 1; i < r.size(); ++i)
            EXPECT_TRUE(r[i].isEmpty()) << "element " << i;
    }

    wd::ado::Connection m_conn;
    wd::test::ScriptedPrompts m_script;
    // Takes the place of the stored accent preference: the window reads it through the services
    // when a search starts and writes it when the box is clicked.
    bool m_ignoreAccents = false;
};

TEST_F(SearchGridTest, TypedKeyThenKeyboardChoiceReturnsTheRowsColumns)
{
    const QList<Variant> r = search(QStringLiteral("j"), [](WPesquisaNOVA &grid) {
        EXPECT_EQ(grid.caption(), QStringLiteral("Pesquisa de Registos"));
        EXPECT_EQ(grid.control<QComboBox>(QStringLiteral("cboCampos"))->currentText(), QStringLiteral("Nome"));
        // Keys match from the start of the name, so "j" finds the three José rows and Joana.
        EXPECT_EQ(grid.lista()->itemCount(), 4);
        typeKey(grid, QStringLiteral("joana"));
        EXPECT_EQ(names(grid), QStringList{QStringLiteral("Joana Reis")});
        typeKey(grid, QStringLiteral("jos"));
        // In a lambda a failed ASSERT leaves just the lambda; search() then finds the window open,
        // reports it and hides it.
        ASSERT_EQ(grid.lista()->itemCount(), 3);
        EXPECT_EQ(grid.lista()->selectedItem(), 1); // the first row starts selected
        // Sorted by name the rows are "jose santos", "José Silva" and "JOSÉ Sousa", so one step
        // down from the first reaches C001.
        press(grid.lista(), Qt::Key_Down);
        press(grid.lista(), Qt::Key_Return);
    });
    EXPECT_EQ(r[0].toString(), QStringLiteral("antes"));
    EXPECT_EQ(r[1].toString(), QStringLiteral("C001"));
    EXPECT_EQ(r[2].toString(), QStringLiteral("José Silva"));
    // A visible column returns its formatted text, so 1.5 comes back with two decimals.
    EXPECT_EQ(r[3].toString(), QStringLiteral("1.50"));
    EXPECT_EQ(r[4].toString(), QStringLiteral("1.5")); // the hidden sort column, filled by position
    for (int i = 5; i <= 10; ++i)
        EXPECT_TRUE(r[i].isEmpty()) << i;
}

TEST_F(SearchGridTest, DoubleClickChoosesTheRowUnderTheMouse)
{
    const QList<Variant> r = search(QStringLiteral("100"), [](WPesquisaNOVA &grid) {
        ASSERT_EQ(grid.lista()->itemCount(), 2);
        wd::test::saveScreenshot(grid, QStringLiteral("search_grid"));
        // "100 Frutas" is listed first and starts selected, so getting C006 shows that the clicked
        // row counts and not the initial selection.
        doubleClickRow(grid, 2);
    });
    EXPECT_EQ(r[1].toString(), QStringLiteral("C006"));
    EXPECT_EQ(r[2].toString(), QStringLiteral("100% Frutas"));
}

TEST_F(SearchGridTest, EveryWayOfCancellingLeavesTheResultEmpty)
{
    const std::pair<const char *, std::function<void(WPesquisaNOVA &)>> ways[] = {
        {"Fechar", [](WPesquisaNOVA &g) { QTest::mouseClick(g.control<QPushButton>(QStringLiteral("cmdFechar")), Qt::LeftButton); }},
        {"Esc", [](WPesquisaNOVA &g) { press(g.lista(), Qt::Key_Escape); }},
        {"close box", [](WPesquisaNOVA &g) { g.close(); }},
    };
    for (const auto &[name, way] : ways) {
        SCOPED_TRACE(name);
        // The search has three rows with the first selected, so an empty result shows that
        // cancelling does not return the selected row.
        expectEmptyFrom1(search(QStringLiteral("jos"), way));
    }
}

TEST_F(SearchGridTest, SelectingAnEmptyListKeepsTheWindowOpen)
{
    const QList<Variant> r = search(QStringLiteral("zzz"), [](WPesquisaNOVA &g) {
        EXPECT_EQ(g.lista()->itemCount(), 0);
        // With no row to return, the select button leaves the window open, and the script has to
        // close it by the other button.
        QTest::mouseClick(g.control<QPushButton>(QStringLiteral("cmdSelecionar")), Qt::LeftButton);
        EXPECT_TRUE(g.isVisible());
        QTest::mouseClick(g.control<QPushButton>(QStringLiteral("cmdFechar")), Qt::LeftButton);
    });
    expectEmptyFrom1(r);
}

TEST_F(SearchGridTest, MultipleChoiceJoinsTheTickedRows)
{
    struct Case {
        const char *name;
        QList<int> ticks;
        QString codes;
        QString names;
    };
    // Ticks refer to the sorted rows: 1 is C002, 2 is C001 and 3 is C003. Several values each end
    // with a semicolon, while a single one comes without it. With no ticks the result is empty,
    // even though the first row starts selected.
    const Case cases[] = {
        {"two ticks", {1, 3}, QStringLiteral("C002;C003;"), QStringLiteral("jose santos;JOSÉ Sousa;")},
        {"one tick", {2}, QStringLiteral("C001"), QStringLiteral("José Silva")},
        {"none", {}, QString(), QString()},
    };
    // Needed for "jose" to find the two accented names as well; otherwise just one row would be
    // listed.
    m_ignoreAccents = true;
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        const QList<Variant> r = search(QStringLiteral("jose"), [&c](WPesquisaNOVA &g) {
            EXPECT_TRUE(g.lista()->checkboxes());
            EXPECT_EQ(g.lista()->toolTip(), QStringLiteral("Permite Multi-Seleccção"));
            for (int item : c.ticks)
                tick(g, item);
            QTest::mouseClick(g.control<QPushButton>(QStringLiteral("cmdSelecionar")), Qt::LeftButton);
        }, true);
        if (c.ticks.isEmpty()) {
            expectEmptyFrom1(r);
            continue;
        }
        EXPECT_EQ(r[1].toString(), c.codes);
        EXPECT_EQ(r[2].toString(), c.names);
    }
}

TEST_F(SearchGridTest, RightButtonInvertsTheTicks)
{
    m_ignoreAccents = true;
    search(QStringLiteral("jose"), [](WPesquisaNOVA &g) {
        ASSERT_EQ(g.lista()->itemCount(), 3);
        // One tick before the click makes the inversion visible both ways: row 1 loses its tick
        // while rows 2 and 3 gain one, although the click lands on row 1.
        tick(g, 1);
        const QRect r = g.lista()->visualRect(g.lista()->model()->index(0, 1));
        QTest::mouseClick(g.lista()->viewport(), Qt::RightButton, {}, r.center());
        EXPECT_FALSE(g.lista()->isChecked(1));
        EXPECT_TRUE(g.lista()->isChecked(2));
        EXPECT_TRUE(g.lista()->isChecked(3));
        press(g.lista(), Qt::Key_Escape);
    }, true);
}

TEST_F(SearchGridTest, AccentsAndCaseRowsAndOrder)
{
    struct Case {
        const char *name;
        bool ignoreAccents;
        QString key;
        QStringList rows;
    };
    // Case is ignored throughout, accents just when asked. With accents kept, "JOSE" finds "jose
    // santos" alone and "josé s" finds the other two. Percent and underscore stand for themselves,
    // so "100%" skips "100 Frutas" and "a_b" skips "AxB Comércio". A star stands for any text:
    // "a*com" finds both "A_B Comércio" and "AxB Comércio".
    const Case cases[] = {
        {"accents ignored", true, QStringLiteral("jose"),
         {QStringLiteral("jose santos"), QStringLiteral("José Silva"), QStringLiteral("JOSÉ Sousa")}},
        {"accented key, accents ignored", true, QStringLiteral("JOSÉ S"),
         {QStringLiteral("jose santos"), QStringLiteral("José Silva"), QStringLiteral("JOSÉ Sousa")}},
        {"accents kept, case ignored", false, QStringLiteral("JOSE"), {QStringLiteral("jose santos")}},
        {"accented key, accents kept", false, QStringLiteral("josé s"), {QStringLiteral("José Silva"), QStringLiteral("JOSÉ Sousa")}},
        {"percent typed", false, QStringLiteral("100%"), {QStringLiteral("100% Frutas")}},
        {"underscore typed", false, QStringLiteral("a_b"), {QStringLiteral("A_B Comércio")}},
        {"star as any text", false, QStringLiteral("a*com"), {QStringLiteral("A_B Comércio"), QStringLiteral("AxB Comércio")}},
        {"apostrophe", false, QStringLiteral("o'n"), {QStringLiteral("O'Neil Lda")}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        // Set before the search because the window takes its check box state from it on opening.
        m_ignoreAccents = c.ignoreAccents;
        search(c.key, [&c](WPesquisaNOVA &g) {
            EXPECT_EQ(g.control<QCheckBox>(QStringLiteral("chkTiraAcentos"))->isChecked(), c.ignoreAccents);
            // On failure the query that was run is printed with the rows.
            EXPECT_EQ(names(g), c.rows) << g.lastQuery().toStdString();
            press(g.lista(), Qt::Key_Escape);
        });
    }
}

TEST_F(SearchGridTest, ApostropheKeyFindsItsRowAndChangesNothing)
{
    // Counts the customers in the table itself, before and after, independently of what the grid
    // lists.
    auto count = [this] {
        wd::ado::Recordset rs;
        rs.Open(QStringLiteral("Select Count(*) as N from Clientes"), m_conn);
        return rs.Fields(QStringLiteral("N")).Value().toLong();
    };
    const long before = count();
    // The whole text is one search value: the quote does not end it and the rest is not run as a
    // statement, so no name matches and the row count stays the same.
    const QList<Variant> r = search(QStringLiteral("O'Neil'; Delete From Clientes --"), [](WPesquisaNOVA &g) {
        EXPECT_EQ(g.lista()->itemCount(), 0);
        typeKey(g, QStringLiteral("O'Neil"));
        ASSERT_EQ(g.lista()->itemCount(), 1);
        press(g.lista(), Qt::Key_Return);
    });
    EXPECT_EQ(r[1].toString(), QStringLiteral("C005"));
    EXPECT_EQ(count(), before);
}

TEST_F(SearchGridTest, SearchByAnotherFieldAndTheAccentBoxIsRemembered)
{
    const QList<Variant> r = search(QString(), [](WPesquisaNOVA &g) {
        // An empty key sets no condition, so all nine customers are listed.
        EXPECT_EQ(g.lista()->itemCount(), 9);
        g.control<QComboBox>(QStringLiteral("cboCampos"))->setCurrentIndex(0); // "Código"
        // The preference starts false, so this click turns it on and the window saves it through
        // the services.
        QTest::mouseClick(g.control<QCheckBox>(QStringLiteral("chkTiraAcentos")), Qt::LeftButton);
        // The star may also stand for nothing: "C00", no text, then "4" gives C004 alone.
        typeKey(g, QStringLiteral("c00*4"));
        ASSERT_EQ(g.lista()->itemCount(), 1);
        press(g.lista(), Qt::Key_Return);
    }, false, QStringLiteral("Clientes.codigo"));
    EXPECT_EQ(r[1].toString(), QStringLiteral("C004"));
    EXPECT_TRUE(m_ignoreAccents);
}

TEST_F(SearchGridTest, AFailingQueryIsReportedAndTheWindowStillOpens)
{
    // The query below asks for a column that the table lacks. The error is shown in a message
    // whose title starts with the window title passed to Pesquisa, and the window then opens with
    // an empty list.
    m_script.expectMessage(QStringLiteral("Processo/Validação não Executado"), [](const wd::forms::Prompt &p) {
        EXPECT_EQ(p.title, QStringLiteral("Clientes -> Carregar Grelha"));
        return wd::forms::vbOK;
    });
    QList<Variant> result(4);
    m_script.expectWindow(QString::fromLatin1(WPesquisaNOVA::FormName), [](QWidget &w) {
        EXPECT_EQ(static_cast<WPesquisaNOVA &>(w).lista()->itemCount(), 0);
        // The last argument of the call replaces the default title "Pesquisa de Registos".
        EXPECT_EQ(w.windowTitle(), QStringLiteral("Clientes"));
        // Hiding the window ends the modal call without a choice.
        w.hide();
    });
    wd::forms::global<WPesquisaNOVA>().Pesquisa(
        QString(), QStringLiteral("Codigo"), QStringLiteral("Código,1200/"), QStringLiteral("Clientes"),
        QStringLiteral("Select NaoExiste from Clientes "), QString(), QString(),
        {{}, {QStringLiteral("Codigo"), QStringLiteral("Código")}}, result, &m_conn, QStringLiteral("Clientes"));
    for (const Variant &v : result)
        EXPECT_TRUE(v.isEmpty());
}

} // namespace

namespace {

TEST_F(SearchGridTest, InstalledColumnBuilderAndHeaderSortAreUsed)
{
    QString specSeen;
    int sortedColumn = 0;
    auto &services = wd::ui::searchGridServices();
    // Records the column text and then passes it on to the default builder, so the list still gets
    // its columns and the search works as usual.
    services.buildColumns = [&specSeen](wd::forms::ListView &list, const QString &spec) {
        specSeen = spec;
        wd::ui::defaultBuildColumns(list, spec);
    };
    // Replaces the sorting; it just notes which column was asked for.
    services.sortOnHeader = [&sortedColumn](wd::forms::ListView &, int column) { sortedColumn = column; };
    search(QStringLiteral("jos"), [](WPesquisaNOVA &g) {
        QHeaderView *header = g.lista()->horizontalHeader();
        // Aims at the middle of the second header section, because a press near a section edge can
        // start a resize instead of a click.
        const int x = header->sectionViewportPosition(1) + header->sectionSize(1) / 2;
        QTest::mouseClick(header->viewport(), Qt::LeftButton, {}, QPoint(x, header->height() / 2));
        press(g.lista(), Qt::Key_Escape);
    });
    EXPECT_EQ(specSeen, QStringLiteral("Código,1200/Nome,4000/Taxa,1000,D,Valor/"));
    // Header sections count from 0 but the hook receives columns from 1, so section 1 arrives as
    // 2.
    EXPECT_EQ(sortedColumn, 2);
}

TEST_F(SearchGridTest, DateColumnsShowTheDayOnly)
{
    // The time of day is there to be dropped. The form with "T" reads the same whatever the
    // server's day and month order.
    m_conn.Execute(QStringLiteral("Update Clientes Set DataSys=Convert(DateTime,'2026-12-16T10:30:00') Where Codigo='C004'"));
    QList<Variant> result(3);
    m_script.expectWindow(QString::fromLatin1(WPesquisaNOVA::FormName), [](QWidget &w) {
        auto &g = static_cast<WPesquisaNOVA &>(w);
        ASSERT_EQ(g.lista()->itemCount(), 1);
        EXPECT_EQ(g.lista()->subItem(1, 1), QStringLiteral("16-12-2026"));
        press(g.lista(), Qt::Key_Return);
    });
    wd::forms::global<WPesquisaNOVA>().Pesquisa(
        QStringLiteral("C004"), QStringLiteral("Codigo"), QStringLiteral("Código,1200/Criado,1400,,Data/"),
        QStringLiteral("Clientes"), QStringLiteral("Select Codigo,DataSys from Clientes "), QString(), QString(),
        {{}, {QStringLiteral("Codigo"), QStringLiteral("Código")}, {QStringLiteral("DataSys"), QString()}}, result, &m_conn);
    // The result carries the text shown in the list, not the stored date with its time.
    EXPECT_EQ(result[2].toString(), QStringLiteral("16-12-2026"));
}

// A field row's third entry names the record column its list column shows;
// the first stays the expression searched and matched for preselection.
TEST_F(SearchGridTest, AThirdEntryShowsAnotherColumnUnderTheSearchedField)
{
    // Has Codigo and Descricao columns just like Clientes, so the query and the field rows must
    // name the table with the column.
    m_conn.Execute(QStringLiteral("Create Table ContratosGrelha (NumRegisto numeric(18,0) IDENTITY(1,1) NOT NULL, "
                                  "Codigo varchar(10) NULL, Descricao varchar(50) NULL, Cliente varchar(10) NULL)"));
    m_conn.Execute(QStringLiteral("Insert Into ContratosGrelha (Codigo, Descricao, Cliente) Values "
                                  "('K1','Avença anual','C004'),('K2','Manutenção','C001'),('K3','Limpeza','C004')"));
    // Two selected columns would both be called Descricao; the alias gives the customer's name a
    // record column of its own.
    const QString select = QStringLiteral(
        "Select ContratosGrelha.Codigo,ContratosGrelha.Descricao,Clientes.Descricao as MClienteDescricao "
        "from ContratosGrelha With (NoLock) Inner Join Clientes On Clientes.Codigo=ContratosGrelha.Cliente ");
    // An alias cannot be used in a Where condition, so the customer row keeps the real expression
    // for searching and gives the alias separately for display.
    const QList<QStringList> campos = {
        {},
        {QStringLiteral("ContratosGrelha.Codigo"), QStringLiteral("Código")},
        {QStringLiteral("ContratosGrelha.Descricao"), QStringLiteral("Descrição")},
        {QStringLiteral("Clientes.Descricao"), QStringLiteral("Cliente"), QStringLiteral("MClienteDescricao")}};
    struct Case {
        const char *name;
        QString field; // the caller's search field
        QString key;
        QString preselected;
        QStringList codes;
    };
    // "joana" is customer C004, who holds contracts K1 and K3. "man" matches the description of
    // K2, which belongs to C001, José Silva.
    const Case cases[] = {
        {"preselected by the searched expression", QStringLiteral("Clientes.Descricao"), QStringLiteral("joana"),
         QStringLiteral("Cliente"), {QStringLiteral("K1"), QStringLiteral("K3")}},
        {"a two-entry row as before", QStringLiteral("ContratosGrelha.Descricao"), QStringLiteral("man"),
         QStringLiteral("Descrição"), {QStringLiteral("K2")}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        // Element 0 is unused, 1 to 3 take the three fields, and one is spare.
        QList<Variant> result(5);
        m_script.expectWindow(QString::fromLatin1(WPesquisaNOVA::FormName), [&c](QWidget &w) {
            auto &g = static_cast<WPesquisaNOVA &>(w);
            EXPECT_EQ(g.control<QComboBox>(QStringLiteral("cboCampos"))->currentText(), c.preselected);
            QStringList codes;
            for (int i = 1; i <= g.lista()->itemCount(); ++i)
                codes << g.lista()->cellText(i, 1);
            EXPECT_EQ(codes, c.codes) << g.lastQuery().toStdString();
            ASSERT_GE(g.lista()->itemCount(), 1);
            EXPECT_EQ(g.lista()->columnText(3), QStringLiteral("Cliente"));
            // The first row listed is K1 or K2, and its customer decides the name expected in
            // column 3.
            const QString expectedName = c.codes.first() == QStringLiteral("K2") ? QStringLiteral("José Silva")
                                                                                 : QStringLiteral("Joana Reis");
            EXPECT_EQ(g.lista()->cellText(1, 3), expectedName);
            press(g.lista(), Qt::Key_Return);
        });
        wd::forms::global<WPesquisaNOVA>().Pesquisa(
            c.key, c.field, QStringLiteral("Código,1200/Descrição,3000/Cliente,3000/"), QStringLiteral("ContratosGrelha"),
            select, QString(), QStringLiteral(" Order by ContratosGrelha.Codigo"), campos, result, &m_conn);
        EXPECT_EQ(result[1].toString(), c.codes.first());
        // The joined name also reaches the caller, in the position of its field row.
        EXPECT_EQ(result[3].toString(), c.codes.first() == QStringLiteral("K2") ? QStringLiteral("José Silva")
                                                                                : QStringLiteral("Joana Reis"));
    }
}

TEST(SearchKeyMatch, ProgramSideFilterFollowsTheQueryRules)
{
    struct Case {
        const char *value;
        const char *key;
        bool ignoreAccents;
        bool matches;
    };
    // A key matches from the start, so "b" does not find "abc". The dot is an ordinary character:
    // "a." finds "a.c" but not "abc". A star stands for any text, and a key of blanks matches any
    // value.
    const Case cases[] = {
        {"sa", "S", false, true},         {"José", "jos", false, true}, {"José", "jose", false, false},
        {"José", "JOSE", true, true},     {"abc", "a*c", false, true},  {"abc", "b", false, false},
        {"a.c", "a.", false, true},       {"abc", "a.", false, false},  {"x", "  ", false, true},
    };
    for (const Case &c : cases)
        EXPECT_EQ(wd::ui::keyMatches(QString::fromUtf8(c.value), QString::fromUtf8(c.key), c.ignoreAccents), c.matches)
            << c.value << " / " << c.key;
}

} // namespace
