#include "platform/db/sqlcmd/sqlcmd_output.h"

#include <gtest/gtest.h>

using wd::Variant;
using wd::db::ColumnInfo;

namespace {

// Rows handed out one by one, as an engine's result set does.
class CannedRows : public wd::db::ResultSet {
public:
    CannedRows(std::vector<ColumnInfo> columns, std::vector<std::vector<Variant>> rows)
        : m_columns(std::move(columns)), m_rows(std::move(rows)) {}
    const std::vector<ColumnInfo> &columns() const override { return m_columns; }
    bool fetch(std::vector<Variant> &row) override
    {
        if (m_next >= m_rows.size())
            return false;
        row = m_rows[m_next++];
        return true;
    }

private:
    std::vector<ColumnInfo> m_columns;
    std::vector<std::vector<Variant>> m_rows;
    size_t m_next = 0;
};

ColumnInfo column(const char *name)
{
    ColumnInfo c;
    c.name = QString::fromUtf8(name);
    return c;
}

} // namespace

TEST(SqlcmdOutput, DisplaysValuesAsTheServerToolDoes)
{
    struct Case { Variant value; const char *shown; };
    const Case cases[] = {
        {Variant::null(), "NULL"},
        {Variant(wd::Currency::fromScaled(125000)), "12.5000"},
        {Variant(wd::Currency::fromScaled(-1)), "-0.0001"},
        {Variant(true), "1"},
        {Variant(wd::Decimal(33750, 4)), "3.3750"}, // a decimal with its type's places
        {Variant(wd::Decimal(-5, 2)), "-0.05"},
        {Variant(wd::Decimal(7, 0)), "7"},
        {Variant(QStringLiteral("Olá")), "Olá"},
        {Variant(QByteArray("\x01\xAB", 2)), "0x01AB"},
        {Variant(wd::Date::fromDate(QDate(2026, 12, 16), QTime(9, 5, 7))), "2026-12-16 09:05:07.000"},
    };
    for (const Case &c : cases)
        EXPECT_EQ(wd::sqlcmd::displayValue(c.value), QString::fromUtf8(c.shown)) << c.shown;
}

TEST(SqlcmdOutput, HeadersDashesRowsAndCount)
{
    CannedRows rows({column("Codigo"), column("Nome")},
                    {{Variant(QStringLiteral("1")), Variant(QStringLiteral("Ana"))},
                     {Variant(QStringLiteral("22")), Variant::null()}});
    const QString out = wd::sqlcmd::formatResultSet(rows, {});
    EXPECT_EQ(out, QStringLiteral("Codigo Nome\n"
                                  "------ ----\n"
                                  "1      Ana \n"
                                  "22     NULL\n"
                                  "\n(2 rows affected)\n"));
}

TEST(SqlcmdOutput, NoHeadersSeparatorAndTrimmed)
{
    CannedRows rows({column("Codigo"), column("Nome")}, {{Variant(QStringLiteral("1")), Variant(QStringLiteral("Ana "))}});
    wd::sqlcmd::OutputStyle style;
    style.noHeaders = true;
    style.separator = QStringLiteral(",");
    style.trimTrailing = true;
    EXPECT_EQ(wd::sqlcmd::formatResultSet(rows, style), QStringLiteral("1,Ana\n\n(1 row affected)\n"));
}

TEST(SqlcmdOutput, ErrorsCarryTheirNativeNumber)
{
    wd::db::NativeError e;
    e.nativeError = 208;
    e.description = QStringLiteral("Invalid object name 'Nada'.");
    EXPECT_EQ(wd::sqlcmd::formatError(e), QStringLiteral("Msg 208, Level 16, State 1, Line 1\nInvalid object name 'Nada'.\n"));
}

// Each number with the level the server gives it.
TEST(SqlcmdOutput, ErrorsCarryTheServersLevelForTheirNumber)
{
    const std::pair<long, int> levels[] = {
        {2627, 14}, {2601, 14}, {18456, 14}, {926, 14},  {102, 15},  {105, 15}, {156, 15}, {195, 15}, {174, 15},
        {155, 15},  {208, 16},  {207, 16},   {8115, 16}, {8134, 16}, {245, 16}, {547, 16}, {515, 16}, {8152, 16},
        {50000, 16}, {40000, 16}, {3701, 11}, {4060, 11}, {824, 24},  {823, 24},
    };
    for (const auto &[number, level] : levels) {
        wd::db::NativeError e;
        e.nativeError = number;
        e.description = QStringLiteral("Texto.");
        EXPECT_EQ(wd::sqlcmd::formatError(e), QStringLiteral("Msg %1, Level %2, State 1, Line 1\nTexto.\n").arg(number).arg(level));
    }
}
