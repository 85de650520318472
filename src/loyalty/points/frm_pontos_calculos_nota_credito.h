#pragma once

// "Lançamento de Crédito na Conta Corrente do Cliente": the points a customer
// redeems become a credit note in the customer's current account, of a type
// the customer's points configuration spends with, for the value the points
// are worth. Points, value and a percentage of the origin document's total
// are kept in step; "&Gravar" posts the note once.

#include "platform/forms/form.h"
#include "platform/runtime/currency.h"
#include "platform/runtime/variant.h"

#include <QString>

#include <functional>

class QLabel;
class QLineEdit;
class QPushButton;

namespace wd::loyalty {

struct NotaCreditoPontos;

class frmPontosCalculosNotaCredito : public forms::Form {
    Q_OBJECT
public:
    static constexpr const char *FormName = "frmPontosCalculosNotaCredito";
    static inline const QString Caption = QStringLiteral("Lançamento de Crédito na Conta Corrente do Cliente");
    // The remembered movement type, under the form's name.
    static inline const QString ChaveTipo = QStringLiteral("TipoDesc");

    frmPontosCalculosNotaCredito();

    // Fills the form for the customer, the card and the origin document
    // (strPDataOrigem "yyyy-mm-dd", empty for none), shows it modally and
    // unloads it once it is hidden or closed. strGData is not used. Errors
    // reach the caller, the form unloaded.
    static Variant CarregarNovoValor(const QString &strCliente, const QString &strDescricaoCli,
                                     const QString &strNumCartao, const QString &strGData, Currency curTotalDoc,
                                     const QString &strTipoOrigem, const QString &strNumOrigem,
                                     const QString &strPDataOrigem);

protected:
    void onLoad() override;
    void onDeactivate() override;
    void onKeyPress(int &keyAscii) override;
    void onQueryUnload(bool &cancel, forms::UnloadMode mode) override;

private:
    void constroiControlos();
    void disposicao();
    void ligaEventos();
    void preenche(const QString &strCliente, const QString &strDescricaoCli, const QString &strNumCartao,
                  Currency curTotalDoc, const QString &strTipoOrigem, const QString &strNumOrigem,
                  const QString &strPDataOrigem);
    // A field handler's work, its error reported under the handler's name.
    void trata(const QString &accao, const std::function<void()> &trabalho);

    // --- the fields (frm_pontos_calculos_nota_credito_campos.cpp) ---
    QString condicaoTipos() const;
    void pesquisaTipo(bool mostraGrelha);
    void txtTipo_LostFocus();
    void txtVendedor_LostFocus();
    void txtPontos_LostFocus();
    void txtValor_LostFocus();
    void txtDesconto_LostFocus();
    void txtTotalDocumento_LostFocus();
    void cmdFechar_Click();
    QString cliente() const;
    Currency montante(const QLineEdit *caixa) const;

    // --- the saving (frm_pontos_calculos_nota_credito_gravar.cpp) ---
    void cmdGravar_Click();
    NotaCreditoPontos entradas() const;
    bool verificaEntradas(NotaCreditoPontos &nota);
    bool verificaRegras(NotaCreditoPontos &nota);
    bool lanca(NotaCreditoPontos &nota, bool &imprime);
    void depoisDoCommit(const NotaCreditoPontos &nota, bool imprime);
    void imprimeNota(const NotaCreditoPontos &nota);
    void foco(QWidget *caixa);

    QLabel *lblClienteCodigo = nullptr;
    QLabel *lblClienteDescricao = nullptr;
    QLabel *lblNumCartao = nullptr;
    QLabel *lblSaldoPontos = nullptr;
    QLabel *lblData = nullptr;
    QLineEdit *txtData = nullptr;
    QLineEdit *txtVendedor = nullptr;
    QPushButton *cmdVendedor = nullptr;
    QLabel *lblVendedor = nullptr;
    QLineEdit *txtTipo = nullptr;
    QPushButton *cmdTipo = nullptr;
    QLabel *lblTipo = nullptr;
    QLineEdit *txtTotalDocumento = nullptr;
    QLineEdit *txtDesconto = nullptr;
    QLineEdit *txtValor = nullptr;
    QLineEdit *txtPontos = nullptr;
    QLineEdit *txtTipoDoc = nullptr;
    QLineEdit *txtNumeroDoc = nullptr;
    QLineEdit *txtDataDoc = nullptr;
    QPushButton *cmdGravar = nullptr;
    QPushButton *cmdFechar = nullptr;
};

} // namespace wd::loyalty
