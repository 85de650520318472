#pragma once

// "Definição do Fundo de Maneio": one cash-float entry of a cash register
// (MovFundoManeio): its register, the date from which it applies, the float
// and whether its control is active. One row per register and date: saving
// a register and date that have a row rewrites it, else a row is added, in
// one transaction that holds the register's rows against another
// workstation saving the same date.

#include "loyalty/vouchers/janela_vales.h"
#include "platform/runtime/currency.h"
#include "platform/runtime/variant.h"

class QCheckBox;

namespace wd::loyalty {

class frmFundoManeioINS : public vales::JanelaVales {
    Q_OBJECT
public:
    static constexpr const char *FormName = "frmFundoManeioINS";
    static constexpr const char16_t *Caption = u"Definição do Fundo de Maneio";

    frmFundoManeioINS();

    // A new entry ("N": today, the control ticked) or the entry numbered
    // lngNumRegistoAlterar (its register and date then fixed), the user's
    // register proposed, or strCaixaDefault when the user may change
    // registers. True when an entry was saved.
    static bool Abrir(const QString &strAccao, const QString &strCaixaDefault, long lngNumRegistoAlterar);
    // The first entry of a register, shown for the user to define.
    static Variant CriarRegistoPrimeiraVez(const QString &strCaixa);
    // The first entry of a register written without a window: 1 January of
    // the calculation year, a float of 0, the control off.
    static Variant CriarRegistoPrimeiraVez_SemInterface(const QString &strCaixa);
    // The line of the entry in force for the register at the date shown.
    void CarregaDados();

    QLineEdit *txtCaixa = nullptr;
    QPushButton *cmdPesqCaixa = nullptr;
    QLabel *lblDescCaixa = nullptr;
    QLineEdit *txtData = nullptr;
    QLineEdit *txtFundoManeio = nullptr;
    QCheckBox *chkConsiderarFM = nullptr;
    QLabel *lblUltimosDados = nullptr;
    QPushButton *cmdGravar = nullptr;
    QPushButton *cmdCancelar = nullptr;

private:
    void constroi();
    void liga();
    void saiCaixa();
    void saiData();
    // The save of "&Gravar" and of the silent first entry
    // (fundo_maneio_gravacao.cpp).
    void GravarFundoManeio();
    // The row of the register and date rewritten or added; "N" or "A".
    QString guardaLinha(Currency valor);
    bool carregaRegisto(long lngNumRegisto);

    bool m_gravado = false;
    bool m_primeiraDefinicao = false;
    bool m_confirmaZero = false;
};

// The cash-float check of the business rules opens these entries.
void instalaJanelaFundoManeio();

} // namespace wd::loyalty
