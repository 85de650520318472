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
// address text, when not blank, is used instead of the stored one. When the
// service gives no answer the caller's coordinates are left as they were.
void CoordenadasPolo(const QString &strPolo, const QString &strMorada, QString &strLatitude, QString &strLongitude);
// The same, handing back why the service could not answer (empty when it
// answered, found or not): a Portuguese text for the caller to show once.
bool DistanciaEntrePolos(const QString &strPoloOrigem, const QString &strPoloDestino, qint32 &lngDistancia,
                         QString &strFalha);
void CoordenadasPolo(const QString &strPolo, const QString &strMorada, QString &strLatitude, QString &strLongitude,
                     QString &strFalha);

// The web directions behind both calls. Until the program installs the web
// service (direccoes_web.h) nothing is found: no distance, both coordinates empty.
struct ServicoDireccoes {
    std::function<bool(const QString &origem, const QString &destino, qint32 &distancia)> distancia;
    std::function<void(const QString &polo, const QString &morada, QString &latitude, QString &longitude)> coordenadas;
    // Why the last call could not be answered; none means it always could.
    std::function<QString()> falha = {};
};
// Puts another service in place (tests put a counting fake); returns the one
// it replaces.
ServicoDireccoes defineServicoDireccoes(ServicoDireccoes servico);

} // namespace wd::service::Aluguer
