// The lots' dialogs, which the suite's shared code opens for a document line.

#include "window_catalogue.h"
#include "window_tour.h"

#include "posting/lots/frm_criar_lote.h"
#include "posting/lots/frm_criar_lote_alt_datas.h"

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

// The lot creation dialog: without an origin (the lots panel hidden), and
// with one, its list of the document's lots shown. The "&L" button lies
// beyond the window's edge: only its access key reaches it.
WD_WINDOW_CASE(frmCriarLote, {"cmdVerLotes"})
{
    tour.mainWindowOfTheAdministrator();
    tour.execInTheCompany(QStringLiteral("insert into Produtos (Codigo,Descricao) values ('P001','Vacina A')"));
    tour.prompts().expectWindow(QString::fromLatin1(wd::posting::frmCriarLote::FormName), [&look](QWidget &w) {
        look(w);
        w.close();
    });
    QString lote, fabrico, validade, descricao;
    wd::posting::frmCriarLote::CriarLote(lote, fabrico, validade, QStringLiteral("P001"), QString(), QString(),
                                         descricao);
}

WD_WINDOW_CASE(frmCriarLote_Lotes, {"cmdVerLotes"})
{
    tour.mainWindowOfTheAdministrator();
    tour.execInTheCompany(QStringLiteral("insert into Produtos (Codigo,Descricao) values ('P001','Vacina A')"));
    tour.execInTheCompany(QStringLiteral(
        "insert into MovProduto (Codigo,Tipo,Terceiro,CliFor,Fechado,Lote,DataFabrico,DataValidade) values "
        "('P001','FRN','F1','F','N','L7','2024-01-10','2025-01-10')"));
    tour.execInTheCompany(QStringLiteral("insert into TabLotes (Produto,Codigo,Descricao,DataFabrico,DataValidade) "
                                         "values ('P001','L7','Lote de Janeiro','2024-01-10','2025-01-10')"));
    tour.prompts().expectWindow(QString::fromLatin1(wd::posting::frmCriarLote::FormName), [&look](QWidget &w) {
        QTest::mouseClick(w.findChild<QWidget *>(QStringLiteral("chkVerLotes")), Qt::LeftButton);
        wd::test::WindowTour::settle();
        look(w);
        w.close();
    });
    QString lote, fabrico, validade, descricao;
    wd::posting::frmCriarLote::CriarLote(lote, fabrico, validade, QStringLiteral("P001"), QStringLiteral("FRN"),
                                         QStringLiteral("F1"), descricao);
}
