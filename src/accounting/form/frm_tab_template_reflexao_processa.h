#pragma once

// "Lançamento de Templates de Reflexão": the reflection of one journal entry
// (an amount posted to a main account on the debit or the credit side)
// through its account's template into general, analytic and budget journal
// lines, reviewed in a modal window or, in quiet mode, built unseen for the
// caller to write. No menu opens it: the suite's accounting code calls
// ShowIns, then reads Refletiu (and in quiet mode calls
// GravaLancamentosRefletidos itself).

#include "accounting/entries/lancamentos_refletidos.h"
#include "accounting/journal/grava_lancamentos_refletidos.h"
#include "accounting/templates/template_reflexao.h"
#include "platform/db/ado/connection.h"
#include "platform/forms/form.h"

#include <QString>

#include <array>
#include <memory>

class QCheckBox;
class QGroupBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QRadioButton;
class QFrame;

namespace wd::forms { class ListView; }

namespace wd::accounting {

class frmTabTemplateReflexaoProcessa : public forms::Form {
    Q_OBJECT
public:
    static constexpr const char *FormName = "frmTabTemplateReflexaoProcessa";
    static constexpr const char16_t *Caption = u"Lançamento de Templates de Reflexão";

    frmTabTemplateReflexaoProcessa();
    ~frmTabTemplateReflexaoProcessa() override;

    // Reflects one entry: keeps what the writer needs, shows the entry (or
    // stays unseen when Quiet), builds the list with its totals and, when
    // not Quiet, shows the window modally until "&Gravar" or "&Cancelar"
    // hides it. Errors of its own steps go to the caller.
    void ShowIns(ado::Connection &gconnGeral, const QString &ContaOrigem, const QString &Afecta, Currency Valor,
                 const QString &Data, const QString &Diario, const QString &Descricao, const QString &Numero,
                 const bool &Quiet, const qint16 &Integracao, const QString &ObservacaoGeral,
                 const QString &Contribuinte, const QString &strTipoMov, const QString &strDataFor);

    // Writes the ticked rows (see accounting::GravaLancamentosRefletidos);
    // True sends them to the listing whatever chkListagem says. True when
    // they were committed.
    bool GravaLancamentosRefletidos(const bool &blnInteractividade);

    // 0 when the form is made and after "&Cancelar"; after a write, 1 for
    // analytic lines, 2 for budget lines, 3 for both.
    qint16 Refletiu() const { return m_refletiu; }

    // The list and the template, once ShowIns made them (tests read them).
    LancamentosRefletidos *lancamentos() const { return m_lancamentos.get(); }
    const TemplateReflexao *ramos() const { return m_ramos.get(); }

protected:
    void onLoad() override;
    void showEvent(QShowEvent *event) override;
    void onKeyPress(int &keyAscii) override;
    void onUnload(bool &cancel) override;

private:
    void constroiLista();
    // The controls that only a person sees, made once, when the form is
    // first shown (an unseen form reflects and writes without them).
    void constroiVisiveis();
    void constroiEntrada();
    void constroiNiveis();
    void constroiBotoes();
    void ajustaAoTexto();
    void mostraEntrada();
    void mostraTotais(const TotaisNiveis &t);
    void ligaTotais();
    void cmdAlterar_Click();
    void InverteSeleccao_Click();
    void cmdGravar_Click();
    void cmdCancelar_Click();

    std::unique_ptr<TemplateReflexao> m_ramos;
    std::unique_ptr<LancamentosRefletidos> m_lancamentos;
    DadosGravacao m_dados;
    EntradaReflexao m_entrada;
    Currency m_valor;
    bool m_quiet = false;
    bool m_visiveis = false;
    qint16 m_refletiu = 0;

    std::array<QLabel *, 4> m_legendasEntrada{};
    std::array<QGroupBox *, 3> m_frames{};
    std::array<QLabel *, 9> m_legendasTotais{};
    QLabel *lblConta = nullptr;
    QLabel *lblValor = nullptr;
    QLineEdit *txtAfecta = nullptr;
    QLabel *lblNumero = nullptr;
    // lblDeb, lblCred, lblSaldo, lblDebA ... lblSaldoO, in the totals' order.
    std::array<QLabel *, 9> m_lblTotais{};
    QFrame *fraIva = nullptr;
    QRadioButton *optNaoAfecta = nullptr;
    QRadioButton *optIvaIncluido = nullptr;
    QRadioButton *optIvaExcluido = nullptr;
    forms::ListView *lvwLancamentos = nullptr;
    QPushButton *InverteSeleccao = nullptr;
    QPushButton *cmdAlterar = nullptr;
    QCheckBox *chkListagem = nullptr;
    QPushButton *cmdGravar = nullptr;
    QPushButton *cmdCancelar = nullptr;
};

} // namespace wd::accounting
