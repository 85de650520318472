#include "rules/ravo/ravo_pricing_reads.h"

#include "core/errors/error_reporter.h"
#include "core/session/session_state.h"
#include "platform/db/ado/command.h"
#include "platform/db/ado/first_row.h"
#include "platform/db/ado/read_cache.h"
#include "platform/db/ado/recordset.h"
#include "platform/db/sql_quote.h"
#include "platform/runtime/rt_error.h"

#include <QHash>

namespace wd::ravo_pricing {

namespace {

ado::Recordset abre(const ado::Connection &conn, const QString &sql, const QStringList &chaves,
                    long *afectados = nullptr)
{
    ado::Command cmd;
    cmd.setActiveConnection(conn);
    cmd.setCommandText(sql);
    for (const QString &chave : chaves)
        cmd.Parameters().Append(cmd.CreateParameter({}, ado::adVarWChar, ado::adParamInput,
                                                    std::max<long>(1, chave.size()), Variant(chave)));
    return cmd.Execute(afectados);
}

Row linhaActual(const ado::Recordset &rs)
{
    Row row;
    const int n = rs.Fields().Count();
    row.reserve(n);
    for (int i = 0; i < n; ++i)
        row << rs(i).Value();
    return row;
}

Row valoresActuais(const ado::Recordset &rs, int primeira, int quantas)
{
    Row row;
    row.reserve(quantas);
    for (int i = primeira; i < primeira + quantas; ++i)
        row << rs(i).Value();
    return row;
}

} // namespace

std::optional<Row> linha(const ado::Connection &conn, const QString &sql, const QStringList &chaves)
{
    return ado::firstRow(conn, sql, chaves);
}

QList<Row> linhas(const ado::Connection &conn, const QString &sql, const QStringList &chaves)
{
    ado::Recordset rs = abre(conn, sql, chaves);
    QList<Row> out;
    if (rs.State() != ado::adStateOpen)
        return out;
    for (; !rs.Eof(); rs.MoveNext())
        out << linhaActual(rs);
    rs.Close();
    return out;
}

void paraCadaLinha(const ado::Connection &conn, const QString &sql, const QStringList &chaves,
                   const std::function<void(const Row &)> &cadaUma)
{
    ado::Recordset rs = abre(conn, sql, chaves);
    if (rs.State() != ado::adStateOpen)
        return;
    for (; !rs.Eof(); rs.MoveNext())
        cadaUma(linhaActual(rs));
    rs.Close();
}

long executa(const ado::Connection &conn, const QString &sql, const QStringList &chaves)
{
    long afectados = 0;
    ado::Recordset rs = abre(conn, sql, chaves, &afectados);
    if (rs.State() == ado::adStateOpen)
        rs.Close();
    return afectados;
}

void falhaLeitura(const QString &tabela, const std::exception &e)
{
    const RtError *rt = dynamic_cast<const RtError *>(&e);
    const QString texto = QString::fromUtf8("Não foi possível ler a tabela %1: %2").arg(tabela, errorDescription(e));
    RegistaErro(texto, gConnEmpresa());
    throw RtError(rt ? rt->number() : -2147467259L, texto, tabela);
}

std::optional<Row> linhaOuErro(const ado::Connection &conn, const QString &sql, const QStringList &chaves,
                               const QString &tabela)
{
    try {
        return linha(conn, sql, chaves);
    } catch (const std::exception &e) {
        falhaLeitura(tabela, e);
    }
}

std::optional<Row> valoresOuErro(const ado::Connection &conn, const QString &sql, const QStringList &chaves,
                                 const QString &tabela, int primeira, int quantas)
{
    try {
        ado::Recordset rs = abre(conn, sql, chaves);
        std::optional<Row> out;
        if (rs.State() == ado::adStateOpen) {
            if (!rs.Eof())
                out = valoresActuais(rs, primeira, quantas);
            rs.Close();
        }
        return out;
    } catch (const std::exception &e) {
        falhaLeitura(tabela, e);
    }
}

std::optional<Row> linhaGuardada(const ado::Connection &conn, const QString &sql, const QStringList &chaves,
                                 const QString &tabela)
{
    return ado::cachedRow(conn, tabela, sql, chaves, [&] { return linhaOuErro(conn, sql, chaves, tabela); });
}

QString textoGuardado(const ado::Connection &conn, const QString &tabela, const QString &coluna,
                      const QString &colunaChave, const QString &valorChave)
{
    const auto row = linhaGuardada(conn,
                                   QStringLiteral("Select ") + coluna + QStringLiteral(" from ") + tabela
                                       + QStringLiteral(" With (NoLock) where ") + colunaChave + QStringLiteral("=?"),
                                   {valorChave}, tabela);
    return row ? texto(row->at(0)) : QString();
}

std::optional<Row> linhaOuNada(const ado::Connection &conn, const QString &sql, const QStringList &chaves)
{
    try {
        return linha(conn, sql, chaves);
    } catch (const std::exception &) {
        return std::nullopt;
    }
}

namespace {

// Whether the last failure on conn was the server's "Invalid column name".
bool colunaInexistente(const ado::Connection &conn)
{
    const ado::Errors erros = conn.Errors();
    for (long i = 0; i < erros.Count(); ++i)
        if (erros.Item(i).NativeError() == 207)
            return true;
    return false;
}

} // namespace

std::optional<Variant> colunaDoRegisto(const ado::Connection &conn, const QString &tabela, const QString &codigo,
                                       const QString &coluna)
{
    const QString nome = coluna.trimmed();
    if (nome.isEmpty())
        return std::nullopt;
    // One column, not the whole row, as a delimited identifier.
    const QString identificador = db::sqlIdentifier(nome);
    const QLatin1StringView antes("Select "), meio(" from "), depois(" With (NoLock) where Codigo=?");
    QString sql;
    sql.reserve(antes.size() + identificador.size() + meio.size() + tabela.size() + depois.size());
    sql.append(antes).append(identificador).append(meio).append(tabela).append(depois);
    conn.Errors().Clear();
    try {
        const auto row = linha(conn, sql, {codigo});
        if (!row)
            return std::nullopt;
        return row->at(0);
    } catch (const std::exception &e) {
        // A name that is no column reads nothing; any other failure is no
        // answer, and must not become a price of 0.
        if (colunaInexistente(conn))
            return std::nullopt;
        falhaLeitura(tabela, e);
    }
}

namespace {

// The columns read together of a table, in the order first asked, and their select.
struct ColunasJuntas {
    QStringList colunas;
    QString sql;
};

ColunasJuntas &colunasJuntas(const QString &tabela)
{
    thread_local QHash<QString, ColunasJuntas> porTabela;
    // A document's lines ask for one table again and again: the last one
    // found is at hand (a new table may move the others, never this one).
    thread_local QString ultima;
    thread_local ColunasJuntas *ultimas = nullptr;
    if (!ultimas || ultima != tabela) {
        ultimas = &porTabela[tabela];
        ultima = tabela;
    }
    return *ultimas;
}

qsizetype posicao(const QStringList &colunas, const QString &coluna)
{
    // The lines ask with the names as first asked: those are found without
    // comparing case (the list holds no two names that differ only by it).
    for (qsizetype i = 0; i < colunas.size(); ++i)
        if (colunas.at(i) == coluna)
            return i;
    for (qsizetype i = 0; i < colunas.size(); ++i)
        if (colunas.at(i).compare(coluna, Qt::CaseInsensitive) == 0)
            return i;
    return -1;
}

QString seleccaoDe(const QString &tabela, const QStringList &colunas)
{
    QStringList identificadores;
    identificadores.reserve(colunas.size());
    for (const QString &c : colunas)
        identificadores << db::sqlIdentifier(c);
    return QStringLiteral("Select ") + identificadores.join(u',') + QStringLiteral(" from ") + tabela
        + QStringLiteral(" With (NoLock) where Codigo=?");
}

// The row the line's last column came from: while the cache's mark, the
// select and the code stay the same, the cache would hand that row again.
struct UltimaLinha {
    ado::ReadCacheMark marca;
    QString tabela, sql, codigo;
    QStringList colunas; // those of the select, in its order
    std::optional<Row> row;

    bool serve(const ado::ReadCacheMark &m, const QString &t, const QString &s, const QString &c) const
    {
        return marca == m && sql == s && codigo == c && tabela == t;
    }
    // The column of that row named exactly so (nothing for no row), when the
    // row was read with it; no answer otherwise. The lines of a document ask
    // for their product's next columns by the names first asked: this spares
    // them the look-ups of the select.
    std::optional<std::optional<Variant>> coluna(const ado::ReadCacheMark &m, const QString &t, const QString &c,
                                                 const QString &nome) const
    {
        if (!(marca == m) || codigo != c || tabela != t)
            return std::nullopt;
        const qsizetype i = colunas.indexOf(nome);
        if (i < 0)
            return std::nullopt;
        return row ? std::optional<Variant>(row->at(i)) : std::nullopt;
    }
};

UltimaLinha &ultimaLinha()
{
    thread_local UltimaLinha ultima;
    return ultima;
}

} // namespace

std::optional<ado::CachedRow> linhaJaGuardada(const ado::Connection &conn, const QString &tabela, const QString &sql,
                                              const QStringList &chaves)
{
    return ado::keptRow(conn, tabela, sql, chaves);
}

std::optional<std::optional<Variant>> colunaJaGuardada(const ado::Connection &conn, const QString &tabela,
                                                       const QString &codigo, const QString &coluna)
{
    const ado::ReadCacheMark marca = ado::readCacheMark(conn);
    if (auto valor = ultimaLinha().coluna(marca, tabela, codigo, coluna))
        return valor;
    const QString nome = coluna.trimmed();
    if (!ado::readCacheOpen() || nome.isEmpty())
        return std::nullopt;
    const ColunasJuntas &guardadas = colunasJuntas(tabela);
    const qsizetype i = posicao(guardadas.colunas, nome);
    if (i < 0)
        return std::nullopt;
    const auto daLinha = [i](const std::optional<Row> &row) {
        return row ? std::optional<Variant>(row->at(i)) : std::nullopt;
    };
    const UltimaLinha &ultima = ultimaLinha();
    if (ultima.serve(marca, tabela, guardadas.sql, codigo))
        return daLinha(ultima.row);
    const auto row = linhaJaGuardada(conn, tabela, guardadas.sql, {codigo});
    if (!row)
        return std::nullopt;
    return daLinha(*row);
}

std::optional<Variant> colunaGuardada(const ado::Connection &conn, const QString &tabela, const QString &codigo,
                                      const QString &coluna,
                                      ado::BorrowedCall<std::optional<Variant>> umaSo)
{
    UltimaLinha &ultima = ultimaLinha();
    const ado::ReadCacheMark marca = ado::readCacheMark(conn);
    if (auto valor = ultima.coluna(marca, tabela, codigo, coluna))
        return *valor;
    const QString nome = coluna.trimmed();
    if (!ado::readCacheOpen() || nome.isEmpty())
        return umaSo();
    // The columns asked for so far, and this one if it is new: kept once read.
    std::optional<ColunasJuntas> novas;
    QString sql;
    qsizetype i = -1;
    {
        const ColunasJuntas &guardadas = colunasJuntas(tabela);
        i = posicao(guardadas.colunas, nome);
        if (i < 0) {
            novas = guardadas;
            novas->colunas << nome;
            novas->sql = seleccaoDe(tabela, novas->colunas);
            i = novas->colunas.size() - 1;
        }
        sql = novas ? novas->sql : guardadas.sql;
    }
    if (!novas && ultima.serve(marca, tabela, sql, codigo))
        return ultima.row ? std::optional<Variant>(ultima.row->at(i)) : std::nullopt;
    // The code as the key, the one list while a line asks for its product's columns
    // (looked at without detaching it from the copy the cache keeps).
    thread_local QStringList chaves{QString()};
    if (chaves.constFirst() != codigo)
        chaves = QStringList{codigo};
    std::optional<Row> row;
    try {
        row = ado::cachedRow(conn, tabela, sql, chaves, [&] { return linha(conn, sql, chaves); });
    } catch (const std::exception &) {
        // A name gone from the table must not fail every read after it.
        colunasJuntas(tabela) = {};
        ultima = {};
        return umaSo();
    }
    // Every name read: the next rows are read with this one too.
    if (novas)
        colunasJuntas(tabela) = std::move(*novas);
    ultima = {marca, tabela, sql, codigo, colunasJuntas(tabela).colunas, row};
    if (!row)
        return std::nullopt;
    return row->at(i);
}

QString textoOuErro(const ado::Connection &conn, const QString &tabela, const QString &coluna,
                    const QString &colunaChave, const QString &valorChave)
{
    const auto row = linhaOuErro(conn,
                                 QStringLiteral("Select ") + coluna + QStringLiteral(" from ") + tabela
                                     + QStringLiteral(" With (NoLock) where ") + colunaChave + QStringLiteral("=?"),
                                 {valorChave}, tabela);
    return row ? texto(row->at(0)) : QString();
}

std::optional<Row> colunasDoRegisto(const ado::Connection &conn, const QString &tabela, const QString &codigo,
                                    const QStringList &colunas)
{
    QStringList identificadores;
    for (const QString &coluna : colunas)
        identificadores << db::sqlIdentifier(coluna.trimmed());
    return linha(conn,
                 QStringLiteral("Select ") + identificadores.join(u',') + QStringLiteral(" from ") + tabela
                     + QStringLiteral(" With (NoLock) where Codigo=?"),
                 {codigo});
}

int inteiro(const Variant &v)
{
    if (v.isNull() || v.isEmpty())
        return 0;
    return v.toLong();
}

QString texto(const Variant &v) { return v.toStringOrEmpty(); }

Currency percentagemDe(Currency valor, Currency taxa) { return cur(dbl(valor * taxa) / 100); }

} // namespace wd::ravo_pricing
