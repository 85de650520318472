#pragma once

// "Exportação de Ficheiros (QueltComNet)": exports one document or item to an
// exchange partner as one message. Exporta_Documento decides in silence
// whether the message may go, fills the window and shows it modal (the user
// presses "&Exportar") or exports at once without showing anything.

#include "platform/forms/form.h"

class QCheckBox;
class QComboBox;
class QLabel;
class QPlainTextEdit;
class QPushButton;
class QTabWidget;

namespace wd::forms {
class ListView;
}

namespace wd::exchange {

class frmQueltComNet_Exporta : public forms::Form {
    Q_OBJECT
public:
    static constexpr const char *FormName = "frmQueltComNet_Exporta";
    frmQueltComNet_Exporta();
    ~frmQueltComNet_Exporta() override;

    // A refused call shows and posts nothing and says nothing; the window is
    // unloaded when the call returns. Database errors of the checks reach
    // the caller. LVW_Lista may be null (no list).
    void Exporta_Documento(const QString &strTipoTransac, const QString &strCodigoEntidade,
                           const QString &strTipoDocumento, const QString &strNumDocumento,
                           const QString &strGDataDocumento, const QString &strTexto, const QString &strCliFor,
                           bool blnModuloVendedores, forms::ListView *LVW_Lista, const QString &strAnexo1,
                           const QString &strNomeFicheiro1, const QString &strAnexo2,
                           const QString &strNomeFicheiro2, const QString &strCodigoEntidade_QEM,
                           bool blnMostraFORM);

protected:
    void onLoad() override;
    void onQueryUnload(bool &cancel, forms::UnloadMode mode) override;

private:
    void buildControls();
    void buildDocumentPage(QWidget &page);
    bool configuracaoPresente() const;
    bool passaVerificacoes(const QString &codigo, const QString &entidade, const QString &tipoDocumento,
                           const QString &cliFor) const;
    void preenche(const QString &strTipoTransac, const QString &strCodigoEntidade, const QString &strTipoDocumento,
                  const QString &strNumDocumento, const QString &strGDataDocumento, const QString &strTexto,
                  const QString &strCodigoEntidade_QEM, forms::ListView *LVW_Lista);
    void cmdExportar_Click();
    bool exporta();
    void cmdFechar_Click();
    // The posting's report in lblCabecalho and its message in rtfFicheiro.
    void mostraRelatorio();
    void mostraErro(const QString &texto);

    QTabWidget *tabPagina = nullptr;
    QComboBox *cmbTipo = nullptr;
    QLabel *lblTipoDoc = nullptr;
    QLabel *lblNumero = nullptr;
    QLabel *lblData = nullptr;
    QLabel *lblCabecalho = nullptr;
    QPushButton *cmdExportar = nullptr;
    QPushButton *cmdFechar = nullptr;
    QCheckBox *chkFechaJanela = nullptr;
    QPlainTextEdit *rtfFicheiro = nullptr;
    QPlainTextEdit *rtfTextoGeralApoio = nullptr;
    forms::ListView *lvwListaTMP = nullptr;
    QLabel *lblCodigoEntidade = nullptr;
    QLabel *lblCodigoEntidade_QEM = nullptr;

    // Kept for the export click, as Exporta_Documento received them.
    QString m_cliFor;
    bool m_moduloVendedores = false;
    QString m_anexo1, m_nomeFicheiro1, m_anexo2, m_nomeFicheiro2;
};

} // namespace wd::exchange
