// The free-file window: a person sends a file to a partner, and opens,
// views and confirms a received one; names that would leave the temporary
// folder, programs, and other companies' rows are refused.

#include "janelas_troca_fixture.h"

#include "exchange/windows/ficheiro_recebido.h"
#include "exchange/windows/frm_com_net_manda_ficheiros.h"
#include "platform/forms/constants.h"
#include "platform/runtime/files.h"
#include "ui/dialogs/msg_box.h"
#include "ui/search/wpesquisa_nova.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QFileDialog>
#include <QFileInfo>
#include <QScopeGuard>

namespace frm_com_net_manda_ficheiros_test {

using wd::exchange::frmComNetMandaFicheiros;
using wd::exchange::frmQueltComNet_Exporta;
using wd::test::JanelasTrocaTest;

// The form names serve as keys: the prompt script finds a window by them and isLoaded asks by
// them. kJanela is also the settings section where the last path is kept.
const QString kJanela = QString::fromLatin1(frmComNetMandaFicheiros::FormName);
const QString kExporta = QString::fromLatin1(frmQueltComNet_Exporta::FormName);
const QString kFiltro = QStringLiteral("Seleccione um ficheiro (*.*)");
const QString kConfirma = QString::fromUtf8("Confirma a recepção do ficheiro?");

// Each test gets extra partner rows, a TEMP folder of its own and a recording opener in place of
// the real one. Viewing a received file therefore leaves its traces in m_temp and m_abertos, where
// a test can read them, and starts no desktop program.
class MandaFicheiros : public JanelasTrocaTest {
protected:
    void SetUp() override
    {
        JanelasTrocaTest::SetUp();
        // F002 has an empty exchange code, so it is a supplier but no partner; the lookup and the
        // "..." grid must both leave it out. The delegate 0007 has the code DEL07 for the third
        // kind of partner.
        exec(QStringLiteral("insert into Fornece (Codigo,Descricao,ID_QueltComNet) values ('F002','Sem troca','')"));
        exec(QStringLiteral("insert into Delegados (Codigo,Descricao,ID_QueltComNet) values ('0007','Delegado Sete',"
                            "'DEL07')"));
        m_temp = tempFile(QStringLiteral("temp"));
        QDir().mkpath(m_temp);
        // The environment belongs to the whole process, so the old value is kept for TearDown;
        // otherwise later tests would go on using this test's folder.
        m_tempAntes = qgetenv("TEMP");
        qputenv("TEMP", QFile::encodeName(m_temp));
        // The opener is a replaceable function held behind a reference. The old one is copied
        // before the assignment, because the new one overwrites it in place.
        m_abreAntes = wd::exchange::abreFicheiroRecebido();
        wd::exchange::abreFicheiroRecebido() = [this](const QString &caminho) { m_abertos << caminho; };
    }
    void TearDown() override
    {
        // The recording opener holds a pointer to this fixture, so it must be gone before the
        // fixture is destroyed.
        wd::exchange::abreFicheiroRecebido() = m_abreAntes;
        qputenv("TEMP", m_tempAntes);
        JanelasTrocaTest::TearDown();
    }

    // Looked up at each call instead of being kept: closing unloads the window, and a reference
    // taken earlier must not be used after that.
    frmComNetMandaFicheiros &janela() { return wd::forms::global<frmComNetMandaFicheiros>(); }
    // Shows the window without blocking, so the test goes on to drive it directly. veRegisto is
    // the other way in, where the call returns only after the window has closed.
    frmComNetMandaFicheiros &abre()
    {
        frmComNetMandaFicheiros &j = janela();
        j.showForm();
        wd::test::showActive(j);
        return j;
    }
    // A person clicks into a box, types and leaves it with Tab.
    static void escreveESai(QWidget &j, const char *caixa, const QString &texto)
    {
        auto *t = em<QLineEdit>(j, caixa);
        // The lookup and the path check run when the box loses focus, so the window must be active
        // and the box must really have the focus before the typing starts.
        wd::test::showActive(j);
        wd::test::focusOn(t);
        // Select and delete clear what an earlier step left, so the new text replaces it instead
        // of being added to it.
        t->selectAll();
        QTest::keyClick(t, Qt::Key_Delete);
        wd::test::typeText(t, texto);
        QTest::keyClick(t, Qt::Key_Tab);
        settle();
    }
    // Writes the bytes as they are, without text mode, and returns the full path. The QFile closes
    // as it goes out of scope, so the content is on disk before the caller uses the path.
    QString ficheiro(const QString &nome, const QByteArray &bytes)
    {
        const QString caminho = tempFile(nome);
        QFile f(caminho);
        EXPECT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(bytes);
        return caminho;
    }
    // An inbox row of the exchange database; its number.
    qint32 recebido(const QString &receptor, const QString &tipo, const QString &emissor, const QString &nome,
                    const QByteArray &anexo)
    {
        // The condition 1=0 matches no row: the recordset opens empty but with the columns of the
        // table, which is all AddNew needs.
        wd::ado::Connection conn = troca();
        wd::ado::Recordset rs;
        rs.Open(QStringLiteral("Select * from FicheirosRecebe where 1=0"), conn, wd::ado::adOpenDynamic,
                wd::ado::adLockOptimistic);
        rs.AddNew();
        rs(QStringLiteral("Receptor")).setValue(receptor);
        rs(QStringLiteral("Tipo")).setValue(tipo);
        rs(QStringLiteral("Emissor")).setValue(emissor);
        rs(QStringLiteral("Conteudo")).setValue(QStringLiteral("conteudo"));
        rs(QStringLiteral("NomeFicheiro1")).setValue(nome);
        rs(QStringLiteral("Anexo1")).setValue(wd::Variant(anexo));
        // The row starts as not confirmed. Utilizador and DataSys are not set, so an untouched row
        // reads back through estado as N and two empty texts.
        rs(QStringLiteral("Processada")).setValue(QStringLiteral("N"));
        rs.Update();
        rs.Close();
        // The row just added has the highest number, so max gives its key. This holds as long as
        // the numbers grow and nothing else inserts in between.
        return rows(QStringLiteral("select max(numregisto) from FicheirosRecebe"), conn).value(0).value(0).toInt();
    }
    // Reads the three columns that a confirmation changes. The result is a list of rows, so a row
    // that is gone gives an empty list and a failed comparison, not an access out of range.
    QList<QStringList> estado(qint32 numero)
    {
        return rows(QStringLiteral("select Processada,Utilizador,DataSys from FicheirosRecebe where numregisto=%1")
                        .arg(numero),
                    troca());
    }
    // AbrirRegisto with `pessoa` acting in the shown window.
    void veRegisto(qint32 numero, std::function<void(QWidget &)> pessoa)
    {
        // The script must be queued before AbrirRegisto, which does not return until the window
        // has closed. `pessoa` runs inside that call and has to close the window itself; it may
        // capture the caller's locals by reference for the same reason.
        prompts().expectWindow(kJanela, std::move(pessoa));
        janela().AbrirRegisto(numero);
        // Checked after each view, so that the next one is known to start from a new window and
        // not from fields left by this one.
        EXPECT_FALSE(wd::forms::isLoaded(kJanela));
    }
    // Queues the answer to the search grid: it collects the codes on offer, then picks one.
    // `codigos` is filled only when the grid opens, so the caller's list must still exist then.
    // `escolha` counts from 1.
    void esperaGrelha(QStringList &codigos, int escolha)
    {
        prompts().expectWindow(QString::fromLatin1(wd::ui::WPesquisaNOVA::FormName), [&codigos, escolha](QWidget &w) {
            auto &grelha = static_cast<wd::ui::WPesquisaNOVA &>(w);
            QApplication::setActiveWindow(&grelha);
            QCoreApplication::processEvents();
            // List items count from 1 but model rows from 0, hence the minus one below: choice 1
            // is item 1 and model row 0.
            for (int i = 1; i <= grelha.lista()->itemCount(); ++i)
                codigos << grelha.lista()->text(i);
            auto *lista = grelha.lista();
            const QRect r = lista->visualRect(lista->model()->index(escolha - 1, 1));
            // The click selects the row and the double click takes it.
            QTest::mouseClick(lista->viewport(), Qt::LeftButton, {}, r.center());
            QTest::mouseDClick(lista->viewport(), Qt::LeftButton, {}, r.center());
            QCoreApplication::processEvents();
        });
    }
    // Queues the answer to the file dialog; an empty text stands for cancelling it. The dialog is
    // found by its title, which is the filter text.
    void esperaFicheiro(const QString &escolhido)
    {
        prompts().expectWindow(kFiltro, [escolhido](QWidget &w) {
            auto &dialogo = static_cast<QFileDialog &>(w);
            if (escolhido.isEmpty()) {
                static_cast<QDialog &>(dialogo).reject();
                return;
            }
            // Typed into the name box, as a person does.
            auto *nome = dialogo.findChild<QLineEdit *>(QStringLiteral("fileNameEdit"));
            ASSERT_NE(nome, nullptr);
            nome->setText(escolhido);
            // QFileDialog makes done protected, so the call goes through the QDialog base, where
            // it is public; being virtual, it still runs the dialog's own version. Calling done
            // directly also skips the checks that accept would make on the name.
            static_cast<QDialog &>(dialogo).done(QDialog::Accepted);
        });
    }

    QString m_temp;
    QByteArray m_tempAntes;
    wd::exchange::AbreFicheiro m_abreAntes;
    // The paths handed to the opener, in order. Empty means that nothing was opened.
    QStringList m_abertos;
};

// Follows one send from start to end in a single window: partner, path, note, export, close. The
// order matters, as each step relies on what the step before it left in the boxes.
TEST_F(MandaFicheiros, APersonSendsAFileToASupplier)
{
    // The length is given because the data starts with a zero byte, where a plain literal would
    // end: 3 bytes and 20 letters make 23. The literal is split after \xFF because the c that
    // follows is a hex digit and would be read as part of the escape.
    const QByteArray bytes("\x00\x01\xFF" "conteudo do ficheiro", 23);
    const QString caminho = ficheiro(QStringLiteral("proposta.pdf"), bytes);
    frmComNetMandaFicheiros &j = abre();
    EXPECT_EQ(j.windowTitle(), QString::fromUtf8("Envio/Recepção de ficheiros entre Clientes QEM"));
    EXPECT_TRUE(em<QPushButton>(j, "optCliente")->isChecked());
    EXPECT_FALSE(em<QPushButton>(j, "cmdVisualizar")->isVisible());

    // A customer typed, then the kind changed: the partner goes.
    escreveESai(j, "txtCliente", QStringLiteral("C001"));
    EXPECT_EQ(texto(j, "lblCliente"), QString::fromUtf8("João Cliente"));
    EXPECT_EQ(texto(j, "lblID_QueltComNet"), QStringLiteral("CLI01"));
    // A code has a meaning only within its own kind of partner, so changing the kind must clear
    // the code, the name and the exchange code together.
    clica(j, "optFornecedor");
    EXPECT_TRUE(em<QPushButton>(j, "optFornecedor")->isChecked());
    EXPECT_FALSE(em<QPushButton>(j, "optCliente")->isChecked());
    EXPECT_EQ(texto(j, "txtCliente"), QString());
    EXPECT_EQ(texto(j, "lblCliente"), QString());
    EXPECT_EQ(texto(j, "lblID_QueltComNet"), QString());

    // Typed and left: name and exchange code.
    escreveESai(j, "txtCliente", QStringLiteral("F001"));
    EXPECT_EQ(texto(j, "lblCliente"), QStringLiteral("Fornecedor Um"));
    EXPECT_EQ(texto(j, "lblID_QueltComNet"), QStringLiteral("FOR01"));
    // "...": only partners are offered; the choice fills code and name.
    QStringList oferecidos;
    // Queued before the click, since the click returns only once the grid has been answered. F002
    // is in the same table, yet the list must hold F001 alone.
    esperaGrelha(oferecidos, 1);
    clica(j, "cmdCliente");
    EXPECT_EQ(oferecidos, (QStringList{QStringLiteral("F001")}));
    EXPECT_EQ(texto(j, "txtCliente"), QStringLiteral("F001"));
    EXPECT_EQ(texto(j, "lblCliente"), QStringLiteral("Fornecedor Um"));

    // A missing path typed and left: the box says so and empties.
    prompts().expectMessage(QStringLiteral("Ficheiro Inexistente!"), wd::forms::vbOK);
    // The message comes from leaving the box, not from a later send, so it has to be expected
    // before the typing.
    escreveESai(j, "txtCaminho", tempFile(QStringLiteral("nao_existe.pdf")));
    EXPECT_EQ(texto(j, "txtCaminho"), QString());
    // "&C": chosen, then cancelled (empties the box), then chosen again.
    esperaFicheiro(caminho);
    clica(j, "cmdFicheiroTXT");
    EXPECT_EQ(texto(j, "txtCaminho"), caminho);
    esperaFicheiro(QString());
    clica(j, "cmdFicheiroTXT");
    EXPECT_EQ(texto(j, "txtCaminho"), QString());
    esperaFicheiro(caminho);
    clica(j, "cmdFicheiroTXT");
    wd::test::focusOn(em<QPlainTextEdit>(j, "txtObservacao"));
    wd::test::typeText(em<QPlainTextEdit>(j, "txtObservacao"), QStringLiteral("Segue a proposta"));
    wd::test::saveScreenshot(j, QStringLiteral("frmComNetMandaFicheiros_envio"));

    // "&Enviar": the export window, answered; a second click meanwhile starts nothing.
    prompts().expectWindow(kExporta, [&](QWidget &w) {
        EXPECT_EQ(em<QComboBox>(w, "cmbTipo")->currentText(), QStringLiteral("1006 - Ficheiro livre"));
        EXPECT_EQ(texto(w, "lblData"), QStringLiteral("03-02-2025"));
        clica(j, "cmdEnviar");
        clica(w, "cmdExportar");
        clica(w, "cmdFechar");
    });
    clica(j, "cmdEnviar");
    EXPECT_TRUE(prompts().failures().isEmpty());
    const QList<QStringList> linhas = caixaSaida(QStringLiteral("Tipo,Receptor,NomeFicheiro1"));
    ASSERT_EQ(linhas.size(), 1);
    // The stored name is the base name alone: the sender's folder does not travel with the file.
    EXPECT_EQ(linhas[0], (QStringList{QStringLiteral("1006"), QStringLiteral("FOR01"), QStringLiteral("proposta.pdf")}));
    wd::ado::Recordset rs = troca().Execute(QStringLiteral("select Anexo1 from FicheirosEnviar"));
    // Compared as bytes, so an attachment cut at the zero byte or converted as text would show
    // here.
    EXPECT_EQ(rs(0).Value().toBytes(), bytes);
    EXPECT_EQ(j.focusWidget(), em<QPushButton>(j, "cmdFechar"));

    // Closed in send mode without a question; the path kept for next time.
    clica(j, "cmdFechar");
    EXPECT_FALSE(wd::forms::isLoaded(kJanela));
    // The first window has been unloaded, so the path in this one can only come from the saved
    // setting.
    frmComNetMandaFicheiros &outra = abre();
    EXPECT_EQ(texto(outra, "txtCaminho"), caminho);
    // A blank box keeps the path saved before.
    em<QLineEdit>(outra, "txtCaminho")->clear();
    clica(outra, "cmdFechar");
    EXPECT_EQ(wd::settings::getSetting(wd::appName(), kJanela, QStringLiteral("CaminhoDEF")), caminho);
}

// Sending needs both a partner and a path. When either is missing the click does nothing and shows
// no message, so the test counts rows and prompts to prove that nothing happened.
TEST_F(MandaFicheiros, NothingIsSentWithoutAPartnerOrAPath)
{
    const QString caminho = ficheiro(QStringLiteral("a.txt"), "a");
    frmComNetMandaFicheiros &j = abre();
    clica(j, "optFornecedor");
    // A supplier without an exchange code is no partner: refused by the lookup.
    prompts().expectMessage(QString::fromUtf8("Fornecedor Inexistente"), wd::forms::vbOK);
    escreveESai(j, "txtCliente", QStringLiteral("F002"));
    EXPECT_EQ(texto(j, "txtCliente"), QString());
    esperaFicheiro(caminho);
    clica(j, "cmdFicheiroTXT");
    // There is a path here but no partner, since the refused code was emptied from its box.
    clica(j, "cmdEnviar");
    // A partner but no path.
    escreveESai(j, "txtCliente", QStringLiteral("F001"));
    // The other half: F001 is a valid partner, and the path is removed without going through the
    // check made on leaving the box.
    em<QLineEdit>(j, "txtCaminho")->clear();
    clica(j, "cmdEnviar");
    EXPECT_EQ(linhasCaixaSaida(), 0);
    EXPECT_EQ(prompts().records().size(), 2); // the lookup's box and the file dialog
    // A delegate partner by its code.
    clica(j, "optDelegados");
    escreveESai(j, "txtCliente", QStringLiteral("0007"));
    EXPECT_EQ(texto(j, "lblCliente"), QStringLiteral("Delegado Sete"));
    EXPECT_EQ(texto(j, "lblID_QueltComNet"), QStringLiteral("DEL07"));
}

TEST_F(MandaFicheiros, EnterAndEscMoveBetweenTheTaggedControls)
{
    frmComNetMandaFicheiros &j = abre();
    auto *cliente = em<QLineEdit>(j, "txtCliente");
    auto *observacao = em<QPlainTextEdit>(j, "txtObservacao");
    wd::test::focusOn(cliente);
    // Enter goes forward and Esc goes back along the same chain, from the partner code to the note
    // and back, passing over the controls between them.
    QTest::keyClick(cliente, Qt::Key_Return);
    settle();
    EXPECT_EQ(j.focusWidget(), observacao);
    QTest::keyClick(observacao, Qt::Key_Escape);
    settle();
    EXPECT_EQ(j.focusWidget(), cliente);
    // An apostrophe typed is a backquote.
    wd::test::typeText(cliente, QStringLiteral("a'b"));
    EXPECT_EQ(cliente->text(), QStringLiteral("a`b"));
}

TEST_F(MandaFicheiros, ViewModeShowsTheSenderAsTheRowHasIt)
{
    // F003 shares the exchange code CLI01 with customer C001, so the first case can tell which
    // table is searched first.
    exec(QStringLiteral("insert into Fornece (Codigo,Descricao,ID_QueltComNet) values ('F003','Fornecedor e "
                        "cliente','CLI01')"));
    struct Caso {
        const char *nome;
        const char *tipo;
        const char *emissor;
        QString codigo, descricao;
    };
    // The sender is looked up among customers, then suppliers, then delegates, and only for type
    // 1006. With no match, or with another type, the code and name stay empty and the exchange
    // code alone is shown.
    const Caso casos[] = {
        {"a customer (also a supplier's code: the customer)", "1006", "CLI01", QStringLiteral("C001"),
         QString::fromUtf8("João Cliente")},
        {"a supplier", "1006", "FOR01", QStringLiteral("F001"), QStringLiteral("Fornecedor Um")},
        {"a delegate", "1006", "DEL07", QStringLiteral("0007"), QStringLiteral("Delegado Sete")},
        {"nobody", "1006", "NINGUEM", QString(), QString()},
        {"another type: the code only", "5001", "CLI01", QString(), QString()},
    };
    for (const Caso &c : casos) {
        SCOPED_TRACE(c.nome);
        // The receiver is written with blanks and in lower case on purpose: such a row still
        // counts as one of LOJA1's own.
        const qint32 n = recebido(QStringLiteral(" loja1 "), QString::fromLatin1(c.tipo),
                                  QString::fromLatin1(c.emissor), QStringLiteral("f.txt"), "x");
        veRegisto(n, [&](QWidget &w) {
            EXPECT_EQ(texto(w, "txtCliente"), c.codigo);
            EXPECT_EQ(texto(w, "lblCliente"), c.descricao);
            EXPECT_EQ(texto(w, "lblID_QueltComNet"), QString::fromLatin1(c.emissor));
            EXPECT_FALSE(em<QPushButton>(w, "optFornecedor")->isEnabled());
            EXPECT_TRUE(em<QPushButton>(w, "optCliente")->isChecked());
            EXPECT_FALSE(em<QLineEdit>(w, "txtCliente")->isEnabled());
            EXPECT_FALSE(em<QFrame>(w, "fraCaminho")->isVisible());
            EXPECT_FALSE(em<QPushButton>(w, "cmdEnviar")->isVisible());
            EXPECT_TRUE(em<QPushButton>(w, "cmdVisualizar")->isVisible());
            // The view button takes the exact place of the send button; only one of the two is
            // visible in either mode.
            EXPECT_EQ(em<QPushButton>(w, "cmdVisualizar")->pos(), em<QPushButton>(w, "cmdEnviar")->pos());
            // The code whole: a long one takes room from the name's box, on the right edge as designed.
            const QLabel *emissor = em<QLabel>(w, "lblID_QueltComNet");
            // The label must be at least as wide as its text asks for. Its right edge stays in
            // line with cmdObserva, so extra width is gained on the left, and the name's label has
            // to end before it.
            EXPECT_GE(emissor->width(), emissor->sizeHint().width());
            EXPECT_EQ(emissor->geometry().right(), em<QPushButton>(w, "cmdObserva")->geometry().right());
            EXPECT_LE(em<QLabel>(w, "lblCliente")->geometry().right(), emissor->x());
            if (c.codigo == QLatin1String("C001"))
                wd::test::saveScreenshot(w, QStringLiteral("frmComNetMandaFicheiros_recepcao"));
            // Compared through string_view because emissor is a char pointer; a plain == would
            // compare addresses and not letters.
            if (c.emissor == std::string_view("NINGUEM"))
                wd::test::saveScreenshot(w, QStringLiteral("frmComNetMandaFicheiros_codigo_longo"));
            // Queued inside the running script, just before the click that raises the question.
            // Answering "Não" closes the window and leaves the row as it was.
            prompts().expectWindowButton(kConfirma, QString::fromUtf8("Não"));
            clica(w, "cmdFechar");
        });
        EXPECT_EQ(estado(n), (QList<QStringList>{{QStringLiteral("N"), QString(), QString()}}));
    }
}

TEST_F(MandaFicheiros, AMissingRowAnotherCompanysRowAndZero)
{
    const qint32 alheio = recebido(QStringLiteral("OUTRA"), QStringLiteral("1006"), QStringLiteral("CLI01"),
                                   QStringLiteral("alheio.txt"), "segredo");
    // recebido returned the highest number, so 50 above it is a number with no row. Both must
    // behave alike: nothing in the window may tell that the other company's row exists.
    for (qint32 n : {alheio, alheio + 50}) {
        SCOPED_TRACE(n);
        veRegisto(n, [&](QWidget &w) {
            EXPECT_EQ(texto(w, "txtCliente"), QString());
            EXPECT_EQ(texto(w, "lblID_QueltComNet"), QString());
            // With no row loaded the partner controls stay enabled, while the buttons are already
            // those of the view mode.
            EXPECT_TRUE(em<QPushButton>(w, "optFornecedor")->isEnabled());
            EXPECT_TRUE(em<QPushButton>(w, "cmdVisualizar")->isVisible());
            clica(w, "cmdVisualizar");
            // The question still comes; "&Sim" changes no row.
            prompts().expectWindowButton(kConfirma, QStringLiteral("Sim"));
            clica(w, "cmdFechar");
        });
    }
    EXPECT_TRUE(QDir(m_temp).entryList(QDir::Files).isEmpty());
    EXPECT_TRUE(m_abertos.isEmpty());
    EXPECT_EQ(estado(alheio), (QList<QStringList>{{QStringLiteral("N"), QString(), QString()}}));

    // 0: the view layout, and closing asks nothing.
    veRegisto(0, [&](QWidget &w) {
        EXPECT_FALSE(em<QPushButton>(w, "cmdEnviar")->isVisible());
        clica(w, "cmdFechar");
    });
    // Each view the window itself and its question, then the window alone.
    EXPECT_EQ(prompts().records().size(), 2 + 2 + 1);
}

TEST_F(MandaFicheiros, ViewingWritesTheFileUnderItsBaseNameAndOpensIt)
{
    // Two bytes and ten characters make 12; the length is given because of the leading zero byte.
    const QByteArray bytes("\x00\xFE" " relatorio", 12);
    const qint32 n = recebido(QStringLiteral("LOJA1"), QStringLiteral("1006"), QStringLiteral("CLI01"),
                              QStringLiteral("relatorio.pdf"), bytes);
    const QString destino = QDir(m_temp).filePath(QStringLiteral("relatorio.pdf"));
    {
        // The file already there is longer, 39 bytes against 12, so writing over it without
        // cutting it first would leave an old tail behind. The inner block closes it before the
        // view starts.
        QFile velho(destino);
        ASSERT_TRUE(velho.open(QIODevice::WriteOnly));
        velho.write("um ficheiro mais antigo e mais comprido");
    }
    veRegisto(n, [&](QWidget &w) {
        clica(w, "cmdVisualizar");
        prompts().expectWindowButton(kConfirma, QString::fromUtf8("Não"));
        clica(w, "cmdFechar");
    });
    QFile lido(destino);
    ASSERT_TRUE(lido.open(QIODevice::ReadOnly));
    EXPECT_EQ(lido.readAll(), bytes);
    // Qt reports the rights of the current user next to those of the owner. The user flags are
    // masked out so that the owner, group and other bits can be compared exactly: the owner reads
    // and writes, nobody else does either.
    EXPECT_EQ(lido.permissions() & ~(QFileDevice::ReadUser | QFileDevice::WriteUser),
              QFileDevice::ReadOwner | QFileDevice::WriteOwner);
    EXPECT_EQ(m_abertos, QStringList{destino});
    // Hidden files are listed too, so a leftover working file in the folder would be noticed.
    EXPECT_EQ(QDir(m_temp).entryList(QDir::Files | QDir::Hidden), QStringList{QStringLiteral("relatorio.pdf")});
}

TEST_F(MandaFicheiros, NamesThatLeaveTheFolderAndProgramsAreRefused)
{
    const QString fora = tempFile(QStringLiteral("x"));
    // One name for each way out of the folder or out of a plain file name: a parent step, a full
    // path, a backslash, the parent itself, no name, a drive prefix and a line break.
    for (const QString &nome : {QStringLiteral("../x"), fora, QStringLiteral("a\\b"), QStringLiteral(".."),
                                QString(), QStringLiteral("c:x"), QStringLiteral("a\nb")}) {
        SCOPED_TRACE(nome.toStdString());
        const qint32 n = recebido(QStringLiteral("LOJA1"), QStringLiteral("1006"), QStringLiteral("CLI01"), nome,
                                  "perigo");
        veRegisto(n, [&](QWidget &w) {
            prompts().expectMessage(QString::fromUtf8("O nome do ficheiro recebido não é válido: ") + nome,
                                    wd::forms::vbOK);
            clica(w, "cmdVisualizar");
            prompts().expectWindowButton(kConfirma, QString::fromUtf8("Não"));
            clica(w, "cmdFechar");
        });
    }
    // The refusal comes before any writing: after all seven names the folder still holds nothing,
    // hidden files included.
    EXPECT_TRUE(QDir(m_temp).entryList(QDir::Files | QDir::Hidden).isEmpty());
    EXPECT_FALSE(QFile::exists(fora));
    EXPECT_FALSE(QFile::exists(QDir(m_temp).filePath(QStringLiteral("../x"))));
    EXPECT_TRUE(m_abertos.isEmpty());

    // Scripts and desktop entries are saved, never executable, and not opened.
    struct Programa {
        const char *nome;
        QByteArray conteudo;
    };
    // The second case has the same content as the first but no extension, so it can be recognised
    // only by what is inside.
    const Programa programas[] = {
        {"corre.sh", "#!/bin/sh\necho ola\n"},
        {"sem_extensao", "#!/bin/sh\necho ola\n"},
        {"atalho.desktop", "[Desktop Entry]\nType=Application\nExec=sh -c true\n"},
    };
    for (const Programa &p : programas) {
        SCOPED_TRACE(p.nome);
        const QString nome = QString::fromLatin1(p.nome);
        const qint32 n = recebido(QStringLiteral("LOJA1"), QStringLiteral("1006"), QStringLiteral("CLI01"), nome,
                                  p.conteudo);
        const QString destino = QDir(m_temp).filePath(nome);
        veRegisto(n, [&](QWidget &w) {
            // The message shows the full destination because the file has already been saved by
            // then; only the opening is withheld.
            prompts().expectMessage(QString::fromUtf8("O ficheiro recebido é um programa e não é aberto: ") + destino,
                                    wd::forms::vbOK);
            clica(w, "cmdVisualizar");
            prompts().expectWindowButton(kConfirma, QString::fromUtf8("Não"));
            clica(w, "cmdFechar");
        });
        EXPECT_TRUE(QFile::exists(destino));
        EXPECT_FALSE(QFileInfo(destino).isExecutable());
    }
    EXPECT_TRUE(m_abertos.isEmpty());
}

TEST_F(MandaFicheiros, ConfirmingMarksTheRowWithTheExchangeServersClock)
{
    const qint32 n = recebido(QStringLiteral("LOJA1"), QStringLiteral("1006"), QStringLiteral("CLI01"),
                              QStringLiteral("f.txt"), "x");
    // A second row that differs only in name and content. It must stay at N, which shows that the
    // update is limited to the row being viewed.
    const qint32 outro = recebido(QStringLiteral("LOJA1"), QStringLiteral("1006"), QStringLiteral("CLI01"),
                                  QStringLiteral("g.txt"), "y");
    // The expected stamp comes from the database engine's clock: 3 February 2025 at 16:17:18 is
    // stored as "03-02-2025 16:17:18".
    engine().setClock([] { return QDateTime(QDate(2025, 2, 3), QTime(16, 17, 18)); });
    // A user code with an apostrophe is a value, not SQL.
    wd::gUtilizador() = QStringLiteral("0'");
    veRegisto(n, [&](QWidget &w) {
        prompts().expectWindowButton(kConfirma, QStringLiteral("Sim"));
        clica(w, "cmdFechar");
    });
    EXPECT_EQ(estado(n), (QList<QStringList>{{QStringLiteral("S"), QStringLiteral("0'"),
                                               QStringLiteral("03-02-2025 16:17:18")}}));
    EXPECT_EQ(estado(outro), (QList<QStringList>{{QStringLiteral("N"), QString(), QString()}}));
    // Record 0 is the window and record 1 the question, so a successful confirmation shows no
    // further message.
    ASSERT_EQ(prompts().records().size(), 2);
    EXPECT_EQ(prompts().records().at(1).title, QString::fromUtf8("Confirmação"));
}

TEST_F(MandaFicheiros, AFailingConfirmationIsReportedAndTheWindowCloses)
{
    const qint32 n = recebido(QStringLiteral("LOJA1"), QStringLiteral("1006"), QStringLiteral("CLI01"),
                              QStringLiteral("f.txt"), "x");
    // Utilizador holds two characters: a longer user code fails the update.
    wd::gUtilizador() = QStringLiteral("utilizador comprido");
    veRegisto(n, [&](QWidget &w) {
        prompts().expectWindowButton(kConfirma, QStringLiteral("Sim"));
        // Queued after the question because it comes from the update that "Sim" starts. The window
        // still has to close, which veRegisto checks.
        prompts().expectMessage(QStringLiteral("String or binary data would be truncated."), wd::forms::vbOK);
        clica(w, "cmdFechar");
    });
    // The failed update leaves all three columns alone: the row is not marked S without a user and
    // a date.
    EXPECT_EQ(estado(n), (QList<QStringList>{{QStringLiteral("N"), QString(), QString()}}));
    ASSERT_EQ(prompts().records().size(), 3);
    // The title joins the window's caption and the step that failed with an arrow, so the person
    // can tell where the error came from.
    EXPECT_EQ(prompts().records().at(2).title,
              QString::fromUtf8("Envio/Recepção de ficheiros entre Clientes QEM -> Confirmar Recepção"));
}

} // namespace frm_com_net_manda_ficheiros_test
