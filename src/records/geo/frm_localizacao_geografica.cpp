#include "records/geo/frm_localizacao_geografica.h"

#include "core/ediv/ediv.h"
#include "core/errors/passo.h"
#include "platform/forms/control_events.h"
#include "platform/forms/form_registry.h"
#include "platform/forms/run_time.h"
#include "platform/forms/units.h"
#include "records/records_forms.h"

#include <QFrame>
#include <QGridLayout>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

namespace wd::records {

namespace frm_localizacao_geografica {
QLineEdit *caixa(const char *nome, QWidget *parent)
{
    auto *t = new QLineEdit(parent);
    t->setObjectName(QString::fromLatin1(nome));
    t->setMaxLength(20);
    t->setAlignment(Qt::AlignRight);
    forms::setTag(t, QStringLiteral("1"));
    forms::onGotFocus(t, [t] { gEDiv().Sel(t); });
    return t;
}
} // namespace frm_localizacao_geografica

frmLocalizacaoGeografica::frmLocalizacaoGeografica() : Form(QString::fromLatin1(FormName))
{
    using namespace frm_localizacao_geografica;
    setCaption(QStringLiteral("Localização Geográfica"));
    setKeyPreview(true);
    // An ordinary window that can be resized, minimised and maximised.
    setWindowFlags(Qt::Window);
    m_txtLatitude = caixa("txtLatitude", this);
    m_txtLongitude = caixa("txtLongitude", this);
    m_txtAltitude = caixa("txtAltitude", this);
    m_cmdContinuar = new QPushButton(QStringLiteral("Continua&r"), this);
    m_cmdContinuar->setObjectName(QStringLiteral("cmdContinuar"));
    m_cmdCancelar = new QPushButton(QStringLiteral("&Cancelar"), this);
    m_cmdCancelar->setObjectName(QStringLiteral("cmdCancelar"));
    for (QPushButton *b : {m_cmdContinuar, m_cmdCancelar}) {
        forms::setTag(b, QStringLiteral("1"));
        b->setMinimumWidth(forms::twipsToPixels(1215));
    }

    auto *grelha = new QGridLayout;
    const char *legendas[] = {"Latitude", "Longitude", "Altitude"};
    QLineEdit *caixas[] = {m_txtLatitude, m_txtLongitude, m_txtAltitude};
    for (int i = 0; i < 3; ++i) {
        grelha->addWidget(new QLabel(QString::fromLatin1(legendas[i]), this), i, 0);
        grelha->addWidget(caixas[i], i, 1);
    }
    grelha->setColumnStretch(1, 1);
    auto *linha = new QFrame(this);
    linha->setObjectName(QStringLiteral("Line1"));
    linha->setFrameShape(QFrame::HLine);
    linha->setFrameShadow(QFrame::Sunken);
    auto *botoes = new QHBoxLayout;
    botoes->addStretch();
    botoes->addWidget(m_cmdContinuar);
    botoes->addWidget(m_cmdCancelar);
    auto *tudo = new QVBoxLayout(this);
    tudo->addLayout(grelha);
    tudo->addStretch();
    tudo->addWidget(linha);
    tudo->addLayout(botoes);
    setTabOrder(m_txtLatitude, m_txtLongitude);
    setTabOrder(m_txtLongitude, m_txtAltitude);
    setTabOrder(m_txtAltitude, m_cmdContinuar);
    setTabOrder(m_cmdContinuar, m_cmdCancelar);
    resize(sizeHint().expandedTo(QSize(forms::twipsToPixels(3975), forms::twipsToPixels(2205) - 30)));

    forms::onClick(m_cmdContinuar, [this] {
        m_confirmado = true;
        hide();
    });
    forms::onClick(m_cmdCancelar, [this] {
        m_confirmado = false;
        hide();
    });
}

void frmLocalizacaoGeografica::onLoad()
{
    passo([&] { setIcon(QGuiApplication::windowIcon()); });
    passo([&] {
        forms::centreOnScreen(*this);
    });
}

void frmLocalizacaoGeografica::onKeyPress(int &keyAscii)
{
    QWidget *activo = activeControl();
    gEDiv().ControlEnter(keyAscii, activo ? forms::tag(activo) : QString());
}

void frmLocalizacaoGeografica::onDeactivate() { passo([] { mandaImagemParaTras(); }); }

void frmLocalizacaoGeografica::Abrir(QString &strLatitude, QString &strLongitude, QString &strAltitude)
{
    auto &janela = forms::global<frmLocalizacaoGeografica>();
    janela.m_txtLatitude->setText(strLatitude);
    janela.m_txtLongitude->setText(strLongitude);
    janela.m_txtAltitude->setText(strAltitude);
    janela.m_confirmado = false;
    janela.m_txtLatitude->setFocus(Qt::OtherFocusReason);
    janela.showForm(forms::ShowMode::Modal);
    // The close box unloads the window itself: nothing is confirmed then.
    if (auto *aberta = dynamic_cast<frmLocalizacaoGeografica *>(
            forms::FormRegistry::instance().find(QString::fromLatin1(FormName)))) {
        if (aberta->m_confirmado) {
            strLatitude = aberta->m_txtLatitude->text();
            strLongitude = aberta->m_txtLongitude->text();
            strAltitude = aberta->m_txtAltitude->text();
        }
        aberta->unload();
    }
}

} // namespace wd::records
