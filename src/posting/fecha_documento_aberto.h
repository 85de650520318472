#pragma once

// The closing of an open document: an entity's open lines of one type become
// one numbered document with its header, VAT slots, signature and control value.

#include "platform/db/ado/connection.h"

#include <QString>

#include <functional>

namespace wd::posting {

// Closes the open MovProduto lines of the entity ("C" customer, "F"
// supplier) and type into one document dated strData ("dd-mm-yyyy"; blank:
// today) and returns its number as 8 digits, or an empty text when nothing
// was closed (after its own message, or with the reason in
// gUltimaMensagemErro). strUtilizador not blank: only that user's lines.
// strPagaComo blank: the entity's; strArmazem blank: the lines'; strVendedor
// blank: by rule. Every write runs on ConnLanc and every read on ConnLeitura
// (a closed ConnLanc becomes gConnEmpresa, a closed ConnLeitura ConnLanc).
// blnSelecFecha -1: only the lines marked for closing. Opens no transaction:
// the caller rolls its own back on an empty result, which a control value
// that cannot be made or a cash movement not written also gives.
QString FechaDocumentoAberto(const QString &strDescricaoLog, const QString &strCliFor, const QString &strTerceiro,
                             const QString &strTipo, QString &strData, QString &strPagaComo, QString &strUtilizador,
                             QString &strObserva, const QString &strArmazem, ado::Connection &ConnLanc,
                             const QString &strNumeroFor, ado::Connection &ConnLeitura, qint16 blnSelecFecha,
                             QString &strVendedor);

// What FechaDocumentoAberto runs instead of its own closing; none: its own.
using ServicoFechaDocumentoAberto = std::function<decltype(FechaDocumentoAberto)>;
// Puts another one in place (tests put a recording one); returns the one it replaces.
ServicoFechaDocumentoAberto defineFechaDocumentoAberto(ServicoFechaDocumentoAberto servico);

} // namespace wd::posting
