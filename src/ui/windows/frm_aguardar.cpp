#include "ui/windows/frm_aguardar.h"

#include "platform/forms/progress_bar.h"
#include "platform/forms/units.h"

#include <QLabel>
#include <QVBoxLayout>

namespace wd::ui {

frmAguardar::frmAguardar() : Form(QString::fromLatin1(FormName))
{
    // Fixed border, no control box, not in the task bar.
    setWindowFlags(Qt::Tool | Qt::CustomizeWindowHint | Qt::WindowTitleHint);
    setFixedDialogStyle();
    auto *layout = new QVBoxLayout(this);
    m_mensagem = new QLabel(QStringLiteral("Em processamento"), this);
    m_mensagem->setObjectName(QStringLiteral("lblMensagem"));
    QFont bold = m_mensagem->font();
    bold.setBold(true);
    m_mensagem->setFont(bold);
    m_mensagem->setAlignment(Qt::AlignCenter);
    m_mensagemB = new QLabel(QStringLiteral("Aguarde Por Favor..."), this);
    m_mensagemB->setObjectName(QStringLiteral("lblMensagemB"));
    m_mensagemB->setAlignment(Qt::AlignCenter);
    m_barras = new wd::forms::ProgressBar(this);
    m_barras->setObjectName(QStringLiteral("prgBarras"));
    layout->addWidget(m_mensagem);
    layout->addWidget(m_mensagemB);
    layout->addWidget(m_barras);
    wd::forms::resizeTwips(*this, 4800, 1500);
}

} // namespace wd::ui
