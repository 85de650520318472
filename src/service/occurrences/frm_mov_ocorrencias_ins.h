#pragma once

#include "platform/forms/form.h"

#include <QString>

#include <functional>

class QCheckBox;
class QGridLayout;
class QGroupBox;
class QLabel;
class QLineEdit;
class QPlainTextEdit;
class QPushButton;
class QVBoxLayout;

namespace wd::forms {
class ListView;
class Timer;
} // namespace wd::forms
namespace wd::ui {
class EDatas;
}

namespace wd::service {

// Registers and works one service occurrence: customer, contract, customer
// pole, technician, kinds, the time points and the products removed from or
// installed at the customer's pole. Opened by the occurrence list through
// Abrir in mode "N", "A", "V" or "R" (a complaint, which becomes "N").
class FrmMovOcorrenciasINS : public forms::Form {
    Q_OBJECT
public:
    static constexpr const char *FormName = "frmMovOcorrenciasINS";
    static constexpr const char *Caption = "Registo de Ocorrências";
    FrmMovOcorrenciasINS();

    // Works on a freshly loaded form: one opened before is unloaded first.
    void Abrir(qint32 lngNumRegisto_, const QString &strAccao_);
    void LimpaTudo();
    void CarregaClienteContratos(const QString &strCliente);
    void CarregaClientePolos(const QString &strNumContrato);
    void CarregaClienteProdutos(const QString &strPolo);
    void CarregaTecnicos(const QString &strPolo);
    void CarregaProdutos();

    QString modo() const { return strAccaoForm; }
    forms::Timer *relogio() const { return tmrHora; }

protected:
    void onLoad() override;
    void onQueryUnload(bool &cancel, forms::UnloadMode mode) override;
    void onKeyPress(int &keyAscii) override;

private:
    void constroiControlos();
    void criaListas();
    void criaDadosOcorrencia();
    void criaDatasEBotoes();
    QVBoxLayout *colunaDasListas();
    QVBoxLayout *colunaDosTecnicos();
    QGridLayout *colunaDaOcorrencia();
    void ordenaTabulacao();
    void ligaEventos();
    void tmrHora_Timer();
    void txtCliente_LostFocus();
    void cmdCliente_Click();
    void lvwClienteContratos_ItemClick();
    void lvwClientePolos_ItemClick();
    void lvwTecnicos_ItemClick();
    void chkVerTodosTecnicos_Click();
    void chkVerTodosProdutos_Click();
    void lvwClienteProdutos_ItemCheck(int item);
    void lvwProdutos_ItemCheck(int item);
    void txtOcorrencia_LostFocus();
    void cmdOcorrencia_Click();
    void txtIntervencao_LostFocus();
    void cmdIntervencao_Click();
    void horaSaida(QLineEdit *caixa);
    void cmdGravar_Click();

    void carregaOcorrencia(qint32 lngNumRegisto_);
    void escolhePoloGuardado(const QString &strPolo);
    void escolheTecnicoGuardado(const QString &strTecnico);
    void regraSoLeitura(const QString &strDataConclusao);
    // Runs an event's database work; a failure goes to the error reporter
    // and what was filled stays.
    void evento(const QString &accao, const std::function<void()> &f);
    void pesquisaCliente(bool comGrelha);

    // The reference moment of the product lists: conclusion when both its
    // date and hour are filled, else registration.
    void momentoReferencia(QString &strData, QString &strHora) const;
    void adicionaProdutos(forms::ListView &lista, const QString &strPolo, const QString &strCondicao,
                          const QString *strQuantidadeBase);
    QString narrowingDoProduto(const QString &strCodigo) const;
    QString poloTecnicoSeleccionado() const;

    QString strAccaoForm;
    QString strNumContratoRegisto;
    bool blnCarregando = false;
    bool m_aberto = false;   // Abrir has run on this instance
    bool m_gravando = false; // a save is running
    qint16 intLocaPorCodigo = 0;
    qint16 intLocaPorGrupo = 0;
    qint16 intLocaPorFam = 0;
    qint16 intLocaPorSubFam = 0;

    QLineEdit *txtCliente = nullptr;
    QPushButton *cmdCliente = nullptr;
    QLabel *lblCliente = nullptr;
    forms::ListView *lvwClienteContratos = nullptr;
    QLabel *lblPoloApoioCaption = nullptr;
    forms::ListView *lvwClientePolos = nullptr;
    forms::ListView *lvwClienteProdutos = nullptr;
    forms::ListView *lvwTecnicos = nullptr;
    QCheckBox *chkVerTodosTecnicos = nullptr;
    forms::ListView *lvwProdutos = nullptr;
    QCheckBox *chkVerTodosProdutos = nullptr;
    QLabel *lblNumProcesso = nullptr;
    QGroupBox *fraNumProcessoReclamado = nullptr;
    QLabel *lblNumProcessoReclamado = nullptr;
    QLineEdit *txtResponsavel = nullptr;
    QLineEdit *txtContactos = nullptr;
    QLineEdit *txtOcorrencia = nullptr;
    QPushButton *cmdOcorrencia = nullptr;
    QLabel *lblOcorrencia = nullptr;
    QPlainTextEdit *txtObservacao = nullptr;
    QLineEdit *txtIntervencao = nullptr;
    QPushButton *cmdIntervencao = nullptr;
    QLabel *lblIntervencao = nullptr;
    QLabel *lblDataRegisto = nullptr;
    QLabel *lblHoraRegisto = nullptr;
    ui::EDatas *edatDataSaidaTecPolo = nullptr;
    QLineEdit *txtHoraSaidaTecPolo = nullptr;
    ui::EDatas *edatDataChegadaTecCli = nullptr;
    QLineEdit *txtHoraChegadaTecCli = nullptr;
    ui::EDatas *edatDataSaidaTecCli = nullptr;
    QLineEdit *txtHoraSaidaTecCli = nullptr;
    ui::EDatas *edatDataConclusao = nullptr;
    QLineEdit *txtHoraConclusao = nullptr;
    QPushButton *cmdGravar = nullptr;
    QPushButton *cmdFechar = nullptr;
    QPushButton *cmdPermiteAltProcConcluido = nullptr;
    forms::Timer *tmrHora = nullptr;
};

// Opens the entry form (registered under its name for the occurrence list).
void AbrirOcorrencia(qint32 lngNumRegisto, const QString &strAccao);

} // namespace wd::service
