/*
 * Posts one message to the exchange: Gera_Ficheiro_bln reads the company's settings, has despacha
 * build the text for the transaction code, refuses a message that cannot be addressed, and saves
 * the rest as an outbox row. The builders share one Pedido, which refers to the caller's own
 * strings, and they set the emitter and receiver by reference. The flag m_aPostar covers the whole
 * call, because events run in the middle of it. A change that a builder leaves pending in the
 * company's database is committed after the outbox row is saved.
 */
#include "exchange/quelt_com_net.h"

#include "core/ediv/ediv.h"
#include "core/errors/error_reporter.h"
#include "core/lookup/field_lookup.h"
#include "core/session/session_state.h"
#include "core/text/vb_text.h"
#include "exchange/posting/caixa_saida.h"
#include "exchange/posting/ligacao_troca.h"
#include "exchange/reads/leitura.h"
#include "platform/forms/run_time.h"
#include "platform/runtime/rt_error.h"
#include "rules/ravo/ravo.h"

namespace wd::exchange {

// The dispatcher's arguments that the builders take.
struct QueltComNet::Pedido {
    // References, not copies: what a builder writes into them reaches the caller of
    // Gera_Ficheiro_bln.
    QString &tipoDoc;
    QString &numeroDoc;
    QString &anoDoc;
    QString &texto;
    QString &entidade;
    QString &cliFor;
    QString &entidadeQEM;
    bool vendedores;
    QString descricao; // DescricaoEnvia of the code
    QString vazio;     // the empty text some builders take
    // The company's change that a message makes (9000), committed with the posting.
    std::optional<TransaccaoEmpresa> transaccao;
};

namespace gera_ficheiro_cpp {
namespace {

const QString kCaption = QStringLiteral("Exportação de Ficheiros (QueltComNet)");
const QString kRecusa = QStringLiteral("Processo não concluido. Registo sem Dados");

// The exchange settings of the company: its own code (the emitter) and
// taxpayer number, from the first row.
struct Configuracao {
    QString codigo;
    QString contribuinte;
};

std::optional<Configuracao> leConfiguracao()
{
    // With several rows the lowest NumRegisto wins; without any the result is empty and the
    // posting stops.
    const ado::Recordset rs =
        leitura(gConnEmpresa(),
                QStringLiteral("Select NumRegisto,Codigo,Contribuinte from QueltComNet_Config order by NumRegisto"), {});
    if (rs.Eof())
        return std::nullopt;
    const Registo r(rs, QStringLiteral("QueltComNet_Config"));
    return Configuracao{textoVerificado(r[QStringLiteral("Codigo")]),
                        textoVerificado(r[QStringLiteral("Contribuinte")])};
}

// The message goes nowhere without a code, an emitter and a receiver, nor to
// the company itself (but for its identification, 9000, from "0000" to "0000").
bool recusada(const QString &mensagem, const QString &codigo, const QString &emissor, const QString &receptor)
{
    // The trimmed copies serve the comparison alone; the row receives emitter and receiver as the
    // builder left them.
    const QString de = text::trimSpaces(emissor);
    const QString para = text::trimSpaces(receptor);
    // The self-addressing test ignores case, so "abc" to "ABC" is refused. Code 9000 is excused
    // from that test but not from the blank ones.
    return text::isBlank(mensagem) || text::isBlank(codigo) || de.isEmpty() || para.isEmpty()
           || (codigo != QLatin1String("9000") && de.compare(para, Qt::CaseInsensitive) == 0);
}

// Marks a posting as running for its whole call.
class EmCurso {
public:
    // Build this after testing the flag: the destructor clears it without regard to its earlier
    // value, so a refused nested call holding one would unmark the posting still running.
    explicit EmCurso(bool &marca) : m_marca(marca) { m_marca = true; }
    ~EmCurso() { m_marca = false; }
    // A copy would clear the flag at its own end, while the posting is still under way.
    EmCurso(const EmCurso &) = delete;
    EmCurso &operator=(const EmCurso &) = delete;

private:
    bool &m_marca;
};

// The hourglass while a posting works; the default pointer after it.
class Ampulheta {
public:
    Ampulheta() { forms::setMousePointer(forms::MousePointer::Hourglass); }
    ~Ampulheta() { forms::setMousePointer(forms::MousePointer::Default); }
    Ampulheta(const Ampulheta &) = delete;
    Ampulheta &operator=(const Ampulheta &) = delete;
};

} // namespace
} // namespace gera_ficheiro_cpp

// Returns true once the row is saved and any pending change committed. It returns false when
// another posting is running, settings are lacking, the message is refused or a standard exception
// occurs; that exception is reported here and not passed on.
bool QueltComNet::Gera_Ficheiro_bln(QString &strTipoTrans, QString &strTipoDOC, QString &strNumeroDOC,
                                    QString &strDataDoc, QString &strAnoDoc, QString &strTexto,
                                    QString &strCodigoEntidade, QString &strCliFor, bool blnModuloVendedores,
                                    QString &strAnexo1, QString &strNomeFicheiro1, QString &strAnexo2,
                                    QString &strNomeFicheiro2, QString &strCodigoEntidade_QEM)
{
    using namespace gera_ficheiro_cpp;
    Q_UNUSED(strDataDoc) // the builders take their dates from the documents
    // A posting lets pending events run: one they start is refused, so that
    // nothing enters a build while another is under way.
    if (m_aPostar)
        return false;
    const EmCurso emCurso(m_aPostar);
    // Held in an optional so that the error path can end the hourglass before the function
    // returns.
    std::optional<Ampulheta> ampulheta(std::in_place);
    m_relatorio.comeca(QStringLiteral("Abrindo Configurações ..."));
    try {
        const std::optional<Configuracao> configuracao = leConfiguracao();
        if (!configuracao) {
            m_relatorio.acrescenta(QStringLiteral("Configurações Gerais da QueltComNet Inválidas!"));
            return false;
        }
        // A copy of its own, since the builder receives it by reference and may replace it.
        QString emissor = configuracao->codigo;
        m_relatorio.mostraMensagem({});
        m_relatorio.acrescenta(QStringLiteral("Carregando Dados..."));
        // DescricaoEnvia is looked up here once by transaction code, for those builders that take
        // a description.
        Pedido pedido{strTipoDOC, strNumeroDOC, strAnoDoc, strTexto, strCodigoEntidade, strCliFor,
                      strCodigoEntidade_QEM, blnModuloVendedores,
                      LeCampoTabela(QStringLiteral("QueltComNet_TiposTransaccoes"), QStringLiteral("DescricaoEnvia"),
                                    QStringLiteral("Codigo"), strTipoTrans, {}, gConnEmpresa()),
                      QString(), std::nullopt};
        // Starts empty: if neither the dispatch nor the builder sets a receiver, recusada stops
        // the message.
        QString receptor;
        const QString mensagem = despacha(strTipoTrans, emissor, receptor, pedido);
        m_relatorio.mostraMensagem(mensagem);
        // Lets the window show the message. Events run here, and a posting they start is turned
        // away by m_aPostar.
        forms::doEvents();
        // An unknown code ends here too: despacha returns an empty text, which counts as blank.
        if (recusada(mensagem, strTipoTrans, emissor, receptor)) {
            m_relatorio.recusa(kRecusa);
            return false;
        }
        m_relatorio.acrescenta(QStringLiteral("Fim de Carregamento de Dados..."));
        m_relatorio.acrescenta(QStringLiteral("Ligação à Base de Dados QueltComNet ..."));

        // Every value is ready before the one save of the row.
        verificaPagina(mensagem, Origem::daMensagem(strTipoTrans));
        verificaPagina(strNomeFicheiro1, Origem::argumento(QStringLiteral("strNomeFicheiro1")));
        verificaPagina(strNomeFicheiro2, Origem::argumento(QStringLiteral("strNomeFicheiro2")));
        LinhaCaixaSaida linha;
        linha.emissor = emissor;
        linha.contribuinte = configuracao->contribuinte;
        linha.receptor = receptor;
        // These three are needed for the call; the row uses just the date text that comes back.
        QString dia, mes, ano;
        linha.data = gEDiv().PData(gRavo().Data_Defeito_edat(dia, mes, ano));
        // Read after the builder has run, so a number it put into the request is the one recorded.
        linha.numDocumento = strNumeroDOC;
        linha.tipo = strTipoTrans;
        linha.conteudo = gEDiv().Encrypt_Novo(mensagem);
        linha.nomeFicheiro1 = strNomeFicheiro1;
        linha.nomeFicheiro2 = strNomeFicheiro2;
        linha.anexo1 = strAnexo1;
        linha.anexo2 = strAnexo2;
        // Attachments are tested before the exchange connection is opened, so an unreadable file
        // costs neither a connection nor a row.
        if (!strAnexo1.isEmpty())
            verificaAnexo(strAnexo1, QStringLiteral("strAnexo1"));
        if (!strAnexo2.isEmpty())
            verificaAnexo(strAnexo2, QStringLiteral("strAnexo2"));
        {
            // Its failure is shown with the posting's, not by the opener.
            LigacaoTroca troca(false);
            // Throws when the opening failed, before anything is added; the connection is closed
            // at the end of this block either way.
            troca.exigeAberta();
            acrescentaCaixaSaida(troca.conn(), linha);
        }
        // The outbox row is already saved at this point. An exception before it skips the commit,
        // so the company's change is not confirmed for a message that was never queued.
        if (pedido.transaccao)
            pedido.transaccao->commit();
        m_relatorio.acrescenta(QStringLiteral("Processo concluido."));
        return true;
    } catch (const std::exception &e) {
        m_relatorio.recusa(kRecusa);
        // The pointer returns to default before the error is reported. The posting flag stays set
        // until the return, so events during the report cannot start another posting.
        ampulheta.reset();
        Erros(e, kCaption, QStringLiteral("Exportar"));
        return false;
    }
}

namespace gera_ficheiro_cpp {
namespace {

// The builders of the codes that take the same arguments of the request,
// one template per argument list: the dispatch table names a code's
// member and its list, not a lambda of its own.
template <auto M, class P> QString doDocumento(QueltComNet &q, QString &e, QString &r, P &p)
{
    // M is the builder as a compile-time member pointer. P is deduced from the Construtor type
    // when the table takes the function's address.
    return (q.*M)(e, r, p.tipoDoc, p.numeroDoc, p.anoDoc);
}
template <auto M, class P> QString daEntidade(QueltComNet &q, QString &e, QString &r, P &p)
{
    return (q.*M)(e, r, p.entidade, p.cliFor);
}
template <auto M, class P> QString doTextoDaEntidade(QueltComNet &q, QString &e, QString &r, P &p)
{
    return (q.*M)(e, r, p.texto, p.descricao, p.entidade, p.cliFor);
}
// Passes vazio where doTextoComQem passes entidadeQEM. Being a member of the request, it can go to
// a builder that takes a reference without touching any argument of the caller.
template <auto M, class P> QString doTextoSemQem(QueltComNet &q, QString &e, QString &r, P &p)
{
    return (q.*M)(e, r, p.texto, p.descricao, p.vazio, p.entidade);
}
template <auto M, class P> QString doTextoComQem(QueltComNet &q, QString &e, QString &r, P &p)
{
    return (q.*M)(e, r, p.texto, p.descricao, p.entidadeQEM, p.entidade);
}
template <auto M, class P> QString daEntidadeComQem(QueltComNet &q, QString &e, QString &r, P &p)
{
    return (q.*M)(e, r, p.entidadeQEM, p.entidade);
}
template <auto M, class P> QString doNumeroETexto(QueltComNet &q, QString &e, QString &r, P &p)
{
    return (q.*M)(e, r, p.numeroDoc, p.texto, p.entidade, p.cliFor);
}
// The builder gets no entity here, so the receiver has to come from the builder itself.
template <auto M, class P> QString doTexto(QueltComNet &q, QString &e, QString &r, P &p)
{
    return (q.*M)(e, r, p.texto);
}
// The handheld and portal files go to the entity argument itself.
template <auto M, class P> QString paraAEntidade(QueltComNet &q, QString &e, QString &r, P &p)
{
    // Set before the call, so the builder finds the receiver in place. A blank entity leaves it
    // blank, and the message is then refused.
    r = p.entidade;
    return (q.*M)(e, r, p.texto);
}

} // namespace
} // namespace gera_ficheiro_cpp

// Finds the builder by exact comparison and returns its text: "0001" matches but "1" does not. To
// add a code, add an entry with the adapter whose argument list fits, or a lambda when none does.
QString QueltComNet::despacha(const QString &codigo, QString &emissor, QString &receptor, Pedido &p)
{
    using namespace gera_ficheiro_cpp;
    using Q = QueltComNet;
    using P = Pedido;
    using Construtor = QString (*)(Q &q, QString &emissor, QString &receptor, P &p);
    // The builder is a plain function pointer, so a lambda in the table can capture nothing;
    // whatever it needs must come through the request.
    struct Entrada {
        const char *codigo;
        Construtor construtor;
    };
    // One builder per code; a code without one makes no message.
    static const Entrada tabela[] = {
        {"0001", &doDocumento<&Q::Gera_Transaccao_0001_str>},
        {"0011", &doDocumento<&Q::Gera_Transaccao_0011_str>},
        {"0003", &doDocumento<&Q::Gera_Transaccao_0003_str>},
        {"0002", &doDocumento<&Q::Gera_Transaccao_0002_str>},
        {"0004", &doDocumento<&Q::Gera_Transaccao_0004_str>},
        {"0005", &daEntidade<&Q::Gera_Transaccao_0005_str>},
        {"0006", &daEntidade<&Q::Gera_Transaccao_0006_str>},
        {"4900", [](Q &q, QString &e, QString &r, P &p) {
             return q.Gera_Transaccao_4900_str(e, r, p.texto, p.entidade, p.cliFor);
         }},
        {"1000", &doTextoDaEntidade<&Q::Gera_Transaccao_1000_str>},
        {"1001", &doTextoDaEntidade<&Q::Gera_Transaccao_1001_str>},
        {"1002", &doTextoDaEntidade<&Q::Gera_Transaccao_1002_str>},
        {"1003", &doTextoDaEntidade<&Q::Gera_Transaccao_1003_str>},
        {"1004", &doTextoDaEntidade<&Q::Gera_Transaccao_1004_str>},
        {"1005", &doTextoDaEntidade<&Q::Gera_Transaccao_1005_str>},
        {"1006", &doTextoDaEntidade<&Q::Gera_Transaccao_1006_str>},
        {"5000", [](Q &q, QString &e, QString &r, P &p) {
             // The sole entry that passes on the vendedores flag.
             return q.Transaccao_5000_str(e, r, p.tipoDoc, p.numeroDoc, p.anoDoc, p.vendedores);
         }},
        {"5001", &doDocumento<&Q::Transaccao_5001_str>},
        {"5002", &doDocumento<&Q::Transaccao_5002_str>},
        {"5003", &doTextoSemQem<&Q::Transaccao_5003_str>},
        {"5005", &doTextoSemQem<&Q::Transaccao_5005_str>},
        {"5007", &doTextoSemQem<&Q::Transaccao_5007_str>},
        {"5004", &doTextoComQem<&Q::Transaccao_5004_str>},
        {"5006", &doTextoComQem<&Q::Transaccao_5006_str>},
        {"5008", &doTextoComQem<&Q::Transaccao_5008_str>},
        {"5009", &daEntidadeComQem<&Q::Transaccao_5009_str>},
        {"5010", &daEntidadeComQem<&Q::Transaccao_5010_str>},
        {"5014", &paraAEntidade<&Q::Transaccao_5014_str>},
        {"5016", &paraAEntidade<&Q::Transaccao_5016_str>},
        {"5019", &paraAEntidade<&Q::Transaccao_5019_str>},
        {"5020", &paraAEntidade<&Q::Transaccao_5020_str>},
        {"5025", &paraAEntidade<&Q::Transaccao_5025_str>},
        {"5022", [](Q &q, QString &e, QString &r, P &p) {
             // A fixed "C" replaces the request's cliFor; being a local, it leaves the caller's
             // strCliFor alone.
             QString cliente = QStringLiteral("C");
             return q.Transaccao_5022_str(e, r, p.texto, p.entidade, cliente);
         }},
        {"9000", [](Q &q, QString &e, QString &r, P &p) {
             // The builder may leave a transaction in the request; Gera_Ficheiro_bln commits it
             // after the outbox row is saved.
             return q.Transaccao_9000_str(e, r, p.numeroDoc, p.transaccao);
         }},
        {"9002", &doNumeroETexto<&Q::Transaccao_9002_str>},
        {"9003", &doNumeroETexto<&Q::Transaccao_9003_str>},
        {"9009", &doTexto<&Q::Transaccao_9009_str>},
        {"9010", &doTexto<&Q::Transaccao_9010_str>},
        {"9011", &doTexto<&Q::Transaccao_9011_str>},
        {"9012", &doTexto<&Q::Transaccao_9012_str>},
    };
    for (const Entrada &e : tabela)
        if (codigo == QLatin1String(e.codigo))
            return e.construtor(*this, emissor, receptor, p);
    return {};
}

// Gives out one shared object, created at the first call, so its running flag holds for everyone
// who posts through it.
QueltComNet &gQueltComNet()
{
    static QueltComNet troca;
    return troca;
}

} // namespace wd::exchange
