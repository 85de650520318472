/*
 * Checks how Aluguer answers distance and coordinate questions through a replaceable directions
 * service, which is shared static state: defineServicoDireccoes installs one and returns the one
 * before, so a test must put that back.
 */
#include "service/rental/aluguer.h"

#include <gtest/gtest.h>

namespace aluguer_test {

using namespace wd::service;

TEST(AluguerDireccoes, UntilADirectionsServiceIsInstalledNothingIsFound)
{
    // The outputs start with values so that the test shows a failed lookup clears them.
    qint32 distancia = 77;
    EXPECT_FALSE(Aluguer::DistanciaEntrePolos(QStringLiteral("P0001"), QStringLiteral("P0002"), distancia));
    EXPECT_EQ(distancia, 0);
    QString lat = QStringLiteral("38.7"), lng = QStringLiteral("-9.1");
    Aluguer::CoordenadasPolo(QStringLiteral("P0001"), QString(), lat, lng);
    EXPECT_TRUE(lat.isEmpty());
    EXPECT_TRUE(lng.isEmpty());
}

TEST(AluguerDireccoes, AFakeServiceAnswersUntilTheOldOneIsPutBack)
{
    int pedidos = 0;
    // The callback holds references to this test's locals, so it must not stay installed after the
    // test ends.
    auto anterior = Aluguer::defineServicoDireccoes(
        {[&](const QString &o, const QString &d, qint32 &km) {
             ++pedidos;
             km = o == d ? 0 : 125;
             return true;
         },
         {}});
    qint32 km = -1;
    EXPECT_TRUE(Aluguer::DistanciaEntrePolos(QStringLiteral("A"), QStringLiteral("B"), km));
    EXPECT_EQ(km, 125);
    QString lat = QStringLiteral("x"), lng = QStringLiteral("y");
    Aluguer::CoordenadasPolo(QStringLiteral("A"), QString(), lat, lng); // the missing half finds nothing
    EXPECT_TRUE(lat.isEmpty() && lng.isEmpty());
    Aluguer::defineServicoDireccoes(std::move(anterior));
    EXPECT_FALSE(Aluguer::DistanciaEntrePolos(QStringLiteral("A"), QStringLiteral("B"), km));
    EXPECT_EQ(pedidos, 1);
}

} // namespace aluguer_test
