#pragma once

#include "platform/forms/form.h"
#include "records/addresses/entidade_moradas.h"

#include <QString>

class QPushButton;

namespace wd::forms {
class TreeView;
}

namespace wd::records {

// What an address window keeps between its openings, for as long as the
// program runs: the entity, the kind of address and the chosen code.
struct EstadoJanelaMoradas {
    QString entidade;
    QString tipoMorada;
    QString escolhido;
};

// The modal window of one entity's delivery addresses as a tree ("Morada do
// Cliente", "Morada do Fornecedor"): its own record's address ("000") and
// its further addresses, added, altered and deleted here, and the one the
// user selects handed back. One implementation for both kinds of entity.
class JanelaMoradas : public forms::Form {
    Q_OBJECT
public:
    forms::TreeView &trvMoradas() const { return *m_trvMoradas; }
    QPushButton *cmdAdicionar() const { return m_cmdAdicionar; }
    QPushButton *cmdAlterar() const { return m_cmdAlterar; }
    QPushButton *cmdEliminar() const { return m_cmdEliminar; }
    QPushButton *cmdListagens() const { return m_cmdListagens; }
    QPushButton *cmdSelecionar() const { return m_cmdSelecionar; }
    QPushButton *cmdFechar() const { return m_cmdFechar; }
    const EntidadeMoradas &entidade() const { return m_entidade; }

protected:
    JanelaMoradas(const char *formName, const EntidadeMoradas &entidade, EstadoJanelaMoradas &estado);

    // Carregar: fills the window and shows it modally, returning the chosen
    // code; while it is already on screen it only refills and returns "".
    template <class F>
    static QString abre(const QString &strEntidade, const QString &strTipoMorada_, bool blnChamado_Pela_Ficha);

    void onLoad() override;
    void onKeyPress(int &keyAscii) override;
    void onDeactivate() override;

private:
    QString carregar(const QString &strEntidade, const QString &strTipoMorada_, bool blnChamado_Pela_Ficha,
                     bool jaVisivel);
    void alterar();
    void eliminar();
    void listagens();
    void seleccionar();
    // A usage of the address (code) that stops its deletion: the check's
    // query finds a row, or fails.
    bool usada(const QString &sql);
    QString etiqueta() const;

    const EntidadeMoradas &m_entidade;
    EstadoJanelaMoradas &m_estado;
    forms::TreeView *m_trvMoradas;
    QPushButton *m_cmdAdicionar;
    QPushButton *m_cmdAlterar;
    QPushButton *m_cmdEliminar;
    QPushButton *m_cmdListagens;
    QPushButton *m_cmdSelecionar;
    QPushButton *m_cmdFechar;
};

class frmClientesMoradas : public JanelaMoradas {
    Q_OBJECT
public:
    static constexpr const char *FormName = "frmClientesMoradas";
    frmClientesMoradas();

    // The customer's addresses of the kind ("T", "N", or blank for both); a
    // blank strCliente keeps the customer of the previous opening. The chosen
    // code: "000" for the customer's own record, "" when closed without one.
    static QString Carregar(const QString &strCliente, const QString &strTipoMorada_, bool blnChamado_Pela_Ficha);
    static EstadoJanelaMoradas &estado();
};

class frmForneceMoradas : public JanelaMoradas {
    Q_OBJECT
public:
    static constexpr const char *FormName = "frmForneceMoradas";
    frmForneceMoradas();

    static QString Carregar(const QString &strFornece, const QString &strTipoMorada_, bool blnChamado_Pela_Ficha);
    static EstadoJanelaMoradas &estado();
};

} // namespace wd::records
