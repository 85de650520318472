// The export of one salesman's handheld tables: the server's job prepares
// the PDA_ tables, the program waits for it, writes the file of the
// transaction and posts it to the customer that stands for the salesman.

#include "exchange/quelt_com_net.h"

#include "core/ediv/ediv.h"
#include "core/errors/error_reporter.h"
#include "core/lookup/field_lookup.h"
#include "core/session/session_state.h"
#include "core/text/vb_text.h"
#include "exchange/pda/ficheiro_pda.h"
#include "exchange/pda/seccoes_pda.h"
#include "exchange/reads/leitura.h"
#include "platform/db/ado/recordset.h"
#include "platform/forms/form_registry.h"
#include "platform/forms/progress_bar.h"
#include "platform/forms/run_time.h"
#include "platform/runtime/files.h"
#include "platform/runtime/rt_error.h"
#include "rules/ravo/ravo.h"
#include "ui/windows/frm_processando.h"

#include <QLabel>

#include <optional>

namespace wd::exchange {

namespace exportacao_pda_cpp {
namespace {

const QString kCaption = QStringLiteral("QueltComNet");
const QString kAccao = QStringLiteral("Enviar Tabela para QUELT");
// The top of the bar's scale; fim() jumps to it however many sections the file had.
constexpr int kPassos = 16;
// The job is checked every 5 seconds, 24 times at most (2 minutes).
constexpr int kSegundosEntreVerificacoes = 5;
constexpr int kVerificacoes = 24;

// Every way out: the progress window unloaded, the main window's bar hidden,
// the default pointer.
struct FimDaExportacao {
    FimDaExportacao() = default;
    FimDaExportacao(const FimDaExportacao &) = delete;
    FimDaExportacao &operator=(const FimDaExportacao &) = delete;
    // Some exits, such as a refused automatic request, come before Progresso is built, so the
    // window is unloaded only if it is loaded.
    ~FimDaExportacao()
    {
        if (forms::isLoaded(QString::fromLatin1(ui::frmProcessando::FormName)))
            forms::global<ui::frmProcessando>().UnloadForm();
        forms::doEvents();
        gRavo().prgMenu(false, 0);
        forms::setMousePointer(forms::MousePointer::Default);
        forms::doEvents();
    }
};

// The progress window of the export, shown from the job on.
class Progresso {
public:
    // Only borrows the global window: it sets the scale before showing it and leaves the closing
    // to FimDaExportacao, so the window outlives this object.
    explicit Progresso(const QString &vendedor) : m_janela(forms::global<ui::frmProcessando>())
    {
        forms::setMousePointer(forms::MousePointer::Hourglass);
        m_janela.pgMin(0);
        m_janela.pgMax(kPassos);
        m_janela.ShowForm();
        m_janela.SetValor(0);
        m_janela.setCaption(QStringLiteral("Enviando dados para PDA via QEM (Vendedor->") + vendedor + u')');
        mostra(QStringLiteral("Preparando Informação (Job)"), 0);
    }
    Progresso(const Progresso &) = delete;
    Progresso &operator=(const Progresso &) = delete;

    // The export runs on the caller's thread, so pending events are processed here to let the
    // window repaint between steps.
    void mostra(const QString &texto, qint32 valor)
    {
        m_janela.Label1()->setText(texto);
        m_janela.SetValor(valor);
        m_janela.Refresh();
        forms::doEvents();
        m_janela.ZOrder(0);
    }
    // Counts on from the bar's own value, so no step number is kept elsewhere: after mostra(...,
    // 1) the first section shows 2 and the next 3.
    void passo(const QString &texto) { mostra(texto, valor() + 1); }
    void fim(const QString &texto) { mostra(texto, kPassos); }

private:
    qint32 valor() const { return qint32(m_janela.pgBar()->value()); }
    ui::frmProcessando &m_janela;
};

// A connection to a system database of the session's server, closed when the
// step that needs it ends. Whether it opened: Abre_Connexao has shown why not.
class LigacaoSistema {
public:
    explicit LigacaoSistema(const QString &baseDados)
    {
        QString password = gPasswordSQL(), tipo = gTipoAutenticacao();
        m_aberta = gRavo().Abre_Connexao(m_conn, gServidor(), baseDados, gLoginSQL(), password, QString(), tipo, 120,
                                         60, false);
    }
    // Runs whether or not the opening succeeded, so callers only have to test aberta() before
    // using conn().
    ~LigacaoSistema() { gRavo().Fecha_Conneccao(m_conn); }
    LigacaoSistema(const LigacaoSistema &) = delete;
    LigacaoSistema &operator=(const LigacaoSistema &) = delete;
    bool aberta() const { return m_aberta; }
    const ado::Connection &conn() const { return m_conn; }

private:
    ado::Connection m_conn;
    bool m_aberta = false;
};

// The one seam to the server's agent: the same bound statement on both
// engines; the embedded server runs the jobs registered with it.
void iniciaTarefa(const ado::Connection &msdb, const QString &nomeTarefa)
{
    // sp_start_job returns once the job is started, not when it ends, which is why esperaTarefa
    // has to poll afterwards. The job name is bound as a parameter, so a quote in it cannot break
    // the statement.
    executa(msdb, QStringLiteral("EXEC msdb.dbo.sp_start_job @job_name = ?"), {nomeTarefa});
}

// The marker is a global temporary table (its name begins with ##), which SQL Server lists in
// TempDB under its exact name, so a comparison by equality finds it.
bool existeMarcador(const ado::Connection &tempdb, const QString &marcador)
{
    ado::Recordset rs = leitura(tempdb, QStringLiteral("Select Name from SysObjects where Name=?"), {marcador});
    const bool existe = !rs.Eof();
    rs.Close();
    return existe;
}

// NoLock keeps this poll from waiting behind locks that the running job holds on the table.
bool temConfig(const QString &vendedor)
{
    ado::Recordset rs = leitura(gConnEmpresa(),
                                QStringLiteral("Select Vendedor from PDA_Config With (NoLock) where Vendedor=?"),
                                {vendedor});
    const bool tem = !rs.Eof();
    rs.Close();
    return tem;
}

// The job has ended once the salesman's settings row is back and its busy
// marker gone (the row alone was there before the job began).
void esperaTarefa(const QueltComNet::EsperaPDA &espera, const LigacaoSistema *tempdb, const QString &vendedor,
                  const QString &marcador)
{
    // Each round waits before it looks, so the earliest answer comes after 5 seconds and the last
    // look after 24 x 5 = 120.
    for (int i = 0; i < kVerificacoes; ++i) {
        espera(kSegundosEntreVerificacoes);
        // Without a TempDB connection the settings row alone decides. With one, the marker is
        // queried only once the row is there.
        if (temConfig(vendedor) && !(tempdb && existeMarcador(tempdb->conn(), marcador)))
            return;
    }
    // Caught in Enviar_Tabela_Para_QUELT_PDA_bln, which reports it; no file is written or posted
    // by then.
    throw RtError(rterr::InvalidProcedureCall,
                  QStringLiteral("A preparação dos dados para o PDA (Job) não terminou em 2 minutos."));
}

// The export's silent stops, in order; the salesman when none applies.
struct PedidoPDA {
    // The customer's ID_QueltComNet, under which the file is posted later.
    QString codigoTroca;
    QString vendedor;
    // When true, vendedor is still empty: the refusal comes before the salesman is looked up.
    bool recusadoAutomatico = false;
};

// An empty result ends the export without a message. The automatic refusal is returned as a value
// instead, because the caller then also resets the bar and the pointer.
std::optional<PedidoPDA> pedidoDe(const QString &cliente, bool automatico)
{
    if (text::isBlank(cliente))
        return std::nullopt;
    PedidoPDA p;
    p.codigoTroca = LeCampoTabela(QStringLiteral("Clientes"), QStringLiteral("ID_QueltComNet"),
                                  QStringLiteral("Codigo"), cliente, {}, gConnEmpresa());
    if (text::isBlank(p.codigoTroca))
        return std::nullopt;
    {
        ado::Recordset rs = leitura(gConnEmpresa(),
                                    QStringLiteral("Select Automatico from QueltComNetTabelasEnviar where Chave like ?"),
                                    {QStringLiteral("PDA%") + cliente});
        if (rs.Eof())
            return std::nullopt;
        const Variant automaticoDaChave = rs(QStringLiteral("Automatico")).Value();
        rs.Close();
        // Only an automatic request can be refused here, and only by the exact text "N". A Null or
        // any other value lets it through, and a request made by hand ignores the flag.
        if (automatico && !automaticoDaChave.isNull() && automaticoDaChave.toString() == QLatin1String("N")) {
            p.recusadoAutomatico = true;
            return p;
        }
    }
    p.vendedor = LeCampoTabela(QStringLiteral("Clientes"), QStringLiteral("Vendedor"), QStringLiteral("Codigo"),
                               cliente, {}, gConnEmpresa());
    if (text::isBlank(p.vendedor))
        return std::nullopt;
    // The salesman must already have a settings row, even though the job will prepare the tables
    // anew.
    if (text::isBlank(LeCampoTabela(QStringLiteral("PDA_Config"), QStringLiteral("Vendedor"),
                                    QStringLiteral("Vendedor"), p.vendedor, {}, gConnEmpresa())))
        return std::nullopt;
    return p;
}

} // namespace
} // namespace exportacao_pda_cpp

// Runs the whole export in order: stops, busy check, job and wait, sections, file, post. The
// result is true only when postaFicheiroPDA says so; each early stop gives false, and a standard
// exception is reported through Erros and gives false too.
bool QueltComNet::Enviar_Tabela_Para_QUELT_PDA_bln(const QString &strEntidadeDestino,
                                                   const QString &strTransaccaoDestino, bool blnPedidoAutomatico)
{
    using namespace exportacao_pda_cpp;
    bool resultado = false;
    try {
        const std::optional<PedidoPDA> pedido = pedidoDe(strEntidadeDestino, blnPedidoAutomatico);
        if (!pedido)
            return false;
        if (pedido->recusadoAutomatico) {
            FimDaExportacao fim;
            return false;
        }
        const QString &vendedor = pedido->vendedor;
        const QString empresa = QStringLiteral("Pravenor") + gCodigoEmpresa();
        const QString marcador = QStringLiteral("##PDA") + vendedor + empresa;

        // Not while the salesman's job is running; without TempDB, unchecked.
        std::optional<LigacaoSistema> tempdb;
        // Held in an optional so that one connection serves both the busy check and the wait, and
        // can be closed before the sections are read.
        tempdb.emplace(QStringLiteral("TempDB"));
        // Starting the job again now would have two runs preparing the same salesman's tables.
        // Nothing has been shown yet, so there is nothing to tidy up.
        if (tempdb->aberta() && existeMarcador(tempdb->conn(), marcador))
            return false;
        // An empty optional becomes the null pointer that tells esperaTarefa to skip the marker.
        if (!tempdb->aberta())
            tempdb.reset();

        // Declared outside the inner try, so it is destroyed after the catch: an error is reported
        // first, and only then is the progress window unloaded.
        FimDaExportacao fim;
        try {
            Progresso progresso(vendedor);
            {
                // Without MSDB, no job and no wait: the tables as they stand.
                LigacaoSistema msdb(QStringLiteral("MSDB"));
                // The enclosing block keeps this connection open through the wait and closes it
                // before the tables are read.
                if (msdb.aberta()) {
                    iniciaTarefa(msdb.conn(),
                                 empresa + QStringLiteral(" - Export to PDA - (Vendedor ") + vendedor + u')');
                    // m_esperaPDA, when set, replaces the real pause, so the polling can run
                    // without waiting 5 seconds a round.
                    const EsperaPDA espera = m_esperaPDA ? m_esperaPDA : [](int s) { gEDiv().Espera(s); };
                    esperaTarefa(espera, tempdb ? &*tempdb : nullptr, vendedor, marcador);
                }
            }
            tempdb.reset();

            progresso.mostra(QStringLiteral("Tabela de Configurações"), 1);
            // Read only after the wait, so that it shows what the job prepared. Its line opens the
            // file, and the sections are appended behind it.
            QString texto = pda::seccaoConfig(gConnEmpresa(), vendedor);
            const pda::FicheiroPDA *ficheiro = pda::ficheiroDaTransaccao(strTransaccaoDestino);
            // A transaction without a file ends here with false; fim still closes the window.
            if (!ficheiro)
                return false;
            const pda::PassoProgresso passo = [&](const QString &legenda) { progresso.passo(legenda); };
            // The sections all append to the same texto, so their order in the table is their
            // order in the file.
            for (const pda::SeccaoPDA &s : ficheiro->seccoes)
                pda::seccao(s, vendedor, gConnEmpresa(), passo, texto);
            progresso.passo(QStringLiteral("Enviando Ficheiros"));
            // With no text there is no file and no post: the result stays false, though the bar
            // still runs to its end.
            if (!text::isBlank(texto)) {
                const QString nome = QString::fromLatin1(ficheiro->nome);
                const QString caminho = files::tempFolder() + u'/' + nome;
                pda::escreveFicheiro(caminho, texto);
                // escreveFicheiro throws when it cannot write, so this test only covers a file
                // that is gone again before the post.
                if (files::fileExists(caminho))
                    resultado = postaFicheiroPDA(QString::fromLatin1(ficheiro->transaccao),
                                                 QString::fromUtf8(ficheiro->texto), pedido->codigoTroca, caminho,
                                                 nome);
            }
            progresso.fim(QStringLiteral("Fim de Envio"));
        } catch (const std::exception &e) {
            Erros(e, kCaption, kAccao);
        }
    } catch (const std::exception &e) {
        // A read of the stops that failed.
        FimDaExportacao fim;
        // Reached by failures before the inner try, in the stops or the busy check. As there, the
        // report comes first and the tidying when fim leaves scope.
        Erros(e, kCaption, kAccao);
    }
    return resultado;
}

// Hands the written file over as an attachment, and the answer of the post becomes the result of
// the export.
bool QueltComNet::postaFicheiroPDA(const QString &transaccao, const QString &texto, const QString &entidade,
                                   const QString &anexo, const QString &nomeFicheiro)
{
    // When set, this replaces the post entirely and Gera_Ficheiro_bln is not called.
    if (m_postagemPDA)
        return m_postagemPDA(transaccao, texto, entidade, anexo, nomeFicheiro);
    QString codigo = transaccao, vazio1, vazio2, vazio3, vazio4, vazio5, vazio6, vazio7;
    QString textoMensagem = texto, entidadeTroca = entidade, tipo = QStringLiteral("C");
    QString anexo1 = anexo, nome1 = nomeFicheiro;
    return Gera_Ficheiro_bln(codigo, vazio1, vazio2, vazio3, vazio4, textoMensagem, entidadeTroca, tipo, false, anexo1,
                             nome1, vazio5, vazio6, vazio7);
}

} // namespace wd::exchange
