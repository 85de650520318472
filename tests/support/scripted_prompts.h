#pragma once

// Prompts answered from a script while a test runs, and the steps a person
// takes in a window (show it, move the focus, type, let queued work run).

#include "platform/forms/prompt_service.h"
#include "platform/forms/scripted_answerer.h"

#include <QApplication>
#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QTest>
#include <QThread>
#include <QWidget>

#include <gtest/gtest.h>

namespace wd::test {

// A script that answers every prompt from the moment it is made: a prompt it
// does not expect fails the test with its caption and text. finish() (from
// TearDown, or at the latest on destruction) fails the test for each
// expected prompt that never came and gives the prompts back.
class ScriptedPrompts : public forms::ScriptedAnswerer {
public:
    ScriptedPrompts()
    {
        setFailureHandler([](const QString &why) { ADD_FAILURE() << why.toStdString(); });
        forms::PromptService::instance().setAnswerer(this);
    }
    ~ScriptedPrompts() override { finish(); }
    ScriptedPrompts(const ScriptedPrompts &) = delete;
    ScriptedPrompts &operator=(const ScriptedPrompts &) = delete;

    void finish()
    {
        if (m_finished)
            return;
        m_finished = true;
        for (const QString &missing : unanswered())
            ADD_FAILURE() << "Expected prompt never came: " << missing.toStdString();
        forms::PromptService::instance().setAnswerer(nullptr);
    }

private:
    bool m_finished = false;
};

// Shows a window and makes it the active one, so that focus moves as it
// does on a desktop (the offscreen platform activates on request).
inline void showActive(QWidget &window)
{
    window.show();
    window.activateWindow();
#if QT_VERSION < QT_VERSION_CHECK(6, 5, 0)
    QApplication::setActiveWindow(&window);
#endif
    QCoreApplication::processEvents();
}

// Gives a control the focus as a click or Tab would, and lets it settle.
inline void focusOn(QWidget *control)
{
    control->setFocus(Qt::OtherFocusReason);
    QCoreApplication::processEvents();
}

// Types a text key by key, as QTest::keyClicks does, letters outside ASCII
// included ("Autenticação").
inline void typeText(QWidget *control, const QString &text)
{
    for (QChar c : text) {
        if (c.unicode() < 128) {
            QTest::keyClick(control, c.toLatin1());
        } else {
            QTest::sendKeyEvent(QTest::Press, control, Qt::Key_unknown, QString(c), Qt::NoModifier);
            QTest::sendKeyEvent(QTest::Release, control, Qt::Key_unknown, QString(c), Qt::NoModifier);
        }
    }
}

// Waits at most `timeoutMs` for `done`, handling events meanwhile and sleeping
// between looks instead of spinning (a spinning wait takes the processor from
// the work it waits on). True when it came.
template <class Done>
inline bool waitUntil(Done done, int timeoutMs)
{
    const QDeadlineTimer deadline(timeoutMs);
    while (!done()) {
        if (deadline.hasExpired())
            return false;
        QCoreApplication::processEvents(QEventLoop::AllEvents);
        if (!done())
            QThread::msleep(2);
    }
    return true;
}

// Lets queued work (focus moves, batched rows) run: `rounds` passes of the
// event loop.
inline void settle(int rounds = 2)
{
    for (int i = 0; i < rounds; ++i)
        QCoreApplication::processEvents();
}

} // namespace wd::test
