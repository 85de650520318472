// Transactions 5014 to 5025 and 9000 to 9012: files and texts for the
// handhelds, the order portal and the network's central node ("0000"), the
// company's identification and a partner request.

#include "exchange/quelt_com_net.h"

#include "core/session/session_state.h"
#include "core/text/vb_text.h"
#include "exchange/format/escrita_mensagem.h"
#include "exchange/reads/leitura.h"
#include "platform/forms/run_time.h"

namespace wd::exchange {

namespace mensagens_ficheiros_cpp {
namespace {

// Written over the caller's receiver, and in 9000 over the emitter too, so what the caller passed
// there does not reach the message.
const QString kNo = QStringLiteral("0000");
const QString kMascara = QStringLiteral("XXXXXXXXXX");

// Only a label for refusals: the emitter's text comes from the caller's variable, but an error
// names the settings column. The row is left empty, so the description carries no part in
// parentheses.
Origem doEmissor()
{
    return Origem::daColuna(QStringLiteral("QueltComNet_Config"), QStringLiteral("Codigo"), {});
}

// Read without a key column or key value. A Null would not stop the message: the field writer
// turns it into blanks.
Valor contribuinte()
{
    return leCampo(QStringLiteral("QueltComNet_Config"), QStringLiteral("Contribuinte"), {}, {});
}

} // namespace
} // namespace mensagens_ficheiros_cpp

// Uses the clock function set in m_relogio when there is one, and the system's local time
// otherwise.
QDateTime QueltComNet::agora() const
{
    return m_relogio ? m_relogio() : QDateTime::currentDateTime();
}

// Writes the shared start of the file messages. A blank emitter gives false before anything is
// added to `m`, and the callers then return an empty text. On success the emitter and receiver are
// left trimmed and cut to 10 characters in the caller's variables.
bool QueltComNet::ficheiroComHora(EscritaMensagem &m, const QString &codigo, QString &emissor, QString &receptor)
{
    using namespace mensagens_ficheiros_cpp;
    if (text::isBlank(emissor))
        return false;
    // One reading of the clock: the date and the time of the same moment.
    const QDateTime momento = agora();
    // The order of the calls is the layout: emitter 1 to 10, receiver 11 to 20, the four-character
    // code 21 to 24, date 25 to 34, blanks 35 and 36, time 37 to 44. What a caller adds next
    // starts at position 45.
    m.campo(emissor, 10, "E", doEmissor())
        .campo(receptor, 10, "E", Origem::argumento(QStringLiteral("strCodigoEntidade")))
        .literal(codigo)
        .campo(momento.date().toString(QStringLiteral("yyyy-MM-dd")), 10, "E")
        .brancos(2)
        .campo(momento.time().toString(QStringLiteral("HH:mm:ss")), 8, "E");
    return true;
}

// Adds the text as a fixed field of 50, giving 94 characters in all. The caller's `texto` is
// changed as well: a text of 60 characters comes back cut to 50, with no error.
QString QueltComNet::ficheiroDescrito(const QString &codigo, QString &emissor, QString &receptor, QString &texto)
{
    EscritaMensagem m(*this);
    if (!ficheiroComHora(m, codigo, emissor, receptor))
        return {};
    m.campo(texto, 50, "E", Origem::argumento(QStringLiteral("strTexto")));
    return m.tira();
}

QString QueltComNet::ficheiroPortal(const QString &codigo, QString &emissor, QString &receptor, QString &texto)
{
    EscritaMensagem m(*this);
    if (!ficheiroComHora(m, codigo, emissor, receptor))
        return {};
    // The text follows on its own line, uncut and with its line breaks kept; only its characters
    // are checked, and the caller's variable stays as it was.
    m.quebraLinha().textoLivre(texto, Origem::argumento(QStringLiteral("strTexto")));
    return m.tira();
}

// Builds a shorter header than ficheiroComHora, without the two blanks and the time, so the text
// starts at position 35. `textoLivre` chooses between the whole text as it stands and a field of
// 50 characters.
QString QueltComNet::ficheiroParaNo(const QString &codigo, QString &emissor, QString &receptor, QString &texto,
                                    bool textoLivre)
{
    using namespace mensagens_ficheiros_cpp;
    if (text::isBlank(emissor))
        return {};
    // Set after the blank-emitter test, so a call that returns empty leaves the caller's receiver
    // alone; otherwise the caller gets "0000" back.
    receptor = kNo;
    EscritaMensagem m(*this);
    m.campo(emissor, 10, "E", doEmissor())
        .campo(receptor, 10, "E", Origem::argumento(QStringLiteral("receptor")))
        .literal(codigo)
        .campo(agora().date().toString(QStringLiteral("yyyy-MM-dd")), 10, "E");
    // The free text follows the date directly, with no line break between them, unlike in
    // ficheiroPortal.
    if (textoLivre)
        m.textoLivre(texto, Origem::argumento(QStringLiteral("strTexto")));
    else
        m.campo(texto, 50, "E", Origem::argumento(QStringLiteral("strTexto")));
    return m.tira();
}

QString QueltComNet::Transaccao_5014_str(QString &emissor, QString &receptor, QString &texto)
{
    return ficheiroDescrito(QStringLiteral("5014"), emissor, receptor, texto);
}

QString QueltComNet::Transaccao_5016_str(QString &emissor, QString &receptor, QString &texto)
{
    return ficheiroDescrito(QStringLiteral("5016"), emissor, receptor, texto);
}

QString QueltComNet::Transaccao_5025_str(QString &emissor, QString &receptor, QString &texto)
{
    return ficheiroDescrito(QStringLiteral("5025"), emissor, receptor, texto);
}

QString QueltComNet::Transaccao_5019_str(QString &emissor, QString &receptor, QString &texto)
{
    return ficheiroPortal(QStringLiteral("5019"), emissor, receptor, texto);
}

QString QueltComNet::Transaccao_5020_str(QString &emissor, QString &receptor, QString &texto)
{
    return ficheiroPortal(QStringLiteral("5020"), emissor, receptor, texto);
}

// The false asks for the 50-character field, so a longer text is cut, also in the caller's
// variable.
QString QueltComNet::Transaccao_9009_str(QString &emissor, QString &receptor, QString &texto)
{
    return ficheiroParaNo(QStringLiteral("9009"), emissor, receptor, texto, false);
}

QString QueltComNet::Transaccao_9010_str(QString &emissor, QString &receptor, QString &texto)
{
    return ficheiroParaNo(QStringLiteral("9010"), emissor, receptor, texto, false);
}

// The true sends the text at its full length and leaves the caller's variable unchanged.
QString QueltComNet::Transaccao_9011_str(QString &emissor, QString &receptor, QString &texto)
{
    return ficheiroParaNo(QStringLiteral("9011"), emissor, receptor, texto, true);
}

QString QueltComNet::Transaccao_9012_str(QString &emissor, QString &receptor, QString &texto)
{
    return ficheiroParaNo(QStringLiteral("9012"), emissor, receptor, texto, true);
}

// Builds the identification message and stores its number as the temporary code. The fields are
// written before the transaction is opened, so a character refused by the page check leaves no
// transaction behind. The transaction lives in the caller's optional, because it must stay open
// after this method returns.
QString QueltComNet::Transaccao_9000_str(QString &emissor, QString &receptor, QString &numero,
                                         std::optional<TransaccaoEmpresa> &transaccao)
{
    using namespace mensagens_ficheiros_cpp;
    emissor = kNo;
    receptor = kNo;
    EscritaMensagem m(*this);
    m.campo(emissor, 10, "E", Origem::argumento(QStringLiteral("emissor")))
        .campo(receptor, 10, "E", Origem::argumento(QStringLiteral("receptor")))
        .campo(numero, 50, "E", Origem::argumento(QStringLiteral("strNumeroDOC")))
        .campo(contribuinte(), 9, "E")
        .campo(Valor{Variant(gNomeEmpresa2()), Origem::argumento(QStringLiteral("gNomeEmpresa2"))}, 100, "E")
        .campo(Valor{Variant(gNomeEmpresa()), Origem::argumento(QStringLiteral("gNomeEmpresa"))}, 100, "E");
    // The temporary code is the company's setting only once the message is
    // in the outbox: the dispatcher commits this after the save.
    transaccao.emplace(gConnEmpresa());
    // The update has no where clause, so it reaches every row of the table. `numero` is already
    // cut to 50 here; the cut can leave a blank at its end, which the trim removes.
    executa(gConnEmpresa(), QStringLiteral("update QueltComNet_Config set CodigoTMP=?"), {text::trimSpaces(numero)});
    // Must come after both uses of the number: masked earlier, the message or the stored code
    // would hold the ten X.
    numero = kMascara;
    return m.tira();
}

// Builds the text for 9002 and 9003. A blank entity returns empty before any argument is touched.
// `numero` is not part of the message; it only comes back masked.
QString QueltComNet::pedidoParceiro(QString &emissor, QString &receptor, QString &numero, QString &texto,
                                    const QString &entidade, const QString &tipo)
{
    using namespace mensagens_ficheiros_cpp;
    if (text::isBlank(entidade))
        return {};
    // "F" looks the receiver up among suppliers, "C" or an empty type among customers. With
    // another type the receiver stays as the caller passed it.
    if (tipo == QLatin1String("C") || tipo.isEmpty() || tipo == QLatin1String("F")) {
        const QString tabela = tipo == QLatin1String("F") ? QStringLiteral("Fornece") : QStringLiteral("Clientes");
        // A Null code becomes an empty text here rather than a refusal, and would go out as ten
        // blanks.
        receptor = textoVerificado(leCampo(tabela, QStringLiteral("ID_QueltComNet"), QStringLiteral("Codigo"), entidade));
    }
    forms::doEvents();
    EscritaMensagem m(*this);
    // The first line has 10 + 10 + 9 + 50 = 79 characters, and the free text follows the line
    // break. The company name is cut at 50 here, against 100 in 9000.
    m.campo(emissor, 10, "E", doEmissor())
        .campo(receptor, 10, "E", Origem::argumento(QStringLiteral("receptor")))
        .campo(contribuinte(), 9, "E")
        .campo(Valor{Variant(gNomeEmpresa2()), Origem::argumento(QStringLiteral("gNomeEmpresa2"))}, 50, "E")
        .quebraLinha()
        .textoLivre(texto, Origem::argumento(QStringLiteral("strTexto")));
    numero = kMascara;
    return m.tira();
}

// The shared builder is not given the transaction code, so 9002 and 9003 produce the same text
// from the same arguments.
QString QueltComNet::Transaccao_9002_str(QString &emissor, QString &receptor, QString &numero, QString &texto,
                                         QString &entidade, QString &tipo)
{
    return pedidoParceiro(emissor, receptor, numero, texto, entidade, tipo);
}

QString QueltComNet::Transaccao_9003_str(QString &emissor, QString &receptor, QString &numero, QString &texto,
                                         QString &entidade, QString &tipo)
{
    return pedidoParceiro(emissor, receptor, numero, texto, entidade, tipo);
}

} // namespace wd::exchange
