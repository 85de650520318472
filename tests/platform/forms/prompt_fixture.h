#pragma once

// A fixture for tests that drive forms: prompts are answered from a script,
// an unexpected prompt fails the test with its caption and text, and every
// form still loaded is deleted when the test ends. Copy or include it.

#include "platform/forms/form_registry.h"
#include "platform/forms/prompt_service.h"
#include "platform/forms/run_time.h"
#include "support/scripted_prompts.h"

#include <QCoreApplication>
#include <QWidget>

#include <gtest/gtest.h>

namespace wd::test {

class FormsTest : public ::testing::Test {
protected:
    void TearDown() override
    {
        m_script.finish();
        forms::PromptService::instance().setWaitingAllowedWithoutDisplay(false);
        forms::setMousePointer(forms::MousePointer::Default);
        forms::FormRegistry::instance().clear();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }

    forms::ScriptedAnswerer &prompts() { return m_script; }

    static void showActive(QWidget &window) { test::showActive(window); }
    static void focusOn(QWidget *control) { test::focusOn(control); }
    static void typeText(QWidget *control, const QString &text) { test::typeText(control, text); }
    static void settle() { test::settle(); }

private:
    ScriptedPrompts m_script;
};

} // namespace wd::test
