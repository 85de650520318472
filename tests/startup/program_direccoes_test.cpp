/*
 * Installs the program's services and asks for the distance and the coordinates of two TabPolos
 * rows, to see that the directions service is in place and reports its missing configuration.
 */
#include "startup/main/program_services.h"

#include "core/schema/program_tables.h"
#include "service/rental/aluguer.h"
#include "support/company_session.h"

#include <gtest/gtest.h>

namespace program_direccoes_test {

using namespace wd::service;

class ProgramDireccoes : public wd::test::CompanySessionTest {};

// The program asks the web directions service: with no base address set it
// says so, and nothing is found.
TEST_F(ProgramDireccoes, TheProgramsServicesPutTheWebDirectionsInPlace)
{
    wd::actualizaTabelasPrograma(wd::gConnEmpresa());
    exec(QStringLiteral("insert into TabPolos (Codigo,Descricao,Tipo,Localidade,Latitude,Longitude) values "
                        "('00001','Sede','Sede','Lisboa','38.7','-9.1'),('00002','Norte','Sede','Porto','','')"));
    // The service is shared by the whole process: the old one is kept to be put back at the end,
    // and emptying it first means that the answer below comes from the installation.
    auto anterior = Aluguer::defineServicoDireccoes({});
    wd::startup::instalaServicosPrograma();
    // Starting at -1 shows that the failed call itself writes the 0.
    qint32 km = -1;
    QString falha;
    EXPECT_FALSE(Aluguer::DistanciaEntrePolos(QStringLiteral("00001"), QStringLiteral("00002"), km, falha));
    EXPECT_EQ(km, 0);
    EXPECT_TRUE(falha.contains(QString::fromUtf8("não está configurado"))) << falha.toStdString();
    // Coordinates already filled in must come back as they went in.
    QString lat = QStringLiteral("38.7"), lng = QStringLiteral("-9.1");
    Aluguer::CoordenadasPolo(QStringLiteral("00001"), QString(), lat, lng, falha);
    EXPECT_EQ(lat, QStringLiteral("38.7"));
    EXPECT_EQ(lng, QStringLiteral("-9.1"));
    Aluguer::defineServicoDireccoes(std::move(anterior));
}

} // namespace program_direccoes_test
