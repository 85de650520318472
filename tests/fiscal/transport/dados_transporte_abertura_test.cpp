// The opening of the transport data: what a document's type decides (no
// transport data, a silent save, the dialog), the user's locks, the caller's
// dates, a connection missing, and a stored row opened again.

#include "transporte_fixture.h"

#include "platform/db/sql_quote.h"
#include "platform/forms/constants.h"

#include <QApplication>

namespace dados_transporte_abertura_test {

using namespace wd;
using namespace wd::test;

// Adds to the shared fixture a guide that is normally saved without a dialog, GTC 00000013, and a
// customer with almost no address. Tests then change the customer, warehouse or header by SQL,
// open the transport data through abre or abreCom, and read the stored row back with campo.
class DadosTransporteAbertura : public TransporteTest {
protected:
    void SetUp() override
    {
        // The shared setup comes first, because the inserts below need the database it prepares.
        TransporteTest::SetUp();
        // A guide of a type that never asks, for a customer whose record
        // holds a postal code and nothing else of an address.
        exec(u("Insert Into Clientes (Codigo,Descricao,CodPost,Pais) Values ('C2','Cliente Dois','1000-001','')"));
        // The date and the time 09:15 given here come back as the start and end of the transport
        // wherever the caller supplies none of its own.
        cabecalho("MovCliente", "GTC", "00000013", "C2", "2024-03-10", "2024-03-10T09:15:00", "", "");
    }
    // Searches the row's list of column and value pairs. The marker returned at the end differs
    // from an empty value, so a test expecting an empty column cannot pass merely because the row
    // or the column is missing.
    QString campo(const QString &tipo, const QString &numero, const char *coluna)
    {
        for (const QStringList &c : linhaTransporte(tipo, numero))
            if (c.value(0) == QLatin1String(coluna))
                return c.value(1);
        return QStringLiteral("<sem linha>");
    }
};

// ORC has a header and an old transport row, XXX is given neither here. Opening them must neither
// show a window nor ask for a control value.
TEST_F(DadosTransporteAbertura, ATypeOutsideTheCustomerAndSupplierModulesDoesNothing)
{
    cabecalho("MovCliente", "ORC", "00000001", "C1", "2024-03-10", "2024-03-10T09:15:00", "", "");
    // Serves as a witness: had the opening saved or deleted anything for this type, the old
    // address would be gone.
    exec(u("Insert Into DadosTransporte (Tipo,Numero,Ano,Carga_Morada) Values ('ORC','00000001','2024','antiga')"));
    abre(QStringLiteral("ORC"), QStringLiteral("00000001"));
    abre(QStringLiteral("XXX"), QStringLiteral("00000001"));
    EXPECT_EQ(campo(QStringLiteral("ORC"), QStringLiteral("00000001"), "Carga_Morada"), QStringLiteral("antiga"));
    EXPECT_TRUE(chamadasControlo.isEmpty());
    EXPECT_TRUE(prompts().records().isEmpty());
}

// The customer's record supplies only the postal code. The missing address and place become
// Desconhecido and the empty country becomes PT, while the postal code is stored as it was found.
TEST_F(DadosTransporteAbertura, ATypeThatDoesNotAskSavesSilentlyWithTheDefaults)
{
    abre(QStringLiteral("GTC"), QStringLiteral("00000013"));
    EXPECT_TRUE(prompts().records().isEmpty()) << "nothing is shown";
    EXPECT_EQ(campo(QStringLiteral("GTC"), QStringLiteral("00000013"), "Descarga_Morada"), QStringLiteral("Desconhecido"));
    EXPECT_EQ(campo(QStringLiteral("GTC"), QStringLiteral("00000013"), "Descarga_Localidade"),
              QStringLiteral("Desconhecido"));
    EXPECT_EQ(campo(QStringLiteral("GTC"), QStringLiteral("00000013"), "Descarga_Pais"), QStringLiteral("PT"));
    EXPECT_EQ(campo(QStringLiteral("GTC"), QStringLiteral("00000013"), "Descarga_CodPostal"), QStringLiteral("1000-001"));
    // One save asks for one control value, which sets this case apart from the types above that do
    // nothing.
    EXPECT_EQ(chamadasControlo.size(), 1);
}

// The three flags of abreCom are, in order, first registration, forced show and no form. With the
// last two both set, the forced show has no effect.
TEST_F(DadosTransporteAbertura, TheNoFormFlagWinsOverTheForcedShow)
{
    // A type that asks, opened with both flags: saved without a window.
    abreCom(m_ligacao, QStringLiteral("GTS"), QStringLiteral("00000012"), true, true, true);
    EXPECT_TRUE(prompts().records().isEmpty());
    // An absent window could also mean that nothing happened; the single stored row shows that the
    // save took place.
    EXPECT_EQ(contaTransporte(QStringLiteral("GTS"), QStringLiteral("00000012")), 1);
}

// The same guide and customer as in the silent save, but the boxes stay blank instead of receiving
// Desconhecido and PT, so the user has to fill them before saving.
TEST_F(DadosTransporteAbertura, AForcedShowFillsNoDefaults)
{
    // The handler must be registered before the opening, because the dialog is worked from inside
    // that call.
    prompts().expectWindow(QString::fromLatin1("frmDadosTransporte"), [&](QWidget &w) {
        EXPECT_EQ(texto(w, "txtDescarga_Morada"), QString());
        EXPECT_EQ(texto(w, "txtDescarga_Pais"), QString()) << "the customer's record gives an empty country";
        escreve(w, "txtDescarga_Morada", QStringLiteral("Rua Nova"), "txtDescarga_Localidade");
        escreve(w, "txtDescarga_Localidade", QStringLiteral("Lisboa"), "txtDescarga_Distrito");
        // Typed in lower case, the code still finds its country: the label shows Portugal and the
        // row below stores PT.
        escreve(w, "txtDescarga_Pais", QStringLiteral("pt"), "cmdDescarga_Pais");
        EXPECT_EQ(texto(w, "lblDescarga_Pais"), QStringLiteral("Portugal"));
        clica(w, "cmdGravar");
    });
    abreCom(m_ligacao, QStringLiteral("GTC"), QStringLiteral("00000013"), true, true, false);
    EXPECT_EQ(campo(QStringLiteral("GTC"), QStringLiteral("00000013"), "Descarga_Morada"), QStringLiteral("Rua Nova"));
    EXPECT_EQ(campo(QStringLiteral("GTC"), QStringLiteral("00000013"), "Descarga_Pais"), QStringLiteral("PT"));
}

// The no-form flag is set, yet the save cannot go through without a loading postal code. The
// dialog then appears after all, so a caller using that flag must still be ready for a window.
TEST_F(DadosTransporteAbertura, ASilentSaveRefusedShowsTheDialog)
{
    // The warehouse of this guide has no postal code.
    exec(u("Insert Into Armazens (Codigo,Descricao,Carga_Morada,Carga_Localidade,Carga_Pais) "
           "Values ('003','Armazém Norte','Rua do Norte','Viana','PT')"));
    // Without this the guide would keep its former warehouse and the save would succeed silently.
    exec(u("Update MovCliente Set Armazem='003' Where Tipo='GTC'"));
    prompts().expectWindow(QString::fromLatin1("frmDadosTransporte"), [&](QWidget &w) {
        // There is no cancel button here, unlike when a stored row is opened, so the handler
        // completes the missing field and saves.
        EXPECT_FALSE(em(w, "cmdCancelar")->isVisible());
        EXPECT_EQ(QApplication::focusWidget(), em(w, "txtCarga_CodPostal")) << "the missing field has the focus";
        escreve(w, "txtCarga_CodPostal", QStringLiteral("4000-001"), "txtCarga_Rua");
        // Entering the postal code also fills in the district, so the user does not have to supply
        // it separately.
        EXPECT_EQ(texto(w, "txtCarga_Distrito"), QStringLiteral("Porto"));
        clica(w, "cmdGravar");
    });
    abreCom(m_ligacao, QStringLiteral("GTC"), QStringLiteral("00000013"), true, false, true);
    EXPECT_EQ(campo(QStringLiteral("GTC"), QStringLiteral("00000013"), "Carga_CodPostal"), QStringLiteral("4000-001"));
    // The warehouse stays the one set on the header; completing the postal code in the dialog did
    // not replace it.
    EXPECT_EQ(campo(QStringLiteral("GTC"), QStringLiteral("00000013"), "Carga_Armazem"), QStringLiteral("003"));
}

// A silent save reads and writes the values a dialog would hold, and makes
// none of its boxes: an address longer than its box is cut as the box cuts it.
TEST_F(DadosTransporteAbertura, ASilentSaveMakesNoBoxesAndCutsWhatTheBoxesCut)
{
    const QString morada = QStringLiteral("Rua da Morada Muito Comprida do Cliente Dois, Lote 12, 3.º Esq.");
    // Guards the test itself: an address of 50 characters or fewer would be stored whole and the
    // cut would go untested.
    ASSERT_GT(morada.size(), 50);
    // The police number has 13 digits against a limit of 10, while the place is short enough to
    // stay whole. This shows a cut and an uncut value in the same save.
    exec(QStringLiteral("Update Clientes Set Morada=%1,Policia='1234567890123',Local='Lisboa',Pais='PT' "
                        "Where Codigo='C2'")
             .arg(db::sqlQuote(morada)));
    // Widgets left from earlier openings may still exist, so the list is taken beforehand and only
    // newcomers are counted afterwards.
    const QList<QWidget *> antes = QApplication::allWidgets();
    abre(QStringLiteral("GTC"), QStringLiteral("00000013"));
    QStringList feitas;
    for (QWidget *w : QApplication::allWidgets()) {
        // A widget that is its own window is passed over. The dialog object itself may therefore
        // exist; what must not appear are controls inside it.
        const bool doDialogo = w != w->window() && w->window()->objectName() == QLatin1String("frmDadosTransporte");
        if (doDialogo && !antes.contains(w))
            feitas << w->objectName();
    }
    EXPECT_EQ(feitas, QStringList()) << "no control of the dialog was made";
    EXPECT_TRUE(prompts().records().isEmpty()) << "nothing is shown";
    // The first 50 characters end just after the word Lote, so the lot number and the floor are
    // lost.
    EXPECT_EQ(campo(QStringLiteral("GTC"), QStringLiteral("00000013"), "Descarga_Morada"), morada.left(50));
    EXPECT_EQ(campo(QStringLiteral("GTC"), QStringLiteral("00000013"), "Descarga_Policia"), QStringLiteral("1234567890"));
    EXPECT_EQ(campo(QStringLiteral("GTC"), QStringLiteral("00000013"), "Descarga_Localidade"), QStringLiteral("Lisboa"));
}

// A silent save keeps the codes as their lookups leave them: upper-cased,
// and one its table lacks told (as upper-cased) and emptied.
TEST_F(DadosTransporteAbertura, ASilentSaveKeepsTheCodesAsTheirLookupsLeaveThem)
{
    // The code on the customer's record, the code expected in the row, and the message shown on
    // the way, where a null pointer means that none is expected.
    struct Caso {
        const char *pais, *guardado, *mensagem;
    } casos[] = {
        {"pt", "PT", nullptr},
        {"Pt", "PT", nullptr},
        {"zz", "PT", "Código de País Inexistente (ZZ)"},
    };
    // The same guide is opened three times as a first registration, and each save replaces the row
    // of the one before.
    for (const Caso &c : casos) {
        SCOPED_TRACE(c.pais);
        // Drops the records of the previous case, as the count checked below is meant for a single
        // opening.
        prompts().clear();
        // Address and place are filled in each time, so the country is the one value that varies
        // between the cases.
        exec(QStringLiteral("Update Clientes Set Morada='Rua Dois, 2',Local='Lisboa',Pais=%1 Where Codigo='C2'")
                 .arg(db::sqlQuote(QString::fromLatin1(c.pais))));
        if (c.mensagem)
            prompts().expectMessage(QString::fromUtf8(c.mensagem), forms::vbOK);
        abre(QStringLiteral("GTC"), QStringLiteral("00000013"));
        EXPECT_EQ(prompts().records().size(), c.mensagem ? 1U : 0U);
        // For zz the message names ZZ and the code is emptied, and the empty country then takes
        // its default. That is why this case also ends with PT and without a dialog.
        EXPECT_EQ(campo(QStringLiteral("GTC"), QStringLiteral("00000013"), "Descarga_Pais"),
                  QString::fromLatin1(c.guardado));
        EXPECT_EQ(campo(QStringLiteral("GTC"), QStringLiteral("00000013"), "Descarga_CodPostal"),
                  QStringLiteral("1000-001"));
    }
}

// A code the proposal brings that its table lacks is told while nothing is
// shown yet; the dialog then opens on its emptied box, the rest as proposed.
TEST_F(DadosTransporteAbertura, AnUnknownCodeOfTheProposalIsToldThenItsBoxAwaitsTheUser)
{
    // The unknown value is now the postal code. Unlike the country it gets no default once
    // emptied, so the silent save cannot finish and the dialog has to open.
    exec(u("Update Clientes Set CodPost='9999-999',Morada='Rua Dois, 2',Local='Lisboa',Pais='PT' Where Codigo='C2'"));
    // Expected ahead of the window, in the order in which the user meets them: first the message,
    // then the dialog.
    prompts().expectMessage(QStringLiteral("Código Postal Inexistente (9999-999)"), forms::vbOK);
    // The checks inside the handler count for nothing if it is never called, so this flag is
    // tested after the opening.
    bool visto = false;
    prompts().expectWindow(QString::fromLatin1("frmDadosTransporte"), [&](QWidget &w) {
        visto = true;
        EXPECT_EQ(texto(w, "txtDescarga_CodPostal"), QString());
        EXPECT_EQ(texto(w, "lblDescarga_CodPostal"), QString());
        EXPECT_EQ(QApplication::focusWidget(), em(w, "txtDescarga_CodPostal")) << "the emptied box has the focus";
        EXPECT_EQ(texto(w, "txtDescarga_Morada"), QStringLiteral("Rua Dois, 2"));
        // The cursor stands at the start, so a proposed address longer than its box would show
        // from its beginning.
        EXPECT_EQ(em<QLineEdit>(w, "txtDescarga_Morada")->cursorPosition(), 0);
        // The loading side is not affected by the unknown code: its codes and their descriptions
        // are already in place when the dialog opens.
        EXPECT_EQ(texto(w, "txtCarga_CodPostal"), QStringLiteral("4000-001"));
        EXPECT_EQ(texto(w, "lblCarga_CodPostal"), QStringLiteral("Porto"));
        EXPECT_EQ(texto(w, "lblCarga_Pais"), QStringLiteral("Portugal"));
        EXPECT_EQ(texto(w, "cmbSaft_Afecta"), u("Saída de Mercadoria"));
        escreve(w, "txtDescarga_CodPostal", QStringLiteral("1000-001"), "txtDescarga_Rua");
        // The description follows the corrected code, which shows that the lookup runs on typed
        // values as well as on proposed ones.
        EXPECT_EQ(texto(w, "lblDescarga_CodPostal"), QStringLiteral("Lisboa"));
        clica(w, "cmdGravar");
    });
    abre(QStringLiteral("GTC"), QStringLiteral("00000013"));
    EXPECT_TRUE(visto);
    EXPECT_EQ(campo(QStringLiteral("GTC"), QStringLiteral("00000013"), "Descarga_CodPostal"), QStringLiteral("1000-001"));
    EXPECT_EQ(campo(QStringLiteral("GTC"), QStringLiteral("00000013"), "Descarga_Morada"), QStringLiteral("Rua Dois, 2"));
}

// Each lock disables its own frame. The button that swaps the two places needs both of them open:
// locking either one hides it, while locking the dates does not.
TEST_F(DadosTransporteAbertura, TheUsersLocksAndTheTypesClass)
{
    // The definition is the part of an update after Set, run on settings that have just been
    // opened. The five flags say which frames are enabled and which controls are visible.
    struct Caso {
        const char *nome;
        const char *definicao; // an update of the user's settings row
        const char *tipo, *numero;
        bool dataHora, carga, descarga, inverter, saft;
    } casos[] = {
        {"nothing locked", "ParaCargas='1'", "GTS", "00000012", true, true, true, true, true},
        {"the text \"0\" locks the loading place", "ParaCargas='0'", "GTS", "00000012", true, false, true, false, true},
        {"a NULL locks the dates", "ParaCargas_DH=NULL", "GTS", "00000012", false, true, true, true, true},
        {"0 locks the unloading place", "ParaDescargas=0", "GTS", "00000012", true, true, false, false, true},
        {"an invoice hides the movement's direction", "ParaCargas='1'", "FAC", "00000003", true, true, true, true,
         false},
        {"a type with a blank class shows it", "ParaCargas='1'", "GTB", "00000001", true, true, true, true, true},
    };
    // This type is created here because the case needs a blank class. Such a type must show the
    // direction list, which an invoice hides.
    tipo("GTB", "Guia sem Classe", "CL", "", "S+", 1);
    cabecalho("MovCliente", "GTB", "00000001", "C1", "2024-03-10", "2024-03-10T09:15:00", "", "");
    for (const Caso &c : casos) {
        SCOPED_TRACE(c.nome);
        // Opens all three locks before the case closes its own; otherwise a lock from an earlier
        // case would still be in force.
        exec(u("Update UtilConfGeral Set ParaCargas_DH=1,ParaCargas='1',ParaDescargas=1"));
        exec(QStringLiteral("Update UtilConfGeral Set ") + u(c.definicao));
        prompts().expectWindow(QString::fromLatin1("frmDadosTransporte"), [&](QWidget &w) {
            EXPECT_EQ(em(w, "fraDataHora")->isEnabled(), c.dataHora);
            EXPECT_EQ(em(w, "fraCarga")->isEnabled(), c.carga);
            EXPECT_EQ(em(w, "fraDescarga")->isEnabled(), c.descarga);
            EXPECT_EQ(em(w, "cmdInverter")->isVisible(), c.inverter);
            EXPECT_EQ(em(w, "cmbSaft_Afecta")->isVisible(), c.saft);
            EXPECT_EQ(em(w, "lblSaft_Afecta")->isVisible(), c.saft);
            // The reception date stays open even in the case that locks the dates, so that lock
            // covers the start and end of the transport and not this field.
            EXPECT_TRUE(em(w, "txtData_Recepcao")->isEnabled());
            clica(w, "cmdGravar");
        });
        abreCom(m_ligacao, u(c.tipo), u(c.numero), true, true, false);
        EXPECT_EQ(campo(u(c.tipo), u(c.numero), "Saft_Afecta"), QStringLiteral("C"))
            << "the first entry is stored whether or not the list shows";
    }
}

// The last four arguments are start date, start hour, end date and end hour. The start decides:
// unless both its parts are given, none of the four is used.
TEST_F(DadosTransporteAbertura, TheCallersDatesWinOnlyWhenComplete)
{
    // The start hour is missing, so even the complete end of 2024-03-12 18:00 is dropped and the
    // header's 2024-03-10 09:15 stands for both.
    abreCom(m_ligacao, QStringLiteral("GTC"), QStringLiteral("00000013"), true, false, true, {}, {},
            QStringLiteral("2024-03-11"), QString(), QStringLiteral("2024-03-12"), QStringLiteral("18:00"));
    EXPECT_EQ(campo(QStringLiteral("GTC"), QStringLiteral("00000013"), "Data_Inicio"), QStringLiteral("2024-03-10"));
    EXPECT_EQ(campo(QStringLiteral("GTC"), QStringLiteral("00000013"), "Hora_Fim"), QStringLiteral("09:15"));

    // Now the start is complete and the empty end is taken along with it. The end is stored blank
    // and is not filled from the header or from the start.
    abreCom(m_ligacao, QStringLiteral("GTC"), QStringLiteral("00000013"), true, false, true, {}, {},
            QStringLiteral("2024-03-11"), QStringLiteral("07:30"), QString(), QString());
    EXPECT_EQ(campo(QStringLiteral("GTC"), QStringLiteral("00000013"), "Data_Inicio"), QStringLiteral("2024-03-11"));
    EXPECT_EQ(campo(QStringLiteral("GTC"), QStringLiteral("00000013"), "Hora_Inicio"), QStringLiteral("07:30"));
    EXPECT_EQ(campo(QStringLiteral("GTC"), QStringLiteral("00000013"), "Data_Fim"), QString()) << "even blank";
    EXPECT_EQ(campo(QStringLiteral("GTC"), QStringLiteral("00000013"), "Hora_Fim"), QString());
    EXPECT_EQ(rows(QStringLiteral("Select Descarga from MovCliente Where Tipo='GTC'")).value(0).value(0),
              QStringLiteral("Desconhecido")) << "without an end the unloading text is the address alone";
}

// The connection passed in has not been opened. The save must then run on the company's
// connection, without opening or replacing the caller's.
TEST_F(DadosTransporteAbertura, AMissingConnectionIsTheCompanys)
{
    ado::Connection semLigacao;
    abreCom(semLigacao, QStringLiteral("GTC"), QStringLiteral("00000013"), true, false, false);
    EXPECT_EQ(contaTransporte(QStringLiteral("GTC"), QStringLiteral("00000013")), 1);
    EXPECT_EQ(semLigacao.State(), ado::adStateClosed) << "the caller's connection is not changed";
}

// A customer credit note opened as the points credit note opens it, on the
// company's connection: the goods come back, so the customer's address is
// where they load and the warehouse where they unload; every column of the
// row in its order, and the header's transport columns.
TEST_F(DadosTransporteAbertura, ACreditNoteIsSavedSilentlyColumnByColumn)
{
    // The customer is C1, whose address is complete, so the loading side below shows real values
    // where C2 would bring Desconhecido.
    cabecalho("MovCliente", "NCR", "00000005", "C1", "2024-03-10", "2024-03-10T09:15:00", "", "");
    abreCom(gConnEmpresa(), QStringLiteral("NCR"), QStringLiteral("00000005"), true, false, false);
    EXPECT_TRUE(prompts().records().isEmpty()) << "nothing is shown";
    // A list of pairs and not a lookup by name, so the comparison also fails when columns change
    // their order. The customer's side has no warehouse, hence the empty code there and
    // Desconhecido in its description and location.
    const QList<QStringList> esperada = {
        {"Tipo", "NCR"},
        {"Numero", "00000005"},
        {"Ano", "2024"},
        {"Terceiro", "C1"},
        {"CliFor", "C"},
        {"Data_Inicio", "2024-03-10"},
        {"Hora_Inicio", "09:15"},
        {"Data_Fim", "2024-03-10"},
        {"Hora_Fim", "09:15"},
        {"Carga_EntregaID", u("Viatura Própria")},
        {"Carga_Armazem", ""},
        {"Carga_ArmazemDescricao", "Desconhecido"},
        {"Carga_Localizacao", "Desconhecido"},
        {"Carga_CodPostal", "3000-001"},
        {"Carga_Rua", "Rua Ferreira Borges"},
        {"Carga_Policia", "12"},
        {"Carga_Morada", "Rua Ferreira Borges, 12"},
        {"Carga_Localidade", "Coimbra"},
        {"Carga_Distrito", "Coimbra"},
        {"Carga_Pais", "PT"},
        {"Descarga_EntregaID", ""},
        {"Descarga_Armazem", "001"},
        {"Descarga_ArmazemDescricao", u("Armazém Central")},
        {"Descarga_Localizacao", "Cais 2"},
        {"Descarga_CodPostal", "4000-001"},
        {"Descarga_Rua", u("Rua da Demonstração")},
        {"Descarga_Policia", "100"},
        {"Descarga_Morada", u("Rua da Demonstração, 100")},
        {"Descarga_Localidade", "Porto"},
        {"Descarga_Distrito", "Porto"},
        {"Descarga_Pais", "PT"},
        {"Saft_Afecta", "D"},
        {"Data_Recepcao", ""},
        {"Data_Entrega", ""},
    };
    EXPECT_EQ(linhaTransporte(QStringLiteral("NCR"), QStringLiteral("00000005")), esperada);
    // The two address texts on the header are built from the row: the address, a dash, the date
    // with the day first and the hour, so 2024-03-10 at 09:15 becomes 10-03-2024 09:15.
    const QList<QStringList> cabecalho =
        rows(u("Select Carga,Descarga,Matricula,Expedicao,CAEEmpresa,Hash_Quelt from MovCliente "
               "Where Tipo='NCR' and Numero='00000005'"));
    const QList<QStringList> cabecalhoEsperado = {{"Rua Ferreira Borges, 12 - 10-03-2024 09:15",
                                                   u("Rua da Demonstração, 100 - 10-03-2024 09:15"), "", "001",
                                                   "47190", "CTRL"}};
    EXPECT_EQ(cabecalho, cabecalhoEsperado);
    // An assertion that stops the test, because the entry read next has to exist for its text to
    // mean anything.
    ASSERT_EQ(chamadasControlo.size(), 1);
    EXPECT_EQ(chamadasControlo.value(0), QStringLiteral("1 NCR 00000005 2024 log:0 linhas:1 transaccao:1"));
}

// A row that is already there under the same type, number and year does not turn a first
// registration into a reopening. Its values are not proposed to the user either.
TEST_F(DadosTransporteAbertura, AFirstRegistrationReplacesAStaleRow)
{
    exec(u("Insert Into DadosTransporte (Tipo,Numero,Ano,Carga_Morada,Descarga_Morada) "
           "Values ('GTC','00000013','2024','de outro documento','de outro documento')"));
    abre(QStringLiteral("GTC"), QStringLiteral("00000013"));
    // One row after the save means that the old one was replaced; a second insert beside it would
    // give two.
    EXPECT_EQ(contaTransporte(QStringLiteral("GTC"), QStringLiteral("00000013")), 1);
    EXPECT_EQ(campo(QStringLiteral("GTC"), QStringLiteral("00000013"), "Carga_Morada"), u("Rua da Demonstração, 100"));
}

// Once saved, the transport data is fixed except for the reception and delivery dates. The test
// saves silently, then opens the row three times: with a changed date, with no change, and with a
// change that is cancelled.
TEST_F(DadosTransporteAbertura, AStoredRowOpensLockedAndOnlyItsTwoDatesChange)
{
    abre(QStringLiteral("GTC"), QStringLiteral("00000013"));
    ASSERT_EQ(chamadasControlo.size(), 1);
    // Taken after the first save, so it holds the header texts that the later openings have to
    // leave as they are.
    const QList<QStringList> cabecalhoAntes =
        rows(QStringLiteral("Select Carga,Descarga,Matricula,Expedicao from MovCliente Where Tipo='GTC'"));
    ASSERT_EQ(cabecalhoAntes.size(), 1);
    // The header's plate changed since: the dialog shows the header's.
    exec(u("Update MovCliente Set Matricula='AA-00-BB' Where Tipo='GTC'"));

    // Opens the stored row and saves it again. A null argument means that the reception date is
    // not touched, and so the same steps serve for a save without any change.
    auto abreExistente = [&](const QString &recepcao) {
        prompts().expectWindow(QString::fromLatin1("frmDadosTransporte"), [&](QWidget &w) {
            EXPECT_FALSE(em(w, "fraDataHora")->isEnabled());
            EXPECT_FALSE(em(w, "fraCarga")->isEnabled());
            EXPECT_FALSE(em(w, "fraDescarga")->isEnabled());
            // These two stay open while the three frames around the rest of the data are locked.
            EXPECT_TRUE(em(w, "txtData_Recepcao")->isEnabled());
            EXPECT_TRUE(em(w, "txtData_Entrega")->isEnabled());
            EXPECT_FALSE(em(w, "cmdInverter")->isVisible());
            EXPECT_FALSE(em(w, "cmdOutrasMoradas")->isVisible());
            EXPECT_TRUE(em(w, "cmdCancelar")->isVisible());
            EXPECT_EQ(em<QComboBox>(w, "cmbCarga_Matricula")->count(), 0) << "no plates are offered";
            EXPECT_EQ(texto(w, "cmbCarga_Matricula"), QStringLiteral("AA-00-BB"));
            EXPECT_EQ(texto(w, "txtCarga_Morada"), u("Rua da Demonstração, 100"));
            EXPECT_EQ(texto(w, "lblCarga_CodPostal"), QStringLiteral("Porto"));
            if (!recepcao.isNull())
                escreve(w, "txtData_Recepcao", recepcao, "txtData_Entrega");
            clica(w, "cmdGravar");
        });
        // The first flag is false, so the stored row is read instead of a new one being proposed;
        // the second forces the dialog for a type that would not show it.
        abreCom(m_ligacao, QStringLiteral("GTC"), QStringLiteral("00000013"), false, true, false);
    };
    abreExistente(QStringLiteral("11"));
    // The user typed only the day, 11, and the box completed it to a full date before saving.
    EXPECT_EQ(campo(QStringLiteral("GTC"), QStringLiteral("00000013"), "Data_Recepcao"), QStringLiteral("2024-03-11"));
    EXPECT_EQ(chamadasControlo.size(), 2) << "a changed date regenerates the control value";
    abreExistente(QString());
    EXPECT_EQ(chamadasControlo.size(), 2) << "an unchanged one does not";
    QList<QStringList> cabecalhoDepois = cabecalhoAntes;
    // Index 2 is Matricula in the column order of the query. It was changed by the test itself, so
    // the expected header differs from the earlier copy in that one value.
    cabecalhoDepois[0][2] = QStringLiteral("AA-00-BB");
    EXPECT_EQ(rows(QStringLiteral("Select Carga,Descarga,Matricula,Expedicao from MovCliente Where Tipo='GTC'")),
              cabecalhoDepois)
        << "the header is left alone";

    // "&Cancelar" leaves without saving.
    prompts().expectWindow(QString::fromLatin1("frmDadosTransporte"), [&](QWidget &w) {
        // A date is entered before leaving, because cancelling an unchanged dialog would prove
        // nothing about what is discarded.
        escreve(w, "txtData_Entrega", QStringLiteral("12"), "txtData_Recepcao");
        clica(w, "cmdCancelar");
        EXPECT_FALSE(w.isVisible());
    });
    abreCom(m_ligacao, QStringLiteral("GTC"), QStringLiteral("00000013"), false, true, false);
    // Still empty, so the typed day 12 went no further than the dialog.
    EXPECT_EQ(campo(QStringLiteral("GTC"), QStringLiteral("00000013"), "Data_Entrega"), QString());
}

// The caller says that this is not a first registration, but there is no row to open. The dialog
// then proposes a new record with its frames unlocked, where a stored row would come up locked.
TEST_F(DadosTransporteAbertura, AnOpeningWithoutTheFirstRecordFlagOfADocumentWithoutARow)
{
    prompts().expectWindow(QString::fromLatin1("frmDadosTransporte"), [&](QWidget &w) {
        // Here the user may leave without saving, unlike in the dialog that follows a refused
        // silent save.
        EXPECT_TRUE(em(w, "cmdCancelar")->isVisible());
        EXPECT_TRUE(em(w, "fraCarga")->isEnabled()) << "a new record, proposed";
        EXPECT_EQ(texto(w, "txtCarga_Morada"), u("Rua da Demonstração, 100"));
        clica(w, "cmdGravar");
    });
    // No flag is set, so the window appears because this type asks for its transport data by
    // itself.
    abreCom(m_ligacao, QStringLiteral("GTS"), QStringLiteral("00000012"), false, false, false);
    // The header is the evidence: saving a reopened row leaves these texts alone, while a first
    // registration writes them.
    EXPECT_EQ(rows(QStringLiteral("Select Carga from MovCliente Where Tipo='GTS'")).value(0).value(0),
              u("Rua da Demonstração, 100 - 10-03-2024 09:15"))
        << "saved as a first registration";
}

} // namespace dados_transporte_abertura_test
