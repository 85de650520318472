#include "exchange/quelt_com_net.h"

#include "core/ediv/ediv.h"
#include "core/errors/error_reporter.h"
#include "core/lookup/field_lookup.h"
#include "core/session/session_state.h"
#include "core/text/vb_text.h"
#include "exchange/posting/caixa_saida.h"
#include "exchange/reads/leitura.h"
#include "platform/forms/run_time.h"
#include "platform/runtime/rt_error.h"
#include "rules/ravo/ravo.h"

namespace wd::exchange {

// The dispatcher's arguments that the builders take.
struct QueltComNet::Pedido {
    QString &tipoDoc;
    QString &numeroDoc;
    QString &anoDoc;
    QString &texto;
    QString &entidade;
    QString &cliFor;
    QString &entidadeQEM;
    bool vendedores;
    QString descricao; // DescricaoEnvia of the code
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
    const ado::Recordset rs = leitura(
        gConnEmpresa(), QStringLiteral("Select NumRegisto,Codigo,Contribuinte from QueltComNet_Config order by NumRegisto"),
        {});
    if (rs.Eof())
        return std::nullopt;
    const Registo r(rs, QStringLiteral("QueltComNet_Config"));
    return Configuracao{textoVerificado(r[QStringLiteral("Codigo")]), textoVerificado(r[QStringLiteral("Contribuinte")])};
}

// The message goes nowhere without a code, an emitter and a receiver, nor to
// the company itself (but for its identification, 9000, from "0000" to "0000").
bool recusada(const QString &mensagem, const QString &codigo, const QString &emissor, const QString &receptor)
{
    const QString de = text::trimSpaces(emissor);
    const QString para = text::trimSpaces(receptor);
    return text::isBlank(mensagem) || text::isBlank(codigo) || de.isEmpty() || para.isEmpty()
           || (codigo != QLatin1String("9000") && de.compare(para, Qt::CaseInsensitive) == 0);
}

// The exchange connection of one posting, closed on every way out.
class LigacaoTroca {
public:
    LigacaoTroca()
    {
        if (!gRavo().Abre_Conn_QueltComNet_bln(m_conn, false))
            throw RtError(3709, QStringLiteral("Não foi possível a ligação à base de dados QueltComNet!"));
    }
    ~LigacaoTroca() { gRavo().Fecha_Conneccao(m_conn); }
    LigacaoTroca(const LigacaoTroca &) = delete;
    LigacaoTroca &operator=(const LigacaoTroca &) = delete;
    const ado::Connection &conn() const { return m_conn; }

private:
    ado::Connection m_conn;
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

bool QueltComNet::Gera_Ficheiro_bln(QString &strTipoTrans, QString &strTipoDOC, QString &strNumeroDOC,
                                    QString &strDataDoc, QString &strAnoDoc, QString &strTexto,
                                    QString &strCodigoEntidade, QString &strCliFor, bool blnModuloVendedores,
                                    QString &strAnexo1, QString &strNomeFicheiro1, QString &strAnexo2,
                                    QString &strNomeFicheiro2, QString &strCodigoEntidade_QEM)
{
    using namespace gera_ficheiro_cpp;
    Q_UNUSED(strDataDoc) // the builders take their dates from the documents
    std::optional<Ampulheta> ampulheta(std::in_place);
    m_relatorio.comeca(QStringLiteral("Abrindo Configurações ..."));
    try {
        const std::optional<Configuracao> configuracao = leConfiguracao();
        if (!configuracao) {
            m_relatorio.acrescenta(QStringLiteral("Configurações Gerais da QueltComNet Inválidas!"));
            return false;
        }
        QString emissor = configuracao->codigo;
        m_relatorio.mostraMensagem({});
        m_relatorio.acrescenta(QStringLiteral("Carregando Dados..."));
        Pedido pedido{strTipoDOC, strNumeroDOC, strAnoDoc, strTexto, strCodigoEntidade, strCliFor,
                      strCodigoEntidade_QEM, blnModuloVendedores,
                      LeCampoTabela(QStringLiteral("QueltComNet_TiposTransaccoes"), QStringLiteral("DescricaoEnvia"),
                                    QStringLiteral("Codigo"), strTipoTrans, {}, gConnEmpresa())};
        QString receptor;
        const QString mensagem = despacha(strTipoTrans, emissor, receptor, pedido);
        m_relatorio.mostraMensagem(mensagem);
        forms::doEvents();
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
        QString dia, mes, ano;
        linha.data = gEDiv().PData(gRavo().Data_Defeito_edat(dia, mes, ano));
        linha.numDocumento = strNumeroDOC;
        linha.tipo = strTipoTrans;
        linha.conteudo = gEDiv().Encrypt_Novo(mensagem);
        linha.nomeFicheiro1 = strNomeFicheiro1;
        linha.nomeFicheiro2 = strNomeFicheiro2;
        linha.anexo1 = strAnexo1;
        linha.anexo2 = strAnexo2;
        if (!strAnexo1.isEmpty())
            verificaAnexo(strAnexo1, QStringLiteral("strAnexo1"));
        if (!strAnexo2.isEmpty())
            verificaAnexo(strAnexo2, QStringLiteral("strAnexo2"));
        {
            const LigacaoTroca troca;
            acrescentaCaixaSaida(troca.conn(), linha);
        }
        m_relatorio.acrescenta(QStringLiteral("Processo concluido."));
        return true;
    } catch (const std::exception &e) {
        m_relatorio.recusa(kRecusa);
        ampulheta.reset();
        Erros(e, kCaption, QStringLiteral("Exportar"));
        return false;
    }
}

QString QueltComNet::despacha(const QString &codigo, QString &emissor, QString &receptor, Pedido &p)
{
    using Construtor = QString (*)(QueltComNet &q, QString &emissor, QString &receptor, Pedido &p);
    struct Entrada {
        const char *codigo;
        Construtor construtor;
    };
    // One builder per code; a code without one makes no message.
    static const Entrada tabela[] = {
        {"0001", [](QueltComNet &q, QString &e, QString &r, Pedido &p) {
             return q.Gera_Transaccao_0001_str(e, r, p.tipoDoc, p.numeroDoc, p.anoDoc);
         }},
        {"0011", [](QueltComNet &q, QString &e, QString &r, Pedido &p) {
             return q.Gera_Transaccao_0011_str(e, r, p.tipoDoc, p.numeroDoc, p.anoDoc);
         }},
        {"0003", [](QueltComNet &q, QString &e, QString &r, Pedido &p) {
             return q.Gera_Transaccao_0003_str(e, r, p.tipoDoc, p.numeroDoc, p.anoDoc);
         }},
        {"0002", [](QueltComNet &q, QString &e, QString &r, Pedido &p) {
             return q.Gera_Transaccao_0002_str(e, r, p.tipoDoc, p.numeroDoc, p.anoDoc);
         }},
        {"0004", [](QueltComNet &q, QString &e, QString &r, Pedido &p) {
             return q.Gera_Transaccao_0004_str(e, r, p.tipoDoc, p.numeroDoc, p.anoDoc);
         }},
        {"5000", [](QueltComNet &q, QString &e, QString &r, Pedido &p) {
             return q.Transaccao_5000_str(e, r, p.tipoDoc, p.numeroDoc, p.anoDoc, p.vendedores);
         }},
        {"5001", [](QueltComNet &q, QString &e, QString &r, Pedido &p) {
             return q.Transaccao_5001_str(e, r, p.tipoDoc, p.numeroDoc, p.anoDoc);
         }},
        {"5002", [](QueltComNet &q, QString &e, QString &r, Pedido &p) {
             return q.Transaccao_5002_str(e, r, p.tipoDoc, p.numeroDoc, p.anoDoc);
         }},
    };
    for (const Entrada &e : tabela)
        if (codigo == QLatin1String(e.codigo))
            return e.construtor(*this, emissor, receptor, p);
    return {};
}

QueltComNet &gQueltComNet()
{
    static QueltComNet troca;
    return troca;
}

} // namespace wd::exchange
