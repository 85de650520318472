#include "server_fixture.h"

using wd::Variant;
using wd::db::AdoType;

namespace {

class CatalogueResult : public wd::test::ServerTest {};

TEST_F(CatalogueResult, XpMsverAsAResultSet)
{
    auto result = wd::db::server::toResultSet(server->xpMsver(QStringLiteral("ProductVersion")));
    ASSERT_EQ(result->columns().size(), 4u);
    EXPECT_EQ(result->columns()[3].name, QStringLiteral("Character_Value"));
    EXPECT_EQ(result->columns()[3].type, AdoType::VarWChar);
    EXPECT_EQ(result->columns()[3].definedSize, 255);
    EXPECT_EQ(result->columns()[2].type, AdoType::Integer);
    std::vector<Variant> row;
    ASSERT_TRUE(result->fetch(row));
    EXPECT_EQ(row[0].type(), Variant::Type::Long);
    EXPECT_EQ(row[1].toString(), QStringLiteral("ProductVersion"));
    EXPECT_EQ(row[3].toString(), QStringLiteral("11.0.7001.0"));
    EXPECT_FALSE(result->fetch(row));
}

TEST_F(CatalogueResult, TypesFollowTheDeclaredColumns)
{
    const auto logins = server->sysLogins();
    const auto values = logins.variantRow(0);
    const struct {
        const char *column;
        Variant::Type type;
        AdoType ado;
    } cases[] = {
        {"sid", Variant::Type::Bytes, AdoType::VarBinary},
        {"status", Variant::Type::Integer, AdoType::SmallInt},
        {"createdate", Variant::Type::Date, AdoType::DBTimeStamp},
        {"name", Variant::Type::String, AdoType::VarWChar},
        {"password", Variant::Type::Null, AdoType::VarWChar},
        {"sysadmin", Variant::Type::Long, AdoType::Integer},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.column);
        const int col = logins.column(QString::fromLatin1(c.column));
        ASSERT_GE(col, 0);
        EXPECT_EQ(values[size_t(col)].type(), c.type);
        EXPECT_EQ(logins.columnInfo(size_t(col)).type, c.ado);
    }
    EXPECT_EQ(logins.columnInfo(size_t(logins.column(QStringLiteral("name")))).definedSize, 128);
    EXPECT_EQ(values[size_t(logins.column(QStringLiteral("createdate")))].toDate().date(),
              logins.value(0, QStringLiteral("createdate")).toDateTime().date());
}

} // namespace
