/*
 * Keeps the two signing checks in process-wide slots that start empty. The define functions swap a
 * slot's content, and the getters lend the slot itself, so a held reference follows later swaps.
 * Callers test it for emptiness first, because calling an empty std::function throws.
 */
#include "fiscal/gate/servicos_assinatura_porta.h"

#include <utility>

namespace wd::fiscal {

namespace servicos_assinatura_porta_cpp {

ServicoValidarAssinatura &assinatura()
{
    static ServicoValidarAssinatura servico;
    return servico;
}

ServicoValidarControloDocumento &controlo()
{
    static ServicoValidarControloDocumento servico;
    return servico;
}

} // namespace servicos_assinatura_porta_cpp

ServicoValidarAssinatura defineValidarAssinaturaPorta(ServicoValidarAssinatura servico)
{
    return std::exchange(servicos_assinatura_porta_cpp::assinatura(), std::move(servico));
}

ServicoValidarControloDocumento defineValidarControloDocumentoPorta(ServicoValidarControloDocumento servico)
{
    return std::exchange(servicos_assinatura_porta_cpp::controlo(), std::move(servico));
}

const ServicoValidarAssinatura &validarAssinaturaPorta() { return servicos_assinatura_porta_cpp::assinatura(); }

const ServicoValidarControloDocumento &validarControloDocumentoPorta()
{
    return servicos_assinatura_porta_cpp::controlo();
}

} // namespace wd::fiscal
