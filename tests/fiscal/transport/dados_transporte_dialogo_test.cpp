// The transport data dialog as a person uses it: a posted guide opened as
// the occurrence's transport guide opens it, its proposal, the entries
// completed and checked on leaving each box, the places exchanged, a save
// refused and then made, and the rows it leaves.

#include "transporte_fixture.h"

#include "platform/forms/constants.h"

namespace dados_transporte_dialogo_test {

using namespace wd;
using namespace wd::test;

// Tests drive the real dialog through a handler. Each test registers it with
// prompts().expectWindow, then calls abre, which opens the document's dialog and comes back once
// it has been left. The handler types, clicks and checks widgets while abre is still running, and
// whatever the save wrote is read from the database afterwards. Messages and questions follow the
// same order: they are announced before the step that raises them. The class adds nothing to
// TransporteTest but a suite name of its own; the guide, the customer, the supplier and the
// recorded control calls come from that fixture.
class DadosTransporteDialogo : public TransporteTest {};

// The row of the guide after the road below: every column in its order.
const QList<QStringList> kLinhaGuia = {
    {"Tipo", "GTS"},
    {"Numero", "00000012"},
    {"Ano", "2024"},
    {"Terceiro", "C1"},
    {"CliFor", "C"},
    {"Data_Inicio", "2024-03-05"},
    {"Hora_Inicio", "09:30"},
    {"Data_Fim", "2024-03-10"},
    {"Hora_Fim", "09:15"},
    {"Carga_EntregaID", u("12-AB-34 Viatura Própria")},
    {"Carga_Armazem", "001"},
    {"Carga_ArmazemDescricao", u("Armazém Central")},
    {"Carga_Localizacao", "Cais 2"},
    {"Carga_CodPostal", "4000-001"},
    {"Carga_Rua", ""},
    {"Carga_Policia", ""},
    {"Carga_Morada", u("Rua do Pólo, 1")},
    {"Carga_Localidade", "Porto"},
    {"Carga_Distrito", "Porto"},
    {"Carga_Pais", "PT"},
    {"Descarga_EntregaID", ""},
    {"Descarga_Armazem", ""},
    {"Descarga_ArmazemDescricao", "Desconhecido"},
    {"Descarga_Localizacao", "Desconhecido"},
    {"Descarga_CodPostal", "3000-001"},
    {"Descarga_Rua", "Rua Ferreira Borges"},
    {"Descarga_Policia", "12"},
    {"Descarga_Morada", "Rua Ferreira Borges, 12"},
    {"Descarga_Localidade", "Coimbra"},
    {"Descarga_Distrito", "Coimbra"},
    {"Descarga_Pais", "PT"},
    {"Saft_Afecta", "C"},
    {"Data_Recepcao", ""},
    {"Data_Entrega", ""},
};

// The texts of both places, to compare before and after an exchange.
QStringList lugares(QWidget &w)
{
    // Gives 22 texts in a fixed order: nine fields, loading before unloading for each, then the
    // four names shown beside postal code and country. Two lists are therefore comparable position
    // by position. The codes typed in EntregaID and the warehouse code are not in it, so a test
    // that cares about those must check them itself.
    QStringList t;
    for (const char *campo : {"ArmazemDescricao", "Localizacao", "CodPostal", "Rua", "Policia", "Morada", "Localidade",
                              "Distrito", "Pais"})
        for (const char *lugar : {"Carga", "Descarga"})
            t << TransporteTest::texto(w, (QStringLiteral("txt%1_%2").arg(QLatin1String(lugar), QLatin1String(campo)))
                                              .toLatin1()
                                              .constData());
    // These names sit in widgets apart from the code boxes, so an exchange that moved the codes
    // and forgot the names would still show up in the comparison.
    t << TransporteTest::texto(w, "lblCarga_CodPostal") << TransporteTest::texto(w, "lblDescarga_CodPostal")
      << TransporteTest::texto(w, "lblCarga_Pais") << TransporteTest::texto(w, "lblDescarga_Pais");
    return t;
}

TEST_F(DadosTransporteDialogo, AGuideIsCompletedCheckedAndSaved)
{
    // Set inside the handler and asserted after abre. Without it, a dialog that did not open would
    // skip every check in the handler.
    bool visto = false;
    // The handler captures this test's locals by reference, which holds because it runs during the
    // abre call further down, while they are still alive.
    prompts().expectWindow(QString::fromLatin1("frmDadosTransporte"), [&](QWidget &w) {
        visto = true;
        // The proposal: the document's date and hour, the technician's pole
        // as loading place in the warehouse, the customer's address.
        EXPECT_EQ(w.windowTitle(), u("Dados do Transporte    (Guia de Transporte (GTS)  Nº. 00000012 / 2024     "
                                     "Entidade: Cliente Um, Lda )"));
        // Start and end are proposed equal, both 10-03-2024 09:15. The boxes show the day first,
        // while the saved row keeps the year first, as 2024-03-10.
        EXPECT_EQ(texto(w, "txtData_Inicio"), QStringLiteral("10-03-2024"));
        EXPECT_EQ(texto(w, "txtHora_Inicio"), QStringLiteral("09:15"));
        EXPECT_EQ(texto(w, "txtData_Fim"), QStringLiteral("10-03-2024"));
        EXPECT_EQ(texto(w, "txtHora_Fim"), QStringLiteral("09:15"));
        EXPECT_EQ(texto(w, "txtCarga_ArmazemDescricao"), u("Armazém Central"));
        EXPECT_EQ(texto(w, "txtCarga_Morada"), u("Rua do Pólo, 1"));
        EXPECT_EQ(texto(w, "lblCarga_CodPostal"), QStringLiteral("Porto"));
        EXPECT_EQ(texto(w, "lblCarga_Pais"), QStringLiteral("Portugal"));
        EXPECT_EQ(texto(w, "txtDescarga_Morada"), QStringLiteral("Rua Ferreira Borges, 12"));
        EXPECT_EQ(texto(w, "lblDescarga_CodPostal"), QStringLiteral("Coimbra"));
        EXPECT_EQ(texto(w, "txtDescarga_ArmazemDescricao"), QStringLiteral("Desconhecido"));
        EXPECT_EQ(texto(w, "cmbCarga_Matricula"), QStringLiteral("12-AB-34"));
        // The box can be typed in, so its current text proves nothing about its list. findText
        // gives -1 for an absent plate, hence the comparison with 0.
        EXPECT_GE(em<QComboBox>(w, "cmbCarga_Matricula")->findText(QStringLiteral("12-AB-34")), 0)
            << "the plates of the customer documents are offered";
        EXPECT_EQ(texto(w, "txtCarga_Expedicao"), QStringLiteral("001"));
        EXPECT_EQ(texto(w, "lblCarga_Expedicao"), u("Viatura Própria"));
        EXPECT_TRUE(em(w, "cmbSaft_Afecta")->isVisible());
        EXPECT_EQ(texto(w, "cmbSaft_Afecta"), u("Saída de Mercadoria"));
        EXPECT_FALSE(em(w, "cmdCancelar")->isVisible()) << "a first registration is left by saving";
        EXPECT_FALSE(em(w, "cmdOutrasMoradas")->isVisible()) << "the customer keeps no transport address";
        EXPECT_TRUE(em(w, "cmdInverter")->isVisible());
        // With the cancel button hidden as well, the title bar must not offer another way out of a
        // first registration.
        EXPECT_FALSE(w.windowFlags() & Qt::WindowCloseButtonHint);
        // A text longer than its box shows its beginning.
        EXPECT_EQ(em<QLineEdit>(w, "txtDescarga_Morada")->cursorPosition(), 0);
        saveScreenshot(w, QStringLiteral("frmDadosTransporte"));

        // Dates and hours are completed as they are left.
        escreve(w, "txtData_Inicio", QStringLiteral("5"), "txtHora_Inicio");
        // A day alone is completed with month and year, so 5 becomes 05-03-2024. This start is the
        // one found later in the row and in the header.
        EXPECT_EQ(texto(w, "txtData_Inicio"), QStringLiteral("05-03-2024"));
        escreve(w, "txtHora_Inicio", QStringLiteral("930"), "txtData_Fim");
        // Three digits are not read as 9:30: 930 falls to 00:00, while the four digits 0930 give
        // 09:30. The second entry also puts back a usable hour for the save.
        EXPECT_EQ(texto(w, "txtHora_Inicio"), QStringLiteral("00:00"));
        escreve(w, "txtHora_Inicio", QStringLiteral("0930"), "txtData_Fim");
        EXPECT_EQ(texto(w, "txtHora_Inicio"), QStringLiteral("09:30"));
        // The check runs when the focus leaves the box, so the message has to be announced before
        // escreve moves on to the next one. There is no day 32, and the box ends empty, as
        // Data_Recepcao does in the saved row.
        prompts().expectMessage(QStringLiteral("Data Inválida!"), forms::vbOK);
        escreve(w, "txtData_Recepcao", QStringLiteral("32"), "txtData_Entrega");
        EXPECT_EQ(texto(w, "txtData_Recepcao"), QString());

        // A postal code in lower case, its district completed when empty.
        escreve(w, "txtDescarga_Distrito", QString(), "txtDescarga_Pais");
        // The district was emptied just before because the postal code completes it only when it
        // is blank; with Coimbra still there, Andorra would not appear.
        escreve(w, "txtDescarga_CodPostal", QStringLiteral("ab-100"), "txtDescarga_Rua");
        EXPECT_EQ(texto(w, "txtDescarga_CodPostal"), QStringLiteral("AB-100"));
        EXPECT_EQ(texto(w, "lblDescarga_CodPostal"), QStringLiteral("Andorra"));
        EXPECT_EQ(texto(w, "txtDescarga_Distrito"), QStringLiteral("Andorra"));
        // An unknown one: the box and its name are emptied, the district stays.
        prompts().expectMessage(QStringLiteral("Código Postal Inexistente (9999-999)"), forms::vbOK);
        escreve(w, "txtDescarga_CodPostal", QStringLiteral("9999-999"), "txtDescarga_Rua");
        EXPECT_EQ(texto(w, "txtDescarga_CodPostal"), QString());
        EXPECT_EQ(texto(w, "lblDescarga_CodPostal"), QString());
        // The district now no longer matches the postal code, which is blank. Both facts matter
        // below: the blank code stops the first save, and the leftover Andorra has to be cleared
        // by hand.
        EXPECT_EQ(texto(w, "txtDescarga_Distrito"), QStringLiteral("Andorra"));

        // Exchanging twice gives back both places.
        const QStringList antes = lugares(w);
        // At this point the unloading postal code is blank, so the exchange is also tried with an
        // empty value on one side.
        clica(w, "cmdInverter");
        EXPECT_EQ(texto(w, "txtCarga_Morada"), QStringLiteral("Rua Ferreira Borges, 12"));
        EXPECT_EQ(texto(w, "txtDescarga_Morada"), u("Rua do Pólo, 1"));
        EXPECT_EQ(em<QLineEdit>(w, "txtCarga_Morada")->cursorPosition(), 0);
        EXPECT_EQ(texto(w, "lblDescarga_CodPostal"), QStringLiteral("Porto"));
        // The direction of the goods follows the places: loading at the customer's address means
        // goods entering, and the second exchange turns it back to leaving.
        EXPECT_EQ(texto(w, "cmbSaft_Afecta"), QStringLiteral("Entrada de Mercadoria"));
        clica(w, "cmdInverter");
        EXPECT_EQ(lugares(w), antes);
        EXPECT_EQ(texto(w, "cmbSaft_Afecta"), u("Saída de Mercadoria"));

        // A blank unloading postal code: the focus goes there, nothing is written.
        clica(w, "cmdGravar");
        EXPECT_EQ(QApplication::focusWidget(), em(w, "txtDescarga_CodPostal"));
        EXPECT_TRUE(w.isVisible());
        EXPECT_EQ(contaTransporte(QStringLiteral("GTS"), QStringLiteral("00000012")), 0);
        // The refusal comes before any writing: no row, and no request for a control value either.
        EXPECT_TRUE(chamadasControlo.isEmpty());

        // Andorra is still in the district from the earlier code. Emptying it first lets 3000-001
        // fill in Coimbra, the value kLinhaGuia expects.
        escreve(w, "txtDescarga_Distrito", QString(), "txtDescarga_Pais");
        escreve(w, "txtDescarga_CodPostal", QStringLiteral("3000-001"), "txtDescarga_Rua");
        EXPECT_EQ(texto(w, "txtDescarga_Distrito"), QStringLiteral("Coimbra"));
        // The start lies before the present: the question, answered yes.
        prompts().expectWindowButton(u("Está a gerar um documento que é reportado à AT"), QStringLiteral("Sim"));
        // The start typed above, 05-03-2024 09:30, raises the question; the answer was announced
        // first because the question opens inside this click.
        clica(w, "cmdGravar");
        EXPECT_FALSE(w.isVisible()) << "a save hides the dialog";
    });
    abre(QStringLiteral("GTS"), QStringLiteral("00000012"), QStringLiteral("00001"));
    // An assertion that ends the test, since the rows below mean nothing if the dialog was not
    // shown.
    ASSERT_TRUE(visto);

    // Compares the whole row as pairs of column and value, in order, so an extra, missing or moved
    // column fails too.
    EXPECT_EQ(linhaTransporte(QStringLiteral("GTS"), QStringLiteral("00000012")), kLinhaGuia);
    // The header keeps each place as one text, address, dash, date and hour: the start 2024-03-05
    // 09:30 of the row reads here as "Rua do Pólo, 1 - 05-03-2024 09:30". The plate and the
    // shipping mode code have columns of their own, whereas the row joins the plate to the mode's
    // name.
    EXPECT_EQ(rows(QStringLiteral("Select Carga,Descarga,Matricula,Expedicao,CAEEmpresa,Hash_Quelt from MovCliente "
                                  "Where Tipo='GTS' and Numero='00000012'")),
              (QList<QStringList>{{u("Rua do Pólo, 1 - 05-03-2024 09:30"),
                                   QStringLiteral("Rua Ferreira Borges, 12 - 10-03-2024 09:15"),
                                   QStringLiteral("12-AB-34"), QStringLiteral("001"), QStringLiteral("47190"),
                                   QStringLiteral("CTRL")}}));
    // The control value was asked once, inside the save's transaction, with the row in place.
    EXPECT_EQ(chamadasControlo, QStringList{QStringLiteral("1 GTS 00000012 2024 log:0 linhas:1 transaccao:1")});
    EXPECT_FALSE(forms::FormRegistry::instance().isLoaded(QStringLiteral("frmDadosTransporte")))
        << "the form is unloaded when the opener returns";
    const auto &registos = prompts().records();
    // last() needs a list with something in it, so an empty one must end the test here.
    ASSERT_FALSE(registos.isEmpty());
    // The answer above was matched by the opening words alone; this pins the full text, including
    // the blank line before the question.
    EXPECT_EQ(registos.last().text, u("Está a gerar um documento que é reportado à AT e este está com a data/hora "
                                       "inferior à data/hora actual.\n\nDeseja com a gravação continuar?"));
}

// The mirror of the customer guide: supplier F1 stands on the loading side, the warehouse on the
// unloading side, and the header lives in MovFornece. Nothing is typed, so it also shows that the
// proposal as it opens is complete enough to be saved.
TEST_F(DadosTransporteDialogo, ASupplierDocumentHasAPlateAndNoShippingMode)
{
    prompts().expectWindow(QString::fromLatin1("frmDadosTransporte"), [&](QWidget &w) {
        EXPECT_TRUE(w.windowTitle().endsWith(QStringLiteral("Entidade: Fornecedor Um )")));
        EXPECT_EQ(texto(w, "lblCaption_Matricula"), u("Matrícula"));
        // Box, button and name of the shipping mode go together; one left visible would offer an
        // entry that this kind of document does not have.
        EXPECT_FALSE(em(w, "txtCarga_Expedicao")->isVisible());
        EXPECT_FALSE(em(w, "cmdCarga_Expedicao")->isVisible());
        EXPECT_FALSE(em(w, "lblCarga_Expedicao")->isVisible());
        // Goods entering: the supplier loads, the warehouse unloads.
        EXPECT_EQ(texto(w, "txtCarga_Morada"), QStringLiteral("Avenida Central, 5"));
        EXPECT_EQ(texto(w, "txtDescarga_ArmazemDescricao"), u("Armazém Central"));
        EXPECT_EQ(texto(w, "cmbSaft_Afecta"), QStringLiteral("Entrada de Mercadoria"));
        saveScreenshot(w, QStringLiteral("frmDadosTransporte_fornecedor"));
        clica(w, "cmdGravar");
    });
    abre(QStringLiteral("GRF"), QStringLiteral("00000004"));
    // The plate 99-ZZ-99 was not typed in the handler: it came with the proposal and went back to
    // the header unchanged.
    EXPECT_EQ(rows(QStringLiteral("Select Carga,Descarga,Matricula,CAEEmpresa from MovFornece Where Tipo='GRF'")),
              (QList<QStringList>{{QStringLiteral("Avenida Central, 5 - 10-03-2024 09:15"),
                                   u("Rua da Demonstração, 100 - 10-03-2024 09:15"), QStringLiteral("99-ZZ-99"),
                                   QStringLiteral("47190")}}));
    const QList<QStringList> linha = linhaTransporte(QStringLiteral("GRF"), QStringLiteral("00000004"));
    // Against the customer's guide, CliFor turns from C to F and Saft_Afecta from C to D.
    // Carga_EntregaID is the plate alone because no shipping mode name follows it, and the
    // warehouse code lands in Descarga_Armazem.
    EXPECT_TRUE(linha.contains(QStringList{QStringLiteral("CliFor"), QStringLiteral("F")}));
    EXPECT_TRUE(linha.contains(QStringList{QStringLiteral("Terceiro"), QStringLiteral("F1")}));
    EXPECT_TRUE(linha.contains(QStringList{QStringLiteral("Carga_EntregaID"), QStringLiteral("99-ZZ-99")}));
    EXPECT_TRUE(linha.contains(QStringList{QStringLiteral("Descarga_Armazem"), QStringLiteral("001")}));
    EXPECT_TRUE(linha.contains(QStringList{QStringLiteral("Saft_Afecta"), QStringLiteral("D")}));
}

// Codes their tables do not know are told, the box and its name emptied;
// a known one typed again shows its name and is saved.
TEST_F(DadosTransporteDialogo, UnknownCodesAreToldAndEmptied)
{
    // One line per box: the box, the widget with its name, an unknown code and the message it
    // brings, then a known code and the name expected for it.
    struct Caso {
        const char *caixa, *nome, *desconhecido, *mensagem, *conhecido, *descricao;
    } casos[] = {
        {"txtCarga_Pais", "lblCarga_Pais", "XX", "Código de País Inexistente (XX)", "PT", "Portugal"},
        {"txtDescarga_Pais", "lblDescarga_Pais", "ZZ", "Código de País Inexistente (ZZ)", "PT", "Portugal"},
        {"txtCarga_CodPostal", "lblCarga_CodPostal", "1234-567", "Código Postal Inexistente (1234-567)", "4000-001",
         "Porto"},
        {"txtCarga_Expedicao", "lblCarga_Expedicao", "999", "Expedição Inexistente", "7", "Transportadora"},
    };
    prompts().expectWindow(QString::fromLatin1("frmDadosTransporte"), [&](QWidget &w) {
        // The cases share one dialog, and each ends with a known code, so the form can be saved
        // after the last one.
        for (const Caso &c : casos) {
            SCOPED_TRACE(c.caixa);
            prompts().expectMessage(u(c.mensagem), forms::vbOK);
            // The button is just somewhere to put the focus, so that the box is left and checked.
            // It is not clicked, and the places stay where they are.
            escreve(w, c.caixa, u(c.desconhecido), "cmdInverter");
            EXPECT_EQ(texto(w, c.caixa), QString());
            EXPECT_EQ(texto(w, c.nome), QString());
            escreve(w, c.caixa, u(c.conhecido), "cmdInverter");
            EXPECT_EQ(texto(w, c.nome), u(c.descricao));
        }
        // The 7 typed in the last case is filled with zeros to three digits, and that form reaches
        // the header.
        EXPECT_EQ(texto(w, "txtCarga_Expedicao"), QStringLiteral("007"));
        clica(w, "cmdGravar");
        EXPECT_FALSE(w.isVisible());
    });
    abre(QStringLiteral("GTS"), QStringLiteral("00000012"));
    const QList<QStringList> linha = linhaTransporte(QStringLiteral("GTS"), QStringLiteral("00000012"));
    EXPECT_TRUE(linha.contains(QStringList{QStringLiteral("Carga_CodPostal"), QStringLiteral("4000-001")}));
    EXPECT_TRUE(linha.contains(QStringList{QStringLiteral("Carga_Pais"), QStringLiteral("PT")}));
    EXPECT_TRUE(linha.contains(QStringList{QStringLiteral("Descarga_Pais"), QStringLiteral("PT")}));
    // The untouched plate, a blank and the new mode's name. The header, checked next, keeps the
    // code 007 instead of the name.
    EXPECT_TRUE(linha.contains(QStringList{QStringLiteral("Carga_EntregaID"), QStringLiteral("12-AB-34 Transportadora")}));
    EXPECT_EQ(rows(QStringLiteral("Select Expedicao from MovCliente Where Tipo='GTS' and Numero='00000012'")),
              QList<QStringList>{{QStringLiteral("007")}});
}

// Another transport address of the customer, through the records' window.
TEST_F(DadosTransporteDialogo, AnotherAddressFillsTheUnloadingPlace)
{
    // Gives C1 an address of type T, which is what makes the button for other addresses visible;
    // in the first test the customer has none and the button is hidden.
    exec(u("Insert Into ClientesMoradas (Cliente,Codigo,Descricao,TipoMorada,Deferencia,Morada,CodPost,Local,Telefone,"
           "Fax,Rua,Policia) Values ('C1','002','Armazém do Cliente','T','Ex.mos Senhores','Zona Industrial, lote 9',"
           "'4700-001','Braga','253000000','','Rua X','9')"));
    // The code given back by the records' window, and whether it should change the unloading
    // place. Both "000" and an empty answer leave it as it was.
    struct Caso {
        const char *resposta;
        bool muda;
    } casos[] = {{"000", false}, {"", false}, {"002", true}};
    for (const Caso &c : casos) {
        SCOPED_TRACE(c.resposta);
        // The answer must be in place before the dialog opens, and the list of windows must start
        // empty each turn, since the check inside expects exactly one entry.
        respostaMoradas = u(c.resposta);
        janelasMoradas.clear();
        prompts().expectWindow(QString::fromLatin1("frmDadosTransporte"), [&](QWidget &w) {
            ASSERT_TRUE(em(w, "cmdOutrasMoradas")->isVisible());
            // A marker to show that choosing an address leaves this box alone; lugares does not
            // cover it, so it is checked separately.
            escreve(w, "txtDescarga_EntregaID", QStringLiteral("PT500000000"), "cmdInverter");
            const QStringList antes = lugares(w);
            clica(w, "cmdOutrasMoradas");
            EXPECT_EQ(janelasMoradas, QStringList{QStringLiteral("C1 T 0")});
            if (!c.muda) {
                EXPECT_EQ(lugares(w), antes);
            } else {
                EXPECT_EQ(texto(w, "txtDescarga_CodPostal"), QStringLiteral("4700-001"));
                EXPECT_EQ(texto(w, "lblDescarga_CodPostal"), QStringLiteral("Braga"));
                // The inserted address has no district; Braga comes with the postal code 4700-001.
                EXPECT_EQ(texto(w, "txtDescarga_Distrito"), QStringLiteral("Braga"));
                EXPECT_EQ(texto(w, "txtDescarga_Morada"), QStringLiteral("Zona Industrial, lote 9"));
                EXPECT_EQ(texto(w, "txtDescarga_Localidade"), QStringLiteral("Braga"));
                EXPECT_EQ(texto(w, "txtDescarga_Rua"), QStringLiteral("Rua X"));
                EXPECT_EQ(texto(w, "txtDescarga_Policia"), QStringLiteral("9"));
                // What the address does not give (it keeps no country) stays.
                EXPECT_EQ(texto(w, "txtDescarga_Pais"), QStringLiteral("PT"));
                EXPECT_EQ(texto(w, "txtDescarga_ArmazemDescricao"), QStringLiteral("Desconhecido"));
                EXPECT_EQ(texto(w, "txtDescarga_EntregaID"), QStringLiteral("PT500000000"));
            }
            clica(w, "cmdGravar");
        });
        abre(QStringLiteral("GTS"), QStringLiteral("00000012"));
        // The same guide is saved in all three turns and still has one row, so saving again
        // replaces the row instead of adding another.
        EXPECT_EQ(contaTransporte(QStringLiteral("GTS"), QStringLiteral("00000012")), 1);
    }
    EXPECT_TRUE(linhaTransporte(QStringLiteral("GTS"), QStringLiteral("00000012"))
                    .contains(QStringList{QStringLiteral("Descarga_Morada"), QStringLiteral("Zona Industrial, lote 9")}));
}

// Keys as a person uses them: Enter moves on, an apostrophe becomes a backquote.
TEST_F(DadosTransporteDialogo, EnterMovesToTheNextBox)
{
    // Two key rules in one dialog: Return passes the focus from the loading address to its
    // locality, and the apostrophe is changed while it is typed.
    prompts().expectWindow(QString::fromLatin1("frmDadosTransporte"), [&](QWidget &w) {
        focusOn(em(w, "txtCarga_Morada"));
        QTest::keyClick(em(w, "txtCarga_Morada"), Qt::Key_Return);
        settle(3);
        EXPECT_EQ(QApplication::focusWidget(), em(w, "txtCarga_Localidade"));
        auto *morada = em<QLineEdit>(w, "txtDescarga_Morada");
        focusOn(morada);
        morada->selectAll();
        QTest::keyClick(morada, Qt::Key_Delete);
        // Typed key by key because the exchange of the apostrophe belongs to the typing. Selecting
        // and deleting first leaves nothing of the proposed address in the result.
        typeText(morada, QStringLiteral("Rua d'Ouro"));
        EXPECT_EQ(morada->text(), QStringLiteral("Rua d`Ouro"));
        clica(w, "cmdGravar");
    });
    abre(QStringLiteral("GTS"), QStringLiteral("00000012"));
    EXPECT_TRUE(linhaTransporte(QStringLiteral("GTS"), QStringLiteral("00000012"))
                    .contains(QStringList{QStringLiteral("Descarga_Morada"), QStringLiteral("Rua d`Ouro")}));
}

} // namespace dados_transporte_dialogo_test
