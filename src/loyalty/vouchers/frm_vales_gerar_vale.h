#pragma once

// "Emissão de Vale": the voucher value that a document's discounts give,
// line by line; "&Emitir Vale" issues the voucher and prints it. For a
// crediting document ("S-"/"D-") the window annuls the customer's open
// vouchers up to that value instead ("Anulação de Vales").

#include "loyalty/vouchers/emissao_vales.h"
#include "loyalty/vouchers/janela_vales.h"
#include "loyalty/vouchers/linhas_vale.h"

class QPlainTextEdit;

namespace wd::loyalty {

class frmVALES_GerarVale : public vales::JanelaVales {
    Q_OBJECT
public:
    static constexpr const char *FormName = "frmVALES_GerarVale";
    static constexpr const char16_t *CaptionEmissao = u"Emissão de Vale";
    static constexpr const char16_t *CaptionAnulacao = u"Anulação de Vales";

    frmVALES_GerarVale();

    // The window's only opener: lists the document's discounted lines under
    // the user's rule and shows the window modally when they give a voucher
    // value above 0; returns when it is closed (at once when not shown).
    // Errors of the reads go to the caller.
    static void Criar_Vale(const QString &strOrigem, const QString &strNumObra, const QString &strCliente_,
                           const QString &strTipo_, const QString &strNumero_, const QString &strPData_,
                           const QString &strSQL_Adicional = {});

    forms::ListView *lvwProdutos = nullptr;
    QPlainTextEdit *txtObservacao = nullptr;
    QLabel *lblTotal_Desconto = nullptr;
    QLabel *lblTotalVale = nullptr;
    QPushButton *cmdGravar = nullptr;
    QPushButton *cmdFechar = nullptr;

protected:
    void onLoad() override;

private:
    void constroi();
    void mostraLinhas(const vales::LinhasVale &linhas);
    bool anulacao() const;
    void cmdGravar_Click();
    void emite(Currency valor);
    void anula(Currency valor);

    vales::DocumentoVale m_documento;
    bool m_aEmitir = false; // the issuing guard
};

} // namespace wd::loyalty
