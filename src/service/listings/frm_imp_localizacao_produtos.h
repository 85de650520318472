#pragma once

#include "service/listings/frm_listagem_servico.h"

class QCheckBox;
class QRadioButton;

namespace wd::ui {
class EDatas;
}

namespace wd::service {

// "Localização de Produtos": every product and pole whose located quantity
// at the reference date is above zero, of one pole or all, by product code
// or description, grouped by pole on request. No quantities.
class FrmImpLocalizacaoProdutos : public FrmListagemServico {
    Q_OBJECT
public:
    static constexpr const char *FormName = "frmImpLocalizacaoProdutos";
    static inline const QString Caption = QStringLiteral("Localização de Produtos");

    FrmImpLocalizacaoProdutos();

    QString consulta() override;

    QRadioButton *ordemCodigo() const { return optOrderCodigo; }
    QRadioButton *ordemDescricao() const { return optOrderDescricao; }
    QLineEdit *caixaPolo() const { return txtPolo; }
    QLabel *descricaoPolo() const { return lblPolo; }
    ui::EDatas *dataReferencia() const { return edatDataRef; }
    QCheckBox *quebraPolo() const { return chkQuebraPolo; }

protected:
    void onLoad() override;
    bool podeImprimir() override;
    long contaRegistos() override;
    int ImprimeCabecalhoPagina() override;
    void iniciaCorrida(ado::Recordset &rs) override;
    void imprimeLinha(ado::Recordset &rs, int &y) override;

private:
    QString condicao() const;
    void pesquisaPolo(bool comGrelha);

    QRadioButton *optOrderCodigo = nullptr;
    QRadioButton *optOrderDescricao = nullptr;
    QLineEdit *txtPolo = nullptr;
    QPushButton *cmdPolo = nullptr;
    QLabel *lblPolo = nullptr;
    ui::EDatas *edatDataRef = nullptr;
    QCheckBox *chkQuebraPolo = nullptr;
    // One run's state.
    bool m_quebraPolo = false;
    QString m_dataRef;     // "yyyy-mm-dd"
    QString m_ultimoPolo;  // the last pole that got a heading
};

} // namespace wd::service
