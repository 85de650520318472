#pragma once

// The VAT-liable question that the simplified-invoice check and the
// VAT-liable checks both ask.

#include <QString>

#include <optional>

namespace wd::ravo_fs {

// Asks whether the customer is a VAT-liable person ("&Não" the default):
// 1 for "&Sim", 0 for any other answer, nothing when the box failed.
std::optional<qint16> perguntaSujeitoPassivo(const QString &descricao);

} // namespace wd::ravo_fs
