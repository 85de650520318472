#pragma once

#include "edi/lines/dados_linha_edi.h"
#include "platform/forms/form.h"

#include <QMap>

class QLabel;
class QLineEdit;
class QPushButton;

namespace wd::edi {

// The modal dialog of a line's EDI data: the product's three framed labels,
// one box per field (tag "1", text selected on focus, checked on leaving),
// "&Continuar" at the bottom right; no close box, no cancel.
class FrmEdiLinha : public forms::Form {
    Q_OBJECT
public:
    FrmEdiLinha(const char *formName, const QString &caption, const QList<CampoLinhaEdi> &campos, int larguraTwips,
                int alturaTwips, bool seleccionaDatas);

    // Shows the line's values, the asked boxes editable, until "&Continuar";
    // the boxes' texts come back into the line.
    void pede(LinhaEdi &linha);
    QLineEdit *caixa(const char *controlo) const { return m_caixas.value(QLatin1String(controlo)); }

protected:
    void onLoad() override;
    void onDeactivate() override;
    void onKeyPress(int &keyAscii) override;

private:
    QList<CampoLinhaEdi> m_campos;
    QMap<QString, QLineEdit *> m_caixas;
    QLabel *m_lblProdutoCodigo = nullptr;
    QLabel *m_lblProdutoDescricao = nullptr;
    QLabel *m_lblProdutoEAN = nullptr;
    QPushButton *m_cmdContinuar = nullptr;
};

class frmEDI_FacturacaoCli_Produtos : public FrmEdiLinha {
    Q_OBJECT
public:
    static constexpr const char *FormName = "frmEDI_FacturacaoCli_Produtos";
    frmEDI_FacturacaoCli_Produtos();
    // The invoice line's EDI data: the product's defaults, asked for when an
    // ask flag is 1. Errors reach the caller.
    static LinhaEdi AbrirRegisto(const QString &strProduto);
    // The same when the customer has its EDI_Clientes row, read in the one
    // select with the product's; otherwise a line that does not exist.
    static LinhaEdi AbrirRegistoDoCliente(const QString &strProduto, const QString &strCliente);
};

class frmEDI_Encomendas_Produtos : public FrmEdiLinha {
    Q_OBJECT
public:
    static constexpr const char *FormName = "frmEDI_Encomendas_Produtos";
    frmEDI_Encomendas_Produtos();
    static LinhaEdi AbrirRegisto(const QString &strProduto);
};

} // namespace wd::edi
