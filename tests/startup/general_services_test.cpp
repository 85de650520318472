#include "startup_fixture.h"

#include "platform/forms/list_view.h"
#include "rules/ravo/ravo.h"
#include "startup/main/program_services.h"
#include "startup/menu/wmenu.h"
#include "support/screenshot.h"
#include "ui/search/search_grid_services.h"
#include "ui/search/wpesquisa_nova.h"

#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QMenu>
#include <QTest>
#include <QTimer>

namespace {

using wd::ui::WPesquisaNOVA;

QString sv(const char *t) { return QString::fromUtf8(t); }

// The search grid as a person uses it, with the program's services installed.
class GeneralServicesTest : public wd::test::StartupTest {
protected:
    void SetUp() override
    {
        StartupTest::SetUp();
        m_saved = wd::ui::searchGridServices();
        wd::startup::instalaServicosPrograma();
        for (const char *c : {"Z1", "Z2", "Z3", "Z4"})
            conn.Execute(sv("insert into Clientes (Codigo,Descricao) values ('%1','Cliente %1')").arg(sv(c)));
    }
    void TearDown() override
    {
        wd::ui::searchGridServices() = m_saved;
        wd::gRavo().setMenuInverte({});
        wd::gRavo().setMoradasTerceiro({});
        StartupTest::TearDown();
    }
    void search(std::function<void(WPesquisaNOVA &)> person, bool multi = false)
    {
        prompts().expectWindow(sv(WPesquisaNOVA::FormName), [person](QWidget &w) {
            auto &grid = static_cast<WPesquisaNOVA &>(w);
            grid.activateWindow();
            QCoreApplication::processEvents();
            person(grid);
            if (grid.isVisible())
                grid.hide();
        });
        QList<wd::Variant> result(3);
        const QList<QStringList> campos = {{}, {sv("Codigo"), sv("Código")}, {sv("Descricao"), sv("Nome")}};
        wd::forms::global<WPesquisaNOVA>().Pesquisa(
            QString(), sv("Descricao"), sv("Código,900/Nome,3000/"), sv("Clientes"),
            sv("Select Codigo,Descricao from Clientes With (NoLock) "), sv(" and Codigo like 'Z%'"),
            sv(" Order by Codigo"), campos, result, nullptr, QString(), multi);
    }
    static void escape(WPesquisaNOVA &g)
    {
        g.lista()->setFocus();
        QTest::keyClick(g.lista(), Qt::Key_Escape);
        QCoreApplication::processEvents();
    }
    wd::ui::SearchGridServices m_saved;
};

TEST_F(GeneralServicesTest, TheAccentBoxIsRememberedForItsUser)
{
    search([](WPesquisaNOVA &g) {
        auto *box = g.control<QCheckBox>(sv("chkTiraAcentos"));
        EXPECT_FALSE(box->isChecked());
        QTest::mouseClick(box, Qt::LeftButton, {}, QPoint(8, box->height() / 2));
        EXPECT_TRUE(box->isChecked());
        escape(g);
    });
    const auto saved = wd::test::recordsetRows(conn.Execute(
        sv("select Conteudo,TipoConteudo from UtilConfig_Div where Utilizador='01' and NomeForm='WPesquisaNOVA' "
           "and Chave='chkTiraAcentos'")));
    ASSERT_EQ(saved.size(), 1);
    EXPECT_EQ(saved[0], (QStringList{sv("1"), sv("Integer")}));
    // Logged in again: ticked.
    wd::gConnEmpresa().Close();
    wd::gConnEmpresa().Open(connectionText());
    search([](WPesquisaNOVA &g) {
        EXPECT_TRUE(g.control<QCheckBox>(sv("chkTiraAcentos"))->isChecked());
        escape(g);
    });
    // Another user: not ticked.
    wd::gUtilizador() = sv("02");
    search([](WPesquisaNOVA &g) {
        EXPECT_FALSE(g.control<QCheckBox>(sv("chkTiraAcentos"))->isChecked());
        escape(g);
    });
}

// Right-click the ticked list, then choose from the main window's popup (or dismiss it).
TEST_F(GeneralServicesTest, TheCheckListsPopupInvertsChecksOrUnchecksAll)
{
    auto &menu = wd::forms::global<wd::startup::WMenu>();
    menu.showForm();
    settle();
    auto checks = [](WPesquisaNOVA &g) {
        QString s;
        for (int i = 1; i <= g.lista()->itemCount(); ++i)
            s += g.lista()->isChecked(i) ? u'1' : u'0';
        return s;
    };
    auto rightClickAndChoose = [](WPesquisaNOVA &g, const char *action) {
        bool shown = false;
        QTimer::singleShot(100, [&shown, action] {
            auto *popup = qobject_cast<QMenu *>(QApplication::activePopupWidget());
            if (!popup)
                return;
            shown = popup->objectName() == sv("ListView_Inverte");
            if (!action) {
                QTest::keyClick(popup, Qt::Key_Escape);
                return;
            }
            for (QAction *a : popup->actions())
                if (a->text() == sv(action))
                    QTest::mouseClick(popup, Qt::LeftButton, {}, popup->actionGeometry(a).center());
        });
        const QRect r = g.lista()->visualRect(g.lista()->model()->index(0, 1));
        QTest::mouseClick(g.lista()->viewport(), Qt::RightButton, {}, r.center());
        QCoreApplication::processEvents();
        EXPECT_TRUE(shown) << (action ? action : "Esc");
    };
    search([&](WPesquisaNOVA &g) {
        ASSERT_EQ(g.lista()->itemCount(), 4);
        g.lista()->setChecked(1, true);
        g.lista()->setChecked(3, true);
        rightClickAndChoose(g, "Inverte Selecção");
        EXPECT_EQ(checks(g), sv("0101"));
        rightClickAndChoose(g, "Ligar Todos");
        EXPECT_EQ(checks(g), sv("1111"));
        rightClickAndChoose(g, "Desligar Todos");
        EXPECT_EQ(checks(g), sv("0000"));
        g.lista()->setChecked(2, true);
        rightClickAndChoose(g, nullptr);
        EXPECT_EQ(checks(g), sv("0100"));
        escape(g);
    }, true);
}

} // namespace
