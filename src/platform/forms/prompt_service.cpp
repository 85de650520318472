/*
 * Puts message boxes, modal windows and dialogs in front of the user, or hands them to an answerer
 * when one is set. message(), showModal() and execDialog() take the same path: count the prompt in
 * m_depth, try the answerer, refuse with a warning on a platform without a display, and only then
 * wait for the user. msgBox() and inputBox() go through the one PromptService instance. Windows
 * kept between uses are owned by that instance until a post routine clears them.
 */
#include "platform/forms/prompt_service.h"

#include "platform/app_info.h"
#include "platform/forms/caption_room.h"
#include "platform/forms/constants.h"
#include "platform/forms/run_time.h"

#include <QApplication>
#include <QDialog>
#include <QEventLoop>
#include <QInputDialog>
#include <QGridLayout>
#include <QMessageBox>
#include <QSpacerItem>
#include <QPushButton>
#include <QWidget>

namespace wd::forms {

namespace prompt_service {
namespace {

// Ends a modal show when its window hides itself or goes away.
class HideWatcher : public QObject {
public:
    HideWatcher(QWidget &window, QEventLoop &loop) : m_loop(loop) { window.installEventFilter(this); }

protected:
    bool eventFilter(QObject *, QEvent *event) override
    {
        if (event->type() == QEvent::Hide)
            m_loop.quit();
        // Only watches: the event still reaches the window.
        return false;
    }

private:
    QEventLoop &m_loop;
};

QString buttonCaption(int result)
{
    switch (result) {
    case vbOK: return QStringLiteral("OK");
    case vbCancel: return QStringLiteral("Cancelar");
    case vbAbort: return QStringLiteral("&Anular");
    case vbRetry: return QStringLiteral("&Repetir");
    case vbIgnore: return QStringLiteral("&Ignorar");
    case vbYes: return QStringLiteral("&Sim");
    case vbNo: return QStringLiteral("&Não");
    default: return {};
    }
}

QMessageBox::Icon iconOf(int style)
{
    // The style packs three choices: the buttons under mask 0x0F, the icon under 0x70 and the
    // default button's index in bits 8 and 9.
    switch (style & 0x70) {
    case vbCritical: return QMessageBox::Critical;
    case vbQuestion: return QMessageBox::Question;
    case vbExclamation: return QMessageBox::Warning;
    case vbInformation: return QMessageBox::Information;
    default: return QMessageBox::NoIcon;
    }
}

// Counts a prompt as open for the length of a scope, so that every return, and an exception too,
// lowers the count again.
struct DepthGuard {
    explicit DepthGuard(int &depth) : m_depth(depth) { ++m_depth; }
    ~DepthGuard() { --m_depth; }
    int &m_depth;
};

} // namespace
} // namespace prompt_service

PromptService &PromptService::instance()
{
    static PromptService service;
    return service;
}

PromptService::~PromptService() = default;

QWidget *PromptService::keptWindow(const QString &name) const
{
    for (const auto &window : m_kept)
        if (window->objectName() == name)
            return window.get();
    return nullptr;
}

QWidget &PromptService::keepWindow(std::unique_ptr<QWidget> window)
{
    // Widgets must go before the application does: its destructor runs the
    // post routines first.
    if (m_kept.empty())
        qAddPostRoutine([] { PromptService::instance().releaseKeptWindows(); });
    // The vector holds pointers, so the returned reference stays valid as more windows are added,
    // until releaseKeptWindows() deletes them.
    m_kept.push_back(std::move(window));
    return *m_kept.back();
}

void PromptService::releaseKeptWindows() { m_kept.clear(); }

QList<int> messageButtons(int style)
{
    switch (style & 0x0F) {
    case vbOKCancel: return {vbOK, vbCancel};
    case vbAbortRetryIgnore: return {vbAbort, vbRetry, vbIgnore};
    case vbYesNoCancel: return {vbYes, vbNo, vbCancel};
    case vbYesNo: return {vbYes, vbNo};
    case vbRetryCancel: return {vbRetry, vbCancel};
    default: return {vbOK};
    }
}

int defaultMessageResult(int style)
{
    const QList<int> buttons = messageButtons(style);
    // With vbYesNo, 0x100 gives index 1 and so vbNo; 0x200 gives index 2, which that box does not
    // show, so the result falls back to vbYes.
    const int index = (style >> 8) & 0x3;
    return index < buttons.size() ? buttons.at(index) : buttons.first();
}

int escapeMessageResult(int style)
{
    // Cancel is the exit wherever it is shown, and a lone OK serves as its own. Yes/No and
    // Abort/Retry/Ignore have none, which is what 0 says.
    const QList<int> buttons = messageButtons(style);
    if (buttons.contains(vbCancel))
        return vbCancel;
    if (buttons.size() == 1)
        return vbOK;
    return 0;
}

bool PromptService::headless() const
{
    if (m_waitHeadless)
        return false;
    return QGuiApplication::platformName() == QLatin1String("offscreen")
           || QGuiApplication::platformName() == QLatin1String("minimal");
}

int PromptService::message(const QString &text, int style, const QString &title)
{
    prompt_service::DepthGuard depth(m_depth);
    const QString caption = title.isEmpty() ? appName() : title;
    Prompt prompt;
    prompt.kind = Prompt::Kind::Message;
    prompt.title = caption;
    prompt.text = text;
    prompt.style = style;
    // Asked before the headless test, so that scripted answers also work on a platform without a
    // display.
    if (m_answerer)
        return m_answerer->answerMessage(prompt);
    if (headless()) {
        // Nobody can answer: never wait for a click that cannot come.
        qWarning("Message box without an answer: %s: %s", qPrintable(caption), qPrintable(text));
        return defaultMessageResult(style);
    }

    // An hourglass gives way to the normal pointer while the user has to click, and comes back
    // when the function returns.
    SavedMousePointer arrow(MousePointer::Default);
    QString shown = text;
    // The pairs go first; replacing the single carriage returns first would turn each pair into
    // two line breaks.
    shown.replace(QLatin1String("\r\n"), QLatin1String("\n")).replace(QLatin1Char('\r'), QLatin1Char('\n'));
    QMessageBox box(prompt_service::iconOf(style), caption, shown, QMessageBox::NoButton,
                    QApplication::activeWindow());
    const QList<int> buttons = messageButtons(style);
    QList<QPushButton *> pushes;
    for (int result : buttons) {
        // No roles: Esc and the close box answer only where escapeMessageResult says.
        QPushButton *push = box.addButton(prompt_service::buttonCaption(result), QMessageBox::ActionRole);
        // The result travels with the button, so the click can be read back without comparing
        // captions.
        push->setProperty("wd_result", result);
        pushes.append(push);
        if (result == defaultMessageResult(style))
            box.setDefaultButton(push);
    }
    const int escape = escapeMessageResult(style);
    for (QPushButton *push : pushes)
        if (escape != 0 && push->property("wd_result").toInt() == escape)
            box.setEscapeButton(push);
    // The box is as wide as its text asks; a longer caption would be cut in
    // the title bar. (Its layout, not a minimum width, is what it obeys.)
    if (auto *grid = qobject_cast<QGridLayout *>(box.layout()))
        grid->addItem(new QSpacerItem(captionWindowWidth(box, caption), 0, QSizePolicy::Minimum, QSizePolicy::Fixed),
                      grid->rowCount(), 0, 1, grid->columnCount());
    box.exec();
    if (auto *clicked = qobject_cast<QPushButton *>(box.clickedButton()))
        return clicked->property("wd_result").toInt();
    // Reached when the box closed without one of its buttons being recorded as clicked.
    return escape != 0 ? escape : defaultMessageResult(style);
}

// Needs an answerer: both callers test m_answerer first.
void PromptService::answerWindow(QWidget &window, const QString &text)
{
    Prompt prompt;
    prompt.kind = Prompt::Kind::Window;
    prompt.title = window.windowTitle();
    prompt.text = text;
    prompt.formName = window.objectName();
    prompt.window = &window;
    // Shown (not modal) and active, so that the answer can type and move the
    // focus as a person would.
    window.show();
    // A platform that shows nothing stacks no windows (it only warns).
    if (!headless())
        window.raise();
    window.activateWindow();
#if QT_VERSION < QT_VERSION_CHECK(6, 5, 0)
    // Windows unloaded before go first: Qt keeps the windows it deactivates in
    // a list of its own while it tells them, and an event handler that lets
    // events run there would delete one of them under it.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    QApplication::setActiveWindow(&window);
#endif
    // Lets the events of showing and activating run, so the answerer meets the window in its
    // settled state.
    QCoreApplication::processEvents();
    m_answerer->answerWindow(prompt);
}

void PromptService::showModal(QWidget &window, const QString &text)
{
    prompt_service::DepthGuard depth(m_depth);
    if (m_answerer) {
        // The answerer may delete the window, so it is touched again only through the guard.
        QPointer<QWidget> guard(&window);
        answerWindow(window, text);
        if (guard && guard->isVisible())
            guard->hide();
        return;
    }
    if (headless()) {
        qWarning("Modal window without an answer: %s", qPrintable(window.objectName()));
        // The window may already be visible; hiding it leaves it as an answered prompt would.
        window.hide();
        return;
    }
    QPointer<QWidget> guard(&window);
    const Qt::WindowModality before = window.windowModality();
    const bool wasVisible = window.isVisible();
    // Qt applies a changed modality only when a window is next shown, so a visible one is hidden
    // first. The watcher is not installed yet, so this hide cannot end the loop.
    if (wasVisible)
        window.hide();
    window.setWindowModality(Qt::ApplicationModal);
    QEventLoop loop;
    prompt_service::HideWatcher watcher(window, loop);
    // Covers a window that is deleted rather than hidden; the guard below is then null and its
    // modality is left alone.
    QObject::connect(&window, &QObject::destroyed, &loop, &QEventLoop::quit);
    window.show();
    window.raise();
    window.activateWindow();
    loop.exec(QEventLoop::DialogExec);
    if (guard)
        guard->setWindowModality(before);
}

int PromptService::execDialog(QDialog &dialog, const QString &text)
{
    prompt_service::DepthGuard depth(m_depth);
    if (m_answerer) {
        QPointer<QDialog> guard(&dialog);
        // Clears any result of an earlier run, so a dialog the answerer merely hides counts as
        // rejected.
        dialog.setResult(QDialog::Rejected);
        answerWindow(dialog, text);
        if (!guard)
            return QDialog::Rejected;
        // Still open after the answer means nobody accepted it, so it is closed as Esc would close
        // it.
        if (guard->isVisible())
            guard->reject();
        return guard->result();
    }
    if (headless()) {
        qWarning("Dialog without an answer: %s", qPrintable(dialog.objectName()));
        return QDialog::Rejected;
    }
    return dialog.exec();
}

int msgBox(const QString &text, int style, const QString &title)
{
    return PromptService::instance().message(text, style, title);
}

QString inputBox(const QString &prompt, const QString &title, const QString &defaultText)
{
    QInputDialog dialog(QApplication::activeWindow());
    dialog.setObjectName(QStringLiteral("InputBox"));
    dialog.setWindowTitle(title.isEmpty() ? appName() : title);
    dialog.setLabelText(prompt);
    dialog.setTextValue(defaultText);
    dialog.setOkButtonText(QStringLiteral("OK"));
    dialog.setCancelButtonText(QStringLiteral("Cancelar"));
    // An accepted empty text and a cancelled dialog look the same to the caller.
    if (PromptService::instance().execDialog(dialog, prompt) != QDialog::Accepted)
        return {};
    return dialog.textValue();
}

} // namespace wd::forms
