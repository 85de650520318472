#pragma once

#include <QString>

#include <functional>

class QWidget;

namespace wd::service {

// What the pole form asks of the map window: one map centred on the pole,
// with the pole as its one marker.
struct MarcadorMapa {
    double latitude = 0;
    double longitude = 0;
    QString texto;
    QString etiqueta;
    QString tipo; // "G" head office or service base, "R" customer site
};
struct PedidoMapaPolo {
    double centroLatitude = 0;
    double centroLongitude = 0;
    QString titulo;
    double zoom = 0;
    QString tipoMapa;
    MarcadorMapa marcador;
};

// Opens the map over dono (the form that asks) and answers True, or False
// when the map service cannot be reached. With no opener in place nothing
// opens (False).
using AbreMapaPolo = std::function<bool(const PedidoMapaPolo &pedido, QWidget &dono)>;
// Puts another opener in place (tests put a recording fake); returns the one
// it replaces.
AbreMapaPolo defineAbreMapaPolo(AbreMapaPolo abre);
bool abreMapaPolo(const PedidoMapaPolo &pedido, QWidget &dono);

// The opener on the map component, a new one each time. The map window is
// kept by dono and closes with it; closed by the user, its component is let go.
bool abreMapaPoloNoComponente(const PedidoMapaPolo &pedido, QWidget &dono);

// A number read from the left of a text, "." the decimal separator, up to the
// first character that cannot continue it ("38,5" gives 38; "" gives 0).
double valorInicial(const QString &texto);

} // namespace wd::service
