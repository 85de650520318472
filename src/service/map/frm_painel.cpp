/*
 * Builds a small child window whose first button turns the configured host and position into a web
 * map address and hands it to the desktop. The opener and the settings source are replaceable
 * functions kept in function-local statics. Both are fetched at each click, so a replacement made
 * while the window is open takes effect at once.
 */
#include "service/map/frm_painel.h"

#include "core/ediv/ediv.h"
#include "platform/forms/control_events.h"
#include "platform/forms/units.h"

#include <QDesktopServices>
#include <QGuiApplication>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QUrlQuery>

namespace wd::service {

namespace frm_painel {
AbreEndereco &abre()
{
    static AbreEndereco a = [](const QUrl &url) { QDesktopServices::openUrl(url); };
    return a;
}
FonteMapaWeb &fonte()
{
    static FonteMapaWeb f;
    return f;
}
} // namespace frm_painel

// Moves the current opener out before the new one takes its slot, so the caller can put the
// returned one back later.
AbreEndereco defineAbreEndereco(AbreEndereco abre)
{
    AbreEndereco anterior = std::move(frm_painel::abre());
    frm_painel::abre() = std::move(abre);
    return anterior;
}

FonteMapaWeb defineFonteMapaWeb(FonteMapaWeb fonte)
{
    FonteMapaWeb anterior = std::move(frm_painel::fonte());
    frm_painel::fonte() = std::move(fonte);
    return anterior;
}

QUrl enderecoMapaWeb(const DefinicoesMapaWeb &d)
{
    const QString host = d.endereco.trimmed();
    if (host.isEmpty())
        return {};
    QUrl url(host);
    if (!url.isValid() || url.scheme().isEmpty() || url.host().isEmpty())
        return {};
    QString caminho = url.path();
    if (caminho.endsWith(QLatin1Char('/')))
        caminho.chop(1);
    url.setPath(caminho + QStringLiteral("/maps/"));
    QUrlQuery query;
    query.addQueryItem(QStringLiteral("lvl"), QStringLiteral("14"));
    query.addQueryItem(QStringLiteral("cp"), d.latitude.trimmed() + QLatin1Char('~') + d.longitude.trimmed());
    url.setQuery(query);
    return url;
}

frmPainel::frmPainel() : Form(QString::fromLatin1(FormName))
{
    setCaption(QStringLiteral("Form1"));
    setMdiChild(true);
    setKeyPreview(true);
    auto caixa = [this](const char *nome, const QString &rotulo, int y) {
        auto *l = new QLabel(rotulo, this);
        forms::setGeometryTwips(*l, 120, y + 45, 1000, 255);
        auto *t = new QLineEdit(this);
        t->setObjectName(QString::fromLatin1(nome));
        t->setMaxLength(20);
        // onKeyPress passes this tag to ControlEnter while the box is the active control.
        forms::setTag(t, QStringLiteral("1"));
        forms::setGeometryTwips(*t, 1200, y, 2400, 315);
        return t;
    };
    m_txtLatitude = caixa("txtLatitude", QStringLiteral("Latitude"), 120);
    m_txtLongitude = caixa("txtLongitude", QStringLiteral("Longitude"), 520);
    auto botao = [this](const char *nome, const QString &texto, int y) {
        auto *b = new QPushButton(texto, this);
        b->setObjectName(QString::fromLatin1(nome));
        forms::setGeometryTwips(*b, 120, y, 3480, 375);
        return b;
    };
    m_Command1 = botao("Command1", QStringLiteral("Abrir Mapa BING"), 1000);
    m_Command2 = botao("Command2", QStringLiteral("Abrir Mapa Yahoooo"), 1440);
    m_Command3 = botao("Command3", QStringLiteral("Abrir Mapa Street Map"), 1880);
    setSizeTwips(3720, 2400);
    forms::onClick(m_Command1, [] {
        const FonteMapaWeb &f = frm_painel::fonte();
        // Calling an empty std::function throws, so a missing source is replaced by blank
        // settings; their empty host yields an empty address and the click does nothing.
        const QUrl url = enderecoMapaWeb(f ? f() : DefinicoesMapaWeb{});
        if (!url.isEmpty() && frm_painel::abre())
            frm_painel::abre()(url);
    });
}

void frmPainel::onLoad() { setIcon(QGuiApplication::windowIcon()); }

void frmPainel::onKeyPress(int &keyAscii)
{
    QWidget *activo = activeControl();
    gEDiv().ControlEnter(keyAscii, activo ? forms::tag(activo) : QString());
}

} // namespace wd::service
