#pragma once

#include "edi/headers/cabecalho_factura_edi.h"
#include "platform/forms/form.h"

#include <QMap>

class QLabel;
class QLineEdit;
class QPushButton;

namespace wd::edi {

// "Facturação Electrónica (Encerramento do Documento)": the EDI header of a
// customer invoice, shown when an ask flag of the customer is 1.
class frmEDI_FacturacaoCli : public forms::Form {
    Q_OBJECT
public:
    static constexpr const char *FormName = "frmEDI_FacturacaoCli";
    frmEDI_FacturacaoCli();

    // The header's values: the customer's defaults, asked for by its flags.
    static CabecalhoFacturaEdi AbrirRegisto(const QString &strCliente, const QString &strNumEncCliente,
                                            const QString &strNumEnc_CliMovEnc);
    void pede(CabecalhoFacturaEdi &cabecalho);
    QLineEdit *caixa(const QString &nome) const { return m_caixas.value(nome); }

protected:
    void onLoad() override;
    void onDeactivate() override;
    void onKeyPress(int &keyAscii) override;

private:
    QLineEdit *novaCaixa(const QString &nome, int comprimento);
    QMap<QString, QLineEdit *> m_caixas;
    QLabel *m_lblClienteCodigo = nullptr;
    QLabel *m_lblClienteDescricao = nullptr;
    QLabel *m_lblClienteEAN = nullptr;
    QPushButton *m_cmdContinuar = nullptr;
};

// "Manutenção de Dados EDI": the customer-order data an invoice without a
// linked order lacks.
class frmEDI_AdicionarDadosManuais : public forms::Form {
    Q_OBJECT
public:
    static constexpr const char *FormName = "frmEDI_AdicionarDadosManuais";
    frmEDI_AdicionarDadosManuais();

    static void AbrirDados(QString &strNumeroEncomendaCliente, QString &strCodigoEAN, QString &strEAN_Facturar_EDI);

protected:
    void onLoad() override;
    void onDeactivate() override;
    void onKeyPress(int &keyAscii) override;

private:
    QLineEdit *m_txtNumeroEncomenda = nullptr;
    QLineEdit *m_txtCodigoFornecedor = nullptr;
    QLineEdit *m_txtEAN_Facturar = nullptr;
};

} // namespace wd::edi
