/*
 * Exercises the progress, wait and on-screen keyboard windows through their shared instances from
 * wd::forms::global. Because those instances outlive a single call, the tests unload the windows
 * or flush pending deletions before asking for one again. The progress window takes its range
 * before being shown, while the keyboard is called like a function that returns the resulting
 * text.
 */
#include "platform/forms/form_registry.h"
#include "platform/forms/progress_bar.h"
#include "platform/forms/prompt_fixture.h"
#include "platform/runtime/rt_error.h"
#include "ui/windows/frm_aguardar.h"
#include "ui/windows/frm_processando.h"
#include "ui/windows/frm_teclado.h"

#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>

#include <gtest/gtest.h>

namespace {

using wd::ui::frmProcessando;
using wd::ui::frmTeclado;

class WindowsTest : public wd::test::FormsTest {};

TEST_F(WindowsTest, ProgressWindowKeepsItsRangeUntilShownAndForgetsItOnUnload)
{
    auto &w = wd::forms::global<frmProcessando>();
    // The range is set while the window is still hidden and must reach the bar when ShowForm runs.
    w.pgMin(0);
    w.pgMax(60);
    w.ShowForm();
    EXPECT_TRUE(w.isVisible());
    EXPECT_EQ(w.pgBar()->max(), 60);
    w.SetValor(10);
    // One above the maximum of 60, so the value stays at 10 instead of being cut to 60.
    w.SetValor(61); // refused: the bar stays
    EXPECT_EQ(w.pgBar()->value(), 10);
    w.Frame1()->setTitle(QStringLiteral("frmClientes"));
    w.Label1()->setText(QStringLiteral("Tabela de Clientes (12)"));
    w.setCaption(QStringLiteral("Enviando dados para PDA via QEM (Vendedor->01)"));
    w.Refresh();
    w.ZOrder(0);
    w.UnloadForm();
    // No event loop runs between the two global() calls, so deferred deletions have to be carried
    // out by hand for the old window to be gone.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);

    auto &again = wd::forms::global<frmProcessando>();
    // The text set above is lost with the unloaded window, and the next instance starts with its
    // default.
    EXPECT_EQ(again.Label1()->text(), QStringLiteral("Processando Dados.  Aguarde Por Favor!"));
    EXPECT_THROW(again.ShowForm(), wd::RtError); // range 0..0 again
    again.UnloadForm();
}

TEST_F(WindowsTest, WaitWindowStartsHiddenWithItsTexts)
{
    auto &w = wd::forms::global<wd::ui::frmAguardar>();
    // Fetching the instance creates the window without showing it.
    EXPECT_FALSE(w.isVisible());
    EXPECT_EQ(w.lblMensagem()->text(), QStringLiteral("Em processamento"));
    EXPECT_TRUE(w.lblMensagem()->font().bold());
    EXPECT_EQ(w.lblMensagemB()->text(), QStringLiteral("Aguarde Por Favor..."));
    w.prgBarras()->setMax(10);
    w.prgBarras()->setValue(5);
    EXPECT_EQ(w.prgBarras()->value(), 5);
}

TEST_F(WindowsTest, KeyboardReturnsWhatWasTypedOrTheDefault)
{
    struct Case {
        const char *name;
        bool password;
        bool numeric;
        QStringList keys;
        QString button; // "OK", "Cancelar" or "" for the close box
        QString expected;
    };
    // Each case starts from the text "ab". In the first, two "<-" empty it, A gives "a", Espaço
    // adds a blank, and after Maiúsc. the B comes out as a capital: "a B". Cancelling or closing
    // returns "ab" although A was pressed.
    const Case cases[] = {
        {"typed and accepted", false, false,
         {QStringLiteral("<-"), QStringLiteral("<-"), QStringLiteral("A"), QStringLiteral("Espaço"), QStringLiteral("Maiúsc."), QStringLiteral("B")},
         QStringLiteral("OK"), QStringLiteral("a B")},
        {"cancelled", false, false, {QStringLiteral("A")}, QStringLiteral("Cancelar"), QStringLiteral("ab")},
        {"closed", false, false, {QStringLiteral("A")}, QString(), QStringLiteral("ab")},
        {"numeric pad", false, true, {QStringLiteral("7"), QStringLiteral(","), QStringLiteral("5")}, QStringLiteral("OK"), QStringLiteral("ab7,5")},
        {"password", true, false, {QStringLiteral("1")}, QStringLiteral("OK"), QStringLiteral("ab1")},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        prompts().expectWindow(QString::fromLatin1(frmTeclado::FormName), [&c](QWidget &w) {
            auto &k = static_cast<frmTeclado &>(w);
            EXPECT_EQ(k.txtResultado()->echoMode() == QLineEdit::Password, c.password);
            // key() gives null for a key the layout lacks, so a missing Q marks the numeric pad.
            EXPECT_EQ(k.key(QStringLiteral("Q")) == nullptr, c.numeric);
            for (const QString &key : c.keys) {
                QPushButton *b = k.key(key);
                ASSERT_NE(b, nullptr) << key.toStdString();
                QTest::mouseClick(b, Qt::LeftButton);
            }
            // An empty name stands for the close box; otherwise the button is looked up by object
            // name, such as cmdOK.
            if (c.button.isEmpty())
                k.close();
            else
                QTest::mouseClick(k.findChild<QPushButton *>(QStringLiteral("cmd") + c.button), Qt::LeftButton);
        });
        // The starting text goes between the two flags, unlike the order of the fields in Case.
        EXPECT_EQ(wd::forms::global<frmTeclado>().Teclado(c.password, QStringLiteral("ab"), c.numeric), c.expected);
        // Lets a closed keyboard be deleted before the next case asks for one, perhaps with
        // another layout.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }
}

} // namespace
