/*
 * Drives the pole form through typing, choosing and clicking, and checks the boxes, the stored
 * rows and the calls recorded by the fixture's fakes. Modes N, A and V open it for a new, altered
 * or viewed pole, and several rules hold in one mode only. An expected message or window is queued
 * before the action that raises it, because it is answered while that action runs. Settings and
 * recorded calls carry over between forms opened in the same test, so the order of steps matters
 * inside a test.
 */
#include "polo_fixture.h"

#include "platform/app_info.h"
#include "platform/forms/list_view.h"
#include "records/postal/frm_tab_postal_ruas.h"

#include <gtest/gtest.h>

namespace polo_test {

using wd::test::settle;

TEST_F(PoloForm, ChoosingAHeadOfficeOrServiceBaseDropsTheCustomerAndSupportPole)
{
    // A new pole starts as a customer pole, so the customer and support pole boxes can be filled
    // at once.
    abre(0, QStringLiteral("N"));
    EXPECT_EQ(tipo()->Chave(), QStringLiteral("Cliente"));
    escreve("txtCliente", QStringLiteral("C2"));
    escreve("txtPoloApoio", QStringLiteral("2"));
    EXPECT_EQ(caixa("txtPoloApoio")->text(), QStringLiteral("00002"));
    EXPECT_EQ(etiqueta("lblPoloApoio")->text(), QString::fromUtf8("Pólo Norte"));

    // The boxes below keep their place and size when the customer rows hide.
    const QRect pais = caixa("txtPais")->geometry();
    // Taken while the customer rows still show, to compare with the layout after they hide.
    const QRect nomePais = etiqueta("lblPais")->geometry();
    escolheTipo(QString::fromUtf8("Pólo"));
    wd::test::settle();
    EXPECT_EQ(caixa("txtPais")->geometry().height(), pais.height());
    EXPECT_EQ(etiqueta("lblPais")->geometry().height(), nomePais.height());
    EXPECT_EQ(caixa("txtPais")->geometry().left(), pais.left());
    EXPECT_FALSE(wd::test::saveScreenshot(form(), QStringLiteral("frmTabPolosINS_polo")).isEmpty());
    // Both rows must vanish whole: captions, boxes, buttons, name labels and the tick box.
    for (const char *nome : {"lblClienteCaption", "txtCliente", "cmdCliente", "lblCliente", "chkCarregarDados",
                             "lblPoloApoioCaption", "txtPoloApoio", "cmdPoloApoio", "lblPoloApoio"})
        EXPECT_FALSE(form().control(QString::fromLatin1(nome))->isVisible()) << nome;
    // Going back to the customer type shows whether the values were dropped or merely hidden: C2
    // and 00002 must be gone, along with their names.
    escolheTipo(QStringLiteral("Cliente"));
    EXPECT_TRUE(caixa("txtCliente")->isVisible());
    EXPECT_TRUE(caixa("txtPoloApoio")->isVisible());
    EXPECT_EQ(caixa("txtCliente")->text(), QString());
    EXPECT_EQ(etiqueta("lblCliente")->text(), QString());
    EXPECT_EQ(caixa("txtPoloApoio")->text(), QString());
    EXPECT_EQ(etiqueta("lblPoloApoio")->text(), QString());

    // Saved as a service base: empty customer and support pole, never NULL.
    escreve("txtCliente", QStringLiteral("C2"));
    // C2 was typed just before, so there is a customer to drop at the change of type and an empty
    // column proves something.
    escolheTipo(QStringLiteral("Sede"));
    escreve("txtCodigo", QStringLiteral("9"));
    escreve("txtDescricao", QStringLiteral("Sede Porto"));
    clica("cmdGravar");
    EXPECT_FALSE(aberto());
    // The isnull call turns a NULL street into the text NULL, so the empty text expected here can
    // only come from a stored empty value. The code typed as 9 is found as 00009.
    EXPECT_EQ(polo(QStringLiteral("00009"), QStringLiteral("Tipo,Cliente,PoloApoio,isnull(Morada,'NULL'),Utilizador")),
              (QStringList{QStringLiteral("Sede"), QString(), QString(), QString(), QStringLiteral("01")}));
}

TEST_F(PoloForm, AStoredTypeOutsideTheListOpensAndSavesAsHeadOffice)
{
    // 00003 starts with customer C1 and support pole 00002, so the save has something to clear.
    exec(QStringLiteral("update TabPolos set Tipo='Armazem' where Codigo='00003'"));
    // The lower-case a opens the pole for alteration too: the code box is locked and the save
    // updates the row.
    abrePolo(QStringLiteral("00003"), QStringLiteral("a"));
    EXPECT_EQ(tipo()->Chave(), QStringLiteral("Sede"));
    EXPECT_FALSE(caixa("txtCliente")->isVisible());
    EXPECT_FALSE(caixa("txtCodigo")->isEnabled());
    EXPECT_FALSE(botao("cmdProximo")->isEnabled());
    clica("cmdGravar");
    // Saving without touching anything still rewrites the row: the fallback type replaces Armazem,
    // and both links are emptied.
    EXPECT_EQ(polo(QStringLiteral("00003"), QStringLiteral("Tipo,Cliente,PoloApoio")),
              (QStringList{QStringLiteral("Sede"), QString(), QString()}));
}

TEST_F(PoloForm, TheCustomersAddressIsProposedOnlyForANewPoleWithNothingTyped)
{
    // Each row gives the mode, the wanted state of the tick box, the texts typed before the
    // customer, and the customer. An empty typed text means that box is not touched.
    struct Caso {
        const char *modo;
        bool marcado;
        const char *rua, *codPostal, *localidade; // typed first
        const char *cliente;
        // what the fields hold afterwards
        const char *pais, *lblPais, *morada, *codPostalFinal, *localidadeFinal, *lat, *lng;
    };
    // One typed field blocks the whole proposal: with only R in the street, C1 brings no country,
    // postal code or coordinates either. Likewise 2000-001 typed first fills street and locality,
    // so C1 adds nothing afterwards. For C3 the first 50 characters of the street remain.
    const Caso casos[] = {
        {"N", true, "", "", "", "C1", "PT", "Portugal", "Rua da Cliente 5", "1000-001", "Vila Cliente", "38.71",
         "-9.14"},
        {"N", false, "", "", "", "C1", "", "", "", "", "", "", ""},
        {"N", true, "R", "", "", "C1", "", "", "R", "", "", "", ""},
        {"N", true, "", "", "L", "C1", "", "", "", "", "L", "", ""},
        // the postal code typed first proposes its own street and locality
        {"N", true, "", "2000-001", "", "C1", "", "", "Rua Única", "2000-001", "Santarém", "", ""},
        // a customer without a street: the postal code's street, the customer's locality
        {"N", true, "", "", "", "C2", "ES", "Espanha", "Rua Única", "2000-001", "Aldeia", "", ""},
        // texts longer than the fields are cut to their length
        {"N", true, "", "", "", "C3", "PT", "Portugal", "Avenida de um nome muito comprido que passa dos ci", "",
         "Longe", "1.2", "2"},
        // an altered pole: nothing is proposed
        {"A", true, "", "", "", "C1", "", "", "", "", "", "", ""},
    };
    // This pole has no customer and no address, so only the alter mode can explain why C1 proposes
    // nothing.
    exec(QStringLiteral("insert into TabPolos (Codigo,Descricao,Tipo,Cliente) values ('00004','Vazio','Cliente','')"));
    for (const Caso &c : casos) {
        SCOPED_TRACE(std::string(c.modo) + " " + c.cliente + (c.marcado ? " ticked" : "") + " " + c.rua +
                     c.codPostal + c.localidade);
        if (QString::fromLatin1(c.modo) == QLatin1String("N"))
            abre(0, QStringLiteral("N"));
        else
            abrePolo(QStringLiteral("00004"), QStringLiteral("A"));
        if (QString::fromLatin1(c.modo) == QLatin1String("N")) {
            // The box remembers its state from the previous form, so it is clicked only when it
            // differs. The first case clicks it on, the second clicks it off, and the third clicks
            // it on again.
            if (carregarDados()->isChecked() != c.marcado)
                QTest::mouseClick(carregarDados(), Qt::LeftButton);
        }
        // The address texts go in before the customer, since leaving the customer box is what
        // triggers the proposal.
        if (*c.rua)
            escreve("txtMorada", QString::fromUtf8(c.rua));
        if (*c.codPostal)
            escreve("txtCodPostal", QString::fromUtf8(c.codPostal));
        if (*c.localidade)
            escreve("txtLocalidade", QString::fromUtf8(c.localidade));
        escreve("txtCliente", QString::fromUtf8(c.cliente));
        EXPECT_EQ(caixa("txtCliente")->text(), QString::fromUtf8(c.cliente));
        EXPECT_EQ(caixa("txtPais")->text(), QString::fromUtf8(c.pais));
        EXPECT_EQ(etiqueta("lblPais")->text(), QString::fromUtf8(c.lblPais));
        EXPECT_EQ(caixa("txtMorada")->text(), QString::fromUtf8(c.morada));
        EXPECT_EQ(caixa("txtCodPostal")->text(), QString::fromUtf8(c.codPostalFinal));
        EXPECT_EQ(caixa("txtLocalidade")->text(), QString::fromUtf8(c.localidadeFinal));
        EXPECT_EQ(caixa("txtLatitude")->text(), QString::fromUtf8(c.lat));
        EXPECT_EQ(caixa("txtLongitude")->text(), QString::fromUtf8(c.lng));
        // Vazio is the description stored for 00004; a new pole's description stays empty even
        // after a customer is chosen.
        EXPECT_EQ(caixa("txtDescricao")->text(), QString::fromUtf8(*c.modo == 'A' ? "Vazio" : ""))
            << "the customer's name is not copied";
        clica("cmdCancelar");
        EXPECT_FALSE(aberto());
        settle();
    }
}

TEST_F(PoloForm, TheAddressBoxIsKeptPerUser)
{
    abre(0, QStringLiteral("N"));
    EXPECT_FALSE(carregarDados()->isChecked());
    QTest::mouseClick(carregarDados(), Qt::LeftButton);
    // The form is cancelled, not saved, yet the tick must still be stored.
    clica("cmdCancelar");
    settle();
    // The query filters on the key alone, so the single row expected also shows that nothing was
    // stored for another user or form.
    EXPECT_EQ(rows(QStringLiteral("select Utilizador,NomeForm,Chave,Conteudo from UtilConfig_Div "
                                  "where Chave='chkCarregarDados'")),
              (QList<QStringList>{{QStringLiteral("01"), QStringLiteral("frmTabPolosINS"),
                                   QStringLiteral("chkCarregarDados"), QStringLiteral("1")}}));
    abre(0, QStringLiteral("N"));
    EXPECT_TRUE(carregarDados()->isChecked());
    EXPECT_TRUE(carregarDados()->isVisible());
    clica("cmdCancelar");
    settle();
    // The current user is switched in place. 02 has no stored row, so the box falls back to
    // unticked.
    wd::gUtilizador() = QStringLiteral("02");
    abre(0, QStringLiteral("N"));
    EXPECT_FALSE(carregarDados()->isChecked()) << "another user keeps his own";
    clica("cmdCancelar");
    settle();
    // Back to 01, whose stored value is ticked: the box is hidden on an altered pole whatever that
    // value is.
    wd::gUtilizador() = QStringLiteral("01");
    abrePolo(QStringLiteral("00003"), QStringLiteral("A"));
    EXPECT_FALSE(carregarDados()->isVisible());
}

TEST_F(PoloForm, APostalCodeOfThreeStreetsAsksForOneInTheStreetsWindow)
{
    QStringList vistas;
    // The handler runs while escreve is leaving the postal code box, so vistas is filled and the
    // street chosen by the time escreve returns.
    prompts().expectWindow(QStringLiteral("frmTabPostalRuas"), [&](QWidget &w) {
        auto &ruas = static_cast<wd::records::frmTabPostalRuas &>(w);
        wd::forms::ListView &lista = ruas.lvwRuas();
        // List items count from 1 here, while the model index below counts from 0.
        for (int i = 1; i <= lista.itemCount(); ++i)
            vistas << lista.subItem(i, 3);
        // Model row 2 is the third line, Rua do Ouro. The click goes to the viewport because
        // visualRect gives viewport coordinates.
        const QModelIndex linha = lista.model()->index(2, 1);
        QTest::mouseClick(lista.viewport(), Qt::LeftButton, {}, lista.visualRect(linha).center());
        QTest::mouseClick(ruas.cmdSeleccionar(), Qt::LeftButton);
    });
    abre(0, QStringLiteral("N"));
    escreve("txtCodPostal", QStringLiteral("1000-001"));
    // The streets come sorted by name; they were inserted with Rua do Ouro first.
    EXPECT_EQ(vistas, (QStringList{QStringLiteral("Avenida da Liberdade"), QString::fromUtf8("Praça do Comércio"),
                                   QStringLiteral("Rua do Ouro")}));
    EXPECT_EQ(caixa("txtMorada")->text(), QStringLiteral("Rua do Ouro"));
    EXPECT_EQ(caixa("txtLocalidade")->text(), QStringLiteral("Lisboa"));
    EXPECT_EQ(etiqueta("lblCodPostal")->text(), QStringLiteral("Lisboa"));
    // An altered pole proposes no street: the window does not open.
    clica("cmdCancelar");
    // With street and locality empty, only the alter mode can keep the street from being filled.
    // No window is queued for this part.
    exec(QStringLiteral("update TabPolos set Morada='',Localidade='' where Codigo='00002'"));
    abrePolo(QStringLiteral("00002"), QStringLiteral("A"));
    escreve("txtCodPostal", QStringLiteral("1000-001"));
    EXPECT_EQ(caixa("txtMorada")->text(), QString());
}

TEST_F(PoloForm, TheSupportPoleMustBeAServiceBase)
{
    abre(0, QStringLiteral("N"));
    const QString recusa = QString::fromUtf8("Pólo Inexistente ou não se aplica a esta situação!");
    // Both codes exist but have the wrong type: 1 stands for 00001, a Sede, and 00003 is a
    // Cliente. 00002, a Pólo, is accepted below.
    for (const char *codigo : {"1", "00003"}) {
        SCOPED_TRACE(codigo);
        prompts().expectMessage(recusa, wd::forms::vbOK);
        escreve("txtPoloApoio", QString::fromLatin1(codigo));
        // A refused code is wiped rather than left for correction, and its name label with it.
        EXPECT_EQ(caixa("txtPoloApoio")->text(), QString());
        EXPECT_EQ(etiqueta("lblPoloApoio")->text(), QString());
    }
    escreve("txtPoloApoio", QStringLiteral("2"));
    EXPECT_EQ(etiqueta("lblPoloApoio")->text(), QString::fromUtf8("Pólo Norte"));
}

TEST_F(PoloForm, RefusedSavesWriteNothingAndKeepTheForm)
{
    struct Caso {
        const char *codigo, *descricao, *tipo, *cliente;
        const char *mensagem; // nullptr: refused without a message
        const char *foco;
    };
    // Each row breaks one rule: the proposed code blanked out, a description of spaces only, a
    // customer pole without a customer, and a code already taken, since 1 means 00001.
    const Caso casos[] = {
        {"", "Nova", "Sede", "", "Não definiu o Código", "txtCodigo"},
        {"8", "   ", "Sede", "", "Não definiu a Descrição", "txtDescricao"},
        {"8", "Nova", "Cliente", "", nullptr, "txtCliente"},
        {"1", "Nova", "Sede", "", "Registo já Existente", "txtCodigo"},
    };
    // One form serves all the rows, as a refusal leaves it open; every pass sets type, code and
    // description anew.
    abre(0, QStringLiteral("N"));
    for (const Caso &c : casos) {
        SCOPED_TRACE(c.foco);
        escolheTipo(QString::fromUtf8(c.tipo));
        escreve("txtCodigo", QString::fromUtf8(c.codigo));
        escreve("txtDescricao", QString::fromUtf8(c.descricao));
        if (*c.cliente)
            escreve("txtCliente", QString::fromUtf8(c.cliente));
        if (c.mensagem)
            prompts().expectMessage(QString::fromUtf8(c.mensagem), wd::forms::vbOK);
        clica("cmdGravar");
        EXPECT_TRUE(prompts().unanswered().isEmpty());
        EXPECT_TRUE(aberto());
        // The cursor must land on the box that needs correcting, which for the missing customer is
        // the only sign given.
        EXPECT_EQ(QApplication::focusWidget(), form().control(QString::fromLatin1(c.foco)));
        // The three poles are those inserted by SetUp, and a refused save asks for no distance
        // either.
        EXPECT_EQ(rows(QStringLiteral("select count(*) from TabPolos")).at(0).at(0), QStringLiteral("3"));
        EXPECT_TRUE(distancias.isEmpty());
    }
    // Three of the four rows raise a message. The assertion also keeps last() from being called on
    // an empty list.
    ASSERT_GE(prompts().records().size(), 3);
    EXPECT_EQ(prompts().records().last().title, wd::appName());
}

TEST_F(PoloForm, ASavedCustomerPoleRefreshesTheListAndGoesOnWhenAskedTo)
{
    // With this on, saving a new pole starts another instead of closing the form. TearDown turns
    // it off.
    wd::parametrosGerais().gContinuaAdicionar = true;
    // Loads the fake list before the save, so the form has a list to refresh.
    auto &lista = wd::forms::global<ListaPolosFalsa>();
    abre(0, QStringLiteral("N"));
    // The next code is proposed as 4 and gets its zeros only when the box is left.
    EXPECT_EQ(caixa("txtCodigo")->text(), QStringLiteral("4"));
    sai(caixa("txtCodigo"));
    EXPECT_EQ(caixa("txtCodigo")->text(), QStringLiteral("00004"));
    escreve("txtDescricao", QStringLiteral("Armazém O'Neil"));
    escreve("txtCliente", QStringLiteral("C1"));
    escreve("txtPoloApoio", QStringLiteral("2"));
    escreve("txtDescricaoMorada", QStringLiteral("Traseiras"));
    // The tick box is off, so C1 brought no address; country and postal code are typed, and
    // 2000-001 then supplies its only street.
    escreve("txtPais", QStringLiteral("PT"));
    escreve("txtCodPostal", QStringLiteral("2000-001"));
    EXPECT_EQ(caixa("txtMorada")->text(), QString::fromUtf8("Rua Única"));
    escreve("txtResponsavel", QStringLiteral("Rui"));
    escreve("txtContactos", QStringLiteral("912345678"));
    // escreve handles QLineEdit boxes only, and the observation is a QPlainTextEdit, so it is
    // focused and typed into directly.
    wd::test::focusOn(form().control(QStringLiteral("txtObservacao")));
    wd::test::typeText(form().control(QStringLiteral("txtObservacao")), QStringLiteral("porta 2"));
    clica("cmdObterCoordenadas");
    ASSERT_EQ(coordenadas.size(), 1);
    // The address sent begins with the country's name, not its code PT, and ends with the street.
    EXPECT_EQ(coordenadas.at(0),
              (QStringList{QStringLiteral("00004"), QString::fromUtf8("Portugal Santarém Santarém Rua Única")}));
    EXPECT_EQ(caixa("txtLatitude")->text(), latitude);
    EXPECT_EQ(caixa("txtLongitude")->text(), longitude);
    EXPECT_EQ(QApplication::focusWidget(), caixa("txtLatitude"));
    clica("cmdGravar");

    // The apostrophe typed in O'Neil is stored as a backtick, so the expected description differs
    // from the typed one.
    EXPECT_EQ(polo(QStringLiteral("00004"), QStringLiteral("Descricao,Tipo,Cliente,PoloApoio,DescricaoMorada,Pais,"
                                                           "Morada,CodPostal,Localidade,Latitude,Longitude,"
                                                           "Responsavel,Contactos,Observacao,Utilizador")),
              (QStringList{QString::fromUtf8("Armazém O`Neil"), QStringLiteral("Cliente"), QStringLiteral("C1"),
                           QStringLiteral("00002"), QStringLiteral("Traseiras"), QStringLiteral("PT"),
                           QString::fromUtf8("Rua Única"), QStringLiteral("2000-001"), QString::fromUtf8("Santarém"),
                           latitude, longitude, QStringLiteral("Rui"), QStringLiteral("912345678"),
                           QStringLiteral("porta 2"), QStringLiteral("01")}));
    // The time stamp changes with each run, so it is only checked for being filled.
    EXPECT_FALSE(polo(QStringLiteral("00004"), QStringLiteral("DataSys")).at(0).isEmpty());
    EXPECT_EQ(lista.pedidos, (QList<QStringList>{{QStringLiteral("00004"), QStringLiteral("N"), QString()}}));
    // Goes on with the next new pole.
    ASSERT_TRUE(aberto());
    // The new form state again shows a bare code, 5, with the description emptied and the type
    // back at its default.
    EXPECT_EQ(caixa("txtCodigo")->text(), QStringLiteral("5"));
    EXPECT_EQ(caixa("txtDescricao")->text(), QString());
    EXPECT_EQ(tipo()->Chave(), QStringLiteral("Cliente"));
    clica("cmdCancelar");

    // Altered: found again by its code, the list's selected row rewritten, the form closed.
    abrePolo(QStringLiteral("00004"), QStringLiteral("A"));
    EXPECT_EQ(etiqueta("lblCliente")->text(), QStringLiteral("Maria Lda"));
    escreve("txtDescricao", QStringLiteral("Armazém"));
    clica("cmdGravar");
    // The keep-adding setting is still on, but it applies to new poles only: an altered one closes
    // the form.
    EXPECT_FALSE(aberto());
    EXPECT_EQ(polo(QStringLiteral("00004"), QStringLiteral("Descricao")).at(0), QString::fromUtf8("Armazém"));
    EXPECT_EQ(lista.pedidos.last(), (QStringList{QStringLiteral("00004"), QStringLiteral("A"), QString()}));
}

TEST_F(PoloForm, FailedCoordinatesEmptyBothBoxesWithoutAMessage)
{
    abrePolo(QStringLiteral("00003"), QStringLiteral("A"));
    // Cleared after the form opened, since the fake reads them at the click. The pole has stored
    // coordinates, so empty boxes show that they were wiped, not left alone.
    latitude.clear();
    longitude.clear();
    clica("cmdObterCoordenadas");
    EXPECT_EQ(caixa("txtLatitude")->text(), QString());
    EXPECT_EQ(caixa("txtLongitude")->text(), QString());
    EXPECT_TRUE(prompts().records().isEmpty());
    // Nothing of the address typed: the service looks up the saved pole.
    abre(0, QStringLiteral("N"));
    clica("cmdObterCoordenadas");
    ASSERT_EQ(coordenadas.size(), 2);
    // The second entry belongs to the new pole; the first came from 00003. Its code is still the
    // bare 4, because the code box was not left by Tab.
    EXPECT_EQ(coordenadas.at(1), (QStringList{QStringLiteral("4"), QString()}));
    EXPECT_EQ(polo(QStringLiteral("00003"), QStringLiteral("Latitude")).at(0), QStringLiteral("38,5"))
        << "nothing is written until the save";
}

TEST_F(PoloForm, TheMapOpensOnThePoleWithOneMarker)
{
    struct Caso {
        const char *codigo;
        double lat, lng;
        const char *tipo;
    };
    // The latitude 38,5 of 00003 is read up to the comma, giving 38. The marker is R for a
    // customer pole and G for the two other types.
    const Caso casos[] = {{"00003", 38, -9.25, "R"}, {"00001", 38.7, -9.1, "G"}, {"00002", 41.1, -8.6, "G"}};
    for (const Caso &c : casos) {
        SCOPED_TRACE(c.codigo);
        // Emptied for each pole, so the request examined below is the one from this click.
        mapas.clear();
        abrePolo(QString::fromLatin1(c.codigo), QStringLiteral("V"));
        EXPECT_FALSE(botao("cmdGravar")->isVisible());
        EXPECT_FALSE(botao("cmdObterCoordenadas")->isVisible());
        clica("cmdAbriMapa");
        ASSERT_EQ(mapas.size(), 1);
        const wd::service::PedidoMapaPolo &p = mapas.at(0);
        EXPECT_DOUBLE_EQ(p.centroLatitude, c.lat);
        EXPECT_DOUBLE_EQ(p.centroLongitude, c.lng);
        EXPECT_DOUBLE_EQ(p.zoom, 6);
        EXPECT_EQ(p.tipoMapa, QStringLiteral("map3"));
        EXPECT_DOUBLE_EQ(p.marcador.latitude, c.lat);
        EXPECT_DOUBLE_EQ(p.marcador.longitude, c.lng);
        EXPECT_EQ(p.marcador.tipo, QString::fromLatin1(c.tipo));
        const QString descricao = caixa("txtDescricao")->text();
        EXPECT_EQ(p.marcador.texto, descricao + QStringLiteral("\r\n") + caixa("txtLocalidade")->text());
        EXPECT_EQ(p.marcador.etiqueta, descricao);
        // The country appears by name and the street comes last. 00002 has no street, so its title
        // ends in a bare separator: Pólo Norte / Portugal / Porto / .
        EXPECT_EQ(p.titulo, QStringLiteral("Localização do polo ") + descricao + QStringLiteral(" / Portugal / ") +
                                caixa("txtLocalidade")->text() + QStringLiteral(" / ") + caixa("txtMorada")->text());
        clica("cmdCancelar");
    }
    // From here the fake opener reports failure, which the form must turn into the message
    // expected below.
    mapaLigado = false;
    abre(0, QStringLiteral("N"));
    prompts().expectMessage(QStringLiteral("Não foi possível estabelecer ligação à Internet."), wd::forms::vbOK);
    clica("cmdAbriMapa");
    // The loop left the request for 00002 in the list, so the failed attempt makes two.
    ASSERT_EQ(mapas.size(), 2);
    EXPECT_DOUBLE_EQ(mapas.last().centroLatitude, 0) << "empty coordinates centre at 0, 0";
}

TEST_F(PoloForm, ViewingAPoleShowsItReadOnly)
{
    auto &f = abrePolo(QStringLiteral("00003"), QStringLiteral("V"));
    EXPECT_EQ(f.caption(), QStringLiteral("Adicionar / Alterar Registos"));
    EXPECT_EQ(etiqueta("lblCliente")->text(), QStringLiteral("Maria Lda"));
    EXPECT_EQ(etiqueta("lblPoloApoio")->text(), QString::fromUtf8("Pólo Norte"));
    EXPECT_EQ(etiqueta("lblPais")->text(), QStringLiteral("Portugal"));
    EXPECT_EQ(caixa("txtMorada")->text(), QStringLiteral("Rua da Cliente 5"));
    for (const char *nome : {"txtCodigo", "txtDescricao", "txtCliente", "cmdCliente", "txtMorada", "txtLatitude"})
        EXPECT_FALSE(f.control(QString::fromLatin1(nome))->isEnabled()) << nome;
    // The observation is checked for being read-only, where the boxes above are checked for being
    // disabled.
    EXPECT_TRUE(f.control<QPlainTextEdit>(QStringLiteral("txtObservacao"))->isReadOnly());
    // With the entry boxes locked and no save button, the focus goes to the cancel button.
    EXPECT_EQ(QApplication::focusWidget(), botao("cmdCancelar"));
    EXPECT_TRUE(botao("cmdAbriMapa")->isVisible());
    clica("cmdCancelar");

    abre(0, QStringLiteral("N"));
    escreve("txtDescricao", QStringLiteral("Loja nova"));
    for (QWidget *w : form().findChildren<QWidget *>()) {
        // Only direct children are compared, because geometry() is relative to the parent and so
        // matches the form's rect() for them alone.
        if (w->isVisible() && w->parentWidget() == &form()) {
            EXPECT_TRUE(form().rect().contains(w->geometry())) << w->objectName().toStdString();
        }
    }
    EXPECT_FALSE(wd::test::saveScreenshot(form(), QStringLiteral("frmTabPolosINS")).isEmpty());
}

} // namespace polo_test
