/*
 * Opens the information and question boxes for real and answers them from handlers. A test first
 * tells the prompt service which window to expect and what to do in it, then makes the call that
 * shows the box, which returns once the handler has closed it. The handler is where the window can
 * be looked at; the returned number and the service's records are checked afterwards. Later tests
 * follow the one question box that is kept hidden and used again, looking for anything a former
 * question might leave in its size, buttons, focus or picture.
 */
#include "ui/dialogs/msg_box.h"
#include "ui/dialogs/msg_informa.h"

#include "core/errors/error_reporter.h"
#include "core/errors/information_box.h"
#include "platform/forms/prompt_fixture.h"
#include "platform/forms/prompt_service.h"
#include "support/screenshot.h"

#include <QFontMetrics>
#include <QImage>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <QTest>
#include <QVBoxLayout>

#include <gtest/gtest.h>

#include <utility>

namespace {

class MessageBoxes : public wd::test::FormsTest {};

// Looks the button up by its object name, not its caption. It gives null if there is none, and the
// callers use the result without a check, so a renamed button crashes the test instead of failing
// it.
QPushButton *message_box_button(QWidget &w, const char *name)
{
    return w.findChild<QPushButton *>(QString::fromLatin1(name));
}

TEST_F(MessageBoxes, InformationShowsTheMessageAsAsked)
{
    // Set in the handler and checked after the call, because the checks inside the handler prove
    // nothing if the box never opens.
    bool seen = false;
    prompts().expectWindow(QStringLiteral("frmMsgINFORMA"), [&](QWidget &w) {
        seen = true;
        auto *label = w.findChild<QLabel *>(QStringLiteral("lblMensagem"));
        // The lone carriage return in the message becomes a line feed, giving two lines in the
        // label.
        EXPECT_EQ(label->text(), QStringLiteral("Linha 1\nLinha 2"));
        EXPECT_TRUE(label->alignment() & Qt::AlignRight);
        EXPECT_TRUE(label->font().bold());
        EXPECT_EQ(label->font().pointSize(), 12);
        EXPECT_EQ(w.windowTitle(), QStringLiteral("Aviso"));
        EXPECT_EQ(w.focusWidget(), message_box_button(w, "cmdOK"));
        EXPECT_EQ(message_box_button(w, "cmdOK")->text(), QStringLiteral("O&K"));
        QTest::mouseClick(message_box_button(w, "cmdOK"), Qt::LeftButton);
    });
    wd::frmMsgINFORMA::Informacao(QStringLiteral("Linha 1\rLinha 2"), QStringLiteral("D"), QStringLiteral("Aviso"),
                                  QStringLiteral("MS Sans Serif"), false, 12, true);
    EXPECT_TRUE(seen);
}

TEST_F(MessageBoxes, InformationCanKeepTheFocusOffOk)
{
    prompts().expectWindow(QStringLiteral("frmMsgINFORMA"), [&](QWidget &w) {
        EXPECT_NE(w.focusWidget(), message_box_button(w, "cmdOK"));
        QTest::keyClick(&w, Qt::Key_Escape);
        // Escape may or may not have closed the box. It has to be gone before the handler ends, so
        // it is closed here if it is still up.
        if (w.isVisible())
            w.close();
    });
    wd::frmMsgINFORMA::Informacao(QStringLiteral("x"), QStringLiteral("C"), QStringLiteral("T"), QString(), true, 10,
                                  false);
}

TEST_F(MessageBoxes, TheInformationBoxIsWideEnoughForItsCaption)
{
    // The message is one short word, so only the caption can make the box this wide.
    const QString caption = QStringLiteral("Ligação à Base de Dados (WDDEMO/Pravenor0001) -> Abrir Ligação");
    prompts().expectWindow(QStringLiteral("frmMsgINFORMA"), [&](QWidget &w) {
        // Measured in bold, the wider case, whatever weight the title bar is drawn in.
        QFont bold = w.font();
        bold.setBold(true);
        EXPECT_GE(w.width(), QFontMetrics(bold).horizontalAdvance(caption) + 100); // and the bar's icon and buttons
        QTest::mouseClick(message_box_button(w, "cmdOK"), Qt::LeftButton);
    });
    wd::frmMsgINFORMA::Informacao(QStringLiteral("Curta"), QStringLiteral("C"), caption, QString(), false, 10, false);
}

TEST_F(MessageBoxes, TheErrorReporterShowsThroughTheInformationBox)
{
    // Makes the reporter show its errors in this box. The setting outlives the test, so it is
    // taken back at the end.
    wd::installInformationBox();
    // The window is found here by the text it shows, where the other tests give the form's name.
    prompts().expectWindow(QStringLiteral("Campo com conteúdo Nulo"), [&](QWidget &w) {
        EXPECT_EQ(w.windowTitle(), QStringLiteral("Clientes -> Gravar"));
        QTest::mouseClick(message_box_button(w, "cmdOK"), Qt::LeftButton);
    });
    wd::Erros(94, QStringLiteral("D"), QStringLiteral("Clientes"), QStringLiteral("Gravar"));
    wd::setInformationBox({});
}

TEST_F(MessageBoxes, QuestionAnswersTheButtonPressed)
{
    struct Case {
        int defaultButton;
        bool cancel;
        const char *press; // a button's name, "esc", or "close" (the window system)
        int expected;
        const char *focused;
    };
    // A pressed button gives its own number whatever the default is, and cancel or Escape gives 0.
    // Closing by the window system gives the default number back, 1 or even 3, which belongs to no
    // button. Default 0 puts the focus on cancel.
    const Case cases[] = {
        {1, true, "cmdBotao1", 1, "cmdBotao1"},
        {2, true, "cmdBotao2", 2, "cmdBotao2"},
        {2, true, "cmdCancelar", 0, "cmdBotao2"},
        {0, true, "esc", 0, "cmdCancelar"},
        {3, false, "close", 3, nullptr},
        {1, false, "close", 1, "cmdBotao1"},
    };
    for (const Case &c : cases) {
        // The service is shared by all the rounds, so what the last one expected and recorded is
        // dropped first.
        prompts().clear();
        prompts().expectWindow(QStringLiteral("frmMsgBox"), [&](QWidget &w) {
            EXPECT_EQ(w.windowTitle(), QStringLiteral("Confirmação"));
            EXPECT_EQ(message_box_button(w, "cmdCancelar")->isVisibleTo(&w), c.cancel);
            EXPECT_EQ(message_box_button(w, "cmdBotao1")->text(), QStringLiteral("&Sim"));
            if (c.focused)
                EXPECT_EQ(w.focusWidget(), message_box_button(w, c.focused)) << c.press;
            else
                EXPECT_FALSE(qobject_cast<QPushButton *>(w.focusWidget())) << c.press;
            const QString press = QString::fromLatin1(c.press);
            if (press == u"esc")
                QTest::keyClick(&w, Qt::Key_Escape);
            else if (press == u"close")
                w.close();
            else
                QTest::mouseClick(message_box_button(w, c.press), Qt::LeftButton);
        });
        EXPECT_EQ(wd::frmMsgBox::Mensagem_int(QStringLiteral("Confirma a Eliminação?"), c.defaultButton,
                                              QStringLiteral("&Sim"), QStringLiteral("&Não"), c.cancel),
                  c.expected)
            << c.press;
    }
}

TEST_F(MessageBoxes, QuestionWithOwnCaptions)
{
    // The button is named by its caption without the ampersand that marks its shortcut.
    prompts().expectWindowButton(QStringLiteral("Qual o Tipo de Impressão?"), QStringLiteral("Impressora"));
    EXPECT_EQ(wd::frmMsgBox::Mensagem_int(QStringLiteral("Qual o Tipo de Impressão?"), 1, QStringLiteral("&Ecrãn"),
                                          QStringLiteral("&Impressora"), true, QStringLiteral("Imprimir")),
              2);
    EXPECT_EQ(prompts().records().front().title, QStringLiteral("Imprimir"));
}

} // namespace

namespace {

// How often the question box itself is shown and painted.
class BoxEvents : public QObject {
public:
    // The filter is on the application, so it also sees a box that does not exist yet. It works
    // only while this object lives, and the application must outlive it.
    BoxEvents() { qApp->installEventFilter(this); }
    ~BoxEvents() override { qApp->removeEventFilter(this); }
    int shown = 0, painted = 0;

protected:
    bool eventFilter(QObject *o, QEvent *e) override
    {
        auto *w = qobject_cast<QWidget *>(o);
        // Paint events reach each child too. Only those of the top-level window with the form's
        // name count, so labels and buttons do not add to the figure.
        if (!w || !w->isWindow() || w->objectName() != QLatin1String(wd::frmMsgBox::FormName))
            return false;
        if (e->type() == QEvent::Show)
            ++shown;
        else if (e->type() == QEvent::Paint)
            ++painted;
        // False lets the event go on to its receiver, so counting changes nothing.
        return false;
    }
};

// The question behind a form's click: shown once, painted once, answered once.
TEST_F(MessageBoxes, AQuestionIsShownAndPaintedOnce)
{
    QWidget behind;
    auto *layout = new QVBoxLayout(&behind);
    for (int i = 0; i < 3; ++i)
        layout->addWidget(new QLineEdit(&behind));
    showActive(behind);
    // The form behind finishes its own showing and painting before the counting starts.
    settle();
    // The second round meets a box that was already used and hidden, which must be shown and
    // painted just once as well.
    for (int vez = 0; vez < 2; ++vez) {
        prompts().clear();
        // New in each round, so both counts start from zero.
        BoxEvents events;
        prompts().expectWindowButton(QStringLiteral("Deseja Imprimir Documento?"), QStringLiteral("Não"));
        EXPECT_EQ(wd::frmMsgBox::Mensagem_int(QStringLiteral("Deseja Imprimir Documento?"), 1, QStringLiteral("&Sim"),
                                              QStringLiteral("&Não"), false, {}),
                  2);
        // A second paint could still be waiting when the call returns. It is let through before
        // the counts are read.
        settle();
        EXPECT_EQ(prompts().records().size(), 1U);
        EXPECT_EQ(events.shown, 1) << vez;
        EXPECT_EQ(events.painted, 1) << vez;
    }
}

// One question after another: each box is sized for its own text and
// buttons, whatever the one before held.
TEST_F(MessageBoxes, EachQuestionIsSizedForWhatItHolds)
{
    const QString curta = QStringLiteral("Continuar?");
    const QString longa = QStringLiteral("O documento seleccionado já foi comunicado e não pode ser alterado. Continuar?");
    QList<QSize> sizes;
    QList<bool> cancel;
    // Short, long, short: the third must match the first exactly, so neither the long text's width
    // nor its cancel button may stay behind.
    for (const QString &texto : {curta, longa, curta}) {
        prompts().clear();
        prompts().expectWindow(QStringLiteral("frmMsgBox"), [&](QWidget &w) {
            sizes << w.size();
            cancel << message_box_button(w, "cmdCancelar")->isVisibleTo(&w);
            EXPECT_EQ(w.findChild<QLabel *>(QStringLiteral("lblMensagem"))->text(), texto);
            QTest::mouseClick(message_box_button(w, "cmdBotao1"), Qt::LeftButton);
        });
        EXPECT_EQ(wd::frmMsgBox::Mensagem_int(texto, 1, QStringLiteral("&Sim"), QStringLiteral("&Não"), texto == longa),
                  1);
    }
    ASSERT_EQ(sizes.size(), 3);
    // The margin rules out a box that merely grew by a few pixels.
    EXPECT_GT(sizes[1].width(), sizes[0].width() + 100);
    EXPECT_EQ(sizes[2], sizes[0]);
    EXPECT_EQ(cancel, (QList<bool>{false, true, false}));
}

// A question asked while another is up (from a handler behind it) has a box of its own.
TEST_F(MessageBoxes, AQuestionAskedDuringAnotherHasItsOwnBox)
{
    QWidget *primeira = nullptr;
    // None of the possible answers, so a second question that was never asked cannot pass for an
    // answered one.
    int resposta = -1;
    prompts().expectWindow(QStringLiteral("Primeira?"), [&](QWidget &w) {
        primeira = &w;
        // Expected from inside the first handler, so the second box opens while the first is still
        // waiting. The inner call returns before the outer handler goes on to answer its own box.
        prompts().expectWindow(QStringLiteral("Segunda?"), [&](QWidget &segunda) {
            EXPECT_NE(&segunda, primeira);
            EXPECT_TRUE(primeira->isVisible());
            QTest::mouseClick(message_box_button(segunda, "cmdBotao2"), Qt::LeftButton);
        });
        resposta = wd::frmMsgBox::Mensagem_int(QStringLiteral("Segunda?"), 1, QStringLiteral("&Sim"),
                                              QStringLiteral("&Não"), false);
        // The second question must not have put its text in the first box, which is read again
        // after the other has closed.
        EXPECT_EQ(w.findChild<QLabel *>(QStringLiteral("lblMensagem"))->text(), QStringLiteral("Primeira?"));
        QTest::mouseClick(message_box_button(w, "cmdCancelar"), Qt::LeftButton);
    });
    // With only the text given there is a cancel button, and pressing it gives 0.
    EXPECT_EQ(wd::frmMsgBox::Mensagem_int(QStringLiteral("Primeira?")), 0);
    EXPECT_EQ(resposta, 2);
}

// Question after question is put in one box, kept hidden in between and
// deleted with the prompt service's kept windows.
TEST_F(MessageBoxes, OneBoxServesEveryQuestionAndGoesWithThePromptService)
{
    // A QPointer turns null when its widget is deleted, so the box can be asked about after the
    // service lets it go. A plain pointer would dangle.
    QList<QPointer<QWidget>> boxes;
    const std::pair<const char *, int> answers[] = {{"cmdBotao2", 2}, {"cmdBotao1", 1}};
    for (const auto &[press, expected] : answers) {
        prompts().clear();
        prompts().expectWindow(QStringLiteral("frmMsgBox"), [&](QWidget &w) {
            boxes << &w;
            QTest::mouseClick(message_box_button(w, press), Qt::LeftButton);
        });
        EXPECT_EQ(wd::frmMsgBox::Mensagem_int(QStringLiteral("Deseja Imprimir Documento?"), 1, QStringLiteral("&Sim"),
                                              QStringLiteral("&Não"), false, {}),
                  expected);
    }
    ASSERT_EQ(boxes.size(), 2);
    // Still alive after the second answer. Without this check, two nulls would pass as the same
    // box in the next line.
    ASSERT_TRUE(boxes[0]);
    EXPECT_EQ(boxes[0], boxes[1]);
    EXPECT_FALSE(boxes[0]->isVisible());
    wd::forms::PromptService::instance().releaseKeptWindows();
    EXPECT_TRUE(boxes[0].isNull());
}

} // namespace

namespace {

// What a person sees of the question box and where the keyboard starts.
struct Aspecto {
    QSize size;
    QString title, text, focused, defaultButton;
    QStringList buttons; // the shown ones, in order
    QImage image;
};

// Must be called while the box is up and before any key is sent, as it records the focus of that
// moment. Focus and default button are left empty if there is none.
Aspecto aspectoDe(QWidget &w)
{
    Aspecto a;
    a.size = w.size();
    a.title = w.windowTitle();
    a.text = w.findChild<QLabel *>(QStringLiteral("lblMensagem"))->text();
    if (w.focusWidget())
        a.focused = w.focusWidget()->objectName();
    for (const char *name : {"cmdBotao1", "cmdBotao2", "cmdCancelar"}) {
        QPushButton *b = message_box_button(w, name);
        // Asks whether the button is shown within the box, so a cancel button hidden for this
        // question is left out.
        if (b->isVisibleTo(&w))
            a.buttons << b->text();
        if (b->isDefault())
            a.defaultButton = b->objectName();
    }
    a.image = w.grab().toImage();
    return a;
}

// The print question asked note after note, with another question between:
// each time it looks as it did the first time, with the focus and default
// button where they were, and answers the keyboard alike.
TEST_F(MessageBoxes, TheSameQuestionAgainLooksAsTheFirstTime)
{
    const QString imprimir = QStringLiteral("Deseja Imprimir Documento?");
    const QString outra = QStringLiteral("O documento seleccionado já foi comunicado e não pode ser alterado. Continuar?");
    struct Case {
        // A reference to one of the two texts above, which must outlive the cases.
        const QString &text;
        bool cancel;
        int defaultButton;
        int expected; // Tab then Enter: the button after the default one
    };
    // The first question comes twice in a row and once more after the longer one. From button 1
    // without cancel, Tab leads to button 2 and Enter answers 2; from button 2 with cancel it
    // leads to cancel, which answers 0.
    const Case cases[] = {
        {imprimir, false, 1, 2}, {imprimir, false, 1, 2}, {outra, true, 2, 0}, {imprimir, false, 1, 2}};
    QList<Aspecto> aspectos;
    for (const Case &c : cases) {
        prompts().clear();
        prompts().expectWindow(QStringLiteral("frmMsgBox"), [&](QWidget &w) {
            // Taken before Tab, which moves the focus and would change both the record and the
            // picture.
            aspectos << aspectoDe(w);
            wd::test::saveScreenshot(w, QStringLiteral("frmMsgBox_%1").arg(aspectos.size()));
            QTest::keyClick(w.focusWidget(), Qt::Key_Tab);
            // The focus is asked for again, because Tab has just moved it. Sent to the earlier
            // widget, Enter would press the default button.
            QTest::keyClick(w.focusWidget(), Qt::Key_Return);
        });
        EXPECT_EQ(wd::frmMsgBox::Mensagem_int(c.text, c.defaultButton, QStringLiteral("&Sim"), QStringLiteral("&Não"),
                                              c.cancel),
                  c.expected)
            << qPrintable(c.text);
    }
    ASSERT_EQ(aspectos.size(), 4);
    const Aspecto &primeira = aspectos[0];
    EXPECT_EQ(primeira.title, QStringLiteral("Confirmação"));
    EXPECT_EQ(primeira.buttons, (QStringList{QStringLiteral("&Sim"), QStringLiteral("&Não")}));
    EXPECT_EQ(primeira.focused, QStringLiteral("cmdBotao1"));
    EXPECT_EQ(primeira.defaultButton, QStringLiteral("cmdBotao1"));
    EXPECT_GT(aspectos[2].size.width(), primeira.size.width() + 100);
    EXPECT_EQ(aspectos[2].focused, QStringLiteral("cmdBotao2"));
    // Time 1 follows the same question directly and time 3 follows the other one. Both are held
    // against time 0.
    for (int i : {1, 3}) {
        const Aspecto &a = aspectos[i];
        EXPECT_EQ(a.size, primeira.size) << i;
        EXPECT_EQ(a.title, primeira.title) << i;
        EXPECT_EQ(a.text, primeira.text) << i;
        EXPECT_EQ(a.buttons, primeira.buttons) << i;
        EXPECT_EQ(a.focused, primeira.focused) << i;
        EXPECT_EQ(a.defaultButton, primeira.defaultButton) << i;
        // Compared pixel by pixel, which catches what the fields above do not name, such as a
        // button still drawn as pressed.
        EXPECT_TRUE(a.image == primeira.image) << "the box looks otherwise the time " << i;
    }
}

} // namespace
