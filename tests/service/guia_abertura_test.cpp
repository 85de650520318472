// The transport guide as the occurrence list opens it: the products the
// occurrence installed, the documents already made, the type, date and
// number boxes and the choices kept per user.

#include "guia_fixture.h"

#include "service/occurrences/frm_mov_ocorrencias.h"
#include "ui/controls/control_clock.h"
#include "ui/search/wpesquisa_nova.h"

#include <QApplication>
#include <QMenu>
#include <QMenuBar>
#include <QScopeGuard>

namespace guia_test {

namespace {

// First part of the refusal; the test that uses it adds a carriage return and the typed code in
// brackets, as in "( GTR )".
const QString kTipoRecusado = u("Tipo de Movimento Inexistente ou não pertence a estas condições");

// Adds one thing to the shared fixture: reaching the occurrence list through real mouse clicks on
// the menu. A disabled or missing entry therefore shows up as a failure here.
class GuiaAbertura : public GuiaTransporteTest {
protected:
    // "&Movimentos", "Histórico de Ocorrências", as a person does.
    wd::service::FrmMovOcorrencias *abreLista()
    {
        wd::startup::WMenu &m = menu();
        QMenu *movimentos = m.menuBar()->findChild<QMenu *>(u("mnuMovimentos"));
        // ASSERT_NE cannot be used in a function that returns a value, so the expectation records
        // the failure, the plain check leaves with null, and the calling test asserts on that
        // null.
        EXPECT_NE(movimentos, nullptr);
        if (!movimentos)
            return nullptr;
        QTest::mouseClick(m.menuBar(), Qt::LeftButton, {},
                          m.menuBar()->actionGeometry(movimentos->menuAction()).center());
        // The popup has to be open before the entry's geometry is read and clicked below.
        settle();
        QAction *entrada = m.accaoForm(u("frmMovOcorrencias"));
        EXPECT_TRUE(entrada && entrada->isEnabled());
        if (!entrada)
            return nullptr;
        QTest::mouseClick(movimentos, Qt::LeftButton, {}, movimentos->actionGeometry(entrada).center());
        wd::test::settle(3);
        return dynamic_cast<wd::service::FrmMovOcorrencias *>(
            wd::forms::FormRegistry::instance().find(u("frmMovOcorrencias")));
    }
};

TEST_F(GuiaAbertura, TheListOpensTheGuideOfTheSelectedOccurrenceWithWhatItInstalledAndMade)
{
    ocorrencia("0000000002", "00001");
    instala("0000000002", "BOM-002");
    // Numbers and dates fall while the order of insertion rises, so a list sorted upwards by
    // either would give 2, 3, 4 instead of the 4, 3, 2 expected below. One code is filled, one is
    // empty and one is passed as a null pointer; the last two must both show as a blank cell. The
    // fourth document belongs to the other occurrence and must stay out.
    documentoProcessado("0000000001", "GTS", "00000004", "2024-03-06", "AT-123");
    documentoProcessado("0000000001", "GTS", "00000003", "2024-03-05", "");
    documentoProcessado("0000000001", "GTS", "00000002", "2024-03-04", nullptr);
    documentoProcessado("0000000002", "GTS", "00000005", "2024-03-06", "AT-999");

    wd::ui::setControlsToday([] { return QDate(2024, 3, 5); });
    // Runs on each way out of the test, including the early return of a failed ASSERT, so the
    // fixed day does not carry over into the tests that follow.
    const auto hoje = qScopeGuard([] { wd::ui::setControlsToday({}); });
    wd::service::FrmMovOcorrencias *historico = abreLista();
    ASSERT_NE(historico, nullptr);
    ASSERT_EQ(historico->lvwTabela().itemCount(), 2);
    // Rows count from 1. The row is found by its process number, so the test does not depend on
    // how the list orders the two occurrences.
    for (int i = 1; i <= 2; ++i)
        if (wd::gRavo().lvw_GetValue(historico->lvwTabela(), i, u("NumProcesso")) == u("0000000001"))
            clicaLinha(historico->lvwTabela(), i);
    // The expectations inside the handler prove nothing if the guide never opens; this flag,
    // checked after the click, closes that gap.
    bool vista = false;
    // The handler must be in place before the click on cmdDocTransporte: the guide is modal, so
    // that click does not return until the guide has been closed from in here.
    prompts().expectWindow(QString::fromLatin1(FrmMovOcorrenciasGuiaTransp::FormName), [&](QWidget &w) {
        auto &f = dynamic_cast<FrmMovOcorrenciasGuiaTransp &>(w);
        settle();
        vista = true;
        EXPECT_EQ(f.windowTitle(), u("Documento de Transporte"));
        EXPECT_TRUE(f.isShownModal());
        EXPECT_EQ(f.numProcesso(), u("0000000001"));
        EXPECT_EQ(f.cliente(), u("0000000002"));
        // Installed twice, listed once; removed and vanished products left out.
        EXPECT_EQ(coluna(lista(f, "lvwProdutos"), "Codigo"), (QStringList{u("ASP-001"), u("FIL-003")}));
        EXPECT_EQ(coluna(lista(f, "lvwProdutos"), "Descricao"),
                  (QStringList{u("Aspirador Industrial 30L"), u("Filtro de Ar HEPA")}));
        EXPECT_FALSE(lista(f, "lvwProdutos")->isChecked(1));
        EXPECT_TRUE(lista(f, "lvwProdutos")->checkboxes());
        // In the order they were made, each with its code from the tax authority.
        EXPECT_EQ(coluna(lista(f, "lvwDocumentos"), "Numero"),
                  (QStringList{u("00000004"), u("00000003"), u("00000002")}));
        EXPECT_EQ(coluna(lista(f, "lvwDocumentos"), "Data"),
                  (QStringList{u("06-03-2024"), u("05-03-2024"), u("04-03-2024")}));
        EXPECT_EQ(coluna(lista(f, "lvwDocumentos"), "AtDocCodeID"), (QStringList{u("AT-123"), QString(), QString()}));
        EXPECT_TRUE(c<QCheckBox>(f, "chkSemValor")->isChecked());
        EXPECT_TRUE(c(f, "txtTipo")->text().isEmpty());
        EXPECT_EQ(c(f, "txtData")->text(), u("05-03-2024"));
        wd::test::saveScreenshot(f, u("frmMovOcorrencias_GuiaTransp"));
        clica(c<QPushButton>(f, "cmdFechar"));
        EXPECT_FALSE(f.isFormLoaded());
    });
    clica(historico->findChild<QPushButton *>(u("cmdDocTransporte")));
    EXPECT_TRUE(vista);
    EXPECT_FALSE(wd::forms::FormRegistry::instance().isLoaded(u("frmMovOcorrencias_GuiaTransp")));
}

TEST_F(GuiaAbertura, AnEmptyListOpensNoGuide)
{
    exec(u("delete from MovOcorrencias"));
    wd::service::FrmMovOcorrencias *lista = abreLista();
    ASSERT_NE(lista, nullptr);
    ASSERT_EQ(lista->lvwTabela().itemCount(), 0);
    clica(lista->findChild<QPushButton *>(u("cmdDocTransporte")));
    // Without a row to act on, the button brings up neither a window nor a message.
    EXPECT_TRUE(prompts().records().isEmpty());
}

TEST_F(GuiaAbertura, AProcessWithoutItsOccurrenceListsWhatLeftAnyPole)
{
    // No occurrence is created for process 0000000077, so the client stays empty while its
    // products are still listed. BOM-002 goes in first but ASP-001 is expected on top, so the
    // order of entry is not the order shown.
    instala("0000000077", "BOM-002");
    ledger("0000000077", "S+", "00003", "ASP-001");
    abreGuia(u("0000000077"), [](FrmMovOcorrenciasGuiaTransp &f) {
        EXPECT_TRUE(f.cliente().isEmpty());
        EXPECT_EQ(coluna(lista(f, "lvwProdutos"), "Codigo"), (QStringList{u("ASP-001"), u("BOM-002")}));
        EXPECT_EQ(lista(f, "lvwDocumentos")->itemCount(), 0);
        f.close();
    });
}

TEST_F(GuiaAbertura, ATypeThatMovesStockIsRefusedByTheLookupAndAGoodOneProposesItsNumber)
{
    abreGuia(u("0000000001"), [this](FrmMovOcorrenciasGuiaTransp &f) {
        escreve(c(f, "txtData"), u("05-03-2024"));
        // Queued before the type is written, because writing it sets off the lookup and the
        // message has to find its answer waiting.
        prompts().expectMessage(kTipoRecusado + u("\r( GTR )"), wd::forms::vbOK);
        escreve(c(f, "txtTipo"), u("GTR"));
        EXPECT_TRUE(prompts().unanswered().isEmpty());
        // A refused type leaves nothing behind: both the box and the description beside it end up
        // blank.
        EXPECT_TRUE(c(f, "txtTipo")->text().isEmpty());
        EXPECT_TRUE(c<QLabel>(f, "lblTipo")->text().isEmpty());

        escreve(c(f, "txtTipo"), u("GTS"));
        EXPECT_EQ(c(f, "txtTipo")->text(), u("GTS"));
        EXPECT_EQ(c<QLabel>(f, "lblTipo")->text(), u("Guia de Serviço"));
        EXPECT_EQ(c(f, "txtNumero")->text(), u("00000012"));
        EXPECT_TRUE(c(f, "txtNumero")->isEnabled());
        // Enter went on to the date, past the search button.
        EXPECT_EQ(QApplication::focusWidget(), c(f, "txtData"));
        clica(c<QPushButton>(f, "cmdFechar"));
    });
}

TEST_F(GuiaAbertura, TheNumberBoxHoldsEightDigits)
{
    struct Caso {
        const char *escrito, *fica;
    };
    // Short numbers are padded with zeros, and reading stops at the first character that is not a
    // digit: "7x9" gives 7, "abc" gives 0. An empty box stays empty instead of turning into zeros,
    // even straight after a filled one.
    const Caso casos[] = {{"12", "00000012"}, {"abc", "00000000"}, {"", ""}, {"7x9", "00000007"}, {"123456789", "123456789"}};
    abreGuia(u("0000000001"), [&](FrmMovOcorrenciasGuiaTransp &f) {
        for (const Caso &k : casos) {
            escreve(c(f, "txtNumero"), u(k.escrito));
            // Cutting the expected text to eight matters just for the last case, where 123456789
            // must end as 12345678; the others are already eight long or empty.
            EXPECT_EQ(c(f, "txtNumero")->text(), u(k.fica).left(8)) << k.escrito;
        }
        f.close();
    });
}

TEST_F(GuiaAbertura, ADateChangeProposesTheNumberAgainButTheSearchButtonDoesNot)
{
    // A second type that touches nothing, so the search has something other than GTS to pick. Its
    // last number, 40, keeps a number proposed from it from being mistaken for the 55 typed later.
    exec(u("insert into TabTipoMov (Codigo,Descricao,Modulo,AfectaCli,AfectaFor,AfectaStk,AfectaCaixa,AfectaBan,"
           "UltNumero,IncrementaMes,ControloHash,Situacao) values "
           "('GT2','Guia de Oficina','FC','NA','NA','NA','NA','NA','00000040',0,1,'')"));
    abreGuia(u("0000000001"), [this](FrmMovOcorrenciasGuiaTransp &f) {
        escreve(c(f, "txtTipo"), u("GTS"));
        escreve(c(f, "txtNumero"), u("99"));
        EXPECT_EQ(c(f, "txtNumero")->text(), u("00000099"));
        // Four digits are read as day and month, and the year is filled in. The control clock is
        // not fixed in this test, so the expected year is taken from the system date.
        escreve(c(f, "txtData"), u("0603"));
        EXPECT_EQ(c(f, "txtData")->text(), u("06-03-") + QString::number(QDate::currentDate().year()));
        EXPECT_EQ(c(f, "txtNumero")->text(), u("00000012"));

        // Typed over the proposal so that the end of the test can tell whether choosing a type
        // through the search button left the number alone.
        escreve(c(f, "txtNumero"), u("55"));
        // Kept outside the handler so that the codes can still be compared after the search window
        // has closed.
        QStringList oferecidos;
        prompts().expectWindow(QString::fromLatin1(wd::ui::WPesquisaNOVA::FormName), [&](QWidget &w) {
            auto &grelha = static_cast<wd::ui::WPesquisaNOVA &>(w);
            QApplication::setActiveWindow(&grelha);
            QCoreApplication::processEvents();
            for (int i = 1; i <= grelha.lista()->itemCount(); ++i)
                oferecidos << grelha.lista()->text(i);
            auto *l = grelha.lista();
            // The list's rows count from 1 but the collected strings from 0, so the position found
            // is already the model's row: a code read at row 2 sits at index 1. This must happen
            // before the sort further down, which breaks that match.
            const int linha = static_cast<int>(oferecidos.indexOf(u("GT2")));
            const QRect r = l->visualRect(l->model()->index(linha, 1));
            QTest::mouseClick(l->viewport(), Qt::LeftButton, {}, r.center());
            QTest::mouseDClick(l->viewport(), Qt::LeftButton, {}, r.center());
            QCoreApplication::processEvents();
        });
        clica(c<QPushButton>(f, "cmdTipo"));
        EXPECT_TRUE(prompts().unanswered().isEmpty());
        // Sorted because the test is about which types are offered, not their order.
        oferecidos.sort();
        // Only the types that touch nothing; the demo's stock-moving guide is not offered.
        EXPECT_EQ(oferecidos, (QStringList{u("GT2"), u("GTS")}));
        EXPECT_EQ(c(f, "txtTipo")->text(), u("GT2"));
        EXPECT_EQ(c<QLabel>(f, "lblTipo")->text(), u("Guia de Oficina"));
        EXPECT_EQ(c(f, "txtNumero")->text(), u("00000055"));
        f.close();
    });
}

// Three openings in a row: the first changes both choices, the second must find them again, and
// the third, under another user, must show the defaults. The first closes by the title bar, so the
// choices must be kept without cmdFechar.
TEST_F(GuiaAbertura, TheTypeAndValueChoiceAreKeptPerUser)
{
    abreGuia(u("0000000001"), [](FrmMovOcorrenciasGuiaTransp &f) {
        escreve(c(f, "txtTipo"), u("GTS"));
        clica(c<QCheckBox>(f, "chkSemValor"));
        EXPECT_FALSE(c<QCheckBox>(f, "chkSemValor")->isChecked());
        f.close();  // the title bar's close box
    });
    abreGuia(u("0000000001"), [](FrmMovOcorrenciasGuiaTransp &f) {
        EXPECT_EQ(c(f, "txtTipo")->text(), u("GTS"));
        EXPECT_EQ(c<QLabel>(f, "lblTipo")->text(), u("Guia de Serviço"));
        EXPECT_FALSE(c<QCheckBox>(f, "chkSemValor")->isChecked());
        clica(c<QPushButton>(f, "cmdFechar"));
    });
    // The user is a global read by the guide, so changing it between openings is enough to switch
    // to another set of saved choices.
    wd::gUtilizador() = u("02");
    abreGuia(u("0000000001"), [](FrmMovOcorrenciasGuiaTransp &f) {
        EXPECT_TRUE(c(f, "txtTipo")->text().isEmpty());
        EXPECT_TRUE(c<QCheckBox>(f, "chkSemValor")->isChecked());
        clica(c<QPushButton>(f, "cmdFechar"));
    });
}

TEST_F(GuiaAbertura, ASavedTypeNoLongerAllowedIsRefusedAsTheGuideOpens)
{
    // Writes the saved type directly, as an earlier opening by user 01 would have left it, so the
    // guide meets it while loading.
    wd::gRavo().UtilConfig_Div_Guarda_bln(u("01"), u("frmMovOcorrencias_GuiaTransp"), u("Tipo"), u("GTS"));
    struct Caso {
        const char *nome;
        std::function<void()> prepara;
        const char *mensagem;
    };
    // The cases share one database and run in this order. The second first clears the status set
    // by the first; otherwise GTS would still be blocked by its status and the user rule would not
    // be what refuses it.
    const Caso casos[] = {
        {"situação",
         [] {
             exec(u("insert into TabSituacao (Codigo,Descricao,Movimenta) values ('BLQ','Bloqueado',0)"));
             exec(u("update TabTipoMov set Situacao='BLQ' where Codigo='GTS'"));
         },
         "BLQ-Bloqueado"},
        {"utilizador",
         [] {
             exec(u("update TabTipoMov set Situacao='' where Codigo='GTS'"));
             // User 01 gets a row for FAC and none for GTS; the refusal expected shows that having
             // a list limits the user to what is on it.
             exec(u("insert into TabTipoMovUtilizador (Tipo,Util) values ('FAC','01')"));
         },
         "Não pode Movimentar este Tipo de Movimento (GTS)"},
    };
    for (const Caso &k : casos) {
        k.prepara();
        // Drops what the previous case recorded, so that index 0 below is this case's refusal.
        prompts().clear();
        prompts().expectMessage(u(k.mensagem), wd::forms::vbOK);
        abreGuia(u("0000000001"), [](FrmMovOcorrenciasGuiaTransp &f) {
            EXPECT_TRUE(c(f, "txtTipo")->text().isEmpty());
            EXPECT_TRUE(c<QLabel>(f, "lblTipo")->text().isEmpty());
            f.close();
        });
        // The refusal came before the form showed, under its own words.
        ASSERT_GE(prompts().records().size(), 2) << k.nome;
        // Index 0 holds the refusal and the guide's window comes after it, which is why at least
        // two records are required first.
        const auto &recusa = prompts().records().at(0);
        EXPECT_EQ(recusa.kind, wd::forms::Prompt::Kind::Message) << k.nome;
        EXPECT_TRUE(recusa.text.contains(u(k.mensagem))) << k.nome << ": " << recusa.text.toStdString();
        // Compared as a QByteArray because != between two plain char pointers would compare
        // addresses, not text.
        if (QByteArray(k.nome) != "utilizador") {
            EXPECT_EQ(recusa.title, u("O Registo Não pode ser Movimentado!")) << k.nome;
        }
        // The guide has just closed with an empty type and keeps its choices on closing, so GTS is
        // saved again; without it the next case would open with nothing to refuse.
        wd::gRavo().UtilConfig_Div_Guarda_bln(u("01"), u("frmMovOcorrencias_GuiaTransp"), u("Tipo"), u("GTS"));
    }
}

} // namespace
} // namespace guia_test
