/*
 * Moves the lines of an open document from replaced VAT codes to their equivalents and
 * recalculates prices, discounts, VAT and withholding. UpdateTabIvaDocsAbertos drives one
 * AlteracaoIva object: datas() must run first, because the later checks and passes use the dates,
 * module and column name it stores. Optional checks then look for pending changes and affected
 * lines and ask the user, and actualiza() runs a pass by VAT code and a pass by product in one
 * transaction. Each pass selects its lines whole, and recalcula rewrites them one by one. A
 * failure anywhere is reported after desfaz has rolled back whatever was open.
 */
#include "rules/ravo/ravo.h"

#include "core/errors/error_reporter.h"
#include "core/lookup/field_lookup.h"
#include "core/parameters/parametros_gerais.h"
#include "core/session/amounts.h"
#include "platform/db/ado/bound_execute.h"
#include "platform/db/ado/first_row.h"
#include "platform/db/ado/read_cache.h"
#include "platform/forms/constants.h"
#include "platform/forms/mouse_pointer.h"
#include "platform/forms/prompt_service.h"
#include "platform/runtime/rt_error.h"
#include "rules/ravo/ravo_pricing_reads.h"
#include "rules/ravo/ravo_reads.h"
#include "ui/dialogs/msg_box.h"

#include <array>
#include <optional>

namespace wd {

namespace ravo_vat_change {

using ravo_pricing::cur;
using ravo_pricing::dbl;
using ravo_pricing::dinheiro;
using ravo_pricing::percentagemDe;

const QChar CR(u'\r');

// A statement of program text whose values travel as bound parameters, in
// the order of their "?" markers. Pieces are separated by a lone CR.
struct Sql {
    QString texto;
    QList<Variant> valores;

    // The CR goes only between pieces, so the first one gets none. Many pieces neither end nor
    // begin with a space, and without the CR a table name and the following "Inner Join" would run
    // together.
    Sql &operator<<(const QString &peca)
    {
        if (!texto.isEmpty())
            texto += CR;
        texto += peca;
        return *this;
    }
    // A piece with one "?" for the value.
    Sql &com(const QString &peca, const Variant &valor)
    {
        *this << peca;
        // Text and value are added in the same call, which keeps the values in the order of their
        // markers. A value added apart from its piece would shift all the later ones.
        valores << valor;
        return *this;
    }
    // Joins another fragment at this point, values included. An empty fragment adds no separator,
    // so optional conditions can be chained without a test.
    Sql &operator<<(const Sql &outro)
    {
        if (!outro.texto.isEmpty())
            *this << outro.texto;
        valores += outro.valores;
        return *this;
    }
};

// A value bound as a Command's input parameter: money as money, a record
// number in its own type, anything else as text.
db::BoundParameter parametro(const Variant &valor)
{
    db::BoundParameter b;
    // All parameters are inputs; nothing is read back through them.
    b.direction = ado::adParamInput;
    switch (valor.type()) {
    case Variant::Type::Currency:
        b.type = ado::adCurrency;
        b.size = 8;
        b.value = valor;
        return b;
    // Both integer widths travel as a four-byte integer.
    case Variant::Type::Integer:
    case Variant::Type::Long:
        b.type = ado::adInteger;
        b.size = 4;
        b.value = valor;
        return b;
    default:
        break;
    }
    const QString t = valor.toStringOrEmpty();
    b.type = ado::adVarWChar;
    // Empty text still declares a size of 1; longer text declares its own length.
    b.size = std::max<int>(1, int(t.size()));
    b.value = Variant(t);
    return b;
}

// The statements run without a Command or a Recordset: a change of a
// document runs three of them a line.
std::vector<db::BoundParameter> parametros(const Sql &sql)
{
    std::vector<db::BoundParameter> out;
    out.reserve(size_t(sql.valores.size()));
    for (const Variant &v : sql.valores)
        out.push_back(parametro(v));
    return out;
}

using Linha = QList<Variant>;

// The rows come back as a finished list, so callers can run updates on the same connection while
// they walk through it. passagem and recalcula rely on this.
QList<Linha> linhas(const ado::Connection &conn, const Sql &sql)
{
    std::vector<db::BoundParameter> p = parametros(sql);
    return ado::allRows(conn, sql.texto, p);
}

// True when the statement gives at least one row; the row's content is ignored.
bool temLinha(const ado::Connection &conn, const Sql &sql)
{
    std::vector<db::BoundParameter> p = parametros(sql);
    return ado::firstRow(conn, sql.texto, p).has_value();
}

void executa(const ado::Connection &conn, const Sql &sql)
{
    std::vector<db::BoundParameter> p = parametros(sql);
    ado::executeBound(conn, sql.texto, p);
}

// The latest date as the lookup gives it: Empty for no row, Null when the
// read fails, and a Null taken as text stops the routine.
QString dataMaisRecente(const ado::Connection &conn, const Sql &sql)
{
    Variant valor;
    try {
        const QList<Linha> r = linhas(conn, sql);
        if (!r.isEmpty())
            valor = r.first().value(0);
    } catch (const std::exception &) {
        // The read's own error stops here and lives on only as a Null.
        valor = Variant::null();
    }
    // Error 94 is Visual Basic's "Invalid use of Null". It keeps a failed read from passing for
    // "no change executed yet", which is what an empty text means to the callers.
    if (valor.isNull())
        throw RtError::standard(94);
    return valor.toStringOrEmpty();
}

// The columns a pass reads of each line, in this order.
enum Coluna {
    cNumRegisto,
    cData,
    cIvaTabela,
    cIvaTaxa,
    cQuantNormal,
    cPreco,
    cPrecoAplicado,
    cValorIliq,
    cDescontoPer1,
    cDescontoPer2,
    cDescontoPer3,
    cCliFor,
    cTerceiro,
    cTotalDesconto,
    cIdentifica,
    cTaxaIRS,
    cIncidIRS,
    cNovaTabIva,
    cNovaTaxaIva,
    cNovoIvaIncluido,
    cActualizaPrecoAplicado,
    cActualizaPreco,
    cActualizaDec,
    cMedic,
    cMedicRetiraIvaCompras,
    cIvaTaxaCompra,
};

// Select list shared by both passes, with the columns of the change table taken from the table
// named in the argument. The rows are read by position through Coluna, so a column added, removed
// or moved here needs the same edit there, or every later value lands in the wrong field.
QString colunasDaPassagem(const QString &tabelaAlteracao)
{
    return QStringLiteral(" Select MovProduto.NumRegisto,MovProduto.Data,MovProduto.IvaTabela,MovProduto.IvaTaxa ")
           + CR
           + QStringLiteral(",MovProduto.QuantNormal,MovProduto.Preco,MovProduto.PrecoAplicado,MovProduto.ValorIliq,"
                            "MovProduto.DescontoPer1,MovProduto.DescontoPer2,MovProduto.DescontoPer3,MovProduto.CliFor,"
                            "MovProduto.Terceiro")
           + CR + QStringLiteral(",MovProduto.TotalDesconto") + CR
           + QStringLiteral(",MovProduto.Identifica,MovProduto.TaxaIRS,MovProduto.IncidIRS") + CR
           + QStringLiteral(",New_TabIva=TabIva.Codigo,New_TaxaIva=TabIva.Taxa,New_IvaIncluido=TabIva.Incluido") + CR
           + QStringLiteral(",%1.ActualizaDocAberto_PrecoAplicado,%1.ActualizaDocAberto_Preco,%1.ActualizaDocAberto_DEC")
                 .arg(tabelaAlteracao)
           + CR
           + QStringLiteral(",Produtos.Medic,Produtos.Medic_RetiraIvaCompras,Pro_IvaTaxaCompra=Produtos.IvaTaxaCompra");
}

// One run of the change for one document. It holds references to the caller's connections and to
// two of its strings, so it must not outlive the call that made it.
class AlteracaoIva {
public:
    AlteracaoIva(Ravo &ravo, ado::Connection &connREAD, ado::Connection &connSave, const QString &dataRef,
                 const QString &tipo, const QString &numero, const QString &ano, const QString &utilizador,
                 QString &cliFor, QString &terceiro, const QString &sqlAdicional)
        : m_ravo(ravo), m_read(connREAD), m_save(connSave), m_dataRef(dataRef), m_tipo(tipo), m_numero(numero),
          m_ano(ano), m_utilizador(utilizador), m_terceiroDocumento(terceiro), m_cliFor(cliFor), m_terceiro(terceiro),
          m_adicional(sqlAdicional)
    {
    }

    // Step 1: the latest executed dates and the document type's module.
    void datas()
    {
        // Without a reference date the search has no upper limit and takes the latest executed
        // change. The dates are texts, here and in the comparisons below, so the text order has to
        // be the date order.
        Sql codigo;
        codigo << QStringLiteral("Select Top 1 DataExecucao from TabIva_Alteracoes Where JaExecutado=1 ");
        if (!m_dataRef.isEmpty())
            codigo.com(QStringLiteral(" and TabIva_Alteracoes.DataExecucao <=? "), m_dataRef);
        // Appended straight to the text, because it carries no value; its leading space does the
        // work of the CR.
        codigo.texto += QStringLiteral(" Order By DataExecucao DESC");
        m_dataCodigo = dataMaisRecente(m_read, codigo);
        Sql produto;
        produto << QStringLiteral("Select Top 1 DataExecucao from TabIva_AlteracoesProdutos Where JaExecutado=1 ");
        if (!m_dataRef.isEmpty())
            produto.com(QStringLiteral(" and DataExecucao <=? "), m_dataRef);
        produto.texto += QStringLiteral(" Order By DataExecucao DESC");
        m_dataProduto = dataMaisRecente(m_read, produto);
        // A product change counts only while it is as recent as the latest
        // change of a whole code.
        if (m_dataProduto < m_dataCodigo)
            m_dataProduto.clear();
        m_modulo = LeCampoTabela(QStringLiteral("TabTipoMov"), QStringLiteral("Modulo"), QStringLiteral("codigo"),
                                 m_tipo, {}, m_read);
        // The column holding a product's previous code: the sale one for module FC, the purchase
        // one otherwise. haPendentes and linhaComProdutoAlterado build their SQL with it, so it
        // must be set before them.
        m_colunaProduto = m_modulo == QLatin1String("FC") ? QStringLiteral("IvaTabVendaAnt")
                                                          : QStringLiteral("IvaTabCompraAnt");
    }

    // True when no change has been executed by the reference date, so there is nothing to bring
    // the document up to.
    bool semDatas() const { return m_dataCodigo.isEmpty() && m_dataProduto.isEmpty(); }
    const QString &dataProduto() const { return m_dataProduto; }

    // Conditions that pick out the document's lines. They begin with "and" and name MovProduto, so
    // they fit only after a Where in a statement that reads that table. A blank type, year or user
    // drops its condition, but the entity is always required.
    Sql filtro() const
    {
        Sql f;
        if (!m_tipo.trimmed().isEmpty())
            f.com(QStringLiteral("and MovProduto.Tipo=? "), m_tipo);
        // A blank number stands for a document not yet numbered: its lines are those without a
        // number that aren't closed.
        if (!m_numero.trimmed().isEmpty())
            f.com(QStringLiteral("and MovProduto.Numero=?"), m_numero);
        else
            f << QStringLiteral("and IsNull(MovProduto.Numero,'')='' and IsNull(MovProduto.Fechado,'')<>'S'");
        if (!m_ano.trimmed().isEmpty())
            f.com(QStringLiteral("and MovProduto.Ano=?"), m_ano);
        f.com(QStringLiteral("and MovProduto.Terceiro=? "), m_terceiroDocumento);
        if (!m_utilizador.trimmed().isEmpty())
            f.com(QStringLiteral("and MovProduto.Utilizador=? "), m_utilizador);
        return f;
    }

    // Step 2: a change due by the reference date and still pending, for one
    // of the document's codes (every code when it has none).
    bool haPendentes(const QStringList &tabIvas) const
    {
        // Blank codes are left out, otherwise they would add a comparison with blank text to the
        // condition.
        QStringList codigos;
        for (const QString &c : tabIvas)
            if (!c.trimmed().isEmpty())
                codigos << c;
        // With no code from the caller, the codes come from the document's own lines. m_adicional
        // goes in as plain text after the filter, so it has to bring its own "and".
        if (tabIvas.join(QString()).trimmed().isEmpty()) {
            Sql s;
            s << QStringLiteral("Select Distinct MovProduto.IvaTabela from MovProduto With (NoLock) ")
              << QStringLiteral(" Where MovProduto.NumRegisto>0 ") << filtro() << m_adicional;
            for (const Linha &l : linhas(m_read, s))
                codigos << l.value(0).toStringOrEmpty();
        }
        // Builds one "=?" per code, joined by "or": two codes for CodigoIva give " And
        // (CodigoIva=? or CodigoIva=?) " with both values in that order. The brackets keep the
        // "or" from undoing the conditions before it. No codes gives an empty fragment, so the
        // check covers all codes.
        const auto condicao = [&codigos](const QString &coluna) {
            Sql c;
            if (codigos.isEmpty())
                return c;
            QStringList termos;
            for (const QString &codigo : codigos) {
                termos << coluna + QStringLiteral("=?");
                c.valores << codigo;
            }
            c.texto = QStringLiteral(" And (") + termos.join(QStringLiteral(" or ")) + QStringLiteral(") ");
            return c;
        };
        Sql codigo;
        codigo.com(QStringLiteral("Select Top 1 NumRegisto from TabIva_Alteracoes With (NoLock) where JaExecutado=0 "
                                  "and  DataExecucao<>'' and DataExecucao<=?"),
                   m_dataRef);
        codigo << condicao(QStringLiteral("CodigoIva"));
        // One pending change is enough, so the product table is read only when the code table has
        // none.
        if (temLinha(m_read, codigo))
            return true;
        Sql produto;
        produto.com(QStringLiteral("Select Top 1 NumRegisto from TabIva_AlteracoesProdutos With (NoLock) where "
                                   "JaExecutado=0 and  DataExecucao<>'' and DataExecucao<=?"),
                    m_dataRef);
        // Products are matched by their previous code, in the column datas() chose for the module.
        produto << condicao(m_colunaProduto);
        return temLinha(m_read, produto);
    }

    // Leaves lines out of the code pass when their product has its own change on the product date;
    // those belong to the product pass. One matching change makes the count 1, "1=0" fails and the
    // line is skipped. Without a product date nothing is left out.
    Sql exclusaoProdutos() const
    {
        Sql s;
        if (m_dataProduto.isEmpty())
            return s;
        s << QStringLiteral("and IsNull((Select COUNT(NumRegisto) from TabIva_AlteracoesProdutos")
          << QStringLiteral("Where TabIva_AlteracoesProdutos.Produto = MovProduto.Codigo")
          << QStringLiteral("and TabIva_AlteracoesProdutos.JaExecutado = 1");
        s.com(QStringLiteral("and TabIva_AlteracoesProdutos.DataExecucao=?"), m_dataProduto);
        s << QStringLiteral("),0)=0");
        return s;
    }

    // Customer lines need the change's ActualizaDocAberto_FC flag and supplier lines its
    // ActualizaDocAberto_FF flag. Lines of another kind don't match at all.
    static QString condicaoCliFor(const QString &tabela)
    {
        return QStringLiteral(" and ((MovProduto.CliFor='C' and %1.ActualizaDocAberto_FC=1) OR (MovProduto.CliFor='F' "
                              "and %1.ActualizaDocAberto_FF=1)) ")
            .arg(tabela);
    }

    // Step 4: a line of the document under a code replaced on the code date.
    bool linhaComCodigoSubstituido() const
    {
        // Uses the joins and conditions of passagemCodigo, apart from the joins to TabIva and
        // Produtos. A condition changed in one has to change in the other, or the user is asked
        // about lines the pass won't touch.
        Sql s;
        s << QStringLiteral(" Select Top 1 MovProduto.NumRegisto from MovProduto With (NoLock)")
          << QStringLiteral("Inner Join TabIva_Alteracoes on TabIva_Alteracoes.CodigoIva=MovProduto.IvaTabela")
          << QStringLiteral("Where MovProduto.NumRegisto>0") << filtro()
          << QStringLiteral(" and TabIva_Alteracoes.JaExecutado=1 ");
        s.com(QStringLiteral(" and TabIva_Alteracoes.DataExecucao<=?"), m_dataRef);
        s.com(QStringLiteral(" and TabIva_Alteracoes.DataExecucao=? "), m_dataCodigo);
        s << condicaoCliFor(QStringLiteral("TabIva_Alteracoes")) << m_adicional << exclusaoProdutos();
        return temLinha(m_read, s);
    }

    // Step 5: a line of a product whose codes changed on the product date.
    bool linhaComProdutoAlterado() const
    {
        // The line must match both the product and its previous code, so a line already moved to
        // another code isn't found. The date is bound as it stands; the caller checks first that
        // there is one.
        Sql s;
        s << QStringLiteral(" Select Top 1 MovProduto.NumRegisto from MovProduto With (NoLock)")
          << QStringLiteral("Inner Join TabIva_AlteracoesProdutos on (TabIva_AlteracoesProdutos.Produto=MovProduto.Codigo "
                            "and TabIva_AlteracoesProdutos.")
                     + m_colunaProduto + QStringLiteral("=MovProduto.IvaTabela) ")
          << QStringLiteral("Where MovProduto.NumRegisto>0") << filtro()
          << QStringLiteral(" and TabIva_AlteracoesProdutos.JaExecutado=1 ");
        s.com(QStringLiteral(" and TabIva_AlteracoesProdutos.DataExecucao<=?"), m_dataRef);
        s.com(QStringLiteral(" and TabIva_AlteracoesProdutos.DataExecucao=? "), m_dataProduto);
        s << condicaoCliFor(QStringLiteral("TabIva_AlteracoesProdutos")) << m_adicional;
        return temLinha(m_read, s);
    }

    // Serves only to choose the default button of the question.
    QString classificacao() const
    {
        return LeCampoTabela(QStringLiteral("TabTipoMov"), QStringLiteral("TipoMovClassifica"),
                             QStringLiteral("codigo"), m_tipo, {}, m_read);
    }

    // Step 6 to 8.1: both passes in one transaction on connSave.
    void actualiza()
    {
        // Nothing else runs while the lines are changed: no window message
        // gets through with the transaction open.
        forms::SavedMousePointer ampulheta(forms::MousePointer::Hourglass);
        // The lines round by their entity's row: read once for the change
        // (a write of that table by this program reads it again).
        const ado::ReadCacheScope leituras;
        m_save.BeginTrans();
        // Set after BeginTrans has succeeded, so a failure to open the transaction doesn't lead to
        // a rollback.
        m_transaccaoAberta = true;
        // The code pass skips the lines of products with their own change, so they still carry the
        // old code when the product pass looks for them by it.
        if (!m_dataCodigo.isEmpty())
            passagem(passagemCodigo());
        // The product pass knows only the sale and purchase columns, so other modules don't run
        // it.
        if (!m_dataProduto.isEmpty() && (m_modulo == QLatin1String("FC") || m_modulo == QLatin1String("FF")))
            passagem(passagemProduto());
        m_save.CommitTrans();
        // Cleared only after the commit: if CommitTrans throws, the flag is still on and desfaz
        // rolls back.
        m_transaccaoAberta = false;
    }

    // Undoes an open transaction and does nothing when none is open, so the error path can call it
    // at any stage.
    void desfaz()
    {
        if (!m_transaccaoAberta)
            return;
        m_transaccaoAberta = false;
        // A failing rollback is swallowed, so that the error which caused it is the one reported.
        try {
            m_save.RollbackTrans();
        } catch (const std::exception &) {
        }
    }

    // Date of the first line in the last pass that found lines; empty when neither did.
    const QString &dataDasLinhas() const { return m_dataLinhas; }

private:
    // The inner joins leave out a line whose equivalent code is not in TabIva or whose product is
    // not in Produtos. Values are bound in the order the fragments are added, so moving a fragment
    // moves its values too.
    Sql passagemCodigo() const
    {
        Sql s;
        s << colunasDaPassagem(QStringLiteral("TabIva_Alteracoes")) << QStringLiteral("from MovProduto ")
          << QStringLiteral("Inner Join TabIva_Alteracoes on TabIva_Alteracoes.CodigoIva=MovProduto.IvaTabela")
          << QStringLiteral("Inner Join TabIva on TabIva.Codigo=TabIva_Alteracoes.CodigoIvaEquivalencia")
          << QStringLiteral("Inner Join Produtos on Produtos.Codigo=MovProduto.Codigo")
          << QStringLiteral("Where MovProduto.NumRegisto>0 ") << filtro()
          << QStringLiteral(" and TabIva_Alteracoes.JaExecutado=1 ");
        s.com(QStringLiteral(" and TabIva_Alteracoes.DataExecucao<=?"), m_dataRef);
        s.com(QStringLiteral(" and TabIva_Alteracoes.DataExecucao=? "), m_dataCodigo);
        s << m_adicional << condicaoCliFor(QStringLiteral("TabIva_Alteracoes")) << exclusaoProdutos();
        return s;
    }

    // For module FC the join goes from IvaTabVendaAnt to the new code in IvaTabVenda, otherwise
    // from IvaTabCompraAnt to IvaTabCompra. Here the flag follows the module, not the line's
    // CliFor as in the code pass.
    Sql passagemProduto() const
    {
        const bool venda = m_modulo == QLatin1String("FC");
        Sql s;
        s << colunasDaPassagem(QStringLiteral("TabIva_AlteracoesProdutos")) << QStringLiteral("From MovProduto")
          << QStringLiteral("Inner Join TabIva_AlteracoesProdutos on TabIva_AlteracoesProdutos.Produto = "
                            "MovProduto.Codigo  and TabIva_AlteracoesProdutos.")
                     + (venda ? QStringLiteral("IvaTabVendaAnt") : QStringLiteral("IvaTabCompraAnt"))
                     + QStringLiteral(" = MovProduto.IvaTabela")
          << QStringLiteral("Inner Join TabIva on TabIva.Codigo=TabIva_AlteracoesProdutos.")
                     + (venda ? QStringLiteral("IvaTabVenda") : QStringLiteral("IvaTabCompra"))
          << QStringLiteral("Inner Join Produtos on Produtos.Codigo=MovProduto.Codigo")
          << QStringLiteral("Where MovProduto.NumRegisto > 0")
          << (venda ? QStringLiteral("and TabIva_AlteracoesProdutos.ActualizaDocAberto_FC = 1")
                    : QStringLiteral("and TabIva_AlteracoesProdutos.ActualizaDocAberto_FF = 1"))
          << filtro() << m_adicional << QStringLiteral("and TabIva_AlteracoesProdutos.JaExecutado=1");
        s.com(QStringLiteral(" and TabIva_AlteracoesProdutos.DataExecucao<=?"), m_dataRef);
        s.com(QStringLiteral("and TabIva_AlteracoesProdutos.DataExecucao=? "), m_dataProduto);
        return s;
    }

    void passagem(const Sql &sql)
    {
        // Read through the writing connection, inside the transaction, so the second pass sees
        // what the first one wrote.
        const QList<Linha> rows = linhas(m_save, sql);
        if (rows.isEmpty())
            return;
        m_dataLinhas = rows.first().at(cData).toStringOrEmpty();
        for (const Linha &l : rows)
            recalcula(l);
    }

    // Rounds by the entity held in m_cliFor and m_terceiro, so recalcula has to set both before
    // its first call. The level is only passed on, and the decimals that come back are dropped.
    Currency arredonda(Currency valor, int nivel)
    {
        int casas = -1;
        return m_ravo.Arredonda_Valores_cur(m_cliFor, m_terceiro, valor, nivel, m_read, casas);
    }

    // Step 7: one line under its new code, written back in one statement.
    void recalcula(const Linha &l)
    {
        // These two assignments also change the caller's variables, and arredonda depends on them.
        m_cliFor = l.at(cCliFor).toStringOrEmpty();
        m_terceiro = l.at(cTerceiro).toStringOrEmpty();
        const QString codigoAntigo = l.at(cIvaTabela).toStringOrEmpty();
        // The stored price is kept aside to tell later whether the line's amounts have to be
        // worked out again.
        const Currency precoAntigo = dinheiro(l.at(cPreco));
        Currency preco = precoAntigo;
        Currency precoAplicado = dinheiro(l.at(cPrecoAplicado));
        const int casasPreco = parametrosGerais().gCasasDecimaisPreco;
        // For a medicine with purchase VAT taken out, the net price is first rebuilt from the
        // applied one: 10.60 at a purchase rate of 6 gives 10.00. Equal prices are left as they
        // are.
        if (ravo_reads::flagOn(l.at(cMedic)) && ravo_reads::flagOn(l.at(cMedicRetiraIvaCompras))
            && precoAplicado != preco)
            preco = ArredondaValor(cur(dbl(precoAplicado) / (1 + dbl(dinheiro(l.at(cIvaTaxaCompra))) / 100)),
                                   casasPreco, 1);
        const QString novoCodigo = l.at(cNovaTabIva).toStringOrEmpty();
        const Currency novaTaxa = dinheiro(l.at(cNovaTaxaIva));
        // Prices change only when the new code includes VAT; otherwise just the code, the rate and
        // the tax amounts move.
        if (ravo_reads::flagOn(l.at(cNovoIvaIncluido))) {
            // The applied price comes first, since the step below reads it: a net price of 100 at
            // 23 gives 123, rounded to the decimals of the change itself.
            if (ravo_reads::flagOn(l.at(cActualizaPrecoAplicado))) {
                const Variant &dec = l.at(cActualizaDec);
                // A Null number of decimals stops the whole change, and the lines already
                // rewritten are rolled back with it.
                if (dec.isNull())
                    throw RtError::standard(94);
                precoAplicado = ArredondaValor(cur(dbl(preco) * (1 + dbl(novaTaxa) / 100)), dec.toLong(), 1);
            }
            // Takes the net price back out of the applied one, whether or not that was just
            // recalculated: 12.30 at 23 gives 10.00. With both flags on, the net price follows the
            // rounded applied price.
            if (ravo_reads::flagOn(l.at(cActualizaPreco)))
                preco = ArredondaValor(cur(dbl(precoAplicado) / (1 + dbl(novaTaxa) / 100)), casasPreco, 1);
        }
        Currency valorIliq = dinheiro(l.at(cValorIliq));
        Currency totalDesconto = dinheiro(l.at(cTotalDesconto));
        std::optional<std::array<Currency, 3>> descontos;
        // An unchanged price keeps the stored line value and discounts, and only the tax below is
        // recalculated.
        if (preco != precoAntigo) {
            valorIliq = arredonda(dinheiro(l.at(cQuantNormal)) * preco, 4);
            // Each discount of the cascade held at four decimals, unrounded.
            const Currency d1 = percentagemDe(valorIliq, dinheiro(l.at(cDescontoPer1)));
            // Each percentage applies to what the previous discounts left. On 100 with 10, 5 and
            // 0, the discounts are 10, 4.5 (5% of 90) and 0, so 14.5 in total rather than 15.
            const Currency d2 = percentagemDe(valorIliq - d1, dinheiro(l.at(cDescontoPer2)));
            const Currency d3 = percentagemDe(valorIliq - d1 - d2, dinheiro(l.at(cDescontoPer3)));
            // Only the sum is rounded, so the three stored discounts may differ slightly from the
            // stored total.
            totalDesconto = arredonda(d1 + d2 + d3, 5);
            descontos = std::array<Currency, 3>{d1, d2, d3};
        }
        // VAT falls on the value after discounts: 100 less 14.5 at 23 gives 19.665 before
        // rounding.
        const Currency valorIva = arredonda(percentagemDe(valorIliq - totalDesconto, novaTaxa), 6);
        std::optional<std::pair<Currency, Currency>> retencao;
        const Currency taxaIRS = dinheiro(l.at(cTaxaIRS));
        // Withholding is redone only for a line that already had a positive base and rate. The new
        // base is the whole value after discounts, even when the price didn't change.
        if (dinheiro(l.at(cIncidIRS)) > Currency() && taxaIRS > Currency()) {
            const Currency incidencia = valorIliq - totalDesconto;
            retencao = std::pair{incidencia, arredonda(percentagemDe(incidencia, taxaIRS), 6)};
        }

        // Text and values grow together, so the optional groups can be skipped without upsetting
        // the markers. The first column has no comma and the later ones bring their own.
        Sql update;
        update.com(QStringLiteral("Update MovProduto Set Preco=?"), Variant(preco));
        update.com(QStringLiteral(",PrecoAplicado=?"), Variant(precoAplicado));
        update.com(QStringLiteral(",IvaTabela=?"), novoCodigo);
        update.com(QStringLiteral(",IvaTaxa=?"), Variant(novaTaxa));
        update.com(QStringLiteral(",ValorIva=?"), Variant(valorIva));
        // Amounts that weren't recalculated are left out and keep their stored values.
        if (descontos) {
            update.com(QStringLiteral(",ValorIliq=?"), Variant(valorIliq));
            update.com(QStringLiteral(",ValDesconto1=?"), Variant((*descontos)[0]));
            update.com(QStringLiteral(",ValDesconto2=?"), Variant((*descontos)[1]));
            update.com(QStringLiteral(",ValDesconto3=?"), Variant((*descontos)[2]));
            update.com(QStringLiteral(",TotalDesconto=?"), Variant(totalDesconto));
        }
        if (retencao) {
            update.com(QStringLiteral(",IncidIRS=?"), Variant(retencao->first));
            update.com(QStringLiteral(",ValorIRS=?"), Variant(retencao->second));
        }
        // Has to come last: its "?" takes the last value, and the line's NumRegisto limits the
        // update to that line.
        update.com(QStringLiteral("Where NumRegisto=?"), l.at(cNumRegisto));
        executa(m_save, update);

        // The VAT of the line's other taxes charged under the old code.
        Sql impostos;
        // The line's own update has already changed its code, so these rows are found by the old
        // code saved at the start. The tax amount itself stays; only its VAT, code and rate are
        // rewritten.
        impostos.com(QStringLiteral("Select NumRegisto,Imposto from ImpostosMovProduto where Identifica=?"),
                     l.at(cIdentifica).toStringOrEmpty());
        impostos.com(QStringLiteral(" and TabIva=?"), codigoAntigo);
        for (const Linha &imposto : linhas(m_save, impostos)) {
            Sql u;
            u.com(QStringLiteral("Update ImpostosMovProduto Set ValorIVA=?"),
                  Variant(arredonda(percentagemDe(dinheiro(imposto.at(1)), novaTaxa), 6)));
            u.com(QStringLiteral(",TabIVA=?"), novoCodigo);
            u.com(QStringLiteral(",TaxaIVA=?"), Variant(novaTaxa));
            u.com(QStringLiteral("Where NumRegisto=?"), imposto.at(0));
            executa(m_save, u);
        }
    }

    Ravo &m_ravo;
    // Serves the dates, the checks and the rounding look-ups, while m_save reads and writes the
    // lines inside the transaction.
    ado::Connection &m_read;
    ado::Connection &m_save;
    const QString m_dataRef;
    const QString m_tipo;
    const QString m_numero;
    const QString m_ano;
    const QString m_utilizador;
    // A copy of the entity as the call began. filtro() needs it because m_terceiro is overwritten
    // line by line, and the second pass must still select the same document.
    const QString m_terceiroDocumento;
    // The caller's variables: each line processed writes its own here.
    QString &m_cliFor;
    QString &m_terceiro;
    const QString m_adicional;
    // Empty when no change of this sort was executed, which switches off the matching pass.
    QString m_dataCodigo;
    QString m_dataProduto;
    QString m_modulo;
    QString m_colunaProduto;
    QString m_dataLinhas;
    // True from a successful BeginTrans until the commit or the start of a rollback.
    bool m_transaccaoAberta = false;
};

QString textoDocumento(const QString &tipo, const QString &numero, const QString &terceiro)
{
    return QStringLiteral("O documento ") + tipo + QLatin1Char(' ') + numero + QStringLiteral(" da entidade ")
           + terceiro;
}

// Only warns and changes nothing; the callers return false right after it. devolucao picks the
// advice given in the second sentence.
void soVerificacao(const QString &tipo, const QString &numero, const QString &terceiro, bool devolucao)
{
    forms::msgBox(textoDocumento(tipo, numero, terceiro)
                      + QStringLiteral(" tem taxas de IVA que não estão a vigorar.\r\n")
                      + (devolucao ? QStringLiteral("Deve efectuar este processo na opção de facturação a clientes.")
                                   : QStringLiteral("Pode efectuar o processo mas deixando o documento em aberto para "
                                                    "posteriormente alterar (excepto no processamento de devoluções "
                                                    "de Guias de Remessa).")),
                  forms::vbInformation);
}

} // namespace ravo_vat_change

// Returns true when the document can go on as it is: nothing to change, or the user declined. It
// returns false when a change is pending, in check-only mode with affected lines, on any other
// answer, after an error, and also after a successful update. With both blnVerificaAltera and
// blnsoVerifica off, the checks and the question are skipped and the update runs at once.
bool Ravo::UpdateTabIvaDocsAbertos(ado::Connection &connREAD, ado::Connection &connSave, const QString &strPDataRef,
                                   const QString &strTipo, const QString &strNumero, const QString &strAno,
                                   const QString &strUtilizador, QString &strCliFor, QString &strTerceiro,
                                   const QString &strSQLAdicional, bool blnVerificaAltera, bool blnsoVerifica,
                                   const QString &strTabIva1, const QString &strTabIva2, const QString &strTabIva3,
                                   const QString &strTabIva4, const QString &strFormName)
{
    using namespace ravo_vat_change;
    ravo_reads::useCompanyWhenClosed(connREAD);
    ravo_reads::useCompanyWhenClosed(connSave);
    AlteracaoIva alteracao(*this, connREAD, connSave, strPDataRef, strTipo, strNumero, strAno, strUtilizador,
                           strCliFor, strTerceiro, strSQLAdicional);
    try {
        alteracao.datas();
        if (blnVerificaAltera || blnsoVerifica) {
            // A change that is due but not yet executed stops everything before a line is touched,
            // because the passes use only executed changes.
            if (alteracao.haPendentes({strTabIva1, strTabIva2, strTabIva3, strTabIva4})) {
                ravo_reads::informaCentrado(
                    QStringLiteral("Detectou-se que existem alterações pendentes ao nível das Taxas do IVA em "
                                   "vigor.\rEsta operação deve ser executada no WPravenor (BackOffice)\r\nAguarde que "
                                   "este processo esteja completo ou contacte o responsável por esta operação."),
                    QStringLiteral("Alteração do IVA em Vigor"), false);
                return false;
            }
            if (alteracao.semDatas())
                return true;
            const QString classificacao = alteracao.classificacao();
            const auto pergunta = [&]() {
                // The conditional covers the whole "or": No is the default for any entity other
                // than a customer and for class NC, and Yes otherwise.
                const int defeito =
                    strCliFor != QLatin1String("C") || classificacao == QLatin1String("NC") ? 2 : 1;
                return frmMsgBox::Mensagem_int(
                    textoDocumento(strTipo, strNumero, strTerceiro)
                        + QStringLiteral("  tem taxas de IVA que não estão a vigorar!\r\n\r\nAlterar as taxas de IVA "
                                         "de acordo com as equivalências predefinidas?"),
                    defeito, QStringLiteral("&Sim"), QStringLiteral("&Não"), true, QString());
            };
            // Each path that gets past the checks below sets this, so the user is asked once at
            // most.
            int resposta = -1;
            // The code check comes first, and the product check runs only when it finds nothing.
            // One question covers both, since actualiza() runs both passes anyway.
            if (alteracao.linhaComCodigoSubstituido()) {
                if (blnsoVerifica) {
                    soVerificacao(strTipo, strNumero, strTerceiro, strFormName == QLatin1String("frmDevolveFactura"));
                    return false;
                }
                resposta = pergunta();
            } else {
                if (alteracao.dataProduto().isEmpty() || !alteracao.linhaComProdutoAlterado())
                    return true;
                if (blnsoVerifica) {
                    soVerificacao(strTipo, strNumero, strTerceiro, false);
                    return false;
                }
                resposta = pergunta();
            }
            // The second button, No, lets the caller go on with the old rates. Any answer other
            // than the two buttons stops without changing anything.
            if (resposta == 2)
                return true;
            if (resposta != 1)
                return false;
        }
        alteracao.actualiza();
        const QString dataLinhas = alteracao.dataDasLinhas();
        // The lines keep their own date, so a reference date that differs from it has to be
        // entered again at the next closing. Without a reference date or changed lines there is
        // nothing to compare.
        if (!strPDataRef.trimmed().isEmpty() && !dataLinhas.trimmed().isEmpty()
            && strPDataRef.trimmed() != dataLinhas.trimmed())
            forms::msgBox(QStringLiteral("Uma vez que alterou a data de encerramento, deve voltar a indica-la quando "
                                         "tentar encerrar o documento novamente."),
                          forms::vbInformation);
        // False even though the update succeeded: the caller's figures predate the rewritten
        // lines, so it must not carry on with them.
        return false;
    } catch (const std::exception &e) {
        // Rolled back before the error is reported, so the transaction isn't left open meanwhile.
        alteracao.desfaz();
        Erros(e, QStringLiteral("Update Tab Iva Doc. Abertos"), QStringLiteral("Executar"));
        return false;
    }
}

} // namespace wd
