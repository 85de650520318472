#include "core/ediv/ediv.h"
#include "platform/app_info.h"
#include "platform/forms/constants.h"
#include "platform/forms/control_events.h"
#include "platform/forms/form.h"
#include "platform/settings/settings_store.h"
#include "support/scripted_prompts.h"

#include <QApplication>
#include <QFileDialog>
#include <QGroupBox>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>
#include <QVBoxLayout>

#include <gtest/gtest.h>

namespace window_helpers_test {

using namespace wd;

// An entry form as the program's forms are: key preview on, every key through ControlEnter.
class EntryForm : public forms::Form {
public:
    EntryForm() : Form(QStringLiteral("frmEntrada"))
    {
        setKeyPreview(true);
        auto *layout = new QVBoxLayout(this);
        for (const char *name : {"txtCodigo", "txtNome", "txtLivre"}) {
            auto *box = new QLineEdit(this);
            box->setObjectName(QString::fromLatin1(name));
            layout->addWidget(box);
        }
        forms::setTag(box(QStringLiteral("txtCodigo")), QStringLiteral("1"));
        forms::setTag(box(QStringLiteral("txtNome")), QStringLiteral("1"));
    }
    QLineEdit *box(const QString &name) const { return findChild<QLineEdit *>(name); }

protected:
    void onKeyPress(int &keyAscii) override { gEDiv().ControlEnter(keyAscii, forms::tag(activeControl())); }
};

class WindowHelpers : public ::testing::Test {
protected:
    void TearDown() override { m_script.finish(); }
    static void showActive(QWidget &window) { test::showActive(window); }
    test::ScriptedPrompts m_script;
};

TEST(ControlEnter, KeyTable)
{
    struct Case { int key; const char *tag; int result; };
    const Case cases[] = {
        {39, "1", 96}, {39, "", 96}, {96, "1", 0}, {96, "", 0}, {126, "", 0}, {94, "", 0}, {180, "", 0},
        {168, "", 0},  {13, "1", 0}, {27, "1", 0}, {13, "", 13}, {13, "0", 13}, {27, "", 27}, {13, "1 ", 13},
        {'a', "1", 'a'}, {'7', "1", '7'}, {'"', "1", '"'}, {225, "", 225},
    };
    for (const Case &c : cases) {
        int key = c.key;
        gEDiv().ControlEnter(key, QString::fromLatin1(c.tag));
        EXPECT_EQ(key, c.result) << c.key << " tag '" << c.tag << "'";
    }
}

TEST_F(WindowHelpers, TypingInTaggedBoxesMovesWithEnterAndEsc)
{
    EntryForm form;
    showActive(form);
    QLineEdit *codigo = form.box(QStringLiteral("txtCodigo"));
    codigo->setFocus();
    QCoreApplication::processEvents();
    QTest::keyClicks(codigo, QStringLiteral("it's ~a^b"));
    EXPECT_EQ(codigo->text(), QStringLiteral("it`s ab"));

    QTest::keyClick(codigo, Qt::Key_Return);
    QCoreApplication::processEvents();
    EXPECT_EQ(QApplication::focusWidget(), form.box(QStringLiteral("txtNome")));
    QTest::keyClicks(QApplication::focusWidget(), QStringLiteral("Ana"));
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Escape);
    QCoreApplication::processEvents();
    EXPECT_EQ(QApplication::focusWidget(), codigo);
    EXPECT_EQ(form.box(QStringLiteral("txtNome"))->text(), QStringLiteral("Ana"));

    // A box without the tag keeps Enter: the focus stays.
    form.box(QStringLiteral("txtLivre"))->setFocus();
    QCoreApplication::processEvents();
    QTest::keyClick(form.box(QStringLiteral("txtLivre")), Qt::Key_Return);
    QCoreApplication::processEvents();
    EXPECT_EQ(QApplication::focusWidget(), form.box(QStringLiteral("txtLivre")));
}

TEST_F(WindowHelpers, MandaTeclasPressesTheKeyInTheFocusedBox)
{
    EntryForm form;
    showActive(form);
    QLineEdit *nome = form.box(QStringLiteral("txtNome"));
    nome->setText(QStringLiteral("123,45"));
    nome->setFocus();
    nome->setCursorPosition(0);
    QCoreApplication::processEvents();
    gEDiv().MandaTeclas(35); // End
    EXPECT_EQ(nome->cursorPosition(), 0); // queued: acts once the handler has returned
    QCoreApplication::processEvents();
    EXPECT_EQ(nome->cursorPosition(), 6);
}

TEST_F(WindowHelpers, SelSelectsTheWholeTextAndIgnoresABoxGone)
{
    EntryForm form;
    showActive(form);
    form.box(QStringLiteral("txtNome"))->setText(QStringLiteral("Maria"));
    gEDiv().Sel(form.box(QStringLiteral("txtNome")));
    EXPECT_EQ(form.box(QStringLiteral("txtNome"))->selectedText(), QStringLiteral("Maria"));
    EXPECT_EQ(QApplication::focusWidget(), form.box(QStringLiteral("txtNome")));
    QPointer<QLineEdit> gone(new QLineEdit);
    delete gone.data();
    gEDiv().Sel(gone.data());
}

TEST_F(WindowHelpers, EnableFrameTouchesOnlyTheFramesOwnControls)
{
    QWidget form;
    auto *frame = new QGroupBox(&form);
    frame->setObjectName(QStringLiteral("fraDisco"));
    auto *inside = new QLineEdit(frame);
    inside->setObjectName(QStringLiteral("txtPasta"));
    auto *keep = new QLineEdit(frame);
    keep->setObjectName(QStringLiteral("txtFixo"));
    forms::setTag(keep, QStringLiteral("0"));
    auto *nested = new QGroupBox(frame);
    nested->setObjectName(QStringLiteral("fraInterior"));
    auto *deep = new QLineEdit(nested);
    deep->setObjectName(QStringLiteral("txtInterior"));
    auto *outside = new QPushButton(&form);
    outside->setObjectName(QStringLiteral("cmdOk"));

    gEDiv().EnableFrame(form, *frame, false);
    EXPECT_FALSE(inside->isEnabled());
    EXPECT_FALSE(nested->isEnabled()); // a direct child
    EXPECT_TRUE(forms::enabledOf(deep));
    EXPECT_TRUE(keep->isEnabled());
    EXPECT_TRUE(frame->isEnabled());
    EXPECT_TRUE(outside->isEnabled());
}

TEST_F(WindowHelpers, FormAlwaysOnTopAtSavedPlace)
{
    QWidget form;
    form.setObjectName(QStringLiteral("frmProcura"));
    gEDiv().FormAlwaysOnTop(form);
    EXPECT_EQ(form.pos(), QPoint(0, 0));
    EXPECT_TRUE(form.windowFlags() & Qt::WindowStaysOnTopHint);
    ASSERT_TRUE(settings::saveSetting(appName(), QStringLiteral("frmProcura"), QStringLiteral("X"), QStringLiteral("1500")));
    ASSERT_TRUE(settings::saveSetting(appName(), QStringLiteral("frmProcura"), QStringLiteral("Y"), QStringLiteral("300")));
    gEDiv().FormAlwaysOnTop(form);
    EXPECT_EQ(form.pos(), QPoint(100, 20));
}

TEST_F(WindowHelpers, CenterFormOverASmallerParentTakesItsCorner)
{
    QWidget parent;
    parent.setGeometry(200, 150, 100, 80);
    QWidget child;
    child.resize(400, 300);
    gEDiv().CenterForm(child, &parent);
    EXPECT_EQ(child.pos(), parent.frameGeometry().topLeft());
}

TEST_F(WindowHelpers, BrowseForFolderChosenOrCancelled)
{
    const QString folder = QDir(QDir::tempPath()).filePath(QStringLiteral("escolhida"));
    QDir().mkpath(folder);
    m_script.expectWindow(QStringLiteral("Escolha a pasta"), [&](QWidget &w) {
        auto &dialog = static_cast<QFileDialog &>(w);
        dialog.setDirectory(folder);
        static_cast<QDialog &>(dialog).done(QDialog::Accepted);
    });
    EXPECT_EQ(QDir(gEDiv().BrowseForFolder(nullptr, QStringLiteral("Escolha a pasta"))).canonicalPath(),
              QDir(folder).canonicalPath());
    m_script.expectWindow(QStringLiteral("Escolha a pasta"), [](QWidget &w) { static_cast<QDialog &>(w).reject(); });
    EXPECT_EQ(gEDiv().BrowseForFolder(nullptr, QStringLiteral("Escolha a pasta")), QString());
}

TEST_F(WindowHelpers, AddressPickerSaysItIsNotAvailable)
{
    m_script.expectMessage(QStringLiteral("ainda não está disponível"), forms::vbOK);
    EXPECT_EQ(gEDiv().BrowseForOutLookContacts(true), QString());
}

TEST(GetMachineName, ANameWithoutBlanksOfAtMost15)
{
    Variant name(QStringLiteral("antes"));
    ASSERT_TRUE(gEDiv().GetMachineName(name));
    const QString text = name.toString();
    EXPECT_FALSE(text.isEmpty());
    EXPECT_LE(text.size(), 15);
    EXPECT_EQ(text, text.trimmed());
    EXPECT_FALSE(text.contains(QChar(0)));
}

} // namespace window_helpers_test
