#include "platform/components/map/janela_mapa.h"

#include "platform/components/map/projeccao_mercator.h"

#include <QHelpEvent>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QNetworkRequest>
#include <QPainter>
#include <QPainterPath>
#include <QToolTip>
#include <QWheelEvent>

#include <algorithm>
#include <cmath>

namespace wd::components {

namespace janela_mapa {
constexpr int ZoomMinimo = 1;
constexpr int ZoomMaximo = 19;
constexpr int TamanhoMosaico = 256;
constexpr double RaioPino = 6.0;

QString chave(int z, int x, int y, const QString &tipo)
{
    return QStringLiteral("%1/%2/%3/%4").arg(z).arg(x).arg(y).arg(tipo);
}

// The grid's step in degrees: about one line every 100 pixels or more.
double passoGrelha(int z)
{
    static const double passos[] = {0.01, 0.02, 0.05, 0.1, 0.2, 0.5, 1, 2, 5, 10, 15, 30};
    const double grausPorPixel = 360.0 / tamanhoMundo(z);
    for (double p : passos) {
        if (p / grausPorPixel >= 100.0)
            return p;
    }
    return 30;
}
} // namespace janela_mapa

JanelaMapa::JanelaMapa(MapaComponente &componente, const DefinicoesMapa &definicoes)
    : QWidget(nullptr, Qt::Window), m_componente(componente), m_definicoes(definicoes)
{
    setObjectName(QStringLiteral("JanelaMapa"));
    setMouseTracking(true);
    setFocusPolicy(Qt::StrongFocus);
    resize(800, 600);
    definePosicao(0, 0, 7);
}

JanelaMapa::~JanelaMapa() = default;

void JanelaMapa::definePosicao(double lat, double lng, int zoom)
{
    m_zoom = std::clamp(zoom, janela_mapa::ZoomMinimo, janela_mapa::ZoomMaximo);
    m_centroMundo = mundoDePosicao(lat, lng, m_zoom);
    update();
}

double JanelaMapa::centroLat() const
{
    double lat = 0, lng = 0;
    posicaoDeMundo(m_centroMundo, m_zoom, lat, lng);
    return lat;
}

double JanelaMapa::centroLng() const
{
    double lat = 0, lng = 0;
    posicaoDeMundo(m_centroMundo, m_zoom, lat, lng);
    return lng;
}

void JanelaMapa::zoomEm(int passo)
{
    const int novo = std::clamp(m_zoom + passo, janela_mapa::ZoomMinimo, janela_mapa::ZoomMaximo);
    if (novo == m_zoom)
        return;
    m_centroMundo *= std::ldexp(1.0, novo - m_zoom);
    m_zoom = novo;
    update();
}

void JanelaMapa::marcadoresMudaram()
{
    m_ultimoPinoSobre = -1;
    update();
}

QPointF JanelaMapa::origemMundo() const { return m_centroMundo - QPointF(width() / 2.0, height() / 2.0); }

QList<JanelaMapa::Pino> JanelaMapa::pinos() const
{
    QList<Pino> lista;
    QHash<QPair<double, double>, int> porPosicao;
    lista.reserve(m_marcadores.size());
    const QPointF origem = origemMundo();
    for (int i = 0; i < m_marcadores.size(); ++i) {
        const MarcadorMapa &m = m_marcadores.at(i);
        const auto chavePosicao = qMakePair(m.lat, m.lng);
        auto it = porPosicao.constFind(chavePosicao);
        if (it == porPosicao.constEnd()) {
            it = porPosicao.insert(chavePosicao, int(lista.size()));
            lista.append({mundoDePosicao(m.lat, m.lng, m_zoom) - origem, {}, true});
        }
        Pino &pino = lista[it.value()];
        pino.marcadores.append(i);
        pino.verde = pino.verde && m.estado == QLatin1String("G");
    }
    return lista;
}

void JanelaMapa::paintEvent(QPaintEvent *)
{
    QPainter p(this);
    p.fillRect(rect(), QColor(0xE8, 0xEE, 0xF2));
    const QPointF origem = origemMundo();
    if (m_definicoes.enderecoMosaicos.trimmed().isEmpty())
        desenhaGrelha(p, origem);
    else
        desenhaMosaicos(p, origem);
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(QPen(Qt::black, 1));
    for (const Pino &pino : pinos()) {
        p.setBrush(pino.verde ? QColor(0x20, 0xA0, 0x30) : QColor(0xD0, 0x20, 0x20));
        p.drawEllipse(pino.ponto, janela_mapa::RaioPino, janela_mapa::RaioPino);
    }
}

void JanelaMapa::desenhaGrelha(QPainter &p, const QPointF &origem)
{
    const double passo = janela_mapa::passoGrelha(m_zoom);
    double latTopo = 0, lngEsq = 0, latBase = 0, lngDir = 0;
    posicaoDeMundo(origem, m_zoom, latTopo, lngEsq);
    posicaoDeMundo(origem + QPointF(width(), height()), m_zoom, latBase, lngDir);
    p.setPen(QPen(QColor(0xA0, 0xB0, 0xC0), 1));
    for (double lng = std::floor(std::max(lngEsq, -180.0) / passo) * passo; lng <= std::min(lngDir, 180.0);
         lng += passo) {
        const double x = mundoDePosicao(0, lng, m_zoom).x() - origem.x();
        p.drawLine(QPointF(x, 0), QPointF(x, height()));
        p.drawText(QPointF(x + 3, height() - 4), QString::number(lng, 'g', 6));
    }
    const double limite = LatitudeLimiteMercator;
    for (double lat = std::floor(std::max(latBase, -limite) / passo) * passo; lat <= std::min(latTopo, limite);
         lat += passo) {
        const double y = mundoDePosicao(lat, 0, m_zoom).y() - origem.y();
        p.drawLine(QPointF(0, y), QPointF(width(), y));
        p.drawText(QPointF(3, y - 3), QString::number(lat, 'g', 6));
    }
}

void JanelaMapa::desenhaMosaicos(QPainter &p, const QPointF &origem)
{
    const int n = 1 << m_zoom;
    const int x0 = int(std::floor(origem.x() / janela_mapa::TamanhoMosaico));
    const int y0 = std::max(0, int(std::floor(origem.y() / janela_mapa::TamanhoMosaico)));
    const int x1 = int(std::floor((origem.x() + width()) / janela_mapa::TamanhoMosaico));
    const int y1 = std::min(n - 1, int(std::floor((origem.y() + height()) / janela_mapa::TamanhoMosaico)));
    for (int ty = y0; ty <= y1; ++ty) {
        for (int tx = x0; tx <= x1; ++tx) {
            const int xMundo = ((tx % n) + n) % n; // the world repeats east and west
            const QPointF canto(tx * janela_mapa::TamanhoMosaico - origem.x(), ty * janela_mapa::TamanhoMosaico - origem.y());
            const auto it = m_cache.constFind(janela_mapa::chave(m_zoom, xMundo, ty, m_tipo));
            if (it != m_cache.constEnd())
                p.drawImage(canto, it.value());
            else
                pedeMosaico(m_zoom, xMundo, ty);
        }
    }
}

void JanelaMapa::pedeMosaico(int z, int x, int y)
{
    const QString k = janela_mapa::chave(z, x, y, m_tipo);
    if (m_pendentes.contains(k) || m_falhados.contains(k))
        return;
    if (!m_rede)
        m_rede = std::make_unique<QNetworkAccessManager>();
    QNetworkRequest pedido(QUrl(enderecoMosaico(m_definicoes.enderecoMosaicos, z, x, y, m_tipo)));
    pedido.setTransferTimeout(m_definicoes.tempoLimiteMs);
    m_pendentes.insert(k);
    ++m_pedidos;
    QNetworkReply *resposta = m_rede->get(pedido);
    connect(resposta, &QNetworkReply::finished, this, [this, resposta, k] {
        resposta->deleteLater();
        m_pendentes.remove(k);
        QImage imagem;
        if (resposta->error() == QNetworkReply::NoError)
            imagem.loadFromData(resposta->readAll());
        if (imagem.isNull()) {
            m_falhados.insert(k); // not asked again while this window lives
            return;
        }
        m_cache.insert(k, imagem);
        update();
    });
}

std::optional<JanelaMapa::Pino> JanelaMapa::pinoEm(const QPoint &ponto) const
{
    std::optional<Pino> melhor;
    double melhorDistancia = janela_mapa::RaioPino + 2;
    for (const Pino &pino : pinos()) {
        const QPointF d = pino.ponto - QPointF(ponto);
        const double distancia = std::hypot(d.x(), d.y());
        if (distancia <= melhorDistancia) {
            melhorDistancia = distancia;
            melhor = pino;
        }
    }
    return melhor;
}

QString JanelaMapa::textoEm(const QPoint &ponto) const
{
    const std::optional<Pino> pino = pinoEm(ponto);
    if (!pino)
        return {};
    QStringList textos;
    for (int i : pino->marcadores)
        textos << m_marcadores.at(i).texto.trimmed();
    return textos.join(QStringLiteral("\n\n"));
}

void JanelaMapa::wheelEvent(QWheelEvent *event)
{
    const int passo = event->angleDelta().y() > 0 ? 1 : event->angleDelta().y() < 0 ? -1 : 0;
    if (passo != 0)
        zoomEm(passo);
    event->accept();
}

void JanelaMapa::keyPressEvent(QKeyEvent *event)
{
    if (event->key() == Qt::Key_Plus || event->key() == Qt::Key_Equal)
        zoomEm(1);
    else if (event->key() == Qt::Key_Minus)
        zoomEm(-1);
    else
        QWidget::keyPressEvent(event);
}

void JanelaMapa::mousePressEvent(QMouseEvent *event)
{
    if (event->button() == Qt::LeftButton) {
        m_arrastar = true;
        m_ultimoRato = m_inicioRato = event->position().toPoint();
    }
}

void JanelaMapa::mouseMoveEvent(QMouseEvent *event)
{
    const QPoint agora = event->position().toPoint();
    if (m_arrastar) {
        m_centroMundo -= QPointF(agora - m_ultimoRato);
        m_ultimoRato = agora;
        update();
    }
    double lat = 0, lng = 0;
    posicaoDeMundo(origemMundo() + QPointF(agora), m_zoom, lat, lng);
    Q_EMIT m_componente.OnMouseMove(lat, lng);
    const std::optional<Pino> pino = pinoEm(agora);
    const int indice = pino ? pino->marcadores.first() : -1;
    if (indice >= 0 && indice != m_ultimoPinoSobre) {
        const MarcadorMapa &m = m_marcadores.at(indice);
        Q_EMIT m_componente.OnMarkerEnter(m.lat, m.lng, m.texto, m.tag);
    }
    m_ultimoPinoSobre = indice;
}

void JanelaMapa::mouseReleaseEvent(QMouseEvent *event)
{
    if (event->button() != Qt::LeftButton)
        return;
    m_arrastar = false;
    const QPoint agora = event->position().toPoint();
    if ((agora - m_inicioRato).manhattanLength() > 3)
        return;
    if (const std::optional<Pino> pino = pinoEm(agora)) {
        const MarcadorMapa &m = m_marcadores.at(pino->marcadores.first());
        Q_EMIT m_componente.OnMarkerClick(m.lat, m.lng, m.texto, m.tag);
    }
}

bool JanelaMapa::event(QEvent *event)
{
    if (event->type() == QEvent::ToolTip) {
        auto *ajuda = static_cast<QHelpEvent *>(event);
        const QString texto = textoEm(ajuda->pos());
        if (texto.isEmpty())
            QToolTip::hideText();
        else
            QToolTip::showText(ajuda->globalPos(), texto, this);
        return true;
    }
    return QWidget::event(event);
}

} // namespace wd::components
