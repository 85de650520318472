/*
 * Writes, once per document, a summary of its taxes with one row per document line, whose texts
 * hold one text line for each tax. Gera_Resumo_Impostos first looks for an existing summary, then
 * reads the taxes, groups and formats them in memory, and only then opens a second connection to
 * insert the rows in one transaction. Two prints may both find no summary at the start, so the
 * first insert checks again under a lock and the later ones rely on that check.
 */
#include "printing/layouts/print_doc_2004.h"

#include "core/ediv/ediv.h"
#include "core/session/session_state.h"
#include "platform/db/sql_quote.h"
#include "printing/device/on_scope_exit.h"
#include "printing/layouts/consultas_ligadas.h"
#include "printing/layouts/erros_passados.h"
#include "rules/ravo/ravo.h"

namespace wd::printing::layouts {

namespace resumo_impostos_cpp {

const QString kCrLf = QStringLiteral("\r\n");

// One tax of one line, as read before anything is written.
struct ImpostoLinha {
    QString codigo, descricao, identifica;
    Currency imposto, iva;
    QString cliFor, terceiro;
};

// The seven texts of one line, one text line per tax.
struct ResumoLinha {
    QString identifica;
    // Filled together, so the same index in each list belongs to the same tax.
    QStringList codigos, descricoes, impostos, ivas, impostosIva, imprime, imprimeTal;
};

// The order and number of these eleven columns must match the eleven placeholders of both inserts
// and the values list in Gera_Resumo_Impostos.
const QString kColunas = QStringLiteral(
    "Tipo,Numero,Ano,Identifica,CodigoImposto,DescricaoImposto,ValorImposto,ValorIva,ValorImpostoIva,StringImprime,"
    "StringImprimeTal");

// The first line's insert waits for any other first print of the document
// (the look-up holds its lock to the end of the transaction) and writes
// nothing when the summary appeared meanwhile. The key of the look-up goes
// in quoted: the values are bound in the select list only.
QString primeiraInsercao(const QString &chave)
{
    // Both markers are filled in one arg call, so a percent marker inside the document key is not
    // replaced in turn.
    return QStringLiteral("Insert Into ImpDocImpostosMovProduto (%1) Select ?,?,?,?,?,?,?,?,?,?,? Where Not Exists "
                          "(Select NumRegisto From ImpDocImpostosMovProduto With (UpdLock, HoldLock)%2)")
        .arg(kColunas, chave);
}
// Needs kColunas defined above it, since constants in one source file are initialised in order. It
// has no existence test: after the first insert such a test would find the summary's own row and
// write nothing.
const QString kSeguinte =
    QStringLiteral("Insert Into ImpDocImpostosMovProduto (%1) Values (?,?,?,?,?,?,?,?,?,?,?)").arg(kColunas);

struct Separadores {
    QString milhares, decimal;
};

// Takes both separators from one enabled field of the layout that has them, and fills each blank
// one from the session's settings. A blank layout or a failed query therefore ends with the
// session's pair. Blankness is tested on a trimmed copy; the value itself is kept as read.
Separadores separadoresDoLayout(const QString &layout)
{
    Separadores s;
    if (!layout.trimmed().isEmpty()) {
        passaErro([&] {
            ado::Recordset rs = gConnEmpresa().Execute(
                QStringLiteral("Select top 1 SepDec, SepMil from PCampos With (NoLock) Where CodigoDoc=")
                + db::sqlQuote(layout)
                + QStringLiteral(" and Tipo = 1 and Align=1 and Enabled = 1 and LTrim(RTrim(SepMil)) <> '' and "
                                 "LTrim(Rtrim(SepDec)) <> '' "));
            if (!rs.Eof()) {
                s.decimal = rs(QStringLiteral("SepDec")).Value().toStringOrEmpty();
                s.milhares = rs(QStringLiteral("SepMil")).Value().toStringOrEmpty();
            }
        });
    }
    if (s.milhares.trimmed().isEmpty())
        s.milhares = gSepMilhares();
    if (s.decimal.trimmed().isEmpty())
        s.decimal = gSepDecimal();
    return s;
}

// The inner joins leave out a tax whose code has no configuration row or whose document line is
// missing. Rows come in NumRegisto order, and resume groups them in the order they arrive.
std::vector<ImpostoLinha> leImpostos(const ado::Connection &conn, const QString &tipo, const QString &numero,
                                     const QString &ano)
{
    std::vector<ImpostoLinha> linhas;
    ado::Recordset rs = abreLigado(
        conn,
        QStringLiteral(
            "Select I.CodigoImposto, C.Descricao, I.Identifica, I.Imposto, I.ValorIVA, M.CliFor, M.Terceiro From "
            "ImpostosMovProduto I With (NoLock) Inner Join ImpostosConfig C With (NoLock) On C.Codigo=I.CodigoImposto "
            "Inner Join MovProduto M With (NoLock) On M.Tipo=I.Tipo and M.Numero=I.Numero and M.Ano=I.Ano and "
            "M.Identifica=I.Identifica Where I.Tipo=? and I.Numero=? and I.Ano=? Order By I.NumRegisto"),
        {Variant(tipo), Variant(numero), Variant(ano)});
    while (!rs.Eof()) {
        ImpostoLinha l;
        l.codigo = rs(0).Value().toStringOrEmpty();
        l.descricao = rs(1).Value().toStringOrEmpty();
        l.identifica = rs(2).Value().toStringOrEmpty();
        const Variant imposto = rs(3).Value();
        const Variant iva = rs(4).Value();
        // A null amount becomes zero, so the sum in resume still gives the other part.
        l.imposto = imposto.isNull() ? Currency() : imposto.toCurrency();
        l.iva = iva.isNull() ? Currency() : iva.toCurrency();
        l.cliFor = rs(5).Value().toStringOrEmpty();
        l.terceiro = rs(6).Value().toStringOrEmpty();
        linhas.push_back(std::move(l));
        rs.MoveNext();
    }
    return linhas;
}

// DecIvaLin of the entity of the document's first tax row; 0 for another
// kind of entity or none.
qint32 decimaisDaEntidade(const ado::Connection &conn, const ImpostoLinha &primeira)
{
    QString tabela;
    if (primeira.cliFor == QLatin1String("C"))
        tabela = QStringLiteral("Clientes");
    else if (primeira.cliFor == QLatin1String("F"))
        tabela = QStringLiteral("Fornece");
    else
        return 0;
    const Variant v = gEDiv().GetFieldValue(conn,
                                            QStringLiteral("Select DecIvaLin from ") + tabela
                                                + QStringLiteral(" Where Codigo=") + db::sqlQuote(primeira.terceiro),
                                            QStringLiteral("DecIvaLin"));
    return v.isNull() || v.isEmpty() ? 0 : v.toLong();
}

// Starts a new group whenever identifica differs from the previous tax's, so rows 1, 1, 2 give two
// groups, with two text lines and one.
std::vector<ResumoLinha> resume(const std::vector<ImpostoLinha> &impostos, qint32 decimais, const Separadores &s)
{
    auto formata = [&](Currency valor) { return gEDiv().FDNum(valor, decimais, 0, 0, s.milhares, s.decimal).trimmed(); };
    std::vector<ResumoLinha> resumo;
    for (const ImpostoLinha &i : impostos) {
        if (resumo.empty() || resumo.back().identifica != i.identifica) {
            resumo.emplace_back();
            resumo.back().identifica = i.identifica;
        }
        ResumoLinha &r = resumo.back();
        // Added as Currency before formatting, so the total does not come from already formatted
        // texts: 1.004 and 1.004 are formatted from 2.008.
        const QString total = formata(i.imposto + i.iva);
        r.codigos << i.codigo;
        r.descricoes << i.descricao;
        r.impostos << formata(i.imposto);
        r.ivas << formata(i.iva);
        r.impostosIva << total;
        r.imprime << u'(' + i.descricao + u' ' + total + u')';
        r.imprimeTal << u'(' + i.codigo + u' ' + total + u')';
    }
    return resumo;
}

std::function<void()> &pausa()
{
    static std::function<void()> p;
    return p;
}

} // namespace resumo_impostos_cpp

// The function set here runs between reading and writing a summary, the moment when another print
// can get in first; an empty one is skipped.
void definePausaResumoImpostos(std::function<void()> pausa) { resumo_impostos_cpp::pausa() = std::move(pausa); }

// Written once, by the document's first print that finds none: the taxes are
// read first, then the summary goes in in one transaction on a connection of
// its own; a failure writes nothing, so the next print tries again.
void PrintDoc_2004::Gera_Resumo_Impostos(const QString &Config, const QString &strTipo, const QString &strNumero,
                                         const QString &strAno)
{
    using namespace resumo_impostos_cpp;
    // In design mode an error goes on to the caller; otherwise passaErro absorbs it and the result
    // tells whether the step succeeded.
    auto passo = [](auto &&f) {
        if (gEDiv().ISDesign()) {
            f();
            return true;
        }
        return passaErro(f);
    };
    // The reads go on the company's connection; only the writing needs one
    // of its own, and only when there is a summary to write.
    ado::Connection leitura = gConnEmpresa();
    const QString doDocumento = QStringLiteral(" Where Tipo=") + db::sqlQuote(strTipo) + QStringLiteral(" and Numero=")
                                + db::sqlQuote(strNumero) + QStringLiteral(" and Ano=") + db::sqlQuote(strAno)
                                + u' ';
    bool existe = false;
    // If the count fails, existe stays false and the work goes on; the first insert repeats the
    // test before writing.
    passo([&] {
        const Variant contagem = gEDiv().GetFieldValue(
            leitura,
            QStringLiteral("Select Count(NumRegisto) as Contagem from ImpDocImpostosMovProduto With (NoLock)")
                + doDocumento,
            QStringLiteral("Contagem"));
        existe = !contagem.isNull() && !contagem.isEmpty() && contagem.toDouble() > 0;
    });
    if (existe)
        return;
    const Separadores separadores = separadoresDoLayout(Config);
    std::vector<ImpostoLinha> impostos;
    // A failed read is treated like a document without taxes: nothing is written.
    if (!passo([&] { impostos = leImpostos(leitura, strTipo, strNumero, strAno); }) || impostos.empty())
        return;
    qint32 decimais = 0;
    passo([&] { decimais = decimaisDaEntidade(leitura, impostos.front()); });
    const std::vector<ResumoLinha> resumo = resume(impostos, decimais, separadores);
    if (pausa())
        pausa()();

    ado::Connection escrita;
    if (!gRavo().Abre_Connexao_Local(escrita, 120, 60, false, false))
        return;
    // Registered only once the connection is open, so that it is closed however the writing ends.
    const OnScopeExit fechaEscrita([&] { gRavo().Fecha_Conneccao(escrita); });
    passo([&] {
        escrita.BeginTrans();
        try {
            bool primeira = true;
            for (const ResumoLinha &r : resumo) {
                ValoresLigados valores{Variant(strTipo),
                                       Variant(strNumero),
                                       Variant(strAno),
                                       Variant(r.identifica),
                                       Variant(r.codigos.join(kCrLf)),
                                       Variant(r.descricoes.join(kCrLf)),
                                       Variant(r.impostos.join(kCrLf)),
                                       Variant(r.ivas.join(kCrLf)),
                                       Variant(r.impostosIva.join(kCrLf)),
                                       Variant(r.imprime.join(kCrLf)),
                                       Variant(r.imprimeTal.join(kCrLf))};
                if (primeira) {
                    // No row inserted means the summary was already there. The rollback ends the
                    // transaction and its locks, and the return leaves only this step, so the
                    // connection is still closed afterwards.
                    if (executaLigado(escrita, primeiraInsercao(doDocumento), valores) == 0) {
                        // Another print wrote the summary meanwhile.
                        escrita.RollbackTrans();
                        return;
                    }
                    primeira = false;
                } else {
                    executaLigado(escrita, kSeguinte, valores);
                }
            }
            escrita.CommitTrans();
        } catch (...) {
            // A failing rollback is absorbed so that the original error is the one passed on to
            // passo.
            passaErro([&] { escrita.RollbackTrans(); });
            throw;
        }
    });
}

} // namespace wd::printing::layouts
