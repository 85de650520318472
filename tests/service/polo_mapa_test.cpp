// The pole form's "Abrir Localização no &Mapa" on the real map component:
// offline (the grid) and against a tile server on 127.0.0.1.

#include "mapa_servidor_mosaicos.h"
#include "polo_fixture.h"

#include "platform/components/map/janela_mapa.h"
#include "platform/components/map/mapa_componente.h"

#include <QApplication>
#include <QPointer>

#include <gtest/gtest.h>

#include <optional>

namespace polo_test {

using wd::components::JanelaMapa;
using wd::test::settle;

class PoloMapa : public PoloForm {
protected:
    void SetUp() override
    {
        PoloForm::SetUp();
        wd::components::registaMapaComponente();
        m_fonteAnterior = wd::components::defineFonteDefinicoesMapa([this] { return m_definicoes; });
        m_fake = wd::service::defineAbreMapaPolo(wd::service::abreMapaPoloNoComponente);
    }
    void TearDown() override
    {
        wd::service::defineAbreMapaPolo(std::move(m_fake));
        wd::components::defineFonteDefinicoesMapa(std::move(m_fonteAnterior));
        PoloForm::TearDown();
    }
    // What the event loop would have deleted by now (the tests run none).
    static void apaga()
    {
        settle(3);
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }
    // The map windows on screen.
    static QList<JanelaMapa *> janelas()
    {
        QList<JanelaMapa *> lista;
        for (QWidget *w : QApplication::topLevelWidgets())
            if (auto *j = qobject_cast<JanelaMapa *>(w); j && j->isVisible())
                lista << j;
        return lista;
    }

    wd::components::DefinicoesMapa m_definicoes;

private:
    wd::components::FonteDefinicoesMapa m_fonteAnterior;
    wd::service::AbreMapaPolo m_fake;
};

// The map opens centred on the pole's boxes at zoom 6, its one marker the
// pole; "38,5" reads 38. Offline the grid is drawn; with a tile address the
// tiles are "map3" tiles of zoom 6.
TEST_F(PoloMapa, TheButtonOpensTheMapCentredOnThePole)
{
    struct Caso {
        const char *nome;
        bool servidor;
    };
    for (const Caso c : {Caso{"grelha", false}, Caso{"mosaicos", true}}) {
        SCOPED_TRACE(c.nome);
        std::optional<mapa_test::ServidorMosaicos> servidor;
        if (c.servidor) {
            servidor.emplace();
            m_definicoes.enderecoMosaicos = servidor->modelo();
        } else {
            m_definicoes.enderecoMosaicos.clear();
        }
        abrePolo(QStringLiteral("00003"), QStringLiteral("A"));
        clica("cmdAbriMapa");
        EXPECT_TRUE(prompts().records().isEmpty()) << "no message";
        const QList<JanelaMapa *> abertas = janelas();
        ASSERT_EQ(abertas.size(), 1);
        JanelaMapa &janela = *abertas.first();
        EXPECT_EQ(janela.windowTitle(),
                  QString::fromUtf8("Localização do polo Loja Maria / Portugal / Vila Cliente / Rua da Cliente 5"));
        EXPECT_EQ(janela.zoom(), 6);
        EXPECT_NEAR(janela.centroLat(), 38, 1e-9);
        EXPECT_NEAR(janela.centroLng(), -9.25, 1e-9);
        ASSERT_EQ(janela.marcadores().size(), 1);
        const wd::components::MarcadorMapa &m = janela.marcadores().first();
        EXPECT_EQ(m.tag, QStringLiteral("Loja Maria"));
        EXPECT_EQ(m.estado, QStringLiteral("R"));
        EXPECT_EQ(janela.textoEm(janela.rect().center()), QStringLiteral("Loja Maria\r\nVila Cliente"))
            << "the pin sits in the middle of the window";
        if (c.servidor) {
            janela.repaint();
            QTRY_VERIFY_WITH_TIMEOUT(janela.mosaicosGuardados() > 0 && !janela.aPedir(), 5000);
            EXPECT_EQ(servidor->pedidos().value(0), QStringLiteral("/map3/0/0/0.png")) << "the probe";
            for (const QString &p : servidor->pedidos().mid(1))
                EXPECT_TRUE(p.startsWith(QStringLiteral("/map3/6/"))) << p.toStdString();
        }
        EXPECT_FALSE(wd::test::saveScreenshot(janela, QStringLiteral("frmTabPolosINS-mapa-") +
                                                          QString::fromLatin1(c.nome))
                         .isEmpty());
        clica("cmdCancelar");
        apaga();
        EXPECT_TRUE(janelas().isEmpty()) << "gone with the pole form";
    }
}

// Each click opens a map of its own; the user's close lets its component
// go; the rest close with the pole form.
TEST_F(PoloMapa, MapsCloseByTheUserOrWithTheForm)
{
    abrePolo(QStringLiteral("00001"), QStringLiteral("V"));
    clica("cmdAbriMapa");
    clica("cmdAbriMapa");
    ASSERT_EQ(janelas().size(), 2);
    EXPECT_EQ(janelas().first()->marcadores().first().estado, QStringLiteral("G")) << "a head office";
    QPointer<JanelaMapa> fechada = janelas().first();
    QPointer<JanelaMapa> outra = janelas().last();
    fechada->close();
    apaga();
    EXPECT_TRUE(fechada.isNull()) << "its component was let go";
    ASSERT_FALSE(outra.isNull());
    EXPECT_TRUE(outra->isVisible());
    EXPECT_TRUE(aberto()) << "the pole form stays";
    clica("cmdCancelar");
    apaga();
    EXPECT_TRUE(outra.isNull()) << "gone with the pole form";
}

// A tile server that never answers: the message, no map; the next click asks again.
TEST_F(PoloMapa, AServerThatNeverAnswersGivesTheMessage)
{
    mapa_test::ServidorMosaicos servidor(true);
    m_definicoes.enderecoMosaicos = servidor.modelo();
    m_definicoes.tempoLimiteMs = 300;
    abrePolo(QStringLiteral("00002"), QStringLiteral("A"));
    for (int tentativa = 1; tentativa <= 2; ++tentativa) {
        prompts().expectMessage(QString::fromUtf8("Não foi possível estabelecer ligação à Internet."), wd::forms::vbOK);
        clica("cmdAbriMapa");
        EXPECT_TRUE(janelas().isEmpty());
        QTRY_COMPARE_WITH_TIMEOUT(servidor.pedidos().size(), tentativa, 2000);
    }
    EXPECT_TRUE(aberto());
}

} // namespace polo_test
