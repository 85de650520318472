#pragma once

// The settlement window: a settling document with the documents it settles
// and, for the one selected, its VAT by code (issued, paid, pending, to pay),
// the settlement's cash-basis VAT total and its difference. It shows an
// Atribuicao, which keeps the data; the window edits, recalculates,
// confirms and closes it.

#include "loyalty/settlement/atribuicao.h"
#include "platform/forms/form.h"

class QCheckBox;
class QFrame;
class QLabel;
class QLineEdit;
class QPushButton;

namespace wd::forms {
class ListView;
}

namespace wd::loyalty {

class frmAtribuiNovo : public forms::Form {
    Q_OBJECT
public:
    static constexpr const char *FormName = "frmAtribuiNovo";

    explicit frmAtribuiNovo(Atribuicao &atribuicao);

    // The settlement of a settling document under cash-basis VAT: nothing
    // when its type is of no customer or supplier module or the party or the
    // type is outside the regime; else its documents are split and the split
    // confirmed silently, or shown (a receipt classified "RC" the caller lets
    // be shown, or a difference) until the user confirms or closes it.
    static void Abrir(bool blnShowFormBASE, const QString &strTerceiro_, const QString &strTipo_,
                      const QString &strNumero_, const QString &strAno_, const ado::Connection &ConnREAD_Ini,
                      const ado::Connection &ConnSAVE_Ini);

    forms::ListView *lvwDocumentos = nullptr;
    forms::ListView *lvwIvasLanc = nullptr;
    forms::ListView *lvwIvasPago = nullptr;
    forms::ListView *lvwIvasPendentes = nullptr;
    forms::ListView *lvwIvasPagar = nullptr;
    forms::ListView *lvwIvasTotal = nullptr;

protected:
    void onLoad() override;
    void onKeyPress(int &keyAscii) override;
    void onDeactivate() override;
    void onQueryUnload(bool &cancel, forms::UnloadMode mode) override;

private:
    void constroi();
    void acomodaColunas();
    forms::ListView *novaLista(const char *nome, int left, int top, int width, int height);
    void mostra();
    void mostraCaixas();
    void leCaixas();
    // A handler's work, skipped while another one lets window messages run.
    void ocupado(const std::function<void()> &trabalho);

    void lvwDocumentos_ItemClick(int item);
    void lvwIvasPagar_ItemClick(int item);
    void cmdContinua_Click();
    void cmdReclacular_Click();
    void cmdGravar_Click();

    Atribuicao &m_atribuicao;
    bool m_ocupado = false;
    QLabel *lblCaptionDocumentos = nullptr;
    QLabel *lblDiferenca = nullptr;
    QLabel *lblTotalAPagar = nullptr;
    QFrame *fraAltera = nullptr;
    QLineEdit *txtIncidencia = nullptr;
    QLineEdit *txtMontante = nullptr;
    QCheckBox *chkIvaIncluido = nullptr;
    QPushButton *cmdContinua = nullptr;
    QPushButton *cmdGravar = nullptr;
    QPushButton *cmdFechar = nullptr;
    QPushButton *cmdReclacular = nullptr;
};

} // namespace wd::loyalty
