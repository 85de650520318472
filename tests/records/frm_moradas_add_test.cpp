// The delivery address edit form as a person uses it, over the address
// window that opens it: codes, the postal code's street, the geographic
// position, the save and what it writes.

#include "moradas_fixture.h"

#include "platform/db/ado/connection.h"
#include "platform/forms/constants.h"
#include "records/postal/frm_tab_postal_ruas.h"
#include "platform/forms/list_view.h"

#include <gtest/gtest.h>

namespace moradas_test {

using wd::forms::vbOK;

// Drives the edit form through the address window that opens it, so each test covers the way in
// and the way back. The actions given to adiciona() and altera() must leave the edit form closed,
// by a successful save or by its close button, because the address window's own clicks follow.
class MoradaManutencao : public Moradas {
protected:
    // The edit form of a new address of C1 (kind filter `tipo`), reached by
    // "&Adicionar Morada"; `pessoa` acts in it; the window then closes.
    void adiciona(const QString &tipo, std::function<void(Manutencao &)> pessoa,
                  const QString &entidade = QStringLiteral("C1"))
    {
        // The edit form's actions are queued before the address window opens. They run inside the
        // click on cmdAdicionar, and only when the form has closed does the click on cmdFechar
        // follow.
        esperaManutencao("frmClientesMoradasADD", std::move(pessoa));
        abreClientes(entidade, tipo, [](Janela &j) {
            clica(j, "cmdAdicionar");
            clica(j, "cmdFechar");
        });
    }
    // The edit form of C1's address `codigo`, reached by "A&lterar Morada".
    void altera(const QString &tipo, const QString &codigo, std::function<void(Manutencao &)> pessoa)
    {
        esperaManutencao("frmClientesMoradasADD", std::move(pessoa));
        abreClientes(QStringLiteral("C1"), tipo, [codigo](Janela &j) {
            wd::forms::TreeView &trv = j.trvMoradas();
            // An address's node key is the letter A, the customer and the code: AC1001 for address
            // 001 of C1. The node must be selected first, since the alter button works on the
            // selection.
            seleccionaNo(trv, trv.findNodeKey(QStringLiteral("AC1") + codigo));
            clica(j, "cmdAlterar");
            clica(j, "cmdFechar");
        });
    }
    // Reads one address row as texts. The columns are pasted into the select as given, so an
    // expression such as Convert works too. An absent row gives an empty list, which differs from
    // a row whose columns are empty.
    QStringList linha(const QString &codigo, const QString &colunas, const QString &cliente = QStringLiteral("C1"))
    {
        const auto r = rows(QStringLiteral("select %1 from ClientesMoradas where Cliente='%2' and Codigo='%3'")
                                .arg(colunas, cliente, codigo));
        return r.isEmpty() ? QStringList() : r.at(0);
    }
};

// The walk of the issue: a new address typed from its code to its position,
// the tree refreshed in place, one of its lines selected.
TEST_F(MoradaManutencao, ANewAddressFromCodeToPositionIsSavedAndChosen)
{
    // Both values are filled inside the window's actions and checked after it has closed, so they
    // live outside the lambdas that capture them by reference.
    QStringList arvoreDepois;
    bool mesmaJanela = false;
    esperaManutencao("frmClientesMoradasADD", [&](Manutencao &f) {
        EXPECT_EQ(f.caption(), u("Morada do Cliente (Manutenção)"));
        EXPECT_TRUE(f.modoNovo());
        EXPECT_EQ(texto(f, "txtCodigo"), QStringLiteral("3")) << "the next code, unpadded";
        EXPECT_EQ(focado(), controlo(f, "txtCodigo"));
        // Prefilled from the customer's record, without the mobile.
        EXPECT_EQ(texto(f, "txtDescricao"), QStringLiteral("Maria Lda"));
        EXPECT_EQ(texto(f, "txtDeferencia"), QStringLiteral("Exma. Sra."));
        EXPECT_EQ(texto(f, "txtCodPost"), QStringLiteral("1000-001"));
        EXPECT_EQ(controlo<QLabel>(f, "lblCodPost")->text(), QStringLiteral("Lisboa"));
        EXPECT_EQ(texto(f, "txtTelefone"), QStringLiteral("210000001"));
        EXPECT_EQ(texto(f, "txtFax"), QStringLiteral("210000009"));
        EXPECT_EQ(texto(f, "txtTelemovel"), QString());
        // Leaving the box pads the code to three characters, and the next-code button then
        // replaces it with the plain number again. The 7 was not saved, so the proposal is still
        // 3.
        escreve(f, "txtCodigo", QStringLiteral("7"));
        EXPECT_EQ(texto(f, "txtCodigo"), QStringLiteral("007"));
        clica(f, "cmdProximoCodigo");
        EXPECT_EQ(texto(f, "txtCodigo"), QStringLiteral("3"));
        EXPECT_EQ(focado(), controlo(f, "txtCodigo"));
        escreve(f, "txtDescricao", u("Escritório"));
        escreve(f, "txtCodPost", QStringLiteral("1000-001"));
        EXPECT_EQ(texto(f, "txtCodigo"), QStringLiteral("003")) << "padded when it was left";
        // The door number is typed before the street is fetched because the address line is put
        // together at that moment: street, comma, door, giving "Praça do Comércio, 12".
        escreve(f, "txtPolicia", QStringLiteral("12"));
        // This postal code has three streets, so the form asks which one. The window opens within
        // the click on cmdActualizaMorada, and the actions have to be queued before it.
        prompts().expectWindow(QStringLiteral("frmTabPostalRuas"), [](QWidget &w) {
            auto &ruas = static_cast<wd::records::frmTabPostalRuas &>(w);
            wd::forms::ListView &lista = ruas.lvwRuas();
            EXPECT_EQ(lista.itemCount(), 3);
            lista.setSelectedItem(2);
            QTest::mouseClick(ruas.cmdSeleccionar(), Qt::LeftButton);
        });
        clica(f, "cmdActualizaMorada");
        EXPECT_EQ(texto(f, "txtRua"), u("Praça do Comércio"));
        EXPECT_EQ(texto(f, "txtLocal"), QStringLiteral("Lisboa"));
        EXPECT_EQ(texto(f, "txtMorada"), u("Praça do Comércio, 12"));
        EXPECT_EQ(focado(), controlo(f, "txtRua"));
        // The position comes back into the edit form and not yet into the table; it is written
        // with the other fields by the save.
        prompts().expectWindow(QStringLiteral("frmLocalizacaoGeografica"), [](QWidget &w) {
            auto &geo = static_cast<wd::records::frmLocalizacaoGeografica &>(w);
            escreve(geo, "txtLatitude", QStringLiteral("38.7075"));
            escreve(geo, "txtLongitude", QStringLiteral("-9.1364"));
            escreve(geo, "txtAltitude", QStringLiteral("12"));
            QTest::mouseClick(geo.cmdContinuar(), Qt::LeftButton);
        });
        clica(f, "cmdLocalizacaoGeografica");
        EXPECT_EQ(focado(), controlo(f, "txtTelefone"));
        EXPECT_EQ(f.latitude(), QStringLiteral("38.7075"));
        escreve(f, "txtTelemovel", QStringLiteral("930000003"));
        wd::test::saveScreenshot(f, QStringLiteral("frmClientesMoradasADD"));
        clica(f, "cmdGravar");
        EXPECT_FALSE(wd::forms::isLoaded(QStringLiteral("frmClientesMoradasADD")));
    });
    // The address window returns the code of the chosen address, or the caller's text would have
    // nothing to compare. The queued edit form runs at cmdAdicionar, in the middle of these
    // actions.
    const QString escolhido = abreClientes(QStringLiteral("C1"), QString(), [&](Janela &j) {
        clica(j, "cmdAdicionar");
        mesmaJanela = j.isVisible();
        wd::forms::TreeView &trv = j.trvMoradas();
        arvoreDepois = arvore(trv);
        // A key that is not in the tree gives 0. The assertion stops this lambda there, before the
        // selection is made on a node that does not exist.
        const int no = trv.findNodeKey(QStringLiteral("AC1003A2"));
        ASSERT_NE(no, 0);
        // The selected node is a detail line under the address, not the address itself, and the
        // window must still answer 003.
        seleccionaNo(trv, no);
        clica(j, "cmdSelecionar");
    });
    EXPECT_TRUE(mesmaJanela);
    EXPECT_EQ(escolhido, QStringLiteral("003"));
    EXPECT_TRUE(arvoreDepois.contains(u("AC1003|Escritório|003"))) << arvoreDepois.join(u'\n').toStdString();
    // The whole row is compared, the columns the person did not type included: the kind is N
    // because the transport box was left unticked, and the user and time are stamped by the save.
    // Style 120 cut to 19 characters gives the time to the second.
    EXPECT_EQ(linha(QStringLiteral("003"),
                    QStringLiteral("Descricao,Deferencia,Morada,Local,CodPost,Rua,Policia,Telefone,Telemovel,Fax,"
                                   "Observa,Latitude,Longitude,Altitude,TipoMorada,Utilizador,"
                                   "Convert(varchar(19),DataSys,120)")),
              (QStringList{u("Escritório"), QStringLiteral("Exma. Sra."), u("Praça do Comércio, 12"),
                           QStringLiteral("Lisboa"), QStringLiteral("1000-001"), u("Praça do Comércio"),
                           QStringLiteral("12"), QStringLiteral("210000001"), QStringLiteral("930000003"),
                           QStringLiteral("210000009"), QString(), QStringLiteral("38.7075"),
                           QStringLiteral("-9.1364"), QStringLiteral("12"), QStringLiteral("N"),
                           QStringLiteral("01"), QStringLiteral("2024-05-06 10:20:30")}));
}

// Leaving the box pads first and judges afterwards, so 0, 00 and 000 are one reserved code and 1
// collides with the stored 001. Padding does not need digits: A5 becomes 0A5. A refused code
// empties the box and keeps the focus in it.
TEST_F(MoradaManutencao, TheCodeBoxPadsAndRefusesOnLeaving)
{
    struct Caso {
        const char *escrito;
        const char *caixa;
        // Null means that no message may appear, so none is queued for that case.
        const char *mensagem;
    };
    const Caso casos[] = {
        {"7", "007", nullptr},
        {"12", "012", nullptr},
        {"0", "", "Código Reservado!"},
        {"00", "", "Código Reservado!"},
        {"000", "", "Código Reservado!"},
        {"1", "", "Registo Já Existente!"},  // C1's own 001
        {"002", "", "Registo Já Existente!"},
        {"A5", "0A5", nullptr},
    };
    adiciona(QString(), [&](Manutencao &f) {
        // All cases run in one open form. Each one therefore also shows that a refusal does not
        // block the next code.
        for (const Caso &c : casos) {
            SCOPED_TRACE(c.escrito);
            if (c.mensagem)
                prompts().expectMessage(u(c.mensagem), vbOK);
            escreve(f, "txtCodigo", u(c.escrito));
            EXPECT_EQ(texto(f, "txtCodigo"), u(c.caixa));
            if (c.mensagem) {
                EXPECT_EQ(focado(), controlo(f, "txtCodigo"));
            }
        }
        clica(f, "cmdFechar");
    });
    // Another customer's code is no hindrance; a customer without addresses starts at 1.
    exec(QStringLiteral("insert into Clientes (Codigo,Descricao) values ('C3','Sem Moradas')"));
    adiciona(QString(), [&](Manutencao &f) {
        // With no addresses to count from, the first code is 1, and it turns into 001 once the box
        // is left.
        EXPECT_EQ(texto(f, "txtCodigo"), QStringLiteral("1"));
        escreve(f, "txtCodigo", QStringLiteral("1"));
        EXPECT_EQ(texto(f, "txtCodigo"), QStringLiteral("001"));
        clica(f, "cmdFechar");
    }, QStringLiteral("C3"));
    // A code that is not a number is never counted: 001, 002 and A05 give 3.
    exec(QStringLiteral("insert into ClientesMoradas (Cliente,Codigo,Descricao) values ('C1','A05','Letras')"));
    adiciona(QString(), [&](Manutencao &f) {
        EXPECT_EQ(texto(f, "txtCodigo"), QStringLiteral("3"));
        clica(f, "cmdFechar");
    });
    // Three rows are the fixture's two and the inserted A05; none of the codes tried above was
    // written, as each form was closed without saving.
    EXPECT_EQ(moradasDe(QStringLiteral("ClientesMoradas"), QStringLiteral("Cliente"), QStringLiteral("C1")).size(), 3);
}

// With all four fields empty, each save stops at the first one missing and puts the focus there.
// Filling just that one and saving again brings up the next, which proves the order.
TEST_F(MoradaManutencao, TheSaveAsksForCodeDescriptionAddressAndPostalCodeInThatOrder)
{
    adiciona(QString(), [&](Manutencao &f) {
        controlo<QLineEdit>(f, "txtCodigo")->clear();
        controlo<QLineEdit>(f, "txtDescricao")->clear();
        controlo<QLineEdit>(f, "txtMorada")->clear();
        controlo<QLineEdit>(f, "txtCodPost")->clear();
        const char *ordem[][2] = {{"txtCodigo", "4"}, {"txtDescricao", "Nova"}, {"txtMorada", "Rua"},
                                  {"txtCodPost", "1000-001"}};
        for (const auto &passo : ordem) {
            SCOPED_TRACE(passo[0]);
            // The focus is parked on the telephone first, so finding it on the missing field
            // afterwards can only come from the save.
            wd::test::focusOn(controlo(f, "txtTelefone"));
            clica(f, "cmdGravar");
            EXPECT_TRUE(f.isVisible());
            EXPECT_EQ(focado(), controlo(f, passo[0]));
            escreve(f, passo[0], u(passo[1]));
        }
        clica(f, "cmdGravar");
        EXPECT_FALSE(wd::forms::isLoaded(QStringLiteral("frmClientesMoradasADD")));
    });
    EXPECT_EQ(linha(QStringLiteral("004"), QStringLiteral("Descricao,Morada,CodPost,Telemovel,Observa")),
              (QStringList{QStringLiteral("Nova"), QStringLiteral("Rua"), QStringLiteral("1000-001"), QString(),
                           QString()}));
}

// A filtered window fixes the kind: the box shows it and is locked. Without a filter the box is
// free and starts unticked for a new address, or from the row for an altered one, so 002 opens
// ticked and is saved as T.
TEST_F(MoradaManutencao, TheKindFilterSetsTheTransportBox)
{
    struct Caso {
        const char *filtro;
        const char *codigo; // "" for a new address
        bool marcada;
        bool activa;
        const char *gravado;
    };
    const Caso casos[] = {
        {"T", "", true, false, "T"},  {"N", "", false, false, "N"}, {"", "", false, true, "N"},
        {"T", "001", true, false, "T"}, {"N", "002", false, false, "N"}, {"", "002", true, true, "T"},
        {"", "001", false, true, "N"},
    };
    for (const Caso &c : casos) {
        SCOPED_TRACE(std::string(c.filtro) + "/" + c.codigo);
        // The code is captured by reference: for a new address the actions change it from empty to
        // 009, and the row is then looked up under that code.
        QString codigo = u(c.codigo);
        auto pessoa = [&](Manutencao &f) {
            auto *caixa = controlo<QCheckBox>(f, "chkMoradaTransporte");
            EXPECT_EQ(caixa->isChecked(), c.marcada);
            EXPECT_EQ(caixa->isEnabled(), c.activa);
            EXPECT_EQ(f.modoNovo(), codigo.isEmpty());
            // The code identifies the row, so it can be chosen only while the address is new. An
            // altered address opens with the focus on the description.
            EXPECT_EQ(controlo(f, "txtCodigo")->isEnabled(), codigo.isEmpty());
            EXPECT_EQ(controlo(f, "cmdProximoCodigo")->isEnabled(), codigo.isEmpty());
            EXPECT_EQ(focado(), controlo(f, codigo.isEmpty() ? "txtCodigo" : "txtDescricao"));
            if (codigo.isEmpty()) {
                escreve(f, "txtCodigo", QStringLiteral("9"));
                codigo = QStringLiteral("009");
            }
            clica(f, "cmdGravar");
        };
        // A window of one kind lists only addresses of that kind: the one
        // altered is of the window's kind, else of its fixture's (001 "N", 002 "T").
        if (!codigo.isEmpty()) {
            const QString tipo = *c.filtro ? u(c.filtro)
                                 : codigo == QLatin1String("001") ? QStringLiteral("N")
                                                                  : QStringLiteral("T");
            // The kind is set again for every altered address because an earlier case may have
            // changed it: 001 is made T for the case "T/001" and must be N again for the last
            // case.
            exec(QStringLiteral("update ClientesMoradas set TipoMorada='%1' where Cliente='C1' and Codigo='%2'")
                     .arg(tipo, codigo));
        }
        if (codigo.isEmpty())
            adiciona(u(c.filtro), pessoa);
        else
            altera(u(c.filtro), codigo, pessoa);
        EXPECT_EQ(linha(codigo, QStringLiteral("TipoMorada")), QStringList{u(c.gravado)});
        // Address 009 is removed so that the next new-address case can use the code; otherwise the
        // box would refuse it as existing.
        exec(QStringLiteral("delete from ClientesMoradas where Codigo='009'"));
    }
}

TEST_F(MoradaManutencao, AnAlteredAddressShowsItsRowAndKeepsItsPosition)
{
    // The row gets a mobile and a position first, because keeping empty values would prove
    // nothing. Unlike a new address, an altered one shows the mobile, since it is read from its
    // own row.
    exec(u("update ClientesMoradas set Telemovel='919',Latitude='41.1',Longitude='-8.6',Altitude='90' "
           "where Cliente='C1' and Codigo='001'"));
    altera(QString(), QStringLiteral("001"), [&](Manutencao &f) {
        EXPECT_FALSE(f.modoNovo());
        EXPECT_EQ(texto(f, "txtCodigo"), QStringLiteral("001"));
        EXPECT_EQ(texto(f, "txtDescricao"), u("Armazém Norte"));
        EXPECT_EQ(controlo<QLabel>(f, "lblCodPost")->text(), QStringLiteral("Porto"));
        EXPECT_EQ(texto(f, "txtTelemovel"), QStringLiteral("919"));
        EXPECT_EQ(controlo<QPlainTextEdit>(f, "txtObserva")->toPlainText(), u("Portão azul"));
        // A cancelled position window changes nothing.
        prompts().expectWindow(QStringLiteral("frmLocalizacaoGeografica"), [](QWidget &w) {
            auto &geo = static_cast<wd::records::frmLocalizacaoGeografica &>(w);
            // The position window starts from the row's values. The 0 typed there is cancelled, so
            // the save below must still write 41.1.
            EXPECT_EQ(geo.txtLatitude()->text(), QStringLiteral("41.1"));
            escreve(geo, "txtLatitude", QStringLiteral("0"));
            QTest::mouseClick(geo.cmdCancelar(), Qt::LeftButton);
        });
        clica(f, "cmdLocalizacaoGeografica");
        escreve(f, "txtDescricao", u("Armazém Norte II"));
        clica(f, "cmdGravar");
    });
    EXPECT_EQ(linha(QStringLiteral("001"), QStringLiteral("Descricao,Latitude,Longitude,Altitude,Telemovel")),
              (QStringList{u("Armazém Norte II"), QStringLiteral("41.1"), QStringLiteral("-8.6"),
                           QStringLiteral("90"), QStringLiteral("919")}));
}

// Follows the street button through its outcomes: no postal code, a streets window that is
// cancelled, and a code with a single street, which is taken without asking.
TEST_F(MoradaManutencao, StreetsAndAddressLineFromThePostalCode)
{
    adiciona(QString(), [&](Manutencao &f) {
        // No postal code: nothing happens.
        controlo<QLineEdit>(f, "txtCodPost")->clear();
        // The text is a marker: if the button did any work without a postal code, it would be
        // replaced.
        controlo<QLineEdit>(f, "txtRua")->setText(QStringLiteral("Antes"));
        clica(f, "cmdActualizaMorada");
        EXPECT_EQ(texto(f, "txtRua"), QStringLiteral("Antes"));
        // Cancelled streets window: no street, the locality still comes.
        escreve(f, "txtCodPost", QStringLiteral("1000-001"));
        escreve(f, "txtPolicia", QStringLiteral("7"));
        prompts().expectWindowButton(QStringLiteral("frmTabPostalRuas"), QStringLiteral("cmdCancelar"));
        clica(f, "cmdActualizaMorada");
        EXPECT_EQ(texto(f, "txtRua"), QString());
        // The line is built even without a street, so an empty street and door 7 leave just the
        // comma, the space and the 7.
        EXPECT_EQ(texto(f, "txtMorada"), QStringLiteral(", 7"));
        EXPECT_EQ(texto(f, "txtLocal"), QStringLiteral("Lisboa"));
        // One street: no window; a long street and door make a line cut to 50.
        exec(QStringLiteral("insert into TabPostal (Codigo,Descricao,Rua) values ('9000-001','Funchal','%1')")
                 .arg(QString(48, u'R')));
        escreve(f, "txtCodPost", QStringLiteral("9000-001"));
        clica(f, "cmdActualizaMorada");
        EXPECT_EQ(texto(f, "txtRua"), QString(48, u'R'));
        // Forty-eight letters, the comma, the space and the door 7 make 51 characters. The cut to
        // fifty drops the 7 and leaves the line ending in a space.
        EXPECT_EQ(texto(f, "txtMorada"), QString(48, u'R') + QStringLiteral(", "));
        EXPECT_EQ(texto(f, "txtLocal"), QStringLiteral("Funchal"));
        // An unknown postal code is refused by the lookup.
        prompts().expectMessage(QStringLiteral("Código Postal Inexistente (9999-999)"), vbOK);
        escreve(f, "txtCodPost", QStringLiteral("9999-999"));
        // An unknown code does not stay in the box, so it cannot reach the row.
        EXPECT_EQ(texto(f, "txtCodPost"), QString());
        clica(f, "cmdFechar");
    });
    EXPECT_EQ(linha(QStringLiteral("003"), QStringLiteral("Codigo")), QStringList());
}

TEST_F(MoradaManutencao, ACustomerGoneBeforeTheSaveIsTold)
{
    adiciona(QString(), [&](Manutencao &f) {
        // The customer disappears while the form is open, after its fields were filled. The save
        // must notice this by itself, and the form stays with its texts.
        exec(QStringLiteral("delete from Clientes where Codigo='C1'"));
        prompts().expectMessage(QStringLiteral("Cliente Eliminado por outro Utilizador"), vbOK);
        clica(f, "cmdGravar");
        EXPECT_TRUE(f.isVisible());
        EXPECT_EQ(texto(f, "txtDescricao"), QStringLiteral("Maria Lda"));
        clica(f, "cmdFechar");
    });
    // A customer that never existed: empty fields, every save refused.
    prompts().expectMessage(QStringLiteral("Cliente Eliminado por outro Utilizador"), vbOK);
    esperaManutencao("frmClientesMoradasADD", [&](Manutencao &f) {
        EXPECT_EQ(texto(f, "txtCodigo"), QString());
        EXPECT_EQ(texto(f, "txtDescricao"), QString());
        EXPECT_TRUE(controlo(f, "cmdProximoCodigo")->isEnabled());
        escreve(f, "txtCodigo", QStringLiteral("1"));
        escreve(f, "txtDescricao", QStringLiteral("X"));
        escreve(f, "txtMorada", QStringLiteral("Y"));
        escreve(f, "txtCodPost", QStringLiteral("1000-001"));
        clica(f, "cmdGravar");
        clica(f, "cmdFechar");
    });
    // The form is loaded directly here, without the address window, for a customer that is in no
    // table.
    wd::records::frmClientesMoradasADD::Carregar(QStringLiteral("C9"), QString(), QString());
    // The two rows are C1's own addresses, which the delete of the customer did not touch; nothing
    // was added for C1 or for C9.
    EXPECT_TRUE(rows(QStringLiteral("select Codigo from ClientesMoradas where Cliente in ('C1','C9')")).size() == 2);
}

// The form was opened to alter, but the save finds no row any more. It inserts one from the fields
// on the screen, under the same code and with the same kind, and closes as after any save.
TEST_F(MoradaManutencao, AnAlteredAddressDeletedMeanwhileIsAddedAgain)
{
    altera(QString(), QStringLiteral("001"), [&](Manutencao &f) {
        exec(QStringLiteral("delete from ClientesMoradas where Cliente='C1' and Codigo='001'"));
        clica(f, "cmdGravar");
        EXPECT_FALSE(wd::forms::isLoaded(QStringLiteral("frmClientesMoradasADD")));
    });
    EXPECT_EQ(linha(QStringLiteral("001"), QStringLiteral("Descricao,TipoMorada")),
              (QStringList{u("Armazém Norte"), QStringLiteral("N")}));
}

// A failed write is told and keeps the form with what was typed; no row changes.
TEST_F(MoradaManutencao, AFailingWriteIsReportedAndKeepsTheForm)
{
    // The snapshot takes every column of every address, so the comparison at the end would show a
    // change in any of them.
    const auto antes = rows(QStringLiteral("select * from ClientesMoradas order by NumRegisto"));
    int escritas = 0;
    // The hook is called as the row is about to be written. It checks that the write concerns the
    // expected table and code, then fails it.
    wd::records::defineFalhaEscritaRegisto([&](const QString &tabela, const QString &codigo, wd::ado::Connection &) {
        ++escritas;
        EXPECT_EQ(tabela, QStringLiteral("ClientesMoradas"));
        EXPECT_EQ(codigo, QStringLiteral("001"));
        throw wd::RtError(-2147467259, QStringLiteral("Falha simulada na escrita"));
    });
    altera(QString(), QStringLiteral("001"), [&](Manutencao &f) {
        escreve(f, "txtDescricao", QStringLiteral("Mudado"));
        prompts().expectMessage(QStringLiteral("Falha simulada na escrita"), [](const wd::forms::Prompt &p) {
            // The title carries the form's caption and the step that failed, so the person can
            // tell where the error arose.
            EXPECT_EQ(p.title, u("Morada do Cliente (Manutenção) -> Gravar"));
            return vbOK;
        });
        clica(f, "cmdGravar");
        EXPECT_TRUE(f.isVisible());
        EXPECT_EQ(texto(f, "txtDescricao"), QStringLiteral("Mudado"));
        clica(f, "cmdFechar");
    });
    // One write was tried and not repeated after the failure.
    EXPECT_EQ(escritas, 1);
    EXPECT_EQ(rows(QStringLiteral("select * from ClientesMoradas order by NumRegisto")), antes);
    EXPECT_FALSE(wd::gEmTransaccao());
}

// A company whose address table is narrower than the form (made by an older
// version): the over-long value fails the write, which is told.
TEST_F(MoradaManutencao, AnOverLongValueIsReportedAndNothingIsWritten)
{
    exec(QStringLiteral("drop table ClientesMoradas"));
    // Only ten characters fit the description here. The prefilled "Maria Lda" has nine and would
    // pass; the text typed below has nineteen.
    exec(QStringLiteral("create table ClientesMoradas (NumRegisto numeric(18,0) identity(1,1) not null,"
                        "Cliente varchar(10) null,Codigo varchar(3) null,Descricao varchar(10) null,"
                        "Deferencia varchar(20) null,Morada varchar(50) null,Local varchar(50) null,"
                        "CodPost varchar(10) null,Rua varchar(50) null,Policia varchar(20) null,"
                        "Telefone varchar(30) null,Telemovel varchar(30) null,Fax varchar(30) null,Observa text null,"
                        "Latitude varchar(20) null,Longitude varchar(20) null,Altitude varchar(20) null,"
                        "TipoMorada varchar(1) null,Utilizador varchar(2) null,DataSys datetime null)"));
    adiciona(QString(), [&](Manutencao &f) {
        escreve(f, "txtDescricao", QStringLiteral("Uma descrição longa"));
        prompts().expectMessage(u("O Campo não Suporta este Formato"), [](const wd::forms::Prompt &p) {
            EXPECT_EQ(p.title, u("Morada do Cliente (Manutenção) -> Gravar"));
            return vbOK;
        });
        clica(f, "cmdGravar");
        EXPECT_TRUE(f.isVisible());
        // The form keeps the full text, not one cut to the column's width, so the person can
        // shorten it.
        EXPECT_EQ(texto(f, "txtDescricao"), u("Uma descrição longa"));
        clica(f, "cmdFechar");
    });
    EXPECT_TRUE(rows(QStringLiteral("select * from ClientesMoradas")).isEmpty());
}

// Another workstation saves the same code between the check and "&Gravar":
// its row stays, this one is refused with the form's own message, whether
// the save finds the row or only the table's unique index stops the insert.
TEST_F(MoradaManutencao, ACodeTakenMeanwhileByAnotherConnectionIsRefused)
{
    // A second connection to the same database plays the other workstation; what it inserts is
    // outside the form's own transaction.
    wd::ado::Connection outra;
    outra.Open(connectionText());
    auto insereNaOutra = [&outra] {
        outra.Execute(u("insert into ClientesMoradas (Cliente,Codigo,Descricao,TipoMorada) values "
                        "('C1','005','Da outra estação','N')"),
                      nullptr, wd::ado::adExecuteNoRecords);
    };
    // The two rounds differ in when the other row arrives. In the first it is there before the
    // save begins, so the save's own search finds it. In the second it arrives just before the
    // write, after that search, and only the index can stop the insert.
    for (bool soOIndice : {false, true}) {
        SCOPED_TRACE(soOIndice ? "the unique index" : "found by the save");
        adiciona(QString(), [&](Manutencao &f) {
            // The code is typed and left while 005 is still free, so the check on leaving passes
            // and the clash is met only by the save.
            escreve(f, "txtCodigo", QStringLiteral("5"));
            EXPECT_EQ(texto(f, "txtCodigo"), QStringLiteral("005"));
            if (soOIndice)
                wd::records::defineFalhaEscritaRegisto(
                    [&](const QString &, const QString &, wd::ado::Connection &) { insereNaOutra(); });
            else
                insereNaOutra();
            prompts().expectMessage(u("Registo Já Existente!"), vbOK);
            clica(f, "cmdGravar");
            // The hook must be gone before the next write, or it would insert the other
            // workstation's row again.
            wd::records::defineFalhaEscritaRegisto({});
            EXPECT_TRUE(f.isVisible());
            // The code is emptied and gets the focus, as when the box itself refuses one, so both
            // refusals look the same to the person.
            EXPECT_EQ(texto(f, "txtCodigo"), QString());
            EXPECT_EQ(focado(), controlo(f, "txtCodigo"));
            clica(f, "cmdFechar");
        });
        EXPECT_EQ(rows(QStringLiteral("select Descricao,TipoMorada from ClientesMoradas where Cliente='C1' and "
                                      "Codigo='005'")),
                  (QList<QStringList>{{u("Da outra estação"), QStringLiteral("N")}}));
        // Address 005 has to be free again for the second round, otherwise the box would refuse it
        // on leaving and the save would not be reached.
        outra.Execute(QStringLiteral("delete from ClientesMoradas where Codigo='005'"), nullptr,
                      wd::ado::adExecuteNoRecords);
    }
    outra.Close();
}

TEST_F(MoradaManutencao, EnterAndEscMoveThroughTheFormInItsOrder)
{
    adiciona(QString(), [&](Manutencao &f) {
        // The order the person walks through, which is not the order of the columns: the postal
        // code comes before the street, and the position button stands between the locality and
        // the telephone.
        const char *ordem[] = {"txtCodigo", "txtDescricao", "txtDeferencia", "txtCodPost", "txtRua",
                               "txtPolicia", "txtMorada", "txtLocal", "cmdLocalizacaoGeografica", "txtTelefone",
                               "txtTelemovel", "txtFax", "txtObserva", "chkMoradaTransporte", "cmdGravar",
                               "cmdFechar"};
        wd::test::focusOn(controlo(f, "txtCodigo"));
        // The walk starts at 1 because the first field already has the focus. Each key is pressed
        // on entry i-1 and entry i is checked, so 9 leaves the position button and 15 leaves the
        // save button.
        for (std::size_t i = 1; i < std::size(ordem); ++i) {
            QWidget *antes = focado();
            // L. Ge&o. carries no tag: Tab moves on from it; Enter on
            // "&Gravar" would press it.
            QTest::keyClick(antes, i == 9 || i == 15 ? Qt::Key_Tab : Qt::Key_Return);
            wd::test::settle(3);
            EXPECT_EQ(focado(), controlo(f, ordem[i])) << ordem[i];
        }
        QTest::keyClick(focado(), Qt::Key_Escape);
        wd::test::settle(3);
        EXPECT_EQ(focado(), controlo(f, "cmdGravar"));
        EXPECT_TRUE(f.isVisible()) << "Esc moves, never closes";
        EXPECT_EQ(controlo<QPlainTextEdit>(f, "txtObserva")->toPlainText(), QString()) << "Enter adds no line";
        clica(f, "cmdFechar");
    });
}

// The supplier's form works like the customer's, with its own caption, tables and message. F1 has
// only address 001, so the next code is 2.
TEST_F(MoradaManutencao, TheSupplierFormHasNoPositionAndItsOwnMessage)
{
    esperaManutencao("frmForneceMoradasADD", [&](Manutencao &f) {
        EXPECT_EQ(f.caption(), u("Morada do Fornecedor (Manutenção)"));
        // The button is searched for directly because its absence is the expected result.
        EXPECT_EQ(f.findChild<QPushButton *>(QStringLiteral("cmdLocalizacaoGeografica")), nullptr);
        EXPECT_EQ(texto(f, "txtCodigo"), QStringLiteral("2"));
        EXPECT_EQ(texto(f, "txtDescricao"), u("Fábrica Sul"));
        EXPECT_EQ(texto(f, "txtTelemovel"), QString());
        // The message belongs to the first of the two codes: 1 becomes 001, which exists, while 2
        // is free and brings no message.
        prompts().expectMessage(u("Registo Já Existente!"), vbOK);
        escreve(f, "txtCodigo", QStringLiteral("1"));
        escreve(f, "txtCodigo", QStringLiteral("2"));
        wd::test::saveScreenshot(f, QStringLiteral("frmForneceMoradasADD"));
        exec(QStringLiteral("delete from Fornece where Codigo='F1'"));
        prompts().expectMessage(QStringLiteral("Fornece Eliminado por outro Utilizador"), vbOK);
        clica(f, "cmdGravar");
        EXPECT_TRUE(f.isVisible());
        // With the supplier back, the same open form saves without anything being typed again,
        // which shows that the refusal left it usable.
        exec(u("insert into Fornece (Codigo,Descricao) values ('F1','Fábrica Sul')"));
        clica(f, "cmdGravar");
    });
    // The window is opened for kind T, and this is why the new address is stored as T although
    // nobody touched the box.
    abreFornecedores(QStringLiteral("F1"), QStringLiteral("T"), [](Janela &j) {
        clica(j, "cmdAdicionar");
        clica(j, "cmdFechar");
    });
    EXPECT_EQ(moradasDe(QStringLiteral("ForneceMoradas"), QStringLiteral("Fornece"), QStringLiteral("F1")),
              (QList<QStringList>{{QStringLiteral("001"), QStringLiteral("Oficina"), QStringLiteral("N")},
                                  {QStringLiteral("002"), u("Fábrica Sul"), QStringLiteral("T")}}));
}

} // namespace moradas_test
