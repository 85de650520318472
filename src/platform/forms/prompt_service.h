#pragma once

#include <QList>
#include <QPointer>
#include <QString>

#include <memory>
#include <vector>

class QDialog;
class QWidget;

namespace wd::forms {

// One prompt the program puts in front of the user.
struct Prompt {
    enum class Kind { Message, Window };
    Kind kind = Kind::Message;
    QString title;       // the window's caption
    QString text;        // the message, or what a modal form says it asks
    QString formName;    // a modal window's object name (empty for message boxes)
    int style = 0;       // message boxes: buttons + icon + default button
    QWidget *window = nullptr; // modal windows: the window, shown, to fill and close
};

// Who answers prompts instead of the user (the scripted answerer of tests).
class PromptAnswerer {
public:
    virtual ~PromptAnswerer() = default;
    // A message box: the result (vbOK ... vbNo).
    virtual int answerMessage(const Prompt &prompt) = 0;
    // A modal window, already shown: fill it and close (hide) it.
    virtual void answerWindow(const Prompt &prompt) = 0;
};

// Every modal window and message box of the program runs through here, so
// that tests answer them from a script and never block on a dialog.
class PromptService {
public:
    static PromptService &instance();

    // A message box with the run time's style numbers; returns vbOK ... vbNo.
    // An empty title is the program's title.
    int message(const QString &text, int style, const QString &title);
    // Shows a window modal and returns when it hides itself (or is deleted).
    void showModal(QWidget &window, const QString &text = {});
    // Runs a dialog modal (file, printer, input dialogs) and returns its result.
    int execDialog(QDialog &dialog, const QString &text = {});

    // Null gives the prompts back to the user.
    void setAnswerer(PromptAnswerer *answerer) { m_answerer = answerer; }
    PromptAnswerer *answerer() const { return m_answerer; }

    // How many prompts are open right now (nested modal windows count each).
    int depth() const { return m_depth; }

    // Without an answerer on a platform that shows nothing (offscreen), a
    // prompt would wait for ever: it is then refused at once, with a warning.
    // Tests of the modal loop itself allow waiting here.
    void setWaitingAllowedWithoutDisplay(bool allowed) { m_waitHeadless = allowed; }

    // A window asked again and again (the question box) is kept hidden
    // between uses rather than built each time. The service owns it and
    // deletes it before the application goes. Null when none of that name.
    QWidget *keptWindow(const QString &name) const;
    QWidget &keepWindow(std::unique_ptr<QWidget> window);
    void releaseKeptWindows();

private:
    PromptService() = default;
    ~PromptService();
    std::vector<std::unique_ptr<QWidget>> m_kept;
    bool headless() const;
    bool m_waitHeadless = false;
    void answerWindow(QWidget &window, const QString &text);
    PromptAnswerer *m_answerer = nullptr;
    int m_depth = 0;
};

// The buttons a message style shows, as results in order (vbOKCancel: vbOK, vbCancel).
QList<int> messageButtons(int style);
// The result of the default button of a style (the first button when the
// style names a default button it does not show).
int defaultMessageResult(int style);
// The result Esc or the close box gives, or 0 when the box has no such exit.
int escapeMessageResult(int style);

// MsgBox: a message box through the prompt service.
int msgBox(const QString &text, int style = 0, const QString &title = {});

// InputBox: asks for a text (a dialog named "InputBox" whose prompt text is
// `prompt`); Cancel gives an empty text.
QString inputBox(const QString &prompt, const QString &title = {}, const QString &defaultText = {});

} // namespace wd::forms
