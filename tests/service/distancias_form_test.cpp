/*
 * Works the pole distance form with mouse clicks and typed keys and checks its lists, the rows it
 * saves and the pairs it recalculates. The fixture loads poles and pairs, answers the form's
 * question with m_escolha instead of a window, and lends it a progress bar. Lookups go to a
 * counting directions service. The form, the alert hook and the bar hook are reached through
 * global objects, so TearDown has to release them. The last test opens the form through the menu
 * registry.
 */
#include "service/distances/frm_tab_polos_distancias.h"
#include "startup/access/service_menu_forms.h"
#include "startup/access/menu_forms.h"

#include "core/ediv/ediv.h"
#include "core/schema/program_tables.h"
#include "distancias_fake.h"
#include "platform/forms/form_registry.h"
#include "platform/forms/list_view.h"
#include "platform/forms/mouse_pointer.h"
#include "platform/forms/progress_bar.h"
#include "rules/ravo/ravo.h"
#include "support/company_session.h"
#include "support/screenshot.h"
#include "ui/controls/inteiro.h"
#include "ui/controls/valor.h"

#include <QLineEdit>
#include <QPushButton>
#include <QTest>

#include <gtest/gtest.h>

namespace distancias_test {

using wd::service::frmTabPolosDistancias;

// The six pairs around Porto and Faro plus one Sede-Faro pair include rows written in both
// orientations and distances of zero, which the recalculation choices tell apart.
class FormDistancias : public wd::test::CompanySessionTest {
protected:
    void SetUp() override
    {
        CompanySessionTest::SetUp();
        wd::actualizaTabelasPrograma(wd::gConnEmpresa());
        exec(QString::fromUtf8("insert into TabPolos (Codigo,Descricao,Tipo) values "
                               "('00001','Sede Lisboa','Sede'),('00002','Pólo Porto','Pólo'),"
                               "('00003','Pólo Faro','Pólo'),('C0001','Cliente Alfa','Cliente'),"
                               "('C0002','Cliente Beta','Cliente')"));
        // Porto's pairs in both orientations, one whose pole is gone.
        exec(QStringLiteral("insert into TabPolosDistancias (PoloOrigem,PoloDestino,Distancia) values "
                            "('00001','00002',300),('00002','00003',550),('00002','C0001',20),"
                            "('C0002','00002',0),('00002','ZZ001',1),('00001','00003',0),('00003','C0001',0)"));
        // This hook and the next capture the fixture, so they must be taken out before it is
        // destroyed.
        wd::gRavo().setMenuProgressBar([this] { return &m_barra; });
        // The title and lines are recorded as "title:line|line|line". The returned number is the
        // line chosen, from 1, and 0 stands for no choice.
        wd::gEDiv().setAlertWindow([this](const QString &titulo, const QStringList &linhas) {
            m_alertas << titulo + QLatin1Char(':') + linhas.join(QLatin1Char('|'));
            return m_escolha;
        });
    }
    void TearDown() override
    {
        // The forms go first, while the hooks and the company session they may use still exist.
        wd::forms::FormRegistry::instance().clear();
        wd::gEDiv().setAlertWindow({});
        wd::gRavo().setMenuProgressBar({});
        CompanySessionTest::TearDown();
    }
    // The form is the one global instance, so a test that needs freshly loaded lists has to unload
    // it before calling this again.
    frmTabPolosDistancias &abre()
    {
        auto &f = wd::forms::global<frmTabPolosDistancias>();
        f.showForm();
        wd::test::showActive(f);
        return f;
    }
    static QStringList coluna(wd::forms::ListView &lista, const QString &campo)
    {
        QStringList out;
        for (int i = 1; i <= lista.itemCount(); ++i)
            out << wd::gRavo().lvw_GetValue(lista, i, campo);
        return out;
    }
    // List lines count from 1 and model rows from 0, hence the i - 1. A code that is not in the
    // list fails the test but does not stop it.
    static void clica(wd::forms::ListView &lista, const QString &codigo)
    {
        for (int i = 1; i <= lista.itemCount(); ++i) {
            if (wd::gRavo().lvw_GetValue(lista, i, QStringLiteral("Codigo")) == codigo) {
                const QModelIndex index = lista.model()->index(i - 1, 1);
                QTest::mouseClick(lista.viewport(), Qt::LeftButton, {}, lista.visualRect(index).center());
                wd::test::settle();
                return;
            }
        }
        ADD_FAILURE() << "no line " << codigo.toStdString();
    }
    // The pair is looked for in both orientations. If it is missing or stored twice the result is
    // "rows: 0" or "rows: 2", so the comparison fails and shows why.
    QString km(const QString &a, const QString &b)
    {
        const auto r = rows(QStringLiteral("select Cast(Distancia as int) from TabPolosDistancias where "
                                           "(PoloOrigem='%1' and PoloDestino='%2') or (PoloOrigem='%2' and PoloDestino='%1')")
                                .arg(a, b));
        return r.size() == 1 ? r.at(0).at(0) : QStringLiteral("rows: %1").arg(r.size());
    }
    // The box holds a scaled fixed-point amount; dividing by Scale gives whole kilometres and
    // drops a fraction.
    static int distanciaNaCaixa(frmTabPolosDistancias &f)
    {
        return static_cast<int>(f.eintDistancia().valor().scaled() / wd::Currency::Scale);
    }

    wd::forms::ProgressBar m_barra;
    QStringList m_alertas;
    // Read when the form asks its question, so it has to be set before the click.
    qint16 m_escolha = 0;
    DireccoesContadas direccoes;
};

// Porto's pairs come as Sede, Pólo, Cliente and last the one without a type. Within Cliente the
// shorter distance leads: C0002 at 0 stands before C0001 at 20.
TEST_F(FormDistancias, HeadOfficeAndServicePolesByDescriptionTheirPairsByTypeThenDistance)
{
    frmTabPolosDistancias &f = abre();
    EXPECT_EQ(f.caption(), QString::fromUtf8("Distância entre Pólos"));
    EXPECT_EQ(f.lvwPolos().columnWidthTwips(1), 0) << "the code is there but not seen";
    EXPECT_EQ(coluna(f.lvwPolos(), QStringLiteral("Descricao")),
              (QStringList{QString::fromUtf8("Pólo Faro"), QString::fromUtf8("Pólo Porto"), QStringLiteral("Sede Lisboa")}));
    // The first pole is selected and its pairs loaded, the first line's distance in the box.
    EXPECT_EQ(f.lvwPolos().selectedItem(), 1);
    EXPECT_EQ(coluna(f.lvwClientes(), QStringLiteral("Codigo")), (QStringList{"00001", "00002", "C0001"}));

    clica(f.lvwPolos(), QStringLiteral("00002"));
    EXPECT_EQ(coluna(f.lvwClientes(), QStringLiteral("Codigo")), (QStringList{"00001", "00003", "C0002", "C0001", "ZZ001"}));
    EXPECT_EQ(coluna(f.lvwClientes(), QStringLiteral("Tipo")),
              (QStringList{"Sede", QString::fromUtf8("Pólo"), "Cliente", "Cliente", ""}));
    // ZZ001 has no row in TabPolos. Its pair is listed all the same, with empty type and
    // description.
    EXPECT_EQ(coluna(f.lvwClientes(), QStringLiteral("Descricao")).last(), QString());
    EXPECT_EQ(distanciaNaCaixa(f), 300);
    clica(f.lvwClientes(), QStringLiteral("C0001"));
    EXPECT_EQ(distanciaNaCaixa(f), 20);
    wd::test::saveScreenshot(f, QStringLiteral("frmTabPolosDistancias"));
    // Opening the form and moving through its lists must not cause a lookup.
    EXPECT_TRUE(direccoes.pedidos().isEmpty());
}

struct Digitado {
    const char *outro;    // the line clicked, paired with Porto
    const char *typed;
    const char *guardado; // the pair's distance afterwards
};
// 00001 stands in PoloOrigem, C0001 in PoloDestino: either orientation is updated.
const Digitado kDigitados[] = {{"00001", "125", "125"}, {"C0001", "125", "125"}, {"C0002", "40000", "32000"}};

// The third case types 40000 and expects 32000, the highest distance kept. The limit must show in
// the list as well as in the table.
TEST_F(FormDistancias, ATypedDistanceIsSavedWhicheverOrientationTheRowHas)
{
    frmTabPolosDistancias &f = abre();
    clica(f.lvwPolos(), QStringLiteral("00002"));
    for (const Digitado &d : kDigitados) {
        SCOPED_TRACE(d.outro);
        clica(f.lvwClientes(), QString::fromLatin1(d.outro));
        QLineEdit *caixa = f.eintDistancia().valorBox()->textBox();
        wd::test::focusOn(caixa);
        // Selecting the old distance lets the typed digits replace it instead of being added to
        // it.
        caixa->selectAll();
        wd::test::typeText(caixa, QString::fromLatin1(d.typed));
        // The focus leaves the box before the click, as it does for a user, so what the box does
        // on losing it happens before saving.
        wd::test::focusOn(f.cmdGravar());
        QTest::mouseClick(f.cmdGravar(), Qt::LeftButton);
        wd::test::settle();
        EXPECT_EQ(km(QStringLiteral("00002"), QString::fromLatin1(d.outro)), QString::fromLatin1(d.guardado));
        // Saving must leave the same line selected, now with the new distance.
        const int linha = f.lvwClientes().selectedItem();
        EXPECT_EQ(wd::gRavo().lvw_GetValue(f.lvwClientes(), linha, QStringLiteral("Codigo")), QString::fromLatin1(d.outro));
        EXPECT_EQ(wd::gRavo().lvw_GetValue(f.lvwClientes(), linha, QStringLiteral("Distancia")),
                  QString::fromLatin1(d.guardado));
    }
    // Pairs that were not clicked keep their distances, whether they belong to Porto or not.
    EXPECT_EQ(km(QStringLiteral("00002"), QStringLiteral("00003")), QStringLiteral("550"));
    EXPECT_EQ(km(QStringLiteral("00001"), QStringLiteral("00003")), QStringLiteral("0"));
    EXPECT_TRUE(prompts().records().isEmpty());
}

struct Recalculo {
    qint16 escolha;
    QStringList pedidos; // sorted
    int maximoBarra;     // 0: the bar is not used
};

// Choice 1 asks for the listed pairs with the selected pole first, so the row stored as C0002,
// 00002 is asked as 00002-C0002. Choices 2 and 3 go through the table and ask in the stored
// orientation, which is why the same pair then appears as C0002-00002. The bar's maximum is the
// number of pairs, 3 with a zero distance or 7 in total.
TEST_F(FormDistancias, TheThreeRecalculationChoicesAskForTheirPairsAndAFailedOneKeepsTheDistance)
{
    const Recalculo casos[] = {
        {0, {}, 0},
        {1, {"00002-00001", "00002-00003", "00002-C0001", "00002-C0002", "00002-ZZ001"}, 0},
        {2, {"00001-00003", "00003-C0001", "C0002-00002"}, 3},
        {3, {"00001-00002", "00001-00003", "00002-00003", "00002-C0001", "00002-ZZ001", "00003-C0001", "C0002-00002"}, 7},
    };
    for (const Recalculo &c : casos) {
        SCOPED_TRACE(c.escolha);
        // The cases share one database, so the three zero pairs are set back before each case.
        // 00002-00003 and 00002-ZZ001 are left out: they may hold 77 from an earlier case, but
        // never 0, so choice 2 still skips them.
        exec(QStringLiteral("update TabPolosDistancias set Distancia=0 where PoloOrigem in ('00001','00003','C0002') "
                            "and PoloDestino in ('00003','C0001','00002') and not (PoloOrigem='00001' and PoloDestino='00002')"));
        exec(QStringLiteral("update TabPolosDistancias set Distancia=300 where PoloOrigem='00001' and PoloDestino='00002'"));
        exec(QStringLiteral("update TabPolosDistancias set Distancia=20 where PoloDestino='C0001' and PoloOrigem='00002'"));
        frmTabPolosDistancias &f = abre();
        clica(f.lvwPolos(), QStringLiteral("00002"));
        m_escolha = c.escolha;
        m_alertas.clear();
        // 100 is neither 3 nor 7, so a matching maximum afterwards was set by this run.
        m_barra.setMax(100);
        // This clears the log of the previous case; the answers given so far stay.
        direccoes.esquece();
        // Every pair is found but Porto-Sede and Sede-Faro; found ones are 77.
        for (const char *outro : {"00003", "C0001", "C0002", "ZZ001"})
            direccoes.responde(QStringLiteral("00002"), QString::fromLatin1(outro), 77);
        direccoes.responde(QStringLiteral("00003"), QStringLiteral("C0001"), 77);
        bool comandosLivres = false;
        // Installing an empty service is the way to get hold of the counting one, which is then
        // wrapped. The wrapper refers to anterior and the other locals by reference, so it must be
        // taken out before they go.
        auto anterior = wd::service::Aluguer::defineServicoDireccoes({});
        wd::service::Aluguer::defineServicoDireccoes(
            {[&](const QString &o, const QString &d, qint32 &km) {
                 // The buttons are looked at during each lookup, the moment when the form is busy.
                 // One enabled button in one lookup is enough to set the flag for good.
                 comandosLivres = comandosLivres || f.cmdGravar()->isEnabled() || f.cmdFechar()->isEnabled()
                                  || f.cmdCalcDistancia()->isEnabled() || f.cmdRefresh()->isEnabled();
                 return anterior.distancia(o, d, km);
             },
             {}});
        QTest::mouseClick(f.cmdCalcDistancia(), Qt::LeftButton);
        wd::test::settle();
        wd::service::Aluguer::defineServicoDireccoes(std::move(anterior));

        EXPECT_EQ(m_alertas, (QStringList{QString::fromUtf8("Registo a aplicar::Apenas os registos da Lista|"
                                                            "Todos os Registos com distância = 0|Todos os Registos")}));
        QStringList pedidos = direccoes.pedidos();
        pedidos.sort();
        EXPECT_EQ(pedidos, c.pedidos);
        EXPECT_FALSE(comandosLivres) << "the buttons are held while it runs";
        EXPECT_TRUE(f.cmdGravar()->isEnabled() && f.cmdFechar()->isEnabled() && f.lvwPolos().isEnabled());
        if (c.maximoBarra > 0) {
            EXPECT_EQ(m_barra.max(), c.maximoBarra);
        }
        // The bar and the pointer must be back to rest after each choice, the one without lookups
        // included.
        EXPECT_FALSE(m_barra.isVisible());
        EXPECT_EQ(wd::forms::mousePointer(), wd::forms::MousePointer::Default);

        // Porto's pairs are asked for by choices 1 and 3. The Porto-C0002 pair starts at 0, so
        // choice 2 reaches it as well and it stays 0 only when nothing was chosen.
        const bool pedidosPorto = c.escolha == 1 || c.escolha == 3;
        EXPECT_EQ(km(QStringLiteral("00002"), QStringLiteral("00001")), QStringLiteral("300")) << "not found: kept";
        EXPECT_EQ(km(QStringLiteral("00002"), QStringLiteral("C0001")), pedidosPorto ? "77" : "20");
        EXPECT_EQ(km(QStringLiteral("00002"), QStringLiteral("C0002")), c.escolha == 0 ? "0" : "77");
        EXPECT_EQ(km(QStringLiteral("00003"), QStringLiteral("C0001")), c.escolha >= 2 ? "77" : "0");
        EXPECT_EQ(km(QStringLiteral("00001"), QStringLiteral("00003")), QStringLiteral("0"));
        if (c.escolha == 1) {
            // The lines are updated in place, the list not reloaded.
            EXPECT_EQ(wd::gRavo().lvw_GetValue(f.lvwPolos(), 0, QStringLiteral("Codigo")), QStringLiteral("00002"));
            EXPECT_EQ(coluna(f.lvwClientes(), QStringLiteral("Distancia")), (QStringList{"300", "77", "77", "77", "77"}));
        } else if (c.escolha >= 2) {
            // Faro comes first by description, so it is the selected pole after the lists are
            // loaded again, although Porto was selected before.
            EXPECT_EQ(wd::gRavo().lvw_GetValue(f.lvwPolos(), 0, QStringLiteral("Codigo")), QStringLiteral("00003"))
                << "the refresh selects the first pole again";
        }
        // Unloading makes the next case open the form on the rows it has just reset.
        f.unload();
        wd::test::settle();
    }
}

} // namespace distancias_test

namespace distancias_test {

// The form has to be reachable by its name in the registry and also appear among the menu entries
// with the same caption, under the Tabelas menu.
TEST_F(FormDistancias, TheMenuEntryOpensTheForm)
{
    wd::startup::registaFormulariosMenuServico();
    const auto *registo = wd::startup::RegistoFormulariosMenu::instance().procura(QStringLiteral("frmTabPolosDistancias"));
    // An ASSERT, because the lines below use the pointer.
    ASSERT_NE(registo, nullptr);
    EXPECT_EQ(registo->botoes, (QStringList{"cmdRefresh", "cmdGravar", "cmdCalcDistancia", "cmdFechar"}));
    // The cast throws if the registry opens a form of another type. The three lines then counted
    // are the head office and the two service poles, without the customers.
    auto &f = dynamic_cast<frmTabPolosDistancias &>(registo->abre());
    EXPECT_EQ(f.lvwPolos().itemCount(), 3);
    bool naLista = false;
    for (const auto &e : wd::startup::entradasMenu())
        naLista = naLista
                  || (e.nomeForm == QStringLiteral("frmTabPolosDistancias") && e.caption == f.caption()
                      && e.menu == QStringLiteral("&Tabelas"));
    EXPECT_TRUE(naLista) << "the caption is the access key";
    // The registry is shared by the whole process, so the entry is removed again for the tests
    // that follow.
    wd::startup::RegistoFormulariosMenu::instance().remove(QStringLiteral("frmTabPolosDistancias"));
}

} // namespace distancias_test
