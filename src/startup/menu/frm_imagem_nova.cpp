#include "startup/menu/frm_imagem_nova.h"

#include "platform/app_info.h"
#include "platform/forms/form_registry.h"
#include "platform/forms/mdi_form.h"
#include "rules/ravo/ravo.h"

#include <QEvent>
#include <QLabel>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QTimer>
#include <QVBoxLayout>

namespace wd::startup {

FrmImagemNova::FrmImagemNova() : Form(QString::fromLatin1(FormName))
{
    setMdiChild(true);
    setCaption(wd::appName());
    auto *box = new QVBoxLayout(this);
    box->setContentsMargins(0, 0, 0, 0);
    m_imagem = new QLabel(this);
    m_imagem->setObjectName(QStringLiteral("imgFundo"));
    m_imagem->setAlignment(Qt::AlignCenter);
    m_imagem->setText(QStringLiteral("<div style='color:#9aa7b4'><span style='font-size:40pt; font-weight:600'>%1</span>"
                                     "<br/><span style='font-size:12pt'>Assistência Técnica, Serviços e Alugueres</span></div>")
                          .arg(wd::appName().toHtmlEscaped()));
    box->addWidget(m_imagem);
    setAutoFillBackground(true);
    QPalette pal = palette();
    pal.setColor(QPalette::Window, QColor(0xe9, 0xee, 0xf2));
    setPalette(pal);
}

namespace frm_imagem_nova {
namespace {
std::function<void()> &verificacaoCertificados()
{
    static std::function<void()> v;
    return v;
}
} // namespace
} // namespace frm_imagem_nova

void FrmImagemNova::onLoad()
{
    // What the company uses is known from the main window's start: the
    // agricultural module's flag is read by the lines' extra data.
    try {
        gRavo().ModuloMervita();
    } catch (const std::exception &) {
    }
    if (const auto &verifica = frm_imagem_nova::verificacaoCertificados()) {
        try {
            verifica();
        } catch (const std::exception &) {
        }
    }
    if (auto *frame = wd::forms::MdiForm::main())
        frame->mdiArea()->viewport()->installEventFilter(this);
}

bool FrmImagemNova::eventFilter(QObject *watched, QEvent *event)
{
    if (event->type() == QEvent::Resize)
        ajustaAoQuadro();
    return Form::eventFilter(watched, event);
}

void FrmImagemNova::onActivate()
{
    // A click on the picture activates it, but it stays behind the windows in
    // use. Queued: the frame raises the window it activates after saying so.
    QTimer::singleShot(0, this, [this] {
        if (auto *sub = qobject_cast<QMdiSubWindow *>(parentWidget()))
            sub->lower();
    });
}

void FrmImagemNova::ajustaAoQuadro()
{
    auto *sub = qobject_cast<QMdiSubWindow *>(parentWidget());
    auto *frame = wd::forms::MdiForm::main();
    if (!sub || !frame)
        return;
    sub->setWindowFlags(Qt::FramelessWindowHint);
    sub->setGeometry(frame->mdiArea()->viewport()->rect());
    sub->lower();
}

namespace frmImagemNova {

void mostra()
{
    auto &f = wd::forms::global<FrmImagemNova>();
    f.showForm();
    f.ajustaAoQuadro();
    f.setZOrder(1);
}

void defineVerificacaoCertificados(std::function<void()> verificacao)
{
    frm_imagem_nova::verificacaoCertificados() = std::move(verificacao);
}

} // namespace frmImagemNova

} // namespace wd::startup
