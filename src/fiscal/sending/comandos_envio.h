#pragma once

// What the sending writes: statements whose every value is bound, never
// spliced into the text, and the pause between its steps.

#include "fiscal/webservice/definicoes_at.h"
#include "platform/db/ado/connection.h"
#include "platform/runtime/rt_error.h"
#include "platform/runtime/variant.h"

#include <QList>
#include <QString>

#include <exception>
#include <functional>

namespace wd::fiscal {

// Runs a statement with its "?" bound by position: texts, whole numbers, Null.
void executaComValores(const ado::Connection &conn, const QString &sql, const QList<Variant> &valores);

// A text received from the web service as it is stored: "'" made "´".
QString textoGuardadoAT(const QString &texto);

// The pause of the sending's steps (EDiv.Espera); tests put one that does not sleep.
void esperaEnvio(int segundos);
using ServicoEsperaEnvio = std::function<void(int)>;
ServicoEsperaEnvio defineEsperaEnvio(ServicoEsperaEnvio servico);

// The web-service settings the sending reads its certificate serials from.
DefinicoesAT definicoesEnvioAT();
using ServicoDefinicoesEnvioAT = std::function<DefinicoesAT()>;
ServicoDefinicoesEnvioAT defineDefinicoesEnvioAT(ServicoDefinicoesEnvioAT servico);

// Whether the tax authority's endpoint for transport documents (or for
// invoices) is configured; nothing is sent to an endpoint that is not.
bool servicoATConfigurado(bool transporte);
// What the user is told when it is not: the file where it is configured.
QString textoServicoATNaoConfigurado();

// One call to the service: true with its reply in `resposta`, or false with
// the client's error number and text (a failure without a reply).
template <class Resposta, class Chamada>
bool chamaServicoAT(Chamada &&chamada, Resposta &resposta, long &erro, QString &erroTexto)
{
    try {
        resposta = chamada();
        return true;
    } catch (const RtError &e) {
        erro = e.number();
        erroTexto = e.description();
    } catch (const std::exception &e) {
        erro = rterr::InvalidProcedureCall;
        erroTexto = QString::fromLocal8Bit(e.what());
    }
    return false;
}

} // namespace wd::fiscal
