// 200 credit notes from points, each saved by "&Gravar" of its window (the
// checks, the signed header, reasons, control value, number, cash, points
// debit and the settlement of its own open invoice, then the transport data,
// the settlement window, "Deseja Imprimir Documento?" answered "&Não" and the
// hand-over, which the company does not communicate); against the very
// statements those clicks run on SQLite, recorded once and replayed prepared
// once and bound per call straight on the SQLite file, with their own begin,
// lock row and commit and the company's version trigger. Each run starts
// from a fresh copy of one fixture; both leave the same rows.

#include "bench_company.h"
#include "bench_session.h"
#include "bench_util.h"
#include "statement_recorder.h"

#include "core/ciphers/cipher_keys.h"
#include "core/logs/log_geral.h"
#include "core/parameters/parametros_gerais.h"
#include "core/session/session_state.h"
#include "fiscal/signing/assinatura_fecho_servicos.h"
#include "loyalty/points/frm_pontos_calculos_nota_credito.h"
#include "platform/db/ado/engines.h"
#include "platform/forms/form_registry.h"
#include "platform/forms/prompt_service.h"
#include "posting/closing/versao_app.h"
#include "ui/controls/control_clock.h"

#include <openssl/evp.h>
#include <openssl/pem.h>

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLineEdit>
#include <QPushButton>
#include <QTemporaryDir>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace {

using wd::bench::freshCopy;
using wd::bench::RecordedStatement;
using wd::bench::StatementRecorder;
using wd::bench::StatementReplay;

constexpr int notas = 200;

QString numero(int i) { return QStringLiteral("%1").arg(i, 8, 10, QLatin1Char('0')); }

void fill(wd::db::Session &session)
{
    std::vector<wd::db::BoundParameter> none;
    const auto run = [&](const QString &sql) { session.execute(sql, none); };
    run(QStringLiteral("insert into ParamGeral (ContribuinteEmpresa,ActivaHashAntes2011) values ('501234567',0)"));
    run(QStringLiteral("insert into Actualiza (Versao) values ('000400000350')"));
    run(QStringLiteral("insert into TabMotivosIseIva (Codigo,Descricao,Mencao) values ('M07','Isento','Isento')"));
    run(QStringLiteral("insert into Armazens (Codigo,Descricao,Carga_EntregaID,Carga_ArmazemDescricao,"
                       "Carga_Localizacao,Carga_CodPostal,Carga_Rua,Carga_Policia,Carga_Morada,Carga_Localidade,"
                       "Carga_Distrito,Carga_Pais) values ('001','Armazém Central','','Armazém Central','Cais 2',"
                       "'4000-001','Rua da Loja','100','Rua da Loja, 100','Porto','Porto','PT')"));
    run(QStringLiteral("insert into Cambios (Codigo,Abreviatura,Descricao,Valor) values ('EUR','EUR','Euro',1)"));
    run(QStringLiteral("insert into TabPais (Codigo,Descricao) values ('PT','Portugal')"));
    run(QStringLiteral("insert into TabPostal (Codigo,Descricao,Rua,Distrito) values ('4000-001','Porto','Rua 1','Porto')"));
    run(QStringLiteral("insert into UtilConfGeral (Utilizador,Carga_DH,Carga_DH_AddHora,Carga_DH_AddMinutos,"
                       "Carga_DH_AddFuso,Carga_DH_HoraInicial_Fixa,Carga_DH_HoraFinal_Fixa,Carga_LD,ParaCargas_DH,"
                       "ParaCargas,ParaDescargas) values ('01','D',0,0,0,'','','F',1,'1',1)"));
    run(QStringLiteral("insert into TabVendedor (Codigo,Descricao) values ('03','Vendedor Três')"));
    run(QStringLiteral("insert into TabSituacao (Codigo,Descricao,Movimenta) values ('ACT','Activo',1)"));
    run(QStringLiteral("insert into PontosConfig (Arrendodamento) values (4)"));
    run(QStringLiteral(
        "insert into Clientes (Codigo,Descricao,ClientePontos,ValorCarrespondenteSoma,PontosSomaValor,"
        "ValorCarrespondenteSubtrai,PontosSubtraiValor,Contribuinte,Pais,Morada,Rua,Policia,Local,CodPost,Distrito,"
        "Vendedor,SujeitoPassivo,FormulaIVA,decvalor,arrevalor,decdesc,arredesc,deciva,arreiva,decmergeral,"
        "arremergeral,decdescgeral,arredescgeral,decivageral,arreivageral,dectotalgeral,arretotalgeral) values "
        "('C1','Cliente C1',1,1,10,1,10,'500000000','PT','Rua 1','Rua 1','1','Porto','4000-001','Porto','03',1,0,"
        "2,1,2,1,2,1,2,1,2,1,2,1,2,1)"));
    run(QStringLiteral("insert into PontosCartoes (Cliente,NumCartao,TipoCartao,Situacao,CartaoDefault) values "
                       "('C1','K1','001','ACT',0)"));
    run(QStringLiteral("insert into PontosHistorico (Terceiro,CliFor,NumCartao,Tipo,Numero,Data,Afecta,ValorIncid,"
                       "Pontos,LancManual,Utilizador) values ('C1','C','K1','','','2024-03-01','+',10000,100000,1,'01')"));
    for (const char *t : {"'NCP','Nota de Crédito de Pontos','CL','D-','S-','NC'", "'FAC','Factura','FC','D+','NA','FT'"})
        run(QStringLiteral("insert into TabTipoMov (Codigo,Descricao,Modulo,AfectaCli,AfectaCaixa,TipoMovClassifica,"
                           "ControloHash,UltNumero,Recibo,GuiaTransp,DocTranspEnviaAT,CopiaDocumentoOriginal,IVACaixa,"
                           "AutoFacturacao,MotivoIseIVA,Vias) values (%1,1,'00000000',0,0,0,0,0,0,'M07',1)")
                .arg(QString::fromUtf8(t)));
    run(QStringLiteral("insert into PontosTiposClientes (Cliente,TipoSoma,TipoSubtrai) values ('C1','FAC','NCP')"));
    for (int i = 1; i <= notas; ++i)
        run(QStringLiteral("insert into MovCliente (Codigo,Descricao,Tipo,Numero,Ano,Data,Modulo,Afecta,Valor1,TotalDoc,"
                           "SaldoDoc,Vendedor,HashControl) values ('C1','Cliente C1','FAC','%1','2024','2024-03-10',"
                           "'FC','D+',80,80,50,'03',1)")
                .arg(numero(i)));
    run(QStringLiteral("CHECKPOINT"));
}

// The person at the window: 10 points (1.00) of the type NCP, "&Gravar",
// "&Não" to printing; only the click is timed, and recorded when asked.
class Pessoa : public wd::forms::PromptAnswerer {
public:
    QString ficheiro;    // recorded when not empty
    std::vector<RecordedStatement> gravadas;
    double segundos = 0;
    int recusas = 0;

    int answerMessage(const wd::forms::Prompt &prompt) override
    {
        std::fprintf(stderr, "message: %s\n", qPrintable(prompt.text));
        ++recusas;
        return 1;
    }
    void answerWindow(const wd::forms::Prompt &prompt) override
    {
        QWidget &w = *prompt.window;
        if (prompt.formName == QLatin1String("frmMsgBox")) {
            for (QPushButton *b : w.findChildren<QPushButton *>())
                if (b->text() == QStringLiteral("&Não"))
                    b->click();
            return;
        }
        if (prompt.formName != QLatin1String(wd::loyalty::frmPontosCalculosNotaCredito::FormName)) {
            std::fprintf(stderr, "window: %s\n", qPrintable(prompt.formName));
            ++recusas;
            w.hide();
            return;
        }
        w.activateWindow();
        escreve(w, "txtPontos", QStringLiteral("10"));
        escreve(w, "txtTipo", QStringLiteral("NCP"));
        sai(w, "txtTotalDocumento");
        auto *gravar = w.findChild<QPushButton *>(QStringLiteral("cmdGravar"));
        StatementRecorder &recorder = StatementRecorder::instance();
        if (!ficheiro.isEmpty())
            recorder.start(ficheiro);
        const auto inicio = std::chrono::steady_clock::now();
        gravar->click();
        segundos += std::chrono::duration<double>(std::chrono::steady_clock::now() - inicio).count();
        if (!ficheiro.isEmpty()) {
            recorder.stop();
            gravadas.insert(gravadas.end(), recorder.statements().begin(), recorder.statements().end());
        }
        if (w.isVisible()) {
            ++recusas;
            w.hide();
        }
    }

private:
    static void sai(QWidget &w, const char *para)
    {
        w.findChild<QLineEdit *>(QString::fromLatin1(para))->setFocus(Qt::OtherFocusReason);
        for (int i = 0; i < 3; ++i)
            QCoreApplication::processEvents();
    }
    static void escreve(QWidget &w, const char *caixa, const QString &texto)
    {
        auto *t = w.findChild<QLineEdit *>(QString::fromLatin1(caixa));
        t->setFocus(Qt::OtherFocusReason);
        QCoreApplication::processEvents();
        t->setText(texto);
    }
};

// 200 notes on the company of `folder`, each against its own invoice.
bool runOurs(const QString &folder, Pessoa &pessoa)
{
    auto engine = wd::bench::benchServerIn(folder);
    wd::registerMeteNoLogGeral(*engine);
    wd::posting::fecho::registerVersaoApp(*engine);
    wd::bench::entraNaEmpresa(engine);
    wd::ParametrosGerais &p = wd::parametrosGerais();
    p.gCasasDecimais = 2;
    p.gArmazem = QStringLiteral("001");
    p.gCaixa = QStringLiteral("01");
    p.gCambioDefeito = p.gCambioEuro = QStringLiteral("EUR");
    bool ok = true;
    try {
        wd::bench::abreLigacaoEmpresa();
        for (int i = 1; i <= notas; ++i) {
            wd::loyalty::frmPontosCalculosNotaCredito::CarregarNovoValor(
                QStringLiteral("C1"), QStringLiteral("Cliente C1"), QStringLiteral("K1"), {}, wd::Currency::fromInt(80),
                QStringLiteral("FAC"), numero(i), QStringLiteral("2024-03-10"));
            // Back in the event loop the program deletes the windows it unloaded.
            QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        }
        wd::forms::FormRegistry::instance().clear();
        wd::gConnEmpresa().Close();
    } catch (const std::exception &e) {
        std::fprintf(stderr, "saving failed: %s\n", e.what());
        ok = false;
    }
    wd::resetSessionState();
    wd::ado::Engines::unregisterEngine(wd::bench::benchServer);
    return ok && pessoa.recusas == 0;
}

bool runReference(const QString &folder, const std::vector<RecordedStatement> &gravadas, double &segundos)
{
    wd::db::tsql::FunctionContext context;
    sqlite3 *direct = wd::bench::openDirect(folder + QStringLiteral("/Pravenor0001.sqlite"), context);
    // The company's version trigger, as the server keeps it: the headers
    // leave with the same VersaoApp as ours.
    const std::string versao =
        "CREATE TEMP TRIGGER Trg_Versao_MovCliente AFTER INSERT ON main.MovCliente FOR EACH ROW WHEN "
        "IFNULL(NEW.VersaoApp,'')='' BEGIN UPDATE MovCliente SET VersaoApp='"
        + wd::posting::fecho::VersaoAppServidorEmbebido().toStdString() + "' WHERE rowid=NEW.rowid; END";
    if (sqlite3_exec(direct, versao.c_str(), nullptr, nullptr, nullptr) != SQLITE_OK) {
        std::fprintf(stderr, "reference: %s\n", sqlite3_errmsg(direct));
        sqlite3_close(direct);
        return false;
    }
    const auto inicio = std::chrono::steady_clock::now();
    const bool ok = StatementReplay(direct).run(gravadas);
    segundos = std::chrono::duration<double>(std::chrono::steady_clock::now() - inicio).count();
    sqlite3_close(direct);
    return ok;
}

// What the notes leave, without the moments and the signatures made of them.
std::string rowsOf(const QString &folder)
{
    return wd::bench::rowsAsText(
        folder,
        {"SELECT Tipo,Numero,Valor1,TotalDoc,SaldoDoc,Vendedor,TabIva1MotivoIse,HashControl,VersaoApp FROM MovCliente "
         "ORDER BY Tipo,Numero",
         "SELECT Tipo,Numero,ValorTotal,Afecta FROM MovCaixa ORDER BY Numero",
         "SELECT Tipo,Numero,Afecta,Pontos,ValorIncid FROM PontosHistorico ORDER BY NumRegisto",
         "SELECT Tipo0,Num0,Tipo1,Num1,AValor FROM Atribui ORDER BY NumRegisto",
         "SELECT Codigo,UltNumero FROM TabTipoMov ORDER BY Codigo"});
}

// A 1024-bit signing key in a PEM file named by the configuration, both
// readable by their owner only.
bool chaveDeAssinatura(const QString &ficheiroChave)
{
    std::unique_ptr<EVP_PKEY, decltype(&EVP_PKEY_free)> chave(EVP_RSA_gen(1024), &EVP_PKEY_free);
    std::unique_ptr<BIO, decltype(&BIO_free)> bio(BIO_new(BIO_s_mem()), &BIO_free);
    PEM_write_bio_PrivateKey(bio.get(), chave.get(), nullptr, nullptr, 0, nullptr, nullptr);
    char *dados = nullptr;
    const long n = BIO_get_mem_data(bio.get(), &dados);
    QFile f(ficheiroChave);
    if (!f.open(QIODevice::WriteOnly))
        return false;
    f.write(dados, n);
    f.close();
    f.setPermissions(QFile::ReadOwner | QFile::WriteOwner);
    const QString conf = wd::cipherkeys::configFilePath();
    QDir().mkpath(QFileInfo(conf).absolutePath());
    QFile c(conf);
    if (!c.open(QIODevice::WriteOnly))
        return false;
    c.write("[Assinatura]\nFicheiroChave=" + ficheiroChave.toUtf8() + '\n');
    c.close();
    return c.setPermissions(QFile::ReadOwner | QFile::WriteOwner);
}

} // namespace

int main(int argc, char **argv)
{
    QTemporaryDir dir;
    // The program's configuration and settings in folders of their own.
    qputenv("XDG_CONFIG_HOME", dir.filePath(QStringLiteral("config")).toUtf8());
    qputenv("QT_QPA_PLATFORM", "offscreen");
    qputenv(wd::cipherkeys::GeneralKeyVariable, "ChaveGeralDoBench");
    QApplication app(argc, argv);
    if (!chaveDeAssinatura(dir.filePath(QStringLiteral("chave.pem"))))
        return 1;
    wd::fiscal::instalaAssinaturaFecho();
    wd::ui::setControlsToday([] { return QDate(2024, 3, 15); });
    const QString pristine = dir.filePath(QStringLiteral("fixture"));
    {
        auto engine = wd::bench::createCompany(pristine);
        fill(*wd::bench::openCompany(*engine));
    }
    for (const QString &name : QDir(pristine).entryList({QStringLiteral("*-wal"), QStringLiteral("*-shm")}, QDir::Files))
        QFile::remove(pristine + u'/' + name);

    StatementRecorder &recorder = StatementRecorder::instance();
    recorder.install();
    Pessoa gravacao;
    gravacao.ficheiro = QFileInfo(freshCopy(pristine, dir.filePath(QStringLiteral("rec")))).absoluteFilePath()
                        + QStringLiteral("/Pravenor0001.sqlite");
    wd::forms::PromptService::instance().setAnswerer(&gravacao);
    bool ok = runOurs(dir.filePath(QStringLiteral("rec")), gravacao);
    const std::vector<RecordedStatement> gravadas = gravacao.gravadas;
    if (!ok || gravadas.empty()) {
        std::fprintf(stderr, "the recording run failed\n");
        return 1;
    }
    // A commit's flush on disk swings a run by a third either way: the
    // median of five a side.
    const int runs = wd::bench::runsWanted(5);
    std::vector<double> a, b;
    for (int r = 0; r < runs; ++r) {
        Pessoa pessoa;
        wd::forms::PromptService::instance().setAnswerer(&pessoa);
        ok = runOurs(freshCopy(pristine, dir.filePath(QStringLiteral("ours"))), pessoa) && ok;
        a.push_back(pessoa.segundos);
        double referencia = 0;
        ok = runReference(freshCopy(pristine, dir.filePath(QStringLiteral("reference"))), gravadas, referencia) && ok;
        b.push_back(referencia);
    }
    wd::forms::PromptService::instance().setAnswerer(nullptr);
    std::sort(a.begin(), a.end());
    std::sort(b.begin(), b.end());
    const double ours = a[a.size() / 2], reference = b[b.size() / 2];
    const std::string oursRows = rowsOf(dir.filePath(QStringLiteral("ours")));
    const std::string referenceRows = rowsOf(dir.filePath(QStringLiteral("reference")));
    // A note whose steps after the commit failed would still leave its rows:
    // the error log says whether the click ran its whole road.
    const std::string errors = wd::bench::rowsAsText(dir.filePath(QStringLiteral("ours")),
                                                     {"SELECT Count(*) FROM Erros"});
    if (errors != "0;\n") {
        std::fprintf(stderr, "errors logged by the clicks: %s", errors.c_str());
        ok = false;
    }
    if (oursRows != referenceRows || oursRows.find("NCP;00000200;") == std::string::npos) {
        std::fprintf(stderr, "the rows differ from the reference's\n%s\n---\n%s\n", oursRows.substr(0, 2000).c_str(),
                     referenceRows.substr(0, 2000).c_str());
        ok = false;
    }
    std::printf("BENCH loyalty.credit_note_save ratio=%.3f ours=%.3fs reference=%.3fs runs=%d notes=%d "
                "ms_per_note=%.2f reference_ms_per_note=%.2f statements_per_note=%.1f\n",
                reference > 0 ? ours / reference : 0.0, ours, reference, runs, notas, 1000 * ours / notas,
                1000 * reference / notas, double(gravadas.size()) / notas);
    std::fflush(stdout);
    return ok ? 0 : 1;
}
