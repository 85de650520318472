#pragma once

#include "platform/forms/form.h"

#include <QString>

class QLabel;
class QLineEdit;
class QPushButton;

namespace wd::forms {
class ListView;
}

namespace wd::records {

// "Produtos Equivalentes": the group of products equivalent to a base
// product, each with its stock; the product the user picks, an equivalent
// or the base itself, goes back to the product box that opened it.
class frmProdutosEquivalentes : public forms::Form {
    Q_OBJECT
public:
    static constexpr const char *FormName = "frmProdutosEquivalentes";
    static constexpr const char *Colunas =
        "Ordem,0/Produto,1700/Descrição,3000/Outra Descrição,1000/Situação,400/Existência,1100,D,Valor/";
    frmProdutosEquivalentes();

    // With strProdutoConfirmado_ the equivalents of that product offered for
    // confirmation (not shown when there are none); else a search for a base
    // product, by description when strProduto is not blank. The chosen code,
    // "" when the window is closed without a choice or not shown.
    static QString Equivalencias_Produtos(const QString &strProduto, const QString &strProdutoConfirmado_ = {});
    // The list of the code in the code box.
    void CarregaEquivalencias();

    QLineEdit *txtProdutoBase() const { return m_txtProdutoBase; }
    QPushButton *cmdProdutoBase() const { return m_cmdProdutoBase; }
    QLabel *lblProdutoBase() const { return m_lblProdutoBase; }
    QLabel *lblExistencia() const { return m_lblExistencia; }
    forms::ListView &lvwProdutos() const { return *m_lvwProdutos; }
    QPushButton *cmdSeleccionar_Equivalencia() const { return m_cmdSeleccionar_Equivalencia; }
    QPushButton *cmdSeleccionar_Base() const { return m_cmdSeleccionar_Base; }
    QPushButton *cmdFechar() const { return m_cmdFechar; }

protected:
    void onLoad() override;
    void onQueryUnload(bool &cancel, forms::UnloadMode mode) override;
    void onKeyPress(int &keyAscii) override;
    void onDeactivate() override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void saiCodigo();
    void pesquisaProduto();
    void escolheBase();
    void escolheEquivalencia();
    QString existencia(const QString &strProduto) const;

    QString m_produtoConfirmado;
    bool m_cancelado = true;
    QString m_escolhido;

    QLineEdit *m_txtProdutoBase;
    QPushButton *m_cmdProdutoBase;
    QLabel *m_lblProdutoBase;
    QLabel *m_lblExistencia;
    forms::ListView *m_lvwProdutos;
    QPushButton *m_cmdSeleccionar_Equivalencia;
    QPushButton *m_cmdSeleccionar_Base;
    QPushButton *m_cmdFechar;
};

} // namespace wd::records
