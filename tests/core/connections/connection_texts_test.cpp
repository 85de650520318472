/*
 * Pins the OLE DB connection text for SQL Server built from a type, a server, a database, a login
 * and a pooling flag, and the database names made from a company code. The texts are compared
 * whole, so the order of the attributes and their spelling count as much as the values. One test
 * reads the text back with the parser instead, to see where each value ends up.
 */
#include "core/connections/connection_texts.h"

#include "platform/db/ado/connection_text.h"

#include <gtest/gtest.h>

namespace {

TEST(ConnectionTexts, ByTypeAndPooling)
{
    struct Case {
        const char *type;
        bool pooling;
        const char *expected;
    };
    // The type is matched without regard to case or outer blanks, so "sql" and " SQL " both act as
    // "SQL", and an unknown or empty type gives an empty text. "Win" leaves out the login although
    // "sa" is passed, and has no OLE DB Services prefix although its flag is true; with "SQL" the
    // flag adds that prefix.
    const Case cases[] = {
        {"SQL", false,
         "Provider=SQLOLEDB.1;Persist Security Info=False;User ID=sa;Initial Catalog=Pravenor0001;Data Source=SRV"},
        {"sql", true,
         "OLE DB Services=-2;Provider=SQLOLEDB.1;Persist Security Info=False;User ID=sa;Initial "
         "Catalog=Pravenor0001;Data Source=SRV"},
        {" SQL ", false,
         "Provider=SQLOLEDB.1;Persist Security Info=False;User ID=sa;Initial Catalog=Pravenor0001;Data Source=SRV"},
        {"Win", true,
         "Provider=SQLOLEDB.1;Integrated Security=SSPI;Persist Security Info=False;Initial "
         "Catalog=Pravenor0001;Data Source=SRV"},
        {"XPTO", false, ""},
        {"", false, ""},
    };
    for (const Case &c : cases)
        EXPECT_EQ(wd::connectionTextFor(QString::fromLatin1(c.type), QStringLiteral("SRV"),
                                        QStringLiteral("Pravenor0001"), QStringLiteral("sa"), c.pooling),
                  QString::fromLatin1(c.expected))
            << c.type;
}

// Asked again and again as lines of a document open their connections: each
// text follows what it is asked with, one value changed at a time and back.
TEST(ConnectionTexts, RepeatedAsksFollowEveryValue)
{
    struct Case {
        const char *server, *database, *login;
        bool pooling;
        const char *expected;
    };
    // The order of the rows matters. The second repeats the first, the next ones change the
    // server, the database, the login and the flag, and the last returns to the first set. A text
    // kept from an earlier call and matched on only some of the values would fail at one of these
    // steps.
    const Case cases[] = {
        {"SRV", "Pravenor0001", "sa", false,
         "Provider=SQLOLEDB.1;Persist Security Info=False;User ID=sa;Initial Catalog=Pravenor0001;Data Source=SRV"},
        {"SRV", "Pravenor0001", "sa", false,
         "Provider=SQLOLEDB.1;Persist Security Info=False;User ID=sa;Initial Catalog=Pravenor0001;Data Source=SRV"},
        {"SRV2", "Pravenor0001", "sa", false,
         "Provider=SQLOLEDB.1;Persist Security Info=False;User ID=sa;Initial Catalog=Pravenor0001;Data Source=SRV2"},
        {"SRV", "Pravenor0002", "sa", false,
         "Provider=SQLOLEDB.1;Persist Security Info=False;User ID=sa;Initial Catalog=Pravenor0002;Data Source=SRV"},
        {"SRV", "Pravenor0002", "Rui", false,
         "Provider=SQLOLEDB.1;Persist Security Info=False;User ID=Rui;Initial Catalog=Pravenor0002;Data Source=SRV"},
        {"SRV", "Pravenor0002", "Rui", true,
         "OLE DB Services=-2;Provider=SQLOLEDB.1;Persist Security Info=False;User ID=Rui;Initial "
         "Catalog=Pravenor0002;Data Source=SRV"},
        {"SRV", "Pravenor0001", "sa", false,
         "Provider=SQLOLEDB.1;Persist Security Info=False;User ID=sa;Initial Catalog=Pravenor0001;Data Source=SRV"},
    };
    // The type stays "SQL" because its text shows both the login and the pooling flag.
    for (const Case &c : cases)
        EXPECT_EQ(wd::connectionTextFor(QStringLiteral("SQL"), QString::fromLatin1(c.server), QString::fromLatin1(c.database),
                                        QString::fromLatin1(c.login), c.pooling),
                  QString::fromLatin1(c.expected));
}

TEST(ConnectionTexts, ValuesCannotAddAttributes)
{
    // Written without quoting, the semicolon in this login would end the User ID and start a
    // Password attribute.
    const QString text = wd::connectionTextFor(QStringLiteral("SQL"), QStringLiteral("SRV"),
                                               QStringLiteral("Pravenor0001"), QStringLiteral("sa;Password=x"), false);
    const auto parsed = wd::ado::ConnectionText::parse(text);
    EXPECT_EQ(parsed.params.userId, QStringLiteral("sa;Password=x"));
    EXPECT_TRUE(parsed.params.password.isEmpty());
    // Data Source stands after User ID in the text, so a right server shows that the login ended
    // where it should.
    EXPECT_EQ(parsed.params.server, QStringLiteral("SRV"));
}

TEST(ConnectionTexts, DatabaseNames)
{
    // The code is appended as text, which keeps its leading zeros.
    EXPECT_EQ(wd::companyDatabaseName(QStringLiteral("0001")), QStringLiteral("Pravenor0001"));
    EXPECT_EQ(wd::documentsDatabaseName(QStringLiteral("0001")), QStringLiteral("Pravenor0001_Docs"));
}

} // namespace
