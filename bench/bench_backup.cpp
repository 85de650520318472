// The backup of a company whose MovProduto holds 1,000,000 rows (or
// WD_BENCH_ROWS): ExportDataBin (every table, the dump layout, the archive
// at level 7), against the plainest fast way to the same archive: SQLite's C
// API reading the same tables with a statement prepared once each, the same
// record layout written by fwrite, deflated by libzip at the same level. Both
// dumps are checked equal byte for byte before timing; each side's peak heap
// is printed.

#include "bench_backup_company.h"
#include "bench_util.h"

#include "backup/transfer/import_export_xml.h"
#include "core/session/session_state.h"
#include "platform/db/ado/connection.h"
#include "platform/db/ado/engines.h"
#include "platform/db/ado/recordset.h"
#include "platform/db/company/embedded_company_server.h"
#include "platform/db/embedded/embedded_engine.h"
#include "platform/db/tsql/tsql_functions.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <malloc.h>
#include <sqlite3.h>
#include <zip.h>

#include <cmath>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

namespace wd::backup {
// The bench sets the password as the window does.
struct AcessoPrivadoCImportExportXML {
    static void setSQLPassword(CImportExportXML &x, const QString &p) { x.setSQLPassword(p); }
};
} // namespace wd::backup

namespace {

size_t heapInUse()
{
    const struct mallinfo2 m = mallinfo2();
    return m.uordblks + m.hblkhd;
}

struct Peak {
    size_t base = heapInUse();
    size_t peak = base;
    void sample() { peak = std::max(peak, heapInUse()); }
};

// ---- the reference ---------------------------------------------------------------------------------

enum class Kind { Text, Guid, Int, SmallInt, TinyInt, BigInt, Bit, Money, Numeric, Float, Real, DateTime, Binary };

struct RefColumn {
    std::string name;      // as stored
    std::string nameField; // 16-bit length + Windows-1252 bytes
    std::string typeName;
    int size = 0, precision = 0, scale = 0;
    Kind kind = Kind::Text;
    short ado = 200;
};

// UTF-8 to Windows-1252; false for a character the page lacks.
bool toCp1252(const unsigned char *s, int n, std::string &out)
{
    static const unsigned short high[32] = {0x20AC, 0x0081, 0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021,
                                            0x02C6, 0x2030, 0x0160, 0x2039, 0x0152, 0x008D, 0x017D, 0x008F,
                                            0x0090, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022, 0x2013, 0x2014,
                                            0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0x009D, 0x017E, 0x0178};
    out.clear();
    for (int i = 0; i < n;) {
        unsigned cp = s[i];
        int len = 1;
        if (cp >= 0xF0) {
            cp = ((cp & 7) << 18) | ((s[i + 1] & 0x3F) << 12) | ((s[i + 2] & 0x3F) << 6) | (s[i + 3] & 0x3F);
            len = 4;
        } else if (cp >= 0xE0) {
            cp = ((cp & 0xF) << 12) | ((s[i + 1] & 0x3F) << 6) | (s[i + 2] & 0x3F);
            len = 3;
        } else if (cp >= 0xC0) {
            cp = ((cp & 0x1F) << 6) | (s[i + 1] & 0x3F);
            len = 2;
        }
        i += len;
        if (cp < 0x80 || (cp >= 0xA0 && cp <= 0xFF)) {
            out += char(cp);
            continue;
        }
        int b = -1;
        for (int k = 0; k < 32; ++k)
            if (high[k] == cp)
                b = 0x80 + k;
        if (b < 0)
            return false;
        out += char(b);
    }
    return true;
}

std::string textField(const std::string &cp1252)
{
    const unsigned short n = (unsigned short)cp1252.size();
    std::string out(reinterpret_cast<const char *>(&n), 2);
    return out + cp1252;
}

void columnKind(RefColumn &c)
{
    const std::string &t = c.typeName;
    const bool max = c.size == -1;
    struct Map {
        const char *name;
        Kind kind;
        short ado;
    };
    static const Map maps[] = {{"varchar", Kind::Text, 200},  {"char", Kind::Text, 129},     {"text", Kind::Text, 201},
                               {"nvarchar", Kind::Text, 202}, {"nchar", Kind::Text, 130},    {"ntext", Kind::Text, 203},
                               {"uniqueidentifier", Kind::Guid, 72}, {"int", Kind::Int, 3}, {"smallint", Kind::SmallInt, 2},
                               {"tinyint", Kind::TinyInt, 17}, {"bigint", Kind::BigInt, 20}, {"bit", Kind::Bit, 11},
                               {"money", Kind::Money, 6},     {"smallmoney", Kind::Money, 6}, {"numeric", Kind::Numeric, 131},
                               {"float", Kind::Float, 5},     {"real", Kind::Real, 4},       {"datetime", Kind::DateTime, 135},
                               {"smalldatetime", Kind::DateTime, 135}, {"image", Kind::Binary, 205},
                               {"varbinary", Kind::Binary, 204}, {"binary", Kind::Binary, 128}};
    for (const Map &m : maps)
        if (t == m.name) {
            c.kind = m.kind;
            c.ado = m.ado;
        }
    if (max && (t == "varchar" || t == "nvarchar" || t == "varbinary"))
        c.ado = short(c.ado + 1);
}

// sp_columns' precision and scale of a type.
void layoutFigures(const RefColumn &c, int &precision, int &scale)
{
    scale = 0;
    switch (c.kind) {
    case Kind::Text: case Kind::Binary: precision = c.size < 0 ? (c.typeName == "ntext" ? 1073741823 : 2147483647) : c.size; return;
    case Kind::Guid: precision = 36; return;
    case Kind::Int: precision = 10; return;
    case Kind::SmallInt: precision = 5; return;
    case Kind::TinyInt: precision = 3; return;
    case Kind::BigInt: precision = 19; return;
    case Kind::Bit: precision = 1; return;
    case Kind::Money: precision = c.typeName == "money" ? 19 : 10; scale = 4; return;
    case Kind::Numeric: precision = c.precision; scale = c.scale; return;
    case Kind::Float: precision = 15; return;
    case Kind::Real: precision = 7; return;
    case Kind::DateTime: precision = c.typeName == "datetime" ? 23 : 16; scale = c.typeName == "datetime" ? 3 : 0; return;
    }
}

class Out {
public:
    explicit Out(const std::string &path) : f(std::fopen(path.c_str(), "wb")) { std::setvbuf(f, nullptr, _IOFBF, 1 << 16); }
    ~Out() { std::fclose(f); }
    void put(const void *p, size_t n) { std::fwrite(p, 1, n, f); }
    template <class T> void num(T v) { put(&v, sizeof v); }
    void str(const std::string &s) { put(s.data(), s.size()); }

private:
    std::FILE *f;
};

void decimal(Out &o, unsigned __int128 magnitude, bool negative, int scale)
{
    o.num<short>(14);
    o.num<unsigned char>((unsigned char)scale);
    o.num<unsigned char>(negative ? 0x80 : 0);
    o.num<unsigned>((unsigned)(magnitude >> 64));
    o.num<unsigned long long>((unsigned long long)magnitude);
}

long long daysFromCivil(int y, int m, int d)
{
    y -= m <= 2;
    const int era = (y >= 0 ? y : y - 399) / 400;
    const unsigned yoe = unsigned(y - era * 400);
    const unsigned doy = (153 * (m + (m > 2 ? -3 : 9)) + 2) / 5 + d - 1;
    const unsigned doe = yoe * 365 + yoe / 4 - yoe / 100 + doy;
    return era * 146097LL + doe - 719468;
}

void value(Out &o, sqlite3_stmt *st, int i, const RefColumn &c, std::string &buffer)
{
    // The value once, then read as its type wants it.
    sqlite3_value *v = sqlite3_column_value(st, i);
    const int storage = sqlite3_value_type(v);
    if (storage == SQLITE_NULL) {
        o.num<short>(1);
        return;
    }
    switch (c.kind) {
    case Kind::Text:
    case Kind::Guid: {
        const unsigned char *s = sqlite3_value_text(v);
        const int n = sqlite3_value_bytes(v);
        if (c.kind == Kind::Guid) {
            std::string text(reinterpret_cast<const char *>(s), size_t(n));
            for (char &ch : text)
                ch = char(std::toupper((unsigned char)ch));
            if (text.empty() || text[0] != '{')
                text = "{" + text + "}";
            toCp1252(reinterpret_cast<const unsigned char *>(text.data()), int(text.size()), buffer);
        } else if (!toCp1252(s, n, buffer)) {
            std::abort();
        }
        o.num<short>(8);
        o.num<unsigned short>((unsigned short)buffer.size());
        o.str(buffer);
        return;
    }
    case Kind::Int: o.num<short>(3); o.num<int>(int(sqlite3_value_int64(v))); return;
    case Kind::SmallInt: o.num<short>(2); o.num<short>(short(sqlite3_value_int64(v))); return;
    case Kind::TinyInt: o.num<short>(17); o.num<unsigned char>((unsigned char)sqlite3_value_int64(v)); return;
    case Kind::BigInt: {
        const long long n = sqlite3_value_int64(v);
        decimal(o, n < 0 ? (unsigned __int128)(-(__int128)n) : (unsigned __int128)n, n < 0, 0);
        return;
    }
    case Kind::Bit: o.num<short>(11); o.num<short>(sqlite3_value_int64(v) != 0 ? -1 : 0); return;
    case Kind::Money: {
        const long long scaled = wd::bench::moneyColumn(st, i).scaled();
        o.num<short>(6);
        o.num<long long>(scaled);
        return;
    }
    case Kind::Numeric: {
        unsigned __int128 m = 0;
        bool negative = false;
        int written = 0;
        if (storage == SQLITE_INTEGER) {
            // The column's count of 10^-scale.
            const long long n = sqlite3_value_int64(v);
            negative = n < 0;
            m = negative ? (unsigned __int128)(-(__int128)n) : (unsigned __int128)n;
            written = c.scale;
        } else if (storage == SQLITE_TEXT) {
            // A wide column's key: the count of 10^-scale plus 10^38, in 39 digits.
            unsigned __int128 key = 0;
            const unsigned char *t = sqlite3_value_text(v);
            for (int k = 0; k < sqlite3_value_bytes(v); ++k)
                key = key * 10 + unsigned(t[k] - '0');
            unsigned __int128 offset = 1;
            for (int k = 0; k < 38; ++k)
                offset *= 10;
            negative = key < offset;
            m = negative ? offset - key : key - offset;
            written = c.scale;
        } else {
            char text[80];
            written = std::min(c.scale, 15);
            std::snprintf(text, sizeof text, "%.*f", written, sqlite3_value_double(v));
            for (const char *p = text; *p; ++p) {
                if (*p == '-')
                    negative = true;
                else if (*p >= '0' && *p <= '9')
                    m = m * 10 + unsigned(*p - '0');
            }
        }
        for (int k = written; k < c.scale; ++k)
            m *= 10;
        decimal(o, m, negative && m != 0, c.scale);
        return;
    }
    case Kind::Float: o.num<short>(5); o.num<double>(sqlite3_value_double(v)); return;
    case Kind::Real: o.num<short>(4); o.num<float>(float(sqlite3_value_double(v))); return;
    case Kind::DateTime: {
        int y, mo, d, h = 0, mi = 0, s = 0, ms = 0;
        const char *t = reinterpret_cast<const char *>(sqlite3_value_text(v));
        std::sscanf(t, "%d-%d-%d %d:%d:%d.%d", &y, &mo, &d, &h, &mi, &s, &ms);
        const long long day = daysFromCivil(y, mo, d) - daysFromCivil(1899, 12, 30);
        const double fraction = double(((h * 60 + mi) * 60 + s) * 1000 + ms) / 86400000.0;
        o.num<short>(7);
        o.num<double>(day >= 0 ? double(day) + fraction : double(day) - fraction);
        return;
    }
    case Kind::Binary: {
        const int n = sqlite3_value_bytes(v);
        o.num<short>(8209);
        o.num<short>(1);
        o.num<int>(n);
        o.num<int>(0);
        o.put(sqlite3_value_blob(v), size_t(n));
        return;
    }
    }
}

bool leftOut(const std::string &t)
{
    std::string u = t;
    for (char &ch : u)
        ch = char(std::toupper((unsigned char)ch));
    return u == "LOCK" || u == "DTPROPERTIES" || u.rfind("LOCK", 0) == 0 || u.rfind("TRANSA", 0) == 0;
}

// Every table's dump into `folder`, then the archive.
void reference(sqlite3 *db, const std::string &folder, const std::string &zipPath, Peak &peak)
{
    sqlite3_exec(db, "BEGIN", nullptr, nullptr, nullptr);
    std::vector<std::string> written;
    for (const std::string &table :
         wd::bench::column(db, "SELECT name FROM sqlite_master WHERE type='table' AND name NOT LIKE 'sqlite\\_%' ESCAPE '\\' AND "
                    "name NOT LIKE '\\_\\_wd\\_%' ESCAPE '\\' AND name NOT LIKE 'wdsrv\\_%' ESCAPE '\\' ORDER BY name COLLATE NOCASE")) {
        if (leftOut(table))
            continue;
        std::vector<RefColumn> cols;
        std::string identity;
        sqlite3_stmt *cat = nullptr;
        sqlite3_prepare_v2(db, "SELECT column_name, type_name, size, precision, scale, is_identity FROM __wd_columns WHERE "
                               "table_name = ?1 COLLATE NOCASE ORDER BY ordinal", -1, &cat, nullptr);
        sqlite3_bind_text(cat, 1, table.c_str(), -1, SQLITE_TRANSIENT);
        while (sqlite3_step(cat) == SQLITE_ROW) {
            RefColumn c;
            c.name = reinterpret_cast<const char *>(sqlite3_column_text(cat, 0));
            if (sqlite3_column_int(cat, 5)) {
                identity = c.name;
                continue;
            }
            c.typeName = reinterpret_cast<const char *>(sqlite3_column_text(cat, 1));
            c.size = sqlite3_column_int(cat, 2);
            c.precision = sqlite3_column_int(cat, 3);
            c.scale = sqlite3_column_int(cat, 4);
            std::string cp;
            toCp1252(reinterpret_cast<const unsigned char *>(c.name.data()), int(c.name.size()), cp);
            c.nameField = textField(cp);
            columnKind(c);
            cols.push_back(c);
        }
        sqlite3_finalize(cat);
        const std::string file = "Pravenor" + table + ".dat";
        Out o(folder + "/" + file);
        o.num<short>(short(cols.size()));
        std::string select = "SELECT ";
        for (size_t i = 0; i < cols.size(); ++i) {
            int precision = 0, scale = 0;
            layoutFigures(cols[i], precision, scale);
            o.str(cols[i].nameField);
            o.str(textField(cols[i].typeName));
            o.num<int>(precision);
            o.num<int>(scale);
            select += (i ? ", \"" : "\"") + cols[i].name + "\"";
        }
        if (cols.empty())
            select += "1";
        select += " FROM \"" + table + "\"" + (identity.empty() ? std::string() : " ORDER BY \"" + identity + "\"");
        sqlite3_stmt *st = nullptr;
        sqlite3_prepare_v2(db, select.c_str(), -1, &st, nullptr);
        std::string buffer;
        long long rows = 0;
        while (sqlite3_step(st) == SQLITE_ROW) {
            for (size_t i = 0; i < cols.size(); ++i) {
                o.str(cols[i].nameField);
                value(o, st, int(i), cols[i], buffer);
                o.num<short>(cols[i].ado);
            }
            if (++rows % 1000 == 0)
                peak.sample();
        }
        sqlite3_finalize(st);
        written.push_back(file);
    }
    sqlite3_exec(db, "COMMIT", nullptr, nullptr, nullptr);
    std::remove(zipPath.c_str());
    int error = 0;
    zip_t *z = zip_open(zipPath.c_str(), ZIP_CREATE | ZIP_TRUNCATE, &error);
    for (const std::string &f : written) {
        zip_source_t *src = zip_source_file(z, (folder + "/" + f).c_str(), 0, -1);
        const zip_int64_t i = zip_file_add(z, f.c_str(), src, ZIP_FL_ENC_CP437);
        zip_set_file_compression(z, zip_uint64_t(i), ZIP_CM_DEFLATE, 7);
    }
    zip_close(z);
}

QByteArray contents(const QString &path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

} // namespace

int main(int argc, char **argv)
{
    using namespace wd;
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    const int rows = bench::rowsWanted();
    QTemporaryDir dir;
    bench::BackupCompany company(dir.filePath(QStringLiteral("srv")), rows);
    const db::EmbeddedCompanyServer &server = company.server;
    sqlite3 *direct = company.direct;
    const QString kServer = bench::kBackupServer;

    const QString oursFolder = dir.filePath(QStringLiteral("ours"));
    const QString refFolder = dir.filePath(QStringLiteral("reference"));
    QDir().mkpath(oursFolder);
    QDir().mkpath(refFolder);
    Peak oursPeak, refPeak;
    const auto ours = [&] {
        backup::CImportExportXML x;
        // An event every ten rows: the heap looked at every thousand.
        int eventos = 0;
        QObject::connect(&x, &backup::CImportExportXML::AccaoActual, [&](const QString &, const QString &) {
            if (++eventos % 100 == 0)
                oursPeak.sample();
        });
        x.setSQLServer(kServer);
        x.setSQLDataBase(QStringLiteral("Pravenor0001"));
        x.setSQLuID(QStringLiteral("sa"));
        backup::AcessoPrivadoCImportExportXML::setSQLPassword(x, server.adminPassword);
        x.setXMLPrefixFileName(QStringLiteral("Pravenor"));
        x.setStripExcludeTables(QStringLiteral("lock,dtproperties"));
        x.setZipCompressionFactor(7);
        x.setEventRespondOcur(10);
        x.setPastaTemporaria(oursFolder);
        x.setZipFileName(QDir(oursFolder).filePath(QStringLiteral("ExportVEVODED0001.zip")));
        const backup::ResultadoTransferencia r = x.ExportDataBin(false);
        if (!r) {
            std::fprintf(stderr, "export failed: %s\n", qPrintable(r.descricao));
            std::exit(1);
        }
    };
    const auto ref = [&] {
        reference(direct, refFolder.toStdString(), QDir(refFolder).filePath(QStringLiteral("ExportVEVODED0001.zip")).toStdString(),
                  refPeak);
    };
    // The same dumps, byte for byte, before anything is timed.
    ours();
    ref();
    const QStringList dumps = QDir(oursFolder).entryList({QStringLiteral("*.dat")}, QDir::Files, QDir::Name);
    if (dumps != QDir(refFolder).entryList({QStringLiteral("*.dat")}, QDir::Files, QDir::Name)) {
        std::fprintf(stderr, "the two sides dump other tables\n");
        return 1;
    }
    for (const QString &d : dumps)
        if (const QByteArray a = contents(QDir(oursFolder).filePath(d)), b = contents(QDir(refFolder).filePath(d));
            a != b) {
            qsizetype at = 0;
            while (at < a.size() && at < b.size() && a[at] == b[at])
                ++at;
            const qsizetype from = std::max<qsizetype>(0, at - 40);
            std::fprintf(stderr, "%s differs at byte %lld:\n ours: %s\n reference: %s\n", qPrintable(d),
                         static_cast<long long>(at), a.mid(from, 80).toHex(' ').constData(),
                         b.mid(from, 80).toHex(' ').constData());
            return 1;
        }
    const qint64 size = QFileInfo(QDir(oursFolder).filePath(QStringLiteral("PravenorMovProduto.dat"))).size();
    bench::compare("backup.export_movproduto_1m", 1, ours, ref,
                   QStringLiteral("rows=%1 movproduto_dump_bytes=%2 tables=%3 ours_peak_heap_added=%4 reference_peak_heap_added=%5")
                       .arg(rows)
                       .arg(size)
                       .arg(dumps.size())
                       .arg(qint64(oursPeak.peak - oursPeak.base))
                       .arg(qint64(refPeak.peak - refPeak.base))
                       .toStdString());
    return 0;
}
