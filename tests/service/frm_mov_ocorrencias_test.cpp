// The occurrence list as a person uses it from the menu: the period and
// customer filter, the rows the joins keep, their order, the entry form it
// opens in each mode, and the deletion of an occurrence with its ledger rows
// and transport links.

#include "lista_fixture.h"

#include "service/occurrences/frm_mov_ocorrencias.h"

#include "core/logs/log_geral.h"
#include "core/session/session_state.h"
#include "rules/ravo/ravo.h"
#include "support/screenshot.h"
#include "ui/controls/control_clock.h"
#include "ui/controls/edatas.h"

#include <QApplication>
#include <QLabel>
#include <QTimer>

#include <sqlite3.h>

namespace frm_mov_ocorrencias_test {

using wd::service::FrmMovOcorrencias;
using wd::test::AberturaEdicao;

// Same decoding as UTF-8 for this file's literals, which hold accented captions, names and SQL.
QString u(const char *t) { return QString::fromUtf8(t); }
// The one name is used both to register the opener of the entry form and to find its window in the
// form registry.
const QString kEntrada = u("frmMovOcorrenciasINS");
const QString kConfirma = u("Confirma a Eliminação do Registo Seleccionado?");

// Opens the occurrence list through the menu and works it with clicks and keys. The entry form is
// replaced by a callback that notes each opening in aberturas, so a test can compare the record
// and mode asked for. Rows are normally inserted with ocorrencia() before abreLista(), since the
// list loads on opening; prompts are queued before the click that raises them.
class ListaOcorrencias : public wd::test::ListaTabelaTest {
protected:
    void SetUp() override
    {
        // The base set-up runs first because the lines after it use what it prepares, such as the
        // engine.
        ListaTabelaTest::SetUp();
        wd::registerMeteNoLogGeral(engine());
        // Fixes today at 6 March 2024. The list opens with this as its start date, so the dates in
        // the tests are chosen around it.
        wd::ui::setControlsToday([] { return QDate(2024, 3, 6); });
        // The callback keeps a pointer to this fixture, so TearDown() has to replace it before the
        // fixture goes away.
        wd::service::registaFormularioEdicao(kEntrada, [this](qint32 numRegisto, const QString &modo) {
            aberturas.append({kEntrada, numRegisto, modo});
            if (!abreJanela)
                return;
            auto *form = dynamic_cast<wd::test::FrmEdicaoTeste *>(wd::forms::FormRegistry::instance().find(kEntrada));
            if (!form) {
                auto novo = std::make_unique<wd::test::FrmEdicaoTeste>(kEntrada);
                // The plain pointer is taken before the ownership moves to the registry; novo is
                // empty afterwards.
                form = novo.get();
                wd::forms::FormRegistry::instance().adopt(std::move(novo));
                form->load();
            }
            form->showForm();
            form->txtCodigo->setFocus();
        });
    }
    void TearDown() override
    {
        // An empty function takes the opener out again. These registrations outlive a single test,
        // so each is undone before the base class tears down its own part.
        wd::service::registaFormularioEdicao(kEntrada, {});
        wd::startup::RegistoFormulariosMenu::instance().remove(u("frmMovOcorrencias"));
        wd::ui::setControlsToday({});
        ListaTabelaTest::TearDown();
    }

    // An occurrence of the base data: customer 0000000002 at its pole 00003,
    // kind 00001, unless told otherwise.
    static void ocorrencia(const char *numero, const char *data, const char *hora, const char *cliente = "0000000002",
                           const char *polo = "00003", const char *tipo = "00001", const char *conclusao = "",
                           const char *reclamado = "")
    {
        // The multi-argument arg() replaces all the places in one pass, so a value holding "%" is
        // not expanded again. The number is used twice, as the key and in the note "Obs ...".
        // Values go between quotes as they are, so they may not contain an apostrophe.
        exec(QStringLiteral("insert into MovOcorrencias (NumProcesso,DataRegisto,HoraRegisto,Cliente,Polo,Ocorrencia,"
                            "DataConclusao,HoraConclusao,Observacao,NumProcessoReclamado,Utilizador,DataSys) values "
                            "('%1','%2','%3','%4','%5','%6','%7','%8','Obs %1','%9','01','2024-03-05 10:20:00')")
                 .arg(u(numero), u(data), u(hora), u(cliente), u(polo), u(tipo), u(conclusao),
                      u(*conclusao ? "17:45" : ""), u(reclamado)));
    }

    // "&Movimentos" on the menu bar, then the entry, as a person does.
    FrmMovOcorrencias *abreLista()
    {
        // Returns null when the menu, the entry or the window is not there, so callers check it
        // with ASSERT_NE before use.
        wd::startup::WMenu &m = menu();
        QMenu *movimentos = m.menuBar()->findChild<QMenu *>(u("mnuMovimentos"));
        EXPECT_NE(movimentos, nullptr);
        if (!movimentos)
            return nullptr;
        // Clicks the place where the menu's title is drawn, so the menu opens the way it does for
        // a person.
        QTest::mouseClick(m.menuBar(), Qt::LeftButton, {},
                          m.menuBar()->actionGeometry(movimentos->menuAction()).center());
        // The drop-down has to be open and laid out before the position of its entry can be
        // clicked.
        settle();
        QAction *entrada = m.accaoForm(u("frmMovOcorrencias"));
        EXPECT_TRUE(entrada && entrada->isEnabled());
        if (!entrada)
            return nullptr;
        QTest::mouseClick(movimentos, Qt::LeftButton, {}, movimentos->actionGeometry(entrada).center());
        wd::test::settle(3);
        return dynamic_cast<FrmMovOcorrencias *>(wd::forms::FormRegistry::instance().find(u("frmMovOcorrencias")));
    }

    // Types into a box and leaves it for the next control, as a person does.
    static void escreve(QWidget *caixa, const QString &texto, QWidget *seguinte)
    {
        wd::test::focusOn(caixa);
        // Selecting everything first makes the typed text replace the old content instead of being
        // inserted into it.
        if (auto *t = qobject_cast<QLineEdit *>(caixa))
            t->selectAll();
        // Typing an empty text would leave the old content in place, so the selected text is
        // deleted with a key.
        if (texto.isEmpty())
            QTest::keyClick(caixa, Qt::Key_Delete);
        else
            wd::test::typeText(caixa, texto);
        // Moving the focus makes the program do its work on leaving the box, such as the customer
        // lookup, before the next step starts.
        wd::test::focusOn(seguinte);
        settle();
    }
    static void filtra(FrmMovOcorrencias &f, const QString &cliente, const QString &inicial, const QString &final)
    {
        // The controls are filled in order, each one handing the focus to the next and the last
        // one to the search button, which is then clicked.
        auto *inicio = f.control<wd::ui::EDatas>(u("edatDataInicial"));
        auto *fim = f.control<wd::ui::EDatas>(u("edatDataFinal"));
        escreve(f.control(u("txtCliente")), cliente, inicio->textBox());
        escreve(inicio->textBox(), inicial, fim->textBox());
        escreve(fim->textBox(), final, f.control(u("cmdPesquisar")));
        clica(f, "cmdPesquisar");
    }
    // The occurrence numbers the list shows, top to bottom.
    static QStringList numeros(const FrmMovOcorrencias &f)
    {
        QStringList out;
        // List rows count from 1 up to and including itemCount().
        for (int i = 1; i <= f.lvwTabela().itemCount(); ++i)
            out << wd::gRavo().lvw_GetValue(f.lvwTabela(), i, u("NumProcesso"));
        return out;
    }
    static int linhaDoNumero(const FrmMovOcorrencias &f, const QString &numero)
    {
        return static_cast<int>(numeros(f).indexOf(numero)) + 1;
    }
    // The confirmation box, answered by a click on "&Sim" or "&Não".
    void confirma(bool sim)
    {
        // Checks that "&Não" has the focus before clicking, so an accidental Enter would not
        // delete. sim is copied because the callback runs after this method has returned.
        prompts().expectWindow(kConfirma, [sim](QWidget &w) {
            EXPECT_EQ(w.windowTitle(), u("Confirmação"));
            auto *focado = qobject_cast<QPushButton *>(w.focusWidget());
            EXPECT_TRUE(focado && focado->text() == u("&Não"));
            QTest::mouseClick(w.findChild<QPushButton *>(sim ? u("cmdBotao1") : u("cmdBotao2")), Qt::LeftButton);
        });
    }
    // A statement run on the company's file from outside the program.
    void noFicheiro(const QString &sql)
    {
        sqlite3 *db = nullptr;
        // Goes round the program's own connection, so a trigger can be planted without the program
        // taking part. The file must already exist.
        ASSERT_EQ(sqlite3_open_v2(tempFile(companyDatabase() + u(".sqlite")).toUtf8().constData(), &db,
                                  SQLITE_OPEN_READWRITE, nullptr),
                  SQLITE_OK);
        char *erro = nullptr;
        EXPECT_EQ(sqlite3_exec(db, sql.toUtf8().constData(), nullptr, nullptr, &erro), SQLITE_OK) << (erro ? erro : "");
        sqlite3_free(erro);
        sqlite3_close(db);
    }
    // Two occurrences with their ledger rows and transport links, a manual
    // movement, and a complaint naming the first.
    static void comMovimentos()
    {
        // The third occurrence names the first as the one complained about, which lets a test
        // check that deleting the first leaves the complaint alone.
        ocorrencia("0000000001", "2024-03-06", "09:00");
        ocorrencia("0000000002", "2024-03-06", "10:00", "0000000003", "00004");
        ocorrencia("0000000003", "2024-03-07", "08:00", "0000000002", "00003", "00002", "", "0000000001");
        // The last row's number has eight digits, not ten. It looks like the first occurrence's
        // but is a different text, so a deletion that compared the numbers as integers would
        // wrongly take it.
        exec(u("insert into MovAluguerProdutos (NumProcesso,Movimento,Polo,Produto,Quantidade) values "
               "('0000000001','S+','00003','A',1),('0000000001','E+','00001','A',1),"
               "('0000000002','E+','00004','B',1),('00000001','E+','00003','C',1)"));
        exec(u("insert into MovOcorrenciasGTR (NumProcesso,Tipo,Numero,Data) values "
               "('0000000001','GTR','00000010','2024-03-06'),('0000000002','GTR','00000011','2024-03-06')"));
    }
    // Many occurrences of one day, written in one transaction.
    static void muitas(int quantas)
    {
        // A single transaction spares SQLite a commit for each row, which would make thousands of
        // inserts slow.
        wd::ado::Connection &c = wd::gConnEmpresa();
        c.BeginTrans();
        // The number is padded to ten digits and the hour is derived from the counter: 125 gives
        // 02:05. After 1439 the hours start again, so 1500 gives 01:00 and the load order differs
        // from the number order.
        for (int i = 1; i <= quantas; ++i)
            c.Execute(QStringLiteral("insert into MovOcorrencias (NumProcesso,DataRegisto,HoraRegisto,Cliente,Polo,"
                                     "Ocorrencia) values ('%1','2024-03-06','%2','0000000002','00003','00001')")
                          .arg(i, 10, 10, QLatin1Char('0'))
                          .arg(QStringLiteral("%1:%2").arg(i / 60 % 24, 2, 10, QLatin1Char('0')).arg(i % 60, 2, 10, QLatin1Char('0'))),
                      nullptr, wd::ado::adExecuteNoRecords);
        c.CommitTrans();
    }

    bool abreJanela = false; // the stand-in entry form also shows a window
    using Tabelas = QList<QList<QStringList>>;
    // One entry for each of the three tables a deletion touches, in the order occurrences, ledger
    // rows, transport links.
    static Tabelas restantes()
    {
        // Sorted, so two snapshots can be compared directly whatever order the rows were stored
        // in.
        return {rows(u("select NumProcesso from MovOcorrencias order by NumProcesso")),
                rows(u("select NumProcesso,Produto from MovAluguerProdutos order by NumProcesso,Produto")),
                rows(u("select NumProcesso,Numero from MovOcorrenciasGTR order by NumProcesso"))};
    }
};

TEST_F(ListaOcorrencias, OpensOnTodayAndLaterOfAllCustomersWithTheLastRowSelected)
{
    // One minute before the fixed today, so it must be missing from the list opened below.
    ocorrencia("0000000001", "2024-03-05", "23:59");
    // A conclusion date makes the helper also write the hour 17:45; the next row has none and
    // shows both cells empty.
    ocorrencia("0000000002", "2024-03-06", "08:30", "0000000003", "00004", "00002", "2024-03-06");
    ocorrencia("0000000003", "2024-03-07", "07:15", "0000000002", "00003", "00010", "", "0000000002");
    FrmMovOcorrencias *f = abreLista();
    ASSERT_NE(f, nullptr);
    EXPECT_EQ(f->caption(), u("Histórico de Ocorrências"));
    EXPECT_TRUE(qobject_cast<QMdiSubWindow *>(f->parentWidget()) != nullptr);
    EXPECT_EQ(f->control<wd::ui::EDatas>(u("edatDataInicial"))->Conteudo(), u("06-03-2024"));
    EXPECT_EQ(f->control<wd::ui::EDatas>(u("edatDataFinal"))->Conteudo(), QString());
    EXPECT_EQ(f->control<QLabel>(u("lblCliente"))->text(), u("Todos"));
    wd::forms::ListView &lista = f->lvwTabela();
    // The final cell of each row is filled in from the list itself, so this comparison does not
    // test it. The check for the year below does.
    EXPECT_EQ(linhas(lista),
              (QList<QStringList>{{u("06-03-2024"), u("08:30"), u("06-03-2024"), u("17:45"), u("0000000002"),
                                   u("0000000003"), u("Clínica São João, Lda"), u("00004"), u("Loja O'Neil"),
                                   u("Avaria eléctrica"), u("Obs 0000000002"), u(""), u("01"),
                                   lista.cellText(1, 15)},
                                  {u("07-03-2024"), u("07:15"), u(""), u(""), u("0000000003"), u("0000000002"),
                                   u("Hotel Atlântico, S.A."), u("00003"), u("Hotel Atlântico"),
                                   u("Reclamação O'Neil"), u("Obs 0000000003"), u("0000000002"), u("01"),
                                   lista.cellText(2, 15)}}));
    EXPECT_TRUE(lista.cellText(1, 15).contains(u("2024")));
    // These columns are in the list but given no width, so a person does not see them.
    for (int c : {1, 7, 9})
        EXPECT_EQ(lista.columnWidthTwips(c), 0) << c;
    // The row's own text holds NumRegisto, the key passed to the entry form, and not the
    // occurrence number on show.
    EXPECT_EQ(lista.text(2), rows(u("select NumRegisto from MovOcorrencias where NumProcesso='0000000003'"))[0][0]);
    // Two rows are loaded and the later one is selected, ready for the buttons.
    EXPECT_EQ(lista.selectedItem(), 2);
    EXPECT_EQ(QApplication::focusWidget(), &lista);
    auto *sub = qobject_cast<QMdiSubWindow *>(f->parentWidget());
    wd::test::saveScreenshot(sub ? static_cast<QWidget &>(*sub) : static_cast<QWidget &>(*f), u("frmMovOcorrencias"));
    // Every control within the window.
    for (QWidget *w : f->findChildren<QWidget *>(Qt::FindDirectChildrenOnly))
        EXPECT_TRUE(f->rect().contains(w->geometry())) << w->objectName().toStdString();
    clica(*f, "cmdFechar");
    EXPECT_FALSE(wd::forms::isLoaded(u("frmMovOcorrencias")));
    EXPECT_TRUE(prompts().records().isEmpty());
}

TEST_F(ListaOcorrencias, TheCustomerAndThePeriodFilterByRegistrationDateBothEndsIncluded)
{
    // The dates sit on and just outside the edges of March, so a bound that was off by one day or
    // left out an end would change the result.
    ocorrencia("0000000001", "2024-02-29", "10:00");
    ocorrencia("0000000002", "2024-03-01", "10:00", "0000000003", "00004");
    // Registered on 5 March but concluded on 1 April: it must appear in searches for March and not
    // in those starting in April.
    ocorrencia("0000000003", "2024-03-05", "10:00", "0000000002", "00003", "00001", "2024-04-01");
    ocorrencia("0000000004", "2024-03-31", "10:00", "0000000003", "00004");
    ocorrencia("0000000005", "2024-04-01", "10:00");
    struct Caso {
        const char *cliente, *inicial, *final;
        QStringList esperados;
        const char *rotulo;
    };
    // All the cases run on one open form, so each begins with the previous filter still in the
    // boxes. An empty field therefore also tests that a filter can be removed.
    const Caso casos[] = {
        {"", "", "", {"0000000001", "0000000002", "0000000003", "0000000004", "0000000005"}, "Todos"},
        {"0000000002", "", "", {"0000000001", "0000000003", "0000000005"}, "Hotel Atlântico, S.A."},
        {"", "01-03-2024", "31-03-2024", {"0000000002", "0000000003", "0000000004"}, "Todos"},
        {"0000000003", "01-03-2024", "31-03-2024", {"0000000002", "0000000004"}, "Clínica São João, Lda"},
        {"", "05-03-2024", "05-03-2024", {"0000000003"}, "Todos"}, // the conclusion date plays no part
        {"", "", "29-02-2024", {"0000000001"}, "Todos"},
        {"", "01-04-2024", "", {"0000000005"}, "Todos"},
        {"0000000003", "01-04-2024", "", {}, "Clínica São João, Lda"},
    };
    FrmMovOcorrencias *f = abreLista();
    ASSERT_NE(f, nullptr);
    for (const Caso &c : casos) {
        SCOPED_TRACE(std::string(c.cliente) + " " + c.inicial + " " + c.final);
        filtra(*f, u(c.cliente), u(c.inicial), u(c.final));
        EXPECT_EQ(numeros(*f), c.esperados);
        EXPECT_EQ(f->control<QLabel>(u("lblCliente"))->text(), u(c.rotulo));
        // Holds for the empty result too, where no row is selected and both sides are 0.
        EXPECT_EQ(f->lvwTabela().selectedItem(), f->lvwTabela().itemCount());
        EXPECT_EQ(QApplication::focusWidget(), &f->lvwTabela());
    }
    EXPECT_TRUE(prompts().records().isEmpty());
}

TEST_F(ListaOcorrencias, RowsWithoutTheirCustomerPoleOrKindAreNotListed)
{
    ocorrencia("0000000001", "2024-03-06", "08:00");
    ocorrencia("0000000002", "2024-03-06", "09:00", "0000000099");              // no such customer
    ocorrencia("0000000003", "2024-03-06", "10:00", "0000000002", "00099");     // no such pole
    ocorrencia("0000000004", "2024-03-06", "11:00", "0000000002", "00003", "00099"); // no such kind
    // Written by hand because the helper always fills in a customer. Here the column is left out
    // of the insert altogether.
    exec(u("insert into MovOcorrencias (NumProcesso,DataRegisto,HoraRegisto,Polo,Ocorrencia) values "
           "('0000000005','2024-03-06','12:00','00003','00001')")); // no customer at all
    ocorrencia("0000000006", "2024-03-06", "13:00", "0000000003", "00004", "00010");
    FrmMovOcorrencias *f = abreLista();
    ASSERT_NE(f, nullptr);
    // Each row with a missing partner is dropped without a message; only the first and the last
    // have customer, pole and kind.
    EXPECT_EQ(numeros(*f), (QStringList{u("0000000001"), u("0000000006")}));
}

TEST_F(ListaOcorrencias, RowsFollowRegistrationDateAndHourAlsoAfterAHeaderClick)
{
    ocorrencia("0000000001", "2024-03-07", "08:00");
    ocorrencia("0000000002", "2024-03-06", "14:10");
    ocorrencia("0000000003", "2024-03-06", "09:05");
    ocorrencia("0000000004", "2024-03-10", "00:00");
    ocorrencia("0000000005", "2024-03-07", "07:59");
    // The order goes by date, then hour: 6 March 09:05 and 14:10, 7 March 07:59 and 08:00, then 10
    // March. The numbers are shuffled so that sorting by them would fail.
    const QStringList ordem{u("0000000003"), u("0000000002"), u("0000000005"), u("0000000001"), u("0000000004")};
    FrmMovOcorrencias *f = abreLista();
    ASSERT_NE(f, nullptr);
    wd::forms::ListView &lista = f->lvwTabela();
    EXPECT_EQ(numeros(*f), ordem);
    EXPECT_EQ(lista.selectedItem(), 5);
    // Two clicks on the same header, so the list ends up sorted in the second of its directions.
    clicaCabecalho(lista, 6);
    clicaCabecalho(lista, 6);
    EXPECT_TRUE(lista.columnText(6).endsWith(u("(Asc.)")) || lista.columnText(6).endsWith(u("(Des.)")));
    EXPECT_NE(numeros(*f), ordem); // one of the two directions is the reverse
    const QString marcado = lista.columnText(6);
    // A new search brings back the order by date and hour, while the mark on the clicked header
    // stays as it was.
    clica(*f, "cmdPesquisar");
    EXPECT_EQ(numeros(*f), ordem);
    EXPECT_EQ(lista.columnText(6), marcado);
    EXPECT_EQ(lista.selectedItem(), 5);
}

TEST_F(ListaOcorrencias, EachButtonAndADoubleClickOpenTheEntryFormInItsMode)
{
    ocorrencia("0000000001", "2024-03-06", "08:00");
    ocorrencia("0000000002", "2024-03-06", "09:00");
    FrmMovOcorrencias *f = abreLista();
    ASSERT_NE(f, nullptr);
    wd::forms::ListView &lista = f->lvwTabela();
    // Reads the record keys from the rows; these are what the entry form should be given.
    const qint32 primeiro = lista.text(1).toInt(), segundo = lista.text(2).toInt();
    // Adding has no record behind it, so the callback gets 0 even though a row is selected.
    clica(*f, "cmdAdicionar");
    clica(*f, "cmdAlterar"); // the last row, selected by the load
    clicaLinha(lista, 1);
    clica(*f, "cmdVer");
    // The row clicked for cmdVer stays selected, so the complaint is opened for the first
    // occurrence as well.
    clica(*f, "cmdReclamacao");
    duploCliqueLinha(lista, 2);
    // The list is compared as a whole, so a missing, extra or misplaced opening fails. A double
    // click asks for the same mode as cmdAlterar.
    EXPECT_EQ(aberturas, (QList<AberturaEdicao>{{kEntrada, 0, u("N")},
                                                {kEntrada, segundo, u("A")},
                                                {kEntrada, primeiro, u("V")},
                                                {kEntrada, primeiro, u("R")},
                                                {kEntrada, segundo, u("A")}}));
    EXPECT_EQ(lista.itemCount(), 2); // opening reloads nothing
    EXPECT_TRUE(prompts().records().isEmpty());
}

TEST_F(ListaOcorrencias, AnEmptyListLeavesEveryButtonButAdicionarIdle)
{
    FrmMovOcorrencias *f = abreLista();
    ASSERT_NE(f, nullptr);
    EXPECT_EQ(f->lvwTabela().itemCount(), 0);
    // With no row there is no record to act on, so these clicks must neither open a form nor bring
    // up a message.
    for (const char *b : {"cmdAlterar", "cmdVer", "cmdReclamacao", "cmdDocTransporte", "cmdEliminar"})
        clica(*f, b);
    // The list has no row to aim at, so the double click lands on its empty area.
    QTest::mouseDClick(f->lvwTabela().viewport(), Qt::LeftButton, {}, QPoint(20, 20));
    settle();
    EXPECT_TRUE(aberturas.isEmpty());
    EXPECT_TRUE(prompts().records().isEmpty());
    clica(*f, "cmdAdicionar");
    EXPECT_EQ(aberturas, (QList<AberturaEdicao>{{kEntrada, 0, u("N")}}));
}

TEST_F(ListaOcorrencias, WithoutTheEntryFormTheButtonsSayWhichActionFailed)
{
    ocorrencia("0000000001", "2024-03-06", "08:00");
    // Takes away the opener that SetUp() registered, so every button that needs the entry form has
    // to fail.
    wd::service::registaFormularioEdicao(kEntrada, {});
    FrmMovOcorrencias *f = abreLista();
    ASSERT_NE(f, nullptr);
    // Four messages are queued in the order the buttons are pressed below. Each title must name
    // its own action.
    for (const char *accao : {"Adicionar", "Alterar", "Ver", "Reclamação"})
        prompts().expectMessage(u("frmMovOcorrenciasINS"), [accao](const wd::forms::Prompt &p) {
            EXPECT_EQ(p.title, u("Histórico de Ocorrências -> ") + u(accao));
            return wd::forms::vbOK;
        });
    for (const char *b : {"cmdAdicionar", "cmdAlterar", "cmdVer", "cmdReclamacao"})
        clica(*f, b);
}

TEST_F(ListaOcorrencias, DeletingTakesTheOccurrenceItsLedgerRowsAndLinksAndNothingElse)
{
    comMovimentos();
    // Turns the general log on, so the deletion leaves the row checked at the end.
    exec(u("update UtilConfGeral set ActivaLogGeral=1"));
    FrmMovOcorrencias *f = abreLista();
    ASSERT_NE(f, nullptr);
    ASSERT_EQ(numeros(*f), (QStringList{u("0000000001"), u("0000000002"), u("0000000003")}));
    clicaLinha(f->lvwTabela(), 1);
    confirma(true);
    clica(*f, "cmdEliminar");
    // The first occurrence is gone with both its ledger rows and its link. The eight-digit ledger
    // row of product C is still there.
    EXPECT_EQ(restantes(), (Tabelas{{{u("0000000002")}, {u("0000000003")}},
                                    {{u("0000000002"), u("B")}, {u("00000001"), u("C")}},
                                    {{u("0000000002"), u("00000011")}}}));
    // The complaint that names it stays.
    EXPECT_EQ(rows(u("select NumProcessoReclamado from MovOcorrencias where NumProcesso='0000000003'"))[0][0],
              u("0000000001"));
    EXPECT_EQ(numeros(*f), (QStringList{u("0000000002"), u("0000000003")}));
    // The selection stays at the position of the deleted row, where the next occurrence now
    // stands, and does not jump to the last row as on opening.
    EXPECT_EQ(f->lvwTabela().selectedItem(), 1);
    EXPECT_EQ(f->focusWidget(), &f->lvwTabela());
    // Exactly one log row is expected, with the customer as Terceiro and the number and pole of
    // the deleted occurrence in the remark.
    EXPECT_EQ(rows(u("select Modulo,Accao,Terceiro,Observa,Descricao from LogGeral")),
              (QList<QStringList>{{u("TB"), u("E"), u("0000000002"), u("Nº 0000000001 Pólo: 00003"),
                                   u("Histórico de Ocorrências")}}));
    EXPECT_FALSE(wd::gEmTransaccao());
}

TEST_F(ListaOcorrencias, AnsweringNaoDeletesNothing)
{
    comMovimentos();
    // Taken before the list opens, as the state that must still be found after the "no".
    const Tabelas antes = restantes();
    FrmMovOcorrencias *f = abreLista();
    ASSERT_NE(f, nullptr);
    clicaLinha(f->lvwTabela(), 2);
    confirma(false);
    clica(*f, "cmdEliminar");
    EXPECT_EQ(restantes(), antes);
    EXPECT_EQ(f->lvwTabela().itemCount(), 3);
    // Row 2 is neither the first nor the last, so this shows that the clicked row kept the
    // selection.
    EXPECT_EQ(f->lvwTabela().selectedItem(), 2);
}

TEST_F(ListaOcorrencias, AFailingDeleteRollsBackAllThreeTablesAndIsReported)
{
    comMovimentos();
    const Tabelas antes = restantes();
    // The last of the three deletions fails.
    noFicheiro(u("CREATE TRIGGER falha_injectada BEFORE DELETE ON MovAluguerProdutos "
                 "BEGIN SELECT RAISE(ABORT, 'falha injectada'); END"));
    FrmMovOcorrencias *f = abreLista();
    ASSERT_NE(f, nullptr);
    clicaLinha(f->lvwTabela(), 1);
    confirma(true);
    // Follows the confirmation in the queue, since the deletion only fails after the "yes".
    prompts().expectMessage(u("MovAluguerProdutos"), [](const wd::forms::Prompt &p) {
        EXPECT_EQ(p.title, u("Histórico de Ocorrências -> Eliminar"));
        return wd::forms::vbOK;
    });
    clica(*f, "cmdEliminar");
    EXPECT_EQ(restantes(), antes);
    EXPECT_EQ(f->lvwTabela().itemCount(), 3);
    EXPECT_FALSE(wd::gEmTransaccao());
    // Without the fault the same row goes.
    noFicheiro(u("DROP TRIGGER falha_injectada"));
    // Repeating the same deletion shows that the failure left no open transaction or stale state
    // behind to block the next one.
    clicaLinha(f->lvwTabela(), 1);
    confirma(true);
    clica(*f, "cmdEliminar");
    EXPECT_EQ(numeros(*f), (QStringList{u("0000000002"), u("0000000003")}));
    EXPECT_EQ(rows(u("select count(*) from MovAluguerProdutos where NumProcesso='0000000001'"))[0][0], u("0"));
}

TEST_F(ListaOcorrencias, TheEntryFormFindsTheSearchButtonAndReloadsWithTheFilterOnScreen)
{
    ocorrencia("0000000001", "2024-03-06", "08:00");
    FrmMovOcorrencias *f = abreLista();
    ASSERT_NE(f, nullptr);
    filtra(*f, u("0000000002"), u("06-03-2024"), u(""));
    // Both rows are written while the list is open. The first fits the filter on screen; the
    // second belongs to another customer.
    ocorrencia("0000000002", "2024-03-06", "09:00");
    ocorrencia("0000000003", "2024-03-06", "10:00", "0000000003", "00004");
    // What the entry form does after a save.
    QString nome = u("frmMovOcorrencias");
    ASSERT_TRUE(wd::gRavo().IsLoaded(nome));
    wd::forms::Form *lista = wd::forms::FormRegistry::instance().find(u("frmMovOcorrencias"));
    ASSERT_NE(lista, nullptr);
    // The entry form reaches the button by its object name, so renaming cmdPesquisar would break
    // the refresh after a save.
    auto *pesquisar = lista->findChild<QPushButton *>(u("cmdPesquisar"));
    ASSERT_NE(pesquisar, nullptr);
    pesquisar->click();
    settle();
    // The new row of the chosen customer appears and the other customer's does not, so the reload
    // used the filter and not the defaults of opening.
    EXPECT_EQ(numeros(*f), (QStringList{u("0000000001"), u("0000000002")}));
    EXPECT_EQ(f->lvwTabela().selectedItem(), 2);
}

TEST_F(ListaOcorrencias, AFailingSearchIsReportedAndLeavesTheListEmpty)
{
    ocorrencia("0000000001", "2024-03-06", "08:00");
    FrmMovOcorrencias *f = abreLista();
    ASSERT_NE(f, nullptr);
    ASSERT_EQ(f->lvwTabela().itemCount(), 1);
    // The list joins this table for the kind of occurrence, so the next search cannot run.
    exec(u("drop table TabOcorrencias"));
    prompts().expectMessage(u("Tabela Inexistente"), [](const wd::forms::Prompt &p) {
        EXPECT_EQ(p.title, u("Histórico de Ocorrências -> Pesquisar"));
        return wd::forms::vbOK;
    });
    clica(*f, "cmdPesquisar");
    // The row shown before the failure must not remain, since it would look like a result of the
    // failed search.
    EXPECT_EQ(f->lvwTabela().itemCount(), 0);
}

TEST_F(ListaOcorrencias, AUserDeniedEliminarHasItDisabled)
{
    ocorrencia("0000000001", "2024-03-06", "08:00");
    // The user and the rights are set before the list opens, so they are in place when it sets up
    // its buttons.
    wd::gUtilizador() = u("02");
    const QString form = u("frmMovOcorrencias"), caption = u("Histórico de Ocorrências");
    concede(u("02"), form, caption, QString(), 1);
    // Grants every button of the form except cmdEliminar, so only that one may be disabled.
    for (const QString &b : FrmMovOcorrencias::botoes())
        concede(u("02"), form, caption, b, b == QLatin1String("cmdEliminar") ? 0 : 1);
    FrmMovOcorrencias *f = abreLista();
    ASSERT_NE(f, nullptr);
    EXPECT_FALSE(f->control(u("cmdEliminar"))->isEnabled());
    EXPECT_TRUE(f->control(u("cmdAlterar"))->isEnabled());
    clica(*f, "cmdEliminar");
    EXPECT_TRUE(prompts().records().isEmpty());
    // The click on the disabled button neither asked for confirmation nor touched the table.
    EXPECT_EQ(rows(u("select count(*) from MovOcorrencias"))[0][0], u("1"));
}

TEST_F(ListaOcorrencias, AnUnknownCustomerIsRefusedByTheLookupAndTheSearchListsAll)
{
    ocorrencia("0000000001", "2024-03-06", "08:00");
    ocorrencia("0000000002", "2024-03-06", "09:00", "0000000003", "00004");
    FrmMovOcorrencias *f = abreLista();
    ASSERT_NE(f, nullptr);
    // Queued before the filter is typed, because the message comes from the lookup when the focus
    // leaves the customer box.
    prompts().expectMessage(u("Cliente Inexistente"), wd::forms::vbOK);
    filtra(*f, u("0000000777"), u("06-03-2024"), u(""));
    // The refused code is cleared from the box, so the search that follows has no customer to
    // filter by and lists both rows.
    EXPECT_EQ(f->control<QLineEdit>(u("txtCliente"))->text(), QString());
    EXPECT_EQ(f->control<QLabel>(u("lblCliente"))->text(), u("Todos"));
    EXPECT_EQ(numeros(*f), (QStringList{u("0000000001"), u("0000000002")}));
}

TEST_F(ListaOcorrencias, AnOccurrenceWithoutANumberIsDeletedAloneNotWithEveryRowLackingOne)
{
    // Two occurrences share the empty number, so the number cannot tell them apart and deleting by
    // it would take both.
    ocorrencia("", "2024-03-06", "08:00");
    ocorrencia("", "2024-03-06", "09:00", "0000000003", "00004");
    exec(u("insert into MovAluguerProdutos (NumProcesso,Movimento,Polo,Produto,Quantidade) values "
           "('','E+','00003','A',1)"));
    exec(u("insert into MovOcorrenciasGTR (NumProcesso,Tipo,Numero) values ('','GTR','00000001')"));
    FrmMovOcorrencias *f = abreLista();
    ASSERT_NE(f, nullptr);
    ASSERT_EQ(f->lvwTabela().itemCount(), 2);
    // The row of 08:00, customer 0000000002. The one left at the end must be customer 0000000003.
    clicaLinha(f->lvwTabela(), 1);
    confirma(true);
    clica(*f, "cmdEliminar");
    EXPECT_EQ(rows(u("select Cliente from MovOcorrencias")), (QList<QStringList>{{u("0000000003")}}));
    // The ledger row and the link with an empty number belong to no particular occurrence, so both
    // stay.
    EXPECT_EQ(rows(u("select count(*) from MovAluguerProdutos"))[0][0], u("1"));
    EXPECT_EQ(rows(u("select count(*) from MovOcorrenciasGTR"))[0][0], u("1"));
    EXPECT_EQ(f->lvwTabela().itemCount(), 1);
}

TEST_F(ListaOcorrencias, ALongLoadLetsWindowMessagesRunAndASearchPressedMeanwhileFollowsIt)
{
    // Enough rows for the load to let pending events run before it ends, which the test needs to
    // step in halfway.
    constexpr int quantas = 6000;
    muitas(quantas);
    FrmMovOcorrencias *f = abreLista();
    ASSERT_NE(f, nullptr);
    ASSERT_EQ(f->lvwTabela().itemCount(), quantas);
    int aMeio = -1, seleccionada = -1;
    // Queued now but run only when the load lets events through. The captured variables are still
    // alive then, because clica() has not returned.
    QTimer::singleShot(0, f, [&] {
        aMeio = f->lvwTabela().itemCount();
        seleccionada = f->lvwTabela().selectedItem();
        // Saved meanwhile, then the search pressed again.
        ocorrencia("0000009999", "2024-03-07", "00:00");
        // This search arrives while the first is still filling the list. It must neither be lost
        // nor mix its rows with those being added.
        QTest::mouseClick(f->control<QPushButton>(u("cmdPesquisar")), Qt::LeftButton);
    });
    clica(*f, "cmdPesquisar");
    // A count strictly between 0 and 6000 shows that the timer really fired during the load, not
    // before or after it.
    EXPECT_GT(aMeio, 0);
    EXPECT_LT(aMeio, quantas);
    EXPECT_EQ(seleccionada, aMeio); // the latest row in view meanwhile
    // The row saved halfway is included, giving 6001 with no duplicates: the second search ran in
    // full after the first. Its date of 7 March puts it last.
    EXPECT_EQ(f->lvwTabela().itemCount(), quantas + 1);
    EXPECT_EQ(f->lvwTabela().selectedItem(), quantas + 1);
    EXPECT_EQ(numeros(*f).last(), u("0000009999"));
    // Closed while rows are added, the load stops.
    QTimer::singleShot(0, f, [f] { QTest::mouseClick(f->control<QPushButton>(u("cmdFechar")), Qt::LeftButton); });
    clica(*f, "cmdPesquisar");
    settle();
    // Asked by name, since f may no longer point to a live form once the window has closed.
    EXPECT_FALSE(wd::forms::isLoaded(u("frmMovOcorrencias")));
}

TEST_F(ListaOcorrencias, WhileTheEntryFormIsOpenTheListHandsItTheFocus)
{
    // Has to be set before the button is pressed; otherwise the callback only records the opening
    // and there is no window to take the focus.
    abreJanela = true;
    FrmMovOcorrencias *f = abreLista();
    ASSERT_NE(f, nullptr);
    clica(*f, "cmdAdicionar");
    auto *entrada = dynamic_cast<wd::test::FrmEdicaoTeste *>(wd::forms::FormRegistry::instance().find(kEntrada));
    ASSERT_NE(entrada, nullptr);
    auto &m = menu();
    EXPECT_EQ(m.activeChild(), entrada);
    // The click on the list would normally activate its window. The entry form must still be the
    // active one once the events have settled.
    QTest::mouseClick(f->lvwTabela().viewport(), Qt::LeftButton, {}, QPoint(20, 20));
    wd::test::settle(4);
    EXPECT_EQ(m.activeChild(), entrada);
    entrada->unload();
    wd::test::settle(3);
    // With the entry form unloaded, the list may keep the focus when activated, and it goes to the
    // rows.
    m.mdiArea()->setActiveSubWindow(qobject_cast<QMdiSubWindow *>(f->parentWidget()));
    wd::test::settle(4);
    EXPECT_EQ(m.activeChild(), f);
    EXPECT_EQ(f->focusWidget(), &f->lvwTabela());
}

} // namespace frm_mov_ocorrencias_test
