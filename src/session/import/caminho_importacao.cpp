#include "session/import/caminho_importacao.h"

#include "platform/forms/prompt_service.h"

#include <QFileDialog>
#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

namespace wd::session {

frmCaminhoImportacao::frmCaminhoImportacao() : Form(QString::fromLatin1(FormName))
{
    setCaption(QStringLiteral("Importar Dados do Servidor"));
    setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowCloseButtonHint);
    auto *layout = new QGridLayout(this);
    auto *rotulo = new QLabel(QStringLiteral("Pasta com os ficheiros da empresa:"), this);
    m_caminho = new QLineEdit(this);
    m_caminho->setObjectName(QStringLiteral("txtCaminho"));
    m_caminho->setMinimumWidth(360);
    m_procurar = new QPushButton(QStringLiteral("..."), this);
    m_procurar->setObjectName(QStringLiteral("cmdProcurar"));
    m_ok = new QPushButton(QStringLiteral("&OK"), this);
    m_ok->setObjectName(QStringLiteral("cmdOK"));
    m_cancelar = new QPushButton(QStringLiteral("&Cancelar"), this);
    m_cancelar->setObjectName(QStringLiteral("cmdCancelar"));
    layout->addWidget(rotulo, 0, 0, 1, 3);
    layout->addWidget(m_caminho, 1, 0, 1, 2);
    layout->addWidget(m_procurar, 1, 2);
    layout->addWidget(m_ok, 2, 1);
    layout->addWidget(m_cancelar, 2, 2);
    setDefaultButton(m_ok);
    setCancelButton(m_cancelar);
    connect(m_ok, &QPushButton::clicked, this, [this] { responde(true); });
    connect(m_cancelar, &QPushButton::clicked, this, [this] { responde(false); });
    connect(m_procurar, &QPushButton::clicked, this, [this] { procurar(); });
}

QString frmCaminhoImportacao::promptText() const
{
    return QStringLiteral("Pasta com os ficheiros da empresa");
}

void frmCaminhoImportacao::onLoad()
{
    m_aceite = false;
}

void frmCaminhoImportacao::procurar()
{
    QFileDialog dialogo(this, QStringLiteral("Pasta com os ficheiros da empresa"), m_caminho->text());
    dialogo.setFileMode(QFileDialog::Directory);
    dialogo.setOption(QFileDialog::ShowDirsOnly, true);
    if (forms::PromptService::instance().execDialog(dialogo) == QDialog::Accepted && !dialogo.selectedFiles().isEmpty())
        m_caminho->setText(dialogo.selectedFiles().constFirst());
}

void frmCaminhoImportacao::responde(bool aceite)
{
    m_aceite = aceite;
    hide();
}

} // namespace wd::session
