#pragma once

#include "platform/forms/form.h"
#include "records/addresses/entidade_moradas.h"

#include <QString>

class QCheckBox;
class QGridLayout;
class QLabel;
class QLineEdit;
class QPlainTextEdit;
class QPushButton;

namespace wd::records {

// The modal form that adds or changes one further delivery address of an
// entity ("Morada do Cliente (Manutenção)", "Morada do Fornecedor
// (Manutenção)"). It changes the address named by the code passed, or adds
// a new one prefilled from the entity's record; after a save the address
// window beneath it lists the address again, and the form closes. One
// implementation for both kinds of entity.
class ManutencaoMorada : public forms::Form {
    Q_OBJECT
public:
    bool modoNovo() const { return m_novo; }
    // The geographic position kept for the save (customers only).
    QString latitude() const { return m_latitude; }
    QString longitude() const { return m_longitude; }
    QString altitude() const { return m_altitude; }

protected:
    ManutencaoMorada(const char *formName, const EntidadeMoradas &entidade);

    template <class F>
    static void abre(const QString &strEntidade, const QString &strCodigo, const QString &strTipoMorada_);

    void onLoad() override;
    void onKeyPress(int &keyAscii) override;
    void onDeactivate() override;

private:
    void constroi();
    void criaControlos();
    QGridLayout *dispoeCampos();
    void dispoeJanela(QGridLayout *campos);
    void ordenaTabulacao();
    void ligaEventos();
    void carregar(const QString &strEntidade, const QString &strCodigo, const QString &strTipoMorada_);
    void proximoCodigo();
    void saiCodigo();
    void codigoPostal(bool pesquisa);
    void actualizaMorada();
    void localizacaoGeografica();
    void gravar();
    // Steps 3 to 6 of the save; false when the row was not written (told).
    bool gravaLinha(const QString &strCodigoEntidade);
    bool codigoExiste(const QString &codigo);
    void codigoRecusado(const QString &mensagem);
    void focoEm(QWidget *control);

    const EntidadeMoradas &m_entidade;
    QString m_strEntidade;
    QString m_strTipoMorada;
    QString m_latitude;
    QString m_longitude;
    QString m_altitude;
    bool m_novo = true;

    QLineEdit *txtCodigo = nullptr;
    QPushButton *cmdProximoCodigo = nullptr;
    QLineEdit *txtDescricao = nullptr;
    QLineEdit *txtDeferencia = nullptr;
    QLineEdit *txtCodPost = nullptr;
    QPushButton *cmdCodPost = nullptr;
    QLabel *lblCodPost = nullptr;
    QPushButton *cmdActualizaMorada = nullptr;
    QLineEdit *txtRua = nullptr;
    QLineEdit *txtPolicia = nullptr;
    QLineEdit *txtMorada = nullptr;
    QLineEdit *txtLocal = nullptr;
    QPushButton *cmdLocalizacaoGeografica = nullptr;
    QLineEdit *txtTelefone = nullptr;
    QLineEdit *txtTelemovel = nullptr;
    QLineEdit *txtFax = nullptr;
    QPlainTextEdit *txtObserva = nullptr;
    QCheckBox *chkMoradaTransporte = nullptr;
    QPushButton *cmdGravar = nullptr;
    QPushButton *cmdFechar = nullptr;
};

class frmClientesMoradasADD : public ManutencaoMorada {
    Q_OBJECT
public:
    static constexpr const char *FormName = "frmClientesMoradasADD";
    frmClientesMoradasADD();

    // The customer's address strCodigo (a new one when the customer has none
    // under it); strTipoMorada_ "T" or "N" sets and locks the transport box.
    static void Carregar(const QString &strCliente, const QString &strCodigo, const QString &strTipoMorada_);
};

class frmForneceMoradasADD : public ManutencaoMorada {
    Q_OBJECT
public:
    static constexpr const char *FormName = "frmForneceMoradasADD";
    frmForneceMoradasADD();

    static void Carregar(const QString &strFornece, const QString &strCodigo, const QString &strTipoMorada_);
};

} // namespace wd::records
