#pragma once

#include "edi/headers/cabecalho_encomenda_edi.h"
#include "platform/forms/form.h"

#include <QMap>

class QComboBox;
class QLabel;
class QLineEdit;

namespace wd::edi {

// "Facturação Electrónica (Encerramento do Documento - Encomendas)": the EDI
// header of an order, shown when an ask flag of the supplier is 1.
class frmEDI_Encomendas : public forms::Form {
    Q_OBJECT
public:
    static constexpr const char *FormName = "frmEDI_Encomendas";
    frmEDI_Encomendas();

    // strCliFor: the order's kind ("F" reads the supplier's defaults).
    static CabecalhoEncomendaEdi AbrirRegisto(const QString &strCliente, const QString &strObservacaoGeral,
                                              const QString &strGDataPrevistaEntrega,
                                              const QString &strCliFor = QStringLiteral("F"));
    void pede(CabecalhoEncomendaEdi &cabecalho);

protected:
    void onLoad() override;
    void onDeactivate() override;
    void onKeyPress(int &keyAscii) override;

private:
    QLineEdit *novaCaixa(const QString &nome, int comprimento);
    QMap<QString, QLineEdit *> m_caixas;
    QComboBox *m_cmbTipoDocumento = nullptr;
    QComboBox *m_cmbTipoEncomenda = nullptr;
    QLabel *m_lblClienteCodigo = nullptr;
    QLabel *m_lblClienteDescricao = nullptr;
    QLabel *m_lblClienteEAN = nullptr;
};

} // namespace wd::edi
