/*
 * Builds a red alert window and keeps it near the bottom-right corner of the main window.
 * JanelaAlertaMenu is the adapter through which it is driven: it holds no state of its own and
 * reaches the one global form, so separate adapters act on the same window. Showing loads the
 * form, strips the frame of its MDI subwindow and then places it. Each timer tick flips the
 * headline and places the window again, so the alert follows a main window that changes size.
 */
#include "exchange/windows/frm_com_net_alert.h"

#include "platform/forms/form_registry.h"
#include "platform/forms/mdi_form.h"
#include "platform/forms/timer.h"
#include "platform/forms/units.h"

#include <QLabel>
#include <QMdiArea>
#include <QMdiSubWindow>

namespace wd::exchange {

namespace frm_com_net_alert_cpp {

constexpr int kLargura = 4710;

QLabel *etiqueta(QWidget &pai, const char *nome, const QString &texto, const QFont &fonte)
{
    auto *l = new QLabel(texto, &pai);
    l->setObjectName(QString::fromLatin1(nome));
    l->setAlignment(Qt::AlignCenter);
    l->setFont(fonte);
    l->setAttribute(Qt::WA_TranslucentBackground);
    return l;
}

class JanelaAlertaMenu : public JanelaAlertaTroca {
public:
    bool carregada() const override { return forms::isLoaded(QString::fromLatin1(frmComNet_ALERT::FormName)); }
    void mostra() override { forms::global<frmComNet_ALERT>().mostra(); }
    void textos(const QString &alerta, const QString &mensagem) override
    {
        auto &janela = forms::global<frmComNet_ALERT>();
        janela.control<QLabel>(QStringLiteral("lblAlerta"))->setText(alerta);
        janela.control<QLabel>(QStringLiteral("lblMensagem"))->setText(mensagem);
    }
    void descarrega() override
    {
        // Looks the form up instead of asking for the global one, so unloading an alert that is
        // not there does nothing.
        if (auto *janela = forms::FormRegistry::instance().find(QString::fromLatin1(frmComNet_ALERT::FormName)))
            janela->unload();
    }
};

} // namespace frm_com_net_alert_cpp

using namespace frm_com_net_alert_cpp;

frmComNet_ALERT::frmComNet_ALERT() : Form(QString::fromLatin1(FormName))
{
    setMdiChild(true);
    setKeyPreview(true);
    setCaption(QStringLiteral("Aviso do Sistema QEM"));
    // A child widget does not paint its palette's Window colour by itself; without this the red
    // would not show.
    setAutoFillBackground(true);
    QPalette vermelho = palette();
    vermelho.setColor(QPalette::Window, QColor(255, 0, 0));
    setPalette(vermelho);

    Label1 = new QLabel(this);
    Label1->setObjectName(QStringLiteral("Label1"));
    Label1->setFrameShape(QFrame::Box);
    // The border all round: as wide as the window (the form draws it 10 twips wider).
    forms::setGeometryTwips(*Label1, 0, 0, kLargura, 770);

    QFont serifa(QStringLiteral("Times New Roman"));
    serifa.setStyleHint(QFont::Serif);
    serifa.setPointSizeF(15.75);
    serifa.setBold(true);
    lblAlerta = etiqueta(*this, "lblAlerta", QStringLiteral("Favor de Verificar o Sistema QEM"), serifa);
    QPalette branco = lblAlerta->palette();
    branco.setColor(QPalette::WindowText, Qt::white);
    lblAlerta->setPalette(branco);
    forms::setGeometryTwips(*lblAlerta, 0, 80, 4695, 375);

    QFont pequena(QStringLiteral("MS Sans Serif"));
    pequena.setStyleHint(QFont::SansSerif);
    pequena.setPointSizeF(8.25);
    pequena.setBold(true);
    lblMensagem = etiqueta(*this, "lblMensagem", QStringLiteral("Alerta"), pequena);
    forms::setGeometryTwips(*lblMensagem, 0, 480, 4695, 255);

    m_tmrIntermitente = new forms::Timer(this);
    m_tmrIntermitente->setObjectName(QStringLiteral("tmrIntermitente"));
    // In milliseconds: half a second shown and half a second hidden, so one full blink takes a
    // second.
    m_tmrIntermitente->setInterval(500);
    connect(m_tmrIntermitente, &forms::Timer::timer, this, [this] { tmrIntermitente_Timer(); });

    forms::resizeTwips(*this, kLargura, 780);
}

void frmComNet_ALERT::onLoad()
{
    // The labels carry no border; the window is as high as Label1.
    setFixedSize(forms::twipsToPixels(kLargura), Label1->height());
    coloca(1130, 210);
}

void frmComNet_ALERT::mostra()
{
    showForm();
    if (auto *sub = qobject_cast<QMdiSubWindow *>(parentWidget())) {
        // Changing the window flags hides a widget, so the show() below is needed to bring it
        // back.
        sub->setWindowFlags(Qt::FramelessWindowHint);
        sub->resize(size());
        sub->show();
    }
    coloca(1130, 210);
}

void frmComNet_ALERT::tmrIntermitente_Timer()
{
    // isVisibleTo gives the label's own state even while the window is hidden; isVisible would be
    // false then, and the flip would not alternate.
    lblAlerta->setVisible(!lblAlerta->isVisibleTo(this));
    coloca(1230, 330);
}

void frmComNet_ALERT::coloca(int margemAltura, int margemLargura)
{
    const forms::MdiForm *principal = forms::MdiForm::main();
    if (!principal)
        return;
    // The main window's outer size; the place is in its client area.
    const QSize exterior = principal->frameGeometry().size();
    // With a main window 12000 twips high, an alert of 770 and a margin of 1130, the top is 12000
    // - 1900 = 10100.
    const int topo = forms::pixelsToTwips(exterior.height()) - (forms::pixelsToTwips(height()) + margemAltura);
    const int esquerda = forms::pixelsToTwips(exterior.width()) - (forms::pixelsToTwips(width()) + margemLargura);
    // Inside an MDI subwindow it is the subwindow that has to move; moving the form would only
    // shift it within its frame.
    QWidget *janela = qobject_cast<QMdiSubWindow *>(parentWidget());
    if (!janela)
        janela = this;
    janela->move(forms::twipsToPixels(esquerda), forms::twipsToPixels(topo));
}

std::shared_ptr<JanelaAlertaTroca> janelaAlertaDoMenu() { return std::make_shared<JanelaAlertaMenu>(); }

} // namespace wd::exchange
