#include "platform/db/sqlcmd/sqlcmd_options.h"

#include <gtest/gtest.h>

using wd::sqlcmd::parseOptions;

namespace {
QStringList split(const char *line) { return QString::fromUtf8(line).split(QLatin1Char(' '), Qt::SkipEmptyParts); }
} // namespace

TEST(SqlcmdOptions, ReadsTheServerToolsLetters)
{
    const auto r = parseOptions(split("-S local -U sa -P segredo -d Pravenor0001 -Q x -h -1 -s , -W -b"), QString());
    ASSERT_TRUE(r.options) << r.error.toStdString();
    const auto &o = *r.options;
    EXPECT_EQ(o.server, "local");
    EXPECT_EQ(o.login, "sa");
    EXPECT_EQ(o.password, "segredo");
    EXPECT_EQ(o.database, "Pravenor0001");
    EXPECT_EQ(o.query, "x");
    EXPECT_TRUE(o.noHeaders);
    EXPECT_EQ(o.separator, ",");
    EXPECT_TRUE(o.trimTrailing);
    EXPECT_TRUE(o.exitOnError);
}

TEST(SqlcmdOptions, AttachedValuesAndTheEnvironmentPassword)
{
    const auto r = parseOptions(split("-Slocal -Usa -dmaster"), QStringLiteral("do-ambiente"));
    ASSERT_TRUE(r.options);
    EXPECT_EQ(r.options->server, "local");
    EXPECT_EQ(r.options->password, "do-ambiente");
    EXPECT_TRUE(r.options->passwordGiven);

    const auto explicitWins = parseOptions(split("-U sa -P dado"), QStringLiteral("do-ambiente"));
    EXPECT_EQ(explicitWins.options->password, "dado");
}

TEST(SqlcmdOptions, RefusesWhatItCannotDo)
{
    const char *bad[] = {"-Z", "-S", "-Q a -i b", "-E -U sa", "solto", "-h 5"};
    for (const char *line : bad) {
        const auto r = parseOptions(split(line), QString());
        EXPECT_FALSE(r.options) << line;
        EXPECT_FALSE(r.error.isEmpty()) << line;
    }
}
