// The product-movement list opened from the menu as a person uses it: its
// filter, its order, the entry form it opens and the delete of one row.

#include "movimentos_fixture.h"

#include "platform/forms/constants.h"
#include "support/screenshot.h"

#include <QApplication>
#include <QHeaderView>
#include <QDate>
#include <QMdiSubWindow>

#include <algorithm>

namespace movimentos_lista_test {

using namespace wd::test;
using wd::forms::ListView;
using wd::service::FrmMovProdutos;
using wd::service::FrmMovProdutosINS;

// Drives the movement list through the shared fixture: a test stores rows with movimento, opens
// the list with abreLista, types and clicks, then compares what the list, the database and the
// prompts hold. Rows have to be stored before the search that should show them, because the list
// keeps what its last search read. A window or prompt has to be announced before the click that
// raises it, since the click returns only after it has been answered. List rows and columns count
// from 1, while Qt's header sections count from 0.
QString u(const char *t) { return QString::fromUtf8(t); }
QString diaISO(int dias) { return QDate::currentDate().addDays(dias).toString(u("yyyy-MM-dd")); }

class MovimentosLista : public MovimentosTest {
protected:
    // Reads the record numbers from row 1 downwards, as the text of the cells, so that comparing
    // the result checks both which rows are listed and their order.
    static QStringList numeros(ListView &lista)
    {
        QStringList out;
        for (int i = 1; i <= lista.itemCount(); ++i)
            out << wd::gRavo().lvw_GetValue(lista, i, u("NumRegisto"));
        return out;
    }
    // Gives the 1-based position of the column with this tag. Case is ignored, so "estado" finds
    // "Estado". An unknown tag marks the test as failed but still returns 1, which lets the caller
    // go on with a usable index.
    static int coluna(ListView &lista, const QString &tag)
    {
        for (int col = 1; col <= lista.columnHeaderCount(); ++col)
            if (lista.columnTag(col).compare(tag, Qt::CaseInsensitive) == 0)
                return col;
        ADD_FAILURE() << tag.toStdString();
        return 1;
    }
    // Clicks the list's button; the entry form it opens is answered by `pessoa`.
    void abreEntradaPelaLista(FrmMovProdutos &f, const char *botao, std::function<void(FrmMovProdutosINS &)> pessoa)
    {
        // Announced before the click because the form is modal: clica does not return until pessoa
        // has finished with it.
        prompts().expectWindow(QString::fromLatin1(FrmMovProdutosINS::FormName), [pessoa](QWidget &w) {
            auto *e = dynamic_cast<FrmMovProdutosINS *>(&w);
            // A fatal assertion inside a lambda leaves only the lambda, so the test itself carries
            // on after it.
            ASSERT_NE(e, nullptr);
            settle();
            pessoa(*e);
        });
        clica(f, botao);
        // pessoa has to close the form itself, by saving or by its close button; a form left open
        // is caught here.
        EXPECT_FALSE(wd::forms::isLoaded(QString::fromLatin1(FrmMovProdutosINS::FormName)));
    }
    // Like numeros, but for NumProcesso, the number a test chooses itself. Two rows may share it,
    // so it does not identify a row.
    static QStringList processos(ListView &lista)
    {
        QStringList out;
        for (int i = 1; i <= lista.itemCount(); ++i)
            out << wd::gRavo().lvw_GetValue(lista, i, u("NumProcesso"));
        return out;
    }
};

TEST_F(MovimentosLista, ItOpensOnTodayOnwardsForEveryProductWithTheLastRowSelected)
{
    // Yesterday's row lies before the default start date. It shares its number with tomorrow's
    // row, so if it were listed the result would have three entries instead of two.
    movimento(u("00000001"), u("E+"), u("00002"), u("ASP-001"), diaISO(-1), u("09:00"));
    // movimento returns the NumRegisto of the stored row, which the update below uses to reach
    // this row alone.
    const qint32 hoje = movimento(u("00000002"), u("E+"), u("00003"), u("ASP-001"), diaISO(0), u("11:00"), 3);
    exec(u("update MovAluguerProdutos set Observacao='Instalado na receção', Estado='P' where NumRegisto=%1")
             .arg(hoje));
    exec(u("update Produtos set DescricaoBorvan='Modelo 2024' where Codigo='ASP-001'"));
    movimento(u("00000001"), u("S+"), u("00002"), u("BOM-002"), diaISO(1), u("08:00"));
    // Rows whose pole or product is unknown are not listed.
    movimento(u("00000003"), u("E+"), u("00099"), u("ASP-001"), diaISO(0));
    movimento(u("00000004"), u("E+"), u("00002"), u("NAO-EXISTE"), diaISO(0));

    FrmMovProdutos *f = abreLista();
    ASSERT_NE(f, nullptr);
    EXPECT_EQ(f->caption(), u("Histórico de Movimentos de Produtos"));
    EXPECT_TRUE(qobject_cast<QMdiSubWindow *>(f->parentWidget()) != nullptr);
    EXPECT_EQ(rotulo(*f, "lblProduto"), u("Todos"));
    EXPECT_EQ(c<wd::ui::EDatas>(*f, "edatDataInicial")->Conteudo(),
              QDate::currentDate().toString(u("dd-MM-yyyy")));
    EXPECT_EQ(c<wd::ui::EDatas>(*f, "edatDataFinal")->Conteudo(), QString());
    ListView &lista = f->lvwTabela();
    // Today's row was stored before tomorrow's, so it has the lower record number and comes first.
    EXPECT_EQ(processos(lista), (QStringList{u("00000002"), u("00000001")}));
    EXPECT_EQ(lista.selectedItem(), 2);
    EXPECT_EQ(QApplication::focusWidget(), &lista);
    // The cells of a row, the hidden ones too.
    wd::Ravo &ravo = wd::gRavo();
    const QStringList campos{u("Data"),          u("Hora"),       u("NumProcesso"),      u("Movimento"),
                             u("Quantidade"),    u("Polo"),       u("PoloDescricao"),    u("Produto"),
                             u("ProdutoDescricao"), u("DescricaoBorvan"), u("Observacao"), u("Estado"),
                             u("Utilizador")};
    // The quantity with the company's decimals for quantities.
    const QString quantidade = u("3.") + QString(wd::parametrosGerais().gCasasDecimaisQuant, u'0');
    QStringList celulas;
    for (const QString &campo : campos)
        celulas << ravo.lvw_GetValue(lista, 1, campo);
    // Compared as one list, so the values must stay in the order of campos.
    EXPECT_EQ(celulas, (QStringList{QDate::currentDate().toString(u("dd-MM-yyyy")), u("11:00"), u("00000002"),
                                    u("E+"), quantidade, u("00003"), u("Hotel Atlântico - Receção"), u("ASP-001"),
                                    u("Aspirador Industrial 30L"), u("Modelo 2024"), u("Instalado na receção"),
                                    u("P"), u("02")}));
    // Width 0 hides a column without removing it: its cells can still be read by tag, as numeros
    // does with NumRegisto.
    for (const char *oculta : {"NumRegisto", "Quantidade", "Polo", "Produto"})
        EXPECT_EQ(lista.columnWidthTwips(coluna(lista, u(oculta))), 0) << oculta;
    // What is seen is not cut.
    for (const char *vista : {"Data", "NumProcesso", "Movimento", "estado"}) {
        const int col = coluna(lista, u(vista));
        // The wider of the first row's text and the column title, each measured in its own font;
        // the column has to be wider than both.
        const int precisa = std::max(lista.fontMetrics().horizontalAdvance(lista.cellText(1, col)),
                                     lista.horizontalHeader()->fontMetrics().horizontalAdvance(lista.columnText(col)));
        EXPECT_GT(lista.horizontalHeader()->sectionSize(col - 1), precisa) << vista;
    }
    auto *sub = qobject_cast<QMdiSubWindow *>(f->parentWidget());
    // The check on the MDI parent above does not stop the test, so the form itself is the fallback
    // when there is no subwindow.
    saveScreenshot(sub ? static_cast<QWidget &>(*sub) : static_cast<QWidget &>(*f), u("frmMovProdutos"));
}

TEST_F(MovimentosLista, TheFilterTakesOneProductAndAnInclusivePeriod)
{
    movimento(u("00000001"), u("E+"), u("00002"), u("ASP-001"), u("2024-03-01"));
    movimento(u("00000002"), u("E+"), u("00002"), u("ASP-001"), u("2024-03-05"));
    movimento(u("00000003"), u("E+"), u("00002"), u("BOM-002"), u("2024-03-05"));
    movimento(u("00000004"), u("E+"), u("00002"), u("ASP-001"), u("2024-03-09"));
    FrmMovProdutos *f = abreLista();
    ASSERT_NE(f, nullptr);
    struct Caso {
        const char *produto, *inicio, *fim;
        QStringList esperados;
    };
    // Dates are typed as dd-MM-yyyy although the rows are stored as yyyy-MM-dd. In the fourth
    // case, ASP-001 from 2 to 9 March, number 1 is too early and number 3 is another product,
    // while number 4 stays because the last day counts. An empty date leaves that side of the
    // period open.
    const Caso casos[] = {
        {"", "", "", {u("00000001"), u("00000002"), u("00000003"), u("00000004")}},
        {"ASP-001", "", "", {u("00000001"), u("00000002"), u("00000004")}},
        {"", "05-03-2024", "05-03-2024", {u("00000002"), u("00000003")}},
        {"ASP-001", "02-03-2024", "09-03-2024", {u("00000002"), u("00000004")}},
        {"", "", "01-03-2024", {u("00000001")}},
    };
    for (const Caso &k : casos) {
        SCOPED_TRACE(std::string(k.produto) + " " + k.inicio + " " + k.fim);
        // All cases share one form, so each one writes all three fields, the empty ones too;
        // otherwise the previous case's filter would remain.
        escreve(*f, "txtProduto", u(k.produto));
        // The label has to follow the product as soon as it is typed, before any search.
        EXPECT_EQ(rotulo(*f, "lblProduto"), *k.produto ? u("Aspirador Industrial 30L") : u("Todos"));
        escreveData(*f, "edatDataInicial", u(k.inicio));
        escreveData(*f, "edatDataFinal", u(k.fim));
        clica(*f, "cmdPesquisar");
        EXPECT_EQ(processos(f->lvwTabela()), k.esperados);
        EXPECT_EQ(QApplication::focusWidget(), &f->lvwTabela());
    }
    EXPECT_TRUE(prompts().records().isEmpty());
}

TEST_F(MovimentosLista, RowsComeInTheOrderOfTheRecordNumbersTextUntilAHeaderIsClicked)
{
    // Ten rows, the latest movement first in record order.
    for (int i = 1; i <= 10; ++i)
        movimento(QStringLiteral("%1").arg(i, 8, 10, QLatin1Char('0')), u("E+"), u("00002"), u("ASP-001"),
                  diaISO(10 - i));
    FrmMovProdutos *f = abreLista();
    ASSERT_NE(f, nullptr);
    ListView &lista = f->lvwTabela();
    // Not by date and hour (10, 9, ..., 1) but by the record number's text.
    EXPECT_EQ(numeros(lista), (QStringList{u("1"), u("10"), u("2"), u("3"), u("4"), u("5"), u("6"), u("7"), u("8"),
                                           u("9")}));
    // The last row is selected on opening, and in text order that is record 9, not record 10.
    EXPECT_EQ(lista.selectedItem(), 10);
    // Row 0 stands for the selected row, here row 10.
    EXPECT_EQ(wd::gRavo().lvw_GetValue(lista, 0, u("NumRegisto")), u("9"));
    // A header click sorts by its column, one way or the other.
    const int numero = coluna(lista, u("NumProcesso"));
    QHeaderView *h = lista.horizontalHeader();
    // Clicks the middle of the title, away from the section edges, where a press would start a
    // resize instead of a sort.
    QTest::mouseClick(h->viewport(), Qt::LeftButton, {},
                      QPoint(h->sectionViewportPosition(numero - 1) + h->sectionSize(numero - 1) / 2, h->height() / 2));
    settle();
    QStringList crescente;
    for (int i = 1; i <= 10; ++i)
        crescente << QString::number(i);
    const QStringList decrescente(crescente.rbegin(), crescente.rend());
    // Sorting adds a bracketed suffix to the title, so only its beginning is compared.
    EXPECT_TRUE(lista.columnText(numero).startsWith(u("Número (")));
    // The numbers are padded to eight digits and were given out in record order, so sorting them
    // as text gives records 1 to 10 or the reverse. Either direction is accepted.
    EXPECT_TRUE(numeros(lista) == crescente || numeros(lista) == decrescente)
        << numeros(lista).join(u(",")).toStdString();
    // A new search keeps the clicked column and direction.
    const QStringList clicada = numeros(lista);
    clica(*f, "cmdPesquisar");
    EXPECT_EQ(numeros(lista), clicada);
}

TEST_F(MovimentosLista, DeletingRemovesOneRowOnlyAndNaoDeletesNothing)
{
    // A transfer: its exit and its entry.
    movimento(u("00000001"), u("S+"), u("00002"), u("ASP-001"), diaISO(0), u("09:00"));
    movimento(u("00000001"), u("E+"), u("00003"), u("ASP-001"), diaISO(0), u("09:00"));
    FrmMovProdutos *f = abreLista();
    ASSERT_NE(f, nullptr);
    ListView &lista = f->lvwTabela();
    ASSERT_EQ(lista.itemCount(), 2);
    // Finds the exit by its type, so the test does not depend on which of the two rows is listed
    // first.
    const int saida = wd::gRavo().lvw_GetValue(lista, 1, u("Movimento")) == u("S+") ? 1 : 2;
    clicaLinha(lista, saida);
    prompts().expectWindowButton(u("Confirma a Eliminação do Registo Seleccionado?"), u("Não"));
    clica(*f, "cmdEliminar");
    EXPECT_EQ(lista.itemCount(), 2);
    // The table is counted as well as the list, as a row could vanish from one and not from the
    // other.
    EXPECT_EQ(conta(u("select count(*) from MovAluguerProdutos")), 2);

    prompts().expectWindowButton(u("Confirma a Eliminação do Registo Seleccionado?"), u("Sim"));
    clica(*f, "cmdEliminar");
    EXPECT_EQ(lista.itemCount(), 1);
    EXPECT_EQ(wd::gRavo().lvw_GetValue(lista, 1, u("Movimento")), u("E+"));
    // Both rows share number, product, day and hour, so this holds only if the delete picks out
    // the single record and not the whole transfer.
    EXPECT_EQ(rows(u("select Movimento,Polo from MovAluguerProdutos")),
              (QList<QStringList>{{u("E+"), u("00003")}}));
    // Exactly one log line is expected, so the delete answered with "Não" must have left none. Its
    // remark names pole 00002, that of the deleted exit.
    EXPECT_EQ(rows(u("select Modulo,Accao,Produto,Observa,Descricao,Utilizador from LogGeral")),
              (QList<QStringList>{{u("TB"), u("E"), u("ASP-001"), u("Pólo: 00002"),
                                   u("Histórico de Movimentos de Produtos"), u("01")}}));
    EXPECT_EQ(lista.selectedItem(), 1);
    EXPECT_EQ(f->focusWidget(), &lista);
    EXPECT_FALSE(wd::gEmTransaccao());
}

TEST_F(MovimentosLista, AFailedDeleteIsReportedAndTheRowStays)
{
    movimento(u("00000001"), u("E+"), u("00002"), u("ASP-001"), diaISO(0));
    FrmMovProdutos *f = abreLista();
    ASSERT_NE(f, nullptr);
    // Dropped after the list has loaded, so the row can still be selected and confirmed but the
    // delete itself must fail.
    exec(u("drop table MovAluguerProdutos"));
    prompts().expectWindowButton(u("Confirma a Eliminação do Registo Seleccionado?"), u("Sim"));
    prompts().expectMessage(u("Tabela Inexistente"), [](const wd::forms::Prompt &p) {
        EXPECT_EQ(p.title, u("Histórico de Movimentos de Produtos -> Eliminar"));
        return wd::forms::vbOK;
    });
    clica(*f, "cmdEliminar");
    EXPECT_EQ(f->lvwTabela().itemCount(), 1);
    // The program's own transaction flag and the connection's real state are checked separately,
    // since a failed delete has to end both.
    EXPECT_FALSE(wd::gEmTransaccao());
    EXPECT_FALSE(wd::gConnEmpresa().inTransaction());
}

TEST_F(MovimentosLista, AnEmptyListLeavesAlterViewDeleteAndTheDoubleClickIdle)
{
    FrmMovProdutos *f = abreLista();
    ASSERT_NE(f, nullptr);
    ASSERT_EQ(f->lvwTabela().itemCount(), 0);
    // Without a row none of the buttons may ask or report anything; even the delete confirmation
    // would show up in the records below.
    for (const char *b : {"cmdAlterar", "cmdVer", "cmdEliminar"})
        clica(*f, b);
    QTest::mouseDClick(f->lvwTabela().viewport(), Qt::LeftButton, {}, QPoint(20, 20));
    settle();
    EXPECT_TRUE(prompts().records().isEmpty());
}

TEST_F(MovimentosLista, TheEntryFormOpensModallyAndASaveSearchesAgain)
{
    const qint32 reg = movimento(u("00000001"), u("E+"), u("00002"), u("ASP-001"), diaISO(0), u("09:00"));
    FrmMovProdutos *f = abreLista();
    ASSERT_NE(f, nullptr);
    ListView &lista = f->lvwTabela();

    // "&Adicionar": a new movement, and the list shows it.
    abreEntradaPelaLista(*f, "cmdAdicionar", [&](FrmMovProdutosINS &e) {
        // A new entry has no record yet, hence record number 0.
        EXPECT_EQ(e.accao(), u("N"));
        EXPECT_EQ(e.numRegisto(), 0);
        escreve(e, "txtProduto", u("FIL-003"));
        escreve(e, "txtPoloDestino", u("00003"));
        clica(e, "cmdGravar");
    });
    // One stored row and one added make two, which needs both the save and a fresh search.
    EXPECT_EQ(lista.itemCount(), 2);

    // A double click alters the row under it; the save reloads.
    int linha = 0;
    // Looked up by record number, because the position depends on the sort. Rows start at 1, so 0
    // means not found.
    for (int i = 1; i <= lista.itemCount(); ++i)
        if (wd::gRavo().lvw_GetValue(lista, i, u("NumRegisto")) == QString::number(reg))
            linha = i;
    ASSERT_GT(linha, 0);
    // Announced by hand because abreEntradaPelaLista only clicks buttons, and here a double click
    // opens the form.
    prompts().expectWindow(QString::fromLatin1(FrmMovProdutosINS::FormName), [&](QWidget &w) {
        // A cast to a reference throws on a wrong type, where the pointer cast used for the
        // buttons gives null.
        auto &e = dynamic_cast<FrmMovProdutosINS &>(w);
        settle();
        EXPECT_EQ(e.accao(), u("A"));
        EXPECT_EQ(e.numRegisto(), reg);
        escreveObservacao(e, u("Revisto"));
        clica(e, "cmdGravar");
    });
    duploCliqueLinha(lista, linha);
    EXPECT_FALSE(wd::forms::isLoaded(QString::fromLatin1(FrmMovProdutosINS::FormName)));
    EXPECT_EQ(conta(u("select count(*) from MovAluguerProdutos where Observacao like 'Revisto'")), 1);
    bool achou = false;
    // Finding the new remark in the list itself shows that the rows were read again after the
    // save.
    for (int i = 1; i <= lista.itemCount(); ++i)
        achou |= wd::gRavo().lvw_GetValue(lista, i, u("Observacao")) == u("Revisto");
    EXPECT_TRUE(achou);

    // "&Ver" reloads nothing: a row stored meanwhile stays out of the list.
    movimento(u("00000009"), u("E+"), u("00002"), u("ASP-001"), diaISO(0));
    abreEntradaPelaLista(*f, "cmdVer", [&](FrmMovProdutosINS &e) {
        EXPECT_EQ(e.accao(), u("V"));
        clica(e, "cmdFechar");
    });
    // The table now holds three rows, so a count of 2 shows that closing the view started no
    // search.
    EXPECT_EQ(lista.itemCount(), 2);
}

} // namespace movimentos_lista_test
