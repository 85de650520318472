#pragma once

// Layout rows are data, not program text: a query built from them runs only
// when it is exactly one SELECT.

#include <QString>

#include <optional>

namespace wd::printing::layouts {

// Why the text is not a single SELECT statement (a second statement after a
// ";" or without one, as T-SQL allows, or a text that does not begin with
// SELECT); nullopt when it is one. Quotes, brackets and comments are read as
// the server reads them.
std::optional<QString> recusaConsultaLayout(const QString &sql);

// Raises the refusal as the run's error when the text is not one SELECT.
void exigeConsultaUnica(const QString &sql);

} // namespace wd::printing::layouts
