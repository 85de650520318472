// The document export window: the checks that refuse in silence, the
// immediate export, and the shown window as a person uses it.

#include "janelas_troca_fixture.h"

namespace frm_quelt_com_net_exporta_test {

using wd::exchange::frmQueltComNet_Exporta;
using wd::test::JanelasTrocaTest;

// The same name is the key for the expected window, for the loaded check and for the saved
// setting, so those lookups all speak of one form.
const QString kJanela = QString::fromLatin1(frmQueltComNet_Exporta::FormName);

// Adds nothing to the fixture; it gives these tests a suite name of their own.
class ExportaJanela : public JanelasTrocaTest {};

// What became of a call: refused by a check (nothing ran), refused by the
// posting itself (its report says so), or posted.
enum class Fim { Recusada, Despachada, Postada };

// Runs the rows one after another against the same database. What keeps them independent is that a
// row puts back what it changed, and that the outbox total is carried from row to row instead of
// being reset.
TEST_F(ExportaJanela, TheChecksRefuseInSilenceOrPost)
{
    // A row is one call: SQL to run before it, SQL to run after it, the arguments, and the outcome
    // expected. An empty preparacao or desfaz means that no statement is run.
    struct Caso {
        const char *nome;
        const char *preparacao;
        const char *desfaz;
        const char *codigo;
        const char *entidade;
        const char *tipoDoc;
        const char *cliFor;
        Fim fim;
    };
    // The order matters in two places. The delegate D01 keeps the code DEL01 once its row has run,
    // so the row that needs D01 without a code must stand before it. The row that deletes the
    // settings must stay last, since a call after it would be refused for that reason alone.
    const Caso casos[] = {
        {"every check passes", "", "", "0002", "C001", "FAC", "C", Fim::Postada},
        {"a Null own code", "update QueltComNet_Config set Codigo=NULL",
         "update QueltComNet_Config set Codigo='LOJA1'", "0002", "C001", "FAC", "C", Fim::Recusada},
        {"a blank own code", "update QueltComNet_Config set Codigo='  '",
         "update QueltComNet_Config set Codigo='LOJA1'", "0002", "C001", "FAC", "C", Fim::Recusada},
        {"the customer and type excluded",
         "insert into QueltComNet_ConfigClienteTipos (Cliente,TipoMov) values ('C001','FAC')",
         "delete from QueltComNet_ConfigClienteTipos", "0002", "C001", "FAC", "C", Fim::Recusada},
        {"a customer without an exchange code", "update Clientes set ID_QueltComNet=' '",
         "update Clientes set ID_QueltComNet='CLI01'", "0002", "C001", "FAC", "C", Fim::Recusada},
        {"no right to the code", "delete from QueltComNet_ConfigUtil where TipoTransaccao='0002'",
         "insert into QueltComNet_ConfigUtil (Utilizador,TipoTransaccao) values ('01','0002')", "0002", "C001",
         "FAC", "C", Fim::Recusada},
        {"a type that does not debit the customer", "update TabTipoMov set AfectaCli='C-' where Codigo='FAC'",
         "update TabTipoMov set AfectaCli='D+' where Codigo='FAC'", "0002", "C001", "FAC", "C", Fim::Recusada},
        {"S+ debits the customer too", "update TabTipoMov set AfectaCli='S+' where Codigo='FAC'",
         "update TabTipoMov set AfectaCli='D+' where Codigo='FAC'", "0002", "C001", "FAC", "C", Fim::Postada},
        {"no document type: its empty code debits nothing", "", "", "0002", "C001", "", "C", Fim::Recusada},
        {"5019 sorts before 9000: another user's right is none", "", "", "5019", "PORTAL1", "", "C", Fim::Recusada},
        {"5019 with the user's right",
         "insert into QueltComNet_ConfigUtil (Utilizador,TipoTransaccao) values ('01','5019')",
         "delete from QueltComNet_ConfigUtil where TipoTransaccao='5019'", "5019", "PORTAL1", "", "C", Fim::Postada},
        {"9009 needs no right", "", "", "9009", "0001", "", "C", Fim::Postada},
        {"9000 needs no right", "", "", "9000", "C001", "", "C", Fim::Postada},
        {"9000 is still refused by an exclusion",
         "insert into QueltComNet_ConfigClienteTipos (Cliente,TipoMov) values ('C001','FAC')",
         "delete from QueltComNet_ConfigClienteTipos", "9000", "C001", "FAC", "C", Fim::Recusada},
        {"5020 to a customer allowed order states", "update Clientes set EnviarEstadoEncomendaEncoQEM='1 sim'",
         "update Clientes set EnviarEstadoEncomendaEncoQEM=NULL", "5020", "CLI01", "", "C", Fim::Postada},
        {"5020 to a customer with 0", "update Clientes set EnviarEstadoEncomendaEncoQEM='0'",
         "update Clientes set EnviarEstadoEncomendaEncoQEM=NULL", "5020", "CLI01", "", "C", Fim::Recusada},
        {"5020 to a customer with an empty value", "update Clientes set EnviarEstadoEncomendaEncoQEM=''",
         "update Clientes set EnviarEstadoEncomendaEncoQEM=NULL", "5020", "CLI01", "", "C", Fim::Recusada},
        {"5020 to a code no customer has", "update Clientes set EnviarEstadoEncomendaEncoQEM='1'",
         "update Clientes set EnviarEstadoEncomendaEncoQEM=NULL", "5020", "OUTRO", "", "C", Fim::Recusada},
        {"1006 to a supplier without an exchange code", "update Fornece set ID_QueltComNet=''",
         "update Fornece set ID_QueltComNet='FOR01'", "1006", "F001", "", "F", Fim::Recusada},
        {"1006 to a delegate without one", "", "", "1006", "D01", "", "D", Fim::Recusada},
        {"1006 to a delegate with one", "update Delegados set ID_QueltComNet='DEL01'", "", "1006", "D01", "", "D",
         Fim::Postada},
        {"1006 of another kind passes the partner check", "", "", "1006", "C001", "", "X", Fim::Despachada},
        // Last: the settings row is not put back.
        {"no settings row", "delete from QueltComNet_Config", "", "0002", "C001", "FAC", "C", Fim::Recusada},
    };
    // The empty exchange code is what the first delegate row needs to be refused; the next row
    // fills it in and expects a post.
    exec(QStringLiteral("insert into Delegados (Codigo,Descricao,ID_QueltComNet) values ('D01','Delegado','')"));
    // A running total, because the outbox is not emptied between rows. It rises on the Postada
    // rows alone: 1 after the first row, 2 after the S+ row, and 7 at the end of the table.
    int esperadas = 0;
    for (const Caso &c : casos) {
        SCOPED_TRACE(c.nome);
        if (*c.preparacao)
            exec(QString::fromLatin1(c.preparacao));
        // Puts a marker line in the report before the call. If the marker is still the whole
        // report afterwards, the call stopped before it began a report of its own.
        relatorio().comeca(QStringLiteral("antes"));
        // The false asks for the immediate export, so no window is expected by this call.
        exporta(QString::fromLatin1(c.codigo), QString::fromLatin1(c.entidade), QString::fromLatin1(c.tipoDoc),
                QStringLiteral("00000001"), QStringLiteral("15-01-2025"), QString::fromLatin1(c.cliFor), false,
                QStringLiteral("texto"));
        if (c.fim == Fim::Postada)
            ++esperadas;
        // Compared in every row, so a refused call that wrote a row would show up here as one too
        // many.
        EXPECT_EQ(linhasCaixaSaida(), esperadas);
        if (c.fim == Fim::Postada) {
            // Rows posted by earlier cases are still in the outbox, so only the last one is
            // compared with this row's code.
            EXPECT_EQ(caixaSaida(QStringLiteral("Tipo")).last().value(0), QString::fromLatin1(c.codigo));
        }
        // Recusada and Despachada both leave the outbox count as it was; the report tells them
        // apart. A refused call leaves the marker, while a dispatched one replaces it with the
        // opening line of a new report.
        if (c.fim == Fim::Recusada) {
            EXPECT_EQ(relatorio().linhas(), QStringLiteral("antes\r\n"));
        } else {
            EXPECT_TRUE(relatorio().linhas().startsWith(QString::fromUtf8("Abrindo Configurações ...")));
        }
        // Silent either way, and the window gone with the call.
        EXPECT_TRUE(prompts().records().isEmpty());
        EXPECT_FALSE(wd::forms::isLoaded(kJanela));
        EXPECT_EQ(wd::forms::mousePointer(), wd::forms::MousePointer::Default);
        // The checks above are EXPECT and not ASSERT, so a row that fails still reaches its undo
        // and does not spoil the rows after it.
        if (*c.desfaz)
            exec(QString::fromLatin1(c.desfaz));
    }
}

// The code 0003 is tried both ways, immediate and shown, and the outbox must stay empty in both.
TEST_F(ExportaJanela, ACodeTheListLacksPostsNothing)
{
    // The right is granted, and the supplier given a code below, so that neither a missing right
    // nor a partner without a code can explain why nothing is posted.
    exec(QStringLiteral("insert into QueltComNet_ConfigUtil (Utilizador,TipoTransaccao) values ('01','0003')"));
    exec(QStringLiteral("update Fornece set ID_QueltComNet='FOR01'"));
    // Immediate: nothing exported, the window gone.
    exporta(QStringLiteral("0003"), QStringLiteral("F001"), QString(), QStringLiteral("1"), QString(),
            QStringLiteral("F"), false);
    EXPECT_EQ(linhasCaixaSaida(), 0);
    EXPECT_FALSE(wd::forms::isLoaded(kJanela));
    // Shown: no entry chosen, and "&Exportar" does nothing.
    prompts().expectWindow(kJanela, [](QWidget &w) {
        auto *tipo = JanelasTrocaTest::em<QComboBox>(w, "cmbTipo");
        // An index of -1 is how QComboBox says that nothing is selected. The count checked below
        // shows that the list was filled all the same, so the code is what is lacking and not the
        // entries.
        EXPECT_EQ(tipo->currentIndex(), -1);
        EXPECT_FALSE(tipo->isEnabled());
        EXPECT_EQ(tipo->count(), 6);
        clica(w, "cmdExportar");
        // An export that runs replaces this caption with its report lines, so finding it unchanged
        // after the click shows that no export began.
        EXPECT_EQ(texto(w, "lblCabecalho"), QString::fromUtf8("Relatório"));
        EXPECT_TRUE(JanelasTrocaTest::em<QPushButton>(w, "cmdExportar")->isEnabled());
        clica(w, "cmdFechar");
    });
    exporta(QStringLiteral("0003"), QStringLiteral("F001"), QString(), QStringLiteral("1"), QString(),
            QStringLiteral("F"), true);
    EXPECT_EQ(linhasCaixaSaida(), 0);
}

// Opens the window twice. The first round exports with the box unticked and ticks it before
// closing; the second relies on that choice having been saved.
TEST_F(ExportaJanela, ShownTheUserExportsReadsTheReportAndTheMessage)
{
    // The handler is set before the call that shows the window, and runs during that call. Its
    // captures by reference are good because the call returns while the test's locals still exist.
    prompts().expectWindow(kJanela, [&](QWidget &w) {
        EXPECT_EQ(w.windowTitle(), QString::fromUtf8("Exportação de Ficheiros (QueltComNet)"));
        EXPECT_EQ(JanelasTrocaTest::em<QComboBox>(w, "cmbTipo")->currentText(),
                  QStringLiteral("0002 - Documento de venda"));
        EXPECT_EQ(texto(w, "lblTipoDoc"), QStringLiteral("FAC"));
        EXPECT_EQ(texto(w, "lblNumero"), QStringLiteral("00000001"));
        EXPECT_EQ(texto(w, "lblData"), QStringLiteral("15-01-2025"));
        EXPECT_EQ(texto(w, "lblCodigoEntidade"), QStringLiteral("C001"));
        auto *fecha = JanelasTrocaTest::em<QCheckBox>(w, "chkFechaJanela");
        // It has to start unticked: with the box ticked a successful export closes the window, and
        // the report and message pages could not be read below.
        EXPECT_FALSE(fecha->isChecked());
        auto *paginas = JanelasTrocaTest::em<QTabWidget>(w, "tabPagina");
        wd::test::saveScreenshot(w, QStringLiteral("frmQueltComNet_Exporta_dados"));
        clica(w, "cmdExportar");
        // The label separates the lines with \n, whereas the report object holds them with \r\n.
        EXPECT_EQ(texto(w, "lblCabecalho"),
                  QString::fromUtf8("Abrindo Configurações ...\nCarregando Dados...\nFim de Carregamento de "
                                    "Dados...\nLigação à Base de Dados QueltComNet ...\nProcesso concluido.\n"));
        // Blue marks a report that ended well; the refusal and error tests look for #ff0000 in the
        // same place.
        EXPECT_TRUE(JanelasTrocaTest::em<QLabel>(w, "lblCabecalho")->styleSheet().contains(QLatin1String("#0000ff")));
        // Disabled after a success, so a second click in the same window cannot post the document
        // again. After a refusal or an error it stays enabled.
        EXPECT_FALSE(JanelasTrocaTest::em<QPushButton>(w, "cmdExportar")->isEnabled());
        EXPECT_EQ(QApplication::focusWidget(), JanelasTrocaTest::em<QPushButton>(w, "cmdFechar"));
        wd::test::saveScreenshot(w, QStringLiteral("frmQueltComNet_Exporta_relatorio"));
        // Clicks the middle of the second tab's header instead of setting the index, so the page
        // changes by the route a person's mouse would take.
        QTest::mouseClick(paginas->tabBar(), Qt::LeftButton, {}, paginas->tabBar()->tabRect(1).center());
        settle();
        EXPECT_EQ(paginas->currentIndex(), 1);
        // The message as the box shows it: a line per line.
        EXPECT_EQ(texto(w, "rtfFicheiro"), QString(mensagem()).replace(wd::test::kCRLF, QStringLiteral("\n")));
        EXPECT_TRUE(JanelasTrocaTest::em<QPlainTextEdit>(w, "rtfFicheiro")->isReadOnly());
        wd::test::saveScreenshot(w, QStringLiteral("frmQueltComNet_Exporta_conteudo"));
        QTest::mouseClick(paginas->tabBar(), Qt::LeftButton, {}, paginas->tabBar()->tabRect(0).center());
        settle();
        // The person ticks the box for next time and closes.
        fecha->click();
        clica(w, "cmdFechar");
    });
    vendaAoCliente(true);
    // Checked after the call has returned, when the handler has already done its clicks.
    EXPECT_EQ(linhasCaixaSaida(), 1);
    EXPECT_FALSE(wd::forms::isLoaded(kJanela));
    EXPECT_TRUE(prompts().failures().isEmpty());

    // Remembered: the next successful export closes the window by itself.
    bool visto = false;
    // The flag proves that the handler ran. Without it, a window that failed to appear would leave
    // the checks inside unrun.
    prompts().expectWindow(kJanela, [&](QWidget &w) {
        visto = true;
        EXPECT_TRUE(JanelasTrocaTest::em<QCheckBox>(w, "chkFechaJanela")->isChecked());
        clica(w, "cmdExportar");
        // cmdFechar is not clicked in this round, so it is the export that must have hidden the
        // window.
        EXPECT_FALSE(w.isVisible());
    });
    vendaAoCliente(true);
    EXPECT_TRUE(visto);
    // One row from the first round and one from this one.
    EXPECT_EQ(linhasCaixaSaida(), 2);
    // The choice is kept as the text 1, under the form's name.
    EXPECT_EQ(wd::settings::getSetting(wd::appName(), kJanela, QStringLiteral("FechaJanela")), QStringLiteral("1"));
}

// The first call passes no date and posts one row; the second passes a date of another year and
// must leave that single row as it is.
TEST_F(ExportaJanela, TheYearSentIsTheDatesOrTodaysWhenEmpty)
{
    // The document is of 2025, today is 3 February 2025: an empty date finds it.
    vendaAoCliente(false, QString());
    EXPECT_EQ(linhasCaixaSaida(), 1);
    // A date of 2024 looks for the document of 2024, which does not exist:
    // the refusal is shown in red, the button stays enabled.
    prompts().expectWindow(kJanela, [&](QWidget &w) {
        clica(w, "cmdExportar");
        // The refusal is the last line of the report, after the progress lines, so only the ending
        // is compared.
        EXPECT_TRUE(texto(w, "lblCabecalho").endsWith(wd::test::kRecusada + QLatin1Char('\n')));
        EXPECT_TRUE(JanelasTrocaTest::em<QLabel>(w, "lblCabecalho")->styleSheet().contains(QLatin1String("#ff0000")));
        EXPECT_TRUE(JanelasTrocaTest::em<QPushButton>(w, "cmdExportar")->isEnabled());
        clica(w, "cmdFechar");
    });
    vendaAoCliente(true, QStringLiteral("15-01-2024"));
    EXPECT_EQ(linhasCaixaSaida(), 1);
}

// The window must stay open, with its button enabled, so that the person can read the error.
TEST_F(ExportaJanela, AnErrorOfTheClickIsARedLineNotASuccess)
{
    // A date that is no date: the click fails before anything is posted.
    prompts().expectWindow(kJanela, [&](QWidget &w) {
        // Ticked on purpose: a success would now close the window, so its still being visible
        // shows that the error was not taken for one.
        JanelasTrocaTest::em<QCheckBox>(w, "chkFechaJanela")->setChecked(true);
        clica(w, "cmdExportar");
        auto *cabecalho = JanelasTrocaTest::em<QLabel>(w, "lblCabecalho");
        EXPECT_TRUE(cabecalho->styleSheet().contains(QLatin1String("#ff0000")));
        EXPECT_FALSE(cabecalho->text().isEmpty());
        // The caption must have given way to the text of the error.
        EXPECT_NE(cabecalho->text(), QString::fromUtf8("Relatório"));
        EXPECT_TRUE(JanelasTrocaTest::em<QPushButton>(w, "cmdExportar")->isEnabled());
        EXPECT_TRUE(w.isVisible());
        wd::test::saveScreenshot(w, QStringLiteral("frmQueltComNet_Exporta_erro"));
        clica(w, "cmdFechar");
    });
    // Neither the day 45 nor the month 45 exists, although the year part reads as a plain 2025.
    vendaAoCliente(true, QStringLiteral("45-45-2025"));
    EXPECT_EQ(linhasCaixaSaida(), 0);
}

TEST_F(ExportaJanela, TheCallersListTravelsWithTheListMessage)
{
    // 0005: the rows of the caller's list, copied into the window's own.
    exec(QStringLiteral("insert into QueltComNet_ConfigUtil (Utilizador,TipoTransaccao) values ('01','0005')"));
    // The type has to exist in the table as well; a code that the list lacks posts nothing, as an
    // earlier test shows.
    exec(QString::fromUtf8("insert into QueltComNet_TiposTransaccoes (Codigo,DescricaoEnvia) values "
                           "('0005','Lista')"));
    wd::forms::ListView lista;
    lista.addColumn(QStringLiteral("Código"));
    lista.addColumn(QStringLiteral("Descrição"));
    // The item's own text is column 0, and the index returned here is what ties the second
    // column's text to the same row.
    const int item = lista.addItem(QStringLiteral("P1"));
    lista.setSubItem(item, 1, QStringLiteral("Primeiro"));
    // Called on the form itself because the list has to be handed over. It goes as a pointer to a
    // local, which outlives the call.
    wd::forms::global<frmQueltComNet_Exporta>().Exporta_Documento(
        QStringLiteral("0005"), QStringLiteral("C001"), QString(), QStringLiteral("1"), QString(), QString(),
        QStringLiteral("C"), false, &lista, QString(), QString(), QString(), QString(), QString(), false);
    // An ASSERT, since the message read below would mean nothing if no row had been posted.
    ASSERT_EQ(linhasCaixaSaida(), 1);
    // Looks for the text of both columns, so a copy that took the items without their sub-items
    // would fail.
    EXPECT_TRUE(mensagem().contains(QStringLiteral("P1")));
    EXPECT_TRUE(mensagem().contains(QStringLiteral("Primeiro")));
    // The copy lives with the window only.
    EXPECT_TRUE(wd::exchange::gQueltComNet().lvwListaTMP().isEmpty());
}

} // namespace frm_quelt_com_net_exporta_test
