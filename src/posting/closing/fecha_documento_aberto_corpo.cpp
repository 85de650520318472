/*
 * Closes the open lines of one customer or supplier into a numbered document. Fecho carries the
 * arguments and the SQL filters made from them; the lines are summed into TotaisFecho, a free
 * number is drawn, the lines and their side tables are stamped with it, and then the header, line
 * times, guide references, control value, number counter and cash movement follow. Later steps
 * find the document by the number stamped earlier, so their order matters. An empty result means
 * failure; rows may already have changed on ConnLanc by then, so the caller must roll back.
 */
#include "posting/closing/fecha_documento_aberto_corpo.h"

#include "core/ediv/ediv.h"
#include "core/parameters/parametros_gerais.h"
#include "core/session/session_state.h"
#include "platform/db/ado/read_cache.h"
#include "platform/db/ado/recordset.h"
#include "platform/db/sql_quote.h"
#include "posting/closing/actualiza_guia_ref.h"
#include "posting/closing/assinatura_fecho.h"
#include "posting/closing/escrita_fecho.h"
#include "posting/closing/fecho_entradas.h"
#include "posting/closing/lanc_mov_cliente.h"
#include "posting/closing/motivos_isencao_cliente.h"
#include "posting/closing/totais_fecho.h"
#include "pricing/descontos_financeiros.h"
#include "rules/ravo/ravo.h"

#include <QScopeGuard>
#include <QSet>

#include <optional>
#include <utility>

namespace wd::posting {

namespace fecha_documento_aberto_corpo_cpp {

const QString kCrLf = QStringLiteral("\r\n");

// A text of blanks only counts as empty, for the arguments as well as for the error message.
bool vazio(const QString &s) { return s.trimmed().isEmpty(); }

// Leaves the reason for the caller and returns the empty text that means failure, so a check can
// refuse in one return statement.
QString recusa(const QString &motivo)
{
    gUltimaMensagemErro() = QStringLiteral("Não foi possível encerrar o Documento.") + kCrLf + motivo;
    return {};
}

QString texto(const ado::Recordset &rs, const char *coluna)
{
    return rs(QString::fromLatin1(coluna)).Value().toStringOrEmpty();
}

// A Null or empty column counts as zero, so the sums need no check of their own.
Currency valor(const ado::Recordset &rs, const char *coluna)
{
    const Variant v = rs(QString::fromLatin1(coluna)).Value();
    return v.isNull() || v.isEmpty() ? Currency() : v.toCurrency();
}

// The entity row the header is written from.
struct Entidade {
    QString Codigo, Descricao, PagaComo, Morada, Local, CodPost, Deferencia, Vendedor, Contribuinte;
    Currency CondPag;
};

// No value means that the entity does not exist, which the closing turns into a refusal.
std::optional<Entidade> leEntidade(bool cliente, const QString &strTerceiro, ado::Connection &leitura)
{
    ado::Recordset rs = leitura.Execute(
        (cliente ? QStringLiteral("select Codigo,Descricao,PagaComo,Morada,Local,CodPost,Deferencia,Vendedor,CondPag,"
                                  "Contribuinte from clientes with (NoLock) where codigo=")
                 : QStringLiteral("select Codigo,Descricao,PagaComo,Morada,Local,CodPost,Deferencia,CondPag,"
                                  "Contribuinte from Fornece with (NoLock) where codigo="))
        + db::sqlQuote(strTerceiro));
    const auto fecha = qScopeGuard([&] { rs.Close(); });
    if (rs.Eof())
        return std::nullopt;
    Entidade e;
    e.Codigo = texto(rs, "Codigo");
    e.Descricao = texto(rs, "Descricao");
    e.PagaComo = texto(rs, "PagaComo");
    e.Morada = texto(rs, "Morada");
    e.Local = texto(rs, "Local");
    e.CodPost = texto(rs, "CodPost");
    e.Deferencia = texto(rs, "Deferencia");
    // The supplier query does not select Vendedor, so the column may be read only for a customer.
    if (cliente)
        e.Vendedor = texto(rs, "Vendedor");
    e.Contribuinte = texto(rs, "Contribuinte");
    e.CondPag = valor(rs, "CondPag");
    return e;
}

QString dataVencimento(const QString &pData, Currency condPag)
{
    // A date that cannot be parsed comes back unchanged as the due date. With 30 days of terms, 31
    // January 2024 falls due on 1 March 2024.
    const auto data = Date::parseIso(pData);
    return data ? data->addDays(Variant(condPag).toLong()).toYmd() : pData;
}

// " in ('a','b')" of the selected lines' identifiers.
QString listaIdentifica(const QStringList &identifica)
{
    // The list must not be empty, as " in ()" is not valid SQL. The closing meets this by refusing
    // a document without open lines before it stamps anything.
    QStringList q;
    for (const QString &i : identifica)
        q << db::sqlQuote(i);
    return QStringLiteral(" in (") + q.join(u',') + u')';
}

// What the customer's and the supplier's header writers take alike: the
// entity's name and address, the document's key and terms, its four VAT
// slots and total, the remarks, the currency and the posting's connection.
template <class Argumentos>
void preencheComuns(Argumentos &a, const Entidade &e, const TotaisFecho &totais, const QString &strDescricaoLog,
                    const QString &modulo, const QString &strTipo, const QString &numero, const QString &ano,
                    const QString &strPagaComo, const QString &dataVenc, const QString &strObserva,
                    ado::Connection &ConnLanc)
{
    // The template compiles only while both argument types use the same names for these fields; a
    // field renamed in one of them has to be renamed in the other.
    a.strDescricaoLog = strDescricaoLog;
    a.strDescricao = e.Descricao;
    a.strMorada = e.Morada;
    a.strLocal = e.Local;
    a.strCodPostal = e.CodPost;
    a.strDeferencia = e.Deferencia;
    a.strModulo = modulo;
    a.strTipo = strTipo.trimmed();
    a.strNumero = numero;
    a.strAno = ano;
    // The payment method is the one already settled by the closing, while the terms come straight
    // from the entity's row.
    a.strPagaComo = strPagaComo;
    a.curCondPag = e.CondPag;
    a.strDataVenc = dataVenc;
    for (std::size_t k = 0; k < 4; ++k) {
        a.curValor[k] = totais.curValor[k];
        a.curDesconto[k] = totais.curDesconto[k];
        a.curValIva[k] = totais.curValIva[k];
        a.strTabIva[k] = totais.strTabIva[k];
        a.curTaxIva[k] = totais.curTaxIva[k];
    }
    a.curTotalDoc = totais.curTotalDoc;
    a.strObserva = strObserva;
    // The document is written in the default currency, hence the exchange rate of 1 on the next
    // line.
    a.strCambio = parametrosGerais().gCambioDefeito;
    a.curValCambio = Currency::fromInt(1);
    a.strCodigoMorada = QStringLiteral("000");
    a.ConnLanc = ConnLanc;
}

// What one closing works on: the caller's arguments and what follows from them.
struct Fecho {
    // These are references to the caller's variables: a Fecho must not outlive the call, and what
    // the steps assign to the date, payment, user, remarks or seller reaches the caller.
    const QString &strDescricaoLog, &strCliFor, &strTerceiro, &strTipo;
    QString &strData, &strPagaComo, &strUtilizador, &strObserva;
    const QString &strArmazem;
    ado::Connection &ConnLanc;
    const QString &strNumeroFor;
    ado::Connection &ConnLeitura;
    QString &strVendedor;
    // What follows from them (filled by preparaFecho).
    struct {
        // Values derived once, so that the steps filter by the same date, year and lines.
        bool cliente = false, seleccao = false;
        QString lado, pData, ano, filtroUtilizador, filtroSeleccao, dasLinhas;
    } d;

    QString cabecalhos() const { return d.cliente ? QStringLiteral("MovCliente") : QStringLiteral("MovFornece"); }
    QString doDocumento(const QString &numero) const
    {
        return QStringLiteral(" where Tipo=") + db::sqlQuote(strTipo) + QStringLiteral(" and Numero=")
               + db::sqlQuote(numero) + QStringLiteral(" and Ano=") + db::sqlQuote(d.ano);
    }
    void executa(const QString &sql) const { ConnLanc.Execute(sql, nullptr, ado::adExecuteNoRecords); }
};

// The side, the date and year, and the filters of the open lines.
void preparaFecho(Fecho &f, qint16 blnSelecFecha)
{
    f.d.lado = f.strCliFor.left(1).toUpper();
    // An exact comparison, which the closing secures beforehand by accepting only "C" or "F".
    f.d.cliente = f.strCliFor == QLatin1String("C");
    f.d.pData = gEDiv().PData(f.strData);
    // The year is the first four characters of the converted date and becomes part of the
    // document's key.
    f.d.ano = f.d.pData.left(4);
    // A blank user sets no filter, so the open lines of all users for this entity and type go into
    // the document. This has to be set before dasLinhas, which includes it.
    f.d.filtroUtilizador =
        vazio(f.strUtilizador) ? QString() : QStringLiteral(" and Utilizador=") + db::sqlQuote(f.strUtilizador);
    // The flag follows the Visual Basic convention in which true is -1; another value, 1 included,
    // closes without a selection.
    f.d.seleccao = blnSelecFecha == -1;
    f.d.filtroSeleccao = f.d.seleccao ? QStringLiteral(" and MovProduto.SelecFecha=1 ") : QString();
    // The selection is kept out of this text because it names MovProduto, while the same text also
    // filters HistoricoGuias.
    f.d.dasLinhas = QStringLiteral(" Where Terceiro=") + db::sqlQuote(f.strTerceiro) + QStringLiteral(" and Clifor=")
                    + db::sqlQuote(f.strCliFor) + QStringLiteral(" and tipo=") + db::sqlQuote(f.strTipo)
                    + QStringLiteral(" and fechado='N' ") + f.d.filtroUtilizador;
}

// The type's effects.
struct TipoFecho {
    QString afectaCli, afectaFor, afectaCaixa;
    bool tipoGuia = false;
};

TipoFecho leTipoFecho(const Fecho &f)
{
    TipoFecho t;
    ado::Recordset rs = f.ConnLeitura.Execute(
        QStringLiteral("select AfectaCli,AfectaFor,AfectaCaixa,UltNumero,GuiaTransp from TabTipoMov With (NoLock) "
                       "where codigo=")
        + db::sqlQuote(f.strTipo));
    // A type that is not found keeps empty effects. Only "NA" means no cash movement, so an empty
    // cash effect is handled as one that moves cash.
    if (!rs.Eof()) {
        t.afectaCli = texto(rs, "AfectaCli");
        t.afectaFor = texto(rs, "AfectaFor");
        t.afectaCaixa = texto(rs, "AfectaCaixa");
        // Null or text that is not a number converts to 0 and so does not make a guide type.
        t.tipoGuia = rs(QStringLiteral("GuiaTransp")).Value().toStringOrEmpty().trimmed().toDouble() == 1.0;
    }
    rs.Close();
    return t;
}

int leFormulaIVA(const Fecho &f)
{
    // Stays 0 when the entity is not found; the closing refuses that case later, when it reads the
    // full row.
    int formulaIVA = 0;
    ado::Recordset rs = f.ConnLeitura.Execute(
        QStringLiteral("select FormulaIVA=IsNull(FormulaIVA,0) from ")
        + (f.d.lado == QLatin1String("C") ? QStringLiteral("clientes") : QStringLiteral("Fornece"))
        + QStringLiteral(" With (NoLock) where codigo=") + db::sqlQuote(f.strTerceiro));
    if (!rs.Eof())
        formulaIVA = rs(QStringLiteral("FormulaIVA")).Value().toLong();
    rs.Close();
    return formulaIVA;
}

// Pack rows name no line: a partial closing cannot tell whose they are.
// True when lines left out of the selection have pack rows open.
bool packsEmLinhasNaoSeleccionadas(const Fecho &f)
{
    // A Null selection flag counts as not selected. When no line is left out the closing is
    // complete in effect, and the packs need no check.
    ado::Recordset outras = f.ConnLeitura.Execute(
        QStringLiteral("select Top 1 NumRegisto from MovProduto With (NoLock)") + f.d.dasLinhas
        + QStringLiteral(" and IsNull(SelecFecha,0)<>1"));
    const bool haOutras = !outras.Eof();
    outras.Close();
    if (!haOutras)
        return false;
    // Any open pack row of this type, entity and user is enough, since the row cannot show which
    // line it belongs to. With three open lines, two selected and one open pack row, the closing
    // is refused.
    ado::Recordset packs = f.ConnLeitura.Execute(
        QStringLiteral("select Top 1 NumRegisto from ProdutosPacksHistorico With (NoLock) where tipo=")
        + db::sqlQuote(f.strTipo) + QStringLiteral(" and numero='' and CliFor=") + db::sqlQuote(f.strCliFor)
        + QStringLiteral(" and Terceiro=") + db::sqlQuote(f.strTerceiro) + f.d.filtroUtilizador);
    const bool haPacks = !packs.Eof();
    packs.Close();
    return haPacks;
}

// Sums each open line into the slots; a guide type numbers its lines and
// copies them into the guide history. False at a fifth VAT code (the reason left).
bool percorreLinhas(const Fecho &f, ado::Recordset &linhas, TotaisFecho &totais, bool tipoGuia,
                    QStringList &identificaLinhas)
{
    // Guide lines are numbered from 1 in the order of the recordset, which abreLinhas sorts by
    // NumRegisto.
    int ordem = 0;
    QString destinoCopias = QStringLiteral("HistoricoGuias");
    for (; !linhas.Eof(); linhas.MoveNext()) {
        LinhaTotaisFecho l;
        l.IvaTabela = texto(linhas, "IvaTabela");
        l.IvaTaxa = valor(linhas, "IvaTaxa");
        l.ValorIliq = valor(linhas, "ValorIliq");
        l.TotalDesconto = valor(linhas, "TotalDesconto");
        l.ValorIva = valor(linhas, "ValorIva");
        l.IncidIRS = valor(linhas, "IncidIRS");
        l.ValorIRS = valor(linhas, "ValorIRS");
        l.Armazem = texto(linhas, "Armazem");
        l.Codigo = texto(linhas, "Codigo");
        l.Identifica = texto(linhas, "Identifica");
        // Kept for carimba, which finds the guide copies of a partial closing by these
        // identifiers.
        identificaLinhas << l.Identifica;
        // True from adicionaLinha means that the line did not fit into the four slots. Earlier
        // lines may already have been updated, which the caller's rollback has to undo.
        if (totais.adicionaLinha(l)) {
            gUltimaMensagemErro() = QStringLiteral("Não pode Encerrar este Documento!") + kCrLf
                                    + QStringLiteral("Existem mais do que 4 IVAS diferentes.");
            return false;
        }
        if (tipoGuia) {
            ++ordem;
            linhas(QStringLiteral("NumOrdemGuias")).setValue(gEDiv().Zerar(QString::number(ordem), 8));
            linhas(QStringLiteral("QtyBase")).setValue(valor(linhas, "QuantNormal"));
            // Stored before the copy is made, because the copy is asked for by table and
            // NumRegisto and has to find the new order number and base quantity in the row.
            linhas.Update();
            gRavo().ReplicaRegistoNormal(QStringLiteral("MovProduto"),
                                         linhas(QStringLiteral("NumRegisto")).Value().toLong(), QString(),
                                         destinoCopias, f.ConnLanc);
        } else {
            // A line that came from a guide keeps its guide order and base quantity; only lines
            // without a guide type are reset.
            if (vazio(texto(linhas, "TipoGuia"))) {
                linhas(QStringLiteral("NumOrdemGuias")).setValue(QString());
                linhas(QStringLiteral("QtyBase")).setValue(Currency());
            }
            linhas.Update();
        }
    }
    return true;
}

// The next free number; the draw sees the uncommitted moves on ConnLanc.
// Nothing (the reason left) when none is found.
std::optional<QString> numeroLivre(const Fecho &f)
{
    Ravo &ravo = gRavo();
    // Remembers the numbers already drawn, to notice a counter that stands still.
    QSet<QString> tirados;
    for (int sorteio = 1;; ++sorteio) {
        // Tested before the draw, so at most kMaximoSorteiosNumero numbers are tried and the loop
        // has a sure end.
        if (sorteio > kMaximoSorteiosNumero) {
            recusa(QStringLiteral("Não foi encontrado um número livre para o Tipo de Movimento ") + f.strTipo + u'.');
            return std::nullopt;
        }
        const QString candidato = ravo.ProximoNumTabTipoMov(f.strTipo, f.d.pData, f.ConnLeitura);
        // The same number twice means that moving the counter had no effect, and further draws
        // would only repeat it.
        if (tirados.contains(candidato)) {
            recusa(QStringLiteral("O número seguinte do Tipo de Movimento ") + f.strTipo
                   + QStringLiteral(" não avança (") + candidato + QStringLiteral(")."));
            return std::nullopt;
        }
        tirados.insert(candidato);
        // A number is taken when a header of the same type and year has it; the same number in
        // another year does not matter.
        ado::Recordset rs = f.ConnLeitura.Execute(
            QStringLiteral("select Numero=IsNull(Numero,'') from ") + f.cabecalhos()
            + QStringLiteral(" With (NoLock) where Tipo=") + db::sqlQuote(f.strTipo) + QStringLiteral(" and Numero=")
            + db::sqlQuote(candidato) + QStringLiteral(" and ano=") + db::sqlQuote(f.d.ano));
        const bool existe = !rs.Eof();
        rs.Close();
        if (!existe)
            return candidato;
        // Moves the counter past the taken number before the next draw. If 12 and 13 are in use,
        // the counter is set to each in turn and 14 is returned. The number returned is not
        // recorded here; the closing does that after the header is written.
        ravo.ActTabTipoMov(f.strTipo, candidato, f.ConnLanc);
    }
}

// Stamping: the lines, their guide copies, taxes, other data and packs.
void carimba(const Fecho &f, const QString &numero, bool tipoGuia, const QStringList &identificaLinhas)
{
    const QString carimbo = QStringLiteral(" set Numero=") + db::sqlQuote(numero) + QStringLiteral(",Ano=")
                            + db::sqlQuote(f.d.ano) + QStringLiteral(", Data=") + db::sqlQuote(f.d.pData)
                            + QStringLiteral(",Fechado='S'");
    // From here on the lines have Fechado='S', so dasLinhas no longer finds them in MovProduto and
    // later steps must go by number.
    f.executa(QStringLiteral("Update Movproduto") + carimbo + f.d.dasLinhas + f.d.filtroSeleccao);
    // The copies still have to be matched as open rows. In a partial closing the identifiers
    // narrow them to the selected lines.
    if (tipoGuia)
        f.executa(QStringLiteral("Update HistoricoGuias") + carimbo + f.d.dasLinhas
                  + (f.d.seleccao ? QStringLiteral(" and Identifica") + listaIdentifica(identificaLinhas) : QString()));
    // This update goes by type, entity and user and not by line, so in a partial closing it would
    // also number the tax rows of lines that stay open.
    if (!f.d.seleccao)
        f.executa(QStringLiteral("Update ImpostosMovProduto set Numero=") + db::sqlQuote(numero)
                  + QStringLiteral(" where Tipo=") + db::sqlQuote(f.strTipo)
                  + QStringLiteral(" and Numero='' and Ano=") + db::sqlQuote(f.d.ano) + QStringLiteral(" and CliFor=")
                  + db::sqlQuote(f.strCliFor) + QStringLiteral(" and Terceiro=") + db::sqlQuote(f.strTerceiro) + u' '
                  + f.d.filtroUtilizador);
    {
        // Reads back the identifiers of the lines just stamped. NoLock lets a separate reading
        // connection see them before ConnLanc commits.
        ado::Recordset rs = f.ConnLeitura.Execute(
            QStringLiteral("Select Identifica from MovProduto With (NoLock) Where Tipo=") + db::sqlQuote(f.strTipo)
            + QStringLiteral(" and Numero=") + db::sqlQuote(numero) + QStringLiteral(" and Ano=")
            + db::sqlQuote(f.d.ano));
        // The identifiers are gathered and the recordset closed before the updates start, so no
        // read is open on the connection meanwhile.
        QStringList fechadas;
        for (; !rs.Eof(); rs.MoveNext())
            fechadas << texto(rs, "Identifica");
        rs.Close();
        // Rows are matched by line and not by year, since Ano=Ano holds for whatever year is
        // stored; the document's year is then written over it.
        const QString numeroAno = QStringLiteral(" set Numero=") + db::sqlQuote(numero) + QStringLiteral(",Ano=")
                                  + db::sqlQuote(f.d.ano) + QStringLiteral(" where Tipo=") + db::sqlQuote(f.strTipo)
                                  + QStringLiteral(" and Numero='' and Ano=Ano and ");
        for (const QString &identifica : std::as_const(fechadas)) {
            f.executa(QStringLiteral("Update ImpostosMovProduto") + numeroAno + QStringLiteral("Identifica=")
                      + db::sqlQuote(identifica));
            f.executa(QStringLiteral("Update MovProdutoOutrosDados") + numeroAno + QStringLiteral("IdentificaMP=")
                      + db::sqlQuote(identifica));
        }
    }
    // Pack rows have no line to go by, so all open ones of this type, entity and user are stamped.
    // That is why packsEmLinhasNaoSeleccionadas has to refuse a doubtful partial closing first.
    f.executa(QStringLiteral("Update ProdutosPacksHistorico set numero=") + db::sqlQuote(numero)
              + QStringLiteral(",Data=") + db::sqlQuote(f.d.pData) + QStringLiteral(",Ano=") + db::sqlQuote(f.d.ano)
              + QStringLiteral(" where tipo=") + db::sqlQuote(f.strTipo) + QStringLiteral(" and numero='' and CliFor=")
              + db::sqlQuote(f.strCliFor) + QStringLiteral(" and Terceiro=") + db::sqlQuote(f.strTerceiro) + u' '
              + f.d.filtroUtilizador);
}

// The customer's header and its default exemption reasons; false when
// either failed (the reason left).
bool escreveCabecalhoCliente(Fecho &f, const Entidade &entidade, const TotaisFecho &totais, const TipoFecho &t,
                             const QString &numero, const QString &dataVenc)
{
    // Worked out before the header is written, as the percentage and the amount are stored
    // together with it.
    Currency percentagemDF, valorDF;
    pricing::Aplica_Descontos_Financeiros(entidade.Codigo, f.strTipo, numero, f.d.ano, percentagemDF, valorDF,
                                          totais.baseDescontoFinanceiro(), f.ConnLeitura);
    // The seller is taken from the caller, then from GET_Vendedor_str, and last from the
    // customer's own row; each source is asked only when the one before gave a blank.
    if (vazio(f.strVendedor))
        f.strVendedor = gRavo().GET_Vendedor_str(entidade.Codigo, QString(), gConnEmpresa());
    if (vazio(f.strVendedor))
        f.strVendedor = entidade.Vendedor;

    ArgumentosLancMovCliente a;
    preencheComuns(a, entidade, totais, f.strDescricaoLog, QStringLiteral("FC"), f.strTipo, numero, f.d.ano,
                   f.strPagaComo, dataVenc, f.strObserva, f.ConnLanc);
    a.strCliente = entidade.Codigo;
    a.strData = f.strData;
    a.strAfecta = t.afectaCli;
    a.strVendedor = f.strVendedor;
    // Only remarks of up to 30 characters, outer blanks not counted, go into this field too. With
    // 31 it stays empty, and the whole text is still passed in strObserva.
    a.strObservaExt = f.strObserva.trimmed().size() <= 30 ? f.strObserva : QString();
    a.strArmazem = totais.strArmazemDoc;
    a.strContribuinte = entidade.Contribuinte;
    a.curIncidIRS = totais.curIncidIRS;
    a.curValorIRS = totais.curValorIRS;
    a.strUtilizador = f.strUtilizador;
    OutrosDadosMovCliente outros;
    outros.curDescontoFinanceiroPerc = percentagemDF;
    outros.curDescontoFinanceiro = valorDF;
    const QString escrito = LancMovCliente(a, outros);
    // The header writer may change its arguments, so their final values are handed back to the
    // caller.
    f.strVendedor = a.strVendedor;
    f.strPagaComo = a.strPagaComo;
    f.strObserva = a.strObserva;
    f.strUtilizador = a.strUtilizador;
    // The exemption reasons are filled into the header just written, so they are tried only when
    // the writer returned a text.
    return !escrito.isEmpty() && ActualizarMovCliente(f.ConnLanc, f.strTipo, numero, f.d.ano);
}

// The supplier's header and its default exemption reasons; false when
// either failed (the reason left).
bool escreveCabecalhoFornecedor(Fecho &f, const Entidade &entidade, const TotaisFecho &totais, const TipoFecho &t,
                                const QString &numero, const QString &dataVenc)
{
    ArgumentosLancMovFornece a;
    preencheComuns(a, entidade, totais, f.strDescricaoLog, QStringLiteral("FF"), f.strTipo, numero, f.d.ano,
                   f.strPagaComo, dataVenc, f.strObserva, f.ConnLanc);
    a.strFornecedor = entidade.Codigo;
    a.strData = f.d.pData;
    a.strAfecta = t.afectaFor;
    // The supplier's header takes the warehouse given by the caller, where the customer's takes
    // the one found by the totals.
    a.strArmazem = f.strArmazem;
    a.strNumeroFor = f.strNumeroFor;
    a.strDataFor = f.d.pData;
    // True in the Visual Basic convention, where true is -1.
    a.blnOutrosImpostos = -1;
    const QString escrito = LancMovFornece(a);
    // Of the values the writer may change, only the payment method and the remarks are handed back
    // here; the seller and the user play no part in this header.
    f.strPagaComo = a.strPagaComo;
    f.strObserva = a.strObserva;
    return !escrito.isEmpty() && ActualizarMovFornece(f.ConnLanc, f.strTipo, numero, f.d.ano);
}

// The header's time on its lines, and the guide references.
void horaEReferencias(const Fecho &f, const QString &numero)
{
    // The time is read from the stored header, so this step must follow the header writer. It
    // stays empty when the header or its DataSys is missing.
    QString hora;
    {
        ado::Recordset rs = f.ConnLeitura.Execute(QStringLiteral("select DataSys from ") + f.cabecalhos()
                                                  + QStringLiteral(" With (NoLock)") + f.doDocumento(numero));
        if (!rs.Eof() && !rs(0).Value().isNull())
            hora = rs(0).Value().toDate().time().toString(QStringLiteral("HH:mm:ss"));
        rs.Close();
    }
    gRavo().Actualiza_Hora_MovPro(f.ConnLanc, f.strCliFor, 0, f.strTipo.trimmed(), numero, f.d.ano, hora);
    // Finds its lines by type, number and year, which carimba has put on them by now.
    ActualizaGuiaRef(f.ConnLanc, f.strTipo, numero, f.d.ano);
}

// A document of a cash type is not closed without its cash movement: false
// with the reason when it was not written whole.
bool lancaCaixa(const Fecho &f, const TipoFecho &t, const TotaisFecho &totais, const QString &numero)
{
    // The amount, payment method and description come from the header as stored, since the header
    // writer may have changed what it was given.
    ado::Recordset rs = f.ConnLeitura.Execute(
        QStringLiteral("select TotalDoc=IsNull(TotalDoc,0),PagaComo=IsNull(PagaComo,''),"
                       "Descricao=IsNull(Descricao,'') from ")
        + f.cabecalhos() + QStringLiteral(" with (noLock)") + f.doDocumento(numero));
    // Without a header there is nothing to post, and this counts as success.
    if (rs.Eof()) {
        rs.Close();
        return true;
    }
    ArgumentosLancMovCaixa c;
    c.strDescricaoLog = f.strDescricaoLog;
    c.strCaixa = parametrosGerais().gCaixa;
    c.strData = f.strData;
    c.strAfecta = t.afectaCaixa;
    c.strTipo = f.strTipo;
    c.strNumero = numero;
    c.strPagaComo = texto(rs, "PagaComo");
    c.curTotalDoc = valor(rs, "TotalDoc");
    c.strCambio = parametrosGerais().gCambioDefeito;
    c.strArmazem = totais.strArmazemDoc;
    c.strDescricao = texto(rs, "Descricao");
    c.ConnLanc = f.ConnLanc;
    // The values have been copied out, so the recordset can be closed before the cash writer uses
    // the connection.
    rs.Close();
    // The message is emptied so that a text found after the call is known to be the cash writer's
    // own reason.
    QString antes = std::exchange(gUltimaMensagemErro(), QString());
    if (!LancMovCaixa(c)) {
        // A failure without a reason gets a general one; a reason given by the writer is left as
        // it is.
        if (vazio(gUltimaMensagemErro()))
            recusa(QStringLiteral("O movimento de caixa do documento não foi lançado: já existe um movimento de "
                                  "caixa deste documento, ou o total em caixa difere do total do documento."));
        return false;
    }
    // On success the message from before the call is put back, so this step leaves no trace in it.
    gUltimaMensagemErro() = std::move(antes);
    return true;
}

// The open lines of the closing, read for update on ConnLanc.
void abreLinhas(const Fecho &f, ado::Recordset &linhas)
{
    // The cursor can be updated because percorreLinhas writes to the lines while it reads them. A
    // column used there must be in this list, and the order decides the guide numbering.
    linhas.Open(QStringLiteral("Select  NumRegisto,Armazem,IvaTabela,IvaTaxa,ValorIliq,TotalDesconto,ValorIva,"
                               "NumOrdemGuias,QuantNormal,QtyBase,Codigo,Identifica, ValorIRS, IncidIRS,TipoGuia,"
                               "NumGuia from MovProduto")
                    + f.d.dasLinhas + f.d.filtroSeleccao + QStringLiteral(" Order By NumRegisto"),
                f.ConnLanc, ado::adOpenDynamic, ado::adLockOptimistic);
}

} // namespace fecha_documento_aberto_corpo_cpp

QString fechaDocumentoAbertoCorpo(const QString &strDescricaoLog, const QString &strCliFor,
                                  const QString &strTerceiro, const QString &strTipo, QString &strData,
                                  QString &strPagaComo, QString &strUtilizador, QString &strObserva,
                                  const QString &strArmazem, ado::Connection &ConnLanc, const QString &strNumeroFor,
                                  ado::Connection &ConnLeitura, qint16 blnSelecFecha, QString &strVendedor)
{
    using namespace fecha_documento_aberto_corpo_cpp;
    // The assignment goes through the reference, so the caller's closed connection is replaced by
    // the company's. Reading falls back to the writing connection in the same way.
    if (ConnLanc.State() != ado::adStateOpen)
        ConnLanc = gConnEmpresa();
    if (ConnLeitura.State() != ado::adStateOpen)
        ConnLeitura = ConnLanc;
    // Checked after the connections are settled and before the first write, because the failures
    // further down rely on the caller's rollback.
    if (!fecho::TransaccaoAberta(ConnLanc))
        return {};
    if (strCliFor != QLatin1String("C") && strCliFor != QLatin1String("F"))
        return recusa(QStringLiteral("O documento tem de ser de um cliente (C) ou de um fornecedor (F)."));

    if (vazio(strData)) {
        // The default date is put into the caller's variable, and preparaFecho derives the year
        // and the stamp from it.
        QString dia, mes, ano;
        strData = gRavo().Data_Defeito_edat(dia, mes, ano);
    }
    // The values fill the members in the order of their declaration, several of them of the same
    // type, so a changed order in Fecho could compile and still mix them up. The last braces leave
    // the derived part at its defaults.
    Fecho f{strDescricaoLog, strCliFor, strTerceiro, strTipo, strData, strPagaComo, strUtilizador,
            strObserva, strArmazem, ConnLanc, strNumeroFor, ConnLeitura, strVendedor, {}};
    preparaFecho(f, blnSelecFecha);

    const TipoFecho tipo = leTipoFecho(f);
    // The cash movement is another writer's: without it a type that moves
    // cash cannot be closed whole.
    if (tipo.afectaCaixa != QLatin1String("NA") && !entradasFecho().lancMovCaixa)
        return recusa(QStringLiteral("O movimento de caixa ainda não está disponível neste programa."));
    const int formulaIVA = leFormulaIVA(f);
    if (f.d.seleccao && packsEmLinhasNaoSeleccionadas(f))
        return recusa(QStringLiteral("Existem packs em linhas em aberto que não foram seleccionadas: "
                                     "encerre o documento com todas as linhas."));

    TotaisFecho totais(strCliFor, strTerceiro, strTipo, f.d.ano, strArmazem, formulaIVA, ConnLeitura);
    ado::Recordset linhas;
    abreLinhas(f, linhas);
    // Closes the lines on an early return or an exception. The state is tested because the normal
    // path closes them itself before the cash movement.
    const auto fechaLinhas = qScopeGuard([&] {
        if (linhas.State() == ado::adStateOpen)
            linhas.Close();
    });
    // Besides telling the user, this makes sure that the list of identifiers has at least one
    // entry when carimba needs it.
    if (linhas.Eof())
        return recusa(QStringLiteral("Não existem linhas em aberto do Tipo de Movimento ") + strTipo
                      + QStringLiteral(" para ") + strTerceiro + u'.');
    QStringList identificaLinhas;
    std::optional<Entidade> entidade;
    {
        // The lines' and the document's roundings read the entity's row once.
        const ado::ReadCacheScope leituras;
        if (!percorreLinhas(f, linhas, totais, tipo.tipoGuia, identificaLinhas))
            return {};
        // Comes after the last line and before totaisDocumento, which works on what the lines have
        // added up to.
        totais.terminaEscaloes();

        entidade = leEntidade(f.d.cliente, strTerceiro, ConnLeitura);
        if (!entidade)
            return recusa((f.d.cliente ? QStringLiteral("O cliente ") : QStringLiteral("O fornecedor "))
                          + strTerceiro + QStringLiteral(" não existe."));
        totais.totaisDocumento();
    }

    // Drawn only after the lines and the entity have passed their checks, so those refusals do not
    // move the counter.
    const std::optional<QString> numero = numeroLivre(f);
    if (!numero)
        return {};
    // A payment method given by the caller wins; the entity's own fills a blank one, and the
    // header writers receive the result.
    if (vazio(strPagaComo))
        strPagaComo = entidade->PagaComo;
    carimba(f, *numero, tipo.tipoGuia, identificaLinhas);

    // Counted from the document date with the entity's terms, whichever payment method was chosen.
    const QString dataVenc = dataVencimento(f.d.pData, entidade->CondPag);
    const bool escrito = f.d.cliente ? escreveCabecalhoCliente(f, *entidade, totais, tipo, *numero, dataVenc)
                                     : escreveCabecalhoFornecedor(f, *entidade, totais, tipo, *numero, dataVenc);
    if (!escrito)
        return {};

    horaEReferencias(f, *numero);
    // The control value is stored in the header, so it can be made only once the header exists;
    // failing here fails the whole closing.
    if (!fecho::GravaControloDocumentoFecho(ConnLanc, strTipo, *numero, f.d.ano))
        return {};
    // Records the number as used now that the header and its control value are written.
    gRavo().ActTabTipoMov(strTipo, *numero, ConnLanc);
    linhas.Close();
    // Runs last and on closed lines, as it needs the finished header. A failure still gives an
    // empty result, although everything before it has been written to the open transaction.
    if (tipo.afectaCaixa != QLatin1String("NA") && !lancaCaixa(f, tipo, totais, *numero))
        return {};
    return *numero;
}

} // namespace wd::posting
