/*
 * Turns the links or return keys of a customer document into one display text. A query gives the
 * related documents, entrada writes each as a plain or a copy entry, and the loops join them.
 * Reading steps run through tolerante, so outside design mode a failure shortens or empties the
 * text and does not reach the caller. Each recordset is closed by a scope guard on every way out.
 * CortaAtribuicoes works on the finished text and relies on the same separator that joined it.
 */
#include "posting/closing/atribuicoes_documento.h"

#include "core/ediv/ediv.h"
#include "core/text/vb_text.h"
#include "platform/db/ado/recordset.h"
#include "platform/db/sql_quote.h"
#include "platform/runtime/rt_error.h"
#include "posting/closing/escrita_fecho.h"

#include <QScopeGuard>

namespace wd::posting {

namespace atribuicoes_documento_cpp {

// Joining and cutting share this constant; if they differed, CortaAtribuicoes would find no place
// to cut.
const QString kSeparador = QStringLiteral("; ");

// Outside the development environment the readers pass over a failing step
// and go on with what they have; inside it the failure reaches the printer.
template <class Passo> bool tolerante(Passo &&passo)
{
    // In design mode the step runs without a catch, so its error goes up to the caller.
    if (gEDiv().ISDesign()) {
        passo();
        return true;
    }
    // Only RtError is absorbed here; an exception of another type still passes through. The result
    // tells the caller whether the step ran to its end.
    try {
        passo();
        return true;
    } catch (const RtError &) {
        return false;
    }
}

// A value that is not numeric equals no number, so it can pass neither for flag 0 nor for flag 1.
bool igualA(const Variant &valor, int numero) { return valor.isNumeric() && valor.toDouble() == numero; }

QString entradaSimples(const QString &tipo, const QString &ano, const QString &numero)
{
    return tipo + QLatin1Char(' ') + ano + QLatin1Char('/') + numero;
}

// A type is a copy type unless its flag is 0 (Null included); a Null class
// drops the marker with it.
QString entrada(const ado::Recordset &rs, const QString &tipo, const QString &ano, const QString &numero)
{
    if (igualA(rs(QStringLiteral("CopiaDocumentoOriginal")).Value(), 0))
        return entradaSimples(tipo, ano, numero);
    // With class "FT", series "A" and number "15" the entry is "FTD A/15", or "FTM A/15" when the
    // manual flag is 1. Without a class only "A/15" is left.
    const Variant classe = rs(QStringLiteral("TipoMovClassifica")).Value();
    QString texto;
    if (!classe.isNull() && !classe.isEmpty()) {
        texto = classe.toString()
                + (igualA(rs(QStringLiteral("CopiaDocumentoOriginal_Manual")).Value(), 1) ? QStringLiteral("M ")
                                                                                          : QStringLiteral("D "));
    }
    return texto + rs(QStringLiteral("SerieRecuperado")).Value().toStringOrEmpty() + QLatin1Char('/')
           + rs(QStringLiteral("NumeroRecuperado")).Value().toStringOrEmpty();
}

// One side of the link union: the document is the link's side `lado`, the
// listed document its other side. The first side needs the listed header
// (inner joins); the second keeps a link without it.
QString selectDoLado(int lado, const QString &atribui, const QString &movCliente, const QString &tipo,
                     const QString &numero, const QString &ano)
{
    // For side 0 the Where clause tests Tipo0, Num0 and Ano0 while the listed document comes from
    // Tipo1, Num1 and Ano1; for side 1 it is the reverse.
    const QString outro = QString::number(1 - lado);
    // On side 1 a link without a header still gives a row. Its type, number and year come from the
    // link itself, so a type with flag 0 still gets its full entry.
    const QString juncao = lado == 0 ? QStringLiteral("Inner Join ") : QStringLiteral("Left Outer Join ");
    const QString col = atribui + QLatin1Char('.');
    // The parts are joined by a carriage return, which also parts the words where one piece ends
    // and the next begins. The columns do not depend on the side, as the two halves of the union
    // must match.
    return QStringList{
        QStringLiteral("Select ") + col + QStringLiteral("NumRegisto as NumRegisto, ") + col + QStringLiteral("Tipo")
            + outro + QStringLiteral(" as AtribTipo, ") + col + QStringLiteral("Num") + outro
            + QStringLiteral(" as AtribNum, ") + col + QStringLiteral("Ano") + outro + QStringLiteral(" as AtribAno, ")
            + movCliente + QStringLiteral(".SerieRecuperado, ") + movCliente
            + QStringLiteral(".NumeroRecuperado, TabTipoMov.CopiaDocumentoOriginal, TabTipoMov.TipoMovClassifica, "
                             "TabTipoMov.CopiaDocumentoOriginal_Manual"),
        QStringLiteral("From ") + atribui + QStringLiteral(" With (NoLock)"),
        juncao + QStringLiteral("TabTipoMov With (NoLock)  on TabTipoMov.Codigo = ") + col + QStringLiteral("Tipo")
            + outro,
        juncao + movCliente + QStringLiteral(" With (NoLock)  on ") + movCliente + QStringLiteral(".Tipo = ") + col
            + QStringLiteral("Tipo") + outro + QStringLiteral(" and ") + movCliente + QStringLiteral(".Numero = ") + col
            + QStringLiteral("Num") + outro + QStringLiteral(" and ") + movCliente + QStringLiteral(".Ano = ") + col
            + QStringLiteral("Ano") + outro,
        QStringLiteral("Where ") + col + QStringLiteral("Tipo") + QString::number(lado) + QLatin1Char('=')
            + db::sqlQuote(tipo) + QStringLiteral(" and ") + col + QStringLiteral("Num") + QString::number(lado)
            + QLatin1Char('=') + db::sqlQuote(numero) + QStringLiteral(" and ") + col + QStringLiteral("Ano")
            + QString::number(lado) + QLatin1Char('=') + db::sqlQuote(ano),
    }
        .join(QLatin1Char('\r'));
}

// The document the return key names, from the live tables whatever the state.
QString entradaDaChave(ado::Connection &conn, const QString &chave)
{
    // The key is read by position: 4 characters of year, 8 of number, the rest is the type.
    // "202400000012NC" gives 2024, 00000012 and NC, so the plain entry is "NC 2024/00000012".
    const QString ano = chave.mid(0, 4);
    const QString numero = chave.mid(4, 8);
    const QString tipo = chave.mid(12);
    // The plain entry is made first and stays the answer when the header is not found or the read
    // fails.
    QString texto = entradaSimples(tipo, ano, numero);
    ado::Recordset rs;
    const auto fecha = qScopeGuard([&] { fecho::FechaSemErro(rs); });
    tolerante([&] {
        rs.Open(QStringList{QStringLiteral("Select MovCliente.SerieRecuperado, MovCliente.NumeroRecuperado, "),
                            QStringLiteral("TabTipoMov.CopiaDocumentoOriginal, TabTipoMov.TipoMovClassifica, "
                                           "TabTipoMov.CopiaDocumentoOriginal_Integrado, "
                                           "TabTipoMov.CopiaDocumentoOriginal_Manual "),
                            QStringLiteral("From MovCliente With (NoLock) "),
                            QStringLiteral("Inner Join TabTipoMov With (NoLock)  on TabTipoMov.Codigo = MovCliente.Tipo"),
                            QStringLiteral("Where MovCliente.Tipo=") + db::sqlQuote(tipo)
                                + QStringLiteral(" and MovCliente.Numero=") + db::sqlQuote(numero)
                                + QStringLiteral(" and MovCliente.Ano=") + db::sqlQuote(ano)}
                    .join(QLatin1Char('\r')),
                conn, ado::adOpenForwardOnly, ado::adLockReadOnly);
        // The assignment happens only after entrada has returned, so a failure inside it cannot
        // leave half an entry.
        if (!rs.Eof())
            texto = entrada(rs, tipo, ano, numero);
    });
    return texto;
}

} // namespace atribuicoes_documento_cpp

QString LeAtribuicoesDocumento(ado::Connection &conn, const QString &strTipo, const QString &strNumero,
                               const QString &strAno, const QString &strEstado, const QString &strModulo)
{
    using namespace atribuicoes_documento_cpp;
    // When the lines carry return keys their text is the whole answer and the links are not read.
    // Only a blank text lets an "FC" document go on to its links.
    if (strModulo == QLatin1String("FC")) {
        const QString devolucoes = LeDevolucoesDocumento(conn, strTipo, strNumero, strAno, strEstado);
        if (!text::isBlank(devolucoes))
            return devolucoes;
    }
    // An annulled document's links and listed headers are their log copies.
    const bool anulado = strEstado == QLatin1String("A");
    const QString atribui = anulado ? QStringLiteral("LOG_Atribui") : QStringLiteral("Atribui");
    const QString movCliente = anulado ? QStringLiteral("LOG_MovCliente") : QStringLiteral("MovCliente");
    // Union drops identical rows, and the single Order By at the end sorts both halves together by
    // the link's NumRegisto.
    const QString consulta = selectDoLado(0, atribui, movCliente, strTipo, strNumero, strAno)
                             + QStringLiteral("\rUnion\r")
                             + selectDoLado(1, atribui, movCliente, strTipo, strNumero, strAno)
                             + QStringLiteral("\r Order By NumRegisto");
    ado::Recordset rs;
    const auto fecha = qScopeGuard([&] { fecho::FechaSemErro(rs); });
    // Without an open recordset there is nothing to walk, so a failed Open gives an empty text.
    if (!tolerante([&] { rs.Open(consulta, conn, ado::adOpenForwardOnly, ado::adLockReadOnly); })
        || rs.State() != ado::adStateOpen)
        return {};
    QString texto;
    // A failure in the middle ends the loop but keeps the entries already added.
    tolerante([&] {
        while (!rs.Eof()) {
            texto += entrada(rs, rs(QStringLiteral("AtribTipo")).Value().toStringOrEmpty(),
                             rs(QStringLiteral("AtribAno")).Value().toStringOrEmpty(),
                             rs(QStringLiteral("AtribNum")).Value().toStringOrEmpty());
            rs.MoveNext();
            // The separator is added only after moving on and finding another row, so a complete
            // list does not end with one.
            if (!rs.Eof())
                texto += kSeparador;
        }
    });
    return texto;
}

QString LeDevolucoesDocumento(ado::Connection &conn, const QString &strTipo, const QString &strNumero,
                              const QString &strAno, const QString &strEstado)
{
    using namespace atribuicoes_documento_cpp;
    // Only the table of the lines changes with the state; entradaDaChave takes no state.
    const QString movProduto =
        strEstado == QLatin1String("A") ? QStringLiteral("LOG_MovProduto") : QStringLiteral("MovProduto");
    // DISTINCT gives one entry for several lines returned from the same document, and IsNull drops
    // lines with a Null key along with the empty ones.
    const QString consulta = QStringLiteral("Select DISTINCT ") + movProduto + QStringLiteral(".ChaveDevolucao ")
                             + QStringLiteral(" from ") + movProduto + QStringLiteral(" With (NoLock) ")
                             + QStringLiteral(" Where ") + movProduto + QStringLiteral(".Tipo=") + db::sqlQuote(strTipo)
                             + QStringLiteral(" and ") + movProduto + QStringLiteral(".Numero=")
                             + db::sqlQuote(strNumero) + QStringLiteral(" and ") + movProduto
                             + QStringLiteral(".Ano=") + db::sqlQuote(strAno) + QStringLiteral(" and IsNull(")
                             + movProduto + QStringLiteral(".ChaveDevolucao,'')<>'' ");
    ado::Recordset rs;
    const auto fecha = qScopeGuard([&] { fecho::FechaSemErro(rs); });
    if (!tolerante([&] { rs.Open(consulta, conn, ado::adOpenForwardOnly, ado::adLockReadOnly); })
        || rs.State() != ado::adStateOpen)
        return {};
    QString texto;
    tolerante([&] {
        while (!rs.Eof()) {
            // Here the separator follows each entry, the last one included, unlike in the list of
            // links.
            texto += entradaDaChave(conn, rs(0).Value().toStringOrEmpty()) + kSeparador;
            rs.MoveNext();
        }
    });
    return texto;
}

QString CortaAtribuicoes(const QString &texto, qint64 largura)
{
    if (texto.size() <= largura)
        return texto;
    qsizetype fim = 0;
    // The position of a separator is also the length of the text before it. In "FT 2024/1; FT
    // 2024/2; FT 2024/3" the separators are at 9 and 20: a width of 20 keeps two entries, 19 keeps
    // one, and 8 leaves fim at 0, which gives an empty text.
    for (qsizetype p = texto.indexOf(atribuicoes_documento_cpp::kSeparador); p >= 0 && p <= largura;
         p = texto.indexOf(atribuicoes_documento_cpp::kSeparador, p + 1))
        fim = p;
    return texto.left(fim);
}

} // namespace wd::posting
