/*
 * Answers the questions of the transport proposal with selects on the company database. Each
 * method builds one statement, with its values quoted by db::sqlQuote, and most pass it to
 * primeiraLinha for a row or to primeiroValor for a single text. Those two helpers turn a failing
 * read into "nothing found", so the proposal goes on with its other sources.
 * transporteDaObraManutencao is the one method that also reads the maintenance connection.
 */
#include "fiscal/transport/fontes_proposta_bd.h"

#include "core/lookup/field_lookup.h"
#include "platform/db/ado/first_row.h"
#include "platform/db/sql_quote.h"

#include <exception>
#include <utility>
#include <vector>

namespace wd::fiscal {

namespace fontes_proposta_bd_cpp {

// Dates are written in ISO form here, so that the texts do not depend on how a variant would print
// a date.
QString texto(const Variant &v)
{
    if (v.type() == Variant::Type::Date)
        return v.toDate().toIso();
    return v.toStringOrEmpty();
}

// The first column of the first row. A missing row and a failing read both give an empty text, so
// callers cannot tell them apart.
QString primeiroValor(const ado::Connection &conn, const QString &sql)
{
    try {
        const std::optional<QList<Variant>> linha = ado::firstRow(conn, sql, QStringList());
        return linha && !linha->isEmpty() ? texto(linha->front()) : QString();
    } catch (const std::exception &) {
        return {};
    }
}

} // namespace fontes_proposta_bd_cpp

using namespace fontes_proposta_bd_cpp;

// Starts with a space because it is added straight after a table name or its lock hint.
QString condicaoDocumento(const QString &tipo, const QString &numero, const QString &ano)
{
    return QStringLiteral(" Where Tipo=") + db::sqlQuote(tipo) + QStringLiteral(" and Numero=") + db::sqlQuote(numero)
           + QStringLiteral(" and Ano=") + db::sqlQuote(ano);
}

std::optional<LinhaFonte> primeiraLinha(const ado::Connection &conn, const QString &sql)
{
    try {
        // Read as a forward-only recordset reads it, without building one
        // and its fields for a single row.
        std::vector<db::BoundParameter> nenhum;
        // Filled by allRows with the column names, in the order of the values in each row.
        QStringList nomes;
        const QList<QList<Variant>> linhas = ado::allRows(conn, sql, nenhum, nomes);
        if (linhas.isEmpty())
            return std::nullopt;
        const QList<Variant> &valores = linhas.front();
        LinhaFonte linha;
        linha.reserve(nomes.size());
        // Stops at the shorter of the two lists, so a short row gives fewer entries instead of an
        // index out of range.
        for (qsizetype i = 0; i < nomes.size() && i < valores.size(); ++i)
            linha.insert(nomes.at(i), texto(valores.at(i)));
        return linha;
    } catch (const std::exception &) {
        return std::nullopt;
    }
}

// m_tabelaCabecalho goes into the select of cabecalho unquoted, as a table name, so it must name a
// table that has the columns listed there.
FontesPropostaBD::FontesPropostaBD(ado::Connection conn, ado::Connection connManutencao, QString tipo, QString numero,
                                   QString ano, QString tabelaCabecalho)
    : m_conn(std::move(conn)), m_connManutencao(std::move(connManutencao)), m_tipo(std::move(tipo)),
      m_numero(std::move(numero)), m_ano(std::move(ano)), m_tabelaCabecalho(std::move(tabelaCabecalho))
{
}

std::optional<LinhaFonte> FontesPropostaBD::cabecalho()
{
    return primeiraLinha(m_conn, QStringLiteral("Select Codigo,Armazem,Data,DataSys,Morada,Local,CodPostal,Pais,"
                                                "Matricula from ")
                                     + m_tabelaCabecalho + QStringLiteral(" With (NoLock)")
                                     + condicaoDocumento(m_tipo, m_numero, m_ano));
}

std::optional<LinhaFonte> FontesPropostaBD::armazem(const QString &codigo)
{
    return primeiraLinha(m_conn, QStringLiteral("Select Carga_EntregaID,Carga_ArmazemDescricao,Carga_Localizacao,"
                                                "Carga_CodPostal,Carga_Rua,Carga_Policia,Carga_Morada,Carga_Localidade,"
                                                "Carga_Distrito,Carga_Pais from Armazens With (NoLock) Where Codigo=")
                                     + db::sqlQuote(codigo));
}

// Looks for the order number on the document's lines and takes the first line that has one, by
// NumRegisto. The test against '' drops NULL as well, because in SQL a comparison with NULL is not
// true.
QString FontesPropostaBD::encomendaDasLinhas()
{
    return primeiroValor(m_conn, QStringLiteral("Select Top 1 NumEncomenda from MovProduto With (NoLock)")
                                     + condicaoDocumento(m_tipo, m_numero, m_ano)
                                     + QStringLiteral(" and NumEncomenda<>'' Order by NumRegisto"));
}

std::optional<LinhaFonte> FontesPropostaBD::encomendaEDI(const QString &numero, const QString &cliFor)
{
    return primeiraLinha(m_conn, QStringLiteral("Select CodigoLocalEntrega,NomeLocalEntrega,MoradaLocalEntrega,"
                                                "LocalidadeLocalEntrega,CodigoPostalLocalEntrega,"
                                                "CodigoPaisLocalEntrega from EDI_MovEnc With (NoLock) Where Numero=")
                                     + db::sqlQuote(numero) + QStringLiteral(" and CliFor=") + db::sqlQuote(cliFor)
                                     + QStringLiteral(" and CodigoLocalEntrega<>''"));
}

// Max without a grouping returns one row even when no movement matches, with NULL in it, so that
// case goes through texto and not through the test for no row. sinal picks the movements of one
// direction.
QString FontesPropostaBD::guiaDaObra(const QString &numObra, int sinal)
{
    return primeiroValor(m_conn, QStringLiteral("Select Max(NumGuiaTransp) from MovObra With (NoLock) Where NumObra=")
                                     + db::sqlQuote(numObra)
                                     + QStringLiteral(" and NumGuiaTransp<>'' and Sinal=") + QString::number(sinal));
}

// The year is not part of the condition: among rows with the same type and number, the one with
// the highest NumRegisto is taken, whatever its year.
std::optional<LinhaFonte> FontesPropostaBD::transporteDaGuia(const QString &tipo, const QString &numero)
{
    return primeiraLinha(m_conn, QStringLiteral("Select Top 1 * from DadosTransporte With (NoLock) Where Tipo=")
                                     + db::sqlQuote(tipo) + QStringLiteral(" and Numero=") + db::sqlQuote(numero)
                                     + QStringLiteral(" Order by NumRegisto Desc"));
}

// Follows a chain over two databases: the work's latest guide on the maintenance connection, the
// document that guide identifies in MovProduto, then a transport row of that document's series. A
// break at any link gives nothing.
std::optional<LinhaFonte> FontesPropostaBD::transporteDaObraManutencao(const QString &numObra, const QString &terceiro)
{
    // The maintenance connection may be closed; the work then simply has no earlier transport.
    if (m_connManutencao.State() != ado::adStateOpen)
        return std::nullopt;
    const QString guia = primeiroValor(m_connManutencao,
                                       QStringLiteral("Select Top 1 IdentificaGuia from MovObras With (NoLock) "
                                                      "Where NumObra=")
                                           + db::sqlQuote(numObra)
                                           + QStringLiteral(" and IdentificaGuia<>'' Order by NumRegisto Desc"));
    // Without a guide there is nothing to look for in MovProduto, so the next select is not run.
    if (guia.trimmed().isEmpty())
        return std::nullopt;
    const std::optional<LinhaFonte> linha =
        primeiraLinha(m_conn, QStringLiteral("Select Top 1 Tipo,Numero,Ano from MovProduto With (NoLock) "
                                             "Where Identifica=")
                                  + db::sqlQuote(guia) + QStringLiteral(" Order by NumRegisto"));
    if (!linha)
        return std::nullopt;
    // The document itself may have no transport row, so rows up to its number count too, for the
    // same type, year and third party. If the guide is number 15 and the rows are 12 and 14, the
    // one with the higher NumRegisto is taken.
    return primeiraLinha(m_conn, QStringLiteral("Select Top 1 * from DadosTransporte With (NoLock) Where Tipo=")
                                     + db::sqlQuote(linha->value(QStringLiteral("Tipo")))
                                     + QStringLiteral(" and Numero<=")
                                     + db::sqlQuote(linha->value(QStringLiteral("Numero")))
                                     + QStringLiteral(" and Ano=") + db::sqlQuote(linha->value(QStringLiteral("Ano")))
                                     + QStringLiteral(" and Terceiro=") + db::sqlQuote(terceiro)
                                     + QStringLiteral(" Order by NumRegisto Desc"));
}

// tabela is put in the statement as a name, not as a quoted value, so callers must pass a table
// with these columns and a Codigo key.
std::optional<LinhaFonte> FontesPropostaBD::entidade(const QString &tabela, const QString &codigo)
{
    return primeiraLinha(m_conn, QStringLiteral("Select CodPost,Rua,Policia,Morada,Local,Distrito,Pais from ")
                                     + tabela + QStringLiteral(" With (NoLock) Where Codigo=") + db::sqlQuote(codigo));
}

std::optional<LinhaFonte> FontesPropostaBD::polo(const QString &codigo)
{
    return primeiraLinha(m_conn, QStringLiteral("Select CodPostal,Morada,Localidade,Pais from TabPolos With (NoLock) "
                                                "Where Codigo=")
                                     + db::sqlQuote(codigo));
}

// Goes through LeCampoTabela and not through primeiroValor, so what happens on a failing read is
// decided there.
QString FontesPropostaBD::distritoPostal(const QString &codigo)
{
    // The lookup is given a local copy of the connection object, not the member.
    ado::Connection conn = m_conn;
    return LeCampoTabela(QStringLiteral("TabPostal"), QStringLiteral("Distrito"), QStringLiteral("Codigo"), codigo,
                         QString(), conn);
}

// The latest movement that names a dispatch wins; later movements with an empty one are passed
// over.
QString FontesPropostaBD::ultimaExpedicao(const QString &cliente)
{
    return primeiroValor(m_conn, QStringLiteral("Select Top 1 Expedicao from MovCliente With (NoLock) Where Codigo=")
                                     + db::sqlQuote(cliente)
                                     + QStringLiteral(" and Expedicao<>'' Order by NumRegisto Desc"));
}

} // namespace wd::fiscal
