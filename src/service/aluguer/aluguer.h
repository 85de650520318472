#pragma once

#include <QString>

#include <functional>

// The module of the service program's neighbouring services: road distances
// and coordinates of poles from the web directions service.
namespace wd::service::Aluguer {

// Road distance in whole kilometres between two poles; False (distance 0)
// when it cannot be found. Shows no message.
bool DistanciaEntrePolos(const QString &strPoloOrigem, const QString &strPoloDestino, qint32 &lngDistancia);
// Latitude and longitude of a pole, as texts with "." for decimals; the
// address text, when not blank, is used instead of the stored one.
void CoordenadasPolo(const QString &strPolo, const QString &strMorada, QString &strLatitude, QString &strLongitude);

// The web directions behind both calls. Until the directions fetch is
// installed nothing is found: no distance, both coordinates empty.
struct ServicoDireccoes {
    std::function<bool(const QString &origem, const QString &destino, qint32 &distancia)> distancia;
    std::function<void(const QString &polo, const QString &morada, QString &latitude, QString &longitude)> coordenadas;
};
// Puts another service in place (tests put a counting fake); returns the one
// it replaces.
ServicoDireccoes defineServicoDireccoes(ServicoDireccoes servico);

} // namespace wd::service::Aluguer
