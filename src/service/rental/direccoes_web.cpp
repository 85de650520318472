/*
 * Answers distance and coordinate requests by sending pole addresses to the web directions
 * service. Both public calls build address texts with MoradaPolo, strip their accents and go
 * through pergunta, which reads the settings, makes the request and parses the answer. Each call
 * clears m_falha first, and a failed exchange fills it. A False distance with an empty m_falha
 * therefore means that nothing was found or an address was blank. servicoDireccoesWeb wraps one
 * shared object in the functions Aluguer expects.
 */
#include "service/rental/direccoes_web.h"

#include "core/lookup/field_lookup.h"
#include "core/session/session_state.h"
#include "platform/db/ado/command.h"
#include "platform/db/ado/recordset.h"
#include "platform/runtime/rt_error.h"
#include "rules/ravo/ravo.h"
#include "service/rental/direccoes_pedido.h"
#include "service/rental/direccoes_resposta.h"

#include <exception>

namespace wd::service::Aluguer {

namespace direccoes_web {
namespace {

const QList<QStringList> &caminhoDistancia()
{
    static const QList<QStringList> c{{QStringLiteral("leg"), QStringLiteral("distance"), QStringLiteral("value")}};
    return c;
}

// The order counts: coordenadas reads latitude at index 0 and longitude at index 1.
const QList<QStringList> &caminhosCoordenadas()
{
    static const QList<QStringList> c{{QStringLiteral("leg"), QStringLiteral("start_location"), QStringLiteral("lat")},
                                      {QStringLiteral("leg"), QStringLiteral("start_location"), QStringLiteral("lng")}};
    return c;
}

// Spaces alone count as blank, which catches the three joining spaces MoradaPolo gives for an
// unknown pole.
bool emBranco(const QString &texto) { return texto.trimmed().isEmpty(); }

} // namespace
} // namespace direccoes_web

QString MoradaPolo(const QString &strPolo)
{
    ado::Command cmd;
    cmd.setActiveConnection(gConnEmpresa());
    cmd.setCommandText(
        QStringLiteral("Select Pais,Localidade,Morada,CodPostal from TabPolos With (NoLock) Where Codigo=?"));
    // The size is at least 1, so an empty code still makes a parameter of nonzero length.
    cmd.Parameters().Append(cmd.CreateParameter(QStringLiteral("Codigo"), ado::adVarChar, ado::adParamInput,
                                                qMax(1, int(strPolo.size())), Variant(strPolo)));
    ado::Recordset rs = cmd.Execute();
    QString pais, localidade, morada, codPostal;
    if (!rs.Eof()) {
        pais = rs(0).Value().toStringOrEmpty();
        localidade = rs(1).Value().toStringOrEmpty();
        morada = rs(2).Value().toStringOrEmpty();
        codPostal = rs(3).Value().toStringOrEmpty();
    }
    rs.Close();
    // The row holds only the codes of country and postal area; their names come from two further
    // lookups, made once the recordset is closed.
    ado::Connection conn;
    const QString nomePais =
        LeCampoTabela(QStringLiteral("TabPais"), QStringLiteral("Descricao"), QStringLiteral("Codigo"), pais, {}, conn);
    const QString distrito = LeCampoTabela(QStringLiteral("TabPostal"), QStringLiteral("Distrito"),
                                           QStringLiteral("Codigo"), codPostal, {}, conn);
    return nomePais + u' ' + distrito + u' ' + localidade + u' ' + morada;
}

DireccoesWeb::DireccoesWeb(std::function<DefinicoesDireccoes()> definicoes) : m_definicoes(std::move(definicoes)) {}

// Any failure ends as a text in m_falha and no value. On success the list has one entry per path,
// so callers may index it by their path order; an empty entry means the element was absent.
std::optional<QList<std::optional<QString>>> DireccoesWeb::pergunta(const QString &origem, const QString &destino,
                                                                    const QList<QStringList> &caminhos)
{
    DefinicoesDireccoes definicoes;
    try {
        // Read at each request, so a changed configuration takes effect without a restart. An
        // exception from the reader becomes the failure text instead of reaching the form.
        definicoes = m_definicoes();
    } catch (const RtError &e) {
        m_falha = e.description();
        return std::nullopt;
    } catch (const std::exception &e) {
        m_falha = QString::fromUtf8(e.what());
        return std::nullopt;
    }
    QByteArray endereco = enderecoDireccoes(definicoes, origem, destino, m_falha);
    if (endereco.isEmpty())
        return std::nullopt;
    // The address is moved, not copied, so that pedeDireccoes holds the text with the key itself.
    const RespostaDireccoes resposta = pedeDireccoes(definicoes, std::move(endereco));
    if (!resposta.recebida) {
        m_falha = resposta.falha;
        return std::nullopt;
    }
    NosDireccoes nos = leNosDireccoes(resposta.corpo, caminhos);
    if (!nos.xmlValido) {
        m_falha = QString::fromUtf8("A resposta do serviço de direcções não é um documento XML válido.");
        return std::nullopt;
    }
    return std::move(nos.textos);
}

bool DireccoesWeb::distancia(const QString &strOrigem, const QString &strDestino, qint32 &km)
{
    using direccoes_web::emBranco;
    km = 0;
    m_falha.clear();
    const QString origem = Ravo::TiraAcentosSEPA(MoradaPolo(strOrigem));
    const QString destino = Ravo::TiraAcentosSEPA(MoradaPolo(strDestino));
    if (emBranco(origem) || emBranco(destino))
        return false;
    const auto nos = pergunta(origem, destino, direccoes_web::caminhoDistancia());
    // An answer without a leg's distance is no failure: the result is False, km stays 0 and
    // m_falha stays empty.
    if (!nos || !nos->at(0))
        return false;
    const std::optional<qint32> lido = quilometros(*nos->at(0));
    if (!lido) {
        m_falha = QString::fromUtf8("A distância dada pelo serviço de direcções não é válida.");
        return false;
    }
    km = *lido;
    return true;
}

// Leaves the caller's coordinates untouched when the address is blank or the exchange fails. A
// valid answer replaces both, with empty text for a value it lacks.
void DireccoesWeb::coordenadas(const QString &polo, const QString &strMorada, QString &latitude, QString &longitude)
{
    using direccoes_web::emBranco;
    m_falha.clear();
    const QString doPolo = MoradaPolo(polo); // read even when the caller's text is used
    const QString morada = Ravo::TiraAcentosSEPA(emBranco(strMorada) ? doPolo : strMorada);
    if (emBranco(morada))
        return;
    // The same address serves as origin and destination, so the start of the first leg is the
    // place itself.
    const auto nos = pergunta(morada, morada, direccoes_web::caminhosCoordenadas());
    if (!nos)
        return; // no answer: the caller's coordinates stand
    latitude = nos->at(0).value_or(QString());
    longitude = nos->at(1).value_or(QString());
}

// The three functions share ownership of one object, so falha reports on the request made through
// either of the others, and the object lives as long as any of them.
ServicoDireccoes servicoDireccoesWeb(std::shared_ptr<DireccoesWeb> d)
{
    return {[d](const QString &origem, const QString &destino, qint32 &km) { return d->distancia(origem, destino, km); },
            [d](const QString &polo, const QString &morada, QString &latitude, QString &longitude) {
                d->coordenadas(polo, morada, latitude, longitude);
            },
            [d] { return d->falha(); }};
}

void instalaDireccoesWeb() { defineServicoDireccoes(servicoDireccoesWeb(std::make_shared<DireccoesWeb>())); }

} // namespace wd::service::Aluguer
