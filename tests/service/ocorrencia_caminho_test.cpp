// "&Gravar" of the occurrence entry form as a person takes the road from the
// main window's menu: a new occurrence with a removed and an installed
// product, then altered and concluded; a failed check keeps the entries and
// points at the box.

#include "ocorrencia_fixture.h"

#include "startup/clica_menu.h"

#include "core/logs/log_geral.h"
#include "platform/forms/mdi_form.h"
#include "service/occurrences/frm_mov_ocorrencias.h"
#include "startup/access/menu_forms.h"
#include "startup/access/service_menu_forms.h"
#include "startup/main/session_context.h"
#include "startup/menu/wmenu.h"

#include <QAction>
#include <QMenu>
#include <QMdiSubWindow>
#include <QMenuBar>

namespace ocorrencia_test {
namespace {

using namespace wd::test;

// Movements with no process number, such as stock placed by the fixture, are left out. The order
// by record number lets the rows be compared as a sequence.
const QString kMovimentos = QStringLiteral(
    "select NumProcesso,Data,Hora,Movimento,Estado,Sinal,Quantidade,Polo,Produto from MovAluguerProdutos "
    "where NumProcesso<>'' order by NumRegisto");

// Adds the main window, the menu and the session to the form fixture, so a test can start from the
// menu and go through to the stored rows.
class OcorrenciaCaminho : public OcorrenciaForm {
protected:
    // The main window loads the company's general parameters.
    bool withDemoData() const override { return true; }
    // The base runs first because the engine and the database used below come from it.
    void SetUp() override
    {
        OcorrenciaForm::SetUp();
        wd::registerMeteNoLogGeral(engine());
        wd::startup::registaFormulariosMenuServico();
        // The fixture's customer codes stand as typed, unpadded.
        exec(QStringLiteral("update ParamGeral set ZerarClientes=0"));
        // Closing the main window is a log-off, which ends nothing here.
        wd::startup::sessaoPrograma().terminaPrograma = [](int) {};
        wd::startup::sessaoPrograma().aposTerminarSessao = [] {};
    }
    // Undoes the set-up in reverse: the forms go while the empty session functions are still in
    // place, then the menu entry and the session are reset, and the base comes last.
    void TearDown() override
    {
        wd::forms::FormRegistry::instance().clear();
        wd::startup::RegistoFormulariosMenu::instance().remove(QStringLiteral("frmMovOcorrencias"));
        wd::startup::sessaoPrograma() = wd::startup::SessaoPrograma();
        OcorrenciaForm::TearDown();
    }
    // "&Movimentos", then "Histórico de Ocorrências", with the mouse on the main window 1024 pixels wide.
    static wd::service::FrmMovOcorrencias *abreHistorico()
    {
        auto &m = wd::forms::global<wd::startup::WMenu>();
        // The window is shared through the registry, so it is shown and sized just when it is not
        // yet visible.
        if (!m.isVisible()) {
            m.showForm();
            m.resize(1024, 768);
            showActive(m);
            settle();
        }
        QAction *entrada = m.accaoForm(QStringLiteral("frmMovOcorrencias"));
        // EXPECT is used because ASSERT needs a function that returns void. A missing entry is
        // recorded as a failure and the function goes on.
        EXPECT_TRUE(entrada && entrada->text() == QString::fromUtf8("Histórico de Ocorrências"));
        if (!wd::test::clicaEntradaMenu(m, QStringLiteral("mnuMovimentos"), QStringLiteral("frmMovOcorrencias")))
            return nullptr;
        // The result is null when the form was not opened or is of another type, so the caller
        // must check it before use.
        return dynamic_cast<wd::service::FrmMovOcorrencias *>(
            wd::forms::FormRegistry::instance().find(QStringLiteral("frmMovOcorrencias")));
    }
    // Kinds and the three time points of the technician's trip, typed.
    static void preencheVisita(FrmMovOcorrenciasINS &f)
    {
        // The hours rise from 09:00 through 09:40 to 10:20. Conclusion and intervention are left
        // empty, so a save after this stores an occurrence still open.
        escreve(c(f, "txtOcorrencia"), QStringLiteral("1"));
        escreveData(f, "edatDataSaidaTecPolo", QStringLiteral("05-03-2024"));
        escreve(c(f, "txtHoraSaidaTecPolo"), QStringLiteral("09:00"));
        escreveData(f, "edatDataChegadaTecCli", QStringLiteral("05-03-2024"));
        escreve(c(f, "txtHoraChegadaTecCli"), QStringLiteral("09:40"));
        escreveData(f, "edatDataSaidaTecCli", QStringLiteral("05-03-2024"));
        escreve(c(f, "txtHoraSaidaTecCli"), QStringLiteral("10:20"));
    }
};

TEST_F(OcorrenciaCaminho, ANewOccurrenceWithTwoProductsThenAlteredAndConcluded)
{
    // The occurrence list from the menu, over March as a person sets it.
    wd::service::FrmMovOcorrencias *doMenu = abreHistorico();
    ASSERT_NE(doMenu, nullptr);
    wd::service::FrmMovOcorrencias &historico = *doMenu;
    EXPECT_TRUE(historico.isMdiChild());
    escreve(historico.control<wd::ui::EDatas>(QStringLiteral("edatDataInicial"))->textBox(), QStringLiteral("01-03-2024"));
    clica(historico.control(QStringLiteral("cmdPesquisar")));
    // The empty result before the entry makes the single row found later the work of this save.
    EXPECT_EQ(historico.lvwTabela().itemCount(), 0);

    clica(historico.control(QStringLiteral("cmdAdicionar")));
    FrmMovOcorrenciasINS *f = aberto();
    ASSERT_NE(f, nullptr);
    EXPECT_EQ(f->modo(), QStringLiteral("N"));
    // A window of the main window, whole inside it.
    auto *janela = qobject_cast<QMdiSubWindow *>(f->parentWidget());
    ASSERT_NE(janela, nullptr);
    // The window's geometry is relative to its parent, so the parent's area is taken as a
    // rectangle starting at 0,0.
    EXPECT_TRUE(QRect(QPoint(), janela->parentWidget()->size()).contains(janela->geometry()));
    escreve(c(*f, "txtCliente"), QStringLiteral("C1"));
    preencheVisita(*f);
    // A stands at the customer's pole and is marked for removal; B, from the technician's list, is
    // marked for installation.
    marcaProduto(lista(*f, "lvwClienteProdutos"), QStringLiteral("A"));
    // B in the list narrowed to A's group.
    marcaProduto(lista(*f, "lvwProdutos"), QStringLiteral("B"));
    clica(c(*f, "cmdGravar"));

    EXPECT_EQ(aberto(), nullptr);
    // The typed "1" is stored padded as 00001, the registration takes the clock's 10:30, and the
    // empty last column shows an occurrence not yet concluded.
    EXPECT_EQ(rows(QStringLiteral("select NumProcesso,DataRegisto,HoraRegisto,Cliente,NumContrato,Polo,Tecnico,"
                                  "PoloIntervencao,Ocorrencia,Responsavel,DataSaidaTecPolo,HoraSaidaTecPolo,"
                                  "HoraChegadaTecCli,HoraSaidaTecCli,DataConclusao from MovOcorrencias")),
              (QList<QStringList>{{"0000000001", "2024-03-05", "10:30", "C1", "0000000001", "00002", "00001", "00001",
                                   "00001", "Sr. Abel", "2024-03-05", "09:00", "09:40", "10:20", ""}}));
    // Each product gives a pair, out of one pole and into the other. A leaves 00002 with -1 and
    // enters 00001 with 1; B goes the opposite way. The signs of a pair sum to zero, so no unit is
    // gained or lost. "P" stands on the rows while the occurrence is open.
    EXPECT_EQ(rows(kMovimentos),
              (QList<QStringList>{
                  {"0000000001", "2024-03-05", "10:30", "S+", "P", "-1", "1", "00002", "A"},
                  {"0000000001", "2024-03-05", "10:30", "E+", "P", "1", "1", "00001", "A"},
                  {"0000000001", "2024-03-05", "10:30", "S+", "P", "-1", "1", "00001", "B"},
                  {"0000000001", "2024-03-05", "10:30", "E+", "P", "1", "1", "00002", "B"},
              }));
    // The list was searched again and shows it.
    ASSERT_EQ(historico.lvwTabela().itemCount(), 1);
    EXPECT_EQ(wd::gRavo().lvw_GetValue(historico.lvwTabela(), 1, QStringLiteral("NumProcesso")),
              QStringLiteral("0000000001"));

    // "A&lterar": B now stands at the customer's pole, moved by this occurrence; A has left it.
    agora = QDateTime(QDate(2024, 3, 5), QTime(11, 0));
    clicaLinha(&historico.lvwTabela(), 1);
    clica(historico.control(QStringLiteral("cmdAlterar")));
    FrmMovOcorrenciasINS *a = aberto();
    ASSERT_NE(a, nullptr);
    EXPECT_EQ(a->modo(), QStringLiteral("A"));
    // The customer's list comes from the movements just stored, so it now holds B and no longer A.
    // "Sim" marks a product this occurrence has already moved.
    EXPECT_EQ(coluna(lista(*a, "lvwClienteProdutos"), QStringLiteral("codigo")), QStringList{"B"});
    EXPECT_EQ(coluna(lista(*a, "lvwClienteProdutos"), QStringLiteral("ComIntervencao")), QStringList{"Sim"});
    // Date, hour and intervention go together: once the date is filled, the save refuses to go on
    // without the other two.
    escreveData(*a, "edatDataConclusao", QStringLiteral("05-03-2024"));
    escreve(c(*a, "txtHoraConclusao"), QStringLiteral("11:00"));
    escreve(c(*a, "txtIntervencao"), QStringLiteral("1"));
    clica(c(*a, "cmdGravar"));

    EXPECT_EQ(aberto(), nullptr);
    // The clock now reads 11:00, but the registration must stay at 10:30; the later hour appears
    // as the conclusion's, because it was typed.
    EXPECT_EQ(rows(QStringLiteral("select NumProcesso,DataRegisto,HoraRegisto,DataConclusao,HoraConclusao,Intervencao "
                                  "from MovOcorrencias")),
              (QList<QStringList>{{"0000000001", "2024-03-05", "10:30", "2024-03-05", "11:00", "00001"}}));
    // No new movement; none is pending any more.
    EXPECT_EQ(rows(kMovimentos).size(), 4);
    // Concluding rewrites the state of the four existing rows from "P" to empty and adds none.
    EXPECT_EQ(rows(QStringLiteral("select count(*) from MovAluguerProdutos where NumProcesso='0000000001' "
                                  "and Estado=''")).at(0).at(0),
              QStringLiteral("4"));
    // The list refreshes after an alteration too, without another click on the search button.
    ASSERT_EQ(historico.lvwTabela().itemCount(), 1);
    EXPECT_EQ(wd::gRavo().lvw_GetValue(historico.lvwTabela(), 1, QStringLiteral("DataConclusao")),
              QStringLiteral("05-03-2024"));
}

TEST_F(OcorrenciaCaminho, ProductsMovedAgainByTheSameOccurrenceAreRefused)
{
    FrmMovOcorrenciasINS &f = novaDoCliente();
    preencheVisita(f);
    marcaProduto(lista(f, "lvwClienteProdutos"), QStringLiteral("A"));
    marcaProduto(lista(f, "lvwProdutos"), QStringLiteral("B"));
    clica(c(f, "cmdGravar"));
    // The save must have closed the first form; its reference is not used again below.
    ASSERT_EQ(aberto(), nullptr);
    // A second unit of B at the service pole; "Ver Todos" lists it, already moved by this occurrence.
    movimento(QStringLiteral("B"), QStringLiteral("00001"), QStringLiteral("E+"), 1);
    // There is just one occurrence in the table, so its record number can be taken without a
    // condition.
    const qint32 registo = rows(QStringLiteral("select NumRegisto from MovOcorrencias")).at(0).at(0).toInt();
    FrmMovOcorrenciasINS &a = abre(registo, QStringLiteral("A"));
    clica(c(a, "chkVerTodosProdutos"));
    ListView *tecnico = lista(a, "lvwProdutos");
    // A row number above 0 means the product was found. The test stops here otherwise, since the
    // next lines use that row.
    ASSERT_GT(linhaDe(tecnico, QStringLiteral("B")), 0);
    EXPECT_EQ(wd::gRavo().lvw_GetValue(*tecnico, linhaDe(tecnico, QStringLiteral("B")), QStringLiteral("ComIntervencao")),
              QStringLiteral("Sim"));
    marcaProduto(tecnico, QStringLiteral("B"));
    // The refusal names the product by its description, so the user knows which mark to take off.
    prompts().expectMessage(QStringLiteral("Bomba B"), wd::forms::vbOK);
    clica(c(a, "cmdGravar"));
    EXPECT_TRUE(prompts().unanswered().isEmpty());
    EXPECT_EQ(aberto(), &a);
    // The refused mark stays, leaving the user to correct the entry and not to repeat it.
    EXPECT_EQ(marcados(tecnico), QStringList{"B"});
    // Still the two pairs of the first save. The unit added by hand carries no process number and
    // is not counted.
    EXPECT_EQ(rows(kMovimentos).size(), 4);
}

TEST_F(OcorrenciaCaminho, AFailedCheckKeepsEveryEntryAndPointsAtTheBox)
{
    struct Caso {
        const char *apaga;    // the box emptied before the save
        const char *mensagem;
        const char *foco;
    };
    // The hour and the intervention are demanded because the conclusion date is filled; an
    // occurrence without that date is saved with both empty. The last column is the box that must
    // receive the focus.
    const Caso casos[] = {
        {"txtOcorrencia", "Não definiu a Ocorrência!", "txtOcorrencia"},
        {"txtHoraConclusao", "Não definiu a hora de conclusão!", "txtHoraConclusao"},
        {"txtIntervencao", "Não definiu a Intervenção!", "txtIntervencao"},
    };
    // Each case starts on a new form, so a box emptied in one round cannot cause the message of
    // the next.
    for (const Caso &k : casos) {
        FrmMovOcorrenciasINS &f = novaDoCliente();
        preencheVisita(f);
        escreveData(f, "edatDataConclusao", QStringLiteral("05-03-2024"));
        escreve(c(f, "txtHoraConclusao"), QStringLiteral("11:00"));
        escreve(c(f, "txtIntervencao"), QStringLiteral("1"));
        marcaProduto(lista(f, "lvwClienteProdutos"), QStringLiteral("A"));
        // The box is emptied last, after the form has been filled completely, so exactly one check
        // has a reason to fail.
        escreve(c(f, k.apaga), QString());
        prompts().expectMessage(QString::fromUtf8(k.mensagem), wd::forms::vbOK);
        clica(c(f, "cmdGravar"));
        EXPECT_TRUE(prompts().unanswered().isEmpty()) << k.apaga;
        ASSERT_EQ(aberto(), &f) << k.apaga;
        EXPECT_EQ(f.focusWidget(), c(f, k.foco)) << k.apaga;
        EXPECT_EQ(marcados(lista(f, "lvwClienteProdutos")), QStringList{"A"}) << k.apaga;
        EXPECT_EQ(c<QLineEdit>(f, "txtCliente")->text(), QStringLiteral("C1")) << k.apaga;
        // A failed check comes before any writing: the table is still empty, in each round.
        EXPECT_EQ(rows(QStringLiteral("select count(*) from MovOcorrencias")).at(0).at(0), QStringLiteral("0"));
    }
}

TEST_F(OcorrenciaCaminho, AComplaintIsSavedAsANewOccurrenceNamingTheComplainedOne)
{
    const qint32 registo = ocorrencia(QStringLiteral("0000000007"), QStringLiteral("2024-02-21"));
    FrmMovOcorrenciasINS &f = abre(registo, QStringLiteral("R"));
    // Nothing is typed: what the opening kept from the complained occurrence is enough for the
    // save to pass its checks.
    clica(c(f, "cmdGravar"));
    EXPECT_EQ(aberto(), nullptr);
    // The row is found through the complained number, which also proves that the link was stored.
    const auto guardadas = rows(QStringLiteral("select NumProcesso,NumProcessoReclamado,DataRegisto,HoraRegisto,"
                                               "DataConclusao,Cliente,Polo,Tecnico from MovOcorrencias "
                                               "where NumProcessoReclamado='0000000007'"));
    ASSERT_EQ(guardadas.size(), 1);
    EXPECT_FALSE(guardadas.at(0).at(0).trimmed().isEmpty());
    // The new occurrence must get a number of its own; reusing 0000000007 would confuse it with
    // the one complained about.
    EXPECT_NE(guardadas.at(0).at(0), QStringLiteral("0000000007"));
    // The first two columns are the process numbers, already checked or used in the query, so the
    // comparison starts at the third. The empty text is the conclusion date, which is not copied.
    EXPECT_EQ(guardadas.at(0).mid(2), (QStringList{"2024-03-05", "10:30", "", "C1", "00002", "00001"}));
    // The complained occurrence is left as it was.
    EXPECT_EQ(rows(QStringLiteral("select DataConclusao from MovOcorrencias where NumProcesso='0000000007'")),
              (QList<QStringList>{{"2024-02-21"}}));
}

TEST_F(OcorrenciaCaminho, AClickWhileTheSaveRunsDoesNothing)
{
    FrmMovOcorrenciasINS &f = novaDoCliente();
    // The check's box is open while the save runs: a second click there is ignored.
    int vezes = 0;
    // The answer function runs inside the first save. Were the inner click to start another save,
    // the same check would fail again and the counter would pass 1.
    prompts().expectMessage(QStringLiteral("Não definiu a Ocorrência!"), [&](const wd::forms::Prompt &) {
        ++vezes;
        // click() runs the button's handler directly, before the box is answered, so the second
        // click truly falls within the first save.
        c<QPushButton>(f, "cmdGravar")->click();
        return wd::forms::vbOK;
    }, true);
    clica(c(f, "cmdGravar"));
    EXPECT_EQ(vezes, 1);
    // The block must end with the save, even one that failed its check: this click is accepted and
    // raises the message a second time.
    clica(c(f, "cmdGravar"));
    EXPECT_EQ(vezes, 2);
}

} // namespace
} // namespace ocorrencia_test
