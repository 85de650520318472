#pragma once

// What the fiscal tests' fixtures share: QString in GoogleTest's messages and
// a short name for UTF-8 literals.

#include <QString>

#include <ostream>

inline void PrintTo(const QString &text, std::ostream *os) { *os << '"' << text.toStdString() << '"'; }

namespace wd::test {

inline QString u(const char *texto) { return QString::fromUtf8(texto); }

} // namespace wd::test
