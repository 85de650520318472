#include "platform/components/map/janela_mapa.h"
#include "platform/components/map/mapa_componente.h"
#include "platform/components/map/projeccao_mercator.h"

#include <QSignalSpy>
#include <QTest>
#include <QWheelEvent>

#include <gtest/gtest.h>

namespace mapa_componente_test {

using namespace wd::components;

TEST(MapaProjeccao, PositionsGoToPixelsAndBack)
{
    struct Caso {
        double lat, lng;
        int z;
        double x, y;
    };
    const Caso casos[] = {{0, 0, 0, 128, 128}, {0, -180, 1, 0, 256}, {85.05112878, 180, 2, 1024, 0}, {0, 90, 3, 1536, 1024}};
    for (const Caso &c : casos) {
        const QPointF p = mundoDePosicao(c.lat, c.lng, c.z);
        EXPECT_NEAR(p.x(), c.x, 1e-6);
        EXPECT_NEAR(p.y(), c.y, 1e-4);
        double lat = 0, lng = 0;
        posicaoDeMundo(p, c.z, lat, lng);
        EXPECT_NEAR(lat, c.lat, 1e-6);
        EXPECT_NEAR(lng, c.lng, 1e-9);
    }
    EXPECT_DOUBLE_EQ(mundoDePosicao(89.9, 0, 0).y(), mundoDePosicao(LatitudeLimiteMercator, 0, 0).y());
}

TEST(MapaProjeccao, TileAddressFillsItsFourFields)
{
    EXPECT_EQ(enderecoMosaico(QStringLiteral(" http://h/{type}/{z}/{x}/{y}.png "), 7, 61, 49, QStringLiteral("map3")),
              QStringLiteral("http://h/map3/7/61/49.png"));
    EXPECT_EQ(enderecoMosaico(QStringLiteral("http://h/t?l={type}"), 0, 0, 0, QStringLiteral("a&b")),
              QStringLiteral("http://h/t?l=a%26b"));
}

class MapaJanela : public ::testing::Test {
protected:
    void SetUp() override
    {
        m_anterior = defineFonteDefinicoesMapa({}); // no tile address: the grid
        m_mapa = std::make_unique<MapaComponente>();
        m_mapa->setCenterLat(38.7);
        m_mapa->setCenterLng(-9.1);
        m_mapa->setZoom(7);
        m_mapa->setTitle(QStringLiteral("Teste"));
        m_mapa->Initialize();
        m_mapa->ShowMap(0, true);
    }
    void TearDown() override
    {
        m_mapa.reset();
        defineFonteDefinicoesMapa(std::move(m_anterior));
    }
    std::unique_ptr<MapaComponente> m_mapa;
    FonteDefinicoesMapa m_anterior;
};

TEST_F(MapaJanela, OfflineWithoutTileAddressAndMarkersComeAndGo)
{
    EXPECT_TRUE(m_mapa->IsOnline());
    EXPECT_TRUE(m_mapa->IsOpen());
    m_mapa->AddMarker(38.7, -9.1, QStringLiteral("um"), QStringLiteral("1"), QStringLiteral("G"));
    m_mapa->AddMarker(38.7, -9.1, QStringLiteral("dois"), QStringLiteral("2"), QStringLiteral("G"));
    m_mapa->AddMarker(41.1, -8.6, QStringLiteral("três"), QStringLiteral("3"), QStringLiteral("R"));
    JanelaMapa &j = *m_mapa->janela();
    auto pinos = j.pinos();
    ASSERT_EQ(pinos.size(), 2);
    EXPECT_TRUE(pinos.at(0).verde);
    EXPECT_FALSE(pinos.at(1).verde);
    EXPECT_EQ(j.textoEm(pinos.at(0).ponto.toPoint()), QStringLiteral("um\n\ndois"));
    EXPECT_NEAR(pinos.at(0).ponto.x(), j.width() / 2.0, 1e-6); // the centre
    m_mapa->RemoveMarker(38.7, -9.1, QStringLiteral("9")); // not held: nothing
    m_mapa->RemoveMarker(1, 1, QStringLiteral("1"));
    EXPECT_EQ(m_mapa->marcadores().size(), 3);
    m_mapa->RemoveMarker(38.7, -9.1, QStringLiteral("1"));
    EXPECT_EQ(j.textoEm(pinos.at(0).ponto.toPoint()), QStringLiteral("dois"));
    m_mapa->CloseMap();
    EXPECT_FALSE(m_mapa->IsOpen());
}

TEST_F(MapaJanela, WheelAndKeysZoomADragPansAClickRaisesTheEvent)
{
    JanelaMapa &j = *m_mapa->janela();
    m_mapa->AddMarker(38.7, -9.1, QStringLiteral("centro"), QStringLiteral("C"), QStringLiteral("R"));
    QSignalSpy cliques(m_mapa.get(), &MapaComponente::OnMarkerClick);
    QSignalSpy movimentos(m_mapa.get(), &MapaComponente::OnMouseMove);
    const QPoint meio(j.width() / 2, j.height() / 2);
    QTest::mouseClick(&j, Qt::LeftButton, {}, meio);
    ASSERT_EQ(cliques.size(), 1);
    EXPECT_EQ(cliques.first().at(3).toString(), QStringLiteral("C"));
    QWheelEvent roda(QPointF(meio), QPointF(j.mapToGlobal(meio)), {}, QPoint(0, 120), Qt::NoButton, {},
                     Qt::NoScrollPhase, false);
    QCoreApplication::sendEvent(&j, &roda);
    EXPECT_EQ(j.zoom(), 8);
    QTest::keyClick(&j, Qt::Key_Minus);
    QTest::keyClick(&j, Qt::Key_Minus);
    EXPECT_EQ(j.zoom(), 6);
    EXPECT_NEAR(j.centroLat(), 38.7, 1e-6);
    QTest::mousePress(&j, Qt::LeftButton, {}, meio);
    QTest::mouseMove(&j, meio + QPoint(100, 0));
    QTest::mouseRelease(&j, Qt::LeftButton, {}, meio + QPoint(100, 0));
    EXPECT_LT(j.centroLng(), -9.1 - 1); // dragged east: the centre is now west
    EXPECT_EQ(cliques.size(), 1);       // a drag is no click
    EXPECT_FALSE(movimentos.isEmpty());
}

} // namespace mapa_componente_test
