#include "startup/about/frm_acerca_de.h"

#include "platform/app_info.h"
#include "platform/forms/control_events.h"
#include "platform/forms/form_registry.h"

#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

namespace wd::startup {

FrmAcercaDe::FrmAcercaDe() : Form(QString::fromLatin1(FormName))
{
    setCaption(QStringLiteral("Acerca de ") + wd::appName());
    setFixedDialogStyle();
    auto *box = new QVBoxLayout(this);
    box->setContentsMargins(24, 20, 24, 16);
    m_nome = new QLabel(wd::appName(), this);
    m_nome->setObjectName(QStringLiteral("lblNome"));
    QFont f = m_nome->font();
    f.setPointSize(f.pointSize() + 8);
    f.setBold(true);
    m_nome->setFont(f);
    m_versao = new QLabel(QStringLiteral("Versão ") + wd::appVersion(), this);
    m_versao->setObjectName(QStringLiteral("lblVersao"));
    auto *descricao = new QLabel(QStringLiteral("Assistência técnica, serviços e alugueres"), this);
    descricao->setObjectName(QStringLiteral("lblDescricao"));
    auto *ok = new QPushButton(QStringLiteral("&OK"), this);
    ok->setObjectName(QStringLiteral("cmdOK"));
    box->addWidget(m_nome, 0, Qt::AlignHCenter);
    box->addWidget(m_versao, 0, Qt::AlignHCenter);
    box->addWidget(descricao, 0, Qt::AlignHCenter);
    box->addSpacing(12);
    box->addWidget(ok, 0, Qt::AlignHCenter);
    setDefaultButton(ok);
    setCancelButton(ok);
    wd::forms::onClick(ok, [this] { unload(); });
}

QString FrmAcercaDe::promptText() const { return m_nome->text() + QLatin1Char(' ') + m_versao->text(); }

void mostraAcercaDe()
{
    wd::forms::global<FrmAcercaDe>().showForm(wd::forms::ShowMode::Modal);
}

} // namespace wd::startup
