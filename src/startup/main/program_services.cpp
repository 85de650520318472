#include "startup/main/program_services.h"

#include "core/logs/log_geral.h"
#include "posting/saldo_produto.h"
#include "printing/jobs/receipt_lock.h"
#include "pricing/ultimo_preco_armazem.h"
#include "platform/forms/form_registry.h"
#include "pricing/calculos.h"
#include "records/records_forms.h"
#include "rules/ravo/ravo.h"
#include "startup/main/session_context.h"
#include "startup/menu/wmenu.h"
#include "ui/dialogs/msg_informa.h"
#include "ui/search/search_grid_services.h"
#include "ui/windows/w_alert1.h"

#include <QMap>

namespace wd::startup {

void instalaServicosPrograma()
{
    wd::installInformationBox();
    wd::ui::installAlertWindow();
    wd::posting::instalaSaldoProduto();
    wd::pricing::instalaUltimoPrecoArmazem();
    wd::gRavo().setTerminaPrograma([] { terminaPrograma(); });
    wd::records::instalaJanelasRegistos();
    wd::pricing::instalaCalculos();
    // prgMenu of the main window, when it is loaded.
    wd::gRavo().setMenuProgressBar([]() -> wd::forms::ProgressBar * {
        auto *menu = dynamic_cast<WMenu *>(wd::forms::FormRegistry::instance().find(QString::fromLatin1(WMenu::FormName)));
        return menu ? menu->prgMenu() : nullptr;
    });
    auto &grid = wd::ui::searchGridServices();
    grid.buildColumns = [](wd::forms::ListView &list, const QString &spec) {
        wd::gRavo().Cria_lvwLISTA(list, spec);
    };
    grid.sortOnHeader = [](wd::forms::ListView &list, int column) {
        wd::gRavo().OrdenaLista(list, column, false);
    };
}

namespace program_services {
namespace {
QMap<QString, std::function<void(wd::db::EmbeddedEngine &)>> &procedimentosAcrescentados()
{
    static QMap<QString, std::function<void(wd::db::EmbeddedEngine &)>> registos;
    return registos;
}
} // namespace
} // namespace program_services

void instalaProcedimentos(wd::db::EmbeddedEngine &engine)
{
    wd::registerMeteNoLogGeral(engine);
    wd::registerSaldoProduto(engine);
    wd::pricing::registerConverteCodigoProduto(engine);
    wd::printing::registerAppLock(engine);
    for (const auto &registo : std::as_const(program_services::procedimentosAcrescentados()))
        registo(engine);
}

void acrescentaProcedimentos(const QString &nome, std::function<void(wd::db::EmbeddedEngine &)> registo)
{
    program_services::procedimentosAcrescentados().insert(nome, std::move(registo));
}

} // namespace wd::startup
