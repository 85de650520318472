#pragma once

#include <QString>

namespace wd::service::Aluguer {

// Runs the test hook installed by defineFalhaEscritaMovimento, if any; what it
// throws goes on to the ledger writer's error path.
void verificaFalhaEscritaMovimento(const QString &strMovimento, const QString &strProduto);

} // namespace wd::service::Aluguer
