#pragma once

// The report of the products that deleting a document leaves below zero
// although their stock is controlled: its stock-adding lines, each judged on
// its own against the current balance less its quantity. It informs and asks
// nothing; with nothing to list it is never shown.

#include "platform/forms/form.h"

class QLabel;
class QPushButton;

namespace wd::forms {
class ListView;
}
namespace wd::ado {
class Recordset;
}

namespace wd::fiscal {

class frmFacturaRelatorioEliminacao : public forms::Form {
    Q_OBJECT
public:
    static constexpr const char *FormName = "frmFacturaRelatorioEliminacao";
    static constexpr const char16_t *Caption = u"Relatório de Eliminação de Movimentos de Produtos";

    frmFacturaRelatorioEliminacao();

    // Lists the lines of the document that would leave their product below
    // zero and shows the report modally until it is closed; returns at once
    // when there is none. A blank year examines every year's lines of that
    // type and number, a product only its lines; strSQL_Adicional continues
    // the query's conditions (" and ..."), as the calling routine writes it.
    // Called while the document's lines still count in the balances.
    static void Relatorio(const QString &strTipo, const QString &strNumero, const QString &strAno,
                          const QString &strProduto = {}, const QString &strSQL_Adicional = {});

    forms::ListView *lvwProdutos() const { return m_lvwProdutos; }
    QPushButton *cmdFechar() const { return m_cmdFechar; }

protected:
    void onLoad() override;
    void onKeyPress(int &keyAscii) override;
    void onDeactivate() override;

private:
    void preencheLista(const QString &strTipo, const QString &strNumero, const QString &strAno,
                       const QString &strProduto, const QString &strSQL_Adicional);
    void examinaLinha(const ado::Recordset &rs);

    QLabel *m_label1 = nullptr;
    forms::ListView *m_lvwProdutos = nullptr;
    QPushButton *m_cmdFechar = nullptr;
};

} // namespace wd::fiscal
