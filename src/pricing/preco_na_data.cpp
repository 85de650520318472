#include "pricing/precos.h"

#include "core/text/vb_text.h"
#include "platform/db/sql_quote.h"
#include "platform/runtime/rt_error.h"
#include "pricing/consultas.h"

#include <utility>

namespace wd::pricing {

namespace preco_na_data {

const QString Produtos = QStringLiteral("PRODUTOS");
const QString MovProduto = QStringLiteral("MOVPRODUTO");

// The product record's name of a price kind and the stock line's.
const std::pair<QString, QString> nomes[] = {
    {QStringLiteral("ULTPRECOCOMPRA"), QStringLiteral("UPCOMPRA")},
    {QStringLiteral("ULTPRECOCUSTO"), QStringLiteral("UPCUSTO")},
    {QStringLiteral("PRECOMEDIOCUSTO"), QStringLiteral("PMCUSTO")},
};

// The whole upper-cased name is mapped: one with spaces around is not.
QString nomeEm(const QString &coluna, bool noProduto)
{
    for (const auto &[produto, linha] : nomes) {
        if (noProduto && coluna == linha)
            return produto;
        if (!noProduto && coluna == produto)
            return linha;
    }
    return coluna;
}

// The column as the table names it, bracketed; RtError when the table has
// no such column. The names come from the callers' constants; the check keeps
// anything else out of the statement.
QString colunaDaTabela(const ado::Connection &conn, const QString &tabela, const QString &coluna)
{
    const QString nome = coluna.trimmed();
    ado::Recordset rs = consultas::abre(conn, QStringLiteral("Select Top 0 * From ") + tabela, {});
    QString encontrada;
    const ado::Fields campos = rs.Fields();
    for (long i = 0; i < campos.Count() && encontrada.isEmpty(); ++i)
        if (const QString c = campos.Item(int(i)).Name(); c.compare(nome, Qt::CaseInsensitive) == 0)
            encontrada = c;
    rs.Close();
    if (!encontrada.isEmpty())
        return db::sqlIdentifier(encontrada);
    throw RtError(rterr::InvalidProcedureCall,
                  QString::fromUtf8("A tabela %1 não tem a coluna de preços \"%2\".").arg(tabela, coluna));
}

Currency valor(const std::optional<consultas::Linha> &linha)
{
    if (!linha)
        return {};
    const Variant &v = linha->at(0);
    return v.isNull() || v.isEmpty() ? Currency() : v.toCurrency();
}

} // namespace preco_na_data

Currency PrecoNaData(const ado::Connection &Conn, const QString &strCodigo, QString &strTabela,
                     const QString &strColuna, const QString &strData, const QString &strCondicao)
{
    using namespace preco_na_data;
    QString coluna = strColuna.toUpper();
    // A sale price has no column on the lines: the product's.
    if (coluna.trimmed().left(10) == QLatin1String("PRECOVENDA") && strTabela.toUpper() == MovProduto)
        strTabela = Produtos;
    const QString tabela = strTabela.toUpper();
    if (tabela == Produtos) {
        const QString c = colunaDaTabela(Conn, QStringLiteral("Produtos"), nomeEm(coluna, true));
        return valor(consultas::primeira(
            Conn, QStringLiteral("Select IsNull(") + c + QStringLiteral(",0) From Produtos With (NoLock) Where Codigo=?"),
            {strCodigo}));
    }
    if (tabela == MovProduto) {
        const QString c = colunaDaTabela(Conn, QStringLiteral("MovProduto"), nomeEm(coluna, false));
        consultas::Condicao condicao;
        if (!text::isBlank(strData))
            condicao.e(QStringLiteral("Data<=?"), {strData});
        // No fall-back to the product record: a product without such a line has 0.
        return valor(consultas::primeira(
            Conn,
            QStringLiteral("Select Top 1 IsNull(") + c + QStringLiteral(",0) From MovProduto With (NoLock) Where Codigo=?")
                + condicao.sql + (text::isBlank(strCondicao) ? QString() : strCondicao) + QStringLiteral(" and IsNull(")
                + c + QStringLiteral(",0)>0 Order By Data Desc, NumRegisto Desc"),
            consultas::Valores{strCodigo} + condicao.valores));
    }
    return {};
}

} // namespace wd::pricing
