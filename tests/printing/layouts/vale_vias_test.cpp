#include "layout_fixture.h"

#include "core/parameters/parametros_gerais.h"
#include "platform/app_info.h"
#include "platform/settings/settings_store.h"
#include "printing/windows/frm_imp_vias.h"

#include <QLineEdit>
#include <QPushButton>
#include <QTest>

using namespace wd;
using namespace wd::test;
using printing::frmImpVias;

namespace {

// A voucher of 30 lines printed through the copies dialog with two copies
// of a layout that has an attached one: four runs on one layout printer.
class ValeViasTest : public LayoutTest {
protected:
    void SetUp() override
    {
        LayoutTest::SetUp();
        parametrosGerais().gCambioDefeito = QStringLiteral("EUR");
        exec(QStringLiteral("insert into Cambios (Codigo, Abreviatura, Valor) values ('EUR', 'Euro', 1)"));
        // The ledger with two columns of this test's own for its lines.
        exec(QStringLiteral("alter table Vales_Mov add Descricao varchar(50) null"));
        exec(QStringLiteral("alter table Vales_Mov add Valor money null"));
        for (int i = 1; i <= 30; ++i)
            exec(QStringLiteral("insert into Vales_Mov (NumeroVale, Serie, Descricao, Valor) values ('000123', 'A', "
                                "'Linha %1', %1)")
                     .arg(i));
        // 05: 18 lines on page 1, 12 on page 2; its attached 06: 9, then 8 a page.
        layoutVale(QStringLiteral("05"), QStringLiteral("VALE"), 100, QStringLiteral("'06'"));
        layoutVale(QStringLiteral("06"), QStringLiteral("TALAO"), 55, QStringLiteral("NULL"));
    }
    void TearDown() override
    {
        settings::deleteSetting(appName(), QStringLiteral("frmImpVias"));
        forms::FormRegistry::instance().clear();
        parametrosGerais().gCambioDefeito.clear();
        LayoutTest::TearDown();
    }
    void layoutVale(const QString &codigo, const QString &titulo, int altura, const QString &anexo)
    {
        layout(codigo);
        exec(QStringLiteral("update PDocumentos set MainTable='Vales_Mov', ligacoes='', alturalinhas=%1, DocAnexo=%2 "
                            "where Codigo='%3'")
                 .arg(altura)
                 .arg(anexo, codigo));
        campo(codigo, 0, 0, 10, 20, titulo);
        campo(codigo, 0, 1, 10, 30, QStringLiteral("Vales_Mov.NumeroVale"), 30);
        campo(codigo, 0, 5, 190, 40, QString(), 30, 1, QStringLiteral("special=2"));
        campo(codigo, 1, 1, 10, 0, QStringLiteral("Vales_Mov.Descricao"), 50);
        campo(codigo, 1, 1, 190, 0, QStringLiteral("Vales_Mov.Valor"), 30, 1,
              QStringLiteral("sepmil='.';sepdec=',';decimais=2;AcumSaltoPag=1"));
    }
};

TEST_F(ValeViasTest, TwoCopiesWithAnAttachedLayoutAreFourRunsCarryingNothing)
{
    prompts().expectWindow(QStringLiteral("frmImpVias"), [&](QWidget &w) {
        auto &d = static_cast<frmImpVias &>(w);
        showActive(d);
        focusOn(d.txtPapel());
        typeText(d.txtPapel(), QStringLiteral("05"));
        focusOn(d.txtVias());
        typeText(d.txtVias(), QStringLiteral("2"));
        focusOn(d.txtCambio());
        QTest::mouseClick(d.cmdFechar(), Qt::LeftButton);
        if (d.isVisible())
            d.hide();
    });
    std::vector<std::vector<print::Page>> corridas;
    prompts().expectWindow(
        QStringLiteral("WVSPrint"),
        [&](QWidget &w) {
            const print::PreviewDocument &d = static_cast<printing::WVSPrint &>(w).VP()->document();
            corridas.emplace_back();
            for (int i = 1; i <= d.pageCount(); ++i)
                corridas.back().push_back(d.page(i));
            w.close();
        },
        true);
    printing::ImprimeVale(QStringLiteral("000123"), QStringLiteral("A"), true);

    struct Esperado {
        const char *titulo;
        int paginas;
        // The carried total at the foot of each page but the last:
        // 1 + ... + 18, and 1 + ... + 9, + 17, + 25 for 06.
        QStringList levados;
    };
    const Esperado vale{"VALE", 2, {QStringLiteral("171,00")}};
    const Esperado talao{"TALAO", 4, {QStringLiteral("45,00"), QStringLiteral("153,00"), QStringLiteral("325,00")}};
    const Esperado *esperados[] = {&vale, &talao, &vale, &talao};
    ASSERT_EQ(corridas.size(), 4u);
    for (size_t r = 0; r < corridas.size(); ++r) {
        SCOPED_TRACE(r);
        const Esperado &e = *esperados[r];
        const std::vector<print::Page> &paginas = corridas[r];
        ASSERT_EQ(paginas.size(), size_t(e.paginas));
        for (int i = 0; i < e.paginas; ++i) {
            const print::Page &pg = paginas[size_t(i)];
            EXPECT_NE(findText(pg, QString::fromLatin1(e.titulo)), nullptr) << dump(pg);
            EXPECT_NE(findText(pg, QStringLiteral("000123")), nullptr) << dump(pg);
            // This run's own page count, and no place left from the run before.
            EXPECT_NE(findText(pg, QStringLiteral("%1 / %2").arg(i + 1).arg(e.paginas)), nullptr) << dump(pg);
            EXPECT_EQ(findTextStarting(pg, QStringLiteral("<@>")), nullptr);
            const print::Item *leva = findText(pg, QStringLiteral("A Transportar:"));
            if (i + 1 == e.paginas) {
                EXPECT_EQ(leva, nullptr) << dump(pg);
                continue;
            }
            ASSERT_NE(leva, nullptr) << dump(pg);
            QStringList naLinha;
            for (const print::Item *t : texts(pg))
                if (t != leva && std::abs(t->run.bottom() - leva->run.bottom()) < 1.0)
                    naLinha << t->text;
            EXPECT_EQ(naLinha, QStringList{e.levados.at(i)});
        }
    }
    EXPECT_FALSE(forms::isLoaded(QStringLiteral("frmImpVias")));
}

} // namespace
