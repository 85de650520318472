/*
 * Reduces creating the client and testing its connection to one boolean, so callers need no error
 * handling of their own.
 */
#include "fiscal/communication/ligacao_internet.h"

#include "fiscal/webservice/cliente_web_service_at.h"

namespace wd::fiscal {

bool ExisteLigacaoInternet()
{
    try {
        const auto cliente = components::createObject<ClienteWebServiceAT>(QString::fromLatin1(ProgIdClienteWebServiceAT));
        return cliente->ExisteLigacao();
    } catch (...) {
        return false;
    }
}

} // namespace wd::fiscal
