// The occurrence entry form opened in its modes and worked as a person does:
// the customer typed, the chain of contracts, poles and technicians, the
// kinds, the hours and the registration clock.

#include "ocorrencia_fixture.h"

#include "platform/forms/timer.h"

#include <QGroupBox>
#include <QPlainTextEdit>

namespace ocorrencia_test {
namespace {

using namespace wd::test;

// Each list is filled from the choice above it: the customer brings the contracts, the contract
// its poles, the pole its people, technicians and products. The checks follow that order, so the
// first one to fail shows where the chain broke.
TEST_F(OcorrenciaForm, ANewOccurrenceFollowsTheCustomerToItsContractPolesAndTechnicians)
{
    // The helper hands back a new form with the customer already entered, which is why the name
    // and the lists can be read without typing anything here.
    FrmMovOcorrenciasINS &f = novaDoCliente();
    EXPECT_EQ(f.caption(), QStringLiteral("Registo de Ocorrências"));
    EXPECT_TRUE(f.isMdiChild());
    EXPECT_EQ(f.modo(), QStringLiteral("N"));
    EXPECT_EQ(texto(f, "lblCliente"), QStringLiteral("Ana Lda"));
    EXPECT_EQ(texto(f, "lblDataRegisto"), QStringLiteral("05-03-2024"));
    EXPECT_EQ(texto(f, "lblHoraRegisto"), QStringLiteral("10:30"));
    // The process number stays blank on a new occurrence, since the number is given by the save.
    EXPECT_EQ(texto(f, "lblNumProcesso"), QString());
    EXPECT_EQ(coluna(lista(f, "lvwClienteContratos"), QStringLiteral("NumContrato")), QStringList{"0000000001"});
    EXPECT_EQ(coluna(lista(f, "lvwClienteContratos"), QStringLiteral("TempoIntervencao")), QStringList{"30 Minutos"});
    // Poles by description, the first chosen: its people and its supporting pole's technicians.
    EXPECT_EQ(coluna(lista(f, "lvwClientePolos"), QStringLiteral("codigo")), (QStringList{"00002", "00004"}));
    // The first pole is chosen without a click, and that choice also fills the boxes and lists
    // checked next.
    EXPECT_EQ(seleccionado(lista(f, "lvwClientePolos"), QStringLiteral("codigo")), QStringLiteral("00002"));
    EXPECT_EQ(c<QLineEdit>(f, "txtResponsavel")->text(), QStringLiteral("Sr. Abel"));
    EXPECT_EQ(c<QLineEdit>(f, "txtContactos")->text(), QStringLiteral("912000111"));
    EXPECT_EQ(coluna(lista(f, "lvwTecnicos"), QStringLiteral("codigo")), QStringList{"00001"});
    EXPECT_EQ(coluna(lista(f, "lvwTecnicos"), QStringLiteral("PoloDescricao")), QStringList{"Pólo Lisboa"});
    EXPECT_EQ(coluna(lista(f, "lvwClienteProdutos"), QStringLiteral("codigo")), QStringList{"A"});

    // Another pole: its own people and the technicians of its own supporting pole.
    clicaLinha(lista(f, "lvwClientePolos"), 2);
    // Rows are counted from 1, so row 2 of 00002, 00004 is pole 00004. In a new occurrence the
    // people follow the pole; in a stored one they do not.
    EXPECT_EQ(c<QLineEdit>(f, "txtResponsavel")->text(), QStringLiteral("Sra. Rita"));
    EXPECT_EQ(coluna(lista(f, "lvwTecnicos"), QStringLiteral("codigo")), QStringList{"00002"});
    // The second pole has no products, so an empty list shows that product A of the first pole was
    // cleared and not left behind.
    EXPECT_EQ(lista(f, "lvwClienteProdutos")->itemCount(), 0);

    // The short code is enough: typing 1 finds the kind that the save stores as 00001, and the
    // label shows its description.
    escreve(c(f, "txtOcorrencia"), QStringLiteral("1"));
    EXPECT_EQ(texto(f, "lblOcorrencia"), QStringLiteral("Avaria"));
    escreve(c(f, "txtIntervencao"), QStringLiteral("1"));
    EXPECT_EQ(texto(f, "lblIntervencao"), QStringLiteral("Reparação"));
    saveScreenshot(f, QStringLiteral("frmMovOcorrenciasINS_novo"));
}

TEST_F(OcorrenciaForm, ANewOccurrenceListsOnlyContractsValidOnTheRegistrationDayBothEndsIncluded)
{
    // The fixture's own contract goes first, so that the five cases below are the whole table and
    // the lists can be compared exactly.
    exec(QStringLiteral("delete from TabContratos"));
    struct Caso {
        const char *numero, *inicio, *fim;
        bool listado;
    };
    // The cases sit around the registration day, 5 March 2024. A contract is listed when its start
    // is not after that day and its end is not before it, so 0000000012, ending on the 5th, is in
    // and 0000000014, ending on the 4th, is out.
    const Caso casos[] = {
        {"0000000011", "2024-03-05", "2024-03-05", true},  // the day alone
        {"0000000012", "2024-02-01", "2024-03-05", true},  // ends on the day
        {"0000000013", "2024-03-05", "2024-04-30", true},  // begins on the day
        {"0000000014", "2024-02-01", "2024-03-04", false}, // ended the day before
        {"0000000015", "2024-03-06", "2024-04-30", false}, // begins the day after
    };
    QStringList validos, todos;
    for (const Caso &k : casos) {
        // Each contract gets the same pole, so the dates are what separates the listed ones from
        // the others.
        contrato(QString::fromLatin1(k.numero), QString::fromLatin1(k.inicio), QString::fromLatin1(k.fim),
                 {QStringLiteral("00002")});
        // The expected numbers are gathered in ascending order. The lists are compared as
        // sequences, so a different order on the form would fail as well.
        todos << QString::fromLatin1(k.numero);
        if (k.listado)
            validos << QString::fromLatin1(k.numero);
    }
    FrmMovOcorrenciasINS &f = novaDoCliente();
    EXPECT_EQ(coluna(lista(f, "lvwClienteContratos"), QStringLiteral("NumContrato")), validos);
    // With several valid contracts the first one listed, 0000000011, is chosen by itself.
    EXPECT_EQ(seleccionado(lista(f, "lvwClienteContratos"), QStringLiteral("NumContrato")), validos.first());

    // A stored occurrence lists every contract of its customer, its own chosen.
    const qint32 registo = ocorrencia(QStringLiteral("0000000001"), QString(), QStringLiteral("0000000014"));
    // Contract 0000000014 ended before the clock's day, yet it must be listed and chosen here, or
    // altering an old occurrence would lose its contract. Even 0000000015, which has not begun, is
    // listed: no date filter applies in this mode.
    FrmMovOcorrenciasINS &a = abre(registo, QStringLiteral("A"));
    EXPECT_EQ(coluna(lista(a, "lvwClienteContratos"), QStringLiteral("NumContrato")), todos);
    EXPECT_EQ(seleccionado(lista(a, "lvwClienteContratos"), QStringLiteral("NumContrato")), QStringLiteral("0000000014"));
}

TEST_F(OcorrenciaForm, WithoutAValidContractNothingFollowsAndACustomerWithoutACustomerPoleIsRefused)
{
    // The end is moved to the day before the clock's 5 March, so the customer itself is still
    // accepted but has no contract to offer.
    exec(QStringLiteral("update TabContratos set DataFim='2024-03-04'"));
    FrmMovOcorrenciasINS &f = novaDoCliente();
    EXPECT_EQ(lista(f, "lvwClienteContratos")->itemCount(), 0);
    // Poles hang on a chosen contract and technicians on a chosen pole, so an empty contract list
    // has to leave the lists below it empty too.
    EXPECT_EQ(lista(f, "lvwClientePolos")->itemCount(), 0);
    EXPECT_EQ(lista(f, "lvwTecnicos")->itemCount(), 0);

    // C2 has a pole, but none of kind "Cliente": the lookup refuses it and the form empties.
    prompts().expectMessage(QStringLiteral("Cliente Inexistente ou não pode Movimentar nesta Opção!"), wd::forms::vbOK);
    escreve(c(f, "txtCliente"), QStringLiteral("C2"));
    // The refused code is cleared from the box along with the name, so no customer is left half
    // chosen.
    EXPECT_EQ(c<QLineEdit>(f, "txtCliente")->text(), QString());
    EXPECT_EQ(texto(f, "lblCliente"), QString());
    EXPECT_EQ(lista(f, "lvwClienteContratos")->itemCount(), 0);
}

TEST_F(OcorrenciaForm, AStoredOccurrenceOpensWithItsEntriesAndItsClockStopped)
{
    // The helper returns the record number, which is what the opening takes; the process number
    // 0000000007 is a separate text shown on the form.
    const qint32 registo = ocorrencia(QStringLiteral("0000000007"));
    FrmMovOcorrenciasINS &f = abre(registo, QStringLiteral("A"));
    EXPECT_EQ(f.modo(), QStringLiteral("A"));
    EXPECT_EQ(texto(f, "lblNumProcesso"), QStringLiteral("0000000007"));
    // This is the stored date. The fixture's clock stands at 05-03-2024, so a form that took the
    // clock's day would fail here.
    EXPECT_EQ(texto(f, "lblDataRegisto"), QStringLiteral("20-02-2024"));
    EXPECT_EQ(texto(f, "lblHoraRegisto"), QStringLiteral("08:15"));
    EXPECT_EQ(c<wd::ui::EDatas>(f, "edatDataSaidaTecPolo")->Conteudo(), QStringLiteral("20-02-2024"));
    EXPECT_EQ(c<QLineEdit>(f, "txtHoraSaidaTecPolo")->text(), QStringLiteral("08:30"));
    // A running clock rewrites the date and hour labels at each tick, which would replace the
    // stored registration moment while the user edits.
    EXPECT_FALSE(f.relogio()->isRunning());
    // The customer is fixed once the occurrence is stored; both the box and its search button are
    // closed.
    EXPECT_FALSE(c(f, "txtCliente")->isEnabled());
    EXPECT_FALSE(c(f, "cmdCliente")->isEnabled());
    EXPECT_EQ(seleccionado(lista(f, "lvwClientePolos"), QStringLiteral("codigo")), QStringLiteral("00002"));
    EXPECT_EQ(seleccionado(lista(f, "lvwTecnicos"), QStringLiteral("codigo")), QStringLiteral("00001"));
    // Stored texts stay: a pole chosen in "A" does not bring its own people.
    EXPECT_EQ(c<QLineEdit>(f, "txtResponsavel")->text(), QStringLiteral("Dona Rosa"));
    EXPECT_EQ(texto(f, "lblOcorrencia"), QStringLiteral("Avaria"));
    EXPECT_EQ(texto(f, "lblIntervencao"), QStringLiteral("Reparação"));
    EXPECT_EQ(c<QPlainTextEdit>(f, "txtObservacao")->toPlainText(), QStringLiteral("Fuga na bomba"));
    EXPECT_FALSE(c<QGroupBox>(f, "fraNumProcessoReclamado")->isVisible());
    clicaLinha(lista(f, "lvwClientePolos"), 2);
    EXPECT_EQ(c<QLineEdit>(f, "txtResponsavel")->text(), QStringLiteral("Dona Rosa"));
    saveScreenshot(f, QStringLiteral("frmMovOcorrenciasINS_alterar"));
}

TEST_F(OcorrenciaForm, APoleNoLongerOnTheContractAndItsTechnicianAreWarnedAboutAndTheOpeningGoesOn)
{
    // The occurrence is stored first, while its pole is still on the contract; the deletion that
    // follows leaves it pointing at a pole the contract no longer has.
    const qint32 registo = ocorrencia(QStringLiteral("0000000007"));
    exec(QStringLiteral("delete from TabContratosPolos where Polo='00002'"));
    // Both messages are raised during the opening, so they must be announced before it. The pole
    // comes first and its technician second.
    prompts().expectMessage(QStringLiteral("O pólo [Loja Ana] já não pertence a este contrato!"), wd::forms::vbOK);
    prompts().expectMessage(QStringLiteral("O Técnico [Rui Silva] já não pertence a este Pólo!"), wd::forms::vbOK);
    FrmMovOcorrenciasINS &f = abre(registo, QStringLiteral("A"));
    EXPECT_TRUE(prompts().unanswered().isEmpty());
    ASSERT_EQ(prompts().records().size(), 2);
    // The mask keeps the icon bits and drops the buttons. vbExclamation is 48, both bits of 0x30,
    // so a critical box (16) or a question (32) would not match.
    EXPECT_EQ(prompts().records().at(0).style & 0x30, wd::forms::vbExclamation);
    // The contract's first pole stays chosen without its choice having run.
    EXPECT_EQ(seleccionado(lista(f, "lvwClientePolos"), QStringLiteral("codigo")), QStringLiteral("00004"));
    // Pole 00004 is marked in the list, but nothing was filled from it, so its technician 00002 is
    // missing until the user clicks.
    EXPECT_EQ(lista(f, "lvwTecnicos")->itemCount(), 0);
    EXPECT_EQ(lista(f, "lvwClienteProdutos")->itemCount(), 0);
    // A click on the pole goes on.
    clicaLinha(lista(f, "lvwClientePolos"), 1);
    // Clicking the row that is already marked still runs the choice and brings the technician.
    EXPECT_EQ(coluna(lista(f, "lvwTecnicos"), QStringLiteral("codigo")), QStringList{"00002"});
}

TEST_F(OcorrenciaForm, AComplaintIsANewOccurrenceWithTheComplainedNumberInTheBlueFrame)
{
    // The complained occurrence is given a conclusion date, so the empty date boxes further down
    // show that it was cleared and not merely absent.
    const qint32 registo = ocorrencia(QStringLiteral("0000000007"), QStringLiteral("2024-02-21"));
    FrmMovOcorrenciasINS &f = abre(registo, QStringLiteral("R"));
    // "R" is a way of opening and not a mode that lasts: the form reports "N" afterwards, and the
    // save creates a new occurrence.
    EXPECT_EQ(f.modo(), QStringLiteral("N"));
    EXPECT_TRUE(c<QGroupBox>(f, "fraNumProcessoReclamado")->isVisible());
    EXPECT_EQ(texto(f, "lblNumProcessoReclamado"), QStringLiteral("0000000007"));
    EXPECT_EQ(texto(f, "lblNumProcesso"), QString());
    EXPECT_EQ(texto(f, "lblDataRegisto"), QStringLiteral("05-03-2024"));
    EXPECT_EQ(texto(f, "lblHoraRegisto"), QStringLiteral("10:30"));
    EXPECT_TRUE(f.relogio()->isRunning());
    // The times of the earlier visit belong to the complained occurrence and must not pass to the
    // new one. The name after each check tells which box failed.
    for (const char *d : {"edatDataSaidaTecPolo", "edatDataChegadaTecCli", "edatDataSaidaTecCli", "edatDataConclusao"})
        EXPECT_EQ(c<wd::ui::EDatas>(f, d)->Conteudo(), QString()) << d;
    for (const char *h : {"txtHoraSaidaTecPolo", "txtHoraChegadaTecCli", "txtHoraSaidaTecCli", "txtHoraConclusao"})
        EXPECT_EQ(c<QLineEdit>(f, h)->text(), QString()) << h;
    // Kept from the complained occurrence; the customer cannot change; never view mode.
    EXPECT_EQ(c<QLineEdit>(f, "txtCliente")->text(), QStringLiteral("C1"));
    EXPECT_FALSE(c(f, "txtCliente")->isEnabled());
    EXPECT_EQ(c<QLineEdit>(f, "txtResponsavel")->text(), QStringLiteral("Dona Rosa"));
    EXPECT_EQ(seleccionado(lista(f, "lvwTecnicos"), QStringLiteral("codigo")), QStringLiteral("00001"));
    // The source is concluded, but the complaint is a new entry, so saving has to stay possible.
    EXPECT_TRUE(c(f, "cmdGravar")->isEnabled());
    saveScreenshot(f, QStringLiteral("frmMovOcorrenciasINS_reclamacao"));
}

TEST_F(OcorrenciaForm, ViewModeLeavesOnlyCloseUsable)
{
    const qint32 registo = ocorrencia(QStringLiteral("0000000007"));
    FrmMovOcorrenciasINS &f = abre(registo, QStringLiteral("V"));
    // The loop takes the entry boxes, search buttons, lists and tick boxes as well as the save
    // button, and prints the name of a control left enabled.
    for (const char *n : {"txtCliente", "cmdCliente", "lvwClienteContratos", "lvwClientePolos", "lvwClienteProdutos",
                          "lvwTecnicos", "chkVerTodosTecnicos", "lvwProdutos", "chkVerTodosProdutos", "txtResponsavel",
                          "txtOcorrencia", "cmdOcorrencia", "txtIntervencao", "edatDataConclusao", "txtHoraConclusao",
                          "cmdGravar"})
        EXPECT_FALSE(c(f, n)->isEnabled()) << n;
    EXPECT_TRUE(c(f, "cmdFechar")->isEnabled());
    saveScreenshot(f, QStringLiteral("frmMovOcorrenciasINS_ver"));
    clica(c(f, "cmdFechar"));
    EXPECT_EQ(aberto(), nullptr);
}

TEST_F(OcorrenciaForm, EveryOpeningStartsFromAFreshForm)
{
    const qint32 registo = ocorrencia(QStringLiteral("0000000007"));
    FrmMovOcorrenciasINS &v = abre(registo, QStringLiteral("V"));
    // The pointer turns null when the form is destroyed, so the test can ask about the old form
    // without touching the reference, which no longer holds after the next opening.
    const QPointer<FrmMovOcorrenciasINS> antes(&v);
    FrmMovOcorrenciasINS &f = abre(0, QStringLiteral("N"));
    // Qt carries out a deferred deletion when the event loop gets to it. Sending those events here
    // makes the old form go at once.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_TRUE(antes.isNull());
    EXPECT_EQ(texto(f, "lblNumProcesso"), QString());
    EXPECT_EQ(c<QLineEdit>(f, "txtCliente")->text(), QString());
    // The form before this one was in view mode, with these controls disabled; finding them
    // enabled shows that no state passed over.
    EXPECT_TRUE(c(f, "txtCliente")->isEnabled());
    EXPECT_TRUE(c(f, "cmdGravar")->isEnabled());
    EXPECT_EQ(lista(f, "lvwClienteContratos")->itemCount(), 0);
    EXPECT_TRUE(f.relogio()->isRunning());
}

TEST_F(OcorrenciaForm, TheRegistrationClockTicksEveryFiveSecondsOnTheWorkstationsClock)
{
    FrmMovOcorrenciasINS &f = abre(0, QStringLiteral("N"));
    EXPECT_EQ(f.relogio()->interval(), 5000);
    EXPECT_TRUE(f.relogio()->isRunning());
    // The time is set before the tick because the tick reads it. Seconds are cut and not rounded:
    // 00:01:59 shows as 00:01.
    agora = QDateTime(QDate(2024, 3, 6), QTime(0, 1, 59));
    // The timer's signal is raised by hand, so the test need not wait the five seconds.
    Q_EMIT f.relogio()->timer();
    EXPECT_EQ(texto(f, "lblDataRegisto"), QStringLiteral("06-03-2024"));
    EXPECT_EQ(texto(f, "lblHoraRegisto"), QStringLiteral("00:01"));
    // The day of the clock decides the contracts: the one of March still holds.
    escreve(c(f, "txtCliente"), QStringLiteral("C1"));
    EXPECT_EQ(lista(f, "lvwClienteContratos")->itemCount(), 1);
    agora = QDateTime(QDate(2024, 4, 1), QTime(9, 0));
    Q_EMIT f.relogio()->timer();
    // The same code is typed again. The lookup must run although the text is unchanged, and on 1
    // April it finds no valid contract.
    escreve(c(f, "txtCliente"), QStringLiteral("C1"));
    EXPECT_EQ(lista(f, "lvwClienteContratos")->itemCount(), 0);
}

TEST_F(OcorrenciaForm, HoursAreFormattedWhenTheirBoxIsLeft)
{
    struct Caso {
        const char *escrito, *fica;
    };
    // An hour or minute out of range turns the whole entry into 00:00, so 10:75 does not keep its
    // 10. An empty box stays empty, which is how an hour not yet known is told from midnight.
    const Caso casos[] = {{"10:15", "10:15"}, {"25:00", "00:00"}, {"10:75", "00:00"}, {"", ""}};
    FrmMovOcorrenciasINS &f = abre(0, QStringLiteral("N"));
    for (const char *caixa : {"txtHoraSaidaTecPolo", "txtHoraConclusao"}) {
        for (const Caso &k : casos) {
            escreve(c(f, caixa), QString::fromLatin1(k.escrito));
            EXPECT_EQ(c<QLineEdit>(f, caixa)->text(), QString::fromLatin1(k.fica)) << caixa << " " << k.escrito;
        }
    }
}

TEST_F(OcorrenciaForm, SeeingEveryTechnicianKeepsTheListAcrossPolesAndIsRememberedForTheUser)
{
    FrmMovOcorrenciasINS &f = novaDoCliente();
    clica(c(f, "chkVerTodosTecnicos"));
    // Ordered by name; one whose pole does not exist is never listed.
    EXPECT_EQ(coluna(lista(f, "lvwTecnicos"), QStringLiteral("codigo")), (QStringList{"00001", "00002"}));
    // Technician 00002 is chosen before the pole changes, so the check after the change can tell a
    // list left alone from one filled again with its first row chosen.
    clicaLinha(lista(f, "lvwTecnicos"), 2);
    clicaLinha(lista(f, "lvwClientePolos"), 2);
    EXPECT_EQ(coluna(lista(f, "lvwTecnicos"), QStringLiteral("codigo")), (QStringList{"00001", "00002"}));
    EXPECT_EQ(seleccionado(lista(f, "lvwTecnicos"), QStringLiteral("codigo")), QStringLiteral("00002"));
    clica(c(f, "cmdFechar"));
    EXPECT_EQ(aberto(), nullptr);

    FrmMovOcorrenciasINS &g = abre(0, QStringLiteral("N"));
    EXPECT_TRUE(c<QCheckBox>(g, "chkVerTodosTecnicos")->isChecked());
    EXPECT_FALSE(c<QCheckBox>(g, "chkVerTodosProdutos")->isChecked());
    // No customer has been entered on this form, yet both technicians are listed: with the box
    // ticked the list does not wait for a pole.
    EXPECT_EQ(lista(g, "lvwTecnicos")->itemCount(), 2);
}

TEST_F(OcorrenciaForm, ADatabaseFailureInAClickIsReportedAndTheListsStayAsFilled)
{
    FrmMovOcorrenciasINS &f = novaDoCliente();
    // Without this table the query for a contract's poles fails, so the click on the contract
    // below reaches a real database error.
    exec(QStringLiteral("drop table TabContratosPolos"));
    prompts().expectMessage(QStringLiteral("Processo/Validação não Executado"), wd::forms::vbOK);
    clicaLinha(lista(f, "lvwClienteContratos"), 1);
    ASSERT_EQ(prompts().records().size(), 1);
    // The title joins the form's caption and the step that failed, which tells the user where the
    // error arose.
    EXPECT_EQ(prompts().records().at(0).title, QStringLiteral("Registo de Ocorrências -> Contratos"));
    EXPECT_EQ(coluna(lista(f, "lvwClienteContratos"), QStringLiteral("NumContrato")), QStringList{"0000000001"});
    // The error ends at the message: the same form is still open and its contract list is not
    // emptied.
    EXPECT_EQ(aberto(), &f);
}

} // namespace
} // namespace ocorrencia_test
