#include "printing/windows/frm_print_dlg.h"

#include "core/ediv/ediv.h"
#include "platform/app_info.h"
#include "platform/forms/control_events.h"
#include "platform/forms/run_time.h"
#include "platform/forms/units.h"
#include "platform/print/printer_catalogue.h"
#include "platform/settings/settings_store.h"
#include "printing/device/step_errors.h"
#include "printing/outside/sel_printers.h"
#include "printing/spooler/ctrl_printers.h"
#include "printing/windows/background_window.h"

#include <QCheckBox>
#include <QHBoxLayout>
#include <QListWidget>
#include <QPushButton>
#include <QVBoxLayout>

namespace wd::printing {

namespace frm_print_dlg_cpp {

const QString kApenasUtilizador = QStringLiteral("ApenasImpressorasUtilizador");

QString valorDe(const QCheckBox *c) { return c->isChecked() ? QStringLiteral("1") : QStringLiteral("0"); }

} // namespace frm_print_dlg_cpp

frmPrintDlg::frmPrintDlg() : Form(QString::fromLatin1(FormName))
{
    setCaption(QStringLiteral("Impressoras Disponíveis"));
    setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowCloseButtonHint);
    setKeyPreview(true);

    m_lstLista = new QListWidget(this);
    m_lstLista->setObjectName(QStringLiteral("lstLista"));
    m_lstLista->setSortingEnabled(true);
    QPalette yellow = m_lstLista->palette();
    yellow.setColor(QPalette::Base, QColor(255, 255, 192));
    m_lstLista->setPalette(yellow);
    QFont listFont = m_lstLista->font();
    listFont.setPointSizeF(9.75);
    m_lstLista->setFont(listFont);
    m_lstLista->setMinimumSize(forms::twipsToPixels(5400), forms::twipsToPixels(2200));

    m_cmdSelecionar = new QPushButton(QStringLiteral("&Selecionar Impressora"), this);
    m_cmdSelecionar->setObjectName(QStringLiteral("cmdSelecionar"));
    m_cmdSelecionar->setDefault(true);
    QFont bold = m_cmdSelecionar->font();
    bold.setBold(true);
    m_cmdSelecionar->setFont(bold);
    m_cmdCancelar = new QPushButton(QStringLiteral("&Cancelar"), this);
    m_cmdCancelar->setObjectName(QStringLiteral("cmdCancelar"));
    m_chkApenasUtilizador = new QCheckBox(
        QStringLiteral("Apenas visualizar as Impressoras disponíveis para este Utilizador de Sistema"), this);
    m_chkApenasUtilizador->setObjectName(QStringLiteral("chkApenasImpressorasUtilizador"));
    m_chkNovaAPI = new QCheckBox(QStringLiteral("Método alternativo para selecção de Impressoras"), this);
    m_chkNovaAPI->setObjectName(QStringLiteral("chkSelecPrinterNovaAPI"));

    auto *buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(m_cmdSelecionar);
    buttons->addWidget(m_cmdCancelar);
    auto *all = new QVBoxLayout(this);
    all->addWidget(m_lstLista, 1);
    all->addWidget(m_chkApenasUtilizador);
    all->addWidget(m_chkNovaAPI);
    all->addLayout(buttons);
    for (QWidget *w : std::initializer_list<QWidget *>{m_lstLista, m_cmdSelecionar, m_cmdCancelar,
                                                      m_chkApenasUtilizador, m_chkNovaAPI})
        forms::setTag(w, QStringLiteral("1"));
    resize(sizeHint());
    setFixedSize(size());

    connect(m_cmdSelecionar, &QPushButton::clicked, this, [this] {
        const QListWidgetItem *item = m_lstLista->currentItem();
        SelectPrinter(item ? item->text() : QString());
        m_escolheu = true;
        hide();
    });
    connect(m_cmdCancelar, &QPushButton::clicked, this, [this] { hide(); });
}

void frmPrintDlg::onLoad()
{
    using namespace frm_print_dlg_cpp;
    runStep([&] { gEDiv().CenterForm(*this, nullptr); });
    m_chkApenasUtilizador->setChecked(
        settings::getSetting(appName(), QString::fromLatin1(FormName), kApenasUtilizador, QStringLiteral("0"))
            .trimmed()
            .toDouble()
        != 0);
    m_chkNovaAPI->setChecked(alternativaPrint());
    if (m_chkApenasUtilizador->isChecked()) {
        CarregarImpressorasUtilizador();
        return;
    }
    ignoringErrors([&] {
        for (const QString &name : GetProfileKeys(QStringLiteral("PrinterPorts"))) {
            if (!name.trimmed().isEmpty())
                m_lstLista->addItem(name);
        }
    });
    seleccionaActual(print::printerCatalogue().defaultPrinter());
}

void frmPrintDlg::CarregarImpressorasUtilizador()
{
    // The preview control's device names at indices 0 to 50.
    ignoringErrors([&] {
        m_lstLista->clear();
        for (int i = 0; i <= 50; ++i) {
            const QString name = print::printerCatalogue().printerName(i);
            if (!name.trimmed().isEmpty())
                m_lstLista->addItem(name);
        }
    });
    seleccionaActual(print::printerCatalogue().defaultPrinter());
}

void frmPrintDlg::seleccionaActual(const QString &actual)
{
    // Each entry is selected while it is compared: with no match the last stays.
    for (int i = 0; i < m_lstLista->count(); ++i) {
        m_lstLista->setCurrentRow(i);
        if (m_lstLista->item(i)->text().compare(actual, Qt::CaseInsensitive) == 0)
            return;
    }
}

bool frmPrintDlg::ShowPrinters()
{
    m_escolheu = false;
    forms::doEvents();
    showForm(forms::ShowMode::Modal);
    forms::doEvents();
    forms::setMousePointer(forms::MousePointer::Default);
    return m_escolheu;
}

bool frmPrintDlg::SelectPrinter(const QString &strNomeImpressoara)
{
    forms::setMousePointer(forms::MousePointer::Hourglass);
    ignoringErrors([&] {
        if (m_chkNovaAPI->isChecked()) {
            tornaImpressoraPorDefeito(strNomeImpressoara, true);
        } else {
            // The platform is never the one of the attribute method.
            QString name = strNomeImpressoara;
            SetDefaultPrinterByProfile(name);
        }
    });
    forms::setMousePointer(forms::MousePointer::Default);
    return true;
}

void frmPrintDlg::onDeactivate() { sendBackgroundPictureBehind(); }

void frmPrintDlg::onKeyPress(int &keyAscii)
{
    if (keyAscii == 27) {
        keyAscii = 0;
        hide();
        return;
    }
    QWidget *active = activeControl();
    gEDiv().ControlEnter(keyAscii, active ? forms::tag(active) : QString());
}

void frmPrintDlg::onUnload(bool &cancel)
{
    using namespace frm_print_dlg_cpp;
    Q_UNUSED(cancel)
    ignoringErrors([&] {
        settings::saveSetting(appName(), QString::fromLatin1(FormName), kApenasUtilizador,
                              valorDe(m_chkApenasUtilizador));
        settings::saveSetting(QStringLiteral("WPravenor"), QStringLiteral("Impressoras"),
                              QStringLiteral("AlternativaPrint"), valorDe(m_chkNovaAPI));
    });
}

} // namespace wd::printing
