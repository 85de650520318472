#pragma once

// "Processamento de Pontos": the points one customer document earns, spends
// or returns, per product line and in totals, recorded in the points history
// at once or, for a customer who asks to confirm, after the operator has seen
// and possibly changed them; the credit note from points follows on request.

#include "loyalty/points/pontos.h"
#include "platform/forms/form.h"
#include "platform/runtime/variant.h"

#include <QString>

class QLabel;
class QLineEdit;
class QPushButton;
class QTabWidget;

namespace wd::forms {
class ListView;
}

namespace wd::loyalty {

struct CalculoPontos;

class frmPontosCalculos : public forms::Form {
    Q_OBJECT
public:
    static constexpr const char *FormName = "frmPontosCalculos";
    static inline const QString Caption = QStringLiteral("Processamento de Pontos");
    static constexpr const char *ColunasProdutos =
        "NumRegisto,0/Produto,1700/Descrição do Produto,3100/Pontos,820,D,Valor/Quantidade,1000,D,Valor/"
        "V.Ilíquido,1200,D,Valor/V.Desconto,1200,D,Valor/V.IVA,1200,D,Valor/Incidência,0,D,valor";

    frmPontosCalculos();

    // Computes the points of the customer's document (strDataDoc
    // "dd-mm-yyyy") and records them, at once or through the buttons of the
    // window shown for confirmation; the form is unloaded at the end. Errors
    // reach the caller, nothing recorded.
    static Variant CalcularPontos(const QString &strCliente, const QString &strNumCartao, const QString &strTipoDOC,
                                  const QString &strNumeroDOC, const QString &strDataDoc);

    // The affect code the computation derived (empty before it ran).
    const QString &afectaMovimento() const { return strAfectaMovimento; }

protected:
    void onLoad() override;
    void onDeactivate() override;
    void onKeyPress(int &keyAscii) override;

private:
    void constroiControlos();
    void disposicao();
    void ligaEventos();
    void preencheCabecalho(const QString &strCliente, const QString &strNumCartao, const QString &strTipoDOC,
                           const QString &strNumeroDOC, const QString &strDataDoc);
    void Calculos_Click();
    void mostraCalculo(const CalculoPontos &r);
    void mostraAviso();

    void txtPontos_LostFocus();
    void formataValor(QLineEdit *caixa);
    void cmdProcessar_Click();
    void cmdProcessarComCredito_Click();
    void cmdCancelar_Click();

    QString pData() const;
    Currency montante(const QLineEdit *caixa) const;
    Currency saldoCartao() const;
    LinhasProdutosPontos linhasProdutos() const;
    void regista();
    // A refusal of a button: its text with the critical icon, the focus
    // where it belongs.
    void recusa(const QString &texto, QWidget *foco = nullptr);

    QString strAfectaMovimento;
    bool blnMostraParaConfirmar = false;
    bool m_aFormatar = false;

    QLabel *lblClienteCodigo = nullptr;
    QLabel *lblClienteDescricao = nullptr;
    QLabel *lblNumCartao = nullptr;
    QLabel *lblSaldoPontos = nullptr;
    QLabel *lblSituacaoMovimento = nullptr;
    QTabWidget *tabPagina = nullptr;
    QWidget *pagCalculos = nullptr;
    QWidget *pagProdutos = nullptr;
    QLineEdit *txtValorIliquido = nullptr;
    QLineEdit *txtValorDesconto = nullptr;
    QLineEdit *txtValorIVA = nullptr;
    QLineEdit *txtValorIncidencia = nullptr;
    QLineEdit *txtPontos = nullptr;
    QLabel *lblLimite = nullptr;
    forms::ListView *lvwProdutos = nullptr;
    QPushButton *cmdProcessar = nullptr;
    QPushButton *cmdProcessarComCredito = nullptr;
    QPushButton *cmdCancelar = nullptr;
    QLineEdit *txtTipoDoc = nullptr;
    QLineEdit *txtNumeroDoc = nullptr;
    QLineEdit *txtDataDoc = nullptr;
    QLabel *lblAfectaPontos = nullptr;
    QPushButton *Calculos = nullptr;
};

} // namespace wd::loyalty
