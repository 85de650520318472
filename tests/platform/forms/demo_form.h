#pragma once

#include "platform/forms/form.h"

#include <QStringList>

#include <memory>

namespace Ui {
class DemoForm;
}

namespace wd::test {

// A small entry form that uses each control, driven by the forms tests.
class DemoForm : public forms::Form {
    Q_OBJECT
public:
    static constexpr const char *FormName = "frmDemonstracao";
    DemoForm();
    ~DemoForm() override;

    Ui::DemoForm &ui() { return *m_ui; }
    QStringList log;        // the events seen, in order
    int loads = 0;
    int saved = 0;
    bool dirty = false;
    QString answer;         // what the question form returned

    // Asks through the modal question form.
    void askQuestion();

protected:
    void onLoad() override;
    void onActivate() override { log.append(QStringLiteral("Activate")); }
    void onQueryUnload(bool &cancel, forms::UnloadMode mode) override;
    void onUnload(bool &cancel) override;
    void onKeyPress(int &keyAscii) override;
    void onKeyDown(int &keyCode, int shift) override;
    void onKeyUp(int &keyCode, int shift) override;

private:
    void gravar();
    std::unique_ptr<Ui::DemoForm> m_ui;
};

// A modal question form: type an answer and press OK.
class QuestionForm : public forms::Form {
    Q_OBJECT
public:
    static constexpr const char *FormName = "frmPergunta";
    QuestionForm();
    QString promptText() const override { return QStringLiteral("Qual a resposta?"); }
    QString result;
};

} // namespace wd::test
