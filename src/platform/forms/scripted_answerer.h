#pragma once

#include "platform/forms/prompt_service.h"

#include <QList>
#include <QString>
#include <QStringList>

#include <functional>

class QWidget;

namespace wd::forms {

// Answers prompts from a script (the test mode of the prompt service).
//
// Each expected prompt is matched by its text (a message box whose text
// contains the given text) or by its window (a modal window whose object
// name, caption or prompt text is the given one). The first unanswered
// expectation that matches answers; an expectation answers once unless made
// repeatable. A prompt that no expectation matches is a failure, reported
// with its caption and text, and is answered as Esc would (a message box's
// cancel or default button; a window is closed).
//
//     ScriptedAnswerer script;
//     PromptService::instance().setAnswerer(&script);
//     script.expectMessage("Confirma a Eliminação?", vbYes);
//     script.expectWindow("frmPesquisa", [](QWidget &w) { ...; w.close(); });
class ScriptedAnswerer : public PromptAnswerer {
public:
    using MessageAnswer = std::function<int(const Prompt &)>;
    using WindowAnswer = std::function<void(QWidget &)>;

    // One record per prompt seen, in order.
    struct Record {
        Prompt::Kind kind;
        QString title;
        QString text;
        QString formName;
        int style = 0;
        int result = 0;     // message boxes: the answer given
        bool expected = false;
    };

    ScriptedAnswerer &expectMessage(const QString &text, int result, bool repeatable = false);
    ScriptedAnswerer &expectMessage(const QString &text, MessageAnswer answer, bool repeatable = false);
    ScriptedAnswerer &expectWindow(const QString &nameOrText, WindowAnswer answer, bool repeatable = false);
    // A modal window answered by clicking one of its buttons, named by its
    // object name ("cmdBotao1") or its caption without the "&" ("Sim").
    ScriptedAnswerer &expectWindowButton(const QString &nameOrText, const QString &button,
                                         bool repeatable = false);

    // Called at each failure as it happens (a test fixture reports it there).
    void setFailureHandler(std::function<void(const QString &)> handler) { m_onFailure = std::move(handler); }

    QStringList failures() const { return m_failures; }
    // Expectations that were never met (repeatable ones that answered count as met).
    QStringList unanswered() const;
    const QList<Record> &records() const { return m_records; }
    // Forgets expectations, failures and records.
    void clear();

    int answerMessage(const Prompt &prompt) override;
    void answerWindow(const Prompt &prompt) override;

private:
    struct Expectation {
        Prompt::Kind kind;
        QString match;
        MessageAnswer message;
        WindowAnswer window;
        bool repeatable = false;
        int answered = 0;
    };
    int findExpectation(const Prompt &prompt) const;
    void fail(const QString &why);

    QList<Expectation> m_expectations;
    QList<Record> m_records;
    QStringList m_failures;
    std::function<void(const QString &)> m_onFailure;
};

} // namespace wd::forms
