#pragma once

#include "platform/forms/form.h"

#include <QString>

class QFrame;
class QLabel;
class QLineEdit;
class QPushButton;

namespace wd::forms {
class ListView;
}
namespace wd::ui {
class EDatas;
}

namespace wd::service {

// "Histórico de Movimentos de Produtos": the product-location ledger's rows
// dated within a period, of one product or all; opens the manual movement
// form to add, alter or view a movement, and deletes single movements.
class FrmMovProdutos : public forms::Form {
    Q_OBJECT
public:
    static constexpr const char *FormName = "frmMovProdutos";
    static inline const QString Caption = QStringLiteral("Histórico de Movimentos de Produtos");

    FrmMovProdutos();

    // Fills the list with the ledger's rows that meet the extra conditions
    // (each introduced by " and ").
    void CarregarRegisto(const QString &strSQLAdicional);
    // "&Pesquisar": the filter on the screen, then the list reloaded.
    void cmdPesquisar_Click();

    forms::ListView &lvwTabela() const { return *m_lvwTabela; }

    static QStringList botoes();

protected:
    void onLoad() override;
    void onActivate() override;
    void onKeyPress(int &keyAscii) override;

private:
    void constroiControlos();
    void ligaEventos();
    void pesquisaProduto(bool mostra);
    void abreMovimento(const QString &strAccao, const QString &strModo);
    void cmdEliminar_Click();
    void eliminaMovimento();
    void focoNaLista();

    forms::ListView *m_lvwTabela = nullptr;
    QLineEdit *txtProduto = nullptr;
    QPushButton *cmdProduto = nullptr;
    QLabel *lblProduto = nullptr;
    ui::EDatas *edatDataInicial = nullptr;
    ui::EDatas *edatDataFinal = nullptr;
    QPushButton *cmdPesquisar = nullptr;
    QFrame *Line1 = nullptr;
    QPushButton *cmdAdicionar = nullptr;
    QPushButton *cmdAlterar = nullptr;
    QPushButton *cmdVer = nullptr;
    QPushButton *cmdEliminar = nullptr;
    QPushButton *cmdFechar = nullptr;
};

} // namespace wd::service
