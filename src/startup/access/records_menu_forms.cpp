#include "startup/access/records_menu_forms.h"

#include "records/products/frm_duplica_produtos.h"
#include "startup/access/menu_forms.h"

namespace wd::startup {

void registaFormulariosMenuRegistos()
{
    registaFormularioMenu<wd::records::frmDuplicaProdutos>(
        {QStringLiteral("cmdProduto"), QStringLiteral("cmdCriarProdutos"), QStringLiteral("cmdFechar")});
}

} // namespace wd::startup
