/*
 * Builds a message by appending to one string, so the order of the calls fixes each field's
 * position. Fields pass through ajusta, which checks the characters and then has the exchange
 * object fit the width. A refusal is thrown before the field is appended. Literals, blanks and
 * line breaks are added unchecked.
 */
#include "exchange/format/escrita_mensagem.h"

#include "exchange/format/texto_valor.h"
#include "exchange/quelt_com_net.h"
#include "platform/runtime/rt_error.h"
#include "rules/ravo/ravo.h"

namespace wd::exchange {

QString EscritaMensagem::ajusta(Variant &valor, qint16 largura, const char *modo, const Origem &origem)
{
    // Null has no default text and would raise error 94 here; FormataCampo_str turns it into
    // blanks instead.
    if (!valor.isNull())
        verificaPagina(textoPorDefeito(valor), origem);
    QString m = QString::fromLatin1(modo);
    try {
        return m_troca.FormataCampo_str(valor, largura, m);
    } catch (const RtError &e) {
        // Only the error for a value too long in mode "D" is reworded with the value's origin;
        // others pass through unchanged.
        if (e.number() != rterr::InvalidProcedureCall)
            throw;
        recusaComprimento(origem, textoPorDefeito(valor).trimmed(), largura);
    }
}

EscritaMensagem &EscritaMensagem::campo(const Valor &v, qint16 largura, const char *modo)
{
    // FormataCampo_str rewrites its argument, so it works on a copy.
    Variant copia = v.valor;
    m_texto += ajusta(copia, largura, modo, v.origem);
    return *this;
}

EscritaMensagem &EscritaMensagem::campo(QString &variavel, qint16 largura, const char *modo, const Origem &origem)
{
    Variant valor(variavel);
    m_texto += ajusta(valor, largura, modo, origem);
    // Hands the fitted text back to the caller's variable.
    variavel = valor.toStringOrEmpty();
    return *this;
}

EscritaMensagem &EscritaMensagem::campo(const QString &texto, qint16 largura, const char *modo)
{
    return campo(Valor{Variant(texto), Origem::argumento(QStringLiteral("(texto do programa)"))}, largura, modo);
}

EscritaMensagem &EscritaMensagem::literal(QStringView texto)
{
    m_texto += texto;
    return *this;
}

EscritaMensagem &EscritaMensagem::brancos(int quantos)
{
    m_texto += QString(quantos, u' ');
    return *this;
}

EscritaMensagem &EscritaMensagem::quebraLinha()
{
    m_texto += QStringLiteral("\r\n");
    return *this;
}

EscritaMensagem &EscritaMensagem::textoLivre(const QString &texto, const Origem &origem)
{
    verificaPagina(texto, origem);
    m_texto += texto;
    return *this;
}

void cabecalhoEncaminhamento(EscritaMensagem &m, QString &emissor, QString &receptor, const QString &codigo)
{
    QString dia, mes, ano;
    const QString hoje = gRavo().Data_Defeito_edat(dia, mes, ano);
    // Three fields of 10 put the code at position 31.
    m.campo(emissor, 10, "E", Origem::daColuna(QStringLiteral("QueltComNet_Config"), QStringLiteral("Codigo"), {}))
        .campo(receptor, 10, "E", Origem::argumento(QStringLiteral("receptor")))
        .campo(hoje, 10, "E")
        .literal(codigo);
}

} // namespace wd::exchange
