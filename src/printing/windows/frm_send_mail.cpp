#include "printing/windows/frm_send_mail.h"

#include "core/ediv/ediv.h"
#include "core/lookup/field_lookup.h"
#include "core/session/session_state.h"
#include "platform/db/ado/connection.h"
#include "platform/forms/constants.h"
#include "platform/forms/progress_bar.h"
#include "platform/forms/prompt_service.h"
#include "platform/forms/run_time.h"
#include "platform/forms/units.h"
#include "platform/runtime/rt_error.h"
#include "printing/mail/mail_config.h"
#include "printing/outside/send_mail.h"
#include "rules/ravo/ravo.h"
#include "ui/controls/form_font.h"

#include <QDir>
#include <QLabel>
#include <QPushButton>
#include <QShowEvent>
#include <QTimer>

#include <algorithm>
#include <cmath>

namespace wd::printing {

frmSendMail::frmSendMail() : Form(QString::fromLatin1(FormName))
{
    setCaption(QStringLiteral("Quelt - SMTP"));
    // A fixed dialog without a control box, not in the task bar.
    setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint);

    m_lblInfo = new QLabel(this);
    m_lblInfo->setObjectName(QStringLiteral("lblInfo"));
    m_lblInfo->setFrameShape(QFrame::Box);
    m_lblInfo->setAlignment(Qt::AlignCenter);
    m_lblInfo->setFont(ui::letraMsSansSerif(8.25, true));
    QPalette blue = m_lblInfo->palette();
    blue.setColor(QPalette::WindowText, QColor(0, 0, 0xFF));
    m_lblInfo->setPalette(blue);
    forms::setGeometryTwips(*m_lblInfo, 120, 120, 4695, 300);

    m_prgBar = new forms::ProgressBar(this);
    m_prgBar->setObjectName(QStringLiteral("prgBar"));
    forms::setGeometryTwips(*m_prgBar, 120, 540, 4695, 255);

    m_cmdCancelar = new QPushButton(QStringLiteral("Cancelar"), this);
    m_cmdCancelar->setObjectName(QStringLiteral("cmdCancelar"));
    forms::setGeometryTwips(*m_cmdCancelar, 1935, 915, 1095, 375);

    forms::resizeTwips(*this, 4980, 1545);
    // The label and the button keep the room their texts need.
    m_lblInfo->resize(m_lblInfo->width(), std::max(m_lblInfo->height(), m_lblInfo->sizeHint().height()));
    m_prgBar->move(m_prgBar->x(), std::max(m_prgBar->y(), m_lblInfo->geometry().bottom() + 6));
    const QSize button = m_cmdCancelar->sizeHint().expandedTo(m_cmdCancelar->size());
    m_cmdCancelar->setGeometry(width() / 2 - button.width() / 2,
                               std::max(m_cmdCancelar->y(), m_prgBar->geometry().bottom() + 8), button.width(),
                               button.height());
    resize(width(), std::max(height(), m_cmdCancelar->geometry().bottom() + 10));
    setFixedSize(size());

    // The sending keeps the hourglass; over "Cancelar" the pointer is the arrow.
    setCursor(Qt::WaitCursor);
    m_cmdCancelar->setCursor(Qt::ArrowCursor);

    connect(m_cmdCancelar, &QPushButton::clicked, this, [this] {
        if (m_mail)
            m_mail->Cancel();
    });
}

frmSendMail::~frmSendMail() = default;

void frmSendMail::onLoad()
{
    gEDiv().CenterForm(*this, nullptr);
    // The port and the SSL flag are the company's, read on a connection of the window's own.
    ado::Connection own;
    try {
        if (gRavo().Abre_Connexao_Local(own, 120, 60, false, false)) {
            const QString port = LeCampoTabela(QStringLiteral("ParamGeral"), QStringLiteral("EMail_SMTPPort"), {}, {},
                                               {}, own);
            bool number = false;
            const int value = port.trimmed().toInt(&number);
            // 1 to 65535; anything else lets the component choose by the SSL flag.
            m_port = number && value >= 1 && value <= 65535 ? value : 0;
            const QString ssl = LeCampoTabela(QStringLiteral("ParamGeral"), QStringLiteral("EMail_SMTPSSL"), {}, {},
                                              {}, own);
            m_useSsl = gEDiv().IntToBool(ssl.trimmed().toInt());
        }
    } catch (const std::exception &) {
    }
    gRavo().Fecha_Conneccao(own);
    component();
}

CSendMail &frmSendMail::component()
{
    if (!m_mail) {
        m_mail = std::make_unique<CSendMail>();
        m_mail->setPort(m_port);
        try {
            m_mail->setCaFile(mailCaFile());
        } catch (const std::exception &) {
        }
        m_mail->onMailSend = [this](const QString &operation, qint32 total, qint32 current) {
            onMailSend(operation, total, current);
        };
    }
    return *m_mail;
}

void frmSendMail::onUnload(bool &cancel)
{
    Q_UNUSED(cancel)
    m_mail.reset();
}

QString frmSendMail::attachmentList(const QString &folder, const QString &pattern)
{
    if (pattern.trimmed().isEmpty())
        return {};
    const QDir dir(folder);
    QString list;
    for (const QString &name : dir.entryList({pattern}, QDir::Files | QDir::NoDotAndDotDot, QDir::Name))
        list += dir.filePath(name) + QStringLiteral("\r\n");
    return list;
}

void frmSendMail::setUpSending(const QString &server, const QString &login, const QString &sender,
                               const QString &password, bool requestReceipt, const QString &receiptAddress)
{
    CSendMail &mail = component();
    mail.setServer(server);
    mail.setLogin(login);
    mail.setSender(sender);
    mail.setPassword(password);
    mail.setReceiptAddress(requestReceipt ? receiptAddress : QString());
}

bool frmSendMail::SendMail(const QString &SMTPServer, QString sTo, const QString &From, QString Subject,
                           const QString &Text, const QString &CC, QString AttachPath, const QString &AttachPattern,
                           const QString &uID, const QString &Pwd, bool RequestReceipt, const QString &ReceiptAddress)
{
    load();
    if (AttachPath.endsWith(u'\\') || AttachPath.endsWith(u'/'))
        AttachPath.chop(1);
    if (sTo.contains(u';'))
        sTo = Ravo::Tirar_Letras_e_Substituir_str(sTo, QStringLiteral(";"), QStringLiteral(","));
    if (Subject.trimmed().isEmpty())
        Subject = gNomeEmpresa2();
    setUpSending(SMTPServer, uID, From, Pwd, RequestReceipt, ReceiptAddress);
    component().AddMessage(sTo, CC, QString(), Subject, Text);
    m_attachments = attachmentList(AttachPath, AttachPattern);
    return sendShown();
}

void frmSendMail::AppendReceipient(const QString &sTo, const QString &CC, const QString &BCC, const QString &Subject,
                                   const QString &Message)
{
    load();
    component().AddMessage(sTo, CC, BCC, Subject, Message);
}

bool frmSendMail::SendMailVarious(const QString &SMTPServer, const QString &Login, const QString &Password,
                                  const QString &From, const QString &AttachCRLF, bool RequestReceipt,
                                  const QString &ReceiptAddress)
{
    load();
    setUpSending(SMTPServer, Login, From, Password, RequestReceipt, ReceiptAddress);
    m_attachments = AttachCRLF;
    return sendShown();
}

// The window is shown modal; the sending starts once it is on the screen and
// hides it at the end, which ends the modal show. The component is released
// after each sending.
bool frmSendMail::sendShown()
{
    m_sent = false;
    m_sendPending = true;
    m_prgBar->setValue(0);
    m_lblInfo->clear();
    showForm(forms::ShowMode::Modal);
    // Shown by nobody (a refused modal show): the sending still runs, so the
    // caller always learns what happened.
    if (m_sendPending)
        runSending();
    m_mail.reset();
    return m_sent;
}

void frmSendMail::showEvent(QShowEvent *event)
{
    Form::showEvent(event);
    if (m_sendPending)
        QTimer::singleShot(0, this, [this] {
            if (m_sendPending && isVisible())
                runSending();
        });
}

void frmSendMail::runSending()
{
    m_sendPending = false;
    QString failure;
    try {
        m_sent = component().Send(m_useSsl, m_attachments);
    } catch (const std::exception &e) {
        m_sent = false;
        failure = QString::fromUtf8(e.what());
    }
    if (!m_sent)
        forms::msgBox(QStringLiteral("Não foi possível enviar E-mail") + u'\r' + component().LastError()
                          + QStringLiteral("\r\n") + failure,
                      forms::vbExclamation, QStringLiteral("Envio de E-mail"));
    hide();
}

void frmSendMail::onMailSend(const QString &operation, qint32 totalCount, qint32 currentCount)
{
    m_lblInfo->setText(operation);
    if (totalCount != 0) {
        const double percent = std::clamp(static_cast<double>(currentCount) / totalCount * 100.0, 0.0, 100.0);
        m_prgBar->setValue(percent);
    }
    // Lets "Cancelar" be clicked while the component sends.
    forms::doEvents();
}

} // namespace wd::printing
