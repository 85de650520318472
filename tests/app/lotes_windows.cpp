// The lots' dialogs, which the suite's shared code opens for a document line.

#include "window_catalogue.h"
#include "window_tour.h"

#include "posting/lotes/frm_criar_lote_alt_datas.h"

WD_WINDOW_CASE(frmCriarLoteAltDatas, {})
{
    tour.mainWindowOfTheAdministrator();
    tour.execInTheCompany(QStringLiteral("insert into TabLotes (Produto,Codigo,Descricao,DataFabrico,DataValidade) "
                                         "values ('P001','L7','Lote de Janeiro','2024-01-10','2025-01-10')"));
    // Modal: looked at while it is shown, then closed by its title bar.
    tour.prompts().expectWindow(QString::fromLatin1(wd::posting::frmCriarLoteAltDatas::FormName), [&look](QWidget &w) {
        look(w);
        w.close();
    });
    EXPECT_EQ(wd::posting::frmCriarLoteAltDatas::AlterarDatas_str(QStringLiteral("L7"), QStringLiteral("P001")),
              QString());
}
