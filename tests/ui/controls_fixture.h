#pragma once

// Forms of one entry control and a plain box to move the focus to, with
// prompts answered from a script and today fixed at 15-03-2026.

#include "platform/forms/prompt_fixture.h"
#include "ui/controls/control_clock.h"

#include <QApplication>
#include <QLineEdit>
#include <QVBoxLayout>
#include <QWidget>

#include <memory>
#include <ostream>

// Readable texts in failure messages.
inline void PrintTo(const QString &text, std::ostream *os)
{
    *os << '"' << text.toStdString() << '"';
}

namespace wd::test {

class ControlsTest : public FormsTest {
protected:
    void SetUp() override
    {
        FormsTest::SetUp();
        ui::setControlsToday([] { return QDate(2026, 3, 15); });
        m_window = std::make_unique<QWidget>();
        m_layout = new QVBoxLayout(m_window.get());
        m_other = new QLineEdit(m_window.get());
        m_other->setObjectName(QStringLiteral("txtOutro"));
    }

    void TearDown() override
    {
        m_window.reset();
        ui::setControlsToday({});
        FormsTest::TearDown();
    }

    // Places the control above the other box and shows the window active.
    template <typename Control>
    Control *place()
    {
        auto *control = new Control(m_window.get());
        m_layout->addWidget(control);
        m_layout->addWidget(m_other);
        showActive(*m_window);
        return control;
    }

    // Types into the widget that has the focus.
    static void typeHere(const QString &text) { typeText(QApplication::focusWidget(), text); }
    static void keyHere(Qt::Key key)
    {
        QTest::keyClick(QApplication::focusWidget(), key);
        settle();
    }
    void leave()
    {
        focusOn(m_other);
        settle();
    }

    QLineEdit *other() const { return m_other; }
    QWidget &window() { return *m_window; }

private:
    std::unique_ptr<QWidget> m_window;
    QVBoxLayout *m_layout = nullptr;
    QLineEdit *m_other = nullptr;
};

} // namespace wd::test
