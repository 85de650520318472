/*
 * Drives the technicians' edit form with key presses and clicks, then checks what reaches
 * TabTecnicos, the log and the list form. Most of the checks concern the base pole: which rows of
 * TabPolos may be one, and what happens in the box, the search window and a stored record when a
 * pole may not. The fixture puts three poles in place before each test, and the tests type short
 * codes that must resolve to them. Messages and windows are scripted in prompts() before the
 * action that raises them, because they are answered while that action is still running.
 */
#include "service/tables/edit/frm_tab_tecnicos_ins.h"

#include "edicao_fixture.h"
#include "platform/app_info.h"
#include "platform/forms/control_events.h"
#include "platform/forms/list_view.h"
#include "support/screenshot.h"
#include "ui/search/search_grid_services.h"
#include "ui/search/wpesquisa_nova.h"

#include <QApplication>
#include <QLabel>
#include <QPlainTextEdit>

#include <gtest/gtest.h>

namespace edicao_tecnicos_test {

using wd::service::frmTabTecnicosINS;

// Raised both on leaving the pole's box and on opening a record, so two tests share it. The text
// is UTF-8 and has to go through fromUtf8.
const char *const PoloInexistente = "Pólo Inexistente ou não se aplica a esta situação!";

class EdicaoTecnicos : public wd::test::EdicaoTabelasTest {
protected:
    // The search services are one shared object. They are emptied first, so that no callback from
    // an earlier test stays, then given an accent setting that is always off and whose changes are
    // dropped.
    void SetUp() override
    {
        EdicaoTabelasTest::SetUp();
        wd::ui::searchGridServices() = {};
        wd::ui::searchGridServices().loadIgnoreAccents = [] { return false; };
        wd::ui::searchGridServices().saveIgnoreAccents = [](bool) {};
        // Tipo is what separates the poles: 00001 (Sede) and 00002 (Pólo) may be a base, 00003
        // (Cliente) may not. The ampersand in the first description is there for the label check.
        exec(QString::fromUtf8("insert into TabPolos (Codigo,Descricao,Tipo,Cliente) values "
                               "('00001','Sede & Armazém','Sede',''),('00002','Pólo Norte','Pólo',''),"
                               "('00003','Loja Costa','Cliente','COSTA')"));
    }
    // The callbacks would outlive the test in the shared object, so they are removed before the
    // company is closed.
    void TearDown() override
    {
        wd::ui::searchGridServices() = {};
        EdicaoTabelasTest::TearDown();
    }
    // Writes the row directly, past the form's checks, which is how a technician can have a pole
    // that the form would refuse. Both arguments are pasted between quotes, so pass plain codes
    // without apostrophes.
    void tecnico(const char *codigo, const char *polo)
    {
        exec(QStringLiteral("insert into TabTecnicos (Codigo,Descricao,PoloDefault,Observacao) values ('%1','Rui','%2','x')")
                 .arg(QString::fromLatin1(codigo), QString::fromLatin1(polo)));
    }
    QList<QStringList> tecnicos()
    {
        // Tests pick columns by position, with PoloDefault at 2 and Observacao at 3, so keep this
        // order.
        return rows(QStringLiteral(
            "select Codigo, Descricao, PoloDefault, Observacao, Utilizador, DataSys from TabTecnicos order by Codigo"));
    }
};

TEST_F(EdicaoTecnicos, ATechnicianAddedAsAPersonDoes)
{
    // The list is registered before the save, so that there is one to refresh. The registry owns
    // it, and the reference serves until TearDown clears the registry.
    wd::test::ListaFalsa &lista = abreLista(QStringLiteral("frmTabTecnicos"));
    auto *f = abre<frmTabTecnicosINS>(0, QStringLiteral("N"));
    ASSERT_NE(f, nullptr);
    // The proposed code is shown without zeros; the typed 4 ends up stored as 00004.
    EXPECT_EQ(f->txtCodigo()->text(), QStringLiteral("1"));
    escreve(f->txtCodigo(), QStringLiteral("4"));
    escreve(f->txtDescricao(), QStringLiteral("Ana Bento"));
    EXPECT_EQ(QApplication::focusWidget(), f->txtPoloDefault()) << "the pole's row follows the description";
    escreve(f->txtPoloDefault(), QStringLiteral("1"));
    EXPECT_EQ(f->txtPoloDefault()->text(), QStringLiteral("00001"));
    EXPECT_EQ(f->lblPoloDefault()->text(), QString::fromUtf8("Sede & Armazém")) << "an ampersand shows as itself";
    wd::test::saveScreenshot(*f, QStringLiteral("frmTabTecnicosINS"));
    clica(f->cmdGravar());
    ASSERT_EQ(tecnicos().size(), 1);
    // The notes were never typed and read back empty. The date and time are those of the clock
    // fixed in SetUp, written day first.
    EXPECT_EQ(tecnicos().front(), (QStringList{QStringLiteral("00004"), QStringLiteral("Ana Bento"),
                                              QStringLiteral("00001"), QString(), QStringLiteral("01"),
                                              QStringLiteral("05-03-2024 14:07:09")}));
    EXPECT_EQ(logs(), (QList<QStringList>{{QStringLiteral("TB"), QStringLiteral("N"), QStringLiteral("00004 Ana Bento"),
                                          QStringLiteral("Adicionar / Alterar Registos"), QStringLiteral("01")}}));
    EXPECT_EQ(lista.chamadas, (QList<QStringList>{{QStringLiteral("00004"), QStringLiteral("N"), QString()}}));
    // The form has left the registry after the save, so f must not be used from here on.
    EXPECT_EQ(carregado<frmTabTecnicosINS>(), nullptr);
    EXPECT_TRUE(prompts().records().isEmpty());
}

TEST_F(EdicaoTecnicos, OnlyAHeadOfficeOrAServiceBaseIsABasePole)
{
    // What is typed, then what the box and its label must show after Tab, and whether a message
    // comes up.
    struct Caso {
        const char *escrito;
        const char *caixa;
        const char *etiqueta;
        bool mensagem;
    };
    // A typed 2 is filled to 00002 and finds Pólo Norte. 3 finds a row of the wrong kind and 9
    // finds none; both empty the box and the label with the same message. An empty box is accepted
    // here without a message, and only saving refuses it.
    const Caso casos[] = {
        {"2", "00002", "Pólo Norte", false},
        {"1", "00001", "Sede & Armazém", false},
        {"3", "", "", true},  // a customer's pole
        {"9", "", "", true},  // none
        {"", "", "", false},
    };
    auto *f = abre<frmTabTecnicosINS>(0, QStringLiteral("N"));
    ASSERT_NE(f, nullptr);
    for (const Caso &c : casos) {
        prompts().clear();
        if (c.mensagem)
            prompts().expectMessage(QString::fromUtf8(PoloInexistente), wd::forms::vbOK);
        // Without this marker an empty label could be left over from the case before; now it
        // proves that leaving the box rewrote it.
        f->lblPoloDefault()->setText(QStringLiteral("antes"));
        escreve(f->txtPoloDefault(), QString::fromLatin1(c.escrito));
        EXPECT_EQ(f->txtPoloDefault()->text(), QString::fromUtf8(c.caixa)) << c.escrito;
        EXPECT_EQ(f->lblPoloDefault()->text(), QString::fromUtf8(c.etiqueta)) << c.escrito;
        EXPECT_EQ(prompts().records().size(), c.mensagem ? 1 : 0) << c.escrito;
        EXPECT_TRUE(prompts().unanswered().isEmpty()) << c.escrito;
    }
}

TEST_F(EdicaoTecnicos, TheSearchListOffersOnlyHeadOfficesAndServiceBases)
{
    auto *f = abre<frmTabTecnicosINS>(0, QStringLiteral("N"));
    ASSERT_NE(f, nullptr);
    QStringList vistos;
    prompts().expectWindow(QString::fromLatin1(wd::ui::WPesquisaNOVA::FormName), [&vistos](QWidget &w) {
        // The cast is unchecked and relies on the form name given to expectWindow.
        auto &grelha = static_cast<wd::ui::WPesquisaNOVA &>(w);
        QApplication::setActiveWindow(&grelha);
        QCoreApplication::processEvents();
        // The list's own items count from 1, while the model index below counts from 0.
        for (int i = 1; i <= grelha.lista()->itemCount(); ++i)
            vistos << grelha.lista()->text(i);
        auto *lista = grelha.lista();
        // Row 1 of the model is the second line, 00002. The rectangle is in viewport coordinates,
        // so the clicks go to the viewport.
        const QRect r = lista->visualRect(lista->model()->index(1, 1));
        QTest::mouseClick(lista->viewport(), Qt::LeftButton, {}, r.center());
        QTest::mouseDClick(lista->viewport(), Qt::LeftButton, {}, r.center());
        QCoreApplication::processEvents();
    });
    // The scripted steps run inside this click, so vistos is already filled when it returns.
    clica(f->cmdPoloDefault());
    EXPECT_EQ(vistos, (QStringList{QStringLiteral("00001"), QStringLiteral("00002")}));
    EXPECT_EQ(f->txtPoloDefault()->text(), QStringLiteral("00002"));
    EXPECT_EQ(f->lblPoloDefault()->text(), QString::fromUtf8("Pólo Norte"));
}

// Each case has a single fault, so the order of the form's checks is not covered. The messages end
// with a full stop here, unlike those of the TabOcorrencias form.
TEST_F(EdicaoTecnicos, RefusalsEndWithAFullStop)
{
    struct Caso {
        const char *codigo;
        const char *descricao;
        const char *polo;
        const char *mensagem;
        const char *foco;
    };
    // A description of one space counts as missing. The empty pole gives no message when its box
    // is left, so the one record counted in each case comes from the save.
    const Caso casos[] = {
        {"", "Rui", "1", "Não definiu o Código.", "txtCodigo"},
        {"5", " ", "1", "Não definiu a Descrição.", "txtDescricao"},
        {"5", "Rui", "", "Não definiu o Pólo.", "txtPoloDefault"},
    };
    auto *f = abre<frmTabTecnicosINS>(0, QStringLiteral("N"));
    ASSERT_NE(f, nullptr);
    for (const Caso &c : casos) {
        prompts().clear();
        prompts().expectMessage(QString::fromUtf8(c.mensagem), wd::forms::vbOK);
        // The same form serves all the cases, so every box is written again each time.
        escreve(f->txtCodigo(), QString::fromLatin1(c.codigo));
        escreve(f->txtDescricao(), QString::fromLatin1(c.descricao));
        escreve(f->txtPoloDefault(), QString::fromLatin1(c.polo));
        clica(f->cmdGravar());
        ASSERT_EQ(prompts().records().size(), 1) << c.mensagem;
        EXPECT_EQ(prompts().records().front().text, QString::fromUtf8(c.mensagem));
        EXPECT_EQ(prompts().records().front().title, wd::appName());
        EXPECT_EQ(prompts().records().front().style, wd::forms::vbInformation);
        ASSERT_NE(QApplication::focusWidget(), nullptr);
        EXPECT_EQ(QApplication::focusWidget()->objectName(), QString::fromLatin1(c.foco)) << c.mensagem;
        EXPECT_EQ(carregado<frmTabTecnicosINS>(), f);
    }
    EXPECT_TRUE(tecnicos().isEmpty());
}

// The pole is checked again when a record is opened, even just to view it.
TEST_F(EdicaoTecnicos, AStoredPoleThatNoLongerQualifiesIsToldInEveryMode)
{
    tecnico("00007", "00003"); // a customer's pole
    tecnico("00008", "00002");
    struct Caso {
        const char *modo;
        const char *codigo;
        bool mensagem;
        const char *caixa;
        const char *etiqueta;
        bool poloActivo;
    };
    // 00007 has the customer's pole 00003: the message comes up on opening and the box stays
    // empty. 00008 has 00002 and opens quietly. The mode alone decides whether the pole can be
    // edited.
    const Caso casos[] = {
        {"A", "00007", true, "", "", true},
        {"V", "00007", true, "", "", false},
        {"A", "00008", false, "00002", "Pólo Norte", true},
        {"V", "00008", false, "00002", "Pólo Norte", false},
    };
    for (const Caso &c : casos) {
        const std::string quem = std::string(c.modo) + ' ' + c.codigo;
        prompts().clear();
        // The message appears during the opening, so it has to be expected before abre.
        if (c.mensagem)
            prompts().expectMessage(QString::fromUtf8(PoloInexistente), wd::forms::vbOK);
        auto *f = abre<frmTabTecnicosINS>(numRegisto(QStringLiteral("TabTecnicos"), QString::fromLatin1(c.codigo)),
                                          QString::fromLatin1(c.modo));
        ASSERT_NE(f, nullptr);
        EXPECT_EQ(prompts().records().size(), c.mensagem ? 1 : 0) << quem;
        EXPECT_EQ(f->txtCodigo()->text(), QString::fromLatin1(c.codigo)) << quem;
        EXPECT_FALSE(wd::forms::enabledOf(f->txtCodigo())) << quem;
        EXPECT_EQ(f->txtDescricao()->text(), QStringLiteral("Rui")) << quem;
        EXPECT_EQ(f->txtObservacao()->toPlainText(), QStringLiteral("x")) << quem;
        EXPECT_EQ(f->txtPoloDefault()->text(), QString::fromLatin1(c.caixa)) << quem;
        EXPECT_EQ(f->lblPoloDefault()->text(), QString::fromUtf8(c.etiqueta)) << quem;
        EXPECT_EQ(wd::forms::enabledOf(f->txtPoloDefault()), c.poloActivo) << quem;
        EXPECT_EQ(wd::forms::enabledOf(f->cmdPoloDefault()), c.poloActivo) << quem;
        // Viewing disables the search button but does not hide it.
        EXPECT_TRUE(wd::forms::visibleOf(f->cmdPoloDefault())) << quem;
        // The emptied box cannot be saved as it is: a new pole must be chosen first, and the
        // stored one stays until then.
        if (c.modo[0] == 'A' && c.mensagem) {
            prompts().expectMessage(QString::fromUtf8("Não definiu o Pólo."), wd::forms::vbOK);
            clica(f->cmdGravar());
            EXPECT_EQ(carregado<frmTabTecnicosINS>(), f);
        }
        if (c.modo[0] == 'V' && !c.mensagem)
            wd::test::saveScreenshot(*f, QStringLiteral("frmTabTecnicosINS_V"));
        clica(f->cmdCancelar());
    }
    EXPECT_EQ(rows(QStringLiteral("select PoloDefault from TabTecnicos where Codigo='00007'")),
              (QList<QStringList>{{QStringLiteral("00003")}}))
        << "nothing written";
}

TEST_F(EdicaoTecnicos, ContinuingEmptiesThePoleToo)
{
    // Shared by the whole program; the fixture turns it off again in TearDown.
    wd::parametrosGerais().gContinuaAdicionar = true;
    auto *f = abre<frmTabTecnicosINS>(0, QStringLiteral("N"));
    ASSERT_NE(f, nullptr);
    escreve(f->txtDescricao(), QStringLiteral("Rui"));
    escreve(f->txtPoloDefault(), QStringLiteral("2"));
    wd::test::focusOn(f->txtObservacao());
    wd::test::typeText(f->txtObservacao(), QStringLiteral("notas"));
    clica(f->cmdGravar());
    ASSERT_EQ(carregado<frmTabTecnicosINS>(), f);
    // The first technician took the proposed 1, so the form moves on to 2.
    EXPECT_EQ(f->txtCodigo()->text(), QStringLiteral("2"));
    EXPECT_TRUE(f->txtDescricao()->text().isEmpty());
    EXPECT_TRUE(f->txtObservacao()->toPlainText().isEmpty());
    EXPECT_TRUE(f->txtPoloDefault()->text().isEmpty());
    EXPECT_TRUE(f->lblPoloDefault()->text().isEmpty());
    // value() gives an empty result when the row is missing, so a failed save shows as a failed
    // check and not as a crash.
    EXPECT_EQ(tecnicos().value(0).value(2), QStringLiteral("00002"));
    EXPECT_EQ(tecnicos().value(0).value(3), QStringLiteral("notas"));
}

} // namespace edicao_tecnicos_test
