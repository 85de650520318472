/*
 * Supplies the two fixed configurations, customers and suppliers, that let one address
 * implementation serve both. Each accessor returns a reference to its own constant record of table
 * names, messages, switches and window functions. Callers such as the address tree build their SQL
 * from these texts, and open the matching windows through the function pointers without naming a
 * form class.
 */
#include "records/addresses/entidade_moradas.h"

#include "lookups/pesquisa_tabelas.h"
#include "platform/forms/form_registry.h"
#include "records/addresses/frm_moradas.h"
#include "records/addresses/frm_moradas_add.h"
#include "records/addresses/frm_moradas_listagens.h"

namespace wd::records {

namespace entidade_moradas {

// The caller runs the form's Carregar first, since no entity code is passed here. F needs a
// FormName, the name the registry is searched by.
template <class F> void mostraListagens()
{
    forms::global<F>().showForm(forms::ShowMode::Modal);
    // The lookup can give null, and then there is nothing left to unload.
    if (forms::Form *ainda = forms::FormRegistry::instance().find(QString::fromLatin1(F::FormName)))
        ainda->unload();
}

} // namespace entidade_moradas

const EntidadeMoradas &moradasClientes()
{
    // Values are matched to the fields by position, so they must keep the header's order: swapping
    // two neighbouring texts or switches still compiles. Here true, false, true, 570, 8700 set
    // letraPontoVenda, imagemAtrasNaJanela, localizacaoGeografica and the two widths in twips. The
    // lock hint needs its leading blank because the tree appends it straight to the table name:
    // "ClientesMoradas With (NoLock) Where ...".
    static const EntidadeMoradas e{
        QStringLiteral("C"),
        QStringLiteral("Clientes"),
        QStringLiteral("ClientesMoradas"),
        QStringLiteral("Cliente"),
        QStringLiteral("Morada do Cliente"),
        QStringLiteral("Morada do Cliente (Manutenção)"),
        QStringLiteral("Controlo de Listagens (Clientes)"),
        QStringLiteral("Morada definida na Ficha do Cliente"),
        QStringLiteral("Cliente Eliminado por outro Utilizador"),
        QStringLiteral("Só pode Alterar na Ficha do Cliente"),
        QStringLiteral("MovCliente"),
        QStringLiteral("Não pode Eliminar! Registo já inserido em Movimentos. (Movimentos de Clientes)"),
        QStringLiteral("Não pode Eliminar! Registo já inserido em Movimentos. (Processamento Automático de Recibos)"),
        QStringLiteral("ClientesMoradasListagens"),
        QStringLiteral("Cliente"),
        QStringLiteral(" With (NoLock)"),
        true,
        false,
        true,
        570,
        8700,
        &frmClientesMoradas::Carregar,
        &frmClientesMoradasADD::Carregar,
        [](const QString &cliente) {
            // These lambdas must capture nothing, or they would no longer convert to the plain
            // function pointers of the record.
            frmClientesMoradasListagens::Carregar(cliente);
            entidade_moradas::mostraListagens<frmClientesMoradasListagens>();
        },
        [](const QString &cliente, QWidget *txt, QWidget *lbl) {
            lookups::gPesquisaTabelas().ClientesMoradas_LISTA(cliente, txt, lbl, true, QString(), QString());
        }};
    // Built on the first call and kept until the program ends, so callers may hold the reference.
    return e;
}

const EntidadeMoradas &moradasFornecedores()
{
    // The entity's column differs between the two supplier tables: "Fornece" in ForneceMoradas,
    // "Fornecedor" in ForneceMoradasListagens. The empty hint makes the tree's SQL read the tables
    // without one.
    static const EntidadeMoradas e{
        QStringLiteral("F"),
        QStringLiteral("Fornece"),
        QStringLiteral("ForneceMoradas"),
        QStringLiteral("Fornece"),
        QStringLiteral("Morada do Fornecedor"),
        QStringLiteral("Morada do Fornecedor (Manutenção)"),
        QStringLiteral("Controlo de Listagens (Fornecedores)"),
        QStringLiteral("Morada definida na Ficha do Fornecedor"),
        QStringLiteral("Fornece Eliminado por outro Utilizador"),
        QStringLiteral("Não pode Alterar"),
        QStringLiteral("MovFornece"),
        QStringLiteral("Não pode Eliminar! Registo já inserido em Movimentos."),
        QStringLiteral("Não pode Eliminar! Registo já inserido em Movimentos."),
        QStringLiteral("ForneceMoradasListagens"),
        QStringLiteral("Fornecedor"),
        QString(),
        false,
        true,
        false,
        450,
        8700,
        &frmForneceMoradas::Carregar,
        &frmForneceMoradasADD::Carregar,
        [](const QString &fornecedor) {
            frmForneceMoradasListagens::Carregar(fornecedor);
            entidade_moradas::mostraListagens<frmForneceMoradasListagens>();
        },
        [](const QString &fornecedor, QWidget *txt, QWidget *lbl) {
            lookups::gPesquisaTabelas().FornecedoresMoradas_LISTA(fornecedor, txt, lbl, true, QString(), QString());
        }};
    return e;
}

} // namespace wd::records
