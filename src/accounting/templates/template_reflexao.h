#pragma once

// The template of one main account as the reflection form holds it: the
// branch collection `Ramos` and the template tree (the form's tvwRamos), the
// loading of the template and the adjustment passes over it.

#include "accounting/templates/arvore_ramos.h"
#include "accounting/templates/aviso_falha_template.h"
#include "accounting/templates/cc_ramos.h"
#include "platform/db/ado/connection.h"

#include <QString>

namespace wd::ado { class Recordset; }

namespace wd::accounting {

class ColunasTemplate;

class TemplateReflexao {
public:
    CCRamos &Ramos() { return m_ramos; }
    const CCRamos &Ramos() const { return m_ramos; }
    const ArvoreRamos &tvwRamos() const { return m_arvore; }

    // Loads the template of the main account (without dots) on conn: the root
    // "\" + account with the entry's amount and side, then each row of the
    // template whose parent is loaded before it, keyed by its path. A query
    // that cannot run leaves the root alone and is told through `aviso`.
    void CarregaRamosTemplate(ado::Connection &conn, const QString &contaPrincipal, Currency valor,
                              const QString &afectaEntrada, AvisoFalhaTemplate &aviso);
    // The same from a template opened already, from its current row on (left
    // open); null: its query could not run, the root alone.
    void CarregaRamosTemplate(ado::Recordset *modelo, const QString &contaPrincipal, Currency valor,
                              const QString &afectaEntrada);
    // The same with the template's columns found already (the list reads the
    // same result after the tree).
    void CarregaRamosTemplate(ado::Recordset &modelo, const ColunasTemplate &colunas, const QString &contaPrincipal,
                              Currency valor, const QString &afectaEntrada);

    // The debit and credit pass of one level ("G", "O" or "A"): under each
    // parent, its last child of kind 3 of the level takes the level's
    // difference between its siblings' debits and credits.
    void AcertaDebitoCreditoRamos(const QString &nivel);
    // The sum pass: under each parent, its last counted child of kind 1
    // takes what its counted children lack of the parent's value.
    void AcertaSomaRamos();
    // The descendants of a branch again from its value (kind 3: its
    // adjustment added instead), depth first.
    void RecalculaRamosFilhos(const QString &Path);

private:
    // The root alone: the entry's amount and side.
    void carregaRaiz(const QString &contaPrincipal, Currency valor, const QString &afectaEntrada);
    void carregaRamo(const ColunasTemplate &rs, const QString &afectaEntrada);
    void acertaDebitoCredito(int no, const QString &nivel);
    void acertaSoma(int no);
    void recalculaFilhos(int no);

    CCRamos m_ramos;
    ArvoreRamos m_arvore;
};

} // namespace wd::accounting
