#include "rules/ravo/ravo.h"

#include "core/ediv/ediv.h"
#include "platform/db/ado/recordset.h"
#include "platform/db/sql_quote.h"
#include "platform/runtime/rt_error.h"
#include "rules/ravo/ravo_reads.h"
#include "rules/ravo/ravo_sql_names.h"

#include <QScopeGuard>

#include <array>
#include <optional>

namespace wd {

namespace ravo_table_scripts {

// The names an identity key column goes by, as the scripts write them.
constexpr std::array<std::pair<const char *, const char *>, 4> kNomesChave{
    {{"RECORD", "Record"}, {"ID", "ID"}, {"NUMREGSITO", "NumRegsito"}, {"NUMREGISTO", "NumRegisto"}}};

std::optional<QString> nomeChave(const QString &coluna)
{
    for (const auto &[comparado, escrito] : kNomesChave)
        if (coluna.compare(QLatin1String(comparado), Qt::CaseInsensitive) == 0)
            return QString::fromLatin1(escrito);
    return std::nullopt;
}

using ravo_sql_names::nomeAceite;

void exigeNome(const QString &nome)
{
    if (!nomeAceite(nome))
        throw RtError(5, QStringLiteral("O nome \"") + nome + QStringLiteral("\" não é um nome de tabela válido."));
}

QString texto(const ado::Recordset &rs, const char *coluna)
{
    return rs(QString::fromLatin1(coluna)).Value().toStringOrEmpty();
}

struct TipoEscrito {
    QString tipo;
    enum class Tamanho { Nenhum, Precisao, PrecisaoEscala } tamanho;
};

TipoEscrito tipoEscrito(const QString &tipo)
{
    if (tipo.left(7).compare(QLatin1String("NUMERIC"), Qt::CaseInsensitive) == 0)
        return {QStringLiteral("numeric"), TipoEscrito::Tamanho::PrecisaoEscala};
    if (tipo.compare(QLatin1String("NVARCHAR"), Qt::CaseInsensitive) == 0)
        return {QStringLiteral("varchar"), TipoEscrito::Tamanho::Precisao};
    if (tipo.compare(QLatin1String("NTEXT"), Qt::CaseInsensitive) == 0)
        return {QStringLiteral("text"), TipoEscrito::Tamanho::Nenhum};
    if (tipo.compare(QLatin1String("VARCHAR"), Qt::CaseInsensitive) == 0
        || tipo.compare(QLatin1String("CHAR"), Qt::CaseInsensitive) == 0)
        return {tipo, TipoEscrito::Tamanho::Precisao};
    return {tipo, TipoEscrito::Tamanho::Nenhum};
}

// The server's major version: the number before its first ".", 0 without.
int versaoPrincipal(ado::Connection &conn)
{
    QString versao;
    ado::Recordset rs;
    rs.Open(QStringLiteral("xp_msver 'productversion' "), conn, ado::adOpenForwardOnly, ado::adLockReadOnly);
    if (rs.State() == ado::adStateOpen) {
        if (!rs.Eof())
            versao = texto(rs, "Character_Value");
        rs.Close();
    }
    const qsizetype ponto = versao.indexOf(QLatin1Char('.'));
    if (ponto < 0)
        return 0;
    return int(ravo_reads::numero(versao.left(ponto + 1)));
}

// The database must exist: the mode of a name nobody has is no success.
bool existeBaseDados(ado::Connection &conn, const QString &nome)
{
    ado::Recordset rs = conn.Execute(QStringLiteral("Select name from master..sysdatabases where name = ")
                                     + db::sqlQuote(nome));
    const bool existe = rs.State() == ado::adStateOpen && !rs.Eof();
    if (rs.State() == ado::adStateOpen)
        rs.Close();
    return existe;
}

bool mudaModo(ado::Connection &conn, const QString &strBaseDados, bool singleUser)
{
    try {
        if (!nomeAceite(strBaseDados) || !existeBaseDados(conn, strBaseDados))
            return false;
        QString sql;
        if (versaoPrincipal(conn) >= 11)
            sql = QStringLiteral("Alter Database ") + db::sqlIdentifier(strBaseDados)
                  + (singleUser ? QStringLiteral(" Set Single_User") : QStringLiteral(" Set Multi_User"));
        else
            sql = QStringLiteral("sp_dboption ") + db::sqlQuote(strBaseDados)
                  + (singleUser ? QStringLiteral(",'Single User','ON'") : QStringLiteral(",'Single User','off'"));
        // The wait for the other sessions is the command's own time-out.
        conn.Execute(sql, nullptr, ado::adExecuteNoRecords);
        return true;
    } catch (...) {
        return false;
    }
}

} // namespace ravo_table_scripts

QString Ravo::GetScripTABELA_str(ado::Connection &connexas, const QString &strTabela)
{
    using namespace ravo_table_scripts;
    exigeNome(strTabela);
    ado::Recordset rs;
    rs.Open(QStringLiteral("sp_columns ") + db::sqlQuote(strTabela), connexas, ado::adOpenForwardOnly,
            ado::adLockReadOnly);
    const auto fecha = qScopeGuard([&rs] {
        if (rs.State() == ado::adStateOpen)
            rs.Close();
    });
    QString chave;
    QString colunas;
    QString escala;
    bool algumaColuna = false;
    for (; rs.State() == ado::adStateOpen && !rs.Eof(); rs.MoveNext()) {
        // sp_columns takes a pattern: only the table's own rows count.
        if (texto(rs, "TABLE_NAME").compare(strTabela, Qt::CaseInsensitive) != 0)
            continue;
        algumaColuna = true;
        const QString coluna = texto(rs, "COLUMN_NAME");
        const TipoEscrito tipo = tipoEscrito(texto(rs, "TYPE_NAME"));
        const QString precisao = texto(rs, "PRECISION");
        // A Null scale leaves the one of an earlier row.
        if (!rs(QStringLiteral("SCALE")).Value().isNull())
            escala = texto(rs, "SCALE");
        if (const auto nome = nomeChave(coluna)) {
            chave = *nome;
            continue;
        }
        colunas += QStringLiteral(",[") + coluna + QStringLiteral("] ") + QStringLiteral(" [") + tipo.tipo
                   + QStringLiteral("] ");
        if (tipo.tamanho == TipoEscrito::Tamanho::PrecisaoEscala)
            colunas += QStringLiteral(" (") + precisao + QLatin1Char(',') + escala + QStringLiteral(") ");
        else if (tipo.tamanho == TipoEscrito::Tamanho::Precisao)
            colunas += QStringLiteral(" (") + precisao + QStringLiteral(") ");
        if (ravo_reads::numero(texto(rs, "NULLABLE")) == 1)
            colunas += QStringLiteral("NULL ");
    }
    if (!algumaColuna)
        return {};
    if (chave.isEmpty())
        chave = QStringLiteral("NumRegisto");
    const QString tabela = QString(strTabela).replace(QLatin1Char(']'), QStringLiteral("]]"));
    return QStringLiteral("CREATE TABLE [") + tabela + QStringLiteral("] ([") + chave
           + QStringLiteral("] [numeric](18, 0) IDENTITY (1, 1) NOT NULL ") + colunas + QStringLiteral(" , CONSTRAINT [PRK_")
           + tabela + QStringLiteral("] PRIMARY KEY  NONCLUSTERED ([") + chave
           + QStringLiteral("])  ON [PRIMARY]) ON [PRIMARY]");
}

QString Ravo::GetScripINDEXADOS_str(ado::Connection &connexas, const QString &strTabela, QString &strListaIndexados)
{
    using namespace ravo_table_scripts;
    exigeNome(strTabela);
    ado::Recordset rs;
    rs.Open(QStringLiteral("sp_helpindex ") + db::sqlQuote(strTabela), connexas, ado::adOpenForwardOnly,
            ado::adLockReadOnly);
    if (rs.State() != ado::adStateOpen)
        return {};
    const auto fecha = qScopeGuard([&rs] { rs.Close(); });
    const QString tabela = QString(strTabela).replace(QLatin1Char(']'), QStringLiteral("]]"));
    QString out;
    for (; !rs.Eof(); rs.MoveNext()) {
        const QString chaves = texto(rs, "index_keys");
        if (nomeChave(chaves.trimmed()))
            continue;
        const QString nome = texto(rs, "index_name");
        strListaIndexados += QLatin1Char(';') + nome;
        QStringList partes;
        gEDiv().StripString(chaves, QStringLiteral(","), partes);
        QString lista;
        for (qsizetype i = 0; i < partes.size(); ++i)
            lista += i == 0 ? QStringLiteral("[") + partes[i] + QStringLiteral("] ")
                            : QStringLiteral(",[") + partes[i] + QStringLiteral("]");
        out += QStringLiteral("Create ")
               + (texto(rs, "index_description").contains(QLatin1String("unique")) ? QStringLiteral(" UNIQUE ")
                                                                                    : QString())
               + QStringLiteral("INDEX [") + QString(nome).replace(QLatin1Char(']'), QStringLiteral("]]"))
               + QStringLiteral("] ON [dbo].[") + tabela + QStringLiteral("] ") + QStringLiteral("( ") + lista
               + QStringLiteral(") ") + QStringLiteral(" ON [PRIMARY] ") + QStringLiteral("\r\n");
    }
    return out;
}

bool Ravo::SQL_SingleUser(ado::Connection &connect, const QString &strBaseDados)
{
    return ravo_table_scripts::mudaModo(connect, strBaseDados, true);
}

bool Ravo::SQL_MultiUser(ado::Connection &connect, const QString &strBaseDados)
{
    return ravo_table_scripts::mudaModo(connect, strBaseDados, false);
}

} // namespace wd
