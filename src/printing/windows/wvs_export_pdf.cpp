#include "printing/windows/wvs_export_pdf.h"

#include "core/ediv/ediv.h"
#include "core/lookup/field_lookup.h"
#include "core/session/session_state.h"
#include "platform/app_info.h"
#include "platform/forms/constants.h"
#include "platform/forms/control_events.h"
#include "platform/forms/prompt_service.h"
#include "platform/forms/run_time.h"
#include "platform/forms/units.h"
#include "platform/runtime/rt_error.h"
#include "printing/windows/tab_order.h"
#include "platform/print/pdf_converter.h"
#include "platform/print/preview_control.h"
#include "platform/print/preview_document.h"
#include "platform/settings/settings_store.h"
#include "printing/device/pdf_delivery.h"
#include "printing/windows/background_window.h"

#include <QCheckBox>
#include <QCoreApplication>
#include <QDir>
#include <QFileDialog>
#include <QFileInfo>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>

namespace wd::printing {

namespace wvs_export_pdf_cpp {

const QString kSection = QStringLiteral("Exporta");
const QString kFolderKey = QStringLiteral("ExportaPDF");
const QString kMailKey = QStringLiteral("Mail");

// The folder part of a path, up to and including its last separator; "" without one.
QString folderOf(const QString &path)
{
    const qsizetype cut = std::max(path.lastIndexOf(QLatin1Char('/')), path.lastIndexOf(QLatin1Char('\\')));
    return cut < 0 ? QString() : path.left(cut + 1);
}

QString withSeparator(QString folder)
{
    if (!folder.endsWith(QLatin1Char('/')) && !folder.endsWith(QLatin1Char('\\')))
        folder += QLatin1Char('/');
    return folder;
}

QPushButton *button(const QString &caption, const QString &name, QWidget *parent)
{
    auto *b = new QPushButton(caption, parent);
    b->setObjectName(name);
    return b;
}

} // namespace wvs_export_pdf_cpp

WVSExportPDF::WVSExportPDF() : Form(QString::fromLatin1(FormName))
{
    using wvs_export_pdf_cpp::button;
    setCaption(QStringLiteral("Selecione o Destino :"));
    setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint);
    setKeyPreview(true);

    m_optDisco = new QRadioButton(QStringLiteral("&Localização em Disco"), this);
    m_optDisco->setObjectName(QStringLiteral("optDisco"));
    m_fraDisco = new QGroupBox(this);
    m_fraDisco->setObjectName(QStringLiteral("fraDisco"));
    m_lblPath = new QLabel(m_fraDisco);
    m_lblPath->setObjectName(QStringLiteral("lblPath"));
    m_lblPath->setFrameShape(QFrame::Panel);
    m_lblPath->setFrameShadow(QFrame::Sunken);
    m_lblPath->setMinimumWidth(forms::twipsToPixels(5600));
    m_lblPath->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Preferred);
    m_lblPath->setTextInteractionFlags(Qt::NoTextInteraction);
    m_cmdPath = button(QStringLiteral("..."), QStringLiteral("cmdPath"), m_fraDisco);
    m_chkEnviarQEM = new QCheckBox(QStringLiteral("Enviar por QEM"), m_fraDisco);
    m_chkEnviarQEM->setObjectName(QStringLiteral("chkEnviarQEM"));
    auto *disk = new QGridLayout(m_fraDisco);
    disk->addWidget(m_lblPath, 0, 0);
    disk->addWidget(m_cmdPath, 0, 1);
    disk->addWidget(m_chkEnviarQEM, 1, 0, 1, 2);

    m_optMail = new QRadioButton(QStringLiteral("&E-mail"), this);
    m_optMail->setObjectName(QStringLiteral("optMail"));
    m_fraMail = new QGroupBox(this);
    m_fraMail->setObjectName(QStringLiteral("fraMail"));
    m_txtMail = new QLineEdit(m_fraMail);
    m_txtMail->setObjectName(QStringLiteral("txtMail"));
    m_cmdPM = button(QStringLiteral("..."), QStringLiteral("cmdPM"), m_fraMail);
    m_cmdPM->setToolTip(QStringLiteral("Mails definidos nos contactos do OutLook"));
    m_cmdMailPravenor = button(QStringLiteral("&X"), QStringLiteral("cmdMailPravenor"), m_fraMail);
    m_cmdMailPravenor->setToolTip(QStringLiteral("Mails das contas de Clientes / Fornecedores"));
    auto *mail = new QHBoxLayout(m_fraMail);
    mail->addWidget(m_txtMail, 1);
    mail->addWidget(m_cmdPM);
    mail->addWidget(m_cmdMailPravenor);

    m_cmdExportar = button(QStringLiteral("&Exportar"), QStringLiteral("cmdExportar"), this);
    m_cmdCancelar = button(QStringLiteral("&Cancelar"), QStringLiteral("cmdCancelar"), this);
    auto *buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(m_cmdExportar);
    buttons->addWidget(m_cmdCancelar);

    auto *all = new QVBoxLayout(this);
    all->addWidget(m_optDisco);
    all->addWidget(m_fraDisco);
    all->addWidget(m_optMail);
    all->addWidget(m_fraMail);
    all->addLayout(buttons);
    setTabOrderOf({m_optDisco, m_cmdPath, m_chkEnviarQEM, m_optMail, m_txtMail, m_cmdPM, m_cmdMailPravenor,
                          m_cmdExportar, m_cmdCancelar});
    for (QWidget *tagged : std::initializer_list<QWidget *>{m_optDisco, m_optMail, m_txtMail, m_chkEnviarQEM,
                                                           m_cmdExportar, m_cmdCancelar})
        forms::setTag(tagged, QStringLiteral("1"));

    m_optDisco->setChecked(true);
    m_txtMail->setEnabled(false);
    m_cmdPM->setEnabled(false);
    m_cmdMailPravenor->setEnabled(false);
    m_chkEnviarQEM->setVisible(false);

    forms::resizeTwips(*this, 6975, 2895);
    resize(size().expandedTo(sizeHint()));
    setFixedSize(size());

    connect(m_optDisco, &QRadioButton::toggled, this, [this](bool on) {
        if (on)
            chooseDestination(true);
    });
    connect(m_optMail, &QRadioButton::toggled, this, [this](bool on) {
        if (on)
            chooseDestination(false);
    });
    connect(m_cmdPath, &QPushButton::clicked, this, &WVSExportPDF::choosePath);
    connect(m_cmdPM, &QPushButton::clicked, this, [this] { pickAddresses(false); });
    connect(m_cmdMailPravenor, &QPushButton::clicked, this, [this] { pickAddresses(true); });
    connect(m_cmdExportar, &QPushButton::clicked, this, &WVSExportPDF::exportar);
    connect(m_cmdCancelar, &QPushButton::clicked, this, [this] { unload(); });
}

void WVSExportPDF::onLoad()
{
    gEDiv().CenterForm(*this, nullptr);
    // The exchange box shows only when the company takes part in the exchange.
    QString code;
    try {
        code = LeCampoTabela(QStringLiteral("QueltComNet_Config"), QStringLiteral("Codigo"), QString(), QString(),
                             QString(), gConnEmpresa());
    } catch (const RtError &) {
    }
    m_chkEnviarQEM->setVisible(!code.trimmed().isEmpty());
}

void WVSExportPDF::onDeactivate() { sendBackgroundPictureBehind(); }

QString WVSExportPDF::documentName() const
{
    return m_vp && m_vp->window() ? m_vp->window()->windowTitle() : QString();
}

QString WVSExportPDF::cleanedDocumentName() const { return gEDiv().CheckFileName(documentName()); }

void WVSExportPDF::ShowExport(print::PreviewControl *VsPrinterCTL)
{
    using namespace wvs_export_pdf_cpp;
    m_vp = VsPrinterCTL;
    const QString stored = settings::getSetting(appName(), kSection, kFolderKey);
    if (!stored.trimmed().isEmpty()) {
        m_initialFolder = stored;
        m_lblPath->setText(stored + cleanedDocumentName() + QStringLiteral(".pdf"));
    } else {
        m_initialFolder = QCoreApplication::applicationDirPath();
        m_lblPath->setText(withSeparator(m_initialFolder) + cleanedDocumentName() + QStringLiteral(".pdf"));
    }
    m_txtMail->setText(settings::getSetting(appName(), QString::fromLatin1(FormName), kMailKey));
    showForm(forms::ShowMode::Modal);
}

void WVSExportPDF::chooseDestination(bool disk)
{
    gEDiv().EnableFrame(*this, *m_fraDisco, disk);
    gEDiv().EnableFrame(*this, *m_fraMail, !disk);
}

void WVSExportPDF::onKeyPress(int &keyAscii)
{
    QWidget *active = activeControl();
    if (active == m_optDisco && keyAscii == forms::vbKeyEscape) {
        keyAscii = 0;
        return;
    }
    gEDiv().ControlEnter(keyAscii, active ? forms::tag(active) : QString());
}

void WVSExportPDF::choosePath()
{
    QString proposed;
    try {
        proposed = cleanedDocumentName() + QStringLiteral(".pdf");
    } catch (const RtError &) {
        proposed.clear();
    }
    QFileDialog dialog(this, QStringLiteral("Indique o Ficheiro a Exportar:"), m_initialFolder);
    dialog.setObjectName(QStringLiteral("digFiles"));
    dialog.setAcceptMode(QFileDialog::AcceptSave);
    dialog.setNameFilter(QStringLiteral("Adobe Acrobat (*.pdf)"));
    dialog.setOption(QFileDialog::DontConfirmOverwrite, true);
    dialog.setOption(QFileDialog::DontUseNativeDialog, true);
    dialog.selectFile(proposed);
    const bool chosen = forms::PromptService::instance().execDialog(dialog, QStringLiteral("Indique o Ficheiro a Exportar:"))
        == QDialog::Accepted;
    const QStringList files = dialog.selectedFiles();
    m_lblPath->setText(chosen && !files.isEmpty() ? files.first() : proposed);
    m_cmdExportar->setFocus(Qt::OtherFocusReason);
}

void WVSExportPDF::pickAddresses(bool fromCustomersAndSuppliers)
{
    m_txtMail->setText(gEDiv().BrowseForOutLookContacts(fromCustomersAndSuppliers));
    m_txtMail->setFocus(Qt::OtherFocusReason);
}

void WVSExportPDF::exportar()
{
    using namespace wvs_export_pdf_cpp;
    settings::saveSetting(appName(), QString::fromLatin1(FormName), kMailKey, m_txtMail->text());
    if (!m_vp)
        return;
    if (m_optDisco->isChecked()) {
        QString path = m_lblPath->text().trimmed();
        if (path.isEmpty()) {
            forms::msgBox(QStringLiteral("Não pode exportar sem indicar a localização do ficheiro!"),
                          forms::vbExclamation);
            return;
        }
        // A bare name (the Save dialog cancelled) belongs in the folder it proposed.
        if (QFileInfo(path).isRelative()) {
            path = QDir(m_initialFolder).filePath(path);
            m_lblPath->setText(path);
        }
        forms::setMousePointer(forms::MousePointer::Hourglass);
        QFile::remove(path);
        print::PdfConverter().convert(m_vp->document(), path);
        forms::setMousePointer(forms::MousePointer::Default);
        if (!QFileInfo::exists(path))
            forms::msgBox(QStringLiteral("Não foi possível criar o ficheiro PDF!") + QLatin1Char('\r') + path,
                          forms::vbCritical);
        else if (!m_chkEnviarQEM->isChecked())
            forms::msgBox(QStringLiteral("Exportação Terminada!"), forms::vbInformation);
    } else {
        const QString recipients = m_txtMail->text().trimmed();
        if (recipients.isEmpty()) {
            forms::setMousePointer(forms::MousePointer::Default);
            forms::msgBox(QStringLiteral("Não pode Exportar Sem Indicar o Destinatário!"), forms::vbExclamation,
                          QStringLiteral("Atenção:"));
            m_txtMail->setFocus(Qt::OtherFocusReason);
            return;
        }
        if (const PreviewMailSender &send = previewMailSender()) {
            forms::setMousePointer(forms::MousePointer::Hourglass);
            // A message that did not go has been reported already.
            const bool sent = send(m_vp->document(), documentName(), recipients);
            if (sent && !m_chkEnviarQEM->isChecked())
                forms::msgBox(QStringLiteral("Exportação Terminada!"), forms::vbInformation);
        } else {
            tellMailNotAvailable();
        }
    }
    forms::setMousePointer(forms::MousePointer::Default);
    unload();
}

void WVSExportPDF::onUnload(bool &cancel)
{
    Q_UNUSED(cancel)
    settings::saveSetting(appName(), wvs_export_pdf_cpp::kSection, wvs_export_pdf_cpp::kFolderKey,
                          wvs_export_pdf_cpp::folderOf(m_lblPath->text()));
}

} // namespace wd::printing
