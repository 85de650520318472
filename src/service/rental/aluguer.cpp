/*
 * Passes distance and coordinate requests to one replaceable service held for the whole process.
 * The service starts as a stub that finds nothing, and defineServicoDireccoes swaps in another.
 * The overloads with strFalha run the plain call first and then ask the same service why it
 * failed.
 */
#include "service/rental/aluguer.h"

#include <utility>

namespace wd::service::Aluguer {

namespace {

ServicoDireccoes semDireccoes()
{
    return {[](const QString &, const QString &, qint32 &distancia) {
                distancia = 0;
                return false;
            },
            [](const QString &, const QString &, QString &latitude, QString &longitude) {
                latitude.clear();
                longitude.clear();
            }};
}

ServicoDireccoes &servicoActual()
{
    static ServicoDireccoes servico = semDireccoes();
    return servico;
}

} // namespace

ServicoDireccoes defineServicoDireccoes(ServicoDireccoes servico)
{
    // A missing function is filled from the stub, so the calls below can invoke both without
    // testing them. falha may stay empty and is tested before use.
    if (!servico.distancia)
        servico.distancia = semDireccoes().distancia;
    if (!servico.coordenadas)
        servico.coordenadas = semDireccoes().coordenadas;
    return std::exchange(servicoActual(), std::move(servico));
}

bool DistanciaEntrePolos(const QString &strPoloOrigem, const QString &strPoloDestino, qint32 &lngDistancia)
{
    // Zeroed here too, so a service that fails without touching the distance still leaves 0.
    lngDistancia = 0;
    return servicoActual().distancia(strPoloOrigem, strPoloDestino, lngDistancia);
}

void CoordenadasPolo(const QString &strPolo, const QString &strMorada, QString &strLatitude, QString &strLongitude)
{
    servicoActual().coordenadas(strPolo, strMorada, strLatitude, strLongitude);
}

bool DistanciaEntrePolos(const QString &strPoloOrigem, const QString &strPoloDestino, qint32 &lngDistancia,
                         QString &strFalha)
{
    strFalha.clear();
    const bool encontrada = DistanciaEntrePolos(strPoloOrigem, strPoloDestino, lngDistancia);
    // Asked straight after the call, because the reason describes only the service's latest
    // request.
    if (servicoActual().falha)
        strFalha = servicoActual().falha();
    return encontrada;
}

void CoordenadasPolo(const QString &strPolo, const QString &strMorada, QString &strLatitude, QString &strLongitude,
                     QString &strFalha)
{
    strFalha.clear();
    CoordenadasPolo(strPolo, strMorada, strLatitude, strLongitude);
    if (servicoActual().falha)
        strFalha = servicoActual().falha();
}

} // namespace wd::service::Aluguer
