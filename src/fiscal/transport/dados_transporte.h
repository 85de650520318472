#pragma once

// The transport data of a posted document (loading and unloading places,
// dates and hours, vehicle): the opener of the dialog "Dados do Transporte".

#include "platform/db/ado/connection.h"

#include <QString>

#include <functional>

namespace wd::fiscal::frmDadosTransporte {

// For a document of module "FC", "CL", "FO" or "FF": loads its transport data
// (the stored row, or the defaults; the loading place from the pole
// strPoloOrigem_, the unloading place from strPoloDestino_ when given) and
// saves them on ConnCargas_ silently, or shows the dialog modally when it is
// forced, when the type asks for it or when they cannot be saved as they are.
// A closed connection means gConnEmpresa; ConnKelvor_ may be closed. Reports
// nothing to the caller: what counts afterwards is the DadosTransporte row.
void Abrir(ado::Connection ConnCargas_, const QString &strTipo_, const QString &strNumero_, const QString &strAno_,
           bool blnPrimeiroRegisto_, bool blnMostraForm_FORCADO, const QString &strNumObra_,
           bool blnInverteSentidoCargas_FORCADO_, const QString &strDescarga_Armazem_, bool blnNaoMostraForm_FORCADO_,
           ado::Connection ConnKelvor_, const QString &strPDataIniTransp, const QString &strHoraIniTransp,
           const QString &strPDataFimTransp, const QString &strHoraFimTransp, const QString &strPoloOrigem_,
           const QString &strPoloDestino_);

// What Abrir runs instead of its own; none: its own.
using ServicoAbrir = std::function<decltype(Abrir)>;
// Puts another one in place (tests put a recording one); returns the one it replaces.
ServicoAbrir defineAbrir(ServicoAbrir servico);

} // namespace wd::fiscal::frmDadosTransporte
