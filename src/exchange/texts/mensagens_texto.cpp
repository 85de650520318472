// Transactions 1000 to 1006: a free text with the transaction's description
// to a customer, supplier or delegate; layout A joins the two in one field,
// layout B gives each its own. 1006 carries a file beside it.

#include "exchange/quelt_com_net.h"

#include "exchange/format/escrita_mensagem.h"
#include "exchange/texts/receptor_entidade.h"

namespace wd::exchange {

// Layout A, used by 1000, 1002 and 1004. The receiver is settled from the entity and its type
// before the header is written, and is handed back through receptor. Text and description share
// one field, so the length of the text decides how much of the description is seen.
QString QueltComNet::textoJunto(const QString &codigo, QString &emissor, QString &receptor, const QString &texto,
                                const QString &descricao, const QString &entidade, const QString &cliFor)
{
    receptorDoTipo(receptor, cliFor, entidade);
    EscritaMensagem m(*this);
    cabecalhoEncaminhamento(m, emissor, receptor, codigo);
    // The join is fitted as a copy: neither argument changes.
    verificaPagina(texto, Origem::argumento(QStringLiteral("strTexto")));
    // Checked apart from the text and under its own origin, with the transaction's code in it,
    // since the joined field carries no origin.
    verificaPagina(descricao, Origem::daColuna(QStringLiteral("QueltComNet_TiposTransaccoes"),
                                               QStringLiteral("DescricaoEnvia"), QStringLiteral("Codigo ") + codigo));
    // The text goes first in the 200 characters: one of 180 leaves room for the first 20 of the
    // description, and one of 200 or more leaves none.
    m.brancos(20).campo(texto + descricao, 200, "E");
    return m.tira();
}

// Layout B, used by 1001, 1003, 1005 and 1006. The steps are those of textoJunto up to the header,
// but texto and descricao are taken as changeable references and go to the fields directly, not as
// a joined copy.
QString QueltComNet::textoSeparado(const QString &codigo, QString &emissor, QString &receptor, QString &texto,
                                   QString &descricao, const QString &entidade, const QString &cliFor)
{
    receptorDoTipo(receptor, cliFor, entidade);
    EscritaMensagem m(*this);
    cabecalhoEncaminhamento(m, emissor, receptor, codigo);
    // After the header come 20 blanks, 100 characters of description and 200 of text, 320 in all.
    // The description stands before the text, and neither can take room from the other.
    m.brancos(20)
        .campo(descricao, 100, "E",
               Origem::daColuna(QStringLiteral("QueltComNet_TiposTransaccoes"), QStringLiteral("DescricaoEnvia"),
                                QStringLiteral("Codigo ") + codigo))
        .campo(texto, 200, "E", Origem::argumento(QStringLiteral("strTexto")));
    return m.tira();
}

// Up to 1005 the even codes use layout A and the odd ones layout B.
QString QueltComNet::Gera_Transaccao_1000_str(QString &emissor, QString &receptor, QString &strTexto,
                                              QString &descricao, QString &strCodigoEntidade, QString &strCliFor)
{
    return textoJunto(QStringLiteral("1000"), emissor, receptor, strTexto, descricao, strCodigoEntidade, strCliFor);
}

QString QueltComNet::Gera_Transaccao_1001_str(QString &emissor, QString &receptor, QString &strTexto,
                                              QString &descricao, QString &strCodigoEntidade, QString &strCliFor)
{
    return textoSeparado(QStringLiteral("1001"), emissor, receptor, strTexto, descricao, strCodigoEntidade, strCliFor);
}

QString QueltComNet::Gera_Transaccao_1002_str(QString &emissor, QString &receptor, QString &strTexto,
                                              QString &descricao, QString &strCodigoEntidade, QString &strCliFor)
{
    return textoJunto(QStringLiteral("1002"), emissor, receptor, strTexto, descricao, strCodigoEntidade, strCliFor);
}

QString QueltComNet::Gera_Transaccao_1003_str(QString &emissor, QString &receptor, QString &strTexto,
                                              QString &descricao, QString &strCodigoEntidade, QString &strCliFor)
{
    return textoSeparado(QStringLiteral("1003"), emissor, receptor, strTexto, descricao, strCodigoEntidade, strCliFor);
}

QString QueltComNet::Gera_Transaccao_1004_str(QString &emissor, QString &receptor, QString &strTexto,
                                              QString &descricao, QString &strCodigoEntidade, QString &strCliFor)
{
    return textoJunto(QStringLiteral("1004"), emissor, receptor, strTexto, descricao, strCodigoEntidade, strCliFor);
}

QString QueltComNet::Gera_Transaccao_1005_str(QString &emissor, QString &receptor, QString &strTexto,
                                              QString &descricao, QString &strCodigoEntidade, QString &strCliFor)
{
    return textoSeparado(QStringLiteral("1005"), emissor, receptor, strTexto, descricao, strCodigoEntidade, strCliFor);
}

// The exception to the even and odd pattern: an even code in layout B. Only the text message is
// built here; the file is not among the arguments.
QString QueltComNet::Gera_Transaccao_1006_str(QString &emissor, QString &receptor, QString &strTexto,
                                              QString &descricao, QString &strCodigoEntidade, QString &strCliFor)
{
    return textoSeparado(QStringLiteral("1006"), emissor, receptor, strTexto, descricao, strCodigoEntidade, strCliFor);
}

} // namespace wd::exchange
