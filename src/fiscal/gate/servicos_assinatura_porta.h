#pragma once

// The two checks of the signing that the print gate asks: the document's
// signature and its internal control value. The signing puts its own in place
// at start-up; while none is in place, the gate's check refuses.

#include "platform/db/ado/connection.h"
#include "platform/runtime/currency.h"
#include "platform/runtime/variant.h"

#include <QString>

#include <functional>

namespace wd::fiscal {

// (connection, Hash, HashControl, Tipo, Numero, date "yyyy-mm-dd", DataSys
// "yyyy-mm-ddTHH:mm:ss" (in and out), total, "C" or "F", withholding amount
// (Null or Empty is 0), VersaoApp (Null allowed)) -> the stored signature is
// the one these values and the previous document's signature give.
using ServicoValidarAssinatura =
    std::function<bool(ado::Connection &Conn, const QString &strHash, qint16 intHashControl, const QString &strTipo,
                       const QString &strNumero, const QString &strData, QString &strDataSys, Currency curTotal,
                       const QString &strEntidade, const Variant &varValorExtra, const Variant &varVersaoApp)>;

// (connection, Tipo, Numero, Ano, warn on failure) -> the stored control value
// agrees with the document, or none applies.
using ServicoValidarControloDocumento =
    std::function<bool(ado::Connection &Conn, const QString &strTipo, const QString &strNumero,
                       const QString &strAno, bool blnMensagem)>;

// Each puts its check in place and returns the one it replaces.
ServicoValidarAssinatura defineValidarAssinaturaPorta(ServicoValidarAssinatura servico);
ServicoValidarControloDocumento defineValidarControloDocumentoPorta(ServicoValidarControloDocumento servico);

// The checks in place (an empty function when none is).
const ServicoValidarAssinatura &validarAssinaturaPorta();
const ServicoValidarControloDocumento &validarControloDocumentoPorta();

} // namespace wd::fiscal
