// The service tables' lists as a person uses them from the menu: their rows,
// sorting, the edit forms they open, the rows an edit form hands back, and
// the focus while an edit form is open.

#include "lista_fixture.h"

#include "service/service_forms.h"
#include "support/screenshot.h"

#include <QApplication>

#include <algorithm>

namespace lista_tabelas_test {

using wd::service::FrmListaTabela;
using wd::test::AberturaEdicao;
using wd::test::ListaTabelaTest;

QString u(const char *t) { return QString::fromUtf8(t); }

// Names the suite and serves as the base for the tests that run with the real edit forms.
class ListasTabelas : public ListaTabelaTest {};

// Opens the five lists one after another and compares size, cells, selection and focus. The rows
// were stored out of order, so a list that kept the order of storage would fail here.
TEST_F(ListasTabelas, EachListShowsItsRowsInCodeOrderWithTheLastSelected)
{
    struct Caso {
        const char *form;
        QList<QStringList> linhas; // visible cells: code, description, [further], user (DataSys apart)
        int largura, altura;       // twips
    };
    const Caso casos[] = {
        {"frmTabOcorrencias",
         {{u("00001"), u("Fuga de água"), u("")}, {u("00002"), u("Avaria eléctrica"), u("01")},
          {u("00010"), u("Reclamação O'Neil"), u("02")}},
         9495, 6495},
        {"frmTabIntervencoes", {{u("00001"), u("Reparação"), u("01")}, {u("00002"), u("Substituição"), u("01")}}, 9510, 6450},
        // A base pole that has no row gives an empty cell.
        {"frmTabTecnicos",
         {{u("00001"), u("Rui Silva"), u("Sede Porto"), u("01")}, {u("00002"), u("Ana Costa"), u(""), u("01")}},
         9510, 6480},
        {"frmTabPolos",
         {{u("00001"), u("Sede Porto"), u("Sede"), u("01")}, {u("00002"), u("Pólo Lisboa"), u("Pólo"), u("01")},
          {u("00003"), u("Hotel Atlântico"), u("Cliente"), u("01")}, {u("00004"), u("Loja O'Neil"), u("Cliente"), u("01")}},
         9510, 6450},
        // So does a customer that has none.
        {"frmTabContratos",
         {{u("0000000001"), u("Avença loja"), u(""), u("01")},
          {u("0000000002"), u("Avença hotel"), u("Hotel Atlântico, S.A."), u("01")}},
         9510, 6435},
    };
    for (const Caso &c : casos) {
        SCOPED_TRACE(c.form);
        FrmListaTabela *f = abreDoMenu(u(c.form));
        ASSERT_NE(f, nullptr);
        wd::forms::ListView &lista = f->lvwTabela();
        EXPECT_TRUE(f->isVisible());
        EXPECT_TRUE(qobject_cast<QMdiSubWindow *>(f->parentWidget()) != nullptr);
        EXPECT_EQ(f->widthTwips(), c.largura);
        EXPECT_EQ(f->heightTwips(), c.altura);
        EXPECT_EQ(lista.columnWidthTwips(1), 0); // the record number is there, hidden
        // The save time's text depends on the regional settings, so it is cut off here and has a
        // test of its own.
        QList<QStringList> vistas = linhas(lista);
        for (QStringList &l : vistas)
            l.removeLast(); // DataSys, apart
        EXPECT_EQ(vistas, c.linhas);
        // The last row starts out selected: row 3 of the three kinds, row 4 of the four poles.
        EXPECT_EQ(lista.selectedItem(), lista.itemCount());
        // The table and its code field come from the list's own description. Sorted by that field,
        // the numbers line up with the rows, row i against entry i - 1, which shows that the
        // hidden number belongs to the code beside it.
        EXPECT_EQ(QApplication::focusWidget(), &lista);
        // The record number is the row's own.
        const auto numeros = rows(QStringLiteral("select NumRegisto from %1 order by %2")
                                      .arg(QString::fromLatin1(f->instancia().tabela),
                                           f->instancia().campos.first()));
        for (int i = 1; i <= lista.itemCount(); ++i)
            EXPECT_EQ(lista.text(i), numeros.at(i - 1).first());
        auto *sub = qobject_cast<QMdiSubWindow *>(f->parentWidget());
        // The two branches have different types, so both are cast to QWidget to give the
        // conditional one type. The subwindow is preferred because it includes the title bar.
        wd::test::saveScreenshot(sub ? static_cast<QWidget &>(*sub) : static_cast<QWidget &>(*f), u(c.form));
        // Closed before the next list is opened, and the registry must no longer know it.
        clica(*f, "cmdFechar");
        EXPECT_FALSE(wd::forms::isLoaded(u(c.form)));
    }
    // No message may have come up while the lists opened and closed.
    EXPECT_TRUE(prompts().records().isEmpty());
}

// Row 00002 has a save time and row 00001 has none, so both a formatted and an empty cell are
// checked.
TEST_F(ListasTabelas, TheServerTimeOfASaveShowsByTheRegionalSettings)
{
    FrmListaTabela *f = abreDoMenu(u("frmTabOcorrencias"));
    ASSERT_NE(f, nullptr);
    const int linha = linhaDoCodigo(f->lvwTabela(), u("00002"));
    // Read from the database as text rather than written out here, so no date format is assumed;
    // only the year is fixed.
    const QString esperado =
        rows(QStringLiteral("select DataSys from TabOcorrencias where Codigo='00002'")).first().first();
    // In this list code, description and user are subitems 1 to 3, and the save time is subitem 4.
    EXPECT_EQ(f->lvwTabela().subItem(linha, 4), esperado);
    EXPECT_TRUE(esperado.contains(u("2024")));
    EXPECT_EQ(f->lvwTabela().subItem(linhaDoCodigo(f->lvwTabela(), u("00001")), 4), QString());
}

// Sorts by description twice, then by code, checking the rows and the mark in the header's text
// after the clicks.
TEST_F(ListasTabelas, AHeaderClickSortsOneWayThenTheOther)
{
    FrmListaTabela *f = abreDoMenu(u("frmTabPolos"));
    ASSERT_NE(f, nullptr);
    wd::forms::ListView &lista = f->lvwTabela();
    QStringList descricoes;
    for (int i = 1; i <= lista.itemCount(); ++i)
        descricoes << lista.subItem(i, 2);
    // Compared without regard to case. The four descriptions come out as Hotel Atlântico, Loja
    // O'Neil, Pólo Lisboa, Sede Porto; their first letters differ, so the accents don't affect the
    // order.
    std::sort(descricoes.begin(), descricoes.end(),
              [](const QString &a, const QString &b) { return a.compare(b, Qt::CaseInsensitive) < 0; });
    QStringList inversas(descricoes.rbegin(), descricoes.rend());
    // Reads the cells anew at each call, since the rows move with each sort.
    auto vistas = [&] {
        QStringList v;
        for (int i = 1; i <= lista.itemCount(); ++i)
            v << lista.subItem(i, 2);
        return v;
    };
    // The direction alternates for the whole program: one click each way.
    clicaCabecalho(lista, 3);
    // An earlier sort in the same process may have left either direction next, so the first
    // click's direction is read from the header and the second must be the opposite.
    const bool desc = lista.columnText(3).endsWith(u(" (Des.)"));
    EXPECT_TRUE(desc || lista.columnText(3).endsWith(u(" (Asc.)"))) << lista.columnText(3).toStdString();
    EXPECT_EQ(vistas(), desc ? inversas : descricoes);
    clicaCabecalho(lista, 3);
    EXPECT_EQ(lista.columnText(3), desc ? u("Descrição (Asc.)") : u("Descrição (Des.)"));
    EXPECT_EQ(vistas(), desc ? descricoes : inversas);
    // Another column takes the mark.
    clicaCabecalho(lista, 2);
    EXPECT_EQ(lista.columnText(3), u("Descrição"));
    EXPECT_TRUE(lista.columnText(2).startsWith(u("Código (")));
    EXPECT_EQ(QApplication::focusWidget(), &lista);
}

TEST_F(ListasTabelas, TheButtonsAndADoubleClickOpenTheEditForm)
{
    FrmListaTabela *f = abreDoMenu(u("frmTabTecnicos"));
    ASSERT_NE(f, nullptr);
    wd::forms::ListView &lista = f->lvwTabela();
    const int rui = linhaDoCodigo(lista, u("00001"));
    const qint32 numRui = lista.text(rui).toInt();
    clica(*f, "cmdAdicionar");
    clicaLinha(lista, rui);
    clica(*f, "cmdAlterar");
    clicaLinha(lista, rui);
    clica(*f, "cmdVer");
    // Must add one request only: the plain click that starts it selects the row and opens nothing.
    duploCliqueLinha(lista, rui);
    const QString ed = u("frmTabTecnicosINS");
    // Adding passes record number 0 although a row is selected. The double click asks for the same
    // as cmdAlterar.
    EXPECT_EQ(aberturas, (QList<AberturaEdicao>{{ed, 0, u("N")}, {ed, numRui, u("A")}, {ed, numRui, u("V")},
                                                {ed, numRui, u("A")}}));
    EXPECT_TRUE(prompts().records().isEmpty());
}

TEST_F(ListasTabelas, AnEmptyListLeavesAlterVerAndEliminarIdle)
{
    // Before the list is opened, because it reads the table on opening and would otherwise still
    // show the two rows.
    exec(QStringLiteral("delete from TabIntervencoes"));
    FrmListaTabela *f = abreDoMenu(u("frmTabIntervencoes"));
    ASSERT_NE(f, nullptr);
    EXPECT_EQ(f->lvwTabela().itemCount(), 0);
    // 0 stands for no selection, as rows count from 1.
    EXPECT_EQ(f->lvwTabela().selectedItem(), 0);
    for (const char *b : {"cmdAlterar", "cmdVer", "cmdEliminar"})
        clica(*f, b);
    EXPECT_TRUE(aberturas.isEmpty());
    EXPECT_TRUE(prompts().records().isEmpty());
    // Adding needs no row, so it works on an empty list too.
    clica(*f, "cmdAdicionar");
    EXPECT_EQ(aberturas.size(), 1);
}

// Unlike the empty list, which stays silent, a list that has rows but none selected answers these
// buttons with a message.
TEST_F(ListasTabelas, ActingWithNoRowSelectedIsReportedWithTheActionsName)
{
    FrmListaTabela *f = abreDoMenu(u("frmTabOcorrencias"));
    ASSERT_NE(f, nullptr);
    // Opening selects the last row, so both the selection and the current index have to be cleared
    // to leave none.
    f->lvwTabela().setSelected(f->lvwTabela().selectedItem(), false);
    f->lvwTabela().setCurrentIndex({});
    // The answers are lined up before the clicks, in the same order as the buttons below. The
    // title joins the caption and the action, as in "Tabela de Ocorrências -> Ver".
    for (const char *accao : {"Alterar", "Ver", "Eliminar"}) {
        const QString titulo = u("Tabela de Ocorrências -> ") + u(accao);
        // Holds titulo by value, because it runs after this pass of the loop has ended.
        prompts().expectMessage(u("Ocorreu uma Falha no Sistema"), [titulo](const wd::forms::Prompt &p) {
            EXPECT_EQ(p.title, titulo);
            return wd::forms::vbOK;
        });
    }
    clica(*f, "cmdAlterar");
    clica(*f, "cmdVer");
    clica(*f, "cmdEliminar");
    EXPECT_TRUE(aberturas.isEmpty());
    EXPECT_EQ(conta(QStringLiteral("select count(*) from TabOcorrencias")), 3);
    // The failed cmdEliminar must not leave a transaction open behind its message.
    EXPECT_FALSE(wd::gEmTransaccao());
}

TEST_F(ListasTabelas, AFailingQueryLeavesTheListEmptyWithoutAMessage)
{
    menu(); // its load would make the table again
    // Dropped after the main window is up but before the list opens, so the list's first query
    // fails.
    exec(QStringLiteral("drop table TabTecnicos"));
    FrmListaTabela *f = abreDoMenu(u("frmTabTecnicos"));
    ASSERT_NE(f, nullptr);
    EXPECT_EQ(f->lvwTabela().itemCount(), 0);
    // Runs the failing query a second time, now from the button, and it must be just as quiet.
    clica(*f, "cmdRefresh");
    EXPECT_EQ(f->lvwTabela().itemCount(), 0);
    EXPECT_TRUE(prompts().records().isEmpty());
}

// A list shows what it read until it is told to read again, and its sort lasts only as long as the
// window.
TEST_F(ListasTabelas, RefreshReloadsWhatOthersStoredAndClosingForgetsTheSort)
{
    FrmListaTabela *f = abreDoMenu(u("frmTabIntervencoes"));
    ASSERT_NE(f, nullptr);
    // Leaves a sort in force, so that the check after reopening has something to find gone.
    clicaCabecalho(f->lvwTabela(), 2);
    exec(QStringLiteral("insert into TabIntervencoes (Codigo,Descricao) values ('00000','Visita')"));
    // Three rows are stored by now, yet the list still shows the two it read.
    EXPECT_EQ(f->lvwTabela().itemCount(), 2);
    clica(*f, "cmdRefresh");
    EXPECT_EQ(f->lvwTabela().itemCount(), 3);
    EXPECT_EQ(f->focusWidget(), &f->lvwTabela());
    clica(*f, "cmdFechar");
    // f pointed to the closed form and has to be fetched again.
    f = abreDoMenu(u("frmTabIntervencoes"));
    ASSERT_NE(f, nullptr);
    EXPECT_FALSE(f->lvwTabela().sorted());
    // Code order again, with the new 00000 in first place.
    EXPECT_EQ(codigos(f->lvwTabela()), (QStringList{u("00000"), u("00001"), u("00002")}));
    EXPECT_EQ(f->lvwTabela().columnText(2), u("Código"));
}

// Plays the edit form's part by hand: it writes to the table, then calls CarregarRegisto so that
// the list takes in that one record without reading the whole table.
TEST_F(ListasTabelas, ASavedRowIsAddedOrRewrittenAlone)
{
    FrmListaTabela *f = abreDoMenu(u("frmTabOcorrencias"));
    ASSERT_NE(f, nullptr);
    wd::forms::ListView &lista = f->lvwTabela();
    // The edit form, after adding a record.
    exec(QStringLiteral("insert into TabOcorrencias (Codigo,Descricao,Utilizador) values ('00005','Ruído','01')"));
    // An edit form reaches its list by name like this; the result must be the very form on screen.
    wd::service::ListaTabela *carregada = wd::service::listaCarregada(u("frmTabOcorrencias"));
    ASSERT_EQ(carregada, f);
    // Named variables, as the call writes to its arguments: condicao comes back holding the filter
    // for the one record.
    QString codigo = u("00005"), accao = u("N"), condicao;
    carregada->CarregarRegisto(codigo, accao, condicao);
    EXPECT_EQ(condicao, u(" and Codigo='00005'"));
    // The new row goes to the end, not to its place in code order, so 00005 stands after 00010.
    EXPECT_EQ(codigos(lista), (QStringList{u("00001"), u("00002"), u("00010"), u("00005")}));
    EXPECT_EQ(lista.selectedItem(), 4);
    EXPECT_EQ(lista.subItem(4, 2), u("Ruído"));

    // After altering one: the selected row's cells, its record number kept.
    const int avaria = linhaDoCodigo(lista, u("00002"));
    // Altering rewrites the selected row, so the row has to be selected first, as it would be for
    // a user who pressed cmdAlterar.
    clicaLinha(lista, avaria);
    const QString numero = lista.text(avaria);
    exec(QStringLiteral("update TabOcorrencias set Descricao='Avaria do quadro',Utilizador='03' where Codigo='00002'"));
    codigo = u("00002");
    accao = u("A");
    condicao.clear();
    carregada->CarregarRegisto(codigo, accao, condicao);
    EXPECT_EQ(lista.itemCount(), 4);
    EXPECT_EQ(lista.selectedItem(), avaria);
    // The number stays the row's own, so a later request from this row still names the same
    // record.
    EXPECT_EQ(lista.text(avaria), numero);
    EXPECT_EQ(lista.subItem(avaria, 2), u("Avaria do quadro"));
    EXPECT_EQ(lista.subItem(avaria, 3), u("03"));

    // A code no row has, or none selected: nothing changes.
    codigo = u("99999");
    carregada->CarregarRegisto(codigo, accao, condicao);
    // Code 00010 does have a row, but with none selected there is no row to rewrite.
    lista.setSelected(avaria, false);
    lista.setCurrentIndex({});
    codigo = u("00010");
    condicao.clear();
    carregada->CarregarRegisto(codigo, accao, condicao);
    // These indexes count from 0: the third row, 00010, and its second visible cell, the
    // description.
    EXPECT_EQ(linhas(lista).at(2).at(1), u("Reclamação O'Neil"));
    EXPECT_EQ(lista.subItem(avaria, 2), u("Avaria do quadro"));
    EXPECT_EQ(lista.itemCount(), 4);

    // A code with an apostrophe reaches the query as a literal.
    exec(QStringLiteral("insert into TabOcorrencias (Codigo,Descricao) values ('A''1','Apóstrofo')"));
    codigo = u("A'1");
    accao = u("N");
    condicao.clear();
    carregada->CarregarRegisto(codigo, accao, condicao);
    // The apostrophe is doubled: A'1 becomes 'A''1' in the filter, while the cell keeps A'1.
    EXPECT_EQ(condicao, u(" and Codigo='A''1'"));
    EXPECT_EQ(lista.subItem(lista.itemCount(), 1), u("A'1"));
    EXPECT_EQ(lista.itemCount(), 5);
    // Three rows from the fixture and the two inserted above, 00005 and A'1.
    EXPECT_EQ(conta(QStringLiteral("select count(*) from TabOcorrencias")), 5);

    // Closed, the list takes nothing.
    clica(*f, "cmdFechar");
    settle();
    // With null here, an edit form that saves later has no list to update.
    EXPECT_EQ(wd::service::listaCarregada(u("frmTabOcorrencias")), nullptr);
}

// These two lists show a text from another table, which a single fetched row must carry as well.
TEST_F(ListasTabelas, TheTechnicianAndContractListsFetchASavedRowByItsCode)
{
    struct Caso {
        const char *form, *insercao, *codigo, *condicao, *extra;
    };
    // The technicians' filter names its table because TabPolos, where the pole's name comes from,
    // has a Codigo column too. The contracts' key is NumContrato and goes without one.
    const Caso casos[] = {
        {"frmTabTecnicos", "insert into TabTecnicos (Codigo,Descricao,PoloDefault) values ('00007','Rita Sá','00002')",
         "00007", " and TabTecnicos.Codigo='00007'", "Pólo Lisboa"},
        {"frmTabContratos",
         "insert into TabContratos (NumContrato,Descricao,Cliente) values ('0000000007','Avença','0000000001')",
         "0000000007", " and NumContrato='0000000007'", "Consumidor Final"},
    };
    for (const Caso &c : casos) {
        SCOPED_TRACE(c.form);
        FrmListaTabela *f = abreDoMenu(u(c.form));
        ASSERT_NE(f, nullptr);
        // Stored after the list was opened, so the row can only appear through CarregarRegisto.
        exec(u(c.insercao));
        QString codigo = u(c.codigo), accao = u("N"), condicao;
        wd::service::listaCarregada(u(c.form))->CarregarRegisto(codigo, accao, condicao);
        EXPECT_EQ(condicao, u(c.condicao));
        const int linha = f->lvwTabela().itemCount();
        EXPECT_EQ(f->lvwTabela().selectedItem(), linha);
        EXPECT_EQ(f->lvwTabela().subItem(linha, 1), u(c.codigo));
        // Subitem 3 is the text looked up in the other table: pole 00002 shows as Pólo Lisboa.
        EXPECT_EQ(f->lvwTabela().subItem(linha, 3), u(c.extra));
        clica(*f, "cmdFechar");
    }
}

// As long as its edit form is open, a list that becomes active passes the front on to it. Once
// that form is gone, the list must keep the front.
TEST_F(ListasTabelas, WhileTheEditFormIsOpenItsListHandsItTheFocus)
{
    FrmListaTabela *f = abreDoMenu(u("frmTabContratos"));
    ASSERT_NE(f, nullptr);
    clica(*f, "cmdAdicionar");
    // The recording window that the fixture's callback made, found under the edit form's name.
    auto *edicao = dynamic_cast<wd::test::FrmEdicaoTeste *>(
        wd::forms::FormRegistry::instance().find(u("frmTabContratosIns")));
    ASSERT_NE(edicao, nullptr);
    auto &m = menu();
    EXPECT_EQ(m.activeChild(), edicao);
    // A click on the list brings the edit form back in front, its box focused.
    QTest::mouseClick(f->lvwTabela().viewport(), Qt::LeftButton, {}, QPoint(20, 20));
    wd::test::settle(4);
    EXPECT_EQ(m.activeChild(), edicao);
    EXPECT_EQ(QApplication::focusWidget(), edicao->txtCodigo);
    // Also when the frame activates the list some other way.
    m.mdiArea()->setActiveSubWindow(qobject_cast<QMdiSubWindow *>(f->parentWidget()));
    wd::test::settle(4);
    EXPECT_EQ(m.activeChild(), edicao);
    // Activation never reloads the list.
    exec(QStringLiteral("insert into TabContratos (NumContrato,Descricao) values ('0000000009','Nova')"));
    // The table holds three contracts now, and the list still shows the two it read on opening.
    EXPECT_EQ(f->lvwTabela().itemCount(), 2);
    // Closed, the list keeps the focus for itself.
    edicao->unload();
    // The form has been unloaded, so edicao is not used from here on.
    wd::test::settle(3);
    m.mdiArea()->setActiveSubWindow(qobject_cast<QMdiSubWindow *>(f->parentWidget()));
    wd::test::settle(4);
    EXPECT_EQ(m.activeChild(), f);
    EXPECT_EQ(f->focusWidget(), &f->lvwTabela());
    // Even this activation, which the list keeps, does not read the table again.
    EXPECT_EQ(f->lvwTabela().itemCount(), 2);
}

// Gives user 02 every right but the one to delete, for all five lists, and checks that the rest
// still works.
TEST_F(ListasTabelas, AUserDeniedEliminarHasItDisabledAndListsAsAnyOther)
{
    // Set before the main window is first shown, so the menu and the lists are built for this
    // user.
    wd::gUtilizador() = u("02");
    for (const wd::test::ListaServico &l : wd::test::kListas) {
        // The right to the form itself, without a button's name; the loop below adds one for each
        // button.
        concede(u("02"), u(l.form), u(l.caption), QString(), 1);
        for (const QString &b : FrmListaTabela::botoes())
            concede(u("02"), u(l.form), u(l.caption), b, b == QLatin1String("cmdEliminar") ? 0 : 1);
    }
    for (const wd::test::ListaServico &l : wd::test::kListas) {
        SCOPED_TRACE(l.form);
        FrmListaTabela *f = abreDoMenu(u(l.form));
        ASSERT_NE(f, nullptr);
        EXPECT_GE(f->lvwTabela().itemCount(), 2);
        EXPECT_FALSE(f->control(u("cmdEliminar"))->isEnabled());
        EXPECT_TRUE(f->control(u("cmdAlterar"))->isEnabled());
        // A click on a disabled button does nothing, so neither a question nor a deletion may
        // follow.
        clica(*f, "cmdEliminar");
        clicaCabecalho(f->lvwTabela(), 2);
        const QStringList vistos = codigos(f->lvwTabela());
        QStringList ordenados = vistos;
        // The codes within a list have the same length, so sorting them as text gives their
        // numeric order.
        std::sort(ordenados.begin(), ordenados.end());
        // The sort direction alternates across the whole program, so one click in each list may
        // give either order.
        EXPECT_TRUE(vistos == ordenados || vistos == QStringList(ordenados.rbegin(), ordenados.rend()));
        clica(*f, "cmdFechar");
    }
    EXPECT_TRUE(prompts().records().isEmpty());
    EXPECT_EQ(conta(QStringLiteral("select count(*) from TabPolos")), 4);
}

TEST_F(ListasTabelas, WithoutTheRightToAlterADoubleClickDoesNothing)
{
    wd::gUtilizador() = u("02");
    const QString form = u("frmTabOcorrencias"), caption = u("Tabela de Ocorrências");
    concede(u("02"), form, caption, QString(), 1);
    // The other buttons are allowed, so what the double click fails to do can only come from
    // cmdAlterar's right.
    for (const QString &b : FrmListaTabela::botoes())
        concede(u("02"), form, caption, b, b == QLatin1String("cmdAlterar") ? 0 : 1);
    FrmListaTabela *f = abreDoMenu(form);
    ASSERT_NE(f, nullptr);
    // Still selects row 1 through its plain click, and the cmdVer below relies on that.
    duploCliqueLinha(f->lvwTabela(), 1);
    clica(*f, "cmdVer");
    // A single entry, for viewing row 1: the double click asked for nothing.
    EXPECT_EQ(aberturas, (QList<AberturaEdicao>{{u("frmTabOcorrenciasIns"), f->lvwTabela().text(1).toInt(), u("V")}}));
}

} // namespace lista_tabelas_test

namespace lista_tabelas_test {

// The real edit forms, as the program installs them.
class ListasComEdicao : public ListasTabelas {
protected:
    void SetUp() override
    {
        // The base registers its recording windows under the same names, so the real forms have to
        // be installed after it.
        ListasTabelas::SetUp();
        wd::service::instalaFormulariosServico();
    }
};

// Closes the real edit form by its button and by the window's close box; either way the list must
// come back active and above the background picture.
TEST_F(ListasComEdicao, ClosingTheEditFormInAnyWayLeavesItsListInView)
{
    FrmListaTabela *f = abreDoMenu(u("frmTabPolos"));
    ASSERT_NE(f, nullptr);
    auto *subLista = qobject_cast<QMdiSubWindow *>(f->parentWidget());
    ASSERT_NE(subLista, nullptr);
    auto &m = menu();
    wd::forms::Form *fundo = wd::forms::FormRegistry::instance().find(u("frmImagemNova"));
    ASSERT_NE(fundo, nullptr);
    QWidget *subFundo = fundo->parentWidget();
    // Place among the frame's windows: the higher, the more in front.
    const auto empilhamento = [&m](QWidget *sub) { return m.mdiArea()->viewport()->children().indexOf(sub); };
    // 0 closes by cmdCancelar, any other value by the subwindow. A failed assertion leaves only
    // this lambda, not the test.
    const auto fecha = [&](int maneira) {
        // Looked up at each call, because the form from the previous opening has been unloaded.
        wd::forms::Form *edicao = wd::forms::FormRegistry::instance().find(u("frmTabPolosINS"));
        ASSERT_NE(edicao, nullptr);
        auto *sub = qobject_cast<QMdiSubWindow *>(edicao->parentWidget());
        ASSERT_NE(sub, nullptr);
        EXPECT_TRUE(sub->isVisible());
        if (maneira == 0)
            clica(*edicao, "cmdCancelar");
        else
            sub->close(); // the title bar's close box
        wd::test::settle(4);
        // The registry must have let go of the form, or the next cmdAdicionar would meet the old
        // one.
        EXPECT_EQ(wd::forms::FormRegistry::instance().find(u("frmTabPolosINS")), nullptr);
        EXPECT_TRUE(f->isFormLoaded());
        EXPECT_TRUE(subLista->isVisible());
        EXPECT_FALSE(subLista->isMinimized());
        EXPECT_EQ(m.activeChild(), f);
        // An active list could still be hidden by the picture, so its place in the stack is
        // checked as well.
        EXPECT_GT(empilhamento(subLista), empilhamento(subFundo));
    };
    clica(*f, "cmdAdicionar");
    fecha(0);
    clica(*f, "cmdAdicionar");
    fecha(1);
    // Another list opened from the menu afterwards shows as well.
    FrmListaTabela *tecnicos = abreDoMenu(u("frmTabTecnicos"));
    ASSERT_NE(tecnicos, nullptr);
    EXPECT_TRUE(tecnicos->parentWidget()->isVisible());
    EXPECT_EQ(m.activeChild(), tecnicos);
    // A click on the background picture leaves it behind the lists.
    QTest::mouseClick(fundo, Qt::LeftButton, {}, QPoint(fundo->width() - 5, fundo->height() - 5));
    // Activates the picture through the frame as well, since a click is not the only way it can be
    // brought forward.
    m.mdiArea()->setActiveSubWindow(qobject_cast<QMdiSubWindow *>(subFundo));
    wd::test::settle(3);
    EXPECT_GT(empilhamento(tecnicos->parentWidget()), empilhamento(subFundo));
    // The first list is no longer active but must stay above the picture too.
    EXPECT_GT(empilhamento(subLista), empilhamento(subFundo));
}

} // namespace lista_tabelas_test
