/*
 * Drives the forms layer through real Qt widgets and checks what its events, prompts and windows
 * do. Tests take a form's shared instance from forms::global, show it, send it key and mouse
 * events through QTest, then compare the log the form keeps or the state of its controls. A
 * message box or modal window is answered by a script: a test queues the expected prompt first,
 * triggers the code that asks, and reads the records afterwards. Two tests detach that script and
 * let a modal loop really wait, with a timer started beforehand to end it. Small form classes
 * built in code supply the layouts, buttons and MDI roles that the demo form does not have.
 */
#include "demo_form.h"
#include "prompt_fixture.h"

#include "platform/forms/control_events.h"
#include "platform/forms/mdi_form.h"
#include "platform/forms/run_time.h"
#include "platform/forms/timer.h"
#include "platform/forms/units.h"
#include "support/screenshot.h"

#include "ui_demo_form.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDialog>
#include <QElapsedTimer>
#include <QInputDialog>
#include <QLabel>
#include <QLayout>
#include <QLineEdit>
#include <QMdiArea>
#include <QMessageBox>
#include <QMdiSubWindow>
#include <QPlainTextEdit>
#include <QPointer>
#include <QPushButton>
#include <QScreen>
#include <QTimer>
#include <QToolButton>
#include <QVBoxLayout>
#include <QWindow>

#include <gtest/gtest-spi.h>

#include <memory>

namespace wd::test {
namespace {

using forms::vbYes;
using forms::vbNo;
using forms::vbOK;

class FormTest : public FormsTest {
protected:
    // Returns the shared instance, so the reference stays good only until the form is unloaded and
    // its posted deletion has run. The form is made the active window as well as shown, because
    // the tests then check QApplication::focusWidget.
    DemoForm &openDemo()
    {
        DemoForm &form = forms::global<DemoForm>();
        form.showForm();
        showActive(form);
        return form;
    }
};

TEST_F(FormTest, FirstUseLoadsTheFormAndUnloadReleasesIt)
{
    // Needs a process in which no earlier test left this form loaded.
    EXPECT_FALSE(forms::isLoaded(QStringLiteral("frmDemonstracao")));
    DemoForm &form = forms::global<DemoForm>();
    // The load count is already 1 when global returns, although the form has not been shown.
    EXPECT_EQ(form.loads, 1);
    EXPECT_EQ(&forms::global<DemoForm>(), &form);
    // The lookup by name ignores case: the form's own name is written frmDemonstracao.
    EXPECT_TRUE(forms::isLoaded(QStringLiteral("FRMDEMONSTRACAO")));

    QPointer<DemoForm> old(&form);
    EXPECT_TRUE(form.unload());
    EXPECT_FALSE(forms::isLoaded(QStringLiteral("frmDemonstracao")));
    // Unloading takes the form off the loaded list at once but only posts the deletion of the
    // object. Sending the DeferredDelete events by hand runs that deletion here, and the QPointer
    // turns null.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_TRUE(old.isNull());

    DemoForm &fresh = forms::global<DemoForm>();
    // One and not two: this is a new object with its own counter and empty boxes, not the old one
    // loaded again.
    EXPECT_EQ(fresh.loads, 1);
    EXPECT_TRUE(fresh.ui().txtCodigo->text().isEmpty());
}

TEST_F(FormTest, LostFocusRunsOnceBeforeGotFocus)
{
    DemoForm &form = openDemo();
    focusOn(form.ui().txtCodigo);
    // Opening the form and placing the focus have logged events of their own; clearing them leaves
    // only what the Tab key causes.
    form.log.clear();

    QTest::keyClick(form.ui().txtCodigo, Qt::Key_Tab);
    settle();
    EXPECT_EQ(form.log, QStringList({"LostFocus txtCodigo", "GotFocus txtNome"}));

    // Another window taking the focus is no move between controls.
    form.log.clear();
    // A plain window that is no form takes the activation away and then gives it back. Returning
    // logs Activate, so the check below looks only at entries that contain Focus instead of
    // expecting an empty log.
    QWidget other;
    showActive(other);
    EXPECT_TRUE(other.isActiveWindow());
    showActive(form);
    EXPECT_EQ(QApplication::focusWidget(), form.ui().txtNome);
    EXPECT_TRUE(form.log.filter(QStringLiteral("Focus")).isEmpty()) << form.log.join(", ").toStdString();
}

TEST_F(FormTest, LostFocusThatPutsTheFocusBackRaisesItOnce)
{
    DemoForm &form = openDemo();
    // Takes the place of the handler the form set up for this box. If both ran, the log below
    // would hold two LostFocus lines for one move.
    forms::onLostFocus(form.ui().txtCodigo, [&form] {
        form.log.append(QStringLiteral("LostFocus txtCodigo"));
        if (form.ui().txtCodigo->text().isEmpty()) {
            forms::msgBox(QStringLiteral("O Código é obrigatório !"), forms::vbExclamation);
            form.ui().txtCodigo->setFocus();
        }
    });
    focusOn(form.ui().txtCodigo);
    form.log.clear();
    // Queued before the focus moves, because the handler asks while the move is still going on.
    prompts().expectMessage(QStringLiteral("O Código é obrigatório"), vbOK);
    focusOn(form.ui().txtNome);
    EXPECT_EQ(QApplication::focusWidget(), form.ui().txtCodigo);
    // The move to txtNome was undone by the handler, so that box gets neither GotFocus nor
    // LostFocus. The handler must not run a second time for the way back either: it would log
    // another LostFocus and ask a box for which nothing is queued.
    EXPECT_EQ(form.log, QStringList({"LostFocus txtCodigo", "GotFocus txtCodigo"}));

    // With text in the box the handler leaves the focus alone, and the same move now ends in
    // txtNome with the ordinary pair of events.
    typeText(form.ui().txtCodigo, QStringLiteral("7"));
    form.log.clear();
    focusOn(form.ui().txtNome);
    EXPECT_EQ(form.log, QStringList({"LostFocus txtCodigo", "GotFocus txtNome"}));
}

TEST_F(FormTest, AnUnloadedFormRaisesNoMoreFocusEvents)
{
    DemoForm &form = openDemo();
    focusOn(form.ui().txtCodigo);
    QPointer<DemoForm> gone(&form);
    ASSERT_TRUE(form.unload());
    // The object can still be used after unload because its deletion is only posted. Clearing the
    // log drops the events of the unload itself, so whatever appears later came from the late
    // activation.
    form.log.clear();
    // A platform may still deliver the window's activation after it is hidden:
    // the focus lands in a control of a form that is no longer there, and
    // neither Activate nor GotFocus nor LostFocus may run.
    QApplication::setActiveWindow(gone);
    focusOn(gone->ui().txtNome);
    ASSERT_FALSE(gone.isNull());
    EXPECT_TRUE(gone->log.isEmpty()) << gone->log.join(", ").toStdString();
}

TEST_F(FormTest, ActivateWhenTheFormBecomesTheActiveWindow)
{
    DemoForm &form = openDemo();
    // Opening calls both showForm and showActive, yet the form may see just one Activate.
    EXPECT_EQ(form.log.filter(QStringLiteral("Activate")).size(), 1);
    QWidget other;
    showActive(other);
    showActive(form);
    EXPECT_EQ(form.log.filter(QStringLiteral("Activate")).size(), 2);
}

// Records, when its window is activated, whether another window is gone by then.
class ActivationProbe : public QObject {
public:
    // The QPointer becomes null by itself when the other widget is destroyed, so the probe can ask
    // about it at any later time.
    explicit ActivationProbe(QWidget *other) : m_other(other) {}
    bool eventFilter(QObject *, QEvent *event) override
    {
        // Only the first activation counts. A later one would overwrite the answer with the state
        // at that moment, when the other window may have gone for another reason.
        if (event->type() == QEvent::WindowActivate && !activated) {
            activated = true;
            otherGone = m_other.isNull();
        }
        // The event is only watched; returning false lets the window handle it as usual.
        return false;
    }
    bool activated = false;
    bool otherGone = false;

private:
    QPointer<QWidget> m_other;
};

// Qt keeps the windows it deactivates in a list while it tells them; a window
// unloaded before (its deletion pending) must be gone before the next answered
// window is activated, or an Activate that lets events run deletes it under Qt.
TEST_F(FormTest, AWindowUnloadedBeforeIsGoneWhenTheNextAnsweredOneIsActivated)
{
#if QT_VERSION >= QT_VERSION_CHECK(6, 5, 0)
    GTEST_SKIP() << "answered windows are activated by the platform alone";
#endif
    // Owned by the unique_ptr until release, so that a test that ends early still frees it.
    auto before = std::make_unique<QWidget>();
    before->resize(200, 100);
    showActive(*before);
    // Made while the first window still exists: a probe built after its deletion would report it
    // gone whatever the order of events.
    ActivationProbe probe(before.get());
    before->hide();
    // Hands ownership to the event queue. Without release the unique_ptr would delete the widget a
    // second time.
    before.release()->deleteLater();
    QWidget next;
    next.setObjectName(QStringLiteral("frmSeguinte"));
    next.resize(200, 100);
    next.installEventFilter(&probe);
    // A plain widget is found by its object name, and the script closes it so that showModal
    // returns.
    prompts().expectWindow(QStringLiteral("frmSeguinte"), [](QWidget &w) { w.close(); });
    forms::PromptService::instance().showModal(next, QString());
    EXPECT_TRUE(probe.activated);
    EXPECT_TRUE(probe.otherGone);
}

TEST_F(FormTest, ScriptPressesAButtonOfAModalForm)
{
    DemoForm &form = openDemo();
    // Here the window is found by the text its promptText returns;
    // ModalFormIsFilledAndClosedByTheScript finds the same form by its name frmPergunta.
    prompts().expectWindowButton(QStringLiteral("Qual a resposta?"), QStringLiteral("OK"));
    form.askQuestion();
    // OK was pressed with nothing typed, so the answer is empty. That alone would also fit a
    // button that was never found, hence the check of the failures.
    EXPECT_TRUE(form.answer.isEmpty());
    EXPECT_TRUE(prompts().failures().isEmpty());
}

TEST_F(FormTest, EnterAndEscMoveByTabOrderInControlsTaggedOne)
{
    DemoForm &form = openDemo();
    EXPECT_EQ(forms::tag(form.ui().txtCodigo), QStringLiteral("1"));
    focusOn(form.ui().txtCodigo);

    // The letters arrive as typed and are changed on the way in: ab1 becomes AB1, the digit
    // staying as it is.
    typeText(form.ui().txtCodigo, QStringLiteral("ab1"));
    QTest::keyClick(form.ui().txtCodigo, Qt::Key_Return);
    settle();
    EXPECT_EQ(form.ui().txtCodigo->text(), QStringLiteral("AB1")) << "Enter is swallowed, letters changed";
    EXPECT_EQ(QApplication::focusWidget(), form.ui().txtNome);

    QTest::keyClick(form.ui().txtNome, Qt::Key_Return);
    settle();
    EXPECT_EQ(QApplication::focusWidget(), form.ui().cmbTipo);

    // Tab takes the focus one step on, from cmbTipo to txtQuantidade, so that Esc has a step to go
    // back. The order walked here is txtCodigo, txtNome, cmbTipo, txtQuantidade.
    QTest::keyClick(form.ui().cmbTipo, Qt::Key_Tab);
    settle();
    ASSERT_EQ(QApplication::focusWidget(), form.ui().txtQuantidade);
    QTest::keyClick(form.ui().txtQuantidade, Qt::Key_Escape);
    settle();
    EXPECT_EQ(QApplication::focusWidget(), form.ui().cmbTipo);
}

TEST_F(FormTest, KeyPressMayChangeOrSwallowTheKeyAndTheFormSeesItFirst)
{
    DemoForm &form = openDemo();
    focusOn(form.ui().txtNome);
    // The digit is swallowed on its way into the box and the letters around it pass, so Jo3ão
    // arrives as João.
    typeText(form.ui().txtNome, QStringLiteral("Jo3ão"));
    EXPECT_EQ(form.ui().txtNome->text(), QStringLiteral("João"));

    // Without key preview the form does not see the control's keys.
    typeText(form.ui().txtNome, QStringLiteral("#"));
    EXPECT_EQ(form.ui().txtNome->text(), QStringLiteral("João#"));
    // From here the form gets each key before the control and swallows the second #. The text
    // therefore stays João# instead of growing to João##.
    form.setKeyPreview(true);
    typeText(form.ui().txtNome, QStringLiteral("#"));
    EXPECT_EQ(form.ui().txtNome->text(), QStringLiteral("João#"));

    QTest::keyClick(form.ui().txtNome, Qt::Key_F2, Qt::ShiftModifier);
    // The trailing 1 is the shift state with only the Shift key held.
    EXPECT_EQ(form.log.filter(QStringLiteral("Key")), QStringList({"KeyDown F2 1", "KeyUp F2 1"}));
}

TEST_F(FormTest, SaveAsksThroughTheScript)
{
    DemoForm &form = openDemo();
    // The name is still empty, so the first press ends in this box and the focus goes to txtNome;
    // the confirmation is not reached.
    prompts().expectMessage(QStringLiteral("O Nome é obrigatório"), vbOK);
    QTest::mouseClick(form.ui().cmdGravar, Qt::LeftButton);
    settle();
    EXPECT_EQ(form.saved, 0);
    EXPECT_EQ(QApplication::focusWidget(), form.ui().txtNome);

    typeText(form.ui().txtNome, QStringLiteral("Maria"));
    // The same question is answered No and then Yes. Only the Yes may raise the saved count, which
    // shows that the answer decides and not the click.
    prompts().expectMessage(QStringLiteral("Confirma a gravação"), vbNo);
    QTest::mouseClick(form.ui().cmdGravar, Qt::LeftButton);
    EXPECT_EQ(form.saved, 0);
    prompts().expectMessage(QStringLiteral("Confirma a gravação"), vbYes);
    QTest::mouseClick(form.ui().cmdGravar, Qt::LeftButton);
    EXPECT_EQ(form.saved, 1);
    EXPECT_EQ(form.ui().stbEstado->panelText(1), QStringLiteral("Gravado"));

    // Each answered prompt leaves one record, in the order asked: the missing name, the
    // confirmation refused, the confirmation accepted.
    ASSERT_EQ(prompts().records().size(), 3);
    const auto &first = prompts().records().at(0);
    EXPECT_EQ(first.title, QStringLiteral("Demonstração - Gravar"));
    EXPECT_EQ(first.style, forms::vbExclamation);
    // The style is compared whole, so the buttons, the icon and the default must all match. The
    // second button of a Yes/No box is No, so a hasty Enter does not save.
    EXPECT_EQ(prompts().records().at(2).style, forms::vbYesNo | forms::vbQuestion | forms::vbDefaultButton2);
}

TEST_F(FormTest, QueryUnloadCanKeepTheForm)
{
    DemoForm &form = openDemo();
    typeText(form.ui().txtNome, QStringLiteral("Rui"));
    prompts().expectMessage(QStringLiteral("Deseja sair sem gravar"), vbNo);
    form.close(); // the close box
    EXPECT_TRUE(forms::isLoaded(QStringLiteral("frmDemonstracao")));
    EXPECT_TRUE(form.isVisible());
    // The filter matches QueryUnload and Unload alike. A lone QueryUnload entry therefore proves
    // that onUnload did not run once the unload had been refused.
    EXPECT_EQ(form.log.filter(QStringLiteral("Unload")), QStringList({"QueryUnload 0"}));

    prompts().expectMessage(QStringLiteral("Deseja sair sem gravar"), vbYes);
    QTest::mouseClick(form.ui().cmdSair, Qt::LeftButton);
    EXPECT_FALSE(forms::isLoaded(QStringLiteral("frmDemonstracao")));
    // The log still holds the refused attempt. The number is the unload mode: 0 for the window's
    // close box, 1 for an unload started by the form's own button. Reading the form here works
    // because its deletion is still pending.
    EXPECT_EQ(form.log.filter(QStringLiteral("Unload")), QStringList({"QueryUnload 0", "QueryUnload 1", "Unload"}));
}

TEST_F(FormTest, ModalFormIsFilledAndClosedByTheScript)
{
    DemoForm &form = openDemo();
    // Runs while askQuestion is waiting on the modal form, so it must be queued before that call.
    // A failed ASSERT inside leaves only this lambda, not the test.
    prompts().expectWindow(QStringLiteral("frmPergunta"), [](QWidget &window) {
        auto *text = window.findChild<QLineEdit *>(QStringLiteral("txtResposta"));
        ASSERT_TRUE(text);
        text->setFocus();
        FormsTest::typeText(text, QStringLiteral("quarenta e dois"));
        QTest::keyClick(text, Qt::Key_Return); // the default button
    });
    form.askQuestion();
    EXPECT_EQ(form.answer, QStringLiteral("quarenta e dois"));
    EXPECT_FALSE(forms::isLoaded(QStringLiteral("frmPergunta")));
    // A modal form is recorded like a message box, with its window title and the text from
    // promptText.
    ASSERT_EQ(prompts().records().size(), 1);
    EXPECT_EQ(prompts().records().at(0).title, QStringLiteral("Pergunta"));
    EXPECT_EQ(prompts().records().at(0).text, QStringLiteral("Qual a resposta?"));
}

TEST_F(FormTest, InputBoxAnsweredByTheScript)
{
    // This box is found by its question. The lambda also checks that the third argument of
    // inputBox stands in the field before it is replaced by 3.
    prompts().expectWindow(QStringLiteral("Número de cópias?"), [](QWidget &window) {
        auto *dialog = qobject_cast<QInputDialog *>(&window);
        ASSERT_TRUE(dialog);
        EXPECT_EQ(dialog->textValue(), QStringLiteral("1"));
        dialog->setTextValue(QStringLiteral("3"));
        dialog->accept();
    });
    // The second call gives neither this text nor a title, so InputBox is what identifies a box
    // without a caption of its own. Cancelling it yields an empty string.
    prompts().expectWindowButton(QStringLiteral("InputBox"), QStringLiteral("Cancelar"));
    EXPECT_EQ(forms::inputBox(QStringLiteral("Número de cópias?"), QStringLiteral("Imprimir"), QStringLiteral("1")),
              QStringLiteral("3"));
    EXPECT_EQ(forms::inputBox(QStringLiteral("Outra pergunta?")), QString());
    ASSERT_EQ(prompts().records().size(), 2);
    EXPECT_EQ(prompts().records().at(0).title, QStringLiteral("Imprimir"));
}

TEST_F(FormTest, ModalShowEndsWhenTheFormHidesItself)
{
    forms::PromptService &service = forms::PromptService::instance();
    // With no answerer the modal show really waits, which the next call permits. The service is
    // one object shared by all tests, so both settings are put back below.
    service.setAnswerer(nullptr);
    service.setWaitingAllowedWithoutDisplay(true);
    QuestionForm &question = forms::global<QuestionForm>();
    // Started before showForm, which does not return until the form is hidden; the timer fires
    // inside the modal loop. Having the form as its context, it would not fire if the form were
    // destroyed first.
    QTimer::singleShot(0, &question, [&question] {
        EXPECT_TRUE(question.isVisible());
        EXPECT_TRUE(question.isShownModal());
        FormsTest::typeText(question.control(QStringLiteral("txtResposta")), QStringLiteral("sim"));
        QTest::mouseClick(question.control<QPushButton>(QStringLiteral("cmdOK")), Qt::LeftButton);
    });
    question.showForm(forms::ShowMode::Modal); // returns once OK hides it
    service.setWaitingAllowedWithoutDisplay(false);
    service.setAnswerer(&prompts());
    // The form only hid itself and is not unloaded, so its result can still be read.
    EXPECT_EQ(question.result, QStringLiteral("sim"));
    EXPECT_FALSE(question.isVisible());
}

TEST_F(FormTest, AMessageBoxIsWideEnoughForItsCaption)
{
    forms::PromptService &service = forms::PromptService::instance();
    service.setAnswerer(nullptr);
    service.setWaitingAllowedWithoutDisplay(true);
    // Much longer than the message, so a box sized by its text alone would be too narrow.
    const QString caption = QStringLiteral("Acessos de Utilizadores -> Gravar");
    int width = 0;
    QTimer::singleShot(0, [&width] {
        auto *box = qobject_cast<QMessageBox *>(QApplication::activeModalWidget());
        ASSERT_NE(box, nullptr);
        // Read while the box is still open. The click after it ends the modal loop, and without
        // that click msgBox would not return.
        width = box->width();
        box->buttons().first()->click();
    });
    forms::msgBox(QStringLiteral("Gravado."), forms::vbInformation, caption);
    service.setWaitingAllowedWithoutDisplay(false);
    service.setAnswerer(&prompts());
    // The caption in a title bar's bold face, and room for its icon and three buttons.
    QFont bold = QApplication::font();
    bold.setBold(true);
    EXPECT_GE(width, QFontMetrics(bold).horizontalAdvance(caption) + 100);
}

TEST_F(FormTest, UnexpectedPromptsFailWithCaptionAndText)
{
    // Nothing is queued, so the answerer raises a test failure. The macro catches it and passes
    // only if there was exactly one, non-fatal, and containing this text.
    EXPECT_NONFATAL_FAILURE(forms::msgBox(QStringLiteral("Sem resposta"), forms::vbYesNo, QStringLiteral("Título")),
                            "Unexpected message box \"Título\": Sem resposta");
    EXPECT_NONFATAL_FAILURE(forms::global<QuestionForm>().showForm(forms::ShowMode::Modal),
                            "Unexpected window frmPergunta \"Pergunta\"");
    // A modal form nobody answers must still be closed, or the show above would not have returned.
    EXPECT_FALSE(forms::global<QuestionForm>().isVisible());
}

TEST(ScriptedAnswererTest, ReportsWhatItCouldNotAnswer)
{
    // Used here directly instead of through the fixture, so what goes wrong is collected in a list
    // and not raised as a test failure.
    forms::ScriptedAnswerer script;
    forms::PromptService::instance().setAnswerer(&script);
    // A Yes/No box has no Cancel button. The queued answer is still returned to the caller, but it
    // is noted as a failure.
    script.expectMessage(QStringLiteral("Apagar?"), forms::vbCancel);
    script.expectMessage(QStringLiteral("Nunca perguntado"), vbOK);

    // An answer that is no button of the box is a failure too.
    EXPECT_EQ(forms::msgBox(QStringLiteral("Apagar?"), forms::vbYesNo), forms::vbCancel);
    // Unexpected: the cancel button when there is one, else the default one.
    EXPECT_EQ(forms::msgBox(QStringLiteral("Continuar?"), forms::vbYesNoCancel, QStringLiteral("T")), forms::vbCancel);
    // There is no Cancel to fall back on, so the default button decides, here the second one, No.
    EXPECT_EQ(forms::msgBox(QStringLiteral("Repetir?"), forms::vbYesNo | forms::vbDefaultButton2), vbNo);
    // The script is a local object; the service must let go of it before it is destroyed.
    forms::PromptService::instance().setAnswerer(nullptr);

    // One failure for each of the three calls, in the order asked. The last one shows the title
    // used when a call passes none. A prompt that was expected but never asked is listed by
    // unanswered instead.
    const QStringList failures = script.failures();
    ASSERT_EQ(failures.size(), 3);
    EXPECT_TRUE(failures.at(0).contains(QStringLiteral("no button")));
    EXPECT_EQ(failures.at(1), QStringLiteral("Unexpected message box \"T\": Continuar?"));
    EXPECT_EQ(failures.at(2), QStringLiteral("Unexpected message box \"WDomvar\": Repetir?"));
    EXPECT_EQ(script.unanswered(), QStringList({"message box \"Nunca perguntado\""}));
}

TEST(MessageStyleTest, ButtonsDefaultsAndEscape)
{
    struct Case {
        // Button set, icon and default button combined in one number. Some rows add an icon to
        // show that it changes none of the results.
        int style;
        QList<int> buttons;
        // The result of the button chosen by the style. A position past the end falls back to the
        // first button: vbDefaultButton3 on a Yes/No box gives vbYes.
        int defaultResult;
        // What Esc answers: Cancel where the set has it, OK when that is the only button, and 0
        // when Esc has no answer, as for Yes/No.
        int escape;
    } cases[] = {
        {forms::vbOKOnly, {vbOK}, vbOK, vbOK},
        {forms::vbOKCancel | forms::vbDefaultButton2, {vbOK, forms::vbCancel}, forms::vbCancel, forms::vbCancel},
        {forms::vbAbortRetryIgnore | forms::vbDefaultButton3, {forms::vbAbort, forms::vbRetry, forms::vbIgnore},
         forms::vbIgnore, 0},
        {forms::vbYesNoCancel | forms::vbCritical, {vbYes, vbNo, forms::vbCancel}, vbYes, forms::vbCancel},
        {forms::vbYesNo | forms::vbDefaultButton3, {vbYes, vbNo}, vbYes, 0},
        {forms::vbRetryCancel | forms::vbInformation, {forms::vbRetry, forms::vbCancel}, forms::vbRetry,
         forms::vbCancel},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.style);
        EXPECT_EQ(forms::messageButtons(c.style), c.buttons);
        EXPECT_EQ(forms::defaultMessageResult(c.style), c.defaultResult);
        EXPECT_EQ(forms::escapeMessageResult(c.style), c.escape);
    }
}

// A form with Default and Cancel buttons, built in code.
class ButtonsForm : public forms::Form {
public:
    static constexpr const char *FormName = "frmBotoes";
    ButtonsForm() : Form(QString::fromLatin1(FormName))
    {
        auto *layout = new QVBoxLayout(this);
        text = new QLineEdit(this);
        ok = new QPushButton(QStringLiteral("&OK"), this);
        cancel = new QPushButton(QStringLiteral("&Cancelar"), this);
        // A braced list needs one element type, so the three pointers are cast to QWidget before
        // they are listed.
        for (QWidget *w : {static_cast<QWidget *>(text), static_cast<QWidget *>(ok), static_cast<QWidget *>(cancel)})
            layout->addWidget(w);
        setDefaultButton(ok);
        setCancelButton(cancel);
        forms::onClick(ok, [this] { clicks.append(QStringLiteral("OK")); });
        forms::onClick(cancel, [this] { clicks.append(QStringLiteral("Cancelar")); });
        // The key comes by reference and could be changed or swallowed; it is only noted here, so
        // the box still receives it.
        forms::onKeyPress(text, [this](int &key) { keys.append(key); });
    }
    // The controls are children of the form and are deleted with it, so these pointers are good as
    // long as the form lives.
    QLineEdit *text;
    QPushButton *ok;
    QPushButton *cancel;
    QStringList clicks;
    QList<int> keys;
};

TEST_F(FormTest, DefaultAndCancelButtonsTakeEnterAndEsc)
{
    ButtonsForm &form = forms::global<ButtonsForm>();
    form.showForm();
    showActive(form);
    focusOn(form.text);
    QTest::keyClick(form.text, Qt::Key_A);
    QTest::keyClick(form.text, Qt::Key_Return);
    QTest::keyClick(form.text, Qt::Key_Escape);
    focusOn(form.cancel);
    QTest::keyClick(form.cancel, Qt::Key_Return); // a focused button takes Enter itself
    // The first two entries come from Enter and Esc in the text box. The third is Enter on the
    // focused Cancelar button, which presses itself and not the default button.
    EXPECT_EQ(form.clicks, QStringList({"OK", "Cancelar", "Cancelar"}));
    EXPECT_EQ(form.keys, QList<int>({'a'})) << "Enter and Esc never reach the box";

    // A disabled default button no longer takes Enter, so the key goes on to the box and is seen
    // there as 13.
    form.ok->setEnabled(false);
    focusOn(form.text);
    QTest::keyClick(form.text, Qt::Key_Return);
    EXPECT_EQ(form.keys, QList<int>({'a', 13}));
}

TEST_F(FormTest, KeysInAPopupOrDialogOfTheFormAreNotTheForms)
{
    ButtonsForm &form = forms::global<ButtonsForm>();
    auto *combo = new QComboBox(&form);
    combo->addItems({QStringLiteral("um"), QStringLiteral("dois")});
    form.layout()->addWidget(combo);
    form.showForm();
    showActive(form);
    focusOn(combo);
    combo->showPopup();
    settle();
    // The open list is a window of its own although the combo is a child of the form, and the keys
    // must go to whatever holds the focus there.
    QWidget *popup = QApplication::focusWidget();
    ASSERT_TRUE(popup && popup->window() != &form);
    QTest::keyClick(popup, Qt::Key_Down);
    QTest::keyClick(popup, Qt::Key_Return);
    settle();
    // Down moved from entry 0 to entry 1 and Enter chose it.
    EXPECT_EQ(combo->currentIndex(), 1);
    EXPECT_TRUE(form.clicks.isEmpty()) << "Enter in the list chose an entry, not the default button";

    QDialog dialog(&form);
    auto *box = new QLineEdit(&dialog);
    dialog.resize(box->sizeHint() + QSize(16, 16));
    showActive(dialog);
    focusOn(box);
    QTest::keyClick(box, Qt::Key_Return);
    EXPECT_TRUE(form.clicks.isEmpty());
    // The dialog has the form as its parent, but the search for a control's form stops at the
    // dialog's window and does not go on up to that parent.
    EXPECT_EQ(forms::formOf(box), nullptr);
}

TEST_F(FormTest, AcceleratorsTagsLockedAndTabOrder)
{
    DemoForm &form = openDemo();
    focusOn(form.ui().txtCodigo);
    // Sent to the form and not to a box, so the focus can only move by way of the label's
    // mnemonic.
    QTest::keyClick(&form, Qt::Key_N, Qt::AltModifier);
    EXPECT_EQ(QApplication::focusWidget(), form.ui().txtNome) << "&Nome gives its box the focus";
    QTest::keyClick(form.ui().txtNome, Qt::Key_A, Qt::AltModifier);
    // A mnemonic clicks after a beat.
    EXPECT_TRUE(QTest::qWaitFor([&form] { return form.ui().chkActivo->isChecked(); }, 2000));
    EXPECT_EQ(form.log.filter(QStringLiteral("Click")), QStringList({"Click chkActivo"}));

    // A control's own Visible and Enabled, whatever its form shows.
    form.hide();
    form.setEnabled(false);
    // Qt's own isVisible and isEnabled would say no here, because a hidden or disabled parent
    // counts for them. These two report only what was set on the control itself.
    EXPECT_TRUE(forms::visibleOf(form.ui().txtNome));
    EXPECT_TRUE(forms::enabledOf(form.ui().txtNome));
    form.ui().txtNome->setEnabled(false);
    EXPECT_FALSE(forms::enabledOf(form.ui().txtNome));
    // Both the control and its form must be enabled again, or the typing below would be ignored
    // for that reason and prove nothing about the lock.
    form.ui().txtNome->setEnabled(true);
    form.setEnabled(true);
    showActive(form);

    forms::setLocked(form.ui().txtNome, true);
    typeText(form.ui().txtNome, QStringLiteral("abc"));
    EXPECT_TRUE(form.ui().txtNome->text().isEmpty());
    EXPECT_TRUE(forms::isLocked(form.ui().txtNome));

    // The code and name boxes are direct neighbours in the tab order, while other controls may
    // stand between the name and the save button.
    EXPECT_EQ(forms::tabIndex(form.ui().txtCodigo) + 1, forms::tabIndex(form.ui().txtNome));
    EXPECT_LT(forms::tabIndex(form.ui().txtNome), forms::tabIndex(form.ui().cmdGravar));
    EXPECT_EQ(form.ui().txtCodigo->toolTip(), QStringLiteral("Código do registo"));
    EXPECT_EQ(form.control(QStringLiteral("cmdGravar")), form.ui().cmdGravar);
}

TEST_F(FormTest, UpDownStepsTheQuantityWithinItsBounds)
{
    DemoForm &form = openDemo();
    forms::UpDown *spinner = form.ui().updQuantidade;
    int changes = 0;
    QObject::connect(spinner, &forms::UpDown::change, [&changes] { ++changes; });
    for (int i = 0; i < 6; ++i)
        QTest::mouseClick(spinner->upButton(), Qt::LeftButton);
    EXPECT_EQ(form.ui().txtQuantidade->text(), QStringLiteral("5"));
    EXPECT_EQ(spinner->value(), 5);
    // Four changes that end at 5 mean the counter began at 1: the presses give 2, 3, 4 and 5, and
    // the last two find it at its maximum.
    EXPECT_EQ(changes, 4) << "the counter stops at Max: no Change for the last presses";
    QTest::mouseClick(spinner->downButton(), Qt::LeftButton);
    EXPECT_EQ(form.ui().txtQuantidade->text(), QStringLiteral("4"));
    EXPECT_EQ(changes, 5);
}

// An MDI child that can refuse to be unloaded and remembers with which mode it was asked. Its
// FormName, passed to the base class, is the name under which isLoaded finds it.
class ChildForm : public forms::Form {
public:
    static constexpr const char *FormName = "frmFilho";
    ChildForm() : Form(QString::fromLatin1(FormName)) { setMdiChild(true); }
    bool refuse = false;
    QList<int> modes;

protected:
    void onQueryUnload(bool &cancel, forms::UnloadMode mode) override
    {
        // Noted before the answer is given, so refused attempts are in the list too.
        modes.append(static_cast<int>(mode));
        cancel = refuse;
    }
};

class FrameForm : public forms::MdiForm {
public:
    static constexpr const char *FormName = "WMenu";
    FrameForm() : MdiForm(QString::fromLatin1(FormName)) {}
};

TEST_F(FormTest, MdiChildrenLiveInTheFrameAndAreAskedWhenItCloses)
{
    FrameForm &frame = forms::global<FrameForm>();
    frame.showForm();
    showActive(frame);
    ChildForm &child = forms::global<ChildForm>();
    child.showForm();
    // Showing an MDI child wraps it in a subwindow of the frame, which becomes its parent widget.
    auto *sub = qobject_cast<QMdiSubWindow *>(child.parentWidget());
    ASSERT_TRUE(sub);
    EXPECT_EQ(sub->mdiArea(), frame.mdiArea());
    EXPECT_EQ(frame.childForms(), QList<forms::Form *>({&child}));

    child.refuse = true;
    // One child that refuses keeps the whole frame loaded. The child is told that the frame is
    // closing, not that its own window is.
    EXPECT_FALSE(frame.unload());
    EXPECT_TRUE(forms::isLoaded(QStringLiteral("WMenu")));
    EXPECT_EQ(child.modes, QList<int>({static_cast<int>(forms::UnloadMode::FormMdiForm)}));

    // The child's own close box asks it with the control-menu mode.
    sub->close();
    EXPECT_TRUE(forms::isLoaded(QStringLiteral("frmFilho")));
    EXPECT_EQ(child.modes.last(), static_cast<int>(forms::UnloadMode::FormControlMenu));

    // While the child refuses, the frame cannot be unloaded and both would stay loaded after the
    // test.
    child.refuse = false;
    EXPECT_TRUE(frame.unload());
    EXPECT_FALSE(forms::isLoaded(QStringLiteral("frmFilho")));
    EXPECT_FALSE(forms::isLoaded(QStringLiteral("WMenu")));
}

// A child with a fixed border that sets its size and position before it is shown, so the test can
// check that the frame keeps the place instead of choosing one.
class FixedChildForm : public forms::Form {
public:
    static constexpr const char *FormName = "frmFilhoFixo";
    FixedChildForm() : Form(QString::fromLatin1(FormName))
    {
        setMdiChild(true);
        setFixedDialogStyle();
        resize(200, 100);
        move(0, 0);
    }
};

TEST_F(FormTest, AClosedChildHandsTheFrameBackToTheChildUsedBeforeIt)
{
    FrameForm &frame = forms::global<FrameForm>();
    frame.showForm();
    showActive(frame);
    ChildForm &first = forms::global<ChildForm>();
    first.showForm();
    FixedChildForm &second = forms::global<FixedChildForm>();
    // Shown last, so it is the active child; closing it must bring back the one used before it.
    second.showForm();
    auto *firstSub = qobject_cast<QMdiSubWindow *>(first.parentWidget());
    auto *secondSub = qobject_cast<QMdiSubWindow *>(second.parentWidget());
    ASSERT_TRUE(firstSub && secondSub);
    // Placed by its code before it was shown: its window stands there.
    EXPECT_EQ(secondSub->pos(), QPoint(0, 0));
    EXPECT_EQ(frame.activeChild(), &second);

    // A fixed border shows no minimise or maximise box in the frame either.
    EXPECT_FALSE(secondSub->windowFlags() & Qt::WindowMaximizeButtonHint);
    EXPECT_FALSE(secondSub->windowFlags() & Qt::WindowMinimizeButtonHint);
    EXPECT_TRUE(secondSub->windowFlags() & Qt::WindowCloseButtonHint);
    EXPECT_TRUE(firstSub->windowFlags() & Qt::WindowMaximizeButtonHint);

    secondSub->close();
    // Lets the work posted by the close run before the active window is checked.
    QCoreApplication::processEvents();
    EXPECT_FALSE(forms::isLoaded(QStringLiteral("frmFilhoFixo")));
    EXPECT_EQ(frame.mdiArea()->activeSubWindow(), firstSub);
    EXPECT_EQ(frame.activeChild(), &first);
    EXPECT_TRUE(frame.unload());
}

// Fixed smaller than its layout would like.
class FixedBelowItsHintForm : public forms::Form {
public:
    static constexpr const char *FormName = "frmFixoPequeno";
    FixedBelowItsHintForm() : Form(QString::fromLatin1(FormName))
    {
        setMdiChild(true);
        setFixedDialogStyle();
        auto *layout = new QVBoxLayout(this);
        auto *text = new QPlainTextEdit(this);
        // The low minimum lets the box shrink to the fixed size, while its size hint stays larger.
        text->setMinimumSize(50, 30);
        layout->addWidget(text);
        setFixedSize(220, 110);
    }
};

TEST_F(FormTest, AFixedSizeChildsWindowIsItsSizeAndFrame)
{
    FrameForm &frame = forms::global<FrameForm>();
    frame.showForm();
    frame.resize(1000, 700);
    showActive(frame);
    FixedBelowItsHintForm &child = forms::global<FixedBelowItsHintForm>();
    // Guards the point of the test: with a hint of 220 or less, a window sized by the hint could
    // not be told from one sized by the form.
    ASSERT_GT(child.sizeHint().width(), 220);
    child.showForm();
    auto *sub = qobject_cast<QMdiSubWindow *>(child.parentWidget());
    ASSERT_TRUE(sub);
    // The border depends on the style in use, so the expected size is worked out from it. Margins
    // of 4 at left and right, for example, would make the window 228 wide.
    const QMargins border = sub->contentsMargins();
    EXPECT_EQ(sub->size(), QSize(220 + border.left() + border.right(), 110 + border.top() + border.bottom()));
    EXPECT_EQ(child.pos(), QPoint(border.left(), border.top()));
    EXPECT_TRUE(frame.unload());
}

TEST_F(FormTest, TimerTicksWhileEnabledWithAnInterval)
{
    forms::Timer timer;
    int ticks = 0;
    QObject::connect(&timer, &forms::Timer::timer, [&ticks] { ++ticks; });
    EXPECT_FALSE(timer.isRunning()) << "Interval 0 never ticks";
    // Setting an interval is enough to start it, so the timer is enabled from the beginning and
    // only the interval of 0 held it back.
    timer.setInterval(5);
    EXPECT_TRUE(timer.isRunning());
    // Waits for the ticks themselves, with 2000 ms as the limit, so a slow machine does not fail
    // the test.
    EXPECT_TRUE(QTest::qWaitFor([&ticks] { return ticks >= 2; }, 2000));
    timer.setEnabled(false);
    const int stopped = ticks;
    // Six intervals of 5 ms, time enough for a timer still running to show itself.
    QTest::qWait(30);
    EXPECT_EQ(ticks, stopped);
    timer.setEnabled(true);
    // Enabled again, but an interval of 0 stops it just as disabling does.
    timer.setInterval(0);
    EXPECT_FALSE(timer.isRunning());
}

TEST_F(FormTest, MousePointerIsOneSlot)
{
    forms::setMousePointer(forms::MousePointer::Hourglass);
    // Qt keeps override cursors on a stack, where two calls would need two restores. The second
    // call here must not add another entry.
    forms::setMousePointer(forms::MousePointer::Hourglass);
    ASSERT_TRUE(QApplication::overrideCursor());
    {
        // Sets the plain pointer for this block; leaving the block puts the hourglass back.
        forms::SavedMousePointer arrow(forms::MousePointer::Default);
        EXPECT_FALSE(QApplication::overrideCursor()) << "one Default undoes every hourglass";
    }
    EXPECT_EQ(forms::mousePointer(), forms::MousePointer::Hourglass);
    EXPECT_EQ(QApplication::overrideCursor()->shape(), Qt::WaitCursor);
    forms::setMousePointer(forms::MousePointer::Default);
    EXPECT_FALSE(QApplication::overrideCursor());
}

TEST_F(FormTest, DoEventsRunsWhatIsPendingAndCountsTheForms)
{
    forms::global<DemoForm>();
    forms::global<QuestionForm>();
    bool ran = false;
    QTimer::singleShot(0, [&ran] { ran = true; });
    // Neither form was shown, so the count is of loaded forms and not of visible ones.
    EXPECT_EQ(forms::doEvents(), 2);
    EXPECT_TRUE(ran);
}

namespace {

// Counts its paints.
class PaintCounter : public QWidget {
public:
    int paints = 0;

protected:
    void paintEvent(QPaintEvent *) override { ++paints; }
};

} // namespace

// Loops call it per row, a few microseconds apart: what was posted runs on
// every call, however soon after the one before.
TEST_F(FormTest, DoEventsRunsPostedWorkAndRepaintsOnEveryCall)
{
    PaintCounter box;
    box.resize(40, 20);
    box.show();
    // The window system's answer to the show comes with a poll, a few ms at most.
    QElapsedTimer waited;
    waited.start();
    // Qt does not paint a window before it is exposed, so the paint counts mean nothing until
    // then. The limit of 3000 ms keeps a missing display from hanging the test.
    while (!(box.windowHandle() && box.windowHandle()->isExposed()) && !waited.hasExpired(3000))
        forms::doEvents();
    ASSERT_TRUE(box.windowHandle() && box.windowHandle()->isExposed());
    // Takes care of paints still due from the show, so they are not counted in the loop.
    forms::doEvents();
    for (int i = 0; i < 50; ++i) {
        bool ran = false;
        // Queued and not direct: a direct call would set the flag at once, without doEvents doing
        // anything.
        QMetaObject::invokeMethod(&box, [&ran] { ran = true; }, Qt::QueuedConnection);
        const int paintsBefore = box.paints;
        // Only asks for a repaint; the count can rise just when doEvents delivers it.
        box.update();
        forms::doEvents();
        ASSERT_TRUE(ran) << "call " << i;
        ASSERT_GT(box.paints, paintsBefore) << "call " << i;
    }
}

// A loop that calls it without pause still lets due timers run.
TEST_F(FormTest, DoEventsInATightLoopLetsATimerRun)
{
    bool fired = false;
    QTimer timer;
    timer.setSingleShot(true);
    QObject::connect(&timer, &QTimer::timeout, [&fired] { fired = true; });
    timer.start(2);
    QElapsedTimer waited;
    waited.start();
    // There is deliberately no pause in the loop, so the timer can fire only from within doEvents.
    while (!fired && !waited.hasExpired(3000))
        forms::doEvents();
    EXPECT_TRUE(fired);
}

TEST_F(FormTest, SizesInTwips)
{
    EXPECT_EQ(forms::twipsPerPixel(), 15);
    EXPECT_EQ(forms::screenWidthTwips(), 15 * QGuiApplication::primaryScreen()->geometry().width());
    DemoForm &form = forms::global<DemoForm>();
    EXPECT_EQ(form.size(), QSize(800, 560));
    // At 15 twips to the pixel, 800 pixels are 12000 twips.
    EXPECT_EQ(form.widthTwips(), 12000);
    // The long holds blue in its high byte and red in its low one, the reverse of Qt's RGB order.
    // Hence 0xFF0000 is blue, and red turns into 0x0000FF.
    EXPECT_EQ(forms::colorFromLong(0xFF0000), QColor(Qt::blue));
    EXPECT_EQ(forms::colorToLong(QColor(Qt::red)), 0x0000FFu);
}

// A fixed dialog laid out by its layout and never sized by its code.
class LaidOutDialog : public forms::Form {
public:
    static constexpr const char *FormName = "frmDisposta";
    LaidOutDialog() : Form(QString::fromLatin1(FormName))
    {
        setFixedDialogStyle();
        auto *box = new QVBoxLayout(this);
        box->addWidget(new QLabel(QStringLiteral("Primeira linha\nSegunda linha\nTerceira linha"), this));
        box->addWidget(new QPushButton(QStringLiteral("O&K"), this));
    }
};

TEST_F(FormTest, AFixedDialogSizedByItsLayoutIsAsBigAsTheLayoutAsks)
{
    LaidOutDialog &dialog = forms::global<LaidOutDialog>();
    dialog.setMinimumWidth(400); // a width its code asks for stays
    dialog.showForm();
    // Equal limits are what make the size fixed.
    EXPECT_EQ(dialog.minimumSize(), dialog.maximumSize());
    EXPECT_EQ(dialog.height(), dialog.layout()->totalSizeHint().height());
    // The width comes from the minimum set above, while the height follows the layout alone.
    EXPECT_EQ(dialog.width(), 400);
}

TEST_F(FormTest, FixedDialogKeepsItsSizeAndControlsAreFoundByName)
{
    QuestionForm &question = forms::global<QuestionForm>();
    // At 15 twips to the pixel this is 300 by 100 pixels. It is set before the show, which must
    // keep it and not apply the layout's size.
    question.setSizeTwips(4500, 1500);
    question.showForm();
    EXPECT_EQ(question.minimumSize(), question.maximumSize());
    EXPECT_EQ(question.size(), QSize(300, 100));

    DemoForm &form = forms::global<DemoForm>();
    // Qt names its own inner widgets with a qt_ prefix, such as the viewport of a scroll area; the
    // list must hold the form's controls without them.
    const QList<QWidget *> all = form.controls();
    EXPECT_TRUE(all.contains(form.ui().txtCodigo));
    EXPECT_TRUE(all.contains(form.ui().lvwLista));
    for (QWidget *w : all)
        EXPECT_FALSE(w->objectName().startsWith(QLatin1String("qt_")));

    // A control array: members named with an index.
    for (int i : {2, 0, 1}) {
        // Created out of order, 2 then 0 then 1, so the index can only come from the number at the
        // end of the name and not from the order of creation.
        auto *option = new QCheckBox(&form);
        option->setObjectName(QStringLiteral("chkOpcao_%1").arg(i));
    }
    const QMap<int, QWidget *> array = form.controlArray(QStringLiteral("chkOpcao"));
    EXPECT_EQ(array.keys(), QList<int>({0, 1, 2}));
    EXPECT_EQ(array.value(1)->objectName(), QStringLiteral("chkOpcao_1"));
}

TEST_F(FormTest, DemonstrationFormScreenshot)
{
    DemoForm &form = openDemo();
    typeText(form.ui().txtCodigo, QStringLiteral("a1"));
    typeText(form.ui().txtNome, QStringLiteral("Assistência Técnica"));
    form.ui().chkActivo->setChecked(true);
    form.ui().lvwLista->setChecked(2, true);
    settle();
    const QString path = saveScreenshot(form, QStringLiteral("forms_demo"));
    // Checks only that a picture was saved under some path; what it shows is not compared with
    // anything.
    EXPECT_FALSE(path.isEmpty());
}

} // namespace
} // namespace wd::test
