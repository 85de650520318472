#pragma once

// The map component: a window of its own drawing the Web-Mercator world,
// either from tiles of the installation's tile address (fetched in the
// background, time-limited, kept in memory) or, with no address, as a plain
// grid of meridians and parallels. Markers are pins: "G" green, any other
// state red; one pin per position, its tooltip lists the texts of the
// markers there.

#include "platform/components/component_registry.h"

#include <QObject>
#include <QString>

#include <functional>
#include <memory>

namespace wd::components {

class JanelaMapa;

inline constexpr const char *MapaProgId = "ZEDIREZozu.Mapa";

// The installation's map settings. The tile address holds "{z}", "{x}", "{y}"
// and "{type}" (the map-type key); empty: no tiles, the grid, no network.
struct DefinicoesMapa {
    QString enderecoMosaicos;
    int tempoLimiteMs = 4000; // a probe or tile that takes longer has failed
};
using FonteDefinicoesMapa = std::function<DefinicoesMapa()>;
// Where components read the settings when they are created; returns the
// previous source. None: empty settings.
FonteDefinicoesMapa defineFonteDefinicoesMapa(FonteDefinicoesMapa fonte);
DefinicoesMapa definicoesMapa();

// The tile address of one tile ("{type}" the map-type key).
QString enderecoMosaico(const QString &modelo, int z, int x, int y, const QString &tipo);

struct MarcadorMapa {
    double lat = 0;
    double lng = 0;
    QString texto;
    QString tag;
    QString estado; // "G" or "R"
};

class MapaComponente : public QObject, public Component {
    Q_OBJECT
public:
    MapaComponente();
    ~MapaComponente() override;

    // True while the map window is shown.
    bool IsOpen() const;
    // True without a tile address; with one, when a probe tile answers in
    // time (asked at each call).
    bool IsOnline();
    void setCenterLat(double lat) { m_centroLat = lat; }
    void setCenterLng(double lng) { m_centroLng = lng; }
    void setTitle(const QString &titulo) { m_titulo = titulo; }
    void setZoom(double zoom) { m_zoom = zoom; }
    void setMapType(const QString &tipo) { m_tipo = tipo; }
    double CenterLat() const { return m_centroLat; }
    double CenterLng() const { return m_centroLng; }
    QString Title() const { return m_titulo; }
    double Zoom() const { return m_zoom; }
    QString MapType() const { return m_tipo; }

    // Hands the written values to the map window (creating it).
    void Initialize();
    // Shows the map window over its owner (a window id; 0: none). bTopo keeps
    // it above the owner.
    void ShowMap(qint32 owner, bool bTopo);
    void AddMarker(double lat, double lng, const QString &texto, const QString &tag, const QString &estado);
    // Takes off the first marker of that position and tag; one not held is no error.
    void RemoveMarker(double lat, double lng, const QString &tag);
    void CloseMap();

    // The map window (nullptr before Initialize); its markers.
    JanelaMapa *janela() const { return m_janela.get(); }
    const QList<MarcadorMapa> &marcadores() const;

Q_SIGNALS:
    void OnMarkerClick(double lat, double lng, const QString &texto, const QString &tag);
    void OnMarkerEnter(double lat, double lng, const QString &texto, const QString &tag);
    void OnMouseMove(double lat, double lng);

private:
    DefinicoesMapa m_definicoes;
    double m_centroLat = 0;
    double m_centroLng = 0;
    double m_zoom = 7;
    QString m_titulo;
    QString m_tipo = QStringLiteral("map3"); // until the owner writes one
    std::unique_ptr<JanelaMapa> m_janela;
    QList<MarcadorMapa> m_semJanela; // markers given before Initialize
};

// Registers the component under its ProgID (once, at start-up).
void registaMapaComponente();

} // namespace wd::components
