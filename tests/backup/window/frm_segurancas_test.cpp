// The backup window as a person uses it: the folder, the questions, a backup
// and its history row, failures that copy nothing, the history period and
// its listing, the restore warning, the schedule panel and the automatic mode.

#include "backup/window/frm_segurancas.h"

#include "../backup_fixture.h"
#include "backup/archive/backup_archive.h"
#include "backup/schedule/agenda_segurancas.h"
#include "core/files/zip_stream.h"
#include "platform/db/ado/recordset.h"
#include "platform/db/sql_quote.h"
#include "platform/forms/form_registry.h"
#include "platform/forms/list_view.h"
#include "platform/forms/progress_bar.h"
#include "platform/forms/timer.h"
#include "core/parameters/parametros_gerais.h"
#include "platform/app_info.h"
#include "platform/print/preview_control.h"
#include "platform/xml/ado_xml_writer.h"
#include "platform/print/preview_document.h"
#include "platform/print/print_backend.h"
#include "platform/print/printer_catalogue.h"
#include "printing/device/step_errors.h"
#include "rules/ravo/ravo.h"
#include "printing/outside/printer2xls.h"
#include "printing/windows/wvs_print.h"
#include "support/print_record.h"
#include "support/screenshot.h"
#include "ui/controls/control_clock.h"
#include "ui/windows/w_alert1.h"

#include <QCheckBox>
#include <QDir>
#include <QFileDialog>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QRadioButton>
#include <QProcess>
#include <QTest>
#include <QTimer>

namespace frm_segurancas_test {

using wd::backup::frmSegurancas;
using wd::test::settle;

// One fixed instant feeds three clocks in SetUp: the database engine, the date controls and the
// schedule. The expected history rows (2026-12-16, 10:15) and the distances in days in the period
// tests are counted from it, so moving it means recalculating those.
const QDateTime kAgora(QDate(2026, 12, 16), QTime(10, 15)); // a Wednesday

// Shared ground of the backup and the restore tests: a prepared database, fixed clocks, a
// recording printer and helpers that work the window as a user would. Expected prompts are queued
// before the click that raises them, because the window asks its questions while the click is
// still being handled.
class JanelaSegurancasBase : public wd::test::BackupServerTest {
protected:
    // The base fixture goes first, since the inserts further down need its database.
    void SetUp() override
    {
        BackupServerTest::SetUp();
        // The clocks are replaced before a test opens the window, so the dates it reads at opening
        // are already the fixed ones.
        engine().setClock([] { return kAgora; });
        wd::ui::setControlsToday([] { return kAgora.date(); });
        wd::backup::setRelogioAgenda([] { return kAgora; });
        // The setter hands back the catalogue that was in force. It is kept in m_catalogue and put
        // back in TearDown, so the fixed printer does not leak into other fixtures.
        m_catalogue = wd::print::setPrinterCatalogue(std::make_unique<wd::print::FixedPrinterCatalogue>(
            QList<wd::print::FixedPrinterCatalogue::Printer>{{QStringLiteral("Impressora Teste"), QSizeF(11906, 15678)}},
            QStringLiteral("Impressora Teste")));
        // With the recording backend a print job ends in pages the test can read, not on a device;
        // the previous backend is kept in the same way.
        m_backend = wd::print::setPrintBackend(std::make_unique<wd::print::RecordingPrintBackend>());
        wd::printing::setStepErrorsReachCaller(false);
        wd::printing::registerPrintingComponents();
        // Code 01 is the user the tests run as: the saved folder is stored under it and the rows
        // written by the window carry it. Code 02 gives the history and the schedule a second
        // person.
        exec(QStringLiteral("insert into Utilizador (Codigo, Login) values ('01', 'Supervisor'), ('02', 'Tecnico')"));
        // The folder has to exist, or the window refuses it as an invalid location before it asks
        // anything. The archive itself is not created here.
        QDir().mkpath(pasta());
    }
    // Undoes SetUp from the windows down to the database: windows still registered may use the
    // connection, the printer or the clocks, so they go before these are put back.
    void TearDown() override
    {
        wd::forms::FormRegistry::instance().clear();
        // Objects released with deleteLater are destroyed when an event loop handles the event.
        // Sending these events here destroys the windows now, while the database of the test is
        // still there.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        // An empty optional withdraws the setting made in SetUp, which is different from setting
        // it to true or false.
        wd::printing::setStepErrorsReachCaller(std::nullopt);
        wd::print::setPrintBackend(std::move(m_backend));
        wd::print::setPrinterCatalogue(std::move(m_catalogue));
        // An empty function takes the fixed clock away again; the same holds for the date of the
        // controls.
        wd::backup::setRelogioAgenda({});
        wd::ui::setControlsToday({});
        BackupServerTest::TearDown();
    }

    // Gives the path alone; SetUp is what creates the folder. The same path serves as the saved
    // setting and as the start of the expected file names.
    QString pasta() const { return tempFile(QStringLiteral("copias")); }
    // The name the window itself gives the archive of company 0001. The restore tests put their
    // own archives under this name so that the window finds them.
    QString arquivo() const { return QDir(pasta()).filePath(QStringLiteral("ExportVEVODED0001.zip")); }

    // The folder the window starts with, as the user's saved setting.
    void pastaGuardada(const QString &caminho)
    {
        // The setting is keyed by user, window and control name, so it is read back when the
        // window opens for user 01. It must therefore be saved before abre. A failed ASSERT here
        // leaves this helper, while the calling test goes on.
        ASSERT_TRUE(wd::gRavo().UtilConfig_Div_Guarda_bln(QStringLiteral("01"), QString::fromLatin1(frmSegurancas::FormName),
                                                          QStringLiteral("txtPath_Files"), wd::Variant(caminho)));
    }
    // Seeds a history row directly in the table. The user comes before the file in the parameters
    // but after it in the column list, so keep the arg() calls in the order of the columns. Dates
    // are given as yyyy-MM-dd; the list shows them as dd-MM-yyyy.
    void historico(const QString &accao, const QString &data, const QString &hora, const QString &utilizador,
                   const QString &ficheiro, const QString &posto = QStringLiteral("POSTO1"))
    {
        // One arg() call with six texts replaces all the markers in a single pass, so a percent
        // sign inside a value is not taken for another marker.
        exec(QStringLiteral("insert into Log_DB (Accao, Data, Hora, Ficheiro, Utilizador, Posto, Modulo) values "
                            "(%1, %2, %3, %4, %5, %6, 'WPravenor')")
                 .arg(wd::db::sqlQuote(accao), wd::db::sqlQuote(data), wd::db::sqlQuote(hora),
                      wd::db::sqlQuote(ficheiro), wd::db::sqlQuote(utilizador), wd::db::sqlQuote(posto)));
    }

    // The window in its normal mode; `pessoa` acts in it while it is shown.
    void abre(std::function<void(frmSegurancas &)> pessoa, const QString &modo = QString(),
              const QString &opcao = QString())
    {
        // Without this flag a window that never opened would skip the checks in `pessoa` and the
        // test would pass.
        bool visto = false;
        prompts().expectWindow(QString::fromLatin1(frmSegurancas::FormName), [&](QWidget &w) {
            visto = true;
            wd::test::showActive(w);
            pessoa(static_cast<frmSegurancas &>(w));
            // Many tests press "&Fechar" themselves, and a completed automatic backup closes the
            // window alone. The close here serves the tests that leave it open, so that the
            // opening call can return.
            if (w.isVisible())
                w.close();
        });
        wd::backup::frmSegurancas_Abrir(modo, opcao);
        EXPECT_TRUE(visto);
    }
    // A choice of the list window, answered as a person picks a line.
    void escolhe(const QString &titulo, int linha)
    {
        // The number is captured by value because the answer is given after this helper has
        // returned.
        prompts().expectWindow(titulo, [linha](QWidget &w) {
            auto &alerta = static_cast<wd::ui::WAlert1 &>(w);
            alerta.List1()->setCurrentRow(linha - 1);
            QTest::mouseClick(alerta.GravarG(), Qt::LeftButton);
        });
    }
    // Presses a button by its object name. What the click starts, questions included, is handled
    // inside it, so the lines after a call see the finished result.
    static void clica(QWidget &janela, const char *nome)
    {
        auto *b = janela.findChild<QPushButton *>(QString::fromLatin1(nome));
        ASSERT_NE(b, nullptr) << nome;
        // A button the user could not press must fail the test by name, rather than leave a click
        // without effect and a puzzling failure later on.
        ASSERT_TRUE(b->isVisible() && b->isEnabled()) << nome;
        QTest::mouseClick(b, Qt::LeftButton);
        settle();
    }
    // Replaces the content of a box and leaves it. An empty text is allowed and just clears the
    // box, which the schedule test uses for "no hour".
    static void escreve(QLineEdit *caixa, const QString &texto)
    {
        wd::test::focusOn(caixa);
        caixa->selectAll();
        QTest::keyClick(caixa, Qt::Key_Delete);
        wd::test::typeText(caixa, texto);
        // Tab takes the focus out of the box, so that whatever the window does on leaving it has
        // happened before the test looks: "9:30" turns into "09:30", and a new period reloads the
        // history.
        QTest::keyClick(caixa, Qt::Key_Tab);
        settle(3);
    }
    // Finds a control by type and object name. EXPECT is used since ASSERT returns without a value
    // and so cannot stand in a function that returns a pointer.
    template <class T> static T *controlo(QWidget &w, const char *nome)
    {
        T *c = w.findChild<T *>(QString::fromLatin1(nome));
        EXPECT_NE(c, nullptr) << nome;
        return c;
    }
    // Copies the list as texts. The control counts rows and columns from 1 and the result counts
    // from 0, so column 5 of row 2 is found at [1][4]. Columns of zero width are copied too.
    static QList<QStringList> linhasDaLista(wd::forms::ListView *lista)
    {
        QList<QStringList> out;
        for (int i = 1; i <= lista->itemCount(); ++i) {
            QStringList linha;
            for (int c = 1; c <= lista->columnHeaderCount(); ++c)
                linha << lista->cellText(i, c);
            out << linha;
        }
        return out;
    }
    // A file that cannot be opened gives an empty array, the same as an empty file. Compare with
    // known bytes when the file is expected to exist.
    QByteArray conteudo(const QString &caminho) const
    {
        QFile f(caminho);
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
    }
    // The history as stored, ordered by NumRegisto so that tests can address rows by position;
    // index 3 of a row is the file. Workstation and program are left out, and the restore test
    // that needs them runs its own query.
    QList<QStringList> linhasLog()
    {
        return rows(QStringLiteral("select Accao, Data, Hora, Ficheiro, Utilizador from Log_DB order by NumRegisto"));
    }

private:
    // These hold the previous catalogue and backend between SetUp and TearDown, not the ones in
    // use during the test.
    std::unique_ptr<wd::print::PrinterCatalogue> m_catalogue;
    std::unique_ptr<wd::print::PrintBackend> m_backend;
};

// Adds nothing to the base; it gives the backup tests a suite name of their own, while the restore
// tests derive from the same base.
class JanelaSegurancas : public JanelaSegurancasBase {};

namespace {

TEST_F(JanelaSegurancas, LoadsTheCompanyItsFolderAndItsHistory)
{
    pastaGuardada(pasta());
    // The rows are 1, 0 and 45 days old. With the default period of 30 days the first two are
    // listed and the one of 1 November is not.
    historico(QStringLiteral("Segurança"), QStringLiteral("2026-12-15"), QStringLiteral("18:00"), QStringLiteral("02"),
              QStringLiteral("/copias/ExportVEVODED0001.zip"));
    historico(QStringLiteral("Reposição"), QStringLiteral("2026-12-16"), QStringLiteral("09:00"), QStringLiteral("01"),
              QStringLiteral("/copias/ExportVEVODED0001.zip"));
    historico(QStringLiteral("Segurança"), QStringLiteral("2026-11-01"), QStringLiteral("09:00"), QStringLiteral("01"),
              QStringLiteral("antiga"));
    // The expected total is counted by the test instead of written down, so a change to the test
    // schema does not break it. User tables whose names begin with LOCK or TRANSA are left out,
    // and the window's total has to leave out the same ones.
    const int tabelas = rows(QStringLiteral("select count(*) from sysobjects where xtype='u' and upper(name) not like "
                                            "'LOCK%' and upper(name) not like 'TRANSA%'"))
                            .front()
                            .front()
                            .toInt();
    abre([&](frmSegurancas &w) {
        EXPECT_EQ(w.caption(), QStringLiteral("Manutenção de Segurança e Reposição de Base de Dados"));
        EXPECT_EQ(controlo<QLabel>(w, "lblEmpresa")->text(), QStringLiteral("0001 - Empresa de Testes, Lda"));
        EXPECT_EQ(controlo<QLineEdit>(w, "txtPath_Files")->text(), pasta());
        const QString info = controlo<QLabel>(w, "lblSegura_Info")->text();
        // The number of tables is compared exactly, but of the size just the label and the unit,
        // because the size of the database is not fixed.
        EXPECT_TRUE(info.startsWith(QStringLiteral("Total de Tabelas: %1\nTamanho da Base de Dados: ").arg(tabelas)))
            << info.toStdString();
        EXPECT_TRUE(info.endsWith(QStringLiteral(" Mb")));
        auto *lista = controlo<wd::forms::ListView>(w, "lvwHistorico");
        QStringList cabecalhos;
        for (int c = 1; c <= lista->columnHeaderCount(); ++c)
            cabecalhos << lista->columnText(c);
        // The first seven headings are compared; columns after them are neither required nor
        // refused.
        EXPECT_EQ(cabecalhos.mid(0, 7),
                  (QStringList{QStringLiteral("Acção"), QStringLiteral("Data"), QStringLiteral("Hora"), QStringLiteral("C.Util."),
                               QStringLiteral("Utilizador"), QStringLiteral("Posto"),
                               QStringLiteral("Ficheiro de Segurança-Reposição")}));
        // The user code has a column of zero width: hidden from the user but still readable, as
        // "01" in the fourth cell below shows.
        EXPECT_EQ(lista->columnWidthTwips(4), 0);
        const QList<QStringList> linhas = linhasDaLista(lista);
        ASSERT_EQ(linhas.size(), 2);
        // The row of the 16th comes first although it was inserted second, so the list runs from
        // the newest down. The date is turned round for display and code 01 is joined to its
        // login, Supervisor.
        EXPECT_EQ(linhas[0].mid(0, 7), (QStringList{QStringLiteral("Reposição"), QStringLiteral("16-12-2026"),
                                                    QStringLiteral("09:00"), QStringLiteral("01"), QStringLiteral("Supervisor"),
                                                    QStringLiteral("POSTO1"), QStringLiteral("/copias/ExportVEVODED0001.zip")}));
        EXPECT_EQ(linhas[1][4], QStringLiteral("Tecnico"));
        EXPECT_EQ(lista->selectedItem(), 1);
        auto *utilizadores = controlo<wd::forms::ListView>(w, "lvwUtilizadores");
        // The list of users for the schedule is filled when the window opens, before its panel is
        // shown.
        EXPECT_EQ(utilizadores->itemCount(), 2);
        EXPECT_TRUE(utilizadores->checkboxes());
        EXPECT_FALSE(controlo<QLabel>(w, "lblStatus")->isVisible());
        wd::test::saveScreenshot(w, QStringLiteral("backup_window"));
        clica(w, "cmdFechar");
    });
    // The normal mode's "&Fechar" writes nothing; the folder is kept for the user.
    EXPECT_EQ(linhasLog().size(), 3);
    EXPECT_EQ(rows(QStringLiteral("select Conteudo from UtilConfig_Div where Chave='txtPath_Files'")),
              QList<QStringList>{{pasta()}});
}

TEST_F(JanelaSegurancas, AFolderThatIsNoneOrANoChangeNothing)
{
    // No folder was saved for this test, so the window falls back on its built-in default.
    abre([&](frmSegurancas &w) {
        // The default folder does not exist here.
        EXPECT_EQ(controlo<QLineEdit>(w, "txtPath_Files")->text(), QStringLiteral("C:\\"));
        prompts().expectMessage(QStringLiteral("Localização C:\\ inválida!"), wd::forms::vbOK);
        clica(w, "cmdSeguranca");
        // "&L" cancelled empties the box: warned before any question.
        prompts().expectWindow(QStringLiteral("Indique a localização dos ficheiros:"),
                               [](QWidget &d) { static_cast<QDialog &>(d).reject(); });
        clica(w, "cmdPath_Files");
        EXPECT_TRUE(controlo<QLineEdit>(w, "txtPath_Files")->text().isEmpty());
        prompts().expectMessage(QStringLiteral("Não definiu a localização dos ficheiros!"), wd::forms::vbOK);
        clica(w, "cmdSeguranca");
        // The folder chosen in the folder window.
        prompts().expectWindow(QStringLiteral("Indique a localização dos ficheiros:"), [&](QWidget &d) {
            // The folder is set in the dialog and the dialog ended with Accepted, so the test does
            // not depend on the layout of its file list.
            static_cast<QFileDialog &>(d).setDirectory(pasta());
            static_cast<QDialog &>(d).done(QDialog::Accepted);
        });
        clica(w, "cmdPath_Files");
        // Both sides go through canonicalPath, since a temporary folder reached through a symbolic
        // link could otherwise be spelled in two ways.
        EXPECT_EQ(QDir(controlo<QLineEdit>(w, "txtPath_Files")->text()).canonicalPath(), QDir(pasta()).canonicalPath());
        escolhe(QStringLiteral("Confirma?"), 1);
        clica(w, "cmdSeguranca");
        // The folder got its separator before the question.
        EXPECT_TRUE(controlo<QLineEdit>(w, "txtPath_Files")->text().endsWith(QLatin1Char('/')));
        clica(w, "cmdFechar");
    });
    EXPECT_FALSE(QFileInfo::exists(arquivo()));
    EXPECT_TRUE(linhasLog().isEmpty());
}

TEST_F(JanelaSegurancas, ABackupLeavesItsArchiveAndItsHistoryRow)
{
    // The apostrophe would end an SQL literal that was not quoted. It has to come back unchanged
    // from the control file read at the end.
    wd::gNomeEmpresa() = QStringLiteral("Empresa D'Ávila, Lda");
    exec(QStringLiteral("insert into ParamGeral (Ano) values ('2026')"));
    exec(QStringLiteral("insert into Clientes (Codigo, Descricao) values ('1', 'João')"));
    pastaGuardada(pasta());
    // Taken before the run and compared after it, so the check finds any folder left behind
    // without knowing the name of the work folder. The folder for the copies is already in both
    // lists.
    const QStringList antes = QDir(tempPath()).entryList(QDir::Dirs | QDir::NoDotAndDotDot);
    abre([&](frmSegurancas &w) {
        // The window is closed while the run goes on: it stays.
        bool tentou = false, fechouDuranteACorrida = false;
        QTimer vigia;
        // A timer of zero fires whenever the event loop has nothing else to do. It therefore gets
        // its turn in the middle of the backup, as the window handles events while it copies.
        vigia.setInterval(0);
        QObject::connect(&vigia, &QTimer::timeout, &w, [&] {
            // The status label is visible while a run goes on and hidden otherwise, so the timer
            // waits for it and does not close the window too early.
            if (!controlo<QLabel>(w, "lblStatus")->isVisible())
                return;
            // Stopped before the close is tried, so one attempt is made and a second cannot
            // interfere with the rest of the run.
            vigia.stop();
            tentou = true;
            // close() returns false when the window refuses the close event, which is what is
            // expected during a run.
            fechouDuranteACorrida = w.close();
        });
        vigia.start();
        escolhe(QStringLiteral("Confirma?"), 2);
        prompts().expectMessage(QStringLiteral("Exportação Terminada!"), wd::forms::vbOK);
        clica(w, "cmdSeguranca");
        EXPECT_TRUE(tentou);
        EXPECT_FALSE(fechouDuranteACorrida);
        EXPECT_TRUE(w.isVisible());
        EXPECT_TRUE(w.feito());
        // Status, bar and the disabled frame belong to the run; all of them must be back in their
        // idle state once the final message has been answered.
        EXPECT_FALSE(controlo<QLabel>(w, "lblStatus")->isVisible());
        EXPECT_FALSE(controlo<wd::forms::ProgressBar>(w, "prgSatus")->isVisible());
        EXPECT_TRUE(controlo<QWidget>(w, "fraGeral")->isEnabled());
        // The new row appears in the list without reopening the window, so the history is read
        // again after the backup.
        const auto linhas = linhasDaLista(controlo<wd::forms::ListView>(w, "lvwHistorico"));
        ASSERT_EQ(linhas.size(), 1);
        EXPECT_EQ(linhas[0][0], QStringLiteral("Segurança"));
        clica(w, "cmdFechar");
    });
    ASSERT_TRUE(QFileInfo::exists(arquivo()));
    // Date and time come from the fixed clock. The saved folder had no separator at its end, and
    // the window added one before it joined the file name.
    EXPECT_EQ(linhasLog(), (QList<QStringList>{{QStringLiteral("Segurança"), QStringLiteral("2026-12-16"),
                                                QStringLiteral("10:15"), pasta() + QStringLiteral("/ExportVEVODED0001.zip"),
                                                QStringLiteral("01")}}));
    // The work folder is gone.
    EXPECT_EQ(QDir(tempPath()).entryList(QDir::Dirs | QDir::NoDotAndDotDot), antes);
    // The control file, read back as the restore reads it.
    const wd::files::ZipReader zip(arquivo());
    // find gives a position of zero or more for an entry that exists, so zero is a valid result
    // and not a miss.
    ASSERT_GE(zip.find(QStringLiteral("PravenorClientes.dat")), 0);
    const int i = zip.find(wd::backup::kFicheiroControlo);
    ASSERT_GE(i, 0);
    // From here on this name hides the fixture's controlo<> helper for the rest of the test.
    const QString controlo = tempFile(QStringLiteral("lido.xml"));
    zip.extract(i, controlo);
    wd::ado::Recordset rs;
    rs.Open(controlo, QStringLiteral("Provider=MSPersist;"), wd::ado::adOpenUnspecified, wd::ado::adLockUnspecified, 288);
    ASSERT_FALSE(rs.Eof());
    EXPECT_EQ(rs(QStringLiteral("codigo")).Value().toString(), QStringLiteral("0001"));
    EXPECT_EQ(rs(QStringLiteral("nome")).Value().toString(), QStringLiteral("Empresa D'Ávila, Lda"));
    EXPECT_EQ(rs(QStringLiteral("ano")).Value().toString(), QStringLiteral("2026"));
    // The mark that separates archives of the present layout from older ones, whose control file
    // has no such column.
    EXPECT_EQ(rs(QStringLiteral("NewStruct")).Value().toLong(), 1);
}

TEST_F(JanelaSegurancas, AFailedBackupCopiesNothingAndWritesNoRow)
{
    pastaGuardada(pasta());
    // An older archive with known content stands where the new one would go. Its bytes show
    // afterwards that neither failure replaced or emptied it.
    QFile velho(arquivo());
    ASSERT_TRUE(velho.open(QIODevice::WriteOnly));
    velho.write("velho");
    velho.close();
    // The side connection does not open: its own box, then the window's.
    const QString password = wd::gPasswordSQL();
    abre([&](frmSegurancas &w) {
        // Changed once the window is open, so the window loads normally and it is the connection
        // opened by the backup that is refused.
        wd::gPasswordSQL() = QStringLiteral("errada");
        escolhe(QStringLiteral("Confirma?"), 2);
        prompts().expectWindow(QStringLiteral("frmMsgINFORMA"), [](QWidget &box) { box.close(); });
        prompts().expectMessage(QStringLiteral("A Operação não chegou ao Fim!"), wd::forms::vbOK);
        clica(w, "cmdSeguranca");
        // Put back before the second attempt, which must get past the connection to fail on the
        // data. It also keeps the wrong password from reaching later tests.
        wd::gPasswordSQL() = password;
        // A failed run must leave the window usable: not marked as done, and with its frame
        // enabled again for another try.
        EXPECT_FALSE(w.feito());
        EXPECT_TRUE(controlo<QWidget>(w, "fraGeral")->isEnabled());
        // A text the format cannot carry: the class's failure, with its reason.
        exec(QStringLiteral("insert into Clientes (Codigo, Descricao) values ('2', N'Łódź')"));
        escolhe(QStringLiteral("Confirma?"), 2);
        prompts().expectMessage(QStringLiteral("A Operação não chegou ao Fim!"),
            [](const wd::forms::Prompt &p) {
                EXPECT_TRUE(p.text.contains(QStringLiteral("A Operação não chegou ao Fim!")));
                EXPECT_TRUE(p.text.contains(QStringLiteral("coluna Descricao da tabela Clientes"))) << p.text.toStdString();
                return wd::forms::vbOK;
            });
        clica(w, "cmdSeguranca");
        clica(w, "cmdFechar");
    });
    // Checked after both failures, so it covers the run that never connected and the one that
    // stopped in the middle of the data.
    EXPECT_EQ(conteudo(arquivo()), QByteArray("velho"));
    EXPECT_TRUE(linhasLog().isEmpty());
}

TEST_F(JanelaSegurancas, TheHistoryPeriodTakesItsLeadingNumber)
{
    // One row of today and one six days old, so that the limit between 5 and 6 days can be tested.
    historico(QStringLiteral("Segurança"), QStringLiteral("2026-12-16"), QStringLiteral("09:00"), QStringLiteral("01"),
              QStringLiteral("hoje"));
    historico(QStringLiteral("Segurança"), QStringLiteral("2026-12-10"), QStringLiteral("09:00"), QStringLiteral("01"),
              QStringLiteral("seis dias"));
    abre([&](frmSegurancas &w) {
        auto *dias = controlo<QLineEdit>(w, "txtDias");
        auto *lista = controlo<wd::forms::ListView>(w, "lvwHistorico");
        // The default period, under which both rows are visible.
        EXPECT_EQ(dias->text(), QStringLiteral("30"));
        EXPECT_EQ(lista->itemCount(), 2);
        const struct {
            const char *typed, *shown;
            int lines;
        } cases[] = {{"0", "1", 1}, {"-5", "1", 1}, {"abc", "1", 1}, {"12abc", "12", 2}, {"6", "6", 2}, {"5", "5", 1}};
        // The leading number is taken and values below 1 become 1: "0", "-5" and "abc" all give 1,
        // and "12abc" gives 12. The limit is inclusive: 6 days back from the 16th reaches the 10th
        // and lists both rows, while 5 stops at the 11th and lists one.
        for (const auto &c : cases) {
            SCOPED_TRACE(c.typed);
            escreve(dias, QString::fromLatin1(c.typed));
            EXPECT_EQ(dias->text(), QString::fromLatin1(c.shown));
            EXPECT_EQ(lista->itemCount(), c.lines);
        }
        clica(w, "cmdFechar");
    });
}

TEST_F(JanelaSegurancas, TwoEventsOfOneTableMoveTheBarOnce)
{
    abre([&](frmSegurancas &w) {
        auto *barra = controlo<wd::forms::ProgressBar>(w, "prgSatus");
        auto *estado = controlo<QLabel>(w, "lblStatus");
        // The expected values fit a bar that advances when the table name differs from the one
        // before: empty to empty stays at 0, Armazens makes 1, its second event stays at 1,
        // Clientes makes 2, and the return to an empty name makes 3.
        const struct {
            const char *msg, *tabela;
            double bar;
        } events[] = {{"Abrindo Conecção com o Servidor!", "", 0},
                      {"Copiando Tabela (Armazens)", "Armazens", 1},
                      {"Copiando Tabela (Armazens) registo 0", "Armazens", 1},
                      {"Copiando Tabela (Clientes)", "Clientes", 2},
                      {"Compactando Dados !", "", 3}};
        for (const auto &e : events) {
            // The event is called directly, without an export, so the counting is tested apart
            // from how many tables and rows there are.
            w.XML_AccaoActual(QString::fromUtf8(e.msg), QString::fromUtf8(e.tabela));
            EXPECT_EQ(estado->text(), QString::fromUtf8(e.msg));
            EXPECT_EQ(barra->value(), e.bar) << e.msg;
        }
        clica(w, "cmdFechar");
    });
}

TEST_F(JanelaSegurancas, FortyOneHistoryLinesPrintFortyAndOne)
{
    // The times run from 00:00 to 00:40 so that the order is fixed. With the newest first,
    // "ficheiro 40" opens the listing and "ficheiro 0" closes it.
    for (int i = 0; i < 41; ++i)
        historico(QStringLiteral("Segurança"), QStringLiteral("2026-12-16"), QStringLiteral("00:%1").arg(i, 2, 10, QLatin1Char('0')),
                  QStringLiteral("01"), QStringLiteral("ficheiro %1").arg(i));
    wd::gNomeEmpresa() = QStringLiteral("Serviços do Norte, Lda");
    // The pages are copied while the preview is open, since its document should not be relied on
    // after the window has gone.
    std::vector<wd::print::Page> paginas;
    abre([&](frmSegurancas &w) {
        escolhe(QStringLiteral("Tipo de Listagem?"), 1);
        prompts().expectWindow(QStringLiteral("WVSPrint"), [&](QWidget &preview) {
            // The pages of the document are counted from 1, those of the vector from 0.
            const wd::print::PreviewDocument &d = static_cast<wd::printing::WVSPrint &>(preview).VP()->document();
            for (int i = 1; i <= d.pageCount(); ++i)
                paginas.push_back(d.page(i));
            // Hiding the preview lets the print command finish, so the main window can be used
            // again.
            preview.hide();
        });
        clica(w, "cmdImprimir");
        clica(w, "cmdFechar");
    });
    ASSERT_EQ(paginas.size(), 2u);
    const auto linhasDe = [](const wd::print::Page &page) {
        int n = 0;
        // The space and the small initial keep the column heading "Ficheiro" out of the count.
        for (const QString &t : wd::test::textList(page))
            n += t.startsWith(QStringLiteral("ficheiro ")) ? 1 : 0;
        return n;
    };
    EXPECT_EQ(linhasDe(paginas[0]), 40);
    EXPECT_EQ(linhasDe(paginas[1]), 1);
    // Company, column heading and foot are looked for on both pages, because a page with a single
    // line still needs its complete frame.
    for (const auto &page : paginas) {
        const auto *empresa = wd::test::findText(page, QStringLiteral("Serviços do Norte, Lda"));
        ASSERT_NE(empresa, nullptr);
        EXPECT_NEAR(wd::test::deviceBox(*empresa).bottom(), 8, 0.1);
        const auto *ficheiro = wd::test::findText(page, QStringLiteral("Ficheiro"));
        ASSERT_NE(ficheiro, nullptr);
        EXPECT_NEAR(wd::test::deviceBox(*ficheiro).left(), 106, 0.1);
        EXPECT_NEAR(wd::test::deviceBox(*ficheiro).bottom(), 35, 0.1);
        EXPECT_NE(wd::test::findTextStarting(page, QStringLiteral("Processado por Computador")), nullptr);
    }
    // The last line of the first page at Y 196, the first of the second at 40.
    const auto *ultima = wd::test::findText(paginas[0], QStringLiteral("ficheiro 1"));
    ASSERT_NE(ultima, nullptr);
    EXPECT_NEAR(wd::test::deviceBox(*ultima).bottom(), 196, 0.1);
    const auto *so = wd::test::findText(paginas[1], QStringLiteral("ficheiro 0"));
    ASSERT_NE(so, nullptr);
    EXPECT_NEAR(wd::test::deviceBox(*so).bottom(), 40, 0.1);
}

TEST_F(JanelaSegurancas, TheRestoreWarningBlinksOnForThreeTicksOffForOne)
{
    abre([&](frmSegurancas &w) {
        auto *aviso = controlo<QWidget>(w, "fraModoReposicao");
        auto *relogio = w.findChild<wd::forms::Timer *>(QStringLiteral("tmrTmer"));
        ASSERT_NE(relogio, nullptr);
        // The timer must stand still in backup mode; it is the choice of the restore that starts
        // it.
        EXPECT_FALSE(relogio->isRunning());
        QTest::mouseClick(controlo<QRadioButton>(w, "optReposicao"), Qt::LeftButton);
        settle();
        EXPECT_TRUE(relogio->isRunning());
        EXPECT_EQ(relogio->interval(), 500);
        EXPECT_TRUE(controlo<QPushButton>(w, "cmdReposicao")->isVisible());
        EXPECT_FALSE(controlo<QPushButton>(w, "cmdSeguranca")->isVisible());
        // The two buttons share one place and take turns being visible, so the window looks the
        // same apart from the text.
        EXPECT_EQ(controlo<QPushButton>(w, "cmdReposicao")->geometry(), controlo<QPushButton>(w, "cmdSeguranca")->geometry());
        // Two full cycles of four ticks, which shows that the counter starts again after the
        // hidden tick instead of stopping there.
        const bool visivel[] = {true, true, true, false, true, true, true, false};
        for (size_t i = 0; i < std::size(visivel); ++i) {
            // The signal is raised by hand, so the test does not wait the 500 ms between ticks and
            // each check follows exactly one tick.
            Q_EMIT relogio->timer();
            EXPECT_EQ(aviso->isVisible(), visivel[i]) << "tick " << i + 1;
            if (i == 0)
                wd::test::saveScreenshot(w, QStringLiteral("backup_restore_warning"));
        }
        // Going back to the backup has to stop the timer as well as hide the warning, or the next
        // tick could show it again.
        QTest::mouseClick(controlo<QRadioButton>(w, "optSeguranca"), Qt::LeftButton);
        settle();
        EXPECT_FALSE(relogio->isRunning());
        EXPECT_FALSE(aviso->isVisible());
        EXPECT_TRUE(controlo<QPushButton>(w, "cmdSeguranca")->isVisible());
        clica(w, "cmdFechar");
    });
}

TEST_F(JanelaSegurancas, TheScheduleIsSavedForTheTickedUsers)
{
    // The option is stored in capitals here, yet the entry button must come up selected, so case
    // does not count when it is read. Saving writes it back as "Entrada".
    exec(QStringLiteral("insert into Log_DB_Agenda (Utilizador, Dias, Opcao, Hora) values ('02', 'Ter;Sex;', 'ENTRADA', '08:30')"));
    abre([&](frmSegurancas &w) {
        clica(w, "cmdAgenda");
        auto *agenda = controlo<QWidget>(w, "fraAgenda");
        ASSERT_TRUE(agenda->isVisible());
        EXPECT_FALSE(controlo<QWidget>(w, "fraGeral")->isEnabled());
        EXPECT_EQ(agenda->geometry().topLeft(), controlo<QWidget>(w, "fraGeral")->geometry().topLeft());
        // In the order of the week from Monday, so "Ter;Sex;" has to tick positions 1 and 4.
        const char *dias[] = {"chkSegunda", "chkTerca", "chkQuarta", "chkQuinta", "chkSexta", "chkSabado", "chkDomingo"};
        QList<bool> marcados;
        for (const char *d : dias)
            marcados << controlo<QCheckBox>(w, d)->isChecked();
        EXPECT_EQ(marcados, (QList<bool>{false, true, false, false, true, false, false}));
        EXPECT_TRUE(controlo<QRadioButton>(w, "optEntradaPrograma")->isChecked());
        EXPECT_EQ(controlo<QLineEdit>(w, "txtHora")->text(), QStringLiteral("08:30"));
        // Row 1 is code 01 and row 2 code 02. The tick comes from the stored schedule, which has a
        // row for 02 alone.
        auto *utilizadores = controlo<wd::forms::ListView>(w, "lvwUtilizadores");
        ASSERT_EQ(utilizadores->itemCount(), 2);
        EXPECT_FALSE(utilizadores->isChecked(1)); // Supervisor
        EXPECT_TRUE(utilizadores->isChecked(2));  // Tecnico
        wd::test::saveScreenshot(w, QStringLiteral("backup_schedule"));

        // Wednesday and Saturday, at entry, from 9:30, for both users.
        for (const char *d : {"chkTerca", "chkSexta", "chkQuarta", "chkSabado"})
            QTest::mouseClick(controlo<QCheckBox>(w, d), Qt::LeftButton, {}, QPoint(4, 4));
        escreve(controlo<QLineEdit>(w, "txtHora"), QStringLiteral("9:30"));
        EXPECT_EQ(controlo<QLineEdit>(w, "txtHora")->text(), QStringLiteral("09:30"));
        utilizadores->setChecked(1, true);
        clica(w, "cmdGravar");
        EXPECT_FALSE(agenda->isVisible());
        EXPECT_TRUE(controlo<QWidget>(w, "fraGeral")->isEnabled());
        // One schedule is written for the two ticked users, a row each with the same days, option
        // and hour. The days are written in the order of the week, not in the order of the clicks.
        EXPECT_EQ(rows(QStringLiteral("select Utilizador, Dias, Opcao, Hora from Log_DB_Agenda order by Utilizador")),
                  (QList<QStringList>{{"01", QStringLiteral("Qua;Sáb;"), "Entrada", "09:30"},
                                      {"02", QStringLiteral("Qua;Sáb;"), "Entrada", "09:30"}}));

        // No day: every day; the exit; no hour: midnight.
        clica(w, "cmdAgenda");
        // The panel opens again with the days just saved, so these clicks clear them and leave no
        // day ticked.
        for (const char *d : {"chkQuarta", "chkSabado"})
            QTest::mouseClick(controlo<QCheckBox>(w, d), Qt::LeftButton, {}, QPoint(4, 4));
        QTest::mouseClick(controlo<QRadioButton>(w, "optSaidaPrograma"), Qt::LeftButton, {}, QPoint(4, 4));
        escreve(controlo<QLineEdit>(w, "txtHora"), QString());
        // Taking the tick from Supervisor must remove that user's old row as well; the query that
        // follows has no condition and must find a single row.
        utilizadores->setChecked(1, false);
        clica(w, "cmdGravar");
        EXPECT_EQ(rows(QStringLiteral("select Utilizador, Dias, Opcao, Hora from Log_DB_Agenda")),
                  (QList<QStringList>{{"02", "", "Saida", "00:00"}}));

        // No user: no schedule.
        clica(w, "cmdAgenda");
        // With nobody ticked the save still has work to do: it empties the table, so saving
        // replaces the whole schedule and does not just add to it.
        utilizadores->setChecked(2, false);
        clica(w, "cmdGravar");
        EXPECT_TRUE(rows(QStringLiteral("select * from Log_DB_Agenda")).isEmpty());
        clica(w, "cmdFechar");
    });
}

TEST_F(JanelaSegurancas, AFailingInsertKeepsTheScheduleThatWasSaved)
{
    // The state that has to survive. The panel loads it, so the day and user 02 are already ticked
    // when it opens.
    exec(QStringLiteral("insert into Log_DB_Agenda (Utilizador, Dias, Opcao, Hora) values ('02', 'Seg;', 'Saida', '08:30')"));
    // Two rows of the same days cannot both go in.
    exec(QStringLiteral("create unique index IDX_Teste on Log_DB_Agenda (Dias)"));
    abre([&](frmSegurancas &w) {
        clica(w, "cmdAgenda");
        // With 01 ticked too, the save has to write "Seg;" twice, and the unique index refuses the
        // second row.
        controlo<wd::forms::ListView>(w, "lvwUtilizadores")->setChecked(1, true);
        prompts().expectWindow(QStringLiteral("frmMsgINFORMA"), [](QWidget &box) {
            // The end of the title names the operation that failed, which tells this error box
            // apart from one raised elsewhere.
            EXPECT_TRUE(box.windowTitle().endsWith(QStringLiteral(" -> Gravar"))) << box.windowTitle().toStdString();
            box.close();
        });
        clica(w, "cmdGravar");
        // The panel stays open so the user's choices are not lost, and the transaction must be
        // closed, or later work on the connection would be caught in it.
        EXPECT_TRUE(controlo<QWidget>(w, "fraAgenda")->isVisible());
        EXPECT_FALSE(wd::gEmTransaccao());
        clica(w, "cmdVoltar");
        clica(w, "cmdFechar");
    });
    // The single row of before is back: whatever the save removed or inserted ahead of the error
    // was undone together.
    EXPECT_EQ(rows(QStringLiteral("select Utilizador, Dias from Log_DB_Agenda")), (QList<QStringList>{{"02", "Seg;"}}));
}

// The automatic mode: "&Fechar" without a backup says so in the history; the
// close box writes nothing; a completed backup closes the window by itself;
// a failed one leaves it open with its message.
TEST_F(JanelaSegurancas, TheAutomaticModeRecordsWhatBecameOfTheBackup)
{
    // The stored form of "each day from midnight at entry": no days and 00:00, the values the
    // schedule test sees written for empty choices.
    exec(QStringLiteral("insert into Log_DB_Agenda (Utilizador, Dias, Opcao, Hora) values ('01', '', 'Entrada', '00:00')"));
    pastaGuardada(pasta());
    // Opens the window in automatic mode and then destroys it, so each of the four rounds starts
    // with a new window and none of the state of the last one.
    const auto automatico = [&](std::function<void(frmSegurancas &)> pessoa) {
        abre(pessoa, QStringLiteral("AUTO"), QStringLiteral("Entrada"));
        wd::forms::FormRegistry::instance().clear();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    };
    automatico([&](frmSegurancas &w) {
        EXPECT_FALSE(controlo<QRadioButton>(w, "optReposicao")->isVisible());
        EXPECT_FALSE(controlo<QPushButton>(w, "cmdAgenda")->isVisible());
        clica(w, "cmdFechar");
    });
    // The notice of the missing backup goes into the file column, so the row has the same shape as
    // that of a real backup.
    EXPECT_EQ(linhasLog(), (QList<QStringList>{{QStringLiteral("Segurança"), "2026-12-16", "10:15",
                                                QStringLiteral("Segurança não efectuada (cancelada)!"), "01"}}));
    // Still one row after closing by the close box: that way out is not recorded, unlike
    // "&Fechar".
    automatico([&](frmSegurancas &w) { w.close(); });
    EXPECT_EQ(linhasLog().size(), 1);
    automatico([&](frmSegurancas &w) {
        escolhe(QStringLiteral("Confirma?"), 2);
        prompts().expectMessage(QStringLiteral("Exportação Terminada!"), wd::forms::vbOK);
        clica(w, "cmdSeguranca");
        // Checked right after the click: the window is already closed without "&Fechar", which
        // would have written a cancelled row.
        EXPECT_FALSE(w.isVisible());
    });
    ASSERT_EQ(linhasLog().size(), 2);
    EXPECT_EQ(linhasLog()[1][3], pasta() + QStringLiteral("/ExportVEVODED0001.zip"));
    // The same text the format refuses in the failure test, used here to make the fourth round
    // fail.
    exec(QStringLiteral("insert into Clientes (Codigo, Descricao) values ('2', N'Łódź')"));
    automatico([&](frmSegurancas &w) {
        escolhe(QStringLiteral("Confirma?"), 2);
        prompts().expectMessage(QStringLiteral("A Operação não chegou ao Fim!"), wd::forms::vbOK);
        clica(w, "cmdSeguranca");
        EXPECT_TRUE(w.isVisible());
        // A failed backup counts as none, so leaving by "&Fechar" records the cancellation, the
        // third row.
        clica(w, "cmdFechar");
    });
    ASSERT_EQ(linhasLog().size(), 3);
    EXPECT_EQ(linhasLog()[2][3], QStringLiteral("Segurança não efectuada (cancelada)!"));
}

} // namespace
} // namespace frm_segurancas_test

namespace frm_segurancas_reposicao_test {
namespace {

using wd::backup::frmSegurancas;
using wd::test::settle;

// Adds what a restore needs to the shared fixture: an archive with a chosen identity and a short
// view of the customers to show whether data changed.
class JanelaReposicao : public frm_segurancas_test::JanelaSegurancasBase {
protected:
    // A backup of the company in the chosen folder, its control file saying
    // what is given.
    void arquivoDaEmpresa(const QString &codigo, const QString &nome, const QString &ano)
    {
        const QString controlo = tempFile(QStringLiteral("controlo.xml"));
        wd::backup::gravaFicheiroControlo(wd::gConnEmpresa(), controlo, codigo, nome, ano);
        wd::backup::CImportExportXML x;
        configura(x);
        x.setStripExcludeTables(QStringLiteral("lock,dtproperties"));
        const QString trabalho = tempFile(QStringLiteral("trabalho"));
        QDir().mkpath(trabalho);
        x.setPastaTemporaria(trabalho);
        // The place and name where the window looks for the archive of company 0001, whatever code
        // the control file states.
        x.setZipFileName(arquivo());
        // Under the name the window gives it.
        const QString nomeCerto = QDir(trabalho).filePath(wd::backup::kFicheiroControlo);
        // QFile::copy does not overwrite, so a second call in the same test would keep the control
        // file of the first one.
        QFile::copy(controlo, nomeCerto);
        // Given before the export starts, so that the control file goes into the same archive as
        // the tables.
        x.setAddFiles({nomeCerto});
        ASSERT_TRUE(x.ExportDataBin(false));
    }
    // Each customer as "code|description" in the order of NumRegisto, which lets a test compare
    // the whole table with a short list.
    QStringList clientes()
    {
        QStringList out;
        for (const QStringList &l : rows(QStringLiteral("select Codigo, Descricao from Clientes order by NumRegisto")))
            out << l.join(u'|');
        return out;
    }
    // "&Reposição" chosen and pressed, as a person does.
    void repoe(frmSegurancas &w)
    {
        QTest::mouseClick(controlo<QRadioButton>(w, "optReposicao"), Qt::LeftButton);
        settle();
        clica(w, "cmdReposicao");
    }
};

TEST_F(JanelaReposicao, ARestoreNeedsAFolderAndAYes)
{
    abre([&](frmSegurancas &w) {
        prompts().expectWindow(QStringLiteral("Indique a localização dos ficheiros:"),
                               [](QWidget &d) { static_cast<QDialog &>(d).reject(); });
        clica(w, "cmdPath_Files");
        prompts().expectMessage(QStringLiteral("Não definiu a localização dos ficheiros!"), wd::forms::vbOK);
        repoe(w);
        // "Não" stops before anything: not even the closing message.
        w.findChild<QLineEdit *>(QStringLiteral("txtPath_Files"))->setText(pasta());
        escolhe(QStringLiteral("Confirma a Reposição da Base de Dados?"), 1);
        // The window is still in restore mode from the first attempt, so the button can be pressed
        // without choosing the option again.
        clica(w, "cmdReposicao");
        EXPECT_TRUE(controlo<QWidget>(w, "fraGeral")->isEnabled());
        clica(w, "cmdFechar");
    });
    EXPECT_TRUE(linhasLog().isEmpty());
}

// With no archive in the folder the run stops at the control file, whatever
// an earlier run left in the temporary folder.
TEST_F(JanelaReposicao, AMissingArchiveIsNeverTakenFromLeftovers)
{
    // The customer that must still be there at the end, the proof that no table was touched.
    exec(QStringLiteral("insert into Clientes (Codigo, Descricao) values ('1', 'Actual')"));
    writeTempFile(QStringLiteral("VEVODEDInfo.xml"), QByteArray("<xml/>"));
    // The length is given because the data is made of zero bytes, and without it the constructor
    // would stop at the first one and give an empty array.
    writeTempFile(QStringLiteral("PravenorClientes.dat"), QByteArray("\x00\x00", 2));
    pastaGuardada(pasta());
    abre([&](frmSegurancas &w) {
        escolhe(QStringLiteral("Confirma a Reposição da Base de Dados?"), 2);
        prompts().expectMessage(QStringLiteral("Não existe ficheiro de controle ou a origem não contém ficheiros válidos"),
                                wd::forms::vbOK);
        // Once the first question has been answered with yes, the closing message appears even if
        // the run stopped early. It therefore says nothing about success; feito() does.
        prompts().expectMessage(QStringLiteral("Operação Terminada!"), wd::forms::vbOK);
        repoe(w);
        EXPECT_FALSE(w.feito());
        EXPECT_TRUE(controlo<QWidget>(w, "fraGeral")->isEnabled());
        clica(w, "cmdFechar");
    });
    EXPECT_EQ(clientes(), QStringList{QStringLiteral("1|Actual")});
    EXPECT_TRUE(linhasLog().isEmpty());
}

// Another company's archive under this company's name: the name and code
// warnings, and after "Sim" the restore; the history as it was, each row with
// its own workstation and program, and the restore's row.
TEST_F(JanelaReposicao, AnotherCompanysArchiveWarnsAndIsRestoredAfterYes)
{
    // The open year differs from the 2025 given to the archive below, which brings up the first of
    // the warnings.
    wd::parametrosGerais().gAnoEmAberto = QStringLiteral("2026");
    exec(QStringLiteral("insert into Clientes (Codigo, Descricao) values ('1', 'Da cópia')"));
    arquivoDaEmpresa(QStringLiteral("0002"), QStringLiteral("Outra Empresa, Lda"), QStringLiteral("2025"));
    // After the archive is made the first customer is changed and a second one added. A correct
    // restore has to bring the old text back and also remove the extra row.
    exec(QStringLiteral("update Clientes set Descricao = 'Mudado'"));
    exec(QStringLiteral("insert into Clientes (Codigo, Descricao) values ('2', 'Depois')"));
    // These rows are newer than the archive and cannot come from it, so finding them at the end
    // shows that the history was carried across the restore. Workstations POSTO1 to POSTO3 differ
    // so that a single value written to all of them would show.
    for (int i = 1; i <= 3; ++i)
        historico(QStringLiteral("Segurança"), QStringLiteral("2026-12-1%1").arg(i), QStringLiteral("09:0%1").arg(i),
                  QStringLiteral("02"), QStringLiteral("copia%1").arg(i), QStringLiteral("POSTO%1").arg(i));
    pastaGuardada(pasta());
    abre([&](frmSegurancas &w) {
        escolhe(QStringLiteral("Confirma a Reposição da Base de Dados?"), 2);
        prompts().expectMessage(QStringLiteral("Os anos são diferentes. Não deve Importar"), wd::forms::vbOK);
        prompts().expectMessage(QStringLiteral("Os nomes são diferentes. Não deve Importar"), wd::forms::vbOK);
        prompts().expectMessage(QStringLiteral("Os codigos são diferentes. Não deve Importar"), wd::forms::vbOK);
        escolhe(QStringLiteral("Reconfirma a Reposição da Base de Dados?"), 1);
        prompts().expectMessage(QStringLiteral("Nos dados importados não consta a tabela"), wd::forms::vbOK);
        double maximo = 0;
        prompts().expectMessage(QStringLiteral("Operação Terminada!"), [&](const wd::forms::Prompt &) {
            // Read while the closing message is open, with the run not yet ended and the bar still
            // as the run set it.
            maximo = controlo<wd::forms::ProgressBar>(w, "prgSatus")->max();
            wd::test::saveScreenshot(w, QStringLiteral("backup_restore_done"));
            return wd::forms::vbOK;
        });
        repoe(w);
        // Two steps for each table and five more for the run; with 10 tables the maximum would be
        // 25.
        EXPECT_EQ(maximo, 2 * w.totalTabelas() + 5);
        // The three warnings in their order.
        QStringList avisos;
        // The expected prompts above do not by themselves prove an order, so it is read from the
        // record. The second word tells them apart: "Os anos são diferentes" gives "anos".
        for (const auto &r : prompts().records())
            if (r.text.contains(QStringLiteral("diferentes")))
                avisos << r.text.section(u' ', 1, 1);
        EXPECT_EQ(avisos, (QStringList{QStringLiteral("anos"), QStringLiteral("nomes"), QStringLiteral("codigos")}));
        EXPECT_TRUE(w.feito());
        // The three rows carried over and the one of the restore itself.
        EXPECT_EQ(controlo<wd::forms::ListView>(w, "lvwHistorico")->itemCount(), 4);
        clica(w, "cmdFechar");
    });
    // The company's connection has to be usable after the restore, as the rest of the program
    // works with it.
    EXPECT_EQ(wd::gConnEmpresa().State(), wd::ado::adStateOpen);
    EXPECT_EQ(clientes(), QStringList{QStringLiteral("1|Da cópia")});
    // The full row is compared here. The old rows keep their own workstation and program, while
    // the new one takes those of the running program.
    EXPECT_EQ(rows(QStringLiteral("select Accao, Data, Hora, Ficheiro, Utilizador, Posto, Modulo from Log_DB order by NumRegisto")),
              (QList<QStringList>{
                  {QStringLiteral("Segurança"), "2026-12-11", "09:01", "copia1", "02", "POSTO1", "WPravenor"},
                  {QStringLiteral("Segurança"), "2026-12-12", "09:02", "copia2", "02", "POSTO2", "WPravenor"},
                  {QStringLiteral("Segurança"), "2026-12-13", "09:03", "copia3", "02", "POSTO3", "WPravenor"},
                  {QStringLiteral("Reposição"), "2026-12-16", "10:15", pasta() + QStringLiteral("/ExportVEVODED0001.zip"), "01",
                   wd::Ravo::gNomePosto(), wd::appName()}}));
}

TEST_F(JanelaReposicao, NoAtTheReconfirmationChangesNothing)
{
    wd::parametrosGerais().gAnoEmAberto = QStringLiteral("2026");
    exec(QStringLiteral("insert into Clientes (Codigo, Descricao) values ('1', 'Da cópia')"));
    // Code, name and year match the open company, so no warning is queued and the run goes from
    // the first question to the second.
    arquivoDaEmpresa(QStringLiteral("0001"), wd::gNomeEmpresa(), QStringLiteral("2026"));
    exec(QStringLiteral("update Clientes set Descricao = 'Mudado'"));
    pastaGuardada(pasta());
    abre([&](frmSegurancas &w) {
        escolhe(QStringLiteral("Confirma a Reposição da Base de Dados?"), 2);
        escolhe(QStringLiteral("Reconfirma a Reposição da Base de Dados?"), 2);
        prompts().expectMessage(QStringLiteral("Operação Terminada!"), wd::forms::vbOK);
        repoe(w);
        EXPECT_FALSE(w.feito());
        clica(w, "cmdFechar");
    });
    // The changed text, not the one in the archive, shows that the refusal came before any table
    // was replaced.
    EXPECT_EQ(clientes(), QStringList{QStringLiteral("1|Mudado")});
    EXPECT_TRUE(linhasLog().isEmpty());
}

// An archive the suite's Windows programs made: its control file without
// NewStruct, its dump of the older layout, zipped by zip itself.
TEST_F(JanelaReposicao, AnOlderArchiveOfTheSuiteKeepsTheDecimals)
{
    exec(QStringLiteral("create table Precos (NumRegisto numeric(18,0) identity(1,1) not null, Codigo varchar(10) null, "
                        "Preco numeric(18,2) null)"));
    // A row that is not in the archive; it must be gone after the restore.
    exec(QStringLiteral("insert into Precos (Codigo, Preco) values ('velho', 1)"));
    // Writes a text with its length in front as two bytes, low byte first: "Codigo" becomes 06 00
    // and then its six letters. The high byte is fixed at zero, enough for the short names used
    // here.
    const auto campo = [](const QByteArray &t) { return QByteArray(1, char(t.size())) + QByteArray(1, '\0') + t; };
    const auto hexa = [](const char *t) { return QByteArray::fromHex(QByteArray(t).replace(' ', "")); };
    const QByteArray dump = hexa("02 00") + campo("Codigo") + campo("varchar") + hexa("0a 00 00 00") + campo("Preco")
                            + campo("numeric") + hexa("12 00 00 00") + campo("Codigo") + hexa("08 00") + campo("A")
                            + hexa("c8 00") + campo("Preco") + hexa("0e 00 02 00 00 00 00 00 d5 04 00 00 00 00 00 00 83 00");
    wd::xmlpersist::Table controlo;
    // Just three columns: the missing NewStruct is what makes the restore read the dump in the
    // older layout.
    for (const char *c : {"codigo", "Nome", "Ano"})
        controlo.columns << wd::xmlpersist::Column::of(QString::fromLatin1(c), wd::db::AdoType::VarChar, 100);
    controlo.rows << QList<wd::Variant>{wd::Variant(QStringLiteral("0001")), wd::Variant(wd::gNomeEmpresa()),
                                        wd::Variant(QStringLiteral("2026"))};
    const QString origem = tempFile(QStringLiteral("windows"));
    QDir().mkpath(origem);
    wd::xmlpersist::saveAdoXml(controlo, QDir(origem).filePath(QStringLiteral("VEVODEDInfo.xml")));
    QFile f(QDir(origem).filePath(QStringLiteral("PravenorPrecos.dat")));
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(dump);
    f.close();
    QProcess zip;
    // Run inside the folder and given bare names, so the entries carry no path and are found under
    // the names the restore looks for.
    zip.setWorkingDirectory(origem);
    zip.start(QStringLiteral("zip"), {QStringLiteral("-q"), arquivo(), QStringLiteral("VEVODEDInfo.xml"), QStringLiteral("PravenorPrecos.dat")});
    // False too when the program cannot be started, so this test needs a zip command on the
    // machine; the limit is thirty seconds.
    ASSERT_TRUE(zip.waitForFinished(30000));
    ASSERT_EQ(zip.exitCode(), 0);
    wd::parametrosGerais().gAnoEmAberto = QStringLiteral("2026");
    pastaGuardada(pasta());
    abre([&](frmSegurancas &w) {
        escolhe(QStringLiteral("Confirma a Reposição da Base de Dados?"), 2);
        escolhe(QStringLiteral("Reconfirma a Reposição da Base de Dados?"), 1);
        prompts().expectMessage(QStringLiteral("Nos dados importados não consta a tabela"), wd::forms::vbOK);
        prompts().expectMessage(QStringLiteral("Operação Terminada!"), wd::forms::vbOK);
        repoe(w);
        EXPECT_TRUE(w.feito());
        clica(w, "cmdFechar");
    });
    // The two decimals must come through exactly: 12.37, neither rounded nor shifted.
    EXPECT_EQ(rows(QStringLiteral("select Codigo, Preco from Precos")), (QList<QStringList>{{"A", "12.37"}}));
    wd::ado::Recordset rs = wd::gConnEmpresa().Execute(QStringLiteral("select Preco from Precos"));
    // The column keeps its declaration, numeric(18,2), so the restore did not rebuild it with
    // another type while filling it.
    EXPECT_EQ(rs.Fields(0).Precision(), 18);
    EXPECT_EQ(rs.Fields(0).NumericScale(), 2);
}

// A control file without rows stops the run before anything changes.
TEST_F(JanelaReposicao, AnEmptyControlFileStopsTheRun)
{
    wd::xmlpersist::Table vazio;
    // The columns are complete, NewStruct included, so the lack of rows is the one thing wrong
    // with this file.
    for (const char *c : {"codigo", "Nome", "Ano", "NewStruct"})
        vazio.columns << wd::xmlpersist::Column::of(QString::fromLatin1(c), wd::db::AdoType::VarChar, 100);
    const QString origem = tempFile(QStringLiteral("vazio"));
    QDir().mkpath(origem);
    wd::xmlpersist::saveAdoXml(vazio, QDir(origem).filePath(QStringLiteral("VEVODEDInfo.xml")));
    {
        // Its own block, so that the archive is finished and the writer gone before the window
        // opens the file.
        wd::files::ZipWriter z(arquivo(), 7);
        z.addFile(QStringLiteral("VEVODEDInfo.xml"), QDir(origem).filePath(QStringLiteral("VEVODEDInfo.xml")),
                  QDateTime::currentDateTime());
        z.close();
    }
    exec(QStringLiteral("insert into Clientes (Codigo, Descricao) values ('1', 'Actual')"));
    pastaGuardada(pasta());
    abre([&](frmSegurancas &w) {
        escolhe(QStringLiteral("Confirma a Reposição da Base de Dados?"), 2);
        prompts().expectMessage(QStringLiteral("O ficheiro de controle está vazio!\nNão vai ser possivel importar os dados!"),
                                wd::forms::vbOK);
        prompts().expectMessage(QStringLiteral("Operação Terminada!"), wd::forms::vbOK);
        repoe(w);
        clica(w, "cmdFechar");
    });
    // The archive holds no table at all, so a run that went on and emptied the tables first would
    // lose this customer.
    EXPECT_EQ(clientes(), QStringList{QStringLiteral("1|Actual")});
}

// A restore that fails rolls everything back: no history rewritten, no
// "Reposição" row; the class's message, then the closing one.
TEST_F(JanelaReposicao, AFailedRestoreLeavesTheHistoryAsItWas)
{
    wd::parametrosGerais().gAnoEmAberto = QStringLiteral("2026");
    exec(QStringLiteral("insert into Clientes (Codigo, Descricao) values ('1', 'Da cópia')"));
    arquivoDaEmpresa(QStringLiteral("0001"), wd::gNomeEmpresa(), QStringLiteral("2026"));
    // The archive's customer no longer goes into its column: a text into a number.
    exec(QStringLiteral("delete from Clientes"));
    // The rows are deleted first, because the server could not convert "Da cópia" to a number and
    // would refuse the change of type. The archive still holds that text, so it is the restore
    // that fails on it.
    exec(QStringLiteral("alter table Clientes alter column Descricao int null"));
    // A value that fits the new type, and different from the archive, so its return shows that the
    // transaction was undone.
    exec(QStringLiteral("insert into Clientes (Codigo, Descricao) values ('9', 7)"));
    // POSTO9 makes the row recognisable: had the history been written again with this machine's
    // name, the last check would show it.
    historico(QStringLiteral("Segurança"), QStringLiteral("2026-12-15"), QStringLiteral("18:00"), QStringLiteral("02"),
              QStringLiteral("copia"), QStringLiteral("POSTO9"));
    pastaGuardada(pasta());
    abre([&](frmSegurancas &w) {
        escolhe(QStringLiteral("Confirma a Reposição da Base de Dados?"), 2);
        escolhe(QStringLiteral("Reconfirma a Reposição da Base de Dados?"), 1);
        prompts().expectMessage(QStringLiteral("Transferência Abortada!"), wd::forms::vbOK);
        prompts().expectMessage(QStringLiteral("Operação Terminada!"), wd::forms::vbOK);
        repoe(w);
        EXPECT_FALSE(w.feito());
        clica(w, "cmdFechar");
    });
    // The failure must not leave the company's connection closed, since the program goes on with
    // it.
    EXPECT_EQ(wd::gConnEmpresa().State(), wd::ado::adStateOpen);
    EXPECT_EQ(clientes(), QStringList{QStringLiteral("9|7")});
    EXPECT_EQ(rows(QStringLiteral("select Accao, Posto from Log_DB")), (QList<QStringList>{{QStringLiteral("Segurança"), "POSTO9"}}));
}

} // namespace
} // namespace frm_segurancas_reposicao_test
