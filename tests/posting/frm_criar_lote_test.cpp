// The lot creation dialog as a person uses it: boxes typed and left, the
// save refused and then made, the user's last lot, the lots moved in the
// open document, cancel and the title bar; then the rows it leaves.

#include "posting/lots/frm_criar_lote.h"

#include "core/logs/log_geral.h"
#include "platform/forms/form_registry.h"
#include "platform/forms/list_view.h"
#include "rules/ravo/ravo.h"
#include "support/company_session.h"
#include "support/screenshot.h"
#include "ui/dialogs/msg_informa.h"

#include <QApplication>
#include <QCheckBox>
#include <QFrame>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>

#include <gtest/gtest.h>

namespace frm_criar_lote_test {

using wd::posting::frmCriarLote;

// The form's name is also the key its remembered values are stored under.
const QString kNome = QString::fromLatin1(frmCriarLote::FormName);

// For literals with accents, which fromLatin1 would garble when the source is UTF-8.
QString u(const char *t) { return QString::fromUtf8(t); }

// What CriarLote hands back, in its parameters' order.
struct Devolvido {
    QString lote, fabrico, validade, descricao;
    // Compares the four texts member by member, so one EXPECT_EQ checks all that CriarLote hands
    // back.
    bool operator==(const Devolvido &) const = default;
};
// GoogleTest finds this by argument-dependent lookup and uses it to print a mismatch as readable
// text in place of raw bytes.
void PrintTo(const Devolvido &d, std::ostream *out)
{
    *out << '{' << d.lote.toStdString() << ", " << d.fabrico.toStdString() << ", " << d.validade.toStdString() << ", "
         << d.descricao.toStdString() << '}';
}

// Runs the real dialog. A test registers with prompts() what to do in the window and then calls
// cria(), which returns only when the dialog has closed; after that it checks the returned values,
// the TabLotes and LogGeral rows and the remembered values of user 01.
class CriarLote : public wd::test::CompanySessionTest {
protected:
    void SetUp() override
    {
        CompanySessionTest::SetUp();
        // The log rows checked below need the logger registered on this engine and the general log
        // switched on for user 01.
        wd::registerMeteNoLogGeral(engine());
        exec(QStringLiteral("insert into UtilConfGeral (Utilizador, ActivaLogGeral) values ('01', 1)"));
        exec(QStringLiteral("insert into Produtos (Codigo, Descricao) values ('P001', 'Vacina A'), ('P002', 'Vacina B')"));
    }

    // With no type given it finds any QWidget, which is enough for clicks and focus. A missing
    // name is reported as a failure and gives null.
    template <class T = QWidget> static T *c(QWidget &w, const char *nome)
    {
        T *x = w.findChild<T *>(QString::fromLatin1(nome));
        EXPECT_NE(x, nullptr) << nome;
        return x;
    }
    static QString texto(QWidget &w, const char *nome) { return c<QLineEdit>(w, nome)->text(); }
    // Types into a box (replacing its text) and leaves it by Tab.
    static void escreve(QWidget &w, const char *nome, const QString &t)
    {
        auto *caixa = c<QLineEdit>(w, nome);
        // The old text is selected and deleted first, so an empty t clears the box; Tab then sets
        // off what the dialog does on leaving it.
        wd::test::focusOn(caixa);
        caixa->selectAll();
        QTest::keyClick(caixa, Qt::Key_Delete);
        wd::test::typeText(caixa, t);
        QTest::keyClick(caixa, Qt::Key_Tab);
        wd::test::settle(3);
    }
    static void clica(QWidget &w, const char *nome)
    {
        QTest::mouseClick(c(w, nome), Qt::LeftButton);
        wd::test::settle(3);
    }
    static void altL(QWidget &w)
    {
        QTest::keyClick(&w, Qt::Key_L, Qt::AltModifier);
        wd::test::settle(3);
    }
    // The cast holds because the handlers that use it get the window named kNome. The height in
    // twips shows whether the list is folded out: 3645 without it, 6285 with it.
    static int altura(QWidget &w) { return static_cast<frmCriarLote &>(w).alturaJanelaTwips(); }
    static QWidget *focado() { return QApplication::focusWidget(); }

    // Calls CriarLote with the caller's values and returns what it hands back.
    static Devolvido cria(Devolvido entrada, const QString &produto = QStringLiteral("P001"),
                          const QString &tipo = {}, const QString &fornecedor = {})
    {
        // CriarLote changes the lot, the dates and the description in place, so entrada, a copy,
        // holds the result. The return value itself is empty, whether the dialog was saved or
        // cancelled.
        const QString r = frmCriarLote::CriarLote(entrada.lote, entrada.fabrico, entrada.validade, produto, tipo,
                                                  fornecedor, entrada.descricao);
        EXPECT_EQ(r, QString());
        return entrada;
    }

    // Reads one remembered value of user 01 for this form, as text; one that is not there comes
    // out empty.
    static QString memoria(const char *chave)
    {
        return wd::gRavo()
            .UtilConfig_Div_Retorna_var(QStringLiteral("01"), kNome, QString::fromLatin1(chave))
            .toStringOrEmpty();
    }
    // Sets up what a save with the box ticked leaves behind: the flag and the four values of the
    // last lot. The dates are kept day first, as the boxes show them.
    static void lembra(const QString &lote, const QString &descricao, const QString &fabrico, const QString &validade)
    {
        auto &r = wd::gRavo();
        r.UtilConfig_Div_Guarda_bln(QStringLiteral("01"), kNome, QStringLiteral("GravarUltimoLote"), wd::Variant(1));
        r.UtilConfig_Div_Guarda_bln(QStringLiteral("01"), kNome, QStringLiteral("UltimoLote"), wd::Variant(lote));
        r.UtilConfig_Div_Guarda_bln(QStringLiteral("01"), kNome, QStringLiteral("UltimoLote_Descricao"),
                                    wd::Variant(descricao));
        r.UtilConfig_Div_Guarda_bln(QStringLiteral("01"), kNome, QStringLiteral("UltimoLote_GDataFabrico"),
                                    wd::Variant(fabrico));
        r.UtilConfig_Div_Guarda_bln(QStringLiteral("01"), kNome, QStringLiteral("UltimoLote_GDataValidade"),
                                    wd::Variant(validade));
    }
    QList<QStringList> lotes()
    {
        return rows(QStringLiteral("select Produto, Codigo, Descricao, DataFabrico, DataValidade, Bloqueado, observa, "
                                   "Saft_ArcNo, Utilizador from TabLotes order by NumRegisto"));
    }
};

TEST_F(CriarLote, ANewLotIsSavedLoggedAndRemembered)
{
    // Proves that the window handler ran; its checks would otherwise be skipped without a word.
    bool visto = false;
    prompts().expectWindow(kNome, [&](QWidget &w) {
        visto = true;
        EXPECT_EQ(w.windowTitle(), u("Criação de Lotes"));
        EXPECT_EQ(c<QLabel>(w, "lblProduto")->text(), QStringLiteral("Vacina A"));
        // No type or supplier was passed, so there is no document whose lots could be listed and
        // the frame stays hidden.
        EXPECT_FALSE(c(w, "fraLotes")->isVisible());
        EXPECT_EQ(altura(w), 3645);
        EXPECT_EQ(c(w, "txtSaft_ArcNo")->toolTip(),
                  u("Código atribuido após a validação do documento administrativo electrónico e-DA"));
        // Without an origin Alt+L does nothing.
        wd::test::focusOn(c(w, "txtCodigo"));
        altL(w);
        EXPECT_EQ(altura(w), 3645);
        EXPECT_EQ(focado(), c(w, "txtCodigo"));
        wd::test::typeText(c(w, "txtCodigo"), QStringLiteral("L7"));
        QTest::keyClick(c(w, "txtCodigo"), Qt::Key_Return);
        wd::test::settle(3);
        EXPECT_EQ(focado(), c(w, "txtDescricao"));
        // An empty description takes the lot code on leaving.
        QTest::keyClick(c(w, "txtDescricao"), Qt::Key_Tab);
        wd::test::settle(3);
        EXPECT_EQ(texto(w, "txtDescricao"), QStringLiteral("L7"));
        escreve(w, "txtDescricao", u("Lote de Março"));
        escreve(w, "txtDataFabrico", QStringLiteral("05032024"));
        EXPECT_EQ(texto(w, "txtDataFabrico"), QStringLiteral("05-03-2024"));
        // An expiry before the manufacture is accepted.
        escreve(w, "txtDataValidade", QStringLiteral("01-01-2020"));
        // Ticks the box, which is what makes the save below keep this lot as the user's last one.
        QTest::mouseClick(c(w, "chkGravarUltimoLote"), Qt::LeftButton);
        wd::test::saveScreenshot(w, QStringLiteral("frmCriarLote_Gravar"));
        clica(w, "cmGravar");
    });
    // The texts come back day first, as the boxes show them; the row below has the same dates year
    // first, and Bloqueado as 0.
    EXPECT_EQ(cria({}), (Devolvido{"L7", "05-03-2024", "01-01-2020", u("Lote de Março")}));
    EXPECT_TRUE(visto);
    EXPECT_FALSE(wd::forms::isLoaded(kNome));
    EXPECT_EQ(lotes(), (QList<QStringList>{{"P001", "L7", u("Lote de Março"), "2024-03-05", "2020-01-01", "0", "", "",
                                            "01"}}));
    EXPECT_EQ(rows(QStringLiteral("select count(*) from TabLotes where DataSys is not null")),
              (QList<QStringList>{{"1"}}));
    // One entry: the product and the lot joined as P001->L7, with the lot's description in
    // Observa.
    EXPECT_EQ(rows(QStringLiteral("select Modulo, Accao, Tipo, Numero, Produto, Terceiro, Observa, Descricao, Utilizador "
                                  "from LogGeral")),
              (QList<QStringList>{{"TB", "N", "", "", "P001->L7", "", u("Lote de Março"), u("Criação de Lotes"), "01"}}));
    EXPECT_EQ(memoria("GravarUltimoLote"), QStringLiteral("1"));
    EXPECT_EQ(memoria("UltimoLote"), QStringLiteral("L7"));
    EXPECT_EQ(memoria("UltimoLote_Descricao"), u("Lote de Março"));
    EXPECT_EQ(memoria("UltimoLote_GDataFabrico"), QStringLiteral("05-03-2024"));
    EXPECT_EQ(memoria("UltimoLote_GDataValidade"), QStringLiteral("01-01-2020"));
    EXPECT_TRUE(prompts().unanswered().isEmpty());
}

// The save's refusals in their order, then an existing lot of the product; the
// same code for another product is a new lot.
TEST_F(CriarLote, TheSaveRefusesEmptyBoxesAndAnExistingLot)
{
    // The older lot to collide with; the collision is by product and code together, so P002 may
    // have its own L7.
    exec(QStringLiteral("insert into TabLotes (Produto, Codigo, Descricao) values ('P001', 'L7', 'Antigo')"));
    // The handler masks the style, so the check is on the critical flag alone and not on the
    // buttons.
    prompts().expectMessage(u("Lote já existente para este Produto!"), [](const wd::forms::Prompt &p) {
        EXPECT_EQ(p.style & wd::forms::vbCritical, wd::forms::vbCritical);
        return wd::forms::vbOK;
    });
    prompts().expectWindow(kNome, [&](QWidget &w) {
        // cria() passes P001, so the box is emptied to make the product the first thing missing.
        escreve(w, "txtProduto", QString());
        const char *ordem[][2] = {{"txtProduto", "P001"},         {"txtCodigo", "L7"},
                                  {"txtDescricao", "Novo"},       {"txtDataFabrico", "01-02-2024"},
                                  {"txtDataValidade", "01-02-2025"}};
        // Each round saves with one more box filled, and the save must put the focus on the first
        // empty one: product, code, description, manufacture, expiry.
        for (const auto &passo : ordem) {
            SCOPED_TRACE(passo[0]);
            // The focus starts on a box outside the list, so finding it on the expected box proves
            // that the save moved it.
            wd::test::focusOn(c(w, "txtSaft_ArcNo"));
            clica(w, "cmGravar");
            EXPECT_TRUE(w.isVisible());
            EXPECT_EQ(focado(), c(w, passo[0]));
            // Typed and left for the e-DA box: never through the
            // description, which an empty leave would fill.
            wd::test::typeText(c(w, passo[0]), u(passo[1]));
            wd::test::focusOn(c(w, "txtSaft_ArcNo"));
        }
        // Blanks are empty too.
        escreve(w, "txtDescricao", QStringLiteral("   "));
        EXPECT_EQ(texto(w, "txtDescricao"), QStringLiteral("L7"));
        escreve(w, "txtDescricao", QStringLiteral("Novo"));
        // The five boxes are now full, so the save gets as far as the check for an existing lot
        // and sends the focus to the code.
        clica(w, "cmGravar");
        EXPECT_TRUE(w.isVisible());
        EXPECT_EQ(focado(), c(w, "txtCodigo"));
        escreve(w, "txtProduto", QStringLiteral("P002"));
        EXPECT_EQ(c<QLabel>(w, "lblProduto")->text(), QStringLiteral("Vacina B"));
        escreve(w, "txtSaft_ArcNo", QStringLiteral("15PTA00000000000001AB"));
        clica(w, "cmGravar");
    });
    // The product changed in the box is not handed back; the lot is the box's.
    EXPECT_EQ(cria({}), (Devolvido{"L7", "01-02-2024", "01-02-2025", "Novo"}));
    // The old row is unchanged, with its unset columns read as empty text; the new one belongs to
    // P002.
    EXPECT_EQ(lotes(), (QList<QStringList>{{"P001", "L7", "Antigo", "", "", "", "", "", ""},
                                           {"P002", "L7", "Novo", "2024-02-01", "2025-02-01", "0", "",
                                            "15PTA00000000000001AB", "01"}}));
    EXPECT_EQ(rows(QStringLiteral("select count(*) from LogGeral")), (QList<QStringList>{{"1"}}));
    EXPECT_TRUE(prompts().unanswered().isEmpty());
}

// A product that does not exist is told when the dialog opens and empties its box.
TEST_F(CriarLote, AnUnknownProductIsToldAndEmptied)
{
    prompts().expectMessage(u("Produto Inexistente ou não pode ser movimentado nesta Opção"), wd::forms::vbOK);
    prompts().expectWindow(kNome, [&](QWidget &w) {
        EXPECT_EQ(texto(w, "txtProduto"), QString());
        EXPECT_EQ(c<QLabel>(w, "lblProduto")->text(), QString());
        EXPECT_EQ(texto(w, "txtCodigo"), QStringLiteral("L1"));
        clica(w, "cmdCancelar");
    });
    EXPECT_EQ(cria({"L1", "", "", "X"}, QStringLiteral("P999")), (Devolvido{"L1", "", "", "X"}));
    EXPECT_TRUE(lotes().isEmpty());
    EXPECT_TRUE(prompts().unanswered().isEmpty());
}

// The user's last lot fills the boxes only when the box is ticked, no lot
// code is passed and the remembered code is not blank; a save with the box
// unticked forgets it.
TEST_F(CriarLote, TheLastLotIsOfferedAndForgotten)
{
    lembra(QStringLiteral("L5"), QStringLiteral("Lembrado"), QStringLiteral("01-01-2024"), QStringLiteral("01-01-2026"));
    struct Caso {
        const char *lote;
        const char *esperado[4]; // code, description, manufacture, expiry in the boxes
    } casos[] = {
        {"", {"L5", "Lembrado", "01-01-2024", "01-01-2026"}},
        {"L9", {"L9", "Passada", "02-02-2024", "02-02-2025"}},
    };
    // Both runs are cancelled, so the second meets the same remembered lot. In the first no code
    // is passed, and the caller's description and dates give way to the remembered ones; in the
    // second L9 keeps its own.
    for (const Caso &caso : casos) {
        SCOPED_TRACE(caso.lote);
        prompts().expectWindow(kNome, [&](QWidget &w) {
            EXPECT_TRUE(c<QCheckBox>(w, "chkGravarUltimoLote")->isChecked());
            EXPECT_EQ(texto(w, "txtCodigo"), u(caso.esperado[0]));
            EXPECT_EQ(texto(w, "txtDescricao"), u(caso.esperado[1]));
            EXPECT_EQ(texto(w, "txtDataFabrico"), u(caso.esperado[2]));
            EXPECT_EQ(texto(w, "txtDataValidade"), u(caso.esperado[3]));
            clica(w, "cmdCancelar");
        });
        // What the memory put in the boxes does not reach the caller: a cancel hands back what was
        // passed in.
        EXPECT_EQ(cria({u(caso.lote), "02-02-2024", "02-02-2025", "Passada"}),
                  (Devolvido{u(caso.lote), "02-02-2024", "02-02-2025", "Passada"}));
    }
    // Saved with the box unticked: the memory is emptied, and the box's
    // state is kept for the next time.
    prompts().expectWindow(kNome, [&](QWidget &w) {
        // The box opens ticked from the stored flag, so this click unticks it. The remembered L5
        // fills the other boxes, and only the code is typed before the save.
        QTest::mouseClick(c(w, "chkGravarUltimoLote"), Qt::LeftButton);
        escreve(w, "txtCodigo", QStringLiteral("L6"));
        clica(w, "cmGravar");
    });
    EXPECT_EQ(cria({}).lote, QStringLiteral("L6"));
    for (const char *chave : {"UltimoLote", "UltimoLote_Descricao", "UltimoLote_GDataFabrico", "UltimoLote_GDataValidade"})
        EXPECT_EQ(memoria(chave), QString()) << chave;
    EXPECT_EQ(memoria("GravarUltimoLote"), QStringLiteral("0"));
    // Ticked again, a blank remembered code pre-fills nothing.
    prompts().expectWindow(kNome, [&](QWidget &w) {
        EXPECT_FALSE(c<QCheckBox>(w, "chkGravarUltimoLote")->isChecked());
        QTest::mouseClick(c(w, "chkGravarUltimoLote"), Qt::LeftButton);
        clica(w, "cmdCancelar");
    });
    // Cancelling is enough to store the new state of the box, as the flag read next shows.
    cria({});
    EXPECT_EQ(memoria("GravarUltimoLote"), QStringLiteral("1"));
    prompts().expectWindow(kNome, [&](QWidget &w) {
        // The flag is 1 but the remembered code is blank, so the description passed by the caller
        // is left in its box.
        EXPECT_EQ(texto(w, "txtDescricao"), QStringLiteral("Passada"));
        EXPECT_EQ(texto(w, "txtCodigo"), QString());
        clica(w, "cmdCancelar");
    });
    cria({"", "", "", "Passada"});
    EXPECT_TRUE(prompts().unanswered().isEmpty());
}

// "&Cancelar" hands the caller's values back, the title bar empty texts;
// neither writes a lot, and both keep the box's state.
TEST_F(CriarLote, CancelKeepsTheCallersValuesAndTheTitleBarEmptiesThem)
{
    const Devolvido entrada{"L1", "01-01-2024", "01-01-2025", "Do documento"};
    prompts().expectWindow(kNome, [&](QWidget &w) {
        escreve(w, "txtCodigo", QStringLiteral("L2"));
        clica(w, "cmdCancelar");
    });
    EXPECT_EQ(cria(entrada), entrada);
    prompts().expectWindow(kNome, [&](QWidget &w) {
        // The click turns the flag on, to show that closing the window stores it too.
        QTest::mouseClick(c(w, "chkGravarUltimoLote"), Qt::LeftButton);
        w.close();
    });
    EXPECT_EQ(cria(entrada), Devolvido{});
    EXPECT_FALSE(wd::forms::isLoaded(kNome));
    EXPECT_TRUE(lotes().isEmpty());
    EXPECT_EQ(rows(QStringLiteral("select count(*) from LogGeral")), (QList<QStringList>{{"0"}}));
    EXPECT_EQ(memoria("GravarUltimoLote"), QStringLiteral("1"));
    // No save was made, so the lot itself is not remembered although the flag is on.
    EXPECT_EQ(memoria("UltimoLote"), QString());
    EXPECT_TRUE(prompts().unanswered().isEmpty());
}

// A write that fails is told; the dialog stays open with its entries and
// nothing is logged or remembered.
TEST_F(CriarLote, AFailingWriteIsToldAndKeepsTheDialog)
{
    // Without its table the save runs into a database error, whose text names TabLotes.
    exec(QStringLiteral("drop table TabLotes"));
    // The failure is told in the program's own message window, which is installed here so that the
    // test can meet it as frmMsgINFORMA.
    wd::installInformationBox();
    prompts().expectWindow(QStringLiteral("frmMsgINFORMA"), [](QWidget &w) {
        EXPECT_EQ(w.windowTitle(), u("Criação de Lotes -> Gravar"));
        EXPECT_TRUE(static_cast<wd::forms::Form &>(w).promptText().contains(QStringLiteral("TabLotes")));
        w.close();
    });
    prompts().expectWindow(kNome, [&](QWidget &w) {
        // Ticked on purpose: the empty UltimoLote checked at the end shows that remembering waits
        // for a write that succeeds.
        QTest::mouseClick(c(w, "chkGravarUltimoLote"), Qt::LeftButton);
        clica(w, "cmGravar");
        EXPECT_TRUE(w.isVisible());
        EXPECT_EQ(texto(w, "txtCodigo"), QStringLiteral("L1"));
        clica(w, "cmdCancelar");
    });
    EXPECT_EQ(cria({"L1", "01-01-2024", "01-01-2025", "X"}), (Devolvido{"L1", "01-01-2024", "01-01-2025", "X"}));
    EXPECT_EQ(rows(QStringLiteral("select count(*) from LogGeral")), (QList<QStringList>{{"0"}}));
    EXPECT_EQ(memoria("UltimoLote"), QString());
    EXPECT_TRUE(prompts().unanswered().isEmpty());
}

// The lots moved in the open lines of the document's type and supplier:
// shown by the toggle or Alt+L, hidden again, and one taken by a click.
TEST_F(CriarLote, TheLotsOfTheOpenDocumentAreListedAndTaken)
{
    // Nine lines, of which four fit type FRN, supplier F1, CliFor F and Fechado N. The others each
    // differ in one column: Fechado S (LC), CliFor C (LD), supplier F2 (LE), supplier F'1 (LF),
    // empty type (LG). Two LA lines have the same dates, a third LA has later ones.
    exec(QStringLiteral(
        "insert into MovProduto (Codigo, Tipo, Terceiro, CliFor, Fechado, Lote, DataFabrico, DataValidade) values "
        "('P001', 'FRN', 'F1', 'F', 'N', 'LB', '2024-02-01', '2025-02-01'), "
        "('P001', 'FRN', 'F1', 'F', 'N', 'LA', '2024-01-01', '2025-01-01'), "
        "('P002', 'FRN', 'F1', 'F', 'N', 'LA', '2024-01-01', '2025-01-01'), "
        "('P002', 'FRN', 'F1', 'F', 'N', 'LA', '2024-03-01', '2025-03-01'), "
        "('P001', 'FRN', 'F1', 'F', 'S', 'LC', '2024-01-01', '2025-01-01'), "
        "('P001', 'FRN', 'F1', 'C', 'N', 'LD', '2024-01-01', '2025-01-01'), "
        "('P001', 'FRN', 'F2', 'F', 'N', 'LE', '2024-01-01', '2025-01-01'), "
        "('P001', 'FRN', 'F''1', 'F', 'N', 'LF', '2024-01-01', '2025-01-01'), "
        "('P001', '', 'F1', 'F', 'N', 'LG', '2024-01-01', '2025-01-01')"));
    // Two lots share the code LA under different products, to see which description the list
    // takes; LB gets no row.
    exec(QStringLiteral("insert into TabLotes (Produto, Codigo, Descricao) values ('P002', 'LA', 'Primeiro A'), "
                        "('P001', 'LA', 'Segundo A')"));
    // Reads the list as rows of five texts. Rows count from 1 in this control, and the sub-items
    // from 1 after the row's own text.
    const auto lista = [](QWidget &w) {
        QList<QStringList> itens;
        auto *l = c<wd::forms::ListView>(w, "lvwLotes");
        for (int i = 1; i <= l->itemCount(); ++i)
            itens << QStringList{l->text(i), l->subItem(i, 1), l->subItem(i, 2), l->subItem(i, 3), l->subItem(i, 4)};
        return itens;
    };
    prompts().expectWindow(kNome, [&](QWidget &w) {
        EXPECT_TRUE(c(w, "fraLotes")->isVisible());
        EXPECT_FALSE(c(w, "lvwLotes")->isVisible());
        EXPECT_EQ(altura(w), 3645);
        auto *lvw = c<wd::forms::ListView>(w, "lvwLotes");
        EXPECT_EQ(lvw->columnHeaderCount(), 5);
        EXPECT_EQ(lvw->columnWidthTwips(1), 0);
        EXPECT_EQ(lvw->columnText(2), QStringLiteral("Lote"));
        EXPECT_EQ(lvw->columnText(5), QStringLiteral("Dt Validade"));
        clica(w, "chkVerLotes");
        EXPECT_EQ(altura(w), 6285);
        EXPECT_TRUE(lvw->isVisible());
        EXPECT_EQ(focado(), lvw);
        // The two LA lines with equal dates become one row, the one with other dates stays apart,
        // and LA comes before LB. P002's lines are listed although the dialog is for P001. LA
        // takes the description of the row added first to TabLotes, and LB has none there.
        EXPECT_EQ(lista(w), (QList<QStringList>{{"", "LA", "Primeiro A", "01-01-2024", "01-01-2025"},
                                                {"", "LA", "Primeiro A", "01-03-2024", "01-03-2025"},
                                                {"", "LB", "", "01-02-2024", "01-02-2025"}}));
        wd::test::saveScreenshot(w, QStringLiteral("frmCriarLote_Lista"));
        // Alt+L hides the list, puts the focus in the description, and shows it again.
        altL(w);
        EXPECT_EQ(altura(w), 3645);
        EXPECT_FALSE(lvw->isVisible());
        EXPECT_EQ(focado(), c(w, "txtDescricao"));
        altL(w);
        EXPECT_EQ(altura(w), 6285);
        // Still three rows: showing the list again must not add the same lots a second time.
        EXPECT_EQ(lista(w).size(), 3);
        // A click on a listed lot fills the four boxes.
        escreve(w, "txtSaft_ArcNo", QStringLiteral("EDA1"));
        // The model counts from 0, so index 2, 1 is the third row, LB, in the code column; the
        // first column has no width to click on.
        QTest::mouseClick(lvw->viewport(), Qt::LeftButton, {}, lvw->visualRect(lvw->model()->index(2, 1)).center());
        wd::test::settle(3);
        EXPECT_EQ(texto(w, "txtCodigo"), QStringLiteral("LB"));
        // Taking a lot overwrites the description too, here with LB's empty one. The focus goes to
        // the code, so leaving the description does not fill it.
        EXPECT_EQ(texto(w, "txtDescricao"), QString());
        EXPECT_EQ(texto(w, "txtDataFabrico"), QStringLiteral("01-02-2024"));
        EXPECT_EQ(texto(w, "txtDataValidade"), QStringLiteral("01-02-2025"));
        // The e-DA code is not part of the list and survives the click.
        EXPECT_EQ(texto(w, "txtSaft_ArcNo"), QStringLiteral("EDA1"));
        EXPECT_EQ(focado(), c(w, "txtCodigo"));
        clica(w, "cmdCancelar");
    });
    cria({}, QStringLiteral("P001"), QStringLiteral("FRN"), QStringLiteral("F1"));

    // One of the two given: the lines whose other column is empty; an
    // apostrophe matches only itself.
    struct Caso {
        const char *tipo, *fornecedor, *lote;
    } casos[] = {{"", "F1", "LG"}, {"FRN", "F'1", "LF"}};
    // Without a type, LG is the line of F1 whose type is empty, and the FRN lines of F1 stay out.
    // The quote in F'1 has to reach the query as part of the value, or it would end the text
    // early.
    for (const Caso &caso : casos) {
        SCOPED_TRACE(caso.fornecedor);
        prompts().expectWindow(kNome, [&](QWidget &w) {
            clica(w, "chkVerLotes");
            const QList<QStringList> itens = lista(w);
            ASSERT_EQ(itens.size(), 1);
            EXPECT_EQ(itens[0][1], u(caso.lote));
            clica(w, "cmdCancelar");
        });
        cria({}, QStringLiteral("P001"), u(caso.tipo), u(caso.fornecedor));
    }
    EXPECT_TRUE(prompts().unanswered().isEmpty());
}

} // namespace frm_criar_lote_test
