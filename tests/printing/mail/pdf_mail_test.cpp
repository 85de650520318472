// Documents by mail as PDF files, as a person sends them from the preview
// ("Exportar para PDF", "&E-mail") and as the print device sends them, to
// the local fake SMTP server; signed when the company asks for it.

#include "mail_fixture.h"

#include "../listing_fixture.h"
#include "core/session/session_state.h"
#include "platform/app_info.h"
#include "platform/components/component_registry.h"
#include "platform/db/ado/recordset.h"
#include "platform/forms/list_view.h"
#include "platform/settings/settings_store.h"
#include "printing/device/c_printer.h"
#include "printing/device/private_temp.h"
#include "printing/mail/pdf_mail.h"
#include "printing/outside/pdf_sign.h"
#include "printing/windows/frm_send_mail.h"
#include "printing/windows/w_browse_for_outlook_contacts.h"
#include "printing/windows/wvs_export_pdf.h"
#include "printing/windows/wvs_print.h"
#include "rules/ravo/ravo.h"
#include "support/pdf_tools.h"

#include <QDirIterator>
#include <QElapsedTimer>
#include <QJsonArray>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTest>
#include <QTimer>
#include <QToolBar>
#include <QToolButton>

#include <gtest/gtest.h>

namespace pdf_mail_test {

using namespace wd;
using printing::cPrinter;
using printing::WVSExportPDF;
using printing::WVSPrint;

// Accents go, punctuation becomes "_".
const QString kDocumento = QStringLiteral("Guia n.º 15/2024: Março");
// Traced from kDocumento: the full stop and the "º" give one "_" each, the slash and the colon one
// each, and "ç" becomes "c". Spaces stay, and ".pdf" is added.
const QString kAnexo = QStringLiteral("Guia n__ 15_2024_ Marco.pdf");

// Adds the steps a person takes in the preview and the export dialog, and the checks on what
// remains after a sending. The steps nest: each window's handler is registered before the click
// that opens it, and the click returns only when that window is done.
class PdfMailTest : public test::MailTest {
protected:
    void SetUp() override
    {
        test::MailTest::SetUp();
        // Comes after the base SetUp, which prepares the settings and components. The base
        // TearDown clears the mail senders again.
        printing::instalaCorreio();
        // Enters the user whose session mark expectNothingLeftAndTheSessionKept looks up after a
        // sending.
        gRavo().Utilizador_Entrada(gUtilizador());
    }

    // The listing in its modal preview, driven as a person would.
    void preview(const std::function<void(WVSPrint &)> &drive, const QString &name = kDocumento)
    {
        cPrinter p;
        QString screen = QStringLiteral("S");
        ASSERT_EQ(p.init(nullptr, name, 1, screen), 0);
        ASSERT_TRUE(test::composeListing(p));
        // Registered before Show, which blocks while the modal preview is open. The lambda may
        // capture by reference because Show returns before these locals go out of scope.
        prompts().expectWindow(QStringLiteral("WVSPrint"), [&](QWidget &w) {
            auto &window = static_cast<WVSPrint &>(w);
            test::showActive(window);
            drive(window);
            QTest::mouseClick(toolbarButton(window, 2), Qt::LeftButton);
            // Show returns only once the window is gone, so the window is hidden here if the click
            // on button 2 left it open.
            if (window.isVisible())
                window.hide();
        });
        p.Show(true, 4, true);
    }
    // On an option's box (a stretched option has room right of its text).
    static void clickOption(QAbstractButton *option)
    {
        ASSERT_TRUE(option->isEnabled());
        // A box 200 wide is clicked at x = 8, one 10 wide at x = 5: near the left edge, but never
        // past the middle.
        QTest::mouseClick(option, Qt::LeftButton, Qt::NoModifier,
                          QPoint(std::min(option->width() / 2, 8), option->height() / 2));
    }
    static QToolButton *toolbarButton(WVSPrint &w, int number)
    {
        // The window numbers its actions, while a mouse click needs the widget the tool bar made
        // for the action.
        return qobject_cast<QToolButton *>(w.ToolBar()->widgetForAction(w.toolbarButton(number)));
    }
    // "Exportar para PDF", "&E-mail", the recipients typed, "&Exportar";
    // `before` sets up the prompts the export brings.
    void exportByMail(WVSPrint &w, const QString &recipients, const std::function<void()> &before = {})
    {
        // Registered before the click on button 10 at the end, since the dialog opens and closes
        // inside that click.
        prompts().expectWindow(QString::fromLatin1(WVSExportPDF::FormName), [&](QWidget &d) {
            auto &dialog = static_cast<WVSExportPDF &>(d);
            test::showActive(dialog);
            clickOption(dialog.optMail());
            ASSERT_TRUE(dialog.txtMail()->isEnabled());
            test::focusOn(dialog.txtMail());
            // The box may hold the recipients of an earlier export, which are kept in the
            // settings. With all of it selected, typing replaces the old text instead of adding to
            // it.
            dialog.txtMail()->selectAll();
            test::typeText(dialog.txtMail(), recipients);
            // Runs just before the export starts, so the prompts it registers are in place when
            // the click below brings them up.
            if (before)
                before();
            QTest::mouseClick(dialog.cmdExportar(), Qt::LeftButton);
            // The click comes back after the export has run, and by then the dialog must have
            // closed itself.
            EXPECT_FALSE(dialog.isVisible());
        });
        QTest::mouseClick(toolbarButton(w, 10), Qt::LeftButton);
    }
    // The temporary PDFs of the sendings, while they exist.
    static QStringList temporaryPdfs()
    {
        QStringList out;
        // Subfolders are searched too, so a PDF in a folder of its own below the private one is
        // also found.
        QDirIterator it(printing::privateTempFolder(), {QStringLiteral("*.pdf")}, QDir::Files,
                        QDirIterator::Subdirectories);
        while (it.hasNext())
            out << it.next();
        return out;
    }
    // Keeps the bytes of the temporary PDF as the mail window sends it.
    void keepThePdfWhileSending()
    {
        auto *poll = new QTimer;
        poll->setInterval(0);
        QObject::connect(poll, &QTimer::timeout, poll, [this, poll] {
            auto *w = forms::FormRegistry::instance().find(QString::fromLatin1(printing::frmSendMail::FormName));
            const QStringList pdfs = temporaryPdfs();
            // Waits for a visible mail window and exactly one PDF, so the bytes kept can only be
            // those of the current sending.
            if (w && w->isVisible() && pdfs.size() == 1) {
                QFile f(pdfs.first());
                // The poll ends even if the file cannot be opened. m_sentPdf then stays empty,
                // which the test checks before comparing.
                if (f.open(QIODevice::ReadOnly))
                    m_sentPdf = f.readAll();
                poll->stop();
                poll->deleteLater();
            }
        });
        poll->start();
    }
    QString attachmentFile(const QJsonObject &attachment)
    {
        // The fake server reports an attachment's contents as hex text; decoding it gives back the
        // bytes received.
        return writeTempFile(QStringLiteral("recebido-") + attachment.value(QStringLiteral("name")).toString(),
                             QByteArray::fromHex(attachment.value(QStringLiteral("hex")).toString().toLatin1()));
    }
    // Afterwards: no PDF left, the company's connection open with the user's session mark.
    void expectNothingLeftAndTheSessionKept()
    {
        EXPECT_TRUE(temporaryPdfs().isEmpty()) << temporaryPdfs().join(u' ').toStdString();
        EXPECT_EQ(gConnEmpresa().State(), ado::adStateOpen);
        // The mark is a table named after the user. It must still hold one row with NumRegisto 1,
        // which shows that the sending did not end the user's session.
        const QList<QStringList> mark =
            rows(QStringLiteral("select NumRegisto from ") + db::sqlIdentifier(Ravo::NomeMarcaSessao(gUtilizador())));
        ASSERT_EQ(mark.size(), 1);
        EXPECT_EQ(mark[0][0], QStringLiteral("1"));
    }
    bool finished()
    {
        // Looks through all the prompts recorded so far in the test, so a false result means that
        // no export in it has reported completion.
        for (const auto &r : prompts().records())
            if (r.text == QStringLiteral("Exportação Terminada!"))
                return true;
        return false;
    }

    // Filled by keepThePdfWhileSending and empty until then.
    QByteArray m_sentPdf;
};

// Follows one export from the typed recipients to the message received. The ";" between the
// addresses gives two recipients of a single message, and the attachment is compared byte for byte
// with the temporary PDF.
TEST_F(PdfMailTest, FromThePreviewOneMessageOverTlsWithTheAttachmentAsItWasWritten)
{
    preview([&](WVSPrint &w) {
        exportByMail(w, QStringLiteral("a@cliente.pt;b@cliente.pt"), [&] {
            // The poll has to be running before the mail window opens, because the temporary PDF
            // no longer exists once the export is over.
            keepThePdfWhileSending();
            expectTheMailWindow();
            prompts().expectMessage(QStringLiteral("Exportação Terminada!"), forms::vbOK);
        });
    });
    ASSERT_EQ(m_smtp.count(), 1);
    const QJsonObject env = m_smtp.envelope(1);
    EXPECT_TRUE(env.value(QStringLiteral("tls")).toBool());
    EXPECT_EQ(env.value(QStringLiteral("login")).toString(), QStringLiteral("ana"));
    EXPECT_EQ(env.value(QStringLiteral("from")).toString(), QStringLiteral("loja@empresa.pt"));
    EXPECT_EQ(env.value(QStringLiteral("rcpt")).toArray(),
              (QJsonArray{QStringLiteral("a@cliente.pt"), QStringLiteral("b@cliente.pt")}));
    const QJsonObject msg = m_smtp.message(1);
    EXPECT_EQ(msg.value(QStringLiteral("subject")).toString(), QStringLiteral("Documento da loja"));
    EXPECT_TRUE(msg.value(QStringLiteral("body")).toString().startsWith(QStringLiteral("Segue o documento em anexo.")));
    // The row SetUp inserts sets no receipt columns, so no receipt is asked for.
    EXPECT_EQ(msg.value(QStringLiteral("receipt")).toString(), QString());
    const QJsonArray files = msg.value(QStringLiteral("attachments")).toArray();
    ASSERT_EQ(files.size(), 1);
    EXPECT_EQ(files[0].toObject().value(QStringLiteral("name")).toString(), kAnexo);
    const QString received = attachmentFile(files[0].toObject());
    // Without this check a poll that never caught the file would show up below only as a puzzling
    // difference in bytes.
    ASSERT_FALSE(m_sentPdf.isEmpty());
    QFile f(received);
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    EXPECT_EQ(f.readAll(), m_sentPdf);
    // The page count and a code found on page 3 show that the listing arrived whole, up to its
    // last page.
    EXPECT_EQ(test::pdfPageCount(received), 3);
    EXPECT_TRUE(test::pdfText(received, 3, 3).contains(QStringLiteral("OC00110")));
    // Unsigned: the company does not ask for it.
    EXPECT_TRUE(pdfsig(received).contains(QStringLiteral("does not contain any signatures")));
    // The recipients typed are kept for the next export.
    EXPECT_EQ(settings::getSetting(appName(), QStringLiteral("WVSExportPDF"), QStringLiteral("Mail")),
              QStringLiteral("a@cliente.pt;b@cliente.pt"));
    expectNothingLeftAndTheSessionKept();
}

TEST_F(PdfMailTest, ABlankSubjectGivesTheCompanysNameAndAReceiptIsAskedFor)
{
    // With EMail_Assunto NULL, the subject expected below is the name SetUp put in gNomeEmpresa2.
    exec(QStringLiteral("update ParamGeral set EMail_Assunto=NULL, EMail_RecebeRecibo=1, "
                        "EMail_Recibo='recibo@empresa.pt'"));
    preview([&](WVSPrint &w) {
        exportByMail(w, QStringLiteral("a@cliente.pt"), [&] {
            expectTheMailWindow();
            prompts().expectMessage(QStringLiteral("Exportação Terminada!"), forms::vbOK);
        });
    });
    ASSERT_EQ(m_smtp.count(), 1);
    const QJsonObject msg = m_smtp.message(1);
    EXPECT_EQ(msg.value(QStringLiteral("subject")).toString(), QStringLiteral("Empresa de Demonstração, Lda"));
    EXPECT_EQ(msg.value(QStringLiteral("receipt")).toString(), QStringLiteral("recibo@empresa.pt"));
}

// A password that does not open the certificate does not stop the mail: the document still goes
// out, unsigned, and the export still reports completion.
TEST_F(PdfMailTest, SignedWhenTheCompanyAsksAndUnsignedWithAWrongPassword)
{
    // One certificate serves both cases, so the stored password is the only difference between
    // them.
    const QByteArray p12 = makePkcs12(QStringLiteral("palavra-do-certificado"));
    struct Case {
        QString stored; // the password ParamGeral holds
        bool signedPdf;
    };
    for (const Case &c : {Case{QStringLiteral("palavra-do-certificado"), true}, Case{QStringLiteral("outra"), false}}) {
        SCOPED_TRACE(c.stored.toStdString());
        useCertificate(p12, c.stored);
        // The server counts on through both cases, so each one looks for the message after those
        // already there: number 1, then number 2.
        const int before = m_smtp.count();
        preview([&](WVSPrint &w) {
            exportByMail(w, QStringLiteral("a@cliente.pt"), [&] {
                expectTheMailWindow();
                prompts().expectMessage(QStringLiteral("Exportação Terminada!"), forms::vbOK);
            });
        });
        ASSERT_EQ(m_smtp.count(), before + 1);
        const QJsonArray files = m_smtp.message(before + 1).value(QStringLiteral("attachments")).toArray();
        ASSERT_EQ(files.size(), 1);
        const QString received = attachmentFile(files[0].toObject());
        const QString report = pdfsig(received);
        if (c.signedPdf) {
            // The first phrase says the signature matches the contents, the second that it covers
            // the whole file, so nothing was appended after signing.
            EXPECT_TRUE(report.contains(QStringLiteral("Signature Validation: Signature is Valid."))) << report.toStdString();
            EXPECT_TRUE(report.contains(QStringLiteral("Total document signed"))) << report.toStdString();
        } else {
            EXPECT_TRUE(report.contains(QStringLiteral("does not contain any signatures"))) << report.toStdString();
        }
        EXPECT_EQ(test::pdfPageCount(received), 3);
        expectNothingLeftAndTheSessionKept();
    }
}

TEST_F(PdfMailTest, IncompleteSettingsShowTheMessageAndSendNothing)
{
    // The first case shows that a server of only blanks counts as missing. The second puts the
    // server back and clears the sender, so each setting is seen to be required on its own.
    for (const char *set : {"EMail_SMTPServer=' '", "EMail_SMTPServer='127.0.0.1', EMail_SMTPFrom=NULL"}) {
        SCOPED_TRACE(set);
        exec(QStringLiteral("update ParamGeral set ") + QLatin1String(set));
        preview([&](WVSPrint &w) {
            exportByMail(w, QStringLiteral("a@cliente.pt"), [&] {
                // From the preview the message has a second line naming the two settings; the
                // device's own delivery shows it without that line.
                prompts().expectMessage(printing::kMailSettingsMissing + QStringLiteral("\r\n[From] / [Server]"),
                                        forms::vbOK);
            });
        });
        EXPECT_EQ(m_smtp.count(), 0);
        EXPECT_FALSE(finished());
        expectNothingLeftAndTheSessionKept();
    }
}

TEST_F(PdfMailTest, CancelGivesTheFailureAndNoCompletion)
{
    preview([&](WVSPrint &w) {
        exportByMail(w, QStringLiteral("a@cliente.pt"), [&] {
            // Registered in the order they come up: the mail window first, then the failure
            // message after it has been cancelled.
            expectTheMailWindow();
            // Waits until the window's label has a text, so the click lands on a sending already
            // under way and not on a window that has only just opened.
            whileSending([](printing::frmSendMail &mail) { QTest::mouseClick(mail.cmdCancelar(), Qt::LeftButton); });
            prompts().expectMessage(QStringLiteral("Não foi possível enviar E-mail\rEnvio cancelado."), forms::vbOK);
        });
    });
    EXPECT_EQ(m_smtp.count(), 0);
    EXPECT_FALSE(finished());
    expectNothingLeftAndTheSessionKept();
}

TEST_F(PdfMailTest, TheDialogsTwoAddressButtons)
{
    // Two customers with addresses, which become the two entries ticked in the picker below.
    exec(QStringLiteral("insert into Clientes (Codigo, Descricao, Email) values ('C1', 'Alfa SA', 'alfa@x.pt'), "
                        "('C2', 'Beta', 'beta@x.pt')"));
    preview([&](WVSPrint &w) {
        // Written out instead of using exportByMail, which always types recipients and exports;
        // here the dialog is left with its cancel button.
        prompts().expectWindow(QString::fromLatin1(WVSExportPDF::FormName), [&](QWidget &d) {
            auto &dialog = static_cast<WVSExportPDF &>(d);
            test::showActive(dialog);
            clickOption(dialog.optMail());
            ASSERT_TRUE(dialog.cmdMailPravenor()->isEnabled());
            // "&X": the customers' and suppliers' addresses replace the box's.
            dialog.txtMail()->setText(QStringLiteral("velho@x.pt"));
            prompts().expectWindow(QStringLiteral("WBrowseForOutLookContacts"), [](QWidget &p) {
                auto &picker = static_cast<printing::WBrowseForOutLookContacts &>(p);
                // Rows count from 1, so these are the two customers. Their addresses come back in
                // list order, joined by a comma and a space.
                picker.lvwContacts()->setChecked(1, true);
                picker.lvwContacts()->setChecked(2, true);
                QTest::mouseClick(picker.cmdSelecionar(), Qt::LeftButton);
            });
            QTest::mouseClick(dialog.cmdMailPravenor(), Qt::LeftButton);
            EXPECT_EQ(dialog.txtMail()->text(), QStringLiteral("alfa@x.pt, beta@x.pt"));
            EXPECT_EQ(dialog.focusWidget(), dialog.txtMail());
            // "...": no address book configured, and the box is emptied.
            prompts().expectMessage(QStringLiteral("429 - "), forms::vbOK);
            prompts().expectMessage(QStringLiteral("Não foi possível ler os contactos!"), forms::vbOK);
            QTest::mouseClick(dialog.cmdPM(), Qt::LeftButton);
            EXPECT_EQ(dialog.txtMail()->text(), QString());
            // Leaves the dialog without exporting, so the server must have received nothing by the
            // end.
            QTest::mouseClick(dialog.cmdCancelar(), Qt::LeftButton);
        });
        QTest::mouseClick(toolbarButton(w, 10), Qt::LeftButton);
    });
    EXPECT_EQ(m_smtp.count(), 0);
}

// The print device's own mail delivery (Show with recipients), as the
// layout printer uses it.
class DeviceMailTest : public PdfMailTest {
protected:
    // Sends within the call to Show, without a preview, so a test must register the prompts it
    // expects before calling this.
    void showByMail(const QString &name, const QString &recipients)
    {
        cPrinter p;
        QString screen = QStringLiteral("S");
        ASSERT_EQ(p.init(nullptr, name, 1, screen), 0);
        // The count of 20 keeps the listing to one page, where the default used by the preview
        // gives three.
        ASSERT_TRUE(test::composeListing(p, 20));
        p.Show(false, 0, true, QString(), recipients);
    }
};

// The colon and the slash become "_" and "ó" becomes "o": "Relatório: Pólo/Norte" arrives as
// "Relatorio_ Polo_Norte.pdf". The space after the ";" does not keep the second address from
// counting, so there are two recipients.
TEST_F(DeviceMailTest, TheDocumentGoesUnderItsPlainName)
{
    expectTheMailWindow();
    showByMail(QStringLiteral("Relatório: Pólo/Norte"), QStringLiteral("a@cliente.pt; b@cliente.pt"));
    ASSERT_EQ(m_smtp.count(), 1);
    EXPECT_EQ(m_smtp.envelope(1).value(QStringLiteral("rcpt")).toArray().size(), 2);
    const QJsonArray files = m_smtp.message(1).value(QStringLiteral("attachments")).toArray();
    ASSERT_EQ(files.size(), 1);
    EXPECT_EQ(files[0].toObject().value(QStringLiteral("name")).toString(), QStringLiteral("Relatorio_ Polo_Norte.pdf"));
    EXPECT_EQ(test::pdfPageCount(attachmentFile(files[0].toObject())), 1);
    expectNothingLeftAndTheSessionKept();
}

TEST_F(DeviceMailTest, AReceiptNeedsAnAddressToSendItTo)
{
    struct Case {
        // A piece of SQL with its own quotes, so that NULL can stand beside real strings.
        const char *address;
        QString header;
    };
    // The receipt is switched on in all three cases. A NULL or blank address leaves the header
    // out, yet the message is still sent.
    const QList<Case> cases = {{"NULL", QString()}, {"' '", QString()},
                               {"'recibo@empresa.pt'", QStringLiteral("recibo@empresa.pt")}};
    int n = 0;
    for (const Case &c : cases) {
        exec(QStringLiteral("update ParamGeral set EMail_RecebeRecibo=1, EMail_Recibo=") + QLatin1String(c.address));
        expectTheMailWindow();
        showByMail(QStringLiteral("Guia"), QStringLiteral("a@cliente.pt"));
        // One server serves all the cases, so the count goes up by one each time and n is also the
        // number of the message to read.
        ASSERT_EQ(m_smtp.count(), ++n);
        EXPECT_EQ(m_smtp.message(n).value(QStringLiteral("receipt")).toString(), c.header) << c.address;
    }
}

TEST_F(DeviceMailTest, AnAddressWithALineBreakIsRefused)
{
    // The mail window does open; the refusal is the message that follows it.
    expectTheMailWindow();
    prompts().expectMessage(QStringLiteral("O campo \"Para\" tem uma quebra de linha."), forms::vbOK);
    // The text after the line break has the form of an SMTP command naming another recipient. The
    // address must be refused whole, so the first recipient gets nothing either.
    showByMail(QStringLiteral("Guia"), QStringLiteral("a@cliente.pt\r\nRCPT TO:<intruso@fora.pt>"));
    EXPECT_EQ(m_smtp.count(), 0);
    expectNothingLeftAndTheSessionKept();
}

TEST_F(DeviceMailTest, NoSignatureWithoutACertificateNameOrWithoutTheComponent)
{
    const QByteArray p12 = makePkcs12(QStringLiteral("p"));
    // A name of only blanks counts as no name, although the certificate and its password are in
    // place.
    useCertificate(p12, QStringLiteral("p"), QStringLiteral(" "));
    expectTheMailWindow();
    showByMail(QStringLiteral("Sem nome"), QStringLiteral("a@cliente.pt"));
    // Brings back a real file name, so the missing component is the only reason left for the
    // second document to go unsigned.
    useCertificate(p12, QStringLiteral("p"));
    // The removal affects the whole process; the base TearDown registers the components again.
    components::ComponentRegistry::instance().remove(printing::kPdfSignProgId);
    expectTheMailWindow();
    showByMail(QStringLiteral("Sem componente"), QStringLiteral("a@cliente.pt"));
    ASSERT_EQ(m_smtp.count(), 2);
    // The server numbers its messages from 1, in the order in which they were received.
    for (int n = 1; n <= 2; ++n) {
        const QJsonArray files = m_smtp.message(n).value(QStringLiteral("attachments")).toArray();
        ASSERT_EQ(files.size(), 1);
        EXPECT_TRUE(pdfsig(attachmentFile(files[0].toObject())).contains(QStringLiteral("does not contain any signatures")));
    }
}

TEST_F(DeviceMailTest, TheSiblingProgramsSettingsCountOnlyAllFourTogether)
{
    // Writes to the "WBelmoro" settings, outside the database, which is why the base TearDown
    // deletes that section.
    const auto store = [](const char *key, const QString &value) {
        settings::saveSetting(QStringLiteral("WBelmoro"), QStringLiteral("Config"), QString::fromLatin1(key), value);
    };
    // Three of the four: ParamGeral's stand.
    store("SMTPServer", QStringLiteral("outro.servidor.pt"));
    store("SMTPLogin", QStringLiteral("outro"));
    store("SMTPFrom", QStringLiteral("outro@empresa.pt"));
    // SMTPPassword is the one still missing, so the three stored values are ignored as a group and
    // not mixed with ParamGeral's.
    printing::MailSettings s = printing::readMailSettings();
    EXPECT_EQ(s.server, QStringLiteral("127.0.0.1"));
    // ParamGeral holds this password encrypted, and it is read back here in plain text.
    EXPECT_EQ(s.password, QString::fromLatin1(test::FakeSmtpServer::kPassword));
    // All four (the password as the sibling keeps it), with ParamGeral empty.
    exec(QStringLiteral("update ParamGeral set EMail_SMTPServer=NULL, EMail_SMTPLogin=NULL, EMail_SMTPPassword=NULL, "
                        "EMail_SMTPFrom=NULL"));
    store("SMTPServer", QStringLiteral("127.0.0.1"));
    store("SMTPLogin", QString::fromLatin1(test::FakeSmtpServer::kLogin));
    // Stored here as plain text, unlike the encrypted password in ParamGeral.
    store("SMTPPassword", QString::fromLatin1(test::FakeSmtpServer::kPassword));
    s = printing::readMailSettings();
    EXPECT_EQ(s.login, QStringLiteral("ana"));
    EXPECT_EQ(s.sender, QStringLiteral("outro@empresa.pt"));
    expectTheMailWindow();
    showByMail(QStringLiteral("Guia"), QStringLiteral("a@cliente.pt"));
    ASSERT_EQ(m_smtp.count(), 1);
    EXPECT_EQ(m_smtp.envelope(1).value(QStringLiteral("from")).toString(), QStringLiteral("outro@empresa.pt"));
    // Missing server or sender: the device's message (one line) and nothing sent.
    settings::deleteSetting(QStringLiteral("WBelmoro"), QStringLiteral("Config"));
    // ParamGeral's four columns are still NULL from the update above, so with the section deleted
    // neither source gives a server or a sender.
    prompts().expectMessage(printing::kMailSettingsMissing, forms::vbOK);
    showByMail(QStringLiteral("Guia"), QStringLiteral("a@cliente.pt"));
    EXPECT_EQ(prompts().records().last().text, printing::kMailSettingsMissing);
    // Still the one message from the sending before.
    EXPECT_EQ(m_smtp.count(), 1);
    expectNothingLeftAndTheSessionKept();
}

} // namespace pdf_mail_test
