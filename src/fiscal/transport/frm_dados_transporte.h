#pragma once

// "Dados do Transporte": the transport data of a posted document (its start
// and end, the loading and unloading places, the vehicle and the shipping
// mode), loaded from its DadosTransporte row or proposed, then saved at once
// or completed by the user in this modal dialog.

#include "fiscal/transport/controlo_adiado.h"
#include "fiscal/transport/proposta_transporte.h"
#include "lookups/pesquisa_tabelas.h"
#include "platform/db/ado/connection.h"
#include "platform/forms/form.h"

#include <QLabel>
#include <QLineEdit>
#include <QStringList>

#include <deque>
#include <memory>
#include <optional>
#include <utility>
#include <vector>


namespace wd::fiscal {

class DialogoDadosTransporte : public forms::Form {
    Q_OBJECT
public:
    static constexpr const char *FormName = "frmDadosTransporte";
    static constexpr const char *Caption = "Dados do Transporte";

    DialogoDadosTransporte();

    // frmDadosTransporte.Abrir: the dialog of one document, its outcome in
    // the database when it returns (the form is unloaded by then).
    static void Abrir(ado::Connection ConnCargas_, const QString &strTipo_, const QString &strNumero_,
                      const QString &strAno_, bool blnPrimeiroRegisto_, bool blnMostraForm_FORCADO,
                      const QString &strNumObra_, bool blnInverteSentidoCargas_FORCADO_,
                      const QString &strDescarga_Armazem_, bool blnNaoMostraForm_FORCADO_, ado::Connection ConnKelvor_,
                      const QString &strPDataIniTransp, const QString &strHoraIniTransp,
                      const QString &strPDataFimTransp, const QString &strHoraFimTransp,
                      const QString &strPoloOrigem_, const QString &strPoloDestino_);

    // Shows "O movimento representa" for transport classes, and fills it
    // with "Saída de Mercadoria" selected.
    void ControlaSaft_Afecta();
    // Exchanges the loading and the unloading place (the delivery
    // identifiers, plate, shipping mode, dates and hours stay).
    void InverteCargas();

    // The focus-lost handlers other code calls as routines.
    void txtCarga_CodPostal_LostFocus();
    void txtDescarga_CodPostal_LostFocus();
    void txtCarga_Pais_LostFocus();
    void txtDescarga_Pais_LostFocus();
    void txtHora_Inicio_LostFocus();
    void txtHora_Fim_LostFocus();

    // The one place a name of the maintenance program is known by.
    static constexpr const char *NomeProgramaManutencao = "WKELVOR";

    void setVisible(bool visible) override;

protected:
    void onLoad() override;
    void onDeactivate() override;
    void onKeyPress(int &keyAscii) override;

private:
    struct CaixasLugar {
        ControloAdiado *ArmazemDescricao, *Localizacao, *CodPostal, *Rua, *Policia, *Morada, *Localidade, *Distrito,
            *Pais, *EntregaID;
        ControloAdiado *lblCodPostal, *lblPais;
        ControloAdiado *cmdCodPostal, *cmdPais;
        ControloAdiado *fra;
    };

    // The controls' values (declara); then, once and only for a dialog
    // shown, their widgets (constroi), captions, sizes and layout (monta)
    // and events (liga).
    void declara();
    ControloAdiado *controlo(int comprimento = 32767);
    void declaraLugar(CaixasLugar &c, bool comCarga);
    void constroi();
    void constroiLugar(const char *nomeFrame, const char *prefixo, CaixasLugar &c);
    void montaAspecto();
    void monta();
    void montaLugar(const char *titulo, CaixasLugar &c);
    void liga();

    // The type's row (class, module, stock effect, caption, showing).
    void leTipoMovimento();
    // The load (CarregaDadosTransporte) and its two branches.
    void CarregaDadosTransporte();
    void propoeNovoRegisto();
    void carregaRegistoExistente();
    void aplicaProposta(const PropostaTransporte &p);
    void mostraLugar(CaixasLugar &c, const LugarTransporte &l);
    void mostraExpedicao(const QString &codigo);

    bool ValidaDadosTransporte(bool blnParaNoPrimeiroErro);
    // EDiv.PData of a date as typed ("dd-mm-yyyy" to "yyyy-mm-dd").
    QString dataGuardada(const QString &texto) const;
    bool GravaDadosTransporte();
    bool inicioNoPassado();
    // The row's 34 values from the dialog, in the order of its columns.
    QStringList valoresRegisto() const;
    void gravaRegisto(bool &datasMudaram);
    void actualizaCabecalho();
    void geraControlo();

    // A lookup of the box's code, with the name in the label: on the widgets
    // once they are made, before that on the values (the dialog's own box
    // asked for the focus when the code is refused).
    using Pesquisa = void (lookups::PesquisaTabelas::*)(QWidget *, QWidget *, lookups::PesquisaTabelas::MostraBrowse,
                                                         lookups::PesquisaTabelas::SqlAdicional, const QString &);
    void pesquisaCodigo(Pesquisa membro, ControloAdiado &caixa, ControloAdiado &rotulo, const ControloAdiado &fra);
    void pedeFoco(ControloAdiado &caixa);
    void codPostal(CaixasLugar &c);
    void outrasMoradas();
    void gravar();
    void marca(ControloAdiado *caixa, ControloAdiado *frame);
    void preencheDesconhecidos(ControloAdiado *morada, ControloAdiado *localidade, ControloAdiado *pais);

public:
    // Controls by their names (their widgets found by name through
    // control() once the dialog is shown).
    ControloAdiado *fraDataHora, *fraDatasEntrega, *fraCarga, *fraDescarga;
    ControloAdiado *txtData_Inicio, *txtHora_Inicio, *txtData_Fim, *txtHora_Fim, *txtData_Recepcao, *txtData_Entrega;
    ControloAdiado *lblSaft_Afecta;
    ControloAdiado *cmbSaft_Afecta;
    CaixasLugar carga{}, descarga{};
    ControloAdiado *lblCaption_Matricula;
    ControloAdiado *cmbCarga_Matricula;
    ControloAdiado *txtCarga_Expedicao;
    ControloAdiado *cmdCarga_Expedicao;
    ControloAdiado *lblCarga_Expedicao;
    ControloAdiado *cmdOutrasMoradas, *cmdGravar, *cmdCancelar, *cmdInverter;

private:
    // The dialog's state for one opening.
    ado::Connection m_conn;          // the dialog's connection
    ado::Connection m_connManutencao;
    QString m_tipo, m_numero, m_ano;
    bool m_primeiroRegisto = false;
    bool m_naoMostraForm = false;
    bool m_inverteForcado = false;
    QString m_numObra, m_poloOrigem, m_poloDestino;
    QString m_modulo, m_classe, m_afectaStk;
    bool m_tipoLido = false; // the type's row was read, before the load
    std::optional<QString> m_tipoDescricao, m_pedeDadosTransp; // read with the class, when the table has them
    QString m_cliFor, m_tabelaEntidade, m_tabelaCabecalho;
    QString m_terceiro;
    QString m_armazemCarga, m_armazemDescarga;
    std::optional<DefinicoesTransporte> m_definicoes;
    qint16 m_minutosInicio = 0;
    bool m_encontrado = false;
    bool m_listaMatriculas = false;  // a new record: the dialog shown offers the plates
    bool m_mostrado = false;
    bool m_transaccaoAberta = false;
    std::deque<ControloAdiado> m_controlos;
    ControloAdiado *m_focoPedido = nullptr; // the box to take the focus once made
    // Where a lookup runs before the widgets are made: the code in a label,
    // which holds a text as a box does without laying it out at each change.
    std::unique_ptr<QLabel> m_caixaPesquisa;
    std::unique_ptr<QLabel> m_rotuloPesquisa;
    bool m_aspectoMontado = false;
    bool m_carregado = false; // Abrir has filled the controls
    // The dates of this opening as typed and as stored.
    mutable std::vector<std::pair<QString, QString>> m_datasLidas;
};

} // namespace wd::fiscal
