#include "printing/windows/wvs_processando.h"

#include "core/ediv/ediv.h"
#include "platform/forms/form_registry.h"
#include "platform/forms/mdi_form.h"
#include "platform/forms/run_time.h"
#include "platform/forms/units.h"
#include "printing/windows/background_window.h"

#include <QApplication>
#include <QLabel>
#include <QPushButton>

namespace wd::printing {

namespace wvs_processando_cpp {

// Keeps Cancel and the window's repaints prompt while a run is busy.
constexpr qint64 kIntervaloEventosMs = 10;

} // namespace wvs_processando_cpp

WVSProcessando::WVSProcessando() : Form(QString::fromLatin1(FormName))
{
    setCaption(QStringLiteral("Imprimindo..."));
    setWindowFlags(Qt::Tool | Qt::CustomizeWindowHint | Qt::WindowTitleHint);
    m_titulo = new QLabel(this);
    m_titulo->setObjectName(QStringLiteral("lblTitulo"));
    m_titulo->setAlignment(Qt::AlignCenter);
    m_titulo->setWordWrap(true);
    forms::setGeometryTwips(*m_titulo, 120, 120, 4575, 735);
    m_info = new QLabel(this);
    m_info->setObjectName(QStringLiteral("lblInfo"));
    m_info->setAlignment(Qt::AlignCenter);
    forms::setGeometryTwips(*m_info, 120, 840, 4575, 255);
    m_cancelar = new QPushButton(QStringLiteral("&Cancelar"), this);
    m_cancelar->setObjectName(QStringLiteral("cmdCancelar"));
    forms::setGeometryTwips(*m_cancelar, 1628, 1200, 1575, 375);
    forms::resizeTwips(*this, 4830, 1740);
    // The labels and the button keep at least the room their texts need.
    const int infoHeight = m_info->sizeHint().height();
    if (m_info->height() < infoHeight)
        m_info->resize(m_info->width(), infoHeight);
    const QSize button = m_cancelar->sizeHint().expandedTo(m_cancelar->size());
    m_cancelar->setGeometry(width() / 2 - button.width() / 2, std::max(m_cancelar->y(), m_info->geometry().bottom() + 6),
                            button.width(), button.height());
    resize(width(), std::max(height(), m_cancelar->geometry().bottom() + 10));
    setFixedSize(size());
    connect(m_cancelar, &QPushButton::clicked, this, [this] {
        forms::doEvents();
        mblnContinuar = false;
    });
}

WVSProcessando *WVSProcessando::loaded()
{
    return qobject_cast<WVSProcessando *>(forms::FormRegistry::instance().find(QString::fromLatin1(FormName)));
}

void WVSProcessando::onLoad()
{
    // Over the main window when it is loaded, else on the screen.
    forms::MdiForm *main = forms::MdiForm::main();
    gEDiv().CenterForm(*this, main && main->isFormLoaded() ? main : nullptr);
    mblnContinuar = true;
}

void WVSProcessando::onActivate() { repaint(); }

void WVSProcessando::onDeactivate() { sendBackgroundPictureBehind(); }

bool WVSProcessando::ActInfo(const QString &strInfoPags, const QString &Titulo)
{
    if (QApplication::activeWindow() != this) {
        // Over an open modal window the progress window is modal itself, or
        // that window would block its Cancel; otherwise it blocks nothing.
        if (!isVisible()) {
            QWidget *modal = QApplication::activeModalWidget();
            setWindowModality(modal && modal != this ? Qt::ApplicationModal : Qt::NonModal);
        }
        show();
    }
    m_titulo->setText(Titulo);
    // Repainted at once, when it says something new (the page changed).
    const bool novaPagina = m_info->text() != strInfoPags;
    if (novaPagina) {
        m_info->setText(strInfoPags);
        m_info->repaint();
    }
    const bool goOn = mblnContinuar;
    // Posted events (a queued click on Cancel) are delivered at every call;
    // the window system is asked for its events at each new page and every
    // few milliseconds, since asking it for every line of a long listing
    // cost as much as laying the line out.
    QCoreApplication::sendPostedEvents();
    if (novaPagina || !m_desdeEventos.isValid() || m_desdeEventos.elapsed() >= wvs_processando_cpp::kIntervaloEventosMs) {
        forms::doEvents();
        m_desdeEventos.start();
    }
    return goOn;
}

} // namespace wd::printing
