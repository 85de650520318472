#pragma once

#include "platform/forms/form.h"

#include <QPointer>

class QCheckBox;
class QGroupBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QRadioButton;

namespace wd::print {
class PreviewControl;
}

namespace wd::printing {

// "Selecione o Destino :": turns the previewed document into a PDF file on
// disk, at a place the user chooses, or sends it by mail. The folder of the
// last export and the last recipients are kept per user.
class WVSExportPDF : public forms::Form {
    Q_OBJECT
public:
    static constexpr const char *FormName = "WVSExportPDF";
    WVSExportPDF();

    // Fills the dialog for the preview's control and shows it modally.
    void ShowExport(print::PreviewControl *VsPrinterCTL);

    QRadioButton *optDisco() const { return m_optDisco; }
    QRadioButton *optMail() const { return m_optMail; }
    QLabel *lblPath() const { return m_lblPath; }
    QPushButton *cmdPath() const { return m_cmdPath; }
    QCheckBox *chkEnviarQEM() const { return m_chkEnviarQEM; }
    QLineEdit *txtMail() const { return m_txtMail; }
    QPushButton *cmdPM() const { return m_cmdPM; }
    QPushButton *cmdMailPravenor() const { return m_cmdMailPravenor; }
    QPushButton *cmdExportar() const { return m_cmdExportar; }
    QPushButton *cmdCancelar() const { return m_cmdCancelar; }

protected:
    void onLoad() override;
    void onDeactivate() override;
    void onKeyPress(int &keyAscii) override;
    void onUnload(bool &cancel) override;

private:
    QString documentName() const;
    QString cleanedDocumentName() const;
    void showPath(const QString &path);
    void chooseDestination(bool disk);
    void choosePath();
    void pickAddresses(bool fromCustomersAndSuppliers);
    void exportar();

    QPointer<print::PreviewControl> m_vp;
    QString m_initialFolder;
    QRadioButton *m_optDisco;
    QGroupBox *m_fraDisco;
    QLabel *m_lblPath;
    QPushButton *m_cmdPath;
    QCheckBox *m_chkEnviarQEM;
    QRadioButton *m_optMail;
    QGroupBox *m_fraMail;
    QLineEdit *m_txtMail;
    QPushButton *m_cmdPM;
    QPushButton *m_cmdMailPravenor;
    QPushButton *m_cmdExportar;
    QPushButton *m_cmdCancelar;
};

} // namespace wd::printing
