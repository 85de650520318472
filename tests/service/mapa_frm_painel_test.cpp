/*
 * Drives the panel form with simulated clicks and typing and checks which address it asks to open.
 * The fixture swaps two hooks of the map service: one hands over the settings a test chose, the
 * other collects the requested URLs in a list. A test fills the settings, opens the form, clicks
 * and then reads the list; the earlier hooks are put back afterwards.
 */
#include "platform/forms/form_registry.h"
#include "service/map/frm_painel.h"
#include "support/scripted_prompts.h"
#include "support/screenshot.h"

#include <QLineEdit>
#include <QPushButton>
#include <QTest>
#include <QUrlQuery>

#include <gtest/gtest.h>

namespace mapa_test {

using wd::service::DefinicoesMapaWeb;
using wd::service::frmPainel;

class PainelMapa : public ::testing::Test {
protected:
    void SetUp() override
    {
        m_abreAnterior = wd::service::defineAbreEndereco([this](const QUrl &u) { m_abertos << u; });
        // The lambda reads m_definicoes when it is called, so a test can fill the settings after
        // SetUp has run.
        m_fonteAnterior = wd::service::defineFonteMapaWeb([this] { return m_definicoes; });
    }
    void TearDown() override
    {
        // The form goes first, and its pending events are run, because both hooks capture this
        // fixture and must stay in place while the form may still call them.
        if (wd::forms::isLoaded(QString::fromLatin1(frmPainel::FormName)))
            wd::forms::global<frmPainel>().unload();
        wd::test::settle();
        wd::service::defineAbreEndereco(std::move(m_abreAnterior));
        wd::service::defineFonteMapaWeb(std::move(m_fonteAnterior));
    }
    frmPainel &abre()
    {
        frmPainel &f = wd::forms::global<frmPainel>();
        f.showForm();
        wd::test::showActive(f);
        return f;
    }
    void clica(frmPainel &f, const char *botao)
    {
        QTest::mouseClick(f.control<QPushButton>(QString::fromLatin1(botao)), Qt::LeftButton);
        wd::test::settle();
    }

    DefinicoesMapaWeb m_definicoes;
    QList<QUrl> m_abertos;
    wd::service::AbreEndereco m_abreAnterior;
    wd::service::FonteMapaWeb m_fonteAnterior;
};

// The first button opens the setting's web map at its position, zoom 14;
// the boxes are not used and the two other buttons do nothing.
TEST_F(PainelMapa, TheFirstButtonOpensTheWebMapOfTheSetting)
{
    m_definicoes = {QStringLiteral("https://mapas.exemplo.pt"), QStringLiteral("38.7223"), QStringLiteral("-9.1393")};
    frmPainel &f = abre();
    EXPECT_EQ(f.caption(), QStringLiteral("Form1"));
    QLineEdit *lat = f.control<QLineEdit>(QStringLiteral("txtLatitude"));
    wd::test::focusOn(lat);
    wd::test::typeText(lat, QStringLiteral("12345678901234567890123"));
    // Of 23 characters typed 20 remain. The text differs from the setting, so the 38.7223 checked
    // below cannot come from the box.
    EXPECT_EQ(lat->text().size(), 20);
    clica(f, "Command2");
    clica(f, "Command3");
    EXPECT_TRUE(m_abertos.isEmpty());
    clica(f, "Command1");
    ASSERT_EQ(m_abertos.size(), 1);
    const QUrl &u = m_abertos.first();
    EXPECT_EQ(u.scheme(), QStringLiteral("https"));
    EXPECT_EQ(u.host(), QStringLiteral("mapas.exemplo.pt"));
    EXPECT_EQ(u.path(), QStringLiteral("/maps/"));
    const QUrlQuery q(u);
    EXPECT_EQ(q.queryItemValue(QStringLiteral("lvl")), QStringLiteral("14"));
    EXPECT_EQ(q.queryItemValue(QStringLiteral("cp")), QStringLiteral("38.7223~-9.1393"));
    wd::test::saveScreenshot(f, QStringLiteral("frmPainel"));
}

// No host set (or one that is no address): nothing is opened.
TEST_F(PainelMapa, WithoutAHostNothingOpens)
{
    for (const QString &host : {QString(), QStringLiteral("   "), QStringLiteral("mapas sem esquema")}) {
        // The position is filled in each round, so the host alone decides that nothing opens.
        m_definicoes = {host, QStringLiteral("1"), QStringLiteral("2")};
        frmPainel &f = abre();
        clica(f, "Command1");
        f.unload();
        wd::test::settle();
    }
    EXPECT_TRUE(m_abertos.isEmpty());
}

} // namespace mapa_test
