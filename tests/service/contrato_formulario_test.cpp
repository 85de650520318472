// The contract edit form as a person uses it: typing, moving the focus,
// clicking and answering the boxes, then the rows it left in the database.

#include "service/contracts/frm_tab_contratos_ins.h"

#include "core/logs/log_geral.h"
#include "core/parameters/parametros_gerais.h"
#include "core/schema/program_tables.h"
#include "core/session/session_state.h"
#include "platform/forms/constants.h"
#include "platform/forms/form_registry.h"
#include "platform/forms/list_view.h"
#include "rules/ravo/ravo.h"
#include "service/service_forms.h"
#include "service/tables/edit_forms.h"
#include "support/company_session.h"
#include "support/screenshot.h"
#include "ui/controls/edatas.h"
#include "ui/controls/inteiro.h"
#include "ui/controls/sel_opta.h"
#include "ui/search/search_grid_services.h"

#include <QLabel>
#include <QLineEdit>
#include <QMouseEvent>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTest>

#include <ostream>

// GoogleTest finds PrintTo through argument-dependent lookup, so this overload has to sit in the
// global namespace, where QString is declared; it makes failed comparisons show text.
inline void PrintTo(const QString &text, std::ostream *os) { *os << '"' << text.toStdString() << '"'; }

namespace contrato_formulario_test {

using wd::forms::ListView;
using wd::service::FrmTabContratosINS;
using namespace wd::test;

// The fixed order makes the expected rows stable; Utilizador comes last, and is "01" for rows
// saved through the form and empty for those contratoGuardado inserts.
const QString kContratos = QStringLiteral("Select NumContrato,Descricao,Cliente,DataInicio,DataFim,TempoMaxIntervencao,"
                                          "TipoTempoIntervencao,NumPrevOcorrencias,Observacao,Utilizador "
                                          "from TabContratos Order By NumContrato");
const QString kPolos = QStringLiteral("Select NumContrato,Polo from TabContratosPolos Order By NumContrato,Polo");

// The contract list as the edit form sees it: what it was asked to show.
class ListaContratosFalsa : public wd::forms::Form, public wd::service::ListaTabela {
public:
    static constexpr const char *FormName = "frmTabContratos";
    ListaContratosFalsa() : Form(QString::fromLatin1(FormName)) {}
    void CarregarRegisto(QString &strNovoCodigo, QString &strAccao, QString &strSQL_Adicional) override
    {
        // Copies the three strings at the time of the call, since they arrive by reference; a row
        // such as {"0000000125", "N", ""} is the code, the mode and the extra SQL.
        pedidos << (QStringList{strNovoCodigo, strAccao, strSQL_Adicional});
    }
    QList<QStringList> pedidos;
};

// Opens the form through its registered entry point and works its controls by name. A test usually
// stores contracts with contratoGuardado, opens with abre, fills or marks, clicks a button, then
// reads the tables or the controls. Message boxes are announced with respondeOk or prompts()
// before the action that shows them, and aberto tells whether the form is still there.
class ContratoFormulario : public CompanySessionTest {
protected:
    // This program's tables are in the company already; the upgrade in SetUp finds them.
    bool withProgramTables() const override { return true; }
    void SetUp() override
    {
        CompanySessionTest::SetUp();
        wd::registerMeteNoLogGeral(engine());
        // The general parameters are shared by the whole process and one test changes them, so
        // they start from their defaults here and are put back in TearDown.
        wd::parametrosGerais() = wd::ParametrosGerais();
        wd::ui::searchGridServices() = {};
        wd::actualizaTabelasPrograma(wd::gConnEmpresa());
        exec(QStringLiteral("insert into Clientes (Codigo,Descricao,Situacao) values "
                            "('C1','Ana Lda','A'),('C2','Bruno SA','A'),('C3','Carla','A')"));
        // C1 owns P01, P02 and P05 of type Cliente and P03 of type Sede, C2 owns P04, and C3 has
        // none; the pole lists expected below follow from this.
        exec(QStringLiteral("insert into TabPolos (Codigo,Descricao,DescricaoMorada,Tipo,Cliente) values "
                            "('P01','Loja Centro','Rua A','Cliente','C1'),('P02','Loja Norte','Rua B','Cliente','C1'),"
                            "('P03','Sede Ana','Rua C','Sede','C1'),('P04','Armazém','Rua D','Cliente','C2'),"
                            "('P05','Oficina','Rua E','Cliente','C1')"));
        wd::service::instalaEdicaoContratos();
    }
    void TearDown() override
    {
        // The menu test's handler refers to that test's local variables, which are gone by now.
        wd::gRavo().setMenuInverte({});
        wd::forms::FormRegistry::instance().clear();
        // Objects given to deleteLater are freed here, before the base class ends the company
        // session.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        wd::parametrosGerais() = wd::ParametrosGerais();
        CompanySessionTest::TearDown();
    }

    // A contract of customer C1 from 01-02-2024 to 29-02-2024 with the given poles.
    static qint32 contratoGuardado(const QString &numero, const QStringList &polos)
    {
        // Returns the NumRegisto of the new row, which is what abre expects to alter or view a
        // contract.
        exec(QStringLiteral("insert into TabContratos (NumContrato,Descricao,Cliente,DataInicio,DataFim,"
                            "TempoMaxIntervencao,TipoTempoIntervencao,NumPrevOcorrencias,Observacao) values "
                            "('%1','Manutenção','C1','2024-02-01','2024-02-29',4,'Dias',12,'Anual')")
                 .arg(numero));
        for (const QString &p : polos)
            exec(QStringLiteral("insert into TabContratosPolos (NumContrato,Polo) values ('%1','%2')").arg(numero, p));
        return rows(QStringLiteral("Select NumRegisto from TabContratos Where NumContrato='%1'").arg(numero))
            .front()
            .front()
            .toInt();
    }

    FrmTabContratosINS &abre(qint32 registo, const QString &modo)
    {
        // Modes used here are N with record 0 for a new contract, A to alter and V to view.
        EXPECT_TRUE(wd::service::abreFormularioEdicao(QStringLiteral("frmTabContratosIns"), registo, modo));
        auto *f = dynamic_cast<FrmTabContratosINS *>(
            wd::forms::FormRegistry::instance().find(QString::fromLatin1(FrmTabContratosINS::FormName)));
        EXPECT_NE(f, nullptr);
        showActive(*f);
        return *f;
    }
    static FrmTabContratosINS *aberto()
    {
        // Null once the form has closed and left the registry.
        return dynamic_cast<FrmTabContratosINS *>(
            wd::forms::FormRegistry::instance().find(QString::fromLatin1(FrmTabContratosINS::FormName)));
    }
    template <class T = QWidget> static T *c(FrmTabContratosINS &f, const char *nome)
    {
        // A missing or differently typed control fails with its name in the message, which a bare
        // null would not tell.
        T *w = f.control<T>(QString::fromLatin1(nome));
        EXPECT_NE(w, nullptr) << nome;
        return w;
    }
    // Types into a box after selecting what it holds, then moves on as Tab would.
    static void escreve(QWidget *caixa, const QString &texto, QWidget *seguinte)
    {
        focusOn(caixa);
        // A QLineEdit has its text replaced; in the notes box, which is a QPlainTextEdit, the
        // typing adds to what is there.
        if (auto *t = qobject_cast<QLineEdit *>(caixa))
            t->selectAll();
        typeText(caixa, texto);
        // Leaving the box is what triggers its work, such as padding the number or listing the
        // customer's poles, so the caller has to name the next control.
        focusOn(seguinte);
    }
    static void escreveData(FrmTabContratosINS &f, const char *caixa, const QString &texto, QWidget *seguinte)
    {
        // EDatas is a compound control; the typing goes to its inner text box.
        escreve(c<wd::ui::EDatas>(f, caixa)->textBox(), texto, seguinte);
    }
    static void clica(FrmTabContratosINS &f, const char *botao)
    {
        QTest::mouseClick(c<QPushButton>(f, botao), Qt::LeftButton);
        settle();
    }
    static QStringList polosDaLista(FrmTabContratosINS &f, bool soMarcados = false)
    {
        QStringList out;
        // List rows are numbered from 1, and the text of a row is the pole's code.
        ListView *l = c<ListView>(f, "lvwPolos");
        for (int i = 1; i <= l->itemCount(); ++i)
            if (!soMarcados || l->isChecked(i))
                out << l->text(i);
        return out;
    }
    static void marca(FrmTabContratosINS &f, const QString &polo, bool ligado)
    {
        // Sets the check directly, without a click. A pole that is not listed is passed over
        // silently, so the customer must be loaded first.
        ListView *l = c<ListView>(f, "lvwPolos");
        for (int i = 1; i <= l->itemCount(); ++i)
            if (l->text(i) == polo)
                l->setChecked(i, ligado);
    }
    // Fills a new contract for customer C1 up to the save.
    void preencheNovo(FrmTabContratosINS &f, const QString &numero)
    {
        QWidget *descricao = c(f, "txtDescricao");
        escreve(c(f, "txtNumContrato"), numero, descricao);
        escreve(descricao, QStringLiteral("Assistência"), c(f, "txtCliente"));
        // Moving on from the customer box brings its name and poles into the form, so marca is
        // called after this helper and not before.
        escreve(c(f, "txtCliente"), QStringLiteral("C1"), c<wd::ui::EDatas>(f, "edatDataInicio")->textBox());
        escreveData(f, "edatDataInicio", QStringLiteral("01-03-2024"), c<wd::ui::EDatas>(f, "edatDataFim")->textBox());
        escreveData(f, "edatDataFim", QStringLiteral("31-03-2024"), c(f, "txtObservacao"));
    }
    int estiloDaUltimaCaixa() const { return m_ultimoEstilo; }
    void respondeOk(const QString &texto)
    {
        // Queued for the box with this text; the answer also keeps the style, so a test can check
        // the icon afterwards. Until a box is answered the style is -1.
        prompts().expectMessage(texto, [this](const wd::forms::Prompt &p) {
            m_ultimoEstilo = p.style;
            return wd::forms::vbOK;
        });
    }

private:
    int m_ultimoEstilo = -1;
};

TEST_F(ContratoFormulario, TheNumberIsPaddedWhenTheBoxIsLeft)
{
    struct Caso {
        const char *escrito, *fica;
    };
    // Numbers are filled with zeros to ten characters after the leading blanks are dropped: "125"
    // gets seven zeros and "  7" becomes nine zeros and a 7. Ten characters stay as they are, and
    // an empty box is not turned into a number.
    const Caso casos[] = {{"125", "0000000125"}, {"", ""}, {"A123456789", "A123456789"}, {"  7", "0000000007"}};
    FrmTabContratosINS &f = abre(0, QStringLiteral("N"));
    auto *numero = c<QLineEdit>(f, "txtNumContrato");
    for (const Caso &k : casos) {
        focusOn(numero);
        // A new contract opens with a proposed number, which has to go before the case's own text
        // is typed.
        numero->clear();
        typeText(numero, QString::fromLatin1(k.escrito));
        focusOn(c(f, "txtDescricao"));
        EXPECT_EQ(numero->text(), QString::fromLatin1(k.fica)) << k.escrito;
    }
}

TEST_F(ContratoFormulario, TheNextNumberSkipsNumbersThatAreNotNumeric)
{
    FrmTabContratosINS &vazio = abre(0, QStringLiteral("N"));
    // The proposal is shown without zeros; they come when the box is left.
    EXPECT_EQ(c<QLineEdit>(vazio, "txtNumContrato")->text(), QStringLiteral("1"));
    vazio.unload();
    settle();
    // Compared as text, A000000009 would be the highest number; it is skipped, and 7 + 1 gives 8.
    contratoGuardado(QStringLiteral("0000000007"), {});
    contratoGuardado(QStringLiteral("A000000009"), {});
    FrmTabContratosINS &f = abre(0, QStringLiteral("N"));
    EXPECT_EQ(c<QLineEdit>(f, "txtNumContrato")->text(), QStringLiteral("8"));
    c<QLineEdit>(f, "txtNumContrato")->clear();
    c<QPushButton>(f, "cmdProximo")->click(); // Alt+P: the focus stays in the number box
    settle();
    EXPECT_EQ(c<QLineEdit>(f, "txtNumContrato")->text(), QStringLiteral("8"));
    EXPECT_EQ(f.focusWidget(), c(f, "txtNumContrato"));
}

TEST_F(ContratoFormulario, ANewContractIsSavedWithItsCheckedPolesLoggedAndShownInTheList)
{
    // The fake list has to exist before the save, since the form reports the saved contract to it.
    auto &lista = wd::forms::global<ListaContratosFalsa>();
    FrmTabContratosINS &f = abre(0, QStringLiteral("N"));
    EXPECT_EQ(c<wd::ui::SelOpta>(f, "eselTipoTempoIntervencao")->Chave(), QStringLiteral("Horas"));
    preencheNovo(f, QStringLiteral("125"));
    EXPECT_EQ(c<QLabel>(f, "lblCliente")->text(), QStringLiteral("Ana Lda"));
    // Only the customer's own poles of type "Cliente", by code.
    EXPECT_EQ(polosDaLista(f), (QStringList{"P01", "P02", "P05"}));
    marca(f, QStringLiteral("P02"), true);
    marca(f, QStringLiteral("P05"), true);
    c<wd::ui::Inteiro>(f, "eintTempoMaxIntervencao")->setValor(wd::Variant(48));
    c<wd::ui::Inteiro>(f, "eintNumPrevOcorrencias")->setValor(wd::Variant(6));
    escreve(c(f, "txtObservacao"), QStringLiteral("Inclui peças"), c(f, "cmdGravar"));
    clica(f, "cmdGravar");

    // The padded number and year-first dates are what is stored, although the form takes
    // 31-03-2024 with the day first.
    EXPECT_EQ(rows(kContratos), (QList<QStringList>{{"0000000125", "Assistência", "C1", "2024-03-01", "2024-03-31",
                                                     "48", "Horas", "6", "Inclui peças", "01"}}));
    EXPECT_EQ(rows(kPolos), (QList<QStringList>{{"0000000125", "P02"}, {"0000000125", "P05"}}));
    // The time of saving varies, so only its presence is checked.
    EXPECT_EQ(rows(QStringLiteral("Select count(*) from TabContratos Where DataSys is not null")).front().front(),
              QStringLiteral("1"));
    EXPECT_EQ(rows(QStringLiteral("Select Modulo,Accao,Observa,Descricao from LogGeral")),
              (QList<QStringList>{{"TB", "N", "0000000125 Assistência", "Adicionar / Alterar Registos"}}));
    EXPECT_EQ(lista.pedidos, (QList<QStringList>{{"0000000125", "N", ""}}));
    EXPECT_EQ(aberto(), nullptr); // closed after the save
}

TEST_F(ContratoFormulario, WithContinueAddingTheFormStaysEmptyWithTheNextNumber)
{
    wd::parametrosGerais().gContinuaAdicionar = true;
    FrmTabContratosINS &f = abre(0, QStringLiteral("N"));
    preencheNovo(f, QStringLiteral("4"));
    clica(f, "cmdGravar");
    // The same object is still open: the form was emptied, not replaced.
    ASSERT_EQ(aberto(), &f);
    // 0000000004 was just saved, so the next is 5, and with the customer cleared the pole list is
    // empty too.
    EXPECT_EQ(c<QLineEdit>(f, "txtNumContrato")->text(), QStringLiteral("5"));
    EXPECT_EQ(c<QLineEdit>(f, "txtCliente")->text(), QString());
    EXPECT_EQ(polosDaLista(f), QStringList());
    EXPECT_EQ(c<wd::ui::EDatas>(f, "edatDataInicio")->Conteudo(), QString());
    EXPECT_EQ(rows(QStringLiteral("Select NumContrato from TabContratos")), (QList<QStringList>{{"0000000004"}}));
}

TEST_F(ContratoFormulario, EachMissingEntryIsRefusedWithItsMessageAndNothingIsWritten)
{
    struct Caso {
        const char *vazio; // the box left empty
        const char *mensagem;
        const char *foco;
    };
    const Caso casos[] = {
        {"txtNumContrato", "Não definiu o Nº Contrato", "txtNumContrato"},
        {"txtDescricao", "Não definiu a Descrição", "txtDescricao"},
        {"txtCliente", "Não definiu o Cliente", "txtCliente"},
        {"edatDataInicio", "Não definiu a Data", "edatDataInicio"},
        {"edatDataFim", "Não definiu a Data", "edatDataFim"},
    };
    // Every round opens a fresh form, fills it completely and then empties one entry, so the
    // message can come from that entry alone.
    for (const Caso &k : casos) {
        FrmTabContratosINS &f = abre(0, QStringLiteral("N"));
        preencheNovo(f, QStringLiteral("30"));
        const QString vazio = QString::fromLatin1(k.vazio);
        // The case is a date control or a line edit. A line edit gets blanks instead of nothing,
        // since text of spaces must count as missing too.
        if (auto *d = f.control<wd::ui::EDatas>(vazio))
            d->setConteudo(QString());
        else
            c<QLineEdit>(f, k.vazio)->setText(QStringLiteral("   "));
        respondeOk(QString::fromUtf8(k.mensagem));
        clica(f, "cmdGravar");
        // 0x70 keeps the icon bits of the box style, where vbInformation and vbCritical are told
        // apart; the button bits are dropped.
        EXPECT_EQ(estiloDaUltimaCaixa() & 0x70, wd::forms::vbInformation) << k.vazio;
        QWidget *foco = c(f, k.foco);
        // In a date control the focus sits on the inner text box, so a descendant of the named
        // control is accepted.
        EXPECT_TRUE(f.focusWidget() == foco || foco->isAncestorOf(f.focusWidget())) << k.vazio;
        EXPECT_EQ(rows(kContratos).size(), 0) << k.vazio;
        EXPECT_EQ(aberto(), &f); // left open with what was typed
        f.unload();
        settle();
    }
}

TEST_F(ContratoFormulario, ANewContractWithAnExistingNumberIsRefusedAsAnError)
{
    contratoGuardado(QStringLiteral("0000000125"), {QStringLiteral("P01")});
    FrmTabContratosINS &f = abre(0, QStringLiteral("N"));
    preencheNovo(f, QStringLiteral("125"));
    marca(f, QStringLiteral("P02"), true);
    respondeOk(QStringLiteral("Registo já Existente"));
    clica(f, "cmdGravar");
    EXPECT_EQ(estiloDaUltimaCaixa() & 0x70, wd::forms::vbCritical);
    // The stored description and pole are the old ones: neither "Assistência" nor P02 got in.
    EXPECT_EQ(rows(QStringLiteral("Select Descricao from TabContratos")), (QList<QStringList>{{"Manutenção"}}));
    EXPECT_EQ(rows(kPolos), (QList<QStringList>{{"0000000125", "P01"}}));
}

TEST_F(ContratoFormulario, AlteringRewritesThePolesAndTheNumberCannotChange)
{
    auto &lista = wd::forms::global<ListaContratosFalsa>();
    const qint32 reg = contratoGuardado(QStringLiteral("0000000003"), {QStringLiteral("P01"), QStringLiteral("P02")});
    FrmTabContratosINS &f = abre(reg, QStringLiteral("A"));
    EXPECT_FALSE(c(f, "txtNumContrato")->isEnabled());
    EXPECT_FALSE(c(f, "cmdProximo")->isEnabled());
    EXPECT_TRUE(c(f, "cmdRenovar")->isVisible());
    EXPECT_EQ(f.focusWidget(), c(f, "txtDescricao"));
    EXPECT_EQ(c<wd::ui::EDatas>(f, "edatDataInicio")->Conteudo(), QStringLiteral("01-02-2024"));
    EXPECT_EQ(c<wd::ui::SelOpta>(f, "eselTipoTempoIntervencao")->Chave(), QStringLiteral("Dias"));
    EXPECT_EQ(polosDaLista(f, true), (QStringList{"P01", "P02"}));
    // Leaving the customer box with the same customer keeps what was changed in the list.
    marca(f, QStringLiteral("P01"), false);
    marca(f, QStringLiteral("P02"), false);
    // Both poles are still stored for this contract, so a reload of the list would bring their
    // checks back; leaving the box without a change of customer must not cause one.
    escreve(c(f, "txtCliente"), QStringLiteral("C1"), c<wd::ui::EDatas>(f, "edatDataInicio")->textBox());
    EXPECT_EQ(polosDaLista(f, true), QStringList());
    clica(f, "cmdGravar");
    EXPECT_EQ(rows(kPolos), QList<QStringList>()); // none checked: none kept
    EXPECT_EQ(rows(QStringLiteral("Select count(*) from TabContratos")).front().front(), QStringLiteral("1"));
    EXPECT_EQ(lista.pedidos, (QList<QStringList>{{"0000000003", "A", ""}}));
}

TEST_F(ContratoFormulario, AnotherCustomerBringsItsOwnPoles)
{
    const qint32 reg = contratoGuardado(QStringLiteral("0000000003"), {QStringLiteral("P01")});
    FrmTabContratosINS &f = abre(reg, QStringLiteral("A"));
    // The old contract's P01 is not carried over: the list holds the new customer's poles alone.
    escreve(c(f, "txtCliente"), QStringLiteral("C2"), c<wd::ui::EDatas>(f, "edatDataInicio")->textBox());
    EXPECT_EQ(c<QLabel>(f, "lblCliente")->text(), QStringLiteral("Bruno SA"));
    EXPECT_EQ(polosDaLista(f), (QStringList{"P04"}));
    escreve(c(f, "txtCliente"), QStringLiteral("C3"), c<wd::ui::EDatas>(f, "edatDataInicio")->textBox());
    EXPECT_EQ(polosDaLista(f), QStringList()); // a customer without poles
}

TEST_F(ContratoFormulario, InAlterModeRegisteredOccurrencesKeepTheCustomerAndTheirPoles)
{
    const qint32 reg = contratoGuardado(QStringLiteral("0000000003"),
                                        {QStringLiteral("P01"), QStringLiteral("P02"), QStringLiteral("P05")});
    // Occurrences 1 and 2 tie P02 and P05 to contract 0000000003. The third belongs to 0000000009,
    // so it must not stop P01 from being unchecked.
    exec(QStringLiteral("insert into MovOcorrencias (NumProcesso,NumContrato,Cliente,Polo) values "
                        "('1','0000000003','C1','P02'),('2','0000000003','C1','P05'),('3','0000000009','C1','P01')"));
    {
        FrmTabContratosINS &f = abre(reg, QStringLiteral("A"));
        escreve(c(f, "txtCliente"), QStringLiteral("C2"), c<wd::ui::EDatas>(f, "edatDataInicio")->textBox());
        respondeOk(QStringLiteral("Não pode alterar o Cliente porque já exitem movimentos para este Contrato."));
        clica(f, "cmdGravar");
        EXPECT_EQ(f.focusWidget(), c(f, "txtCliente"));
        EXPECT_EQ(rows(QStringLiteral("Select Cliente from TabContratos")), (QList<QStringList>{{"C1"}}));
        // Drops the typed C2, so the second half starts from the stored contract.
        f.unload();
        settle();
    }
    FrmTabContratosINS &f = abre(reg, QStringLiteral("A"));
    // P01 is used by another contract only; the first pole in use in list order is named.
    for (const char *p : {"P01", "P02", "P05"})
        marca(f, QString::fromLatin1(p), false);
    // P02 and P05 are both in use; P02 comes first in the list, so its description is in the
    // message.
    respondeOk(QStringLiteral("Não pode desligar o Pólo [Loja Norte] porque este já foi movimentado."));
    clica(f, "cmdGravar");
    EXPECT_EQ(f.focusWidget(), c(f, "lvwPolos"));
    EXPECT_EQ(rows(kPolos).size(), 3);
    // With the two used poles back, P01 alone is removed and the save goes through.
    marca(f, QStringLiteral("P02"), true);
    marca(f, QStringLiteral("P05"), true);
    clica(f, "cmdGravar");
    EXPECT_EQ(rows(kPolos), (QList<QStringList>{{"0000000003", "P02"}, {"0000000003", "P05"}}));
}

TEST_F(ContratoFormulario, ARenewalMovesThePeriodAndKeepsTheChecksThroughTheCustomerBox)
{
    const qint32 reg = contratoGuardado(QStringLiteral("0000000003"), {QStringLiteral("P02")});
    FrmTabContratosINS &f = abre(reg, QStringLiteral("A"));
    marca(f, QStringLiteral("P05"), true);
    prompts().expectWindowButton(QStringLiteral("Confirma a renovação do Contrato?"), QStringLiteral("Sim"));
    clica(f, "cmdRenovar");
    // The renewal turns the open contract into a new one: mode N makes the save insert a row, and
    // 0000000003 is left alone.
    EXPECT_EQ(f.modo(), QStringLiteral("N"));
    EXPECT_TRUE(c(f, "txtNumContrato")->isEnabled());
    EXPECT_EQ(c<QLineEdit>(f, "txtNumContrato")->text(), QStringLiteral("0000000004"));
    EXPECT_EQ(c<wd::ui::EDatas>(f, "edatDataInicio")->Conteudo(), QStringLiteral("01-03-2024"));
    // 29-02 moves to 29-03, not to the last day of March.
    EXPECT_EQ(c<wd::ui::EDatas>(f, "edatDataFim")->Conteudo(), QStringLiteral("29-03-2024"));
    EXPECT_EQ(f.focusWidget(), c(f, "cmdGravar"));
    // Tab through the customer box: same customer, the copied checks stay.
    focusOn(c(f, "txtCliente"));
    // A reload from the database would lose P05, which was checked but never saved.
    focusOn(c<wd::ui::EDatas>(f, "edatDataInicio")->textBox());
    EXPECT_EQ(polosDaLista(f, true), (QStringList{"P02", "P05"}));
    clica(f, "cmdGravar");
    // Everything but the number, the dates and the user is copied from the old contract.
    EXPECT_EQ(rows(kContratos),
              (QList<QStringList>{
                  {"0000000003", "Manutenção", "C1", "2024-02-01", "2024-02-29", "4", "Dias", "12", "Anual", ""},
                  {"0000000004", "Manutenção", "C1", "2024-03-01", "2024-03-29", "4", "Dias", "12", "Anual", "01"}}));
    EXPECT_EQ(rows(kPolos),
              (QList<QStringList>{{"0000000003", "P02"}, {"0000000004", "P02"}, {"0000000004", "P05"}}));
}

TEST_F(ContratoFormulario, ARenewalAnsweredNoChangesNothing)
{
    const qint32 reg = contratoGuardado(QStringLiteral("0000000003"), {});
    FrmTabContratosINS &f = abre(reg, QStringLiteral("A"));
    prompts().expectWindowButton(QStringLiteral("Confirma a renovação do Contrato?"), QStringLiteral("Não"));
    clica(f, "cmdRenovar");
    EXPECT_EQ(f.modo(), QStringLiteral("A"));
    EXPECT_EQ(c<QLineEdit>(f, "txtNumContrato")->text(), QStringLiteral("0000000003"));
    EXPECT_EQ(c<wd::ui::EDatas>(f, "edatDataFim")->Conteudo(), QStringLiteral("29-02-2024"));
}

TEST_F(ContratoFormulario, ARenewalWithADateMissingProposesTheNumberAndTheSaveAsksForTheDate)
{
    const qint32 reg = contratoGuardado(QStringLiteral("0000000003"), {});
    // Cleared before the form opens, so it loads with an empty end date.
    exec(QStringLiteral("update TabContratos set DataFim=NULL"));
    FrmTabContratosINS &f = abre(reg, QStringLiteral("A"));
    prompts().expectWindowButton(QStringLiteral("Confirma a renovação do Contrato?"), QStringLiteral("Sim"));
    clica(f, "cmdRenovar");
    EXPECT_EQ(f.modo(), QStringLiteral("N"));
    EXPECT_EQ(c<QLineEdit>(f, "txtNumContrato")->text(), QStringLiteral("0000000004"));
    // With no end date neither date moves, yet the number and the mode change as in a full
    // renewal.
    EXPECT_EQ(c<wd::ui::EDatas>(f, "edatDataInicio")->Conteudo(), QStringLiteral("01-02-2024"));
    EXPECT_EQ(c<wd::ui::EDatas>(f, "edatDataFim")->Conteudo(), QString());
    respondeOk(QStringLiteral("Não definiu a Data"));
    clica(f, "cmdGravar");
    EXPECT_EQ(rows(QStringLiteral("Select count(*) from TabContratos")).front().front(), QStringLiteral("1"));
}

TEST_F(ContratoFormulario, AFailureWhileThePolesAreInsertedLeavesNeitherContractNorPoles)
{
    // Another contract holds P02 and a unique index refuses it a second time.
    contratoGuardado(QStringLiteral("0000000099"), {QStringLiteral("P02")});
    // P02 already belongs to 0000000099, so inserting it again breaks the index in the middle of
    // the save; the contract row and P01 must go with it.
    exec(QStringLiteral("Create Unique Index IDX_TesteUmPolo On TabContratosPolos (Polo)"));
    FrmTabContratosINS &f = abre(0, QStringLiteral("N"));
    preencheNovo(f, QStringLiteral("7"));
    marca(f, QStringLiteral("P01"), true);
    marca(f, QStringLiteral("P02"), true);
    QString titulo;
    // The box is matched by the index name, which the database puts in its error text.
    prompts().expectMessage(QStringLiteral("IDX_TesteUmPolo"), [&](const wd::forms::Prompt &p) {
        titulo = p.title;
        return wd::forms::vbOK;
    });
    clica(f, "cmdGravar");
    EXPECT_TRUE(titulo.contains(QStringLiteral("Gravar"))) << titulo.toStdString();
    // A transaction left open here would affect the statements that follow.
    EXPECT_FALSE(wd::gEmTransaccao());
    EXPECT_EQ(rows(QStringLiteral("Select NumContrato from TabContratos")), (QList<QStringList>{{"0000000099"}}));
    EXPECT_EQ(rows(kPolos), (QList<QStringList>{{"0000000099", "P02"}}));
    EXPECT_EQ(rows(QStringLiteral("Select count(*) from LogGeral")).front().front(), QStringLiteral("0"));
    EXPECT_EQ(aberto(), &f); // still open with what was entered
    EXPECT_EQ(c<QLineEdit>(f, "txtNumContrato")->text(), QStringLiteral("0000000007"));
}

TEST_F(ContratoFormulario, TheCheckMenuOpensFromTheRightButtonAndTheMenuKey)
{
    // Points to the flag the next menu is to set, in the place of a person's choice; the handler
    // reads it when the menu opens.
    bool *escolha = nullptr;
    int menus = 0;
    wd::gRavo().setMenuInverte([&](const QPoint *onde) {
        ++menus;
        EXPECT_EQ(onde, nullptr); // at the mouse pointer
        if (escolha)
            *escolha = true;
    });
    const qint32 reg = contratoGuardado(QStringLiteral("0000000003"), {QStringLiteral("P02")});
    FrmTabContratosINS &f = abre(reg, QStringLiteral("A"));
    ListView *l = c<ListView>(f, "lvwPolos");
    escolha = &wd::gInverteSeleccao();
    // Mouse events of a scrolling view go to its viewport, while the key below goes to the view
    // itself.
    QTest::mouseClick(l->viewport(), Qt::RightButton, {}, QPoint(20, 20));
    settle();
    // Inverting {P02} over P01, P02 and P05 leaves P01 and P05.
    EXPECT_EQ(polosDaLista(f, true), (QStringList{"P01", "P05"}));
    escolha = &wd::gLigarTodos();
    focusOn(l);
    QTest::keyClick(l, Qt::Key_Menu);
    settle();
    EXPECT_EQ(polosDaLista(f, true), (QStringList{"P01", "P02", "P05"}));
    escolha = &wd::gDesligarTodos();
    QTest::mouseClick(l->viewport(), Qt::RightButton, {}, QPoint(20, 20));
    settle();
    EXPECT_EQ(polosDaLista(f, true), QStringList());
    // Three gestures, three menus: none opened it twice.
    EXPECT_EQ(menus, 3);
}

TEST_F(ContratoFormulario, ViewModeShowsTheContractAndOffersNoSave)
{
    const qint32 reg = contratoGuardado(QStringLiteral("0000000003"), {QStringLiteral("P05")});
    FrmTabContratosINS &f = abre(reg, QStringLiteral("V"));
    for (const char *n : {"txtNumContrato", "txtDescricao", "txtCliente", "cmdCliente", "edatDataInicio", "edatDataFim",
                          "eintTempoMaxIntervencao", "eselTipoTempoIntervencao", "eintNumPrevOcorrencias"})
        EXPECT_FALSE(c(f, n)->isEnabled()) << n;
    // Read-only instead of disabled, so long notes can still be scrolled and copied.
    EXPECT_TRUE(c<QPlainTextEdit>(f, "txtObservacao")->isReadOnly());
    for (const char *n : {"cmdProximo", "cmdGravar", "cmdRenovar"})
        EXPECT_FALSE(c(f, n)->isVisible()) << n;
    EXPECT_TRUE(c(f, "lvwPolos")->isEnabled());
    // With the entry controls disabled and the save hidden, the focus starts on the button that
    // closes the form.
    EXPECT_EQ(f.focusWidget(), c(f, "cmdCancelar"));
    EXPECT_EQ(c<QLabel>(f, "lblCliente")->text(), QStringLiteral("Ana Lda"));
    EXPECT_EQ(polosDaLista(f, true), (QStringList{"P05"}));
    clica(f, "cmdCancelar");
    EXPECT_EQ(aberto(), nullptr);
}

TEST_F(ContratoFormulario, QuotesInTypedCodesReachNoStatement)
{
    // Doubled quotes in the SQL text store O'K and P'9 with one apostrophe each.
    exec(QStringLiteral("insert into Clientes (Codigo,Descricao,Situacao) values ('O''K','Aspas','A')"));
    exec(QStringLiteral("insert into TabPolos (Codigo,Descricao,Tipo,Cliente) values ('P''9','Pólo aspas','Cliente','O''K')"));
    FrmTabContratosINS &f = abre(0, QStringLiteral("N"));
    QWidget *descricao = c(f, "txtDescricao");
    escreve(c(f, "txtNumContrato"), QStringLiteral("X'1"), descricao);
    escreve(descricao, QStringLiteral("D"), c(f, "txtCliente"));
    // The form's key filter turns a typed apostrophe into a backquote; set the code as a paste would.
    c<QLineEdit>(f, "txtCliente")->setText(QStringLiteral("O'K"));
    // Setting the text does not run what leaving the box does, so the focus goes in and out once
    // to list the poles.
    focusOn(c(f, "txtCliente"));
    focusOn(c<wd::ui::EDatas>(f, "edatDataInicio")->textBox());
    EXPECT_EQ(polosDaLista(f), (QStringList{"P'9"}));
    marca(f, QStringLiteral("P'9"), true);
    // Set without entering the box again, so it is neither filtered nor padded and the row keeps
    // these eight characters.
    c<QLineEdit>(f, "txtNumContrato")->setText(QStringLiteral("00000X'1"));
    c<wd::ui::EDatas>(f, "edatDataInicio")->setConteudo(QStringLiteral("01-01-2025"));
    c<wd::ui::EDatas>(f, "edatDataFim")->setConteudo(QStringLiteral("31-12-2025"));
    clica(f, "cmdGravar");
    EXPECT_EQ(rows(kPolos), (QList<QStringList>{{"00000X'1", "P'9"}}));
}

TEST_F(ContratoFormulario, Screenshot)
{
    const qint32 reg = contratoGuardado(QStringLiteral("0000000003"), {QStringLiteral("P02")});
    FrmTabContratosINS &f = abre(reg, QStringLiteral("A"));
    EXPECT_FALSE(saveScreenshot(f, QStringLiteral("frmTabContratosINS")).isEmpty());
    // findChildren goes down through all levels, but geometry is relative to the parent, so
    // comparing it with the form's rectangle holds for direct children alone.
    for (QWidget *w : f.findChildren<QWidget *>())
        if (w->isVisible() && w->parentWidget() == &f) {
            EXPECT_TRUE(f.rect().contains(w->geometry())) << w->objectName().toStdString();
        }
}

} // namespace contrato_formulario_test
