// The service's whole road on the demonstration company as the program's
// first use makes it, through the program's own windows and services: login
// as Supervisor, an occurrence with two products from the technician's pole,
// the transport guide posted, numbered, signed with the demonstration key,
// sent to the tax authority's local fake and printed through the demo's
// stamped layout to the page device and to a PDF. Only what lies outside the
// program stands in: the authority's service (the local fake) and the printer
// (the recording page device).

#include "road_fixture.h"

#include "core/ciphers/cipher_keys.h"
#include "core/ediv/ediv.h"
#include "fiscal/gate/validar_layout_impressao.h"
#include "fiscal/sending/comandos_envio.h"
#include "fiscal/sending/frm_enviar_doc_saft.h"
#include "fiscal/signing/chave_assinatura.h"
#include "fiscal/signing/validar_controlo_documento.h"
#include "fiscal/transport/frm_dados_transporte.h"
#include "fiscal/transport/relogio_transporte.h"
#include "fiscal/webservice/armazem_certificados_at.h"
#include "fiscal/webservice/definicoes_at.h"
#include "platform/print/preview_control.h"
#include "platform/print/print_backend.h"
#include "platform/print/printer_catalogue.h"
#include "platform/settings/config_file.h"
#include "platform/settings/settings_store.h"
#include "printing/windows/wvs_export_pdf.h"
#include "printing/windows/wvs_print.h"
#include "rules/ravo/ravo.h"
#include "service/guide/frm_mov_ocorrencias_guia_transp.h"
#include "service/occurrences/frm_mov_ocorrencias.h"
#include "service/occurrences/frm_mov_ocorrencias_ins.h"
#include "service/occurrences/relogio_posto.h"
#include "startup/main/program_engines.h"
#include "session/servers/servidor_demonstracao.h"
#include "startup/clica_menu.h"
#include "startup/main/program_services.h"
#include "support/fake_at_server.h"
#include "support/pdf_tools.h"
#include "support/print_record.h"
#include "support/screenshot.h"
#include "ui/controls/control_clock.h"
#include "ui/controls/edatas.h"

#include <QCheckBox>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QLabel>
#include <QMdiSubWindow>
#include <QProcess>
#include <QRegularExpression>
#include <QStyle>
#include <QStyleOptionViewItem>
#include <QToolBar>
#include <QToolButton>

namespace {

using namespace wd;
using test::LoginSteps;
using test::RoadTest;
using Envio = fiscal::frmEnviarDocSaft_WebService;

// All the clocks set in SetUp use this day, so typed dates, document times and the year in numbers
// such as "GTA 2026/00000001" agree whatever the real date is. Changing the year also means
// changing the 2026 written in the expectations.
const QDate kHoje(2026, 3, 5);
// Used on both sides of the sending: as the fake service's password and, enciphered, in the
// company's parameters. The two have to stay the same.
constexpr const char *kPasswordPortal = "Senha&Portal1";

QString u(const char *t) { return QString::fromUtf8(t); }

// What a person does in a window.
void clica(QWidget *w)
{
    // A failed ASSERT leaves only this helper, not the test that called it; it is here to stop
    // before the click on a null widget.
    ASSERT_NE(w, nullptr);
    QTest::mouseClick(w, Qt::LeftButton);
    test::settle(3);
}
// Only a line edit is emptied first; in another kind of box the text is typed over whatever state
// it has. The closing Tab moves the focus on, so that what the window does on leaving a box has
// happened before the caller looks at the result, as with the customer's name after its code.
void escreve(QWidget *caixa, const QString &texto)
{
    ASSERT_NE(caixa, nullptr);
    test::focusOn(caixa);
    if (auto *l = qobject_cast<QLineEdit *>(caixa)) {
        l->selectAll();
        QTest::keyClick(l, Qt::Key_Delete);
    }
    test::typeText(caixa, texto);
    QTest::keyClick(caixa, Qt::Key_Tab);
    test::settle(3);
}
// A missing control is recorded as a failure under its name, but null is still returned; clica and
// escreve check for it themselves.
template <class T = QWidget> T *em(const forms::Form &f, const char *nome)
{
    T *w = f.control<T>(QString::fromLatin1(nome));
    EXPECT_NE(w, nullptr) << nome;
    return w;
}
// Gives the 1-based number of the first row whose field holds the value, or 0 when none does.
// clicaLinha and marca refuse 0, so a missing row fails there instead of clicking elsewhere.
int linhaDe(forms::ListView &l, const char *campo, const QString &valor)
{
    for (int i = 1; i <= l.itemCount(); ++i)
        if (gRavo().lvw_GetValue(l, i, QString::fromLatin1(campo)) == valor)
            return i;
    return 0;
}
void clicaLinha(forms::ListView &l, int item)
{
    ASSERT_GT(item, 0);
    // Item 1 is model row 0. Column 1 keeps the click away from the check box, which marca looks
    // for in column 0. The scroll comes before visualRect, because the rectangle of a row outside
    // the visible area would give a point that cannot be clicked.
    const QModelIndex i = l.model()->index(item - 1, 1);
    l.scrollTo(i);
    QTest::mouseClick(l.viewport(), Qt::LeftButton, {}, l.visualRect(i).center());
    test::settle(3);
}
// A click on the row's check box, where the style draws it.
void marca(forms::ListView &l, int item)
{
    ASSERT_GT(item, 0);
    const QModelIndex i = l.model()->index(item - 1, 0);
    l.scrollTo(i);
    // The style computes the box's place from this option, so it gets the row's rectangle and the
    // check indicator feature; without that feature the row would be laid out as if it had no
    // check box.
    QStyleOptionViewItem opcao;
    opcao.initFrom(&l);
    opcao.rect = l.visualRect(i);
    opcao.features |= QStyleOptionViewItem::HasCheckIndicator;
    const QRect caixa = l.style()->subElementRect(QStyle::SE_ItemViewItemCheckIndicator, &opcao, &l);
    QTest::mouseClick(l.viewport(), Qt::LeftButton, {}, caixa.center());
    test::settle(3);
}

// Gives the tool's standard output when it exits with 0 and "FALHOU" on any other exit code, so a
// caller that looks for an expected beginning sees a mismatch. The error text is handed over in
// both cases, and the wait is limited to 60 seconds.
QByteArray openssl(const QStringList &argumentos, QString *erro = nullptr)
{
    QProcess p;
    p.start(QStringLiteral("openssl"), argumentos);
    p.waitForFinished(60000);
    if (erro)
        *erro = QString::fromLocal8Bit(p.readAllStandardError());
    return p.exitCode() == 0 ? p.readAllStandardOutput() : QByteArray("FALHOU");
}

// Holds the road's steps as methods that build on each other: SetUp prepares clocks, printer,
// demonstration server and fake service; entra logs in and opens the company connection that the
// queries use; historico gives the list window; novaOcorrencia adds the record that guia and
// exportaPdf then select as row 1. Calling them in another order leaves a step without its window
// or row.
class GuiaDemonstracao : public RoadTest {
protected:
    void SetUp() override
    {
        RoadTest::SetUp();
        ui::setControlsToday([] { return kHoje; });
        // The setter hands back the clock that was in place, which is kept so that TearDown can
        // restore it; the transport clock works the same way.
        m_relogioPosto = service::defineRelogioPosto([] { return QDateTime(kHoje, QTime(10, 30)); });
        m_relogioTransporte = fiscal::defineRelogioTransporte([] { return QDateTime(kHoje, QTime(10, 30)); });
        startup::instalaServicosPrograma();
        // The server's clock too: the documents' DataSys gives the transport's
        // start, which the transport's clock then checks.
        ASSERT_TRUE(startup::defineRelogioMotorEmbutido([] { return QDateTime(kHoje, QTime(10, 30)); }));
        // The printer: the recording page device.
        m_catalogo = print::setPrinterCatalogue(std::make_unique<print::FixedPrinterCatalogue>(
            QList<print::FixedPrinterCatalogue::Printer>{{u("Impressora do Escritório"), QSizeF(11906, 16838)}},
            u("Impressora do Escritório")));
        // The plain pointer is taken before ownership moves to the print system, since the
        // unique_ptr is empty afterwards. Tests read the recorded jobs through it until TearDown
        // replaces the backend.
        auto dispositivo = std::make_unique<print::RecordingPrintBackend>();
        m_dispositivo = dispositivo.get();
        m_backend = print::setPrintBackend(std::move(dispositivo));
        settings::saveSetting(appName(), u("Exporta"), u("ExportaPDF"), tempPath() + u'/');

        // The demonstration server as the program's first use makes it.
        aviso = session::preparaServidorDemonstracao(session::pastaServidorDemonstracao());
        // The notice is the source of the Supervisor's password here: the group takes the unbroken
        // run of characters after "senha: ". If the notice's wording or its two spaces change, the
        // match fails and the password is empty, which the first test asserts against.
        senhaSupervisor =
            QRegularExpression(u("utilizador Supervisor  senha: (\\S+)")).match(aviso).captured(1);
        // Read after the demonstration server is prepared, whose notice names the same key path. A
        // missing setting gives an empty text rather than an error.
        chaveAssinatura = settings::configValue(cipherkeys::configFilePath(), QLatin1String(fiscal::SeccaoAssinatura),
                                                QLatin1String(fiscal::ValorFicheiroChave))
                              .value_or(QString());
        configuraServicoAT();
    }
    void TearDown() override
    {
        fake.reset();
        // The recording device is destroyed with this exchange, so m_dispositivo must not be used
        // from here on.
        print::setPrintBackend(std::move(m_backend));
        print::setPrinterCatalogue(std::move(m_catalogo));
        fiscal::defineRelogioTransporte(std::move(m_relogioTransporte));
        service::defineRelogioPosto(std::move(m_relogioPosto));
        // Clocks with a saved predecessor got it back above; the controls' day and the embedded
        // engine's clock are given an empty function instead. Left in place, the fixed times would
        // reach tests that run later in the same process.
        ui::setControlsToday({});
        startup::defineRelogioMotorEmbutido({});
        RoadTest::TearDown();
    }

    // The installation's [AT] settings pointing at the local fake, and its
    // certificates installed, as an administrator configures them.
    void configuraServicoAT()
    {
        const test::MaterialTlsAT &m = test::materialTlsAT();
        test::FakeServidorAT::Opcoes o;
        o.certServidor = m.servidorCert;
        o.chaveServidor = m.servidorChave;
        // The 3 after the slash is the sub-user that entra writes into the company's parameters;
        // both must change together.
        o.utilizador = u("500000000/3");
        o.password = QString::fromLatin1(kPasswordPortal);
        fake = std::make_unique<test::FakeServidorAT>(o);
        QFile f(cipherkeys::configFilePath());
        // Appending keeps the sections already in the file, among them the signing key's path read
        // in SetUp. The leading line break in the text below starts [AT] on a line of its own even
        // if the file does not end with one.
        ASSERT_TRUE(f.open(QIODevice::Append));
        f.write(QStringLiteral("\n[AT]\nTransporteProducao=%1\nCertificadosCA=%2\nSerieCertificadoCliente=%3\n"
                               "PasswordCertificadoCliente=%4\nSerieChavePublica=%5\n")
                    .arg(fake->url(test::CaminhoTransporteFake), m.ca, m.serieCliente, m.passwordCliente,
                         m.serieAutoridade)
                    .toUtf8());
        // Closed before the settings are read back, since written text may still sit in the file's
        // buffer until then.
        f.close();
        const fiscal::DefinicoesAT d = fiscal::lerDefinicoesAT();
        // The client certificate goes with its password into the personal store, the authority's
        // without one into the store for public keys. The settings written above name the two by
        // serial number, so the installed files and those serials must come from the same
        // material.
        fiscal::instalaCertificadoAT(d, m.clientePfx, m.passwordCliente, fiscal::ArmazemCertificadosPessoais);
        fiscal::instalaCertificadoAT(d, m.autoridadeCer, {}, fiscal::ArmazemChavesPublicas);
    }

    // Login as Supervisor on the demo, the main window 1024 pixels wide, and
    // the company's portal sub-user and password in its parameters.
    startup::WMenu &entra()
    {
        escolheEmpresa(abreSelecao(), u("0001"), QString::fromLatin1(session::ServidorDemonstracao));
        session::frmLogin *w = janelaLogin();
        EXPECT_NE(w, nullptr);
        LoginSteps::logIn(*w, u("Supervisor"), senhaSupervisor);
        startup::WMenu *m = LoginSteps::mainWindow();
        EXPECT_NE(m, nullptr);
        m->resize(1024, 768);
        LoginSteps::showActive(*m);
        // Possible only after the login, which connects the company, and needed before the first
        // guide is sent. The password is stored enciphered and passed as a parameter, so its
        // characters need no quoting in the SQL.
        fiscal::executaComValores(gConnEmpresa(),
                                  u("update ParamGeral set Transp_WebSubUtilizador='3',Transp_WebPassword=?"),
                                  {Variant(gEDiv().Encrypt_Novo(QString::fromLatin1(kPasswordPortal)))});
        return *m;
    }

    // Movimentos -> "Histórico de Ocorrências".
    service::FrmMovOcorrencias *historico(startup::WMenu &m)
    {
        // The menu click opens the window and the registry then finds it by name. If it did not
        // open, the cast gives null, which the tests assert against.
        EXPECT_TRUE(test::clicaEntradaMenu(m, u("mnuMovimentos"), u("frmMovOcorrencias")));
        return dynamic_cast<service::FrmMovOcorrencias *>(
            forms::FormRegistry::instance().find(u("frmMovOcorrencias")));
    }

    // "&Adicionar": the hotel, its main building, technician Rui Fernandes,
    // a breakdown, the trip's times and two products from his pole.
    void novaOcorrencia(service::FrmMovOcorrencias &lista)
    {
        clica(lista.control(u("cmdAdicionar")));
        auto *f = dynamic_cast<service::FrmMovOcorrenciasINS *>(
            forms::FormRegistry::instance().find(QString::fromLatin1(service::FrmMovOcorrenciasINS::FormName)));
        ASSERT_NE(f, nullptr);
        // Leaving the box with Tab brings up the name that belongs to code 2, which is why the
        // label can be checked straight away.
        escreve(em(*f, "txtCliente"), u("2"));
        QLabel *nome = em<QLabel>(*f, "lblCliente");
        EXPECT_EQ(nome->text(), u("Hotel Atlântico, S.A."));
        // The name is held whole, clear of the panel's border.
        EXPECT_LE(nome->fontMetrics().horizontalAdvance(nome->text()) + 4, nome->contentsRect().width());
        forms::ListView &polos = *em<forms::ListView>(*f, "lvwClientePolos");
        // This building is the place where the ledger check at the end of the first test expects
        // the products: +1 each at 00002, -1 each at 00001.
        clicaLinha(polos, linhaDe(polos, "Codigo", u("00002")));
        forms::ListView &tecnicos = *em<forms::ListView>(*f, "lvwTecnicos");
        clicaLinha(tecnicos, linhaDe(tecnicos, "Codigo", u("00001")));
        escreve(em(*f, "txtOcorrencia"), u("1"));
        // One date serves all three boxes. The times rise from 09:00 through 09:40 to 10:20, all
        // earlier than the 10:30 at which the fixed clocks stand.
        const QString data = kHoje.toString(u("dd-MM-yyyy"));
        escreve(em<ui::EDatas>(*f, "edatDataSaidaTecPolo")->textBox(), data);
        escreve(em(*f, "txtHoraSaidaTecPolo"), u("09:00"));
        escreve(em<ui::EDatas>(*f, "edatDataChegadaTecCli")->textBox(), data);
        escreve(em(*f, "txtHoraChegadaTecCli"), u("09:40"));
        escreve(em<ui::EDatas>(*f, "edatDataSaidaTecCli")->textBox(), data);
        escreve(em(*f, "txtHoraSaidaTecCli"), u("10:20"));
        // Products installed new: every product of the technician's pole.
        clica(em(*f, "chkVerTodosProdutos"));
        // The products are looked up after the box above is ticked, because that is what brings
        // the pole's whole stock into the list.
        forms::ListView &produtos = *em<forms::ListView>(*f, "lvwProdutos");
        marca(produtos, linhaDe(produtos, "codigo", u("ASP-001")));
        marca(produtos, linhaDe(produtos, "codigo", u("FIL-003")));
        EXPECT_FALSE(test::saveScreenshot(*f->window(), u("road_demo_frmMovOcorrenciasINS")).isEmpty());
        clica(em(*f, "cmdGravar"));
        // Saving closes the form, so finding it still registered means that the entry was refused.
        EXPECT_EQ(forms::FormRegistry::instance().find(QString::fromLatin1(service::FrmMovOcorrenciasINS::FormName)),
                  nullptr);
    }

    // "&Doc. Transporte" on the occurrence: the guide type, the product
    // ticked, "&Processar e Imprimir", the transport data saved; the sending
    // window and the print follow.
    void guia(service::FrmMovOcorrencias &lista, const char *produto,
              const std::function<void(QWidget &)> &naJanelaEnvio = {})
    {
        clicaLinha(lista.lvwTabela(), 1);
        // The windows nest, so the code reads from the inside out: each expectation is registered
        // before the click that opens its window. This one waits for the click on cmdDocTransporte
        // at the end of the method; the two inside it wait for cmdProcessarImprimir.
        prompts().expectWindow(QString::fromLatin1(service::FrmMovOcorrenciasGuiaTransp::FormName), [&](QWidget &w) {
            auto &g = dynamic_cast<service::FrmMovOcorrenciasGuiaTransp &>(w);
            test::settle();
            escreve(em(g, "txtTipo"), u("GTA"));
            forms::ListView &produtos = *em<forms::ListView>(g, "lvwProdutos");
            marca(produtos, linhaDe(produtos, "Codigo", QString::fromLatin1(produto)));
            prompts().expectWindow(u("frmDadosTransporte"), [](QWidget &d) {
                EXPECT_FALSE(test::saveScreenshot(d, u("road_demo_frmDadosTransporte")).isEmpty());
                clica(d.findChild<QPushButton *>(u("cmdGravar")));
            });
            prompts().expectWindow(QString::fromLatin1(Envio::FormName), [&](QWidget &e) {
                // The extra step runs only after the sending has come to an end, so it sees the
                // final report and not a half-way state.
                esperaJanela(e);
                if (naJanelaEnvio)
                    naJanelaEnvio(e);
            });
            clica(em(g, "cmdProcessarImprimir"));
            EXPECT_FALSE(test::saveScreenshot(g, u("road_demo_frmMovOcorrencias_GuiaTransp")).isEmpty());
            w.close();
        });
        clica(lista.control(u("cmdDocTransporte")));
    }
    // Three things end the wait: the window closes, its cancel button becomes visible, or 30
    // seconds pass. Events are processed meanwhile so that the window can go on working. Running
    // out of time raises no failure here; the checks that follow have to notice it.
    static void esperaJanela(QWidget &j)
    {
        auto *cancelar = j.findChild<QPushButton *>(u("cmdCancelar"));
        QElapsedTimer t;
        t.start();
        while (t.elapsed() < 30000 && j.isVisible() && !(cancelar && cancelar->isVisible()))
            QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
    }

    // "&Imprimir" in the guide of the occurrence: the preview, then
    // "Exportar para PDF" to the user's export folder. The PDF's path.
    QString exportaPdf(service::FrmMovOcorrencias &lista)
    {
        QString caminho;
        clicaLinha(lista.lvwTabela(), 1);
        // Three windows deep: the guide window opens the preview, the preview opens the export
        // dialog, and that one shows the final message. As in guia, each is expected before the
        // click that leads to it.
        prompts().expectWindow(QString::fromLatin1(service::FrmMovOcorrenciasGuiaTransp::FormName), [&](QWidget &w) {
            auto &g = dynamic_cast<service::FrmMovOcorrenciasGuiaTransp &>(w);
            test::settle();
            prompts().expectWindow(QString::fromLatin1(printing::WVSPrint::FormName), [&](QWidget &p) {
                auto &previsao = static_cast<printing::WVSPrint &>(p);
                test::showActive(previsao);
                EXPECT_FALSE(test::saveScreenshot(previsao, u("road_demo_WVSPrint")).isEmpty());
                prompts().expectWindow(QString::fromLatin1(printing::WVSExportPDF::FormName), [&](QWidget &d) {
                    auto &dialogo = static_cast<printing::WVSExportPDF &>(d);
                    // The path is taken from the label while the dialog exists, before the export
                    // starts. If the dialog never appears the method returns an empty path, and
                    // the caller's check for the file fails.
                    caminho = dialogo.lblPath()->text();
                    prompts().expectMessage(u("Exportação Terminada!"), forms::vbOK);
                    clica(dialogo.cmdExportar());
                });
                // toolbarButton gives an action, which cannot be clicked with the mouse;
                // widgetForAction finds the button that the toolbar shows for it.
                clica(qobject_cast<QToolButton *>(previsao.ToolBar()->widgetForAction(previsao.toolbarButton(10))));
                // Closed by its title bar.
                previsao.close();
            });
            forms::ListView &docs = *em<forms::ListView>(g, "lvwDocumentos");
            // The last row is chosen, so after two guides the PDF is that of 00000002. An empty
            // list gives item 0, which clicaLinha refuses.
            clicaLinha(docs, docs.itemCount());
            clica(em(g, "cmdImprimir"));
            w.close();
        });
        clica(lista.control(u("cmdDocTransporte")));
        return caminho;
    }

    // Gives, for each guide, its number, the sent flag, the authority's return code and the
    // document code. An accepted guide reads 1, 0 and ATDOC00001; a refused one 0, -3 and an empty
    // text. The order by number keeps the comparison stable.
    QList<QStringList> guias()
    {
        return rows(u("select Numero,Saft_Envio,Saft_RetornoAT_Cod,ATDocCodeID from MovCliente where Tipo='GTA' "
                      "order by Numero"));
    }
    static QList<QStringList> rows(const QString &sql)
    {
        // Values come back as text, so the expectations are written as texts even for numbers. A
        // query without rows gives an empty list, and callers use value(0) on it to get an empty
        // row instead of an access out of range.
        QList<QStringList> out;
        ado::Recordset rs = gConnEmpresa().Execute(sql);
        while (!rs.Eof()) {
            QStringList linha;
            for (int i = 0; i < rs.Fields().Count(); ++i)
                linha << rs(i).Value().toStringOrEmpty();
            out << linha;
            rs.MoveNext();
        }
        rs.Close();
        return out;
    }

    // The stored Hash checked by the openssl tool against the demo key's
    // public half, over the text built from the stored row and its predecessor.
    bool assinaturaVerifica(const QString &numero, const QString &hashAnterior)
    {
        const QStringList r = rows(u("select Data,Convert(varchar(23),DataSys,121),Ano,TotalDoc,Hash from MovCliente where Tipo='GTA' and "
                                     "Numero='%1'")
                                       .arg(numero))
                                  .value(0);
        // With no row for the number, value(0) gives an empty list, and the check ends here before
        // the columns are indexed.
        if (r.size() < 5)
            return false;
        // Style 121 gives text like 2026-03-05 10:30:00.500. The first 19 characters end at the
        // seconds, and the space becomes a T for the ISO reading. Position 19 is the point and
        // position 20 the first decimal, here 5, so this time is signed as 10:30:01.
        QDateTime dataSys = QDateTime::fromString(r[1].left(19).replace(u' ', u'T'), Qt::ISODate);
        // The signed text has whole seconds, rounded.
        if (r[1].size() > 19 && r[1].mid(20, 1).toInt() >= 5)
            dataSys = dataSys.addSecs(1);
        // Five parts joined by semicolons: the document's date, its system time, "GTA " with year
        // and number, the total and the previous signature. For the first guide the later parts
        // are GTA 2026/00000001, then 0.00, then nothing after the last semicolon. The total has
        // two decimals and a point whatever the locale, since any different character makes the
        // verification fail.
        const QString texto = r[0] + u';' + dataSys.toString(u("yyyy-MM-ddTHH:mm:ss")) + u';' + u("GTA ") + r[2]
                              + u'/' + numero + u';' + QString::number(r[3].toDouble(), 'f', 2) + u';' + hashAnterior;
        const QString pasta = tempPath();
        const QString publica = pasta + u("/publica.pem"), assinatura = pasta + u("/assinatura.bin"),
                      dados = pasta + u("/texto.txt");
        // The public key is derived from the private key file itself. If this step fails, the
        // verification below has no key to read and fails too.
        openssl({u("rsa"), u("-in"), chaveAssinatura, u("-pubout"), u("-out"), publica});
        QFile a(assinatura), t(dados);
        if (!a.open(QIODevice::WriteOnly) || !t.open(QIODevice::WriteOnly))
            return false;
        // The stored Hash is base64 text, while the tool expects the signature as raw bytes.
        a.write(QByteArray::fromBase64(r[4].toLatin1()));
        t.write(texto.toUtf8());
        // Both files are closed before the tool starts, because it is a separate process and would
        // miss what is still buffered here.
        a.close();
        t.close();
        QString erro;
        const QByteArray saida =
            openssl({u("dgst"), u("-sha1"), u("-verify"), publica, u("-signature"), assinatura, dados}, &erro);
        EXPECT_TRUE(saida.startsWith("Verified OK")) << texto.toStdString() << " " << erro.toStdString();
        return saida.startsWith("Verified OK");
    }

    QString aviso, senhaSupervisor, chaveAssinatura;
    std::unique_ptr<test::FakeServidorAT> fake;
    // Not owned: the object belongs to the print system from SetUp until TearDown.
    print::RecordingPrintBackend *m_dispositivo = nullptr;

private:
    service::RelogioPosto m_relogioPosto;
    fiscal::RelogioTransporte m_relogioTransporte;
    // What was installed before the test, held only to be put back by TearDown.
    std::unique_ptr<print::PrinterCatalogue> m_catalogo;
    std::unique_ptr<print::PrintBackend> m_backend;
};

TEST_F(GuiaDemonstracao, FromAnOccurrenceToTwoSignedSentAndPrintedGuides)
{
    ASSERT_FALSE(senhaSupervisor.isEmpty()) << aviso.toStdString();
    ASSERT_FALSE(chaveAssinatura.isEmpty());
    EXPECT_TRUE(aviso.contains(u("Chave de assinatura de demonstração criada em ") + chaveAssinatura))
        << aviso.toStdString();
    // The replies are queued before anything is sent and used in order, so the first guide
    // receives ATDOC00001 and the second ATDOC00002. Code 0 stands for acceptance.
    fake->enfileira({test::FakeServidorAT::Tipo::Codigo, 0, u("Documento registado"), u("ATDOC00001")});
    fake->enfileira({test::FakeServidorAT::Tipo::Codigo, 0, u("Documento registado"), u("ATDOC00002")});

    startup::WMenu &menu = entra();
    service::FrmMovOcorrencias *lista = historico(menu);
    ASSERT_NE(lista, nullptr);
    novaOcorrencia(*lista);
    ASSERT_EQ(lista->lvwTabela().itemCount(), 1);

    // One occurrence gives two guides, each with one of its two products. The second is needed to
    // test the chain, as its signature covers that of the first.
    guia(*lista, "ASP-001");
    guia(*lista, "FIL-003");
    EXPECT_TRUE(prompts().unanswered().isEmpty());

    // Both guides numbered in the series, sent, with the authority's codes.
    EXPECT_EQ(guias(), (QList<QStringList>{{u("00000001"), u("1"), u("0"), u("ATDOC00001")},
                                           {u("00000002"), u("1"), u("0"), u("ATDOC00002")}}));
    ASSERT_EQ(fake->pedidos().size(), 2);
    // The program's own type is GTA, but the request carries GT, so the type is translated on the
    // way out.
    EXPECT_TRUE(QString::fromUtf8(fake->pedidos()[0].corpo).contains(u("<MovementType>GT</MovementType>")));

    // The signatures verify, the second chained to the first.
    const QString primeiro = rows(u("select Hash from MovCliente where Tipo='GTA' and Numero='00000001'")).value(0).value(0);
    // The first guide of the series has no predecessor, so the last part of its signed text is
    // empty.
    EXPECT_TRUE(assinaturaVerifica(u("00000001"), QString()));
    EXPECT_TRUE(assinaturaVerifica(u("00000002"), primeiro));

    // Amounts as the lines make them: no value, no VAT; the line's reference.
    EXPECT_EQ(rows(u("select TabIva1,TaxIva1,TabIva1MotivoIse,Valor1,ValIva1,TotalDoc,NotaCertificacao from MovCliente "
                     "where Tipo='GTA' and Numero='00000001'")),
              (QList<QStringList>{{u("1"), u("23"), u(""), u("0"), u("0"), u("0"),
                                   primeiro.mid(0, 1) + primeiro.mid(10, 1) + primeiro.mid(20, 1) + primeiro.mid(30, 1)
                                       + u("-Processado por Programa Certificado nº 9481/AT")}}));
    EXPECT_EQ(rows(u("select Codigo,QuantNormal,Preco,GuiaRef from MovProduto where Tipo='GTA' order by Numero")),
              (QList<QStringList>{{u("ASP-001"), u("1"), u("0"), u("")}, {u("FIL-003"), u("1"), u("0"), u("")}}));

    // The control value holds, and fails after a changed line.
    EXPECT_TRUE(fiscal::ValidarControloDocumento(gConnEmpresa(), u("GTA"), u("00000001"), u("2026"), false));
    EXPECT_TRUE(fiscal::ValidarControloDocumento(gConnEmpresa(), u("GTA"), u("00000002"), u("2026"), false));

    // The location ledger: both products left the technicians' pole for the hotel's building.
    EXPECT_EQ(rows(u("select Produto,Polo,Sum(Sinal*Quantidade) from MovAluguerProdutos where NumProcesso<>'' "
                     "group by Produto,Polo order by Produto,Polo")),
              (QList<QStringList>{{u("ASP-001"), u("00001"), u("-1")},
                                  {u("ASP-001"), u("00002"), u("1")},
                                  {u("FIL-003"), u("00001"), u("-1")},
                                  {u("FIL-003"), u("00002"), u("1")}}));

    // Printed through the stamped layout on the page device.
    ASSERT_FALSE(m_dispositivo->jobs().empty());
    // The first job's first page belongs to the first guide, hence number 00000001, while the PDF
    // below shows the second.
    const QStringList textos = test::textList(m_dispositivo->jobs().front().pages.front());
    EXPECT_TRUE(textos.contains(u("GTA 2026/00000001"))) << textos.join(QLatin1Char('|')).toStdString();

    // And to a PDF through the preview.
    const QString pdf = exportaPdf(*lista);
    // Asserted before the text is read, because without the file each check below would fail for
    // the same reason.
    ASSERT_TRUE(QFile::exists(pdf)) << pdf.toStdString();
    const QString texto = test::pdfText(pdf, 1, 1);
    for (const QString &esperado :
         {u("GTA 2026/00000002"), u("Hotel Atlântico, S.A."), u("Rua de Santa Catarina, 250"),
          u("Avenida da Boavista, 1200"), u("Código AT: ATDOC00002"), u("Processado por Programa Certificado")})
        EXPECT_TRUE(texto.contains(esperado)) << esperado.toStdString() << "\n" << texto.toStdString();

    // A guide's lines are read from its history copy: a changed line breaks its control value.
    gConnEmpresa().Execute(u("update HistoricoGuias set QuantNormal=QuantNormal+1 where Tipo='GTA' and "
                             "Numero='00000001'"));
    // Only the history row of guide 00000001 was changed, so its control value must fail while
    // that of 00000002 still holds. This comes last because it leaves the first guide's data
    // altered.
    EXPECT_FALSE(fiscal::ValidarControloDocumento(gConnEmpresa(), u("GTA"), u("00000001"), u("2026"), false));
    EXPECT_TRUE(fiscal::ValidarControloDocumento(gConnEmpresa(), u("GTA"), u("00000002"), u("2026"), false));
}

TEST_F(GuiaDemonstracao, AGuideTheAuthorityRefusesStaysUnsentWithItsCodeAndText)
{
    // A negative code with a text and no document code is the fake's refusal.
    fake->enfileira({test::FakeServidorAT::Tipo::Codigo, -3, u("O NIF do destinatário é inválido."), {}});
    startup::WMenu &menu = entra();
    service::FrmMovOcorrencias *lista = historico(menu);
    ASSERT_NE(lista, nullptr);
    novaOcorrencia(*lista);
    // Printed all the same, the setting allows it: the gate warns.
    prompts().expectMessage(u("Não deve Imprimir este Documento porque não tem o Código atribuido pela AT (Finanças)!"),
                            forms::vbOK);
    QString relatorio;
    // Starts as true so that the test also fails if the sending window never appears and the step
    // below never runs.
    bool fechouSozinha = true;
    guia(*lista, "ASP-001", [&](QWidget &janela) {
        fechouSozinha = !janela.isVisible();
        if (auto *l = janela.findChild<QLabel *>(u("lblRelatorio")))
            relatorio = l->text();
        EXPECT_FALSE(test::saveScreenshot(janela, u("road_demo_frmEnviarDocSaft_recusa")).isEmpty());
        // After a refusal the window stays open with its report, so it has to be dismissed by
        // hand; an accepted guide's window needs no such step.
        clica(janela.findChild<QPushButton *>(u("cmdCancelar")));
    });
    EXPECT_TRUE(prompts().unanswered().isEmpty());
    EXPECT_FALSE(fechouSozinha);
    EXPECT_TRUE(relatorio.contains(u("O NIF do destinatário é inválido."))) << relatorio.toStdString();
    // Exactly one request: the refusal is not followed by another attempt.
    ASSERT_EQ(fake->pedidos().size(), 1);

    // Posted whole and signed, unsent, the authority's code and text kept.
    EXPECT_EQ(guias(), (QList<QStringList>{{u("00000001"), u("0"), u("-3"), u("")}}));
    EXPECT_EQ(rows(u("select Saft_RetornoAT_Desc from MovCliente where Tipo='GTA'")),
              (QList<QStringList>{{u("O NIF do destinatário é inválido.")}}));
    // Five counts and values in one row: one product line, one history line, one transport record,
    // one link to the occurrence, and the series' last number at 00000001. The refused guide thus
    // keeps its number and all its records.
    EXPECT_EQ(rows(u("select (select count(*) from MovProduto where Tipo='GTA'),(select count(*) from HistoricoGuias "
                     "where Tipo='GTA'),(select count(*) from DadosTransporte where Tipo='GTA'),(select count(*) from "
                     "MovOcorrenciasGTR),(select UltNumero from TabTipoMov where Codigo='GTA')")),
              (QList<QStringList>{{u("1"), u("1"), u("1"), u("1"), u("00000001")}}));
    // The signature does not depend on the authority's answer: it verifies for a refused guide as
    // well.
    EXPECT_TRUE(assinaturaVerifica(u("00000001"), QString()));
}

} // namespace
