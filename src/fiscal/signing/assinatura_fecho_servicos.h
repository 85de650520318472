#pragma once

// Puts the signing in place behind the document-header writers of the
// closing (which sit below this library and reach it through their services).

namespace wd::fiscal {

// Start-up calls it once.
void instalaAssinaturaFecho();

} // namespace wd::fiscal
