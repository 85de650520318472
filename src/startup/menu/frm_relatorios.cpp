/*
 * Shows a read-only text window that collects messages, one per line, in the order they come.
 * Relatorio is the way in: it takes the shared form from the registry, shows it and appends.
 */
#include "startup/menu/frm_relatorios.h"

#include "platform/forms/form_registry.h"

#include <QPlainTextEdit>
#include <QTextCursor>
#include <QVBoxLayout>

namespace wd::startup {

FrmRelatorios::FrmRelatorios() : Form(QString::fromLatin1(FormName))
{
    setMdiChild(true);
    setCaption(QStringLiteral("Relatório"));
    resize(560, 360);
    auto *box = new QVBoxLayout(this);
    m_texto = new QPlainTextEdit(this);
    m_texto->setObjectName(QStringLiteral("txtRelatorio"));
    m_texto->setReadOnly(true);
    box->addWidget(m_texto);
}

QString FrmRelatorios::texto() const { return m_texto->toPlainText(); }

void FrmRelatorios::acrescenta(const QString &linha)
{
    // Read-only stops the user's typing, not a cursor on the document, which writes at the end
    // wherever the user's own cursor stands.
    QTextCursor c(m_texto->document());
    c.movePosition(QTextCursor::End);
    c.insertText(linha + QStringLiteral("\r\n"));
}

namespace frmRelatorios {

void Relatorio(const QString &mensagem)
{
    // Standard exceptions are dropped here, so a failed report does not stop the work that wanted
    // to log something.
    try {
        auto &f = wd::forms::global<FrmRelatorios>();
        f.showForm();
        if (!mensagem.trimmed().isEmpty())
            f.acrescenta(mensagem);
    } catch (const std::exception &) {
    }
}

} // namespace frmRelatorios

} // namespace wd::startup
