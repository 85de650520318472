#include "startup/main/program_services.h"

#include "core/logs/log_geral.h"
#include "rules/listview/ravo_listview.h"
#include "ui/dialogs/msg_informa.h"
#include "ui/search/search_grid_services.h"

namespace wd::startup {

void instalaServicosPrograma()
{
    wd::installInformationBox();
    auto &grid = wd::ui::searchGridServices();
    grid.buildColumns = [](wd::forms::ListView &list, const QString &spec) {
        wd::rules::gRavoListView().Cria_lvwLISTA(list, spec);
    };
    grid.sortOnHeader = [](wd::forms::ListView &list, int column) {
        wd::rules::gRavoListView().OrdenaLista(list, column, false);
    };
}

void instalaProcedimentos(wd::db::EmbeddedEngine &engine)
{
    wd::registerMeteNoLogGeral(engine);
}

} // namespace wd::startup
