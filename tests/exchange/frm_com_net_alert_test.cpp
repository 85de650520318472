// The exchange alert in the main window's bottom-right corner: where it
// sits after loading and after each tick, the blinking headline, and the
// window the exchange's activity check opens, renews and unloads.

#include "troca_fixture.h"

#include "exchange/windows/frm_com_net_alert.h"
#include "platform/forms/form_registry.h"
#include "platform/forms/mdi_form.h"
#include "platform/forms/timer.h"
#include "platform/forms/units.h"
#include "support/screenshot.h"
#include "support/scripted_prompts.h"

#include <QLabel>
#include <QMdiSubWindow>
#include <QScopeGuard>

namespace frm_com_net_alert_test {

using wd::exchange::frmComNet_ALERT;
using wd::forms::pixelsToTwips;

// Lets a test ask whether the alert is loaded without calling alerta(), which would load it.
const QString kJanela = QString::fromLatin1(frmComNet_ALERT::FormName);

// Gives each test a real main window and connects the exchange's activity check to the alert.
// Positions are measured in twips from the main window's outer edges.
class AlertaTroca : public wd::test::TrocaTest {
protected:
    void SetUp() override
    {
        TrocaTest::SetUp();
        m_principal = std::make_unique<wd::forms::MdiForm>(QStringLiteral("WMenu"));
        m_principal->resize(900, 600);
        wd::test::showActive(*m_principal);
        // The activity check reaches the alert through this hook, so it must be set before
        // activa() can show anything.
        wd::exchange::gQueltComNet().setJanelaAlerta(wd::exchange::janelaAlertaDoMenu());
    }
    void TearDown() override
    {
        // Teardown runs inwards to outwards: the hook is detached first, the forms are unloaded
        // while their main window still exists, and only then is that window destroyed.
        wd::exchange::gQueltComNet().setJanelaAlerta({});
        wd::forms::FormRegistry::instance().clear();
        m_principal.reset();
        // No event loop is running here, so objects waiting on deleteLater are destroyed by hand
        // before the base fixture shuts down.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        TrocaTest::TearDown();
    }

    frmComNet_ALERT &alerta() { return wd::forms::global<frmComNet_ALERT>(); }
    // As an MDI child the form sits inside a QMdiSubWindow, and it is that wrapper whose position
    // moves. If there is no such parent, the form itself is measured.
    QWidget &janela()
    {
        QWidget *sub = qobject_cast<QMdiSubWindow *>(alerta().parentWidget());
        return sub ? *sub : static_cast<QWidget &>(alerta());
    }
    // The distance (twips) from the window's bottom and right edges to the
    // main window's outer height and width.
    QPoint folga()
    {
        const QSize exterior = m_principal->frameGeometry().size();
        QWidget &j = janela();
        // x holds the gap on the right and y the gap at the bottom. Each side is converted to
        // twips before subtracting, hence the one-pixel tolerance in confereFolga.
        return {pixelsToTwips(exterior.width()) - pixelsToTwips(j.x() + j.width()),
                pixelsToTwips(exterior.height()) - pixelsToTwips(j.y() + j.height())};
    }
    static void confereFolga(QPoint f, int largura, int altura)
    {
        // One pixel of rounding either way.
        EXPECT_NEAR(f.x(), largura, wd::forms::twipsPerPixel());
        EXPECT_NEAR(f.y(), altura, wd::forms::twipsPerPixel());
    }
    // Leaves the table with one error row or none, then runs the check, so each call sets up a
    // complete state whatever came before.
    void activa(bool comErro, const QString &descricao = QStringLiteral("Sem ligação ao servidor central"))
    {
        exec(QStringLiteral("delete from Actividade"), troca());
        if (comErro)
            exec(QStringLiteral("insert into Actividade (Codigo,Erro_Comunicacao,Erro_Comunicacao_Descricao) values "
                                "('LOJA1',1,%1)")
                     .arg(wd::db::sqlQuote(descricao)),
                 troca());
        wd::exchange::gQueltComNet().Actividade();
    }
    // Declaring this overload hides the inherited exec, so the using line below brings that one
    // back.
    static void exec(const QString &sql, wd::ado::Connection conn)
    {
        conn.Execute(sql, nullptr, wd::ado::adExecuteNoRecords);
    }
    using TrocaTest::exec;

    std::unique_ptr<wd::forms::MdiForm> m_principal;
};

TEST_F(AlertaTroca, TheActivityCheckShowsRenewsAndUnloadsTheAlert)
{
    activa(false);
    EXPECT_FALSE(wd::forms::isLoaded(kJanela));
    activa(true);
    // Must stop the test on failure: alerta() creates the form on demand and would hide the fact
    // that the check never opened it.
    ASSERT_TRUE(wd::forms::isLoaded(kJanela));
    EXPECT_TRUE(alerta().isMdiChild());
    EXPECT_NE(qobject_cast<QMdiSubWindow *>(alerta().parentWidget()), nullptr);
    EXPECT_EQ(alerta().control<QLabel>(QStringLiteral("lblAlerta"))->text(),
              QStringLiteral("Favor de verificar o sistema QEM"));
    EXPECT_EQ(alerta().control<QLabel>(QStringLiteral("lblMensagem"))->text(),
              QString::fromUtf8("Sem ligação ao servidor central"));
    EXPECT_EQ(alerta().palette().color(QPalette::Window), QColor(255, 0, 0));
    EXPECT_TRUE(alerta().tmrIntermitente()->isRunning());
    EXPECT_EQ(alerta().tmrIntermitente()->interval(), 500);
    // Borderless: the window is exactly the form.
    EXPECT_EQ(janela().size(), alerta().size());
    wd::test::saveScreenshot(*m_principal, QStringLiteral("frmComNet_ALERT"));
    wd::test::saveScreenshot(alerta(), QStringLiteral("frmComNet_ALERT_janela"));

    // A second error while the alert is open must replace the message.
    activa(true, QStringLiteral("Outro erro"));
    EXPECT_EQ(alerta().control<QLabel>(QStringLiteral("lblMensagem"))->text(), QStringLiteral("Outro erro"));
    activa(false);
    EXPECT_FALSE(wd::forms::isLoaded(kJanela));
}

TEST_F(AlertaTroca, ItSitsInTheCornerAndFollowsTheMainWindowAtEachTick)
{
    alerta().mostra();
    QLabel *titulo = alerta().control<QLabel>(QStringLiteral("lblAlerta"));
    // Its height is Label1's.
    EXPECT_EQ(alerta().height(), alerta().control<QLabel>(QStringLiteral("Label1"))->height());
    EXPECT_EQ(alerta().width(), wd::forms::twipsToPixels(4710));
    confereFolga(folga(), 210, 1130);
    EXPECT_TRUE(titulo->isVisibleTo(&alerta()));

    // The tick is emitted by hand, so nothing waits for the 500 ms interval. The first tick uses
    // other margins than loading does: the gaps go from 210 and 1130 to 330 and 1230, and the
    // headline is hidden.
    Q_EMIT alerta().tmrIntermitente()->timer();
    confereFolga(folga(), 330, 1230);
    // isVisibleTo asks about the label relative to its form, so the answer does not depend on the
    // main window being on screen.
    EXPECT_FALSE(titulo->isVisibleTo(&alerta()));
    Q_EMIT alerta().tmrIntermitente()->timer();
    EXPECT_TRUE(titulo->isVisibleTo(&alerta()));

    // The main window grows: the next tick follows it.
    m_principal->resize(1100, 760);
    // Lets the resize take effect before the tick reads the new size.
    wd::test::settle();
    Q_EMIT alerta().tmrIntermitente()->timer();
    // The same gaps as before the resize show that each tick works from the current size of the
    // main window.
    confereFolga(folga(), 330, 1230);
    EXPECT_GT(janela().x(), 900 - alerta().width() - 100);
}

} // namespace frm_com_net_alert_test
