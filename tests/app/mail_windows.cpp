// The mail windows: the mail window while it sends, and the address picker
// as the PDF export dialog's button opens it.

#include "window_catalogue.h"
#include "window_tour.h"

#include "core/ediv/ediv.h"
#include "platform/forms/form_registry.h"
#include "printing/mail/pdf_mail.h"
#include "printing/windows/frm_send_mail.h"
#include "printing/windows/w_browse_for_outlook_contacts.h"

#include <QDir>
#include <QLabel>
#include <QPushButton>
#include <QTcpServer>
#include <QTest>
#include <QTimer>

namespace {

using namespace wd;
using test::WindowTour;

} // namespace

// Sending to a server that takes the connection and never answers: the
// window is looked at while it waits, then its Cancel stops the sending.
WD_WINDOW_CASE(frmSendMail, {})
{
    tour.logIn(WindowTour::Ana);
    QTcpServer silent;
    ASSERT_TRUE(silent.listen(QHostAddress::LocalHost));
    tour.execInTheCompany(QStringLiteral("update ParamGeral set EMail_SMTPPort=%1, EMail_SMTPSSL=0")
                              .arg(silent.serverPort()));
    bool looked = false;
    auto *poll = new QTimer;
    poll->setInterval(0);
    QObject::connect(poll, &QTimer::timeout, poll, [&look, &looked, poll] {
        auto *w = dynamic_cast<printing::frmSendMail *>(
            forms::FormRegistry::instance().find(QString::fromLatin1(printing::frmSendMail::FormName)));
        if (w && w->isVisible() && !w->lblInfo()->text().isEmpty()) {
            poll->stop();
            look(*w);
            looked = true;
            QTest::mouseClick(w->cmdCancelar(), Qt::LeftButton);
            poll->deleteLater();
        }
    });
    poll->start();
    tour.prompts().expectWindow(QString::fromLatin1(printing::frmSendMail::FormName), [](QWidget &w) {
        wd::test::waitUntil([&w] { return !w.isVisible(); }, 60000);
    });
    tour.prompts().expectMessage(QStringLiteral("Não foi possível enviar E-mail"), forms::vbOK);
    auto &mail = forms::global<printing::frmSendMail>();
    EXPECT_FALSE(mail.SendMail(QStringLiteral("127.0.0.1"), QStringLiteral("a@cliente.pt"),
                               QStringLiteral("loja@empresa.pt"), QStringLiteral("Guia"), QStringLiteral("Texto"), {},
                               QDir::tempPath(), QStringLiteral("nenhum-ficheiro-assim.pdf"), {}, {}, false, {}));
    mail.unload();
    EXPECT_TRUE(looked);
}

WD_WINDOW_CASE(WBrowseForOutLookContacts, {})
{
    tour.logIn(WindowTour::Ana);
    // The program's start puts it in place (the tour leaves the start's services out).
    printing::instalaCorreio();
    tour.execInTheCompany(QStringLiteral("insert into Clientes (Codigo, Descricao, Email) values "
                                         "('M1', 'Manutenções Industriais do Norte, Lda', 'geral@manutencoes.pt')"));
    tour.prompts().expectWindow(QString::fromLatin1(printing::WBrowseForOutLookContacts::FormName), [&look](QWidget &w) {
        WindowTour::settle();
        look(w);
        QTest::mouseClick(static_cast<printing::WBrowseForOutLookContacts &>(w).cmdCancelar(), Qt::LeftButton);
    });
    EXPECT_EQ(gEDiv().BrowseForOutLookContacts(true), QString());
    gEDiv().setAddressPicker({});
}
