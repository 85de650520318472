/*
 * Shows a modal dialog for typing a company's connection details and passes the result back
 * through the caller's own strings. Those strings first fill the fields; a button then stores the
 * answer and hides the form, and the fields are read before the form is unloaded. An empty server
 * name on return is the sign that nothing was chosen.
 */
#include "session/import/seleccao_manual.h"

#include "platform/forms/form_registry.h"

#include <QComboBox>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QPushButton>

namespace wd::session {

frmSeleccaoManualEmpresa::frmSeleccaoManualEmpresa() : Form(QString::fromLatin1(FormName))
{
    setCaption(QStringLiteral("Selecção Manual da Empresa"));
    setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowCloseButtonHint);
    auto *layout = new QFormLayout(this);
    // The form is the parent of each field, so Qt deletes them together with it.
    auto novoTexto = [this](const char *nome) {
        auto *t = new QLineEdit(this);
        t->setObjectName(QString::fromLatin1(nome));
        return t;
    };
    m_servidor = novoTexto("txtServidor");
    m_autenticacao = new QComboBox(this);
    m_autenticacao->setObjectName(QStringLiteral("cboAutenticacao"));
    // The second argument is the item's data, the value that is searched for and returned; the
    // visible label can change without affecting callers.
    m_autenticacao->addItem(QStringLiteral("Autenticação SQL Server"), QStringLiteral("SQL"));
    m_autenticacao->addItem(QStringLiteral("Autenticação Windows"), QStringLiteral("WIN"));
    m_login = novoTexto("txtLogin");
    m_password = novoTexto("txtPassword");
    m_password->setEchoMode(QLineEdit::Password);
    m_baseDados = novoTexto("txtBaseDados");
    layout->addRow(QStringLiteral("Servidor:"), m_servidor);
    layout->addRow(QStringLiteral("Autenticação:"), m_autenticacao);
    layout->addRow(QStringLiteral("Login:"), m_login);
    layout->addRow(QStringLiteral("Password:"), m_password);
    layout->addRow(QStringLiteral("Base de Dados:"), m_baseDados);
    auto *botoes = new QHBoxLayout;
    m_ok = new QPushButton(QStringLiteral("&OK"), this);
    m_ok->setObjectName(QStringLiteral("cmdOK"));
    m_cancelar = new QPushButton(QStringLiteral("&Cancelar"), this);
    m_cancelar->setObjectName(QStringLiteral("cmdCancelar"));
    botoes->addStretch();
    botoes->addWidget(m_ok);
    botoes->addWidget(m_cancelar);
    layout->addRow(botoes);
    setDefaultButton(m_ok);
    setCancelButton(m_cancelar);
    connect(m_ok, &QPushButton::clicked, this, [this] { responde(true); });
    connect(m_cancelar, &QPushButton::clicked, this, [this] { responde(false); });
    // Windows authentication has no password of its own.
    connect(m_autenticacao, &QComboBox::currentIndexChanged, this, [this](int) {
        const bool sql = m_autenticacao->currentData().toString() == QLatin1String("SQL");
        m_login->setEnabled(sql);
        m_password->setEnabled(sql);
    });
}

QString frmSeleccaoManualEmpresa::promptText() const
{
    return QStringLiteral("Selecção Manual da Empresa");
}

void frmSeleccaoManualEmpresa::responde(bool aceite)
{
    // Stored before hiding, so the answer is in place when the code that showed the form reads it.
    m_aceite = aceite;
    hide();
}

// All five strings are both input and output. Callers must test servidor before using the others.
void SeleccaoManualEmpresa::SeleccionarEmpresa_MANUAL(QString &baseDados, QString &tipoAutenticacao,
                                                      QString &servidor, QString &login, QString &password)
{
    auto &janela = forms::global<frmSeleccaoManualEmpresa>();
    janela.txtServidor()->setText(servidor);
    // The data match is exact, hence the trimming and upper case: " win " becomes "WIN" and finds
    // index 1. An empty or unknown type gives -1 and falls back to index 0, SQL.
    const int tipo = janela.cboAutenticacao()->findData(tipoAutenticacao.trimmed().toUpper());
    janela.cboAutenticacao()->setCurrentIndex(tipo < 0 ? 0 : tipo);
    janela.txtLogin()->setText(login);
    janela.txtPassword()->setText(password);
    janela.txtBaseDados()->setText(baseDados);
    janela.showForm(forms::ShowMode::Modal);
    // OK with a blank server counts as a cancel. An empty database name is not checked and goes
    // back as it is.
    if (janela.aceite() && !janela.txtServidor()->text().trimmed().isEmpty()) {
        servidor = janela.txtServidor()->text().trimmed();
        tipoAutenticacao = janela.cboAutenticacao()->currentData().toString();
        login = janela.txtLogin()->text().trimmed();
        // Not trimmed like the other texts, since spaces can be part of a password.
        password = janela.txtPassword()->text();
        baseDados = janela.txtBaseDados()->text().trimmed();
    } else {
        // The other four strings keep the values they came in with.
        servidor.clear();
    }
    // Must come after the copy above, or an accepted password would be returned empty. It runs on
    // both paths.
    janela.txtPassword()->clear();
    janela.unload();
}

} // namespace wd::session
