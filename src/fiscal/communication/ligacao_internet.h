#pragma once

namespace wd::fiscal {

// Asks a new client object whether the service can be reached; any error,
// the client not being installed included, is false.
bool ExisteLigacaoInternet();

} // namespace wd::fiscal
