/*
 * Keeps an ordered script of expected prompts and plays it back as prompts come in. The expect
 * calls append to one list; answerMessage and answerWindow look a prompt up through
 * findExpectation, count the match as answered, run a copy of its callable and keep a record. An
 * unmatched message box still gets a result, so its caller can go on. Failures are collected
 * through fail rather than thrown, and unanswered lists what the script still waits for.
 */
#include "platform/forms/scripted_answerer.h"

#include "platform/forms/constants.h"

#include <QAbstractButton>
#include <QDialog>
#include <QWidget>

namespace wd::forms {

ScriptedAnswerer &ScriptedAnswerer::expectMessage(const QString &text, int result, bool repeatable)
{
    return expectMessage(text, [result](const Prompt &) { return result; }, repeatable);
}

ScriptedAnswerer &ScriptedAnswerer::expectMessage(const QString &text, MessageAnswer answer,
                                                  bool repeatable)
{
    m_expectations.append({Prompt::Kind::Message, text, std::move(answer), {}, repeatable, 0});
    return *this;
}

ScriptedAnswerer &ScriptedAnswerer::expectWindow(const QString &nameOrText, WindowAnswer answer,
                                                 bool repeatable)
{
    m_expectations.append({Prompt::Kind::Window, nameOrText, {}, std::move(answer), repeatable, 0});
    return *this;
}

ScriptedAnswerer &ScriptedAnswerer::expectWindowButton(const QString &nameOrText, const QString &button,
                                                       bool repeatable)
{
    // The callable runs later, from answerWindow; it holds this so that a missing or unusable
    // button lands in the same failure list.
    return expectWindow(
        nameOrText,
        [this, button](QWidget &window) {
            const QList<QAbstractButton *> buttons = window.findChildren<QAbstractButton *>();
            for (QAbstractButton *b : buttons) {
                QString caption = b->text();
                caption.remove(QLatin1Char('&'));
                if (b->objectName() == button || caption == button) {
                    // Only the first matching button counts. If it cannot be pressed and the
                    // window stays visible, answerWindow adds a second failure for the open
                    // window.
                    if (!b->isEnabled() || !b->isVisible())
                        fail(QStringLiteral("The button %1 of %2 cannot be pressed").arg(button, window.objectName()));
                    else
                        b->click();
                    return;
                }
            }
            fail(QStringLiteral("The window %1 has no button %2").arg(window.objectName(), button));
        },
        repeatable);
}

QStringList ScriptedAnswerer::unanswered() const
{
    QStringList list;
    for (const Expectation &e : m_expectations) {
        if (e.answered == 0)
            list.append((e.kind == Prompt::Kind::Message ? QStringLiteral("message box \"")
                                                         : QStringLiteral("window \""))
                        + e.match + QLatin1Char('"'));
    }
    return list;
}

void ScriptedAnswerer::clear()
{
    // The failure handler stays set.
    m_expectations.clear();
    m_records.clear();
    m_failures.clear();
}

int ScriptedAnswerer::findExpectation(const Prompt &prompt) const
{
    for (qsizetype i = 0; i < m_expectations.size(); ++i) {
        const Expectation &e = m_expectations.at(i);
        // Spent entries are passed over, so two equal one-time expectations answer two prompts in
        // turn, while a repeatable one keeps hiding later entries that match the same prompt.
        if (e.kind != prompt.kind || (e.answered > 0 && !e.repeatable))
            continue;
        // A message box is matched by its text alone; a window by its form name in any letter
        // case, its exact title or a piece of its text. An empty match never meets a message box,
        // and meets a window only when the form name is empty too.
        if (prompt.kind == Prompt::Kind::Message) {
            if (!e.match.isEmpty() && prompt.text.contains(e.match))
                return static_cast<int>(i);
        } else if (e.match.compare(prompt.formName, Qt::CaseInsensitive) == 0
                   || (!e.match.isEmpty() && e.match == prompt.title)
                   || (!e.match.isEmpty() && prompt.text.contains(e.match))) {
            return static_cast<int>(i);
        }
    }
    return -1;
}

void ScriptedAnswerer::fail(const QString &why)
{
    // Stored before the handler runs, so a handler that reads failures() finds this one there.
    m_failures.append(why);
    if (m_onFailure)
        m_onFailure(why);
}

int ScriptedAnswerer::answerMessage(const Prompt &prompt)
{
    Record record{prompt.kind, prompt.title, prompt.text, {}, prompt.style, 0, false};
    const int index = findExpectation(prompt);
    if (index < 0) {
        // A result of 0 is taken as no Esc answer, and the default button's result replaces it.
        record.result = escapeMessageResult(prompt.style);
        if (record.result == 0)
            record.result = defaultMessageResult(prompt.style);
        m_records.append(record);
        fail(QStringLiteral("Unexpected message box \"%1\": %2").arg(prompt.title, prompt.text));
        return record.result;
    }
    // Counted before the answer runs: a prompt raised from inside the answer must not match the
    // same one-time expectation again.
    ++m_expectations[index].answered;
    const MessageAnswer answer = m_expectations.at(index).message; // the list may grow inside
    record.expected = true;
    record.result = answer(prompt);
    if (!messageButtons(prompt.style).contains(record.result))
        fail(QStringLiteral("The answer %1 is no button of the message box \"%2\": %3")
                 .arg(record.result)
                 .arg(prompt.title, prompt.text));
    // Added after the answer has run, so prompts raised inside it are recorded ahead of this one;
    // answerWindow records first instead.
    m_records.append(record);
    return record.result;
}

void ScriptedAnswerer::answerWindow(const Prompt &prompt)
{
    Record record{prompt.kind, prompt.title, prompt.text, prompt.formName, 0, 0, false};
    const int index = findExpectation(prompt);
    QWidget *window = prompt.window;
    if (index < 0) {
        m_records.append(record);
        fail(QStringLiteral("Unexpected window %1 \"%2\": %3").arg(prompt.formName, prompt.title, prompt.text));
        if (auto *dialog = qobject_cast<QDialog *>(window))
            dialog->reject();
        else if (window)
            window->hide();
        return;
    }
    ++m_expectations[index].answered;
    const WindowAnswer answer = m_expectations.at(index).window;
    record.expected = true;
    m_records.append(record);
    // The answer may delete the window, for instance by closing one that deletes itself on close.
    // The guard then turns null, and the check below does not touch a dead widget.
    QPointer<QWidget> guard(window);
    if (window)
        answer(*window);
    if (guard && guard->isVisible())
        fail(QStringLiteral("The answer left the window %1 \"%2\" open").arg(prompt.formName, prompt.title));
}

} // namespace wd::forms
