#pragma once

// "Documento de Transporte": the customer transport document of the products
// an occurrence installed at the customer (taken out of the technician's
// pole), made and printed from the occurrence list, with the documents
// already made from the same occurrence.

#include "platform/forms/form.h"

#include <QString>
#include <QStringList>

class QCheckBox;
class QLabel;
class QLineEdit;
class QPushButton;

namespace wd::ado {
class Connection;
}
namespace wd::forms {
class ListView;
}

namespace wd::service {

class FrmMovOcorrenciasGuiaTransp : public forms::Form {
    Q_OBJECT
public:
    static constexpr const char *FormName = "frmMovOcorrencias_GuiaTransp";
    static inline const QString Caption = QStringLiteral("Documento de Transporte");
    static constexpr const char *ColunasProdutos = "Código,2000,,,Codigo/Descrição,4850,,,Descricao/";
    static constexpr const char *ColunasDocumentos =
        "Data,1000,,,Data/Tipo,650,C,,Tipo/Número,900,C,,Numero/Código AT,1050,,,AtDocCodeID/";
    // The types offered: customer documents that touch no account, stock, cash or bank.
    static inline const QString CondicaoTipos = QStringLiteral(
        " And Modulo='FC' and AfectaCli='NA' and AfectaSTK='NA' and AfectaCaixa='NA' and AfectaBan='NA' ");

    // Shows the form modally for the occurrence and unloads it when it is
    // hidden (after a posting) or closed.
    static void Abrir(const QString &strNumProcesso_);

    explicit FrmMovOcorrenciasGuiaTransp(const QString &strNumProcesso_ = {});

    // Both lists filled again for the occurrence: the products it installed
    // and the transport documents made from it.
    void CarregaProdutos();

    const QString &numProcesso() const { return m_strNumProcessoForm; }
    const QString &cliente() const { return m_strClienteForm; }

protected:
    void onLoad() override;
    void onKeyPress(int &keyAscii) override;
    void onQueryUnload(bool &cancel, forms::UnloadMode mode) override;

private:
    void constroiControlos();
    void ligaEventos();
    void carregaDocumentos();
    void verificaTipo();
    void pesquisaTipo();
    bool tipoValido();
    void txtData_LostFocus();
    void txtNumero_LostFocus();
    void cmdProcessarImprimir_Click();
    void cmdImprimir_Click();
    // The posting of the checked products on `conn` (opened here), through
    // its commit; false when it ended before (refused, said and rolled back).
    bool processa(ado::Connection &conn, bool &transaccao, QString &strTipo, QString &strNumero, QString &strAno,
                  QString &strImpDoc, QString &strPoloTecnico);
    // What follows the commit: transport data, communication, print. The
    // reasons of the steps that refused.
    QStringList depoisDoCommit(const QString &strTipo, const QString &strNumero, const QString &strAno,
                               const QString &strImpDoc, const QString &strPoloTecnico, ado::Connection &conn);
    // After a committed document that did not go all the way: the list of
    // processed documents read again, so it can be printed from there.
    void documentoFeito();
    void focoSePossivel(QWidget *controlo);

    QString m_strNumProcessoForm;
    QString m_strClienteForm;
    bool m_blnProcessando = false;
    // A document was committed in this opening: no further one is made.
    bool m_processado = false;

    QLabel *Label3 = nullptr;
    QLineEdit *txtTipo = nullptr;
    QPushButton *cmdTipo = nullptr;
    QLabel *lblTipo = nullptr;
    QLabel *Label9_3 = nullptr;
    QLineEdit *txtData = nullptr;
    QLabel *Label9_0 = nullptr;
    QLineEdit *txtNumero = nullptr;
    QCheckBox *chkSemValor = nullptr;
    QLabel *Label1_0 = nullptr;
    forms::ListView *lvwProdutos = nullptr;
    QLabel *Label1_1 = nullptr;
    forms::ListView *lvwDocumentos = nullptr;
    QPushButton *cmdProcessarImprimir = nullptr;
    QPushButton *cmdFechar = nullptr;
    QPushButton *cmdImprimir = nullptr;
};

} // namespace wd::service
