// The restore of the archive of a company whose MovProduto holds 1,000,000
// rows (or WD_BENCH_ROWS): ImportDataBin (the structure pass, every table
// emptied and refilled in one transaction, the checkpoint and the shrink),
// against the plainest fast way on the same engine: libzip inflating the same
// archive, each dump read by hand and its rows inserted into a copy of the
// database by a statement prepared once per table and bound with each row,
// one transaction per table, through SQLite's C API. Both databases are
// checked equal (every column but the identity) before timing.

#include "bench_backup_company.h"
#include "bench_util.h"

#include "backup/transfer/import_export_xml.h"

#include <QApplication>
#include <QTemporaryDir>

#include <zip.h>

#include <cmath>
#include <cstdio>
#include <cstring>

namespace wd::backup {
// The bench sets the password as the window does.
struct AcessoPrivadoCImportExportXML {
    static void setSQLPassword(CImportExportXML &x, const QString &p) { x.setSQLPassword(p); }
};
} // namespace wd::backup

namespace {

void configura(wd::backup::CImportExportXML &x, const QString &password)
{
    x.setSQLServer(wd::bench::kBackupServer);
    x.setSQLDataBase(QStringLiteral("Pravenor0001"));
    x.setSQLuID(QStringLiteral("sa"));
    wd::backup::AcessoPrivadoCImportExportXML::setSQLPassword(x, password);
    x.setXMLPrefixFileName(QStringLiteral("Pravenor"));
    x.setZipCompressionFactor(7);
    x.setEventRespondOcur(10);
}

// ---- the reference: an entry read as it is inflated -------------------------------------------------

class Entry {
public:
    Entry(zip_t *z, zip_uint64_t i) : f(zip_fopen_index(z, i, 0)) {}
    ~Entry() { zip_fclose(f); }
    void need(size_t n)
    {
        if (end - begin >= n)
            return;
        std::memmove(buffer.data(), buffer.data() + begin, end - begin);
        end -= begin;
        begin = 0;
        if (buffer.size() < std::max<size_t>(n, 1 << 16))
            buffer.resize(std::max<size_t>(n, 1 << 16));
        while (end < n) {
            const zip_int64_t got = zip_fread(f, buffer.data() + end, buffer.size() - end);
            if (got <= 0)
                std::abort();
            end += size_t(got);
        }
    }
    bool atEnd()
    {
        if (end > begin)
            return false;
        begin = end = 0;
        buffer.resize(1 << 16);
        const zip_int64_t got = zip_fread(f, buffer.data(), buffer.size());
        end = got > 0 ? size_t(got) : 0;
        return end == 0;
    }
    template <class T> T num()
    {
        need(sizeof(T));
        T v;
        std::memcpy(&v, buffer.data() + begin, sizeof v);
        begin += sizeof v;
        return v;
    }
    const char *bytes(size_t n)
    {
        need(n);
        const char *p = buffer.data() + begin;
        begin += n;
        return p;
    }
    std::string text()
    {
        const unsigned short n = num<unsigned short>();
        return std::string(bytes(n), n);
    }

private:
    zip_file_t *f;
    std::vector<char> buffer;
    size_t begin = 0, end = 0;
};

// Windows-1252 to UTF-8.
void utf8(const char *s, size_t n, std::string &out)
{
    static const unsigned short high[32] = {0x20AC, 0x0081, 0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021,
                                            0x02C6, 0x2030, 0x0160, 0x2039, 0x0152, 0x008D, 0x017D, 0x008F,
                                            0x0090, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022, 0x2013, 0x2014,
                                            0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0x009D, 0x017E, 0x0178};
    out.clear();
    for (size_t i = 0; i < n; ++i) {
        unsigned cp = (unsigned char)s[i];
        if (cp >= 0x80 && cp < 0xA0)
            cp = high[cp - 0x80];
        if (cp < 0x80) {
            out += char(cp);
        } else if (cp < 0x800) {
            out += char(0xC0 | (cp >> 6));
            out += char(0x80 | (cp & 0x3F));
        } else {
            out += char(0xE0 | (cp >> 12));
            out += char(0x80 | ((cp >> 6) & 0x3F));
            out += char(0x80 | (cp & 0x3F));
        }
    }
}

void civilFromDays(long long z, int &y, int &m, int &d)
{
    z += 719468;
    const long long era = (z >= 0 ? z : z - 146096) / 146097;
    const unsigned doe = unsigned(z - era * 146097);
    const unsigned yoe = (doe - doe / 1460 + doe / 36524 - doe / 146096) / 365;
    const long long yy = (long long)yoe + era * 400;
    const unsigned doy = doe - (365 * yoe + yoe / 4 - yoe / 100);
    const unsigned mp = (5 * doy + 2) / 153;
    d = int(doy - (153 * mp + 2) / 5 + 1);
    m = int(mp < 10 ? mp + 3 : mp - 9);
    y = int(yy + (m <= 2));
}

// An OLE date as the engine stores a datetime: "yyyy-mm-dd hh:mm:ss.mmm".
// Before the zero day the fraction is still the time of that day.
std::string storedDate(double serial)
{
    const double whole = std::trunc(serial);
    const long long day = (long long)whole;
    const long long rest = std::llround(std::fabs(serial - whole) * 86400000.0);
    int y, m, d;
    civilFromDays(day - 25569, y, m, d); // 30-12-1899 is 25,569 days before 1970
    char out[32];
    std::snprintf(out, sizeof out, "%04d-%02d-%02d %02d:%02d:%02d.%03d", y, m, d, int(rest / 3600000), int(rest / 60000 % 60),
                  int(rest / 1000 % 60), int(rest % 1000));
    return out;
}

// A numeric or decimal column as the company keeps it: a count of 10^-scale
// in 64 bits up to 18 digits, past them the count plus 10^38 in 39 digits.
struct KeptNumeric {
    bool numeric = false;
    int precision = 0;
    int scale = 0;
};

void bindDecimal(sqlite3_stmt *st, int index, const KeptNumeric &column, int scale, bool negative,
                 unsigned __int128 magnitude)
{
    const int kept = column.numeric ? column.scale : 0;
    for (int k = scale; k < kept; ++k)
        magnitude *= 10;
    for (int k = kept; k < scale; ++k)
        magnitude /= 10;
    if (!column.numeric || column.precision <= 18) {
        const long long count = (long long)magnitude;
        sqlite3_bind_int64(st, index, negative ? -count : count);
        return;
    }
    unsigned __int128 key = 1;
    for (int k = 0; k < 38; ++k)
        key *= 10;
    key = negative ? key - magnitude : key + magnitude;
    char digits[40];
    for (int k = 38; k >= 0; --k) {
        digits[k] = char('0' + int(key % 10));
        key /= 10;
    }
    sqlite3_bind_text(st, index, digits, 39, SQLITE_TRANSIENT);
}

void reference(sqlite3 *db, const std::string &zipPath)
{
    int error = 0;
    zip_t *z = zip_open(zipPath.c_str(), ZIP_RDONLY, &error);
    std::string text;
    for (zip_int64_t i = 0, n = zip_get_num_entries(z, 0); i < n; ++i) {
        const std::string name = zip_get_name(z, zip_uint64_t(i), 0);
        if (name.size() < 13 || name.compare(0, 8, "Pravenor") != 0 || name.compare(name.size() - 4, 4, ".dat") != 0)
            continue;
        const std::string table = name.substr(8, name.size() - 12);
        Entry e(z, zip_uint64_t(i));
        const int columns = e.num<short>();
        std::vector<KeptNumeric> numerics;
        std::string sql = "INSERT INTO \"" + table + "\" (";
        std::string marks;
        for (int c = 0; c < columns; ++c) {
            const std::string col = e.text();
            std::string type = e.text();
            for (char &ch : type)
                ch = char(std::tolower((unsigned char)ch));
            const int precision = e.num<int>();
            const int scale = e.num<int>();
            numerics.push_back({type.rfind("numeric", 0) == 0 || type.rfind("decimal", 0) == 0, precision, scale});
            sql += (c ? ", \"" : "\"") + col + "\"";
            marks += c ? ", ?" : "?";
        }
        sql += ") VALUES (" + marks + ")";
        sqlite3_exec(db, "BEGIN", nullptr, nullptr, nullptr);
        sqlite3_exec(db, ("DELETE FROM \"" + table + "\"").c_str(), nullptr, nullptr, nullptr);
        sqlite3_stmt *st = nullptr;
        sqlite3_prepare_v2(db, sql.c_str(), -1, &st, nullptr);
        while (columns > 0 && !e.atEnd()) {
            for (int c = 1; c <= columns; ++c) {
                e.text(); // the field's name
                const short tag = e.num<short>();
                switch (tag) {
                case 0: case 1: sqlite3_bind_null(st, c); break;
                case 2: sqlite3_bind_int64(st, c, e.num<short>()); break;
                case 3: sqlite3_bind_int64(st, c, e.num<int>()); break;
                case 4: sqlite3_bind_double(st, c, double(e.num<float>())); break;
                case 5: sqlite3_bind_double(st, c, e.num<double>()); break;
                case 6: wd::bench::bindMoney(st, c, wd::Currency::fromScaled(e.num<long long>())); break;
                case 7: {
                    const std::string d = storedDate(e.num<double>());
                    sqlite3_bind_text(st, c, d.c_str(), int(d.size()), SQLITE_TRANSIENT);
                    break;
                }
                case 8: {
                    const unsigned short n8 = e.num<unsigned short>();
                    utf8(e.bytes(n8), n8, text);
                    sqlite3_bind_text(st, c, text.c_str(), int(text.size()), SQLITE_TRANSIENT);
                    break;
                }
                case 11: sqlite3_bind_int64(st, c, e.num<short>() != 0 ? 1 : 0); break;
                case 14: {
                    const int scale = e.num<unsigned char>();
                    const bool negative = e.num<unsigned char>() != 0;
                    const unsigned high = e.num<unsigned>();
                    const unsigned long long low = e.num<unsigned long long>();
                    bindDecimal(st, c, numerics[size_t(c - 1)], scale, negative,
                                ((unsigned __int128)high << 64) | low);
                    break;
                }
                case 17: sqlite3_bind_int64(st, c, e.num<unsigned char>()); break;
                case 8209: {
                    e.num<short>();
                    const int count = e.num<int>();
                    e.num<int>();
                    sqlite3_bind_blob(st, c, e.bytes(size_t(count)), count, SQLITE_TRANSIENT);
                    break;
                }
                default: std::abort();
                }
                e.num<short>(); // the ADO type
            }
            sqlite3_step(st);
            sqlite3_reset(st);
        }
        sqlite3_finalize(st);
        sqlite3_exec(db, "COMMIT", nullptr, nullptr, nullptr);
    }
    zip_close(z);
}

// Every row of every table but its identity, as SQLite keeps it, for the check.
std::string everything(sqlite3 *db)
{
    std::string out;
    for (const std::string &table : wd::bench::column(db, "SELECT DISTINCT table_name FROM __wd_columns ORDER BY table_name")) {
        std::string cols;
        for (const std::string &c : wd::bench::column(db, "SELECT column_name FROM __wd_columns WHERE table_name = '" + table
                                                              + "' AND is_identity = 0 ORDER BY ordinal"))
            cols += (cols.empty() ? "quote(\"" : ") || '|' || quote(\"") + c + "\"";
        if (cols.empty())
            continue;
        for (const std::string &r : wd::bench::column(db, "SELECT " + cols + ") FROM \"" + table + "\" ORDER BY rowid"))
            out += table + ":" + r + "\n";
    }
    return out;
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
    const QString zip = dir.filePath(QStringLiteral("ExportVEVODED0001.zip"));
    {
        backup::CImportExportXML x;
        configura(x, company.server.adminPassword);
        x.setStripExcludeTables(QStringLiteral("lock,dtproperties"));
        x.setZipFileName(zip);
        if (!x.ExportDataBin(false))
            return 1;
    }
    // The reference's copy of the database.
    sqlite3_wal_checkpoint_v2(company.direct, "main", SQLITE_CHECKPOINT_TRUNCATE, nullptr, nullptr);
    const QString copia = dir.filePath(QStringLiteral("referencia.sqlite"));
    QFile::copy(QDir(company.server.folder).filePath(QStringLiteral("Pravenor0001.sqlite")), copia);
    sqlite3 *ref = company.open(copia);
    const auto ours = [&] {
        backup::CImportExportXML x;
        configura(x, company.server.adminPassword);
        x.setStripExcludeTables(QStringLiteral("Lock,dtproperties,"));
        x.setZipFileName(zip);
        const backup::ResultadoTransferencia r = x.ImportDataBin(false, true);
        if (!r) {
            std::fprintf(stderr, "restore failed: %s\n", qPrintable(r.descricao));
            std::exit(1);
        }
    };
    const auto theirs = [&] { reference(ref, zip.toStdString()); };
    ours();
    theirs();
    if (everything(company.direct) != everything(ref)) {
        std::fprintf(stderr, "the two sides restored other rows\n");
        return 1;
    }
    bench::compare("backup.restore_movproduto_1m", 1, ours, theirs, "rows=" + std::to_string(rows));
    sqlite3_close(ref);
    return 0;
}
