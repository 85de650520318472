#include "platform/db/ado/read_cache.h"

#include "platform/db/ado/ado_private.h"

#include <QHash>

#include <algorithm>
#include <array>
#include <cctype>
#include <cstring>
#include <atomic>
#include <mutex>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

namespace wd::ado {

namespace read_cache_detail {
namespace {

// A read: the database it asks (the same answers alike on every connection
// to it, told by its number), its text and its keys, with their hash worked out once.
struct Leitura {
    quint64 base = 0;
    QString sql;
    QStringList chaves;
    size_t hash = 0;
    // The hash and the keys tell most reads apart: the long text, equal in
    // every read of one kind, is compared last.
    bool operator==(const Leitura &o) const
    {
        return hash == o.hash && base == o.base && chaves == o.chaves && sql == o.sql;
    }
};

size_t qHash(const Leitura &l, size_t seed = 0) { return l.hash ^ seed; }

// A row handed out lately, with what it was asked with.
struct Recente {
    const detail::ConnectionImpl *conn = nullptr;
    quint64 opening = 0;
    QString table, sql;
    QStringList keys;
    quint64 generation = 0;
    CachedRow row;
    quint64 uso = 0; // when it was kept
};

// The database a connection asks, as one number while the connection stays
// open and nothing has been noted since: its name is looked up again only then.
struct BaseVista {
    const detail::ConnectionImpl *conn = nullptr;
    quint64 opening = 0, generation = 0, base = 0;
    QString nome; // the database's name when it was looked up
};

// One thread's rows, by table (lower case), then by the read's whole key.
// In front of them, the rows handed out lately: a line asks for the same
// settings again and again, answered from there without a hash or a lock
// while nothing at all has been forgotten since.
struct ThreadCache {
    int depth = 0;
    quint64 scopes = 0; // outermost scopes opened, for the marks
    std::unordered_map<std::string, QHash<Leitura, CachedRow>> tables;
    std::array<Recente, 128> recentes;
    quint64 usos = 0;
    std::array<BaseVista, 4> bases;
    size_t proximaBase = 0;
};

// Every thread's cache while its scope is open; the writes of any thread reach them.
std::mutex mutex;
std::vector<ThreadCache *> open;
std::atomic<int> openScopes{0};
// Counts the forgetting, so that a read that a write overtook keeps nothing.
std::atomic<quint64> generation{0};

thread_local ThreadCache cache;
// This thread's cache while a scope is open on it, else null: read many times
// a line without the guarded initialisation each use of `cache` goes through.
thread_local ThreadCache *aberta = nullptr;

// "Select ..." with no second statement: it writes none of the tables kept.
// Looked at character by character, as every statement a line runs passes here.
bool readsOnly(QStringView tsql)
{
    qsizetype i = 0;
    while (i < tsql.size() && tsql[i].isSpace())
        ++i;
    constexpr std::u16string_view select = u"select";
    if (tsql.size() - i < qsizetype(select.size()))
        return false;
    for (size_t k = 0; k < select.size(); ++k) {
        const char16_t c = tsql[i + qsizetype(k)].unicode();
        if ((c >= u'A' && c <= u'Z' ? char16_t(c + 32) : c) != select[k])
            return false;
    }
    return !tsql.sliced(i).contains(u';');
}

// The text in ASCII lower case (anything else as '?'), to be looked through quickly.
const std::string &lowered(QStringView t)
{
    thread_local std::string out;
    out.resize(size_t(t.size()));
    for (qsizetype i = 0; i < t.size(); ++i) {
        const char16_t c = t[i].unicode();
        out[size_t(i)] = c < 0x80 ? char(c >= 'A' && c <= 'Z' ? c + 32 : c) : '?';
    }
    return out;
}

bool letraDeNome(char c)
{
    return std::isalnum(static_cast<unsigned char>(c)) || c == '_' || c == '#' || c == '@' || c == '$' || c == '?';
}

// The table a lone "insert [into] table ..." fills (lowered text); empty for
// any other statement, whose whole text is then looked through instead.
std::string_view insertTarget(std::string_view t)
{
    if (t.find(';') != std::string_view::npos)
        return {};
    size_t i = 0;
    const auto nome = [&]() -> std::string_view {
        while (i < t.size() && std::isspace(static_cast<unsigned char>(t[i])))
            ++i;
        if (i < t.size() && t[i] == '[') {
            const size_t fim = t.find(']', i);
            if (fim == std::string_view::npos)
                return {};
            const std::string_view n = t.substr(i + 1, fim - i - 1);
            i = fim + 1;
            return n;
        }
        const size_t inicio = i;
        while (i < t.size() && letraDeNome(t[i]))
            ++i;
        return t.substr(inicio, i - inicio);
    };
    if (nome() != "insert")
        return {};
    std::string_view tabela = nome();
    if (tabela == "into")
        tabela = nome();
    // "dbo.Tabela": the last part names it.
    while (i < t.size() && t[i] == '.') {
        ++i;
        tabela = nome();
    }
    return tabela;
}

// A hash of some characters of a text, four at a time: the start of a long
// one (its columns and table), its end (its keys' columns) and its length tell
// the reads of a document apart well enough, at a small part of a whole hash's cost.
size_t mix(size_t h, QStringView t)
{
    constexpr qsizetype cabeca = 48, cauda = 16;
    const auto junta = [&h](QStringView parte) {
        const char16_t *p = parte.utf16();
        qsizetype n = parte.size();
        for (; n >= 4; n -= 4, p += 4) {
            quint64 w;
            std::memcpy(&w, p, sizeof w);
            h = (h ^ w) * 0x9E3779B97F4A7C15ULL;
            h ^= h >> 29;
        }
        for (; n > 0; --n, ++p)
            h = (h ^ *p) * 0x9E3779B97F4A7C15ULL;
    };
    if (t.size() <= cabeca + cauda) {
        junta(t);
    } else {
        junta(t.first(cabeca));
        junta(t.last(cauda));
    }
    h = (h ^ size_t(t.size())) * 0x9E3779B97F4A7C15ULL;
    return h ^ (h >> 32);
}

// The number of a server and database: the same for the same two names, on
// any connection and in any thread.
quint64 numeroDaBase(const QString &servidor, const QString &base)
{
    static std::mutex numerosMutex;
    static QHash<QString, quint64> numeros;
    const QString nome = servidor + QChar(0) + base;
    std::lock_guard<std::mutex> lock(numerosMutex);
    auto n = numeros.constFind(nome);
    if (n == numeros.cend())
        n = numeros.insert(nome, quint64(numeros.size()) + 1);
    return *n;
}

// The number of the database `c` asks now (an open connection): the database
// only changes by a statement or another open, either of which the memo
// in front of the names' look-up tells.
quint64 baseDe(ThreadCache &t, const detail::ConnectionImpl &c, quint64 geracao)
{
    BaseVista *daLigacao = nullptr;
    for (BaseVista &v : t.bases) {
        if (v.conn == &c && v.opening == c.opening) {
            if (v.generation == geracao)
                return v.base;
            daLigacao = &v;
        }
    }
    // Statements came since: the number stays while the name does (the
    // server is the one this open was made to).
    QString nome = c.session->currentDatabase();
    if (daLigacao && daLigacao->nome == nome) {
        daLigacao->generation = geracao;
        return daLigacao->base;
    }
    BaseVista &v = daLigacao ? *daLigacao : t.bases[t.proximaBase];
    if (!daLigacao)
        t.proximaBase = (t.proximaBase + 1) % t.bases.size();
    const quint64 base = numeroDaBase(c.parsed.params.server, nome);
    v = {&c, c.opening, geracao, base, std::move(nome)};
    return base;
}

Leitura keyOf(ThreadCache &t, const detail::ConnectionImpl &c, const QString &sql, const QStringList &keys)
{
    Leitura l{baseDe(t, c, generation.load()), sql, keys};
    size_t h = mix(0, sql);
    for (const QString &k : keys)
        h = mix(h, k);
    l.hash = h;
    return l;
}

// Where a read is looked for among the recent ones: in either of two places
// picked by where its texts live (a miss only costs the look-up it stands in front of).
std::pair<Recente *, Recente *> recentesDe(ThreadCache &t, const QString &sql, const QStringList &keys)
{
    quint64 h = quintptr(sql.constData());
    for (const QString &k : keys)
        h = (h ^ quintptr(k.constData())) * 0x9E3779B97F4A7C15ULL;
    h *= 0x9E3779B97F4A7C15ULL;
    const size_t n = t.recentes.size();
    const size_t i = size_t(h >> 40) % n;
    return {&t.recentes[i], &t.recentes[(i + 1) % n]};
}

// Texts that a caller keeps and hands again are most often the very same
// characters: told equal without comparing them.
bool mesmoTexto(const QString &a, const QString &b)
{
    return (a.constData() == b.constData() && a.size() == b.size()) || a == b;
}

bool mesmasChaves(const QStringList &a, const QStringList &b)
{
    if (a.size() != b.size())
        return false;
    if (a.constData() == b.constData())
        return true;
    for (qsizetype i = 0; i < a.size(); ++i)
        if (!mesmoTexto(a.at(i), b.at(i)))
            return false;
    return true;
}

bool mesmaLeitura(const Recente &r, const detail::ConnectionImpl *c, const QString &table, const QString &sql,
                  const QStringList &keys)
{
    return r.conn == c && r.opening == c->opening && r.generation == generation.load() && mesmoTexto(r.sql, sql)
        && mesmasChaves(r.keys, keys) && mesmoTexto(r.table, table);
}

void lembra(Recente &r, const detail::ConnectionImpl *c, const QString &table, const QString &sql,
            const QStringList &keys, quint64 geracao, const CachedRow &row)
{
    r.conn = c;
    r.opening = c->opening;
    r.table = table;
    r.sql = sql;
    r.keys = keys;
    r.generation = geracao;
    r.row = row;
}

} // namespace
} // namespace read_cache_detail

ReadCacheScope::ReadCacheScope()
{
    using namespace read_cache_detail;
    ThreadCache &t = cache;
    if (t.depth++ > 0)
        return;
    ++t.scopes;
    aberta = &t;
    std::lock_guard<std::mutex> lock(mutex);
    open.push_back(&t);
    ++openScopes;
}

ReadCacheScope::~ReadCacheScope()
{
    using namespace read_cache_detail;
    ThreadCache &t = cache;
    if (--t.depth > 0)
        return;
    aberta = nullptr;
    std::lock_guard<std::mutex> lock(mutex);
    std::erase(open, &t);
    --openScopes;
    t.tables.clear();
    t.recentes.fill({});
}

bool readCacheOpen() { return read_cache_detail::aberta != nullptr; }

ReadCacheMark readCacheMark(const Connection &conn)
{
    using namespace read_cache_detail;
    ReadCacheMark mark;
    const detail::ConnectionImpl *c = detail::implOf(conn);
    ThreadCache *const t = aberta;
    if (!t || !c || !c->isOpen())
        return mark;
    mark.m_conn = c;
    mark.m_opening = c->opening;
    mark.m_scope = t->scopes;
    mark.m_generation = generation.load();
    mark.m_database = baseDe(*t, *c, mark.m_generation);
    return mark;
}

namespace {

// The row kept for this read, else the one `read` gives (kept for the next
// time); without `read`, only a kept row answers and nothing is read.
std::optional<CachedRow> keptOrRead(const Connection &conn, const QString &table, const QString &sql,
                                    const QStringList &keys, const RowRead *read)
{
    using namespace read_cache_detail;
    const detail::ConnectionImpl *c = detail::implOf(conn);
    ThreadCache *const aqui = aberta;
    if (!aqui || !c || !c->isOpen())
        return read ? std::optional<CachedRow>((*read)()) : std::nullopt;
    const auto [primeiro, segundo] = recentesDe(*aqui, sql, keys);
    if (mesmaLeitura(*primeiro, c, table, sql, keys))
        return primeiro->row;
    if (mesmaLeitura(*segundo, c, table, sql, keys))
        return segundo->row;
    // The newer of the two stays: the older makes way.
    Recente &recente = primeiro->uso <= segundo->uso ? *primeiro : *segundo;
    recente.uso = ++aqui->usos;
    const Leitura key = keyOf(*aqui, *c, sql, keys);
    const std::string tabela = lowered(table);
    quint64 before = 0;
    {
        std::lock_guard<std::mutex> lock(mutex);
        const auto t = aqui->tables.find(tabela);
        if (t != aqui->tables.end()) {
            const auto row = t->second.constFind(key);
            if (row != t->second.cend()) {
                lembra(recente, c, table, sql, keys, generation, *row);
                return *row;
            }
        }
        before = generation;
    }
    if (!read)
        return std::nullopt;
    CachedRow row = (*read)();
    std::lock_guard<std::mutex> lock(mutex);
    if (generation == before) {
        aqui->tables[tabela].insert(key, row);
        lembra(recente, c, table, sql, keys, before, row);
    }
    return row;
}

} // namespace

CachedRow cachedRow(const Connection &conn, const QString &table, const QString &sql, const QStringList &keys,
                    RowRead read)
{
    return *keptOrRead(conn, table, sql, keys, &read);
}

std::optional<CachedRow> keptRow(const Connection &conn, const QString &table, const QString &sql,
                                 const QStringList &keys)
{
    return keptOrRead(conn, table, sql, keys, nullptr);
}

namespace detail {

void noteStatement(QStringView tsql)
{
    using namespace read_cache_detail;
    if (openScopes == 0 || readsOnly(tsql))
        return;
    // What a text writes, worked out once while a line's statements come
    // again and again (a few kinds in turn: a delete, inserts, updates).
    struct Escrita {
        QString sql;
        std::string texto, alvo;
        bool todas = false;
    };
    thread_local std::array<Escrita, 8> vistas;
    thread_local size_t proxima = 0;
    auto vista = std::find_if(vistas.begin(), vistas.end(),
                              [tsql](const Escrita &e) { return !e.sql.isNull() && e.sql == tsql; });
    if (vista == vistas.end()) {
        vista = vistas.begin() + std::ptrdiff_t(proxima);
        proxima = (proxima + 1) % vistas.size();
        Escrita &ultima = *vista;
        const std::string_view text = lowered(tsql);
        ultima.sql = tsql.toString();
        ultima.texto.assign(text);
        // A procedure run from the text, or a rollback, may change any table.
        ultima.todas = text.find("exec") != std::string_view::npos || text.find("rollback") != std::string_view::npos;
        // An insert writes its one table ("ImpostosMovProduto" is not "MovProduto").
        ultima.alvo.assign(insertTarget(text));
    }
    if (vista->todas)
        return forgetAll();
    const std::string_view text = vista->texto, alvo = vista->alvo;
    std::lock_guard<std::mutex> lock(mutex);
    ++generation;
    for (ThreadCache *c : open)
        std::erase_if(c->tables, [text, alvo](const auto &t) {
            return alvo.empty() ? text.find(t.first) != std::string_view::npos : alvo == t.first;
        });
}

void forgetAll()
{
    using namespace read_cache_detail;
    if (openScopes == 0)
        return;
    std::lock_guard<std::mutex> lock(mutex);
    ++generation;
    for (ThreadCache *c : open)
        c->tables.clear();
}

} // namespace detail

} // namespace wd::ado
