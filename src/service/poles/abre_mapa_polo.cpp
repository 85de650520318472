#include "service/poles/mapa_polo.h"

#include "platform/components/map/janela_mapa.h"
#include "platform/components/map/mapa_componente.h"

#include <QEvent>
#include <QWidget>

#include <exception>
#include <memory>

namespace wd::service {

namespace abre_mapa_polo {
// Lets go of a map component once the user closes its window (the window
// belongs to the component, so it cannot delete itself).
class LibertaAoFechar : public QObject {
public:
    explicit LibertaAoFechar(components::MapaComponente &mapa) : QObject(&mapa)
    {
        mapa.janela()->installEventFilter(this);
    }

protected:
    bool eventFilter(QObject *observado, QEvent *evento) override
    {
        if (evento->type() == QEvent::Close)
            parent()->deleteLater();
        return QObject::eventFilter(observado, evento);
    }
};
} // namespace abre_mapa_polo

bool abreMapaPoloNoComponente(const PedidoMapaPolo &pedido, QWidget &dono)
{
    std::unique_ptr<components::MapaComponente> mapa;
    try {
        mapa = components::createObject<components::MapaComponente>(QString::fromLatin1(components::MapaProgId));
    } catch (const std::exception &) {
        return false; // no map component installed: as good as no map service
    }
    if (!mapa->IsOnline())
        return false;
    mapa->setCenterLat(pedido.centroLatitude);
    mapa->setCenterLng(pedido.centroLongitude);
    mapa->setTitle(pedido.titulo);
    mapa->setZoom(pedido.zoom);
    mapa->setMapType(pedido.tipoMapa);
    mapa->Initialize();
    mapa->ShowMap(qint32(dono.window()->winId()), true);
    const MarcadorMapa &m = pedido.marcador;
    mapa->AddMarker(m.latitude, m.longitude, m.texto, m.etiqueta, m.tipo);
    // The map window lives on after this call, until the user closes it or
    // the form that opened it goes.
    new abre_mapa_polo::LibertaAoFechar(*mapa);
    mapa.release()->setParent(&dono);
    return true;
}

} // namespace wd::service
