/*
 * Holds the map's settings, view values and markers for a window that is created late. Each
 * component reads the installed settings source once, in its constructor, so a source set
 * afterwards reaches only components created later. Until Initialize makes the window, markers
 * gather in m_semJanela; from then on adding, removing and listing work on the window's own list.
 * Centre, zoom, title and type reach the window only through Initialize, so a setter used after it
 * needs another Initialize to show.
 */
#include "platform/components/map/mapa_componente.h"

#include "platform/components/map/janela_mapa.h"

#include <QElapsedTimer>
#include <QEventLoop>
#include <QImage>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QNetworkRequest>
#include <QTimer>

namespace wd::components {

namespace mapa_componente {
FonteDefinicoesMapa &fonte()
{
    // Built on first use, so a source can be set even while other files' statics are still being
    // initialised.
    static FonteDefinicoesMapa f;
    return f;
}
} // namespace mapa_componente

FonteDefinicoesMapa defineFonteDefinicoesMapa(FonteDefinicoesMapa fonte)
{
    // The move leaves the stored function unspecified until the next line assigns it.
    FonteDefinicoesMapa anterior = std::move(mapa_componente::fonte());
    mapa_componente::fonte() = std::move(fonte);
    return anterior;
}

DefinicoesMapa definicoesMapa()
{
    const FonteDefinicoesMapa &f = mapa_componente::fonte();
    return f ? f() : DefinicoesMapa{};
}

QString enderecoMosaico(const QString &modelo, int z, int x, int y, const QString &tipo)
{
    QString endereco = modelo.trimmed();
    endereco.replace(QLatin1String("{z}"), QString::number(z));
    endereco.replace(QLatin1String("{x}"), QString::number(x));
    endereco.replace(QLatin1String("{y}"), QString::number(y));
    // Encoded so that a type cannot change the address's structure: "a&b" goes in as "a%26b".
    endereco.replace(QLatin1String("{type}"), QString::fromLatin1(QUrl::toPercentEncoding(tipo)));
    return endereco;
}

MapaComponente::MapaComponente() : m_definicoes(definicoesMapa()) {}

MapaComponente::~MapaComponente() = default;

bool MapaComponente::IsOpen() const { return m_janela && m_janela->isVisible(); }

bool MapaComponente::IsOnline()
{
    if (m_definicoes.enderecoMosaicos.trimmed().isEmpty())
        return true;
    // One small tile of the whole world, waited for at most the time limit;
    // only the network's answer is let through meanwhile, not the user's keys.
    QNetworkAccessManager rede;
    QNetworkRequest pedido(QUrl(enderecoMosaico(m_definicoes.enderecoMosaicos, 0, 0, 0, m_tipo)));
    pedido.setTransferTimeout(m_definicoes.tempoLimiteMs);
    std::unique_ptr<QNetworkReply> resposta(rede.get(pedido));
    QEventLoop espera;
    QTimer limite;
    limite.setSingleShot(true);
    QObject::connect(&limite, &QTimer::timeout, &espera, &QEventLoop::quit);
    QObject::connect(resposta.get(), &QNetworkReply::finished, &espera, &QEventLoop::quit);
    limite.start(m_definicoes.tempoLimiteMs);
    // A reply that has already finished would not emit the signal again, so the loop runs only for
    // a pending one.
    if (!resposta->isFinished())
        espera.exec(QEventLoop::ExcludeUserInputEvents);
    // Still unfinished here means the timer ended the wait.
    if (!resposta->isFinished()) {
        resposta->abort();
        return false;
    }
    if (resposta->error() != QNetworkReply::NoError)
        return false;
    QImage imagem;
    // An answer that does not decode as an image, such as an HTML page, counts as offline.
    return imagem.loadFromData(resposta->readAll());
}

void MapaComponente::Initialize()
{
    if (!m_janela) {
        m_janela = std::make_unique<JanelaMapa>(*this, m_definicoes);
        m_janela->marcadores() = std::move(m_semJanela);
        m_semJanela.clear();
    }
    m_janela->setWindowTitle(m_titulo);
    m_janela->defineTipo(m_tipo);
    // The window takes whole zoom levels: 7.4 becomes 7, 7.5 becomes 8.
    m_janela->definePosicao(m_centroLat, m_centroLng, int(std::lround(m_zoom)));
}

void MapaComponente::ShowMap(qint32 owner, bool bTopo)
{
    if (!m_janela)
        Initialize();
    // Qt hides a widget when its window flags change, so show must come after this.
    m_janela->setWindowFlag(Qt::WindowStaysOnTopHint, bTopo && owner != 0);
    m_janela->show();
}

const QList<MarcadorMapa> &MapaComponente::marcadores() const
{
    return m_janela ? m_janela->marcadores() : m_semJanela;
}

void MapaComponente::AddMarker(double lat, double lng, const QString &texto, const QString &tag, const QString &estado)
{
    QList<MarcadorMapa> &lista = m_janela ? m_janela->marcadores() : m_semJanela;
    lista.append({lat, lng, texto, tag, estado});
    if (m_janela)
        m_janela->marcadoresMudaram();
}

void MapaComponente::RemoveMarker(double lat, double lng, const QString &tag)
{
    QList<MarcadorMapa> &lista = m_janela ? m_janela->marcadores() : m_semJanela;
    for (auto it = lista.begin(); it != lista.end(); ++it) {
        // Coordinates are compared exactly: pass the same doubles that AddMarker was given.
        if (it->lat == lat && it->lng == lng && it->tag == tag) {
            lista.erase(it);
            if (m_janela)
                m_janela->marcadoresMudaram();
            return;
        }
    }
}

void MapaComponente::CloseMap()
{
    if (m_janela)
        m_janela->close();
}

void registaMapaComponente()
{
    ComponentRegistry::instance().add(QString::fromLatin1(MapaProgId),
                                      [] { return std::make_unique<MapaComponente>(); });
}

} // namespace wd::components
