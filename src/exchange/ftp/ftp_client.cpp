/*
 * Creates the transfer client by its ProgID through the component registry.
 */
#include "exchange/ftp/ftp_client.h"

namespace wd::exchange {

std::unique_ptr<FtpClient> criaFtpClient()
{
    return components::createObject<FtpClient>(QString::fromLatin1(FtpClientProgId));
}

} // namespace wd::exchange
