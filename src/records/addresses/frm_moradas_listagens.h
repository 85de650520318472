#pragma once

#include "platform/forms/form.h"
#include "records/addresses/entidade_moradas.h"

#include <QString>

class QLabel;
class QLineEdit;
class QPushButton;

namespace wd::forms {
class ListView;
}

namespace wd::records {

// The modal window that sets, per listing addressed to the entity, which of
// its addresses the listing uses ("Controlo de Listagens (Clientes)",
// "(Fornecedores)"): the entity's own record ("000", no row) or one of its
// delivery addresses. "&Fechar", its only way out, rewrites the entity's
// rows as the list shows them, in one transaction.
class ListagensMoradas : public forms::Form {
    Q_OBJECT
public:
    forms::ListView &lvwLista() const { return *m_lvwLista; }
    QPushButton *cmdMoradas() const { return m_cmdMoradas; }
    QPushButton *cmdCancelarMorada() const { return m_cmdCancelarMorada; }
    QPushButton *cmdFechar() const { return m_cmdFechar; }

protected:
    ListagensMoradas(const char *formName, const EntidadeMoradas &entidade, QString &codigoEntidade);

    void onLoad() override;
    void onQueryUnload(bool &cancel, forms::UnloadMode mode) override;
    void onKeyPress(int &keyAscii) override;
    void onDeactivate() override;

private:
    void carregaLista();
    void escolheMorada();
    void moradaDaFicha();
    void fechar();

    const EntidadeMoradas &m_entidade;
    QString &m_codigoEntidade;
    forms::ListView *m_lvwLista;
    QPushButton *m_cmdMoradas;
    QPushButton *m_cmdCancelarMorada;
    QPushButton *m_cmdFechar;
    QLineEdit *m_txtCodigo;
    QLabel *m_lblDescricao;
    bool m_aFechar = false;
};

class frmClientesMoradasListagens : public ListagensMoradas {
    Q_OBJECT
public:
    static constexpr const char *FormName = "frmClientesMoradasListagens";
    frmClientesMoradasListagens();

    // Keeps the customer whose listings the window shows next (a blank code
    // keeps the one before); shows nothing.
    static void Carregar(const QString &strClientes);
    static QString &cliente();
};

class frmForneceMoradasListagens : public ListagensMoradas {
    Q_OBJECT
public:
    static constexpr const char *FormName = "frmForneceMoradasListagens";
    frmForneceMoradasListagens();

    static void Carregar(const QString &strFornece);
    static QString &fornecedor();
};

} // namespace wd::records
