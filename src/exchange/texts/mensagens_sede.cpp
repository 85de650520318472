// Transactions 5003 to 5010 and 5022: texts and lists to the head office or
// to another partner of the network, and a text to an entity's exchange code.

#include "exchange/quelt_com_net.h"

#include "core/text/vb_text.h"
#include "exchange/format/escrita_mensagem.h"
#include "exchange/lists/lista_troca.h"
#include "exchange/reads/leitura.h"
#include "exchange/texts/receptor_entidade.h"
#include "rules/ravo/ravo.h"

namespace wd::exchange {

namespace mensagens_sede_cpp {
namespace {

// Describes where a transaction's description comes from, without reading it: for 5003, column
// DescricaoEnvia of QueltComNet_TiposTransaccoes at "Codigo 5003". The description itself reaches
// these methods as an argument.
Origem deDescricao(const QString &codigo)
{
    return Origem::daColuna(QStringLiteral("QueltComNet_TiposTransaccoes"), QStringLiteral("DescricaoEnvia"),
                            QStringLiteral("Codigo ") + codigo);
}

// The head office's exchange code, from the first settings row.
QString sede()
{
    return textoVerificado(leCampo(QStringLiteral("QueltComNet_Config"), QStringLiteral("CodigoSede"), {}, {}));
}

// The 54 characters these messages begin with: emitter, receiver, today,
// the code, ten blanks and the entity's code.
void cabecalhoComum(EscritaMensagem &m, QString &emissor, QString &noCampoReceptor, const Origem &deReceptor,
                    const QString &codigo, QString &entidade)
{
    // The call takes the three date parts as arguments, but the message uses just the text it
    // returns.
    QString dia, mes, ano;
    const QString hoje = gRavo().Data_Defeito_edat(dia, mes, ano);
    // The widths add up to the 54: 10 + 10 + 10, 4 for the code, then 10 + 10. The code is written
    // as a literal without fitting, so one that is not four characters long would shift everything
    // after it.
    m.campo(emissor, 10, "E", Origem::daColuna(QStringLiteral("QueltComNet_Config"), QStringLiteral("Codigo"), {}))
        .campo(noCampoReceptor, 10, "E", deReceptor)
        .campo(hoje, 10, "E")
        .literal(codigo)
        .brancos(10)
        .campo(entidade, 10, "E", Origem::argumento(QStringLiteral("strCodigoEntidade")));
}

} // namespace
} // namespace mensagens_sede_cpp

// Shared by 5003, 5005 and 5007. Whatever the caller had in receptor is replaced by the head
// office's code, which also goes back to the caller through the reference. After the common header
// comes a single field of 200 for text and description together, 254 characters in all.
QString QueltComNet::textoParaSede(const QString &codigo, QString &emissor, QString &receptor, const QString &texto,
                                   const QString &descricao, QString &entidade)
{
    using namespace mensagens_sede_cpp;
    receptor = sede();
    EscritaMensagem m(*this);
    cabecalhoComum(m, emissor, receptor, Origem::daColuna(QStringLiteral("QueltComNet_Config"),
                                                          QStringLiteral("CodigoSede"), {}),
                   codigo, entidade);
    // Both parts are checked before they are joined, each under its own origin, because the joined
    // field below is written without one. A text of 150 characters leaves 50 for the description;
    // one of 200 or more leaves nothing.
    verificaPagina(texto, Origem::argumento(QStringLiteral("strTexto")));
    verificaPagina(descricao, deDescricao(codigo));
    // The text first: a long one pushes the description out of the field.
    m.campo(texto + descricao, 200, "E");
    return m.tira();
}

// Shared by 5004, 5006 and 5008. Unlike textoParaSede, description and text have separate fields,
// so a long text cannot displace the description; the message is 54 + 100 + 200 = 354 characters.
QString QueltComNet::textoParaLoja(const QString &codigo, QString &emissor, QString &receptor, QString &texto,
                                   QString &descricao, QString &entidadeQEM, QString &entidade)
{
    using namespace mensagens_sede_cpp;
    // The outbox keeps the partner's code as the caller gave it; the message
    // carries it fitted.
    receptor = entidadeQEM;
    EscritaMensagem m(*this);
    cabecalhoComum(m, emissor, entidadeQEM, Origem::argumento(QStringLiteral("strCodigoEntidade_QEM")), codigo,
                   entidade);
    // The description comes first here, the reverse of the order in textoParaSede.
    m.campo(descricao, 100, "E", deDescricao(codigo))
        .campo(texto, 200, "E", Origem::argumento(QStringLiteral("strTexto")));
    return m.tira();
}

// The unnamed argument stands where 5004, 5006 and 5008 take the partner's code. It is ignored, as
// the receiver is always the head office.
QString QueltComNet::Transaccao_5003_str(QString &emissor, QString &receptor, QString &texto, QString &descricao,
                                         QString &, QString &entidade)
{
    return textoParaSede(QStringLiteral("5003"), emissor, receptor, texto, descricao, entidade);
}

QString QueltComNet::Transaccao_5005_str(QString &emissor, QString &receptor, QString &texto, QString &descricao,
                                         QString &, QString &entidade)
{
    return textoParaSede(QStringLiteral("5005"), emissor, receptor, texto, descricao, entidade);
}

QString QueltComNet::Transaccao_5007_str(QString &emissor, QString &receptor, QString &texto, QString &descricao,
                                         QString &, QString &entidade)
{
    return textoParaSede(QStringLiteral("5007"), emissor, receptor, texto, descricao, entidade);
}

// Sent to the partner named by entidadeQEM; receptor is an output and its incoming value is not
// used.
QString QueltComNet::Transaccao_5004_str(QString &emissor, QString &receptor, QString &texto, QString &descricao,
                                         QString &entidadeQEM, QString &entidade)
{
    return textoParaLoja(QStringLiteral("5004"), emissor, receptor, texto, descricao, entidadeQEM, entidade);
}

QString QueltComNet::Transaccao_5006_str(QString &emissor, QString &receptor, QString &texto, QString &descricao,
                                         QString &entidadeQEM, QString &entidade)
{
    return textoParaLoja(QStringLiteral("5006"), emissor, receptor, texto, descricao, entidadeQEM, entidade);
}

QString QueltComNet::Transaccao_5008_str(QString &emissor, QString &receptor, QString &texto, QString &descricao,
                                         QString &entidadeQEM, QString &entidade)
{
    return textoParaLoja(QStringLiteral("5008"), emissor, receptor, texto, descricao, entidadeQEM, entidade);
}

// Writes the rows of m_lista, which must be filled before the call. With an empty list it returns
// an empty text and leaves receptor as it was.
QString QueltComNet::Transaccao_5009_str(QString &emissor, QString &receptor, QString &, QString &entidade)
{
    using namespace mensagens_sede_cpp;
    if (m_lista.isEmpty())
        return {};
    // Row numbers start at 1, so 32767 rows end at number 32767, the highest a signed 16-bit
    // number holds.
    verificaTamanhoLista(m_lista, 32767, QStringLiteral("5009"));
    receptor = sede();
    EscritaMensagem m(*this);
    cabecalhoComum(m, emissor, receptor, Origem::daColuna(QStringLiteral("QueltComNet_Config"),
                                                          QStringLiteral("CodigoSede"), {}),
                   QStringLiteral("5009"), entidade);
    m.quebraLinha();
    for (qsizetype i = 0; i < m_lista.size(); ++i) {
        // Every row is written, even one with a blank texto, which 5010 would skip.
        escreveLinhaLista(m, m_lista.at(i), int(i + 1), 7);
        m.quebraLinha();
    }
    return m.tira();
}

// Like 5009 it depends on m_lista and returns an empty text, with receptor unchanged, when the
// list is empty.
QString QueltComNet::Transaccao_5010_str(QString &emissor, QString &receptor, QString &entidadeQEM, QString &entidade)
{
    using namespace mensagens_sede_cpp;
    if (m_lista.isEmpty())
        return {};
    verificaTamanhoLista(m_lista, 32767, QStringLiteral("5010"));
    receptor = entidadeQEM;
    EscritaMensagem m(*this);
    // The header is given receptor, not entidadeQEM as in textoParaLoja, so the caller's partner
    // code is not touched by the fitting.
    cabecalhoComum(m, emissor, receptor, Origem::argumento(QStringLiteral("strCodigoEntidade_QEM")),
                   QStringLiteral("5010"), entidade);
    m.quebraLinha();
    // Only the rows with a first column go to a partner.
    for (qsizetype i = 0; i < m_lista.size(); ++i) {
        if (text::isBlank(m_lista.at(i).texto))
            continue;
        // The number is the row's place in m_lista, not a count of the rows written: when the
        // second of three rows is blank, the message carries numbers 1 and 3.
        escreveLinhaLista(m, m_lista.at(i), int(i + 1), 16);
        m.quebraLinha();
    }
    return m.tira();
}

// Does not use cabecalhoComum, because the entity's code is not part of this message; the entity
// only serves to find the receiver. The first line is 10 + 10 + 10 + 4 + 11 = 45 characters, and
// the free text follows the line break.
QString QueltComNet::Transaccao_5022_str(QString &emissor, QString &receptor, QString &texto, QString &entidade,
                                         QString &tipo)
{
    // Has to come before the fields are written, since it settles the receptor that goes into the
    // second one.
    receptorDoTipo(receptor, tipo, entidade);
    QString dia, mes, ano;
    const QString hoje = gRavo().Data_Defeito_edat(dia, mes, ano);
    EscritaMensagem m(*this);
    m.campo(emissor, 10, "E", Origem::daColuna(QStringLiteral("QueltComNet_Config"), QStringLiteral("Codigo"), {}))
        .campo(receptor, 10, "E", Origem::argumento(QStringLiteral("receptor")))
        .campo(hoje, 10, "E")
        .literal(u"5022")
        .brancos(10 + 1)
        .quebraLinha()
        .textoLivre(texto, Origem::argumento(QStringLiteral("strTexto")));
    return m.tira();
}

} // namespace wd::exchange
