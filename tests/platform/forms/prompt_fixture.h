#pragma once

// A fixture for tests that drive forms: prompts are answered from a script,
// an unexpected prompt fails the test with its caption and text, and every
// form still loaded is deleted when the test ends. Copy or include it.

#include "platform/forms/form_registry.h"
#include "platform/forms/prompt_service.h"
#include "platform/forms/run_time.h"
#include "platform/forms/scripted_answerer.h"

#include <QApplication>
#include <QCoreApplication>
#include <QTest>
#include <QWidget>

#include <gtest/gtest.h>

namespace wd::test {

class FormsTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        m_script.setFailureHandler([](const QString &why) { ADD_FAILURE() << why.toStdString(); });
        forms::PromptService::instance().setAnswerer(&m_script);
    }

    void TearDown() override
    {
        for (const QString &missing : m_script.unanswered())
            ADD_FAILURE() << "Expected prompt never came: " << missing.toStdString();
        forms::PromptService::instance().setAnswerer(nullptr);
        forms::PromptService::instance().setWaitingAllowedWithoutDisplay(false);
        forms::setMousePointer(forms::MousePointer::Default);
        forms::FormRegistry::instance().clear();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }

    forms::ScriptedAnswerer &prompts() { return m_script; }

    // Shows a window and makes it the active one, so that focus moves as it
    // does on a desktop (the offscreen platform activates on request).
    static void showActive(QWidget &window)
    {
        window.show();
        window.activateWindow();
#if QT_VERSION < QT_VERSION_CHECK(6, 5, 0)
        QApplication::setActiveWindow(&window);
#endif
        QCoreApplication::processEvents();
    }

    // Gives a control the focus as a click or Tab would, and lets it settle.
    static void focusOn(QWidget *control)
    {
        control->setFocus(Qt::OtherFocusReason);
        QCoreApplication::processEvents();
    }

    // Types a text key by key, as QTest::keyClicks does, letters outside
    // ASCII included ("Autenticação").
    static void typeText(QWidget *control, const QString &text)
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

    // Lets queued work (focus moves, batched rows) run.
    static void settle()
    {
        QCoreApplication::processEvents();
        QCoreApplication::processEvents();
    }

private:
    forms::ScriptedAnswerer m_script;
};

} // namespace wd::test
