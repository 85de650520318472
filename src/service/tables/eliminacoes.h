#pragma once

// What keeps a service record from being deleted: another row naming its code.

#include <QString>

namespace wd::service::Eliminacoes {

// blnPodeEliminar unchanged when the table does not exist or no row of it has
// strCampo equal to strValor (and meets strSQL_Adicional, a text beginning
// " and", empty for none); False when one does. The value goes into the query
// quoted. No error handling: a failing query reaches the caller.
bool PodeEliminarRegisto_bln(bool blnPodeEliminar, const QString &strTabela, const QString &strCampo,
                             const QString &strValor, const QString &strSQL_Adicional = {});

// Each guard runs every probe of its table and shows "Não pode eliminar porque
// este registo já foi movimentado." once when any finds a referring row.
bool PodeEliminarOcorrencia_bln(const QString &strCodigo);
bool PodeEliminarIntervencao_bln(const QString &strCodigo);
bool PodeEliminarTecnico_bln(const QString &strCodigo);
bool PodeEliminarContrato_bln(const QString &strNumContrato);
bool PodeEliminarPolo_bln(const QString &strCodigo);

inline constexpr const char *MensagemRegistoMovimentado = "Não pode eliminar porque este registo já foi movimentado.";

} // namespace wd::service::Eliminacoes
