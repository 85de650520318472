/*
 * Registers one stamp trigger per document header table on the embedded engine, each filling
 * VersaoApp with the same fixed version.
 */
#include "posting/closing/versao_app.h"

#include "platform/db/embedded/embedded_engine.h"

namespace wd::posting::fecho {

void registerVersaoApp(db::EmbeddedEngine &engine)
{
    for (const char *tabela : {"MovCliente", "MovFornece"})
        engine.registerStampTrigger({QStringLiteral("Trg_Versao_") + QLatin1String(tabela), QLatin1String(tabela),
                                     QStringLiteral("VersaoApp"), VersaoAppServidorEmbebido()});
}

} // namespace wd::posting::fecho
