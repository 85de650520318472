/*
 * Words a serial port failure for the user and reports it to the error log and a message box, with
 * one flag holding back repeats until resultou clears it.
 */
#include "loyalty/pos/aviso_dispositivo.h"

#include "core/errors/error_reporter.h"
#include "core/session/session_state.h"
#include "platform/forms/constants.h"
#include "platform/forms/prompt_service.h"
#include "platform/runtime/rt_error.h"
#include "platform/serial/mscomm.h"

namespace wd::loyalty::pos {

QString portaInexistente(int porta) { return QStringLiteral("Porta Inexistente COM -> ") + QString::number(porta); }

void registaFalha(const QString &texto, const QString &detalhe)
{
    RegistaErro(detalhe.isEmpty() ? texto : texto + QStringLiteral(" [ ") + detalhe + QStringLiteral(" ]"),
                gConnEmpresa());
}

QString AvisoDispositivo::texto(const std::exception &falha, int porta) const
{
    // The pointer form of the cast gives null for other exceptions, which then get the device's
    // own text.
    const auto *erro = dynamic_cast<const RtError *>(&falha);
    if (erro && erro->number() == serial::mscommerr::InvalidPortNumber)
        return portaInexistente(porta);
    return m_naoResponde.arg(porta);
}

void AvisoDispositivo::falhou(const QString &texto, const QString &detalhe)
{
    if (m_avisado)
        return;
    // Set before reporting, so a failure during the log or the open box stays quiet.
    m_avisado = true;
    registaFalha(texto, detalhe);
    forms::msgBox(texto, forms::vbCritical);
}

} // namespace wd::loyalty::pos
