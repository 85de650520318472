// The annulment reason dialog as a person uses it: the question, the reason
// typed or picked from the observations, the empty-reason question, the keys
// that move the focus and never close it.

#include "fiscal/annulment/frm_motivo_eliminacao.h"

#include "lookups/pesquisa_tabelas.h"
#include "platform/forms/form_registry.h"
#include "platform/forms/list_view.h"
#include "support/company_session.h"
#include "support/screenshot.h"
#include "ui/search/search_grid_services.h"
#include "ui/search/wpesquisa_nova.h"

#include <QApplication>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>

#include <gtest/gtest.h>

namespace {

using wd::fiscal::frmMotivoEliminacao;

const QString kNome = QString::fromLatin1(frmMotivoEliminacao::FormName);
const QString kSemMotivo = QStringLiteral("Não indicou o motivo da eliminação. Pretende continuar?");

// Each test queues the person's part with abre first and calls frmMotivoEliminacao::Abrir
// afterwards; the queued handler runs while the dialog is up, inside that call. What is seen on
// screen is therefore asserted, or copied to a local, within the handler, while the result (1 for
// "&Sim", 0 otherwise) and the reason handed back through the first argument are checked once
// Abrir has returned.
class MotivoEliminacao : public wd::test::CompanySessionTest {
protected:
    void SetUp() override
    {
        CompanySessionTest::SetUp();
        wd::ui::searchGridServices() = {};
        wd::ui::searchGridServices().loadIgnoreAccents = [] { return false; };
        wd::ui::searchGridServices().saveIgnoreAccents = [](bool) {};
    }
    void TearDown() override
    {
        wd::forms::FormRegistry::instance().clear();
        // Objects given to deleteLater go only when their DeferredDelete event is delivered. No
        // event loop runs here, so the events are sent by hand, before the company session is
        // taken down.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        wd::ui::searchGridServices() = {};
        CompanySessionTest::TearDown();
    }
    // The observations' grid: the person picks row `item`, or closes it (0).
    void esperaGrelha(int item)
    {
        // This only queues the handler, so it must come before the click on "cmdObs" that opens
        // the grid. The row is captured by value because this method has returned by the time the
        // handler runs.
        prompts().expectWindow(QString::fromLatin1(wd::ui::WPesquisaNOVA::FormName), [item](QWidget &w) {
            auto &grelha = static_cast<wd::ui::WPesquisaNOVA &>(w);
            QApplication::setActiveWindow(&grelha);
            QCoreApplication::processEvents();
            if (item == 0) {
                QTest::mouseClick(grelha.control<QPushButton>(QStringLiteral("cmdFechar")), Qt::LeftButton);
                return;
            }
            auto *lista = grelha.lista();
            // Rows are counted from 1 here and from 0 in the model: item 2 is model row 1. The
            // rectangle is in the viewport's coordinates, which is why the clicks go to the
            // viewport and not to the list itself.
            const QRect r = lista->visualRect(lista->model()->index(item - 1, 1));
            QTest::mouseClick(lista->viewport(), Qt::LeftButton, {}, r.center());
            QTest::mouseDClick(lista->viewport(), Qt::LeftButton, {}, r.center());
            QCoreApplication::processEvents();
        });
    }
    template <class T> static T *c(QWidget &w, const char *nome)
    {
        // The search is by object name and type together, so a control renamed or of another class
        // fails here with its name in the message.
        T *x = w.findChild<T *>(QString::fromLatin1(nome));
        EXPECT_NE(x, nullptr) << nome;
        return x;
    }
    static QLineEdit *motivo(QWidget &w) { return c<QLineEdit>(w, "txtMotivoEliminacao"); }
    static void clica(QWidget *b)
    {
        QTest::mouseClick(b, Qt::LeftButton);
        wd::test::settle(3);
    }
    // The key goes to whichever widget has the focus at that moment, so in a run of calls each one
    // starts from where the previous key left the focus.
    static void tecla(Qt::Key k)
    {
        QTest::keyClick(QApplication::focusWidget(), k);
        wd::test::settle(3);
    }
    // The dialog shown as a person sees it: active, the reason box focused.
    void abre(std::function<void(QWidget &)> pessoa)
    {
        // The person's steps are copied into the handler, as it outlives this call. The tests' own
        // lambdas capture by reference, so the locals they fill must be declared in the test body,
        // outside abre.
        prompts().expectWindow(kNome, [pessoa](QWidget &w) {
            wd::test::showActive(w);
            wd::test::settle(3);
            pessoa(w);
        });
    }
};

TEST_F(MotivoEliminacao, TheQuestionNamesTheDocumentWhenAllThreeAreGiven)
{
    struct Caso {
        QString tipo, numero, ano, pergunta;
    };
    // One blank part is enough for the general question: the second case has type and number but a
    // year of two blanks. In the first, the number's leading blank does not show as a double blank
    // in the question.
    const Caso casos[] = {
        {QStringLiteral("FAC"), QStringLiteral(" 00000015"), QStringLiteral("2024"),
         QStringLiteral("Confirma a eliminação do documento FAC nº 00000015 de 2024?")},
        {QStringLiteral("FAC"), QStringLiteral("00000015"), QStringLiteral("  "),
         QStringLiteral("Confirma a eliminação do(s) documento(s)?")},
        {{}, {}, {}, QStringLiteral("Confirma a eliminação do(s) documento(s)?")},
    };
    for (const Caso &k : casos) {
        SCOPED_TRACE(k.pergunta.toStdString());
        QString visto;
        abre([&](QWidget &w) {
            visto = c<QLabel>(w, "lblMensagem")->text();
            EXPECT_EQ(w.windowTitle(), QStringLiteral("Anulação de Documento"));
            EXPECT_FALSE(w.windowFlags() & Qt::WindowCloseButtonHint) << "no close box";
            EXPECT_EQ(QApplication::focusWidget(), motivo(w));
            wd::test::typeText(motivo(w), QStringLiteral("Engano"));
            // "&Não" hands the reason back all the same.
            clica(c<QPushButton>(w, "cmdNao"));
        });
        // Starting from another text shows that Abrir really writes the reason on "&Não" too, and
        // does not leave the caller's value alone.
        QString razao = QStringLiteral("antes");
        EXPECT_EQ(frmMotivoEliminacao::Abrir(razao, k.tipo, k.numero, k.ano), 0);
        EXPECT_EQ(visto, k.pergunta);
        EXPECT_EQ(razao, QStringLiteral("Engano"));
        EXPECT_TRUE(prompts().unanswered().isEmpty());
    }
}

TEST_F(MotivoEliminacao, SimWithABlankReasonAsksAndEnterKeepsNaoAndTheDialog)
{
    bool aberto = false;
    abre([&](QWidget &w) {
        wd::test::saveScreenshot(w, QStringLiteral("frmMotivoEliminacao"));
        wd::test::typeText(motivo(w), QStringLiteral("  "));
        // Enter answers the question with its default, "&Não": the dialog stays.
        prompts().expectWindow(QStringLiteral("frmMsgBox"), [](QWidget &caixa) {
            EXPECT_EQ(caixa.windowTitle(), QStringLiteral("Confirmação"));
            EXPECT_EQ(QApplication::focusWidget(), caixa.findChild<QPushButton *>(QStringLiteral("cmdBotao2")));
            QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
        });
        clica(c<QPushButton>(w, "cmdSim"));
        // Read between the two presses of "&Sim", since after Abrir returns the dialog has been
        // answered and could no longer show that the first "&Não" kept it open.
        aberto = w.isVisible();
        // Asked again, "&Sim": the blank reason goes back as it is.
        prompts().expectWindowButton(QStringLiteral("frmMsgBox"), QStringLiteral("cmdBotao1"));
        clica(c<QPushButton>(w, "cmdSim"));
    });
    QString razao;
    EXPECT_EQ(frmMotivoEliminacao::Abrir(razao, QStringLiteral("FAC"), QStringLiteral("1"), QStringLiteral("2024")), 1);
    EXPECT_TRUE(aberto);
    EXPECT_EQ(razao, QStringLiteral("  "));
    EXPECT_TRUE(prompts().unanswered().isEmpty());
    // The handlers match the message box by its form name only; counting the records by text
    // proves that both boxes asked about the missing reason.
    int perguntas = 0;
    for (const auto &r : prompts().records())
        perguntas += r.text == kSemMotivo;
    EXPECT_EQ(perguntas, 2);
}

TEST_F(MotivoEliminacao, EnterAndEscMoveTheFocusEscNeverClosesAndAnApostropheArrivesAsABackquote)
{
    abre([&](QWidget &w) {
        wd::test::typeText(motivo(w), QStringLiteral("Cliente d'outra loja"));
        EXPECT_EQ(motivo(w)->text(), QStringLiteral("Cliente d`outra loja"));
        tecla(Qt::Key_Return);
        EXPECT_EQ(QApplication::focusWidget(), c<QPushButton>(w, "cmdSim"));
        tecla(Qt::Key_Escape);
        EXPECT_EQ(QApplication::focusWidget(), motivo(w));
        tecla(Qt::Key_Escape);
        EXPECT_NE(QApplication::focusWidget(), motivo(w)) << "Esc moves back";
        // Two more presses from wherever the focus now is; only the dialog staying open matters,
        // not where they lead.
        tecla(Qt::Key_Escape);
        tecla(Qt::Key_Escape);
        EXPECT_TRUE(w.isVisible()) << "Esc never closes";
        // The reason's whole text is selected when the box gets the focus.
        wd::test::focusOn(c<QPushButton>(w, "cmdSim"));
        // The focus was put on "cmdSim" first so that the box truly receives it anew, which is
        // what selects the text.
        wd::test::focusOn(motivo(w));
        EXPECT_EQ(motivo(w)->selectedText(), QStringLiteral("Cliente d`outra loja"));
        // At most 50 characters as typed.
        wd::test::typeText(motivo(w), QString(60, u'x'));
        // Typing replaces the selected text, so of 60 characters 50 remain and nothing of the
        // earlier reason.
        EXPECT_EQ(motivo(w)->text(), QString(50, u'x'));
        // Enter on a focused button presses it.
        tecla(Qt::Key_Return);
        EXPECT_EQ(QApplication::focusWidget(), c<QPushButton>(w, "cmdSim"));
        // The reason is not blank, so "&Sim" closes the dialog without the question and no message
        // box is queued.
        tecla(Qt::Key_Return);
    });
    QString razao;
    EXPECT_EQ(frmMotivoEliminacao::Abrir(razao), 1);
    EXPECT_EQ(razao, QString(50, u'x'));
}

TEST_F(MotivoEliminacao, ObsPicksAStoredObservationWhoseLineBreaksBecomeBlanks)
{
    exec(QStringLiteral("insert into HistoricoOBS (Codigo, Observa) values ('1', 'Duplicado'), "
                        "('2', 'Preço errado\r\nna linha 3')"));
    QString antesDeSair, depois;
    abre([&](QWidget &w) {
        esperaGrelha(2);
        clica(c<QPushButton>(w, "cmdObs"));
        // Taken straight after the pick, when the line break is still in the text; it is replaced
        // only once the box has been entered and left.
        antesDeSair = motivo(w)->text();
        // The person goes back into the box and leaves it (the offscreen
        // platform does not give the dialog back its activation by itself).
        wd::test::showActive(w);
        wd::test::focusOn(motivo(w));
        tecla(Qt::Key_Tab);
        depois = motivo(w)->text();
        // Closed without a choice, the box is left empty; picked again and kept.
        esperaGrelha(0);
        clica(c<QPushButton>(w, "cmdObs"));
        // The earlier pick was still in the box, so closing the grid without choosing clears what
        // was there.
        EXPECT_EQ(motivo(w)->text(), QString());
        esperaGrelha(2);
        clica(c<QPushButton>(w, "cmdObs"));
        wd::test::showActive(w);
        // The second pick needs the same pass through the box, or its line break would not yet be
        // replaced when "&Não" hands it back.
        wd::test::focusOn(motivo(w));
        tecla(Qt::Key_Tab);
        clica(c<QPushButton>(w, "cmdNao"));
    });
    QString razao;
    EXPECT_EQ(frmMotivoEliminacao::Abrir(razao), 0);
    EXPECT_EQ(antesDeSair, QStringLiteral("Preço errado\r\nna linha 3"));
    // Carriage return and line feed each become one blank, hence two between "errado" and "na".
    EXPECT_EQ(depois, QStringLiteral("Preço errado  na linha 3"));
    EXPECT_EQ(razao, QStringLiteral("Preço errado  na linha 3"));
    EXPECT_TRUE(prompts().unanswered().isEmpty());
}

TEST_F(MotivoEliminacao, AnyOtherCloseIsNoAndEachCallStartsAfresh)
{
    abre([&](QWidget &w) {
        wd::test::typeText(motivo(w), QStringLiteral("Erro"));
        clica(c<QPushButton>(w, "cmdSim"));
    });
    QString razao;
    EXPECT_EQ(frmMotivoEliminacao::Abrir(razao), 1);
    EXPECT_EQ(razao, QStringLiteral("Erro"));
    // The variable starts as "?" so that an empty value can only come from the box itself. The
    // reason still holds "Erro" from the first call, which shows that the caller's text is not put
    // into the dialog.
    QString textoAoAbrir = QStringLiteral("?");
    abre([&](QWidget &w) {
        textoAoAbrir = motivo(w)->text();
        wd::test::typeText(motivo(w), QStringLiteral("Outro"));
        w.close();
    });
    EXPECT_EQ(frmMotivoEliminacao::Abrir(razao), 0);
    EXPECT_EQ(textoAoAbrir, QString());
    // Unlike "&Não", closing the window drops what was typed: neither "Outro" nor the earlier
    // "Erro" comes back.
    EXPECT_EQ(razao, QString());
}

} // namespace
