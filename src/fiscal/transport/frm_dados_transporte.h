#pragma once

// "Dados do Transporte": the transport data of a posted document (its start
// and end, the loading and unloading places, the vehicle and the shipping
// mode), loaded from its DadosTransporte row or proposed, then saved at once
// or completed by the user in this modal dialog.

#include "fiscal/transport/proposta_transporte.h"
#include "platform/db/ado/connection.h"
#include "platform/forms/form.h"

class QComboBox;
class QGroupBox;
class QLabel;
class QLineEdit;
class QPushButton;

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

protected:
    void onLoad() override;
    void onDeactivate() override;
    void onKeyPress(int &keyAscii) override;

private:
    struct CaixasLugar {
        QLineEdit *ArmazemDescricao, *Localizacao, *CodPostal, *Rua, *Policia, *Morada, *Localidade, *Distrito,
            *Pais, *EntregaID;
        QLabel *lblCodPostal, *lblPais;
        QPushButton *cmdCodPostal, *cmdPais;
    };

    void constroi();
    QGroupBox *constroiLugar(const char *nomeFrame, const char *titulo, const char *prefixo, CaixasLugar &c);
    void liga();

    // The load (CarregaDadosTransporte) and its two branches.
    void CarregaDadosTransporte();
    void propoeNovoRegisto();
    void carregaRegistoExistente();
    void aplicaProposta(const PropostaTransporte &p);
    void mostraLugar(CaixasLugar &c, const LugarTransporte &l);
    void mostraExpedicao(const QString &codigo);

    bool ValidaDadosTransporte(bool blnParaNoPrimeiroErro);
    bool GravaDadosTransporte();
    bool inicioNoPassado();
    // The row's 34 columns from the dialog, in their order.
    QList<std::pair<QString, QString>> colunasRegisto() const;
    void gravaRegisto(bool &datasMudaram);
    void actualizaCabecalho();
    void geraControlo();

    void codPostal(CaixasLugar &c);
    void outrasMoradas();
    void gravar();
    void marca(QLineEdit *caixa, QGroupBox *frame);
    void preencheDesconhecidos(QLineEdit *morada, QLineEdit *localidade, QLineEdit *pais);

public:
    // Controls by their names (also found by name through control()).
    QGroupBox *fraDataHora, *fraDatasEntrega, *fraCarga, *fraDescarga;
    QLineEdit *txtData_Inicio, *txtHora_Inicio, *txtData_Fim, *txtHora_Fim, *txtData_Recepcao, *txtData_Entrega;
    QLabel *lblSaft_Afecta;
    QComboBox *cmbSaft_Afecta;
    CaixasLugar carga{}, descarga{};
    QLabel *lblCaption_Matricula;
    QComboBox *cmbCarga_Matricula;
    QLineEdit *txtCarga_Expedicao;
    QPushButton *cmdCarga_Expedicao;
    QLabel *lblCarga_Expedicao;
    QPushButton *cmdOutrasMoradas, *cmdGravar, *cmdCancelar, *cmdInverter;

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
    QString m_cliFor, m_tabelaEntidade, m_tabelaCabecalho;
    QString m_terceiro;
    QString m_armazemCarga, m_armazemDescarga;
    std::optional<DefinicoesTransporte> m_definicoes;
    qint16 m_minutosInicio = 0;
    bool m_encontrado = false;
    bool m_listaMatriculas = false;  // a new record: the dialog shown offers the plates
    bool m_mostrado = false;
    bool m_transaccaoAberta = false;
};

} // namespace wd::fiscal
