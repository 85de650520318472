#include "ui/windows/frm_processando.h"

#include "platform/forms/mdi_form.h"
#include "platform/forms/progress_bar.h"
#include "platform/forms/units.h"
#include "platform/runtime/rt_error.h"

#include <QGroupBox>
#include <QLabel>

namespace wd::ui {

frmProcessando::frmProcessando() : Form(QString::fromLatin1(FormName))
{
    setCaption(QStringLiteral("WPravenor 2000"));
    setWindowFlags(Qt::Tool | Qt::CustomizeWindowHint | Qt::WindowTitleHint);
    setFixedDialogStyle();
    m_frame = new QGroupBox(this);
    m_frame->setObjectName(QStringLiteral("Frame1"));
    wd::forms::setGeometryTwips(*m_frame, 0, 0, 4815, 975);
    m_label = new QLabel(QStringLiteral("Processando Dados.  Aguarde Por Favor!"), m_frame);
    m_label->setObjectName(QStringLiteral("Label1"));
    m_label->setAlignment(Qt::AlignCenter);
    QFont bold = m_label->font();
    bold.setBold(true);
    m_label->setFont(bold);
    wd::forms::setGeometryTwips(*m_label, 120, 240, 4575, 255);
    m_bar = new wd::forms::ProgressBar(m_frame);
    m_bar->setObjectName(QStringLiteral("pgBar"));
    wd::forms::setGeometryTwips(*m_bar, 120, 600, 4575, 255);
    wd::forms::resizeTwips(*this, 4815, 990);
    setFixedSize(size());
}

void frmProcessando::onLoad()
{
    // Centred over the main window; nothing to do without one.
    if (wd::forms::MdiForm *main = wd::forms::MdiForm::main()) {
        const QRect m = main->frameGeometry();
        move(m.left() + m.width() / 2 - width() / 2, m.top() + m.height() / 2 - height() / 2);
    }
}

void frmProcessando::SetValor(qint32 Valor)
{
    try {
        m_bar->setValue(Valor);
    } catch (const wd::RtError &) {
        // Outside the range: the bar keeps its value.
    }
}

void frmProcessando::ShowForm()
{
    m_bar->setMax(m_max);
    m_bar->setMin(m_min);
    showForm();
    repaint();
}

} // namespace wd::ui
