#pragma once

#include "exchange/ftp/ftp_client.h"

namespace wd::exchange {

struct FtpClientOptions {
    // The certificate authority the server's certificate is checked against
    // (the system's store when empty).
    QString caFile;
    // The login and the files cross the network only under TLS; only a
    // test's loopback peer is spoken to in the clear.
    bool requireTls = true;
};

// Registers the libcurl client under its ProgID.
void registerFtpClient(const FtpClientOptions &options = {});

} // namespace wd::exchange
