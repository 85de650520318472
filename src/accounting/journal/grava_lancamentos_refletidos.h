#pragma once

// The writing of the ticked rows of a reflected-entry list: to the listing
// table IntegraDiario (on the company connection) or as journal lines through
// "InsertMovDiario" (on the journal connection gConnEmpresa3, which becomes
// the company connection when it is closed), all of one write in one
// transaction.

#include "accounting/entries/lancamentos_refletidos.h"

#include <QString>

namespace wd::accounting {

// What the reflection form keeps from ShowIns for the writer.
struct DadosGravacao {
    QString strTipoMov;
    qint16 Integracao = 0;
    QString ObservacaoGeral;
    QString strDataFor;
};

// The sign of a line: -1 for a side of exactly "C", 1 for any other.
qint16 sinalReflexao(const QString &afecta);

// Writes the ticked rows; returns true when they were committed (an empty
// list commits nothing and is true) and then sets Refletiu: 1 when accounts
// beginning "9" (without dots) were met and none beginning "0", 2 the
// reverse, 3 both, unchanged for neither.
//
// Nothing is written, and false comes back, when a ticked row fails the row
// check (it turns red and unticked, the first such is selected and the totals
// are shown again) or, for the journal, when a level's ticked debits and
// credits differ (told in a box unless `silencioso`). A journal line that
// fails rolls the whole write back and is told in a box (stop icon, the
// error's number and description). A failed listing insert is rolled back
// with the rest and goes to the caller. Inside a transaction the caller holds
// on that connection nothing is begun or committed here and every failure
// goes to the caller to roll back.
bool GravaLancamentosRefletidos(LancamentosRefletidos &lista, const DadosGravacao &dados, bool paraListagem,
                                bool silencioso, qint16 &Refletiu);

} // namespace wd::accounting
