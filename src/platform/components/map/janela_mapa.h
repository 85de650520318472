#pragma once

// The map component's window: tiles (or the grid) under the pins, wheel and
// "+"/"-" to zoom, a drag to pan, the pins' texts as tooltips.

#include "platform/components/map/mapa_componente.h"

#include <QHash>
#include <QImage>
#include <QList>
#include <QPoint>
#include <QPointF>
#include <QSet>
#include <QWidget>

#include <memory>
#include <optional>

class QNetworkAccessManager;

namespace wd::components {

class JanelaMapa : public QWidget {
    Q_OBJECT
public:
    JanelaMapa(MapaComponente &componente, const DefinicoesMapa &definicoes);
    ~JanelaMapa() override;

    void definePosicao(double lat, double lng, int zoom);
    void defineTipo(const QString &tipo) { m_tipo = tipo; }
    int zoom() const { return m_zoom; }
    double centroLat() const;
    double centroLng() const;
    void zoomEm(int passo);

    QList<MarcadorMapa> &marcadores() { return m_marcadores; }
    const QList<MarcadorMapa> &marcadores() const { return m_marcadores; }
    void marcadoresMudaram();
    // One pin per position: its screen point, its markers' indexes.
    struct Pino {
        QPointF ponto;
        QList<int> marcadores;
        bool verde = true; // every marker there is concluded
    };
    QList<Pino> pinos() const;
    // The tooltip of the pin under a point of the window; empty for none.
    QString textoEm(const QPoint &ponto) const;

    // Tiles held in memory and requests made (for the status line and tests).
    int mosaicosGuardados() const { return m_cache.size(); }
    int pedidosFeitos() const { return m_pedidos; }
    bool aPedir() const { return !m_pendentes.isEmpty(); }

protected:
    void paintEvent(QPaintEvent *event) override;
    void wheelEvent(QWheelEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;
    void mouseMoveEvent(QMouseEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;
    bool event(QEvent *event) override;

private:
    QPointF origemMundo() const; // the world point at the window's top left
    void desenhaGrelha(class QPainter &p, const QPointF &origem);
    void desenhaMosaicos(QPainter &p, const QPointF &origem);
    void pedeMosaico(int z, int x, int y);
    std::optional<Pino> pinoEm(const QPoint &ponto) const;

    MapaComponente &m_componente;
    DefinicoesMapa m_definicoes;
    QString m_tipo;
    int m_zoom = 7;
    QPointF m_centroMundo; // at m_zoom
    QList<MarcadorMapa> m_marcadores;
    QHash<QString, QImage> m_cache; // "z/x/y/type"
    QSet<QString> m_pendentes;
    QSet<QString> m_falhados;
    int m_pedidos = 0;
    std::unique_ptr<QNetworkAccessManager> m_rede;
    bool m_arrastar = false;
    QPoint m_ultimoRato;
    QPoint m_inicioRato;
    int m_ultimoPinoSobre = -1;
};

} // namespace wd::components
