#pragma once

// The embedded engine's procedures and triggers behind the real line posting
// and closing, as the program registers them at start-up.

#include "core/logs/log_geral.h"
#include "platform/db/embedded/embedded_engine.h"
#include "posting/closing/versao_app.h"
#include "posting/mete_no_mov_pro.h"
#include "posting/saldo_produto.h"
#include "pricing/calculos.h"
#include "pricing/impostos.h"

namespace wd::test {

inline void registaProcedimentosLancamento(db::EmbeddedEngine &engine)
{
    registerMeteNoLogGeral(engine);
    registerSaldoProduto(engine);
    posting::registerMeteNoMovPro(engine);
    posting::fecho::registerVersaoApp(engine);
    pricing::registerConverteCodigoProduto(engine);
    pricing::registerGetOutrosImpostosMovProGrelha(engine);
}

} // namespace wd::test
