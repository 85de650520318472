/*
 * Turns a value's origin into Portuguese wording and raises the refusals that stop a message. The
 * checks (verificaPagina, textoVerificado, montante) call the matching refusal, which always
 * throws, so code after it can rely on the value having passed. Each error text starts with the
 * origin's description.
 */
#include "exchange/format/origem.h"

#include "exchange/format/texto_valor.h"
#include "platform/runtime/codepage.h"
#include "platform/runtime/rt_error.h"

namespace wd::exchange {

namespace origem_cpp {
namespace {

// Descriptions start in lower case so they can stand inside a sentence; here they open one.
QString inicioDeFrase(QString texto)
{
    if (!texto.isEmpty())
        texto[0] = texto[0].toUpper();
    return texto;
}

} // namespace
} // namespace origem_cpp

QString Origem::descricao() const
{
    switch (tipo) {
    case Tipo::Coluna:
        // Without a row the parentheses are left out, as for a settings table read without a key.
        return registo.isEmpty() ? QStringLiteral("a coluna %1 da tabela %2").arg(coluna, tabela)
                                 : QStringLiteral("a coluna %1 da tabela %2 (%3)").arg(coluna, tabela, registo);
    case Tipo::Mensagem:
        return QStringLiteral("a mensagem da transacção %1").arg(registo);
    case Tipo::Lista:
        // Column 0 stands for the whole row: daLista(7, 0) gives "o texto da linha 7 da lista",
        // daLista(7, 3) "a coluna 3 da linha 7 da lista".
        return coluna == QLatin1String("0") ? QStringLiteral("o texto da linha %1 da lista").arg(registo)
                                            : QStringLiteral("a coluna %1 da linha %2 da lista").arg(coluna, registo);
    case Tipo::Argumento:
        break;
    }
    return QStringLiteral("o argumento %1").arg(coluna);
}

// `posicao` must be a valid index into `texto`, as the one verificaPagina passes.
void recusaCaracter(const Origem &origem, const QString &texto, qsizetype posicao)
{
    // A pair of surrogates is one character beyond the page.
    const char32_t codigo = texto.at(posicao).isHighSurrogate() && posicao + 1 < texto.size()
                                ? QChar::surrogateToUcs4(texto.at(posicao), texto.at(posicao + 1))
                                : char32_t(texto.at(posicao).unicode());
    // Four digits is a minimum: code 3A9 is shown as 03A9, while 1F600 keeps its five.
    const QString hexadecimal = QStringLiteral("%1").arg(quint32(codigo), 4, 16, QLatin1Char('0')).toUpper();
    // The three texts go into one arg call, which replaces them in a single pass, so a "%1" inside
    // a description is not taken for a placeholder.
    throw RtError(rterr::InvalidProcedureCall,
                  QStringLiteral("%1 tem o carácter «%3» (U+%2), que a página Windows-1252 das mensagens de troca não "
                                 "tem: a mensagem não foi enviada.")
                      .arg(origem_cpp::inicioDeFrase(origem.descricao()), hexadecimal, QString::fromUcs4(&codigo, 1)));
}

void recusaComprimento(const Origem &origem, const QString &texto, int largura)
{
    throw RtError(rterr::InvalidProcedureCall,
                  QStringLiteral("%1 tem o valor «%2», de %3 caracteres, e o seu campo da mensagem só leva %4: a "
                                 "mensagem não foi enviada.")
                      .arg(origem_cpp::inicioDeFrase(origem.descricao()), texto)
                      .arg(texto.size())
                      .arg(largura));
}

void recusaNulo(const Origem &origem)
{
    throw RtError(rterr::InvalidUseOfNull,
                  QStringLiteral("%1 não tem valor (Null) e a mensagem não pode levar um valor em falta: a mensagem "
                                 "não foi enviada.")
                      .arg(origem_cpp::inicioDeFrase(origem.descricao())));
}

void verificaPagina(const QString &texto, const Origem &origem)
{
    // A negative position means that every character fits the page.
    const qsizetype fora = ansi::firstOutsidePage(texto);
    if (fora >= 0)
        recusaCaracter(origem, texto, fora);
}

QString textoVerificado(const Valor &v)
{
    // Tested before the conversion, which would raise error 94 on Null.
    if (v.valor.isNull())
        return {};
    QString texto = textoPorDefeito(v.valor);
    verificaPagina(texto, v.origem);
    return texto;
}

Currency montante(const Valor &v)
{
    // Unlike textoVerificado, a missing amount stops the message instead of going out as an empty
    // text.
    if (v.valor.isNull())
        recusaNulo(v.origem);
    return v.valor.toCurrency();
}

} // namespace wd::exchange
