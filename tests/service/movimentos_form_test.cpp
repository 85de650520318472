// The manual movement form as a person uses it: the kinds and their series,
// the fields typed and left, "&Gravar", the boxes answered, then the ledger
// rows it left.

#include "movimentos_fixture.h"

#include "platform/forms/constants.h"
#include "platform/runtime/rt_error.h"
#include "support/screenshot.h"
#include "ui/controls/valor.h"

#include <QApplication>
#include <QDate>

namespace movimentos_form_test {

using namespace wd::test;
using wd::service::FrmMovProdutosINS;

// The literals hold accented Portuguese text, so they are read as UTF-8.
QString u(const char *t) { return QString::fromUtf8(t); }

class MovimentosForm : public MovimentosTest {};

// The example series ends at 7 for "E+" and at 3 for "S+", so the form must offer 8 and 4. A
// transfer has no single number of its own and shows zeros until it is saved as two rows.
TEST_F(MovimentosForm, EachKindShowsTheNextNumberOfItsOwnSeries)
{
    serieExemplo();
    // abreEntrada returns only after the form has closed. The lambda runs while the form is open,
    // so it can use the test's locals by reference, and it has to close the form itself.
    const bool gravou = abreEntrada(0, u("N"), [&](FrmMovProdutosINS &f) {
        EXPECT_EQ(f.caption(), u("Movimentos de Produtos"));
        auto *sel = c<wd::ui::SelOpta>(f, "eselMovimento");
        EXPECT_EQ(sel->keys(), (QStringList{u("E+"), u("S+"), u("TR")}));
        EXPECT_EQ(sel->descriptions(), (QStringList{u("Entrada"), u("Saída"), u("Transferência")}));
        EXPECT_EQ(sel->Chave(), u("E+"));
        // Eight digits; the occurrence's ten and the code with a letter do not count.
        EXPECT_EQ(texto(f, "txtNumero"), u("00000008"));
        EXPECT_FALSE(activo(f, "txtNumero"));
        EXPECT_EQ(c<wd::ui::EDatas>(f, "edatData")->Conteudo(), QDate::currentDate().toString(u("dd-MM-yyyy")));
        EXPECT_EQ(texto(f, "txtHora").size(), 5);
        // The quantity is hidden but still holds 1, which is what a new movement stores.
        EXPECT_FALSE(c<wd::ui::Valor>(f, "evalQuantidade")->isVisible());
        EXPECT_EQ(c<wd::ui::Valor>(f, "evalQuantidade")->valor(), wd::Currency::fromInt(1));
        for (const char *origem : {"txtClienteOrigem", "cmdClienteOrigem", "txtPoloOrigem", "cmdPoloOrigem"})
            EXPECT_FALSE(activo(f, origem)) << origem;

        escolhe(f, u("S+"));
        EXPECT_EQ(texto(f, "txtNumero"), u("00000004"));
        escolhe(f, u("TR"));
        EXPECT_EQ(texto(f, "txtNumero"), u("00000000"));
        for (const char *origem : {"txtClienteOrigem", "cmdClienteOrigem", "txtPoloOrigem", "cmdPoloOrigem"})
            EXPECT_TRUE(activo(f, origem)) << origem;
        // The origin customer comes first, and pole 00003 belongs to that customer in the
        // fixture's data, so the lookup accepts it.
        escreve(f, "txtClienteOrigem", u("0000000002"));
        // Leaving the box pads the code to five digits: "3" becomes "00003".
        escreve(f, "txtPoloOrigem", u("3"));
        EXPECT_EQ(texto(f, "txtPoloOrigem"), u("00003"));
        EXPECT_EQ(rotulo(f, "lblPoloOrigem"), u("Hotel Atlântico - Receção"));
        escreve(f, "txtProduto", u("ASP-001"));
        EXPECT_EQ(rotulo(f, "lblProduto"), u("Aspirador Industrial 30L"));
        escreve(f, "txtPoloDestino", u("00002"));
        escreveObservacao(f, u("Recolha para revisão"));
        saveScreenshot(f, u("frmMovProdutosINS"));

        // Back to an entry: the origin is emptied and shut.
        escolhe(f, u("E+"));
        EXPECT_EQ(texto(f, "txtNumero"), u("00000008"));
        for (const char *caixa : {"txtClienteOrigem", "txtPoloOrigem"})
            EXPECT_EQ(texto(f, caixa), QString()) << caixa;
        for (const char *nome : {"lblClienteOrigem", "lblPoloOrigem"})
            EXPECT_EQ(rotulo(f, nome), QString()) << nome;
        EXPECT_FALSE(activo(f, "txtPoloOrigem"));
        clica(f, "cmdFechar");
    });
    // The form was closed without saving, so Abrir gives false and the ledger has no row from this
    // user.
    EXPECT_FALSE(gravou);
    EXPECT_TRUE(escritos().isEmpty());
    EXPECT_FALSE(wd::forms::isLoaded(QString::fromLatin1(FrmMovProdutosINS::FormName)));
}

// One transfer becomes two ledger rows: an exit at the origin with sign -1 and number 4, then an
// entry at the destination with sign 1 and number 8. Date, hour, product and note are the same in
// both.
TEST_F(MovimentosForm, ATransferStoresItsExitAndItsEntryEachInItsOwnSeries)
{
    serieExemplo();
    const bool gravou = abreEntrada(0, u("N"), [&](FrmMovProdutosINS &f) {
        // The kind is chosen before the fields are filled, because the origin boxes are enabled
        // only for a transfer.
        escolhe(f, u("TR"));
        // The destination comes before the origin in this call: the product goes from 00003 to
        // 00004.
        preenche(f, u("ASP-001"), u("00004"), u("00003"));
        escreveObservacao(f, u("Troca de pólo"));
        clica(f, "cmdGravar");
    });
    EXPECT_TRUE(gravou);
    EXPECT_EQ(escritos(),
              (QList<QStringList>{
                  {u("00000004"), u("2024-03-05"), u("10:30"), u("S+"), u(""), u("-1"), u("1"), u("00003"),
                   u("ASP-001"), u("Troca de pólo"), u("01")},
                  {u("00000008"), u("2024-03-05"), u("10:30"), u("E+"), u(""), u("1"), u("1"), u("00004"),
                   u("ASP-001"), u("Troca de pólo"), u("01")}}));
    // Both the program's own transaction flag and the connection must be clear after the save.
    EXPECT_FALSE(wd::gEmTransaccao());
    EXPECT_FALSE(wd::gConnEmpresa().inTransaction());
}

// The number on screen is only a proposal. Another row takes it while the form is open, so the
// save has to work out the next one again: 8 is shown and 9 is stored for "E+", 4 is shown and 5
// is stored for "S+". The series are separate, so the rows of the first case do not move the
// numbers of the second.
TEST_F(MovimentosForm, AnEntryOrAnExitTakesItsNumberAgainAtTheSave)
{
    struct Caso {
        const char *movimento;
        const char *mostrado;
        const char *guardado; // after another workstation took the number shown
        int sinal;
    };
    const Caso casos[] = {{"E+", "00000008", "00000009", 1}, {"S+", "00000004", "00000005", -1}};
    serieExemplo();
    for (const Caso &k : casos) {
        SCOPED_TRACE(k.movimento);
        const bool gravou = abreEntrada(0, u("N"), [&](FrmMovProdutosINS &f) {
            escolhe(f, u(k.movimento));
            preenche(f, u("FIL-003"), u("00001"));
            EXPECT_EQ(texto(f, "txtNumero"), u(k.mostrado));
            // The rival row is written under user "02", so escritos, which reads only user "01",
            // leaves it out.
            movimento(u(k.mostrado), u(k.movimento), u("00002"), u("BOM-002"));
            clica(f, "cmdGravar");
        });
        EXPECT_TRUE(gravou);
        const QStringList ultimo = escritos().value(escritos().size() - 1);
        EXPECT_EQ(ultimo.value(0), u(k.guardado));
        EXPECT_EQ(ultimo.value(3), u(k.movimento));
        EXPECT_EQ(ultimo.value(5), QString::number(k.sinal));
        EXPECT_EQ(ultimo.value(7), u("00001"));
    }
    // Neither save checked the stock: an exit of what the pole never held.
    EXPECT_EQ(escritos().size(), 2);
}

// A transfer is all or nothing. The exit is written first and the entry then fails, so the exit
// has to be undone as well. The form stays open with what was typed, and a second click must
// succeed with the same numbers, 4 and 8.
TEST_F(MovimentosForm, AFailedSecondRowOfATransferLeavesNeitherAndKeepsTheEntries)
{
    serieExemplo();
    int falhas = 0;
    wd::service::Aluguer::defineFalhaEscritaMovimento([&](const QString &mov, const QString &) {
        // The counter is raised only for "E+" rows, so the exit passes, the first entry throws and
        // the entry of the second click goes through. The fixture's TearDown removes the hook.
        if (mov == u("E+") && falhas++ == 0)
            throw wd::RtError(-2147217900, u("Disco cheio no servidor"));
    });
    prompts().expectMessage(u("Disco cheio no servidor"), wd::forms::vbOK);
    // The second box is answered by a function so that the database can be looked at while the box
    // is still up: by then the undo must already be done.
    prompts().expectMessage(u("Não foi possível efectuar o registo!"), [](const wd::forms::Prompt &p) {
        EXPECT_EQ(p.title, u("Movimentos de Produtos - Gravar"));
        // The failed attempt holds neither the rows nor the numbering lock.
        EXPECT_FALSE(wd::gConnEmpresa().inTransaction());
        EXPECT_EQ(conta(u("select count(*) from MovAluguerProdutos where Utilizador='01'")), 0);
        return wd::forms::vbOK;
    });
    const bool gravou = abreEntrada(0, u("N"), [&](FrmMovProdutosINS &f) {
        escolhe(f, u("TR"));
        preenche(f, u("BOM-002"), u("00002"), u("00001"));
        clica(f, "cmdGravar");
        EXPECT_TRUE(f.isVisible());
        EXPECT_EQ(texto(f, "txtProduto"), u("BOM-002"));
        EXPECT_EQ(texto(f, "txtPoloOrigem"), u("00001"));
        EXPECT_EQ(texto(f, "txtPoloDestino"), u("00002"));
        EXPECT_EQ(c<wd::ui::SelOpta>(f, "eselMovimento")->Chave(), u("TR"));
        // The next click writes both, under the numbers the failure did not keep.
        clica(f, "cmdGravar");
    });
    EXPECT_TRUE(gravou);
    QList<QStringList> guardados;
    for (const QStringList &r : escritos())
        guardados << QStringList{r.value(0), r.value(3), r.value(7)};
    EXPECT_EQ(guardados, (QList<QStringList>{{u("00000004"), u("S+"), u("00001")},
                                             {u("00000008"), u("E+"), u("00002")}}));
    EXPECT_FALSE(wd::gEmTransaccao());
}

// After 99999999 the next "E+" number would need nine digits. The form then shows an empty number
// and refuses the save with a message, while the "S+" series, still empty here, starts at
// 00000001.
TEST_F(MovimentosForm, ASeriesPastEightDigitsIsRefusedAndNothingWritten)
{
    movimento(u("99999999"), u("E+"), u("00002"), u("ASP-001"));
    prompts().expectMessage(u("99999999"), [](const wd::forms::Prompt &p) {
        EXPECT_EQ(p.title, u("Movimentos de Produtos -> Gravar"));
        return wd::forms::vbOK;
    });
    const bool gravou = abreEntrada(0, u("N"), [&](FrmMovProdutosINS &f) {
        EXPECT_EQ(texto(f, "txtNumero"), QString());
        preenche(f, u("ASP-001"), u("00001"));
        clica(f, "cmdGravar");
        EXPECT_EQ(conta(u("select count(*) from MovAluguerProdutos where Utilizador='01'")), 0);
        EXPECT_TRUE(f.isVisible());
        // Its own series unharmed, an exit is saved.
        escolhe(f, u("S+"));
        EXPECT_EQ(texto(f, "txtNumero"), u("00000001"));
        clica(f, "cmdGravar");
    });
    EXPECT_TRUE(gravou);
    EXPECT_EQ(conta(u("select count(*) from MovAluguerProdutos where Utilizador='01'")), 1);
    EXPECT_EQ(conta(u("select count(*) from MovAluguerProdutos where Movimento='S+' and NumProcesso='00000001'")), 1);
    EXPECT_EQ(conta(u("select count(*) from MovAluguerProdutos where len(NumProcesso)>8")), 0);
}

// Each case fills in a complete movement and then empties one field, so that field alone can stop
// the save. The form must stay open with the focus on it.
TEST_F(MovimentosForm, AnEmptyRequiredFieldStopsTheSaveSilentlyAtThatField)
{
    struct Caso {
        const char *nome;
        const char *movimento;
        std::function<void(FrmMovProdutosINS &)> esvazia;
        const char *foco;
    };
    const Caso casos[] = {
        {"date", "E+", [](FrmMovProdutosINS &f) { escreveData(f, "edatData", QString()); }, "edatData"},
        {"product", "E+", [](FrmMovProdutosINS &f) { escreve(f, "txtProduto", QString()); }, "txtProduto"},
        {"origin", "TR", [](FrmMovProdutosINS &f) { escreve(f, "txtPoloOrigem", QString()); }, "txtPoloOrigem"},
        {"destination", "S+", [](FrmMovProdutosINS &f) { escreve(f, "txtPoloDestino", QString()); },
         "txtPoloDestino"},
        // A product or pole the lookup refuses is emptied, and stops the save the same way.
        {"unknown pole", "E+",
         [this](FrmMovProdutosINS &f) {
             // The answer is set up before the typing, because leaving the box with the unknown
             // code already raises the message.
             prompts().expectMessage(u("Pólo Inexistente ou não se aplica a esta situação!"), wd::forms::vbOK);
             escreve(f, "txtPoloDestino", u("00099"));
         },
         "txtPoloDestino"},
    };
    for (const Caso &k : casos) {
        SCOPED_TRACE(k.nome);
        const bool gravou = abreEntrada(0, u("N"), [&](FrmMovProdutosINS &f) {
            escolhe(f, u(k.movimento));
            // An empty origin makes preenche skip that box, which is disabled outside a transfer.
            preenche(f, u("ASP-001"), u("00002"), u(k.movimento) == u("TR") ? u("00001") : QString());
            k.esvazia(f);
            clica(f, "cmdGravar");
            EXPECT_TRUE(f.isVisible());
            QWidget *foco = QApplication::focusWidget();
            QWidget *esperado = c<QWidget>(f, k.foco);
            // A control such as the date is made of several widgets, so the focus may sit on a
            // child of the named one.
            EXPECT_TRUE(foco == esperado || (foco && esperado->isAncestorOf(foco)))
                << (foco ? foco->objectName().toStdString() : std::string("none"));
            clica(f, "cmdFechar");
        });
        EXPECT_FALSE(gravou);
    }
    EXPECT_TRUE(escritos().isEmpty());
    // No box beyond the refused pole's own.
    EXPECT_EQ(prompts().records().size(), qsizetype(std::size(casos)) + 1);
}

// Enter goes forward and Esc goes back, from the hour to the kind and back again. Esc must not
// close the form.
TEST_F(MovimentosForm, EnterAndEscMoveBetweenTheEntries)
{
    abreEntrada(0, u("N"), [&](FrmMovProdutosINS &f) {
        // True when the focus is on the named control or on a widget inside it, as with the
        // drop-down inside eselMovimento.
        auto dentro = [&](const char *nome) {
            QWidget *foco = QApplication::focusWidget();
            QWidget *w = c<QWidget>(f, nome);
            return foco && (foco == w || w->isAncestorOf(foco));
        };
        focusOn(c(f, "txtHora"));
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
        wd::test::settle(3);
        EXPECT_TRUE(dentro("eselMovimento"));
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Escape);
        wd::test::settle(3);
        EXPECT_TRUE(dentro("txtHora"));
        // The disabled number and the hidden quantity are passed over.
        focusOn(c<wd::ui::SelOpta>(f, "eselMovimento")->list());
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
        wd::test::settle(3);
        EXPECT_TRUE(dentro("txtProduto"));
        EXPECT_TRUE(f.isVisible());
        clica(f, "cmdFechar");
    });
}

// The hour is not a required field like the others: leaving it empty fills in "00:00", replacing
// the 10:30 typed before, and that value is stored.
TEST_F(MovimentosForm, AnEmptiedHourBecomesMidnightWhichTheSaveAccepts)
{
    const bool gravou = abreEntrada(0, u("N"), [&](FrmMovProdutosINS &f) {
        preenche(f, u("ASP-001"), u("00002"));
        escreve(f, "txtHora", QString());
        EXPECT_EQ(texto(f, "txtHora"), u("00:00"));
        clica(f, "cmdGravar");
    });
    EXPECT_TRUE(gravou);
    EXPECT_EQ(escritos().value(0).value(2), u("00:00"));
}

TEST_F(MovimentosForm, ACustomerNarrowsItsBlocksPoleLookup)
{
    // Just one refusal is announced, for 00004 while customer 0000000002 is set. The later poles
    // must be accepted without a message.
    prompts().expectMessage(u("Pólo Inexistente ou não se aplica a esta situação!"), wd::forms::vbOK);
    abreEntrada(0, u("N"), [&](FrmMovProdutosINS &f) {
        escreve(f, "txtClienteDestino", u("0000000002"));
        EXPECT_EQ(rotulo(f, "lblClienteDestino"), u("Hotel Atlântico, S.A."));
        // The other customer's pole is refused and emptied...
        escreve(f, "txtPoloDestino", u("00004"));
        EXPECT_EQ(texto(f, "txtPoloDestino"), QString());
        EXPECT_EQ(rotulo(f, "lblPoloDestino"), QString());
        escreve(f, "txtPoloDestino", u("00003"));
        EXPECT_EQ(rotulo(f, "lblPoloDestino"), u("Hotel Atlântico - Receção"));
        // ...and without a customer every pole is offered.
        escreve(f, "txtClienteDestino", QString());
        escreve(f, "txtPoloDestino", u("00004"));
        EXPECT_EQ(rotulo(f, "lblPoloDestino"), u("Clínica São João - Piso 1"));
        clica(f, "cmdFechar");
    });
}

// The change is made in the same ledger row: number, kind, sign, date and quantity 2 stay, while
// hour, product and note take the new values. The user turns from "02" into "01", since the row
// now carries who saved it last.
TEST_F(MovimentosForm, AlteringKeepsNumberKindAndQuantityAndOffersNoTransfer)
{
    const qint32 reg = movimento(u("00000005"), u("S+"), u("00003"), u("ASP-001"), u("2024-03-01"), u("08:15"), 2);
    const bool gravou = abreEntrada(reg, u("A"), [&](FrmMovProdutosINS &f) {
        auto *sel = c<wd::ui::SelOpta>(f, "eselMovimento");
        // A transfer would need two rows, and only one is being altered, so "TR" is missing from
        // the list and the kind is locked.
        EXPECT_EQ(sel->keys(), (QStringList{u("E+"), u("S+")}));
        EXPECT_EQ(sel->Chave(), u("S+"));
        EXPECT_FALSE(sel->isEnabled());
        EXPECT_EQ(texto(f, "txtNumero"), u("00000005"));
        EXPECT_EQ(c<wd::ui::EDatas>(f, "edatData")->Conteudo(), u("01-03-2024"));
        EXPECT_EQ(texto(f, "txtHora"), u("08:15"));
        // The ledger row holds no customer; the form finds it through pole 00003.
        EXPECT_EQ(texto(f, "txtClienteDestino"), u("0000000002"));
        EXPECT_EQ(rotulo(f, "lblClienteDestino"), u("Hotel Atlântico, S.A."));
        EXPECT_EQ(rotulo(f, "lblPoloDestino"), u("Hotel Atlântico - Receção"));
        EXPECT_EQ(rotulo(f, "lblProduto"), u("Aspirador Industrial 30L"));
        EXPECT_TRUE(activo(f, "cmdGravar"));
        // Typed without a colon, "1745" becomes "17:45" when the box is left.
        escreve(f, "txtHora", u("1745"));
        escreve(f, "txtProduto", u("FIL-003"));
        escreveObservacao(f, u("Corrigido"));
        clica(f, "cmdGravar");
    });
    EXPECT_TRUE(gravou);
    EXPECT_EQ(rows(colunasLedger() + QStringLiteral(" where NumRegisto=%1").arg(reg)),
              (QList<QStringList>{{u("00000005"), u("2024-03-01"), u("17:45"), u("S+"), u(""), u("-1"), u("2"),
                                   u("00003"), u("FIL-003"), u("Corrigido"), u("01")}}));
    EXPECT_EQ(conta(u("select count(*) from MovAluguerProdutos")), 1);
}

// A ten-digit number marks an occurrence's movement. In mode "A" its fields still open for editing
// and only "cmdGravar" is off, while mode "V" disables the fields too. The kind is locked in both
// modes, and closing is possible in all four cases.
TEST_F(MovimentosForm, AnOccurrencesMovementOpensWithGravarOffAndViewShutsEverything)
{
    const qint32 ocorrencia = movimento(u("0000000012"), u("E+"), u("00004"), u("BOM-002"));
    const qint32 manual = movimento(u("00000003"), u("E+"), u("00002"), u("ASP-001"));
    struct Caso {
        qint32 reg;
        const char *modo;
        const char *numero;
        bool gravar;
    };
    const Caso casos[] = {{ocorrencia, "A", "0000000012", false}, {manual, "A", "00000003", true},
                          {manual, "V", "00000003", false}, {ocorrencia, "V", "0000000012", false}};
    for (const Caso &k : casos) {
        SCOPED_TRACE(std::string(k.modo) + " " + k.numero);
        const bool gravou = abreEntrada(k.reg, u(k.modo), [&](FrmMovProdutosINS &f) {
            EXPECT_EQ(texto(f, "txtNumero"), u(k.numero));
            EXPECT_EQ(activo(f, "cmdGravar"), k.gravar);
            EXPECT_TRUE(activo(f, "cmdFechar"));
            const bool ver = u(k.modo) == u("V");
            for (const char *nome : {"edatData", "txtHora", "txtProduto", "cmdProduto", "txtClienteDestino",
                                     "cmdClienteDestino", "txtPoloDestino", "cmdPoloDestino", "txtObservacao"})
                EXPECT_EQ(activo(f, nome), !ver) << nome;
            EXPECT_FALSE(activo(f, "eselMovimento"));
            clica(f, "cmdFechar");
        });
        EXPECT_FALSE(gravou);
    }
}

// With the setting on, a save leaves the form open for another movement. Product and note are
// emptied, while date, hour, kind, customer and pole stay, the number moves on from 4 to 5 and the
// focus returns to the date.
TEST_F(MovimentosForm, ContinuingToAddKeepsTheFormForTheNextMovement)
{
    serieExemplo();
    // The company's setting, which the main window loads.
    exec(u("update ParamGeral set ContinuaAdicionar=1"));
    FrmMovProdutos *lista = abreLista();
    ASSERT_NE(lista, nullptr);
    ASSERT_TRUE(wd::parametrosGerais().gContinuaAdicionar);
    // The list shows today on: clear the start so that 2024 shows.
    escreveData(*lista, "edatDataInicial", QString());
    clica(*lista, "cmdPesquisar");
    const int antes = lista->lvwTabela().itemCount();
    // The form is opened here by the list's own button, not through abreEntrada, so that the
    // list's reaction to the saves is tested too. The handler must be in place before the click on
    // "cmdAdicionar", which returns only once the form has closed.
    prompts().expectWindow(QString::fromLatin1(FrmMovProdutosINS::FormName), [&](QWidget &w) {
        auto &f = dynamic_cast<FrmMovProdutosINS &>(w);
        settle();
        escolhe(f, u("S+"));
        escreve(f, "txtClienteDestino", u("0000000003"));
        preenche(f, u("ASP-001"), u("00004"));
        escreveObservacao(f, u("Primeira"));
        clica(f, "cmdGravar");
        EXPECT_TRUE(f.isVisible());
        // The list searched again behind the form.
        EXPECT_EQ(lista->lvwTabela().itemCount(), antes + 1);
        EXPECT_EQ(texto(f, "txtProduto"), QString());
        EXPECT_EQ(rotulo(f, "lblProduto"), QString());
        EXPECT_EQ(c<QPlainTextEdit>(f, "txtObservacao")->toPlainText(), QString());
        EXPECT_EQ(c<wd::ui::EDatas>(f, "edatData")->Conteudo(), u("05-03-2024"));
        EXPECT_EQ(texto(f, "txtHora"), u("10:30"));
        EXPECT_EQ(c<wd::ui::SelOpta>(f, "eselMovimento")->Chave(), u("S+"));
        EXPECT_EQ(texto(f, "txtClienteDestino"), u("0000000003"));
        EXPECT_EQ(texto(f, "txtPoloDestino"), u("00004"));
        EXPECT_EQ(texto(f, "txtNumero"), u("00000005"));
        // Zero means the form again holds a new movement, so the next save adds a row and leaves
        // the one just written alone.
        EXPECT_EQ(f.numRegisto(), 0);
        EXPECT_TRUE(c<wd::ui::EDatas>(f, "edatData")->isAncestorOf(QApplication::focusWidget()));
        // Only the product is typed again; the other values are those kept from the first save,
        // and the note stays empty.
        escreve(f, "txtProduto", u("FIL-003"));
        clica(f, "cmdGravar");
        EXPECT_TRUE(f.isVisible());
        clica(f, "cmdFechar");
    });
    clica(*lista, "cmdAdicionar");
    QList<QStringList> guardados;
    for (const QStringList &r : escritos())
        guardados << QStringList{r.value(0), r.value(3), r.value(7), r.value(8), r.value(9)};
    EXPECT_EQ(guardados, (QList<QStringList>{{u("00000004"), u("S+"), u("00004"), u("ASP-001"), u("Primeira")},
                                             {u("00000005"), u("S+"), u("00004"), u("FIL-003"), u("")}}));
    // Abrir said a save happened: the list searched once more.
    EXPECT_EQ(lista->lvwTabela().itemCount(), antes + 2);
}

} // namespace movimentos_form_test
