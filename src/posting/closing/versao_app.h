#pragma once

// The version stamp of document headers. On a real server the company's
// version triggers fill MovCliente's and MovFornece's VersaoApp; the embedded
// server stands in for them with native ones of the same names.

#include <QString>

namespace wd::db { class EmbeddedEngine; }

namespace wd::posting::fecho {

// What the embedded server stamps on a new header without a version: the
// newest of the versions whose rules the program follows (the withholding in
// the signed total, the newer control value, the lines in order, the SAF-T
// class of customer documents).
inline const QString &VersaoAppServidorEmbebido()
{
    static const QString versao = QStringLiteral("000400000394");
    return versao;
}

// "Trg_Versao_MovCliente" and "Trg_Versao_MovFornece" on the engine.
void registerVersaoApp(db::EmbeddedEngine &engine);

} // namespace wd::posting::fecho
