#pragma once

#include "platform/db/ado/field.h"
#include "service/listings/frm_listagem_servico.h"

#include <vector>

namespace wd::ui {
class EDatas;
}

namespace wd::service {

// "Histórico do Produto": every movement of the product-location ledger of
// one product or of all, within optional dates, grouped by product, each
// product from a new page under a header that names it.
class FrmImpExtratoProduto : public FrmListagemServico {
    Q_OBJECT
public:
    static constexpr const char *FormName = "frmImpExtratoProduto";
    static inline const QString Caption = QStringLiteral("Histórico do Produto");

    FrmImpExtratoProduto();

    QString consulta() override;

    QLineEdit *caixaProduto() const { return txtProduto; }
    QLabel *descricaoProduto() const { return lblProduto; }
    ui::EDatas *dataInicial() const { return edatDataInicial; }
    ui::EDatas *dataFinal() const { return edatDataFinal; }

protected:
    void onLoad() override;
    long contaRegistos() override;
    int ImprimeCabecalhoPagina() override;
    void iniciaCorrida(ado::Recordset &rs) override;
    void antesDaQuebra(ado::Recordset &rs, int &y) override;
    void imprimeLinha(ado::Recordset &rs, int &y) override;

private:
    QString condicao() const;
    void pesquisaProduto(bool comGrelha);

    QLineEdit *txtProduto = nullptr;
    QPushButton *cmdProduto = nullptr;
    QLabel *lblProduto = nullptr;
    ui::EDatas *edatDataInicial = nullptr;
    ui::EDatas *edatDataFinal = nullptr;
    // The product whose movements the page lists.
    QString m_produto;
    std::vector<ado::Field> m_campos;
};

} // namespace wd::service
