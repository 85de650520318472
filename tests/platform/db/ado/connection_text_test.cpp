/*
 * Checks how a connection string is broken into provider, login, timeout and flag values, how
 * malformed strings are refused, and how passwords are taken out of one. Tables of texts go
 * through ConnectionText::parse and the results are compared field by field; the refusal cases
 * look at the error raised instead. The last test covers connectionTextWithoutSecrets and feeds
 * one of its results back to parse, so the two must agree on quoting. No engine is registered, so
 * nothing here opens a connection.
 */
#include "platform/db/ado/connection_text.h"

#include "ado_test_util.h"

#include <gtest/gtest.h>

namespace wd::ado {

namespace connection_text_tests {

// Expected values for one text. A key the text leaves out is written as "" or false, so a case
// cannot tell an absent password from an empty one such as Password=''.
struct ParseCase {
    const char *text;
    const char *provider;
    const char *server;
    const char *database;
    const char *user;
    const char *password;
    bool integrated;
    int oleDbServices; // 0 when absent
};

const ParseCase kParseCases[] = {
    {"Provider=SQLOLEDB.1;Persist Security Info=False;User ID=sa;Initial Catalog=Pravenor0001;Data Source=SERVIDOR",
     "SQLOLEDB.1", "SERVIDOR", "Pravenor0001", "sa", "", false, 0},
    {"OLE DB Services=-2;Provider=SQLOLEDB.1;Persist Security Info=False;User ID=sa;Initial Catalog=Pravenor0001;Data Source=SERVIDOR",
     "SQLOLEDB.1", "SERVIDOR", "Pravenor0001", "sa", "", false, -2},
    {"Provider=SQLOLEDB.1;Integrated Security=SSPI;Persist Security Info=False;Initial Catalog=QueltComNet;Data Source=SRV\\SQL2005",
     "SQLOLEDB.1", "SRV\\SQL2005", "QueltComNet", "", "", true, 0},
    // Quoted values: ";" inside, doubled quotes, the other quote kept as it is.
    {"Provider=SQLOLEDB;Password=\"a;b\"\"c\";Data Source='o ''servidor''';User ID=\"it's\"",
     "SQLOLEDB", "o 'servidor'", "", "it's", "a;b\"c", false, 0},
    // Keys without regard to case or blanks; plain values trimmed; stray ";".
    {" ;; data source = SRV ; INITIAL   CATALOG=Db ; user id=u;", "", "SRV", "Db", "u", "", false, 0},
    // Synonyms.
    {"Server=S;Database=D;UID=u;PWD=p w;Trusted_Connection=no", "", "S", "D", "u", "p w", false, 0},
    {"Data Source=S;Integrated Security=true", "", "S", "", "", "", true, 0},
    // An empty quoted value and a value holding "=".
    {"Data Source=S;Password='';Initial Catalog=a=b", "", "S", "a=b", "", "", false, 0},
};

TEST(ConnectionText, ReadsEveryKeyOfTheTextsAsAdoWritesThem)
{
    for (const ParseCase &c : kParseCases) {
        SCOPED_TRACE(c.text);
        const ConnectionText t = ConnectionText::parse(QString::fromUtf8(c.text));
        EXPECT_EQ(t.provider, QString::fromUtf8(c.provider));
        EXPECT_EQ(t.params.server, QString::fromUtf8(c.server));
        EXPECT_EQ(t.params.database, QString::fromUtf8(c.database));
        EXPECT_EQ(t.params.userId, QString::fromUtf8(c.user));
        EXPECT_EQ(t.params.password, QString::fromUtf8(c.password));
        EXPECT_EQ(t.params.integratedSecurity, c.integrated);
        // Absent and 0 look the same after value_or(0). The case with -2 is the one that shows the
        // key is really read.
        EXPECT_EQ(t.oleDbServices.value_or(0), c.oleDbServices);
    }
}

TEST(ConnectionText, ReadsTimeoutsAndSecurityFlags)
{
    const ConnectionText t = ConnectionText::parse(
        QStringLiteral("Data Source=S;Connect Timeout=45;Persist Security Info=True;Application Name=WDomvar"));
    EXPECT_EQ(t.params.connectionTimeout, 45);
    EXPECT_TRUE(t.persistSecurityInfo);
    EXPECT_EQ(t.params.applicationName, QStringLiteral("WDomvar"));
}

TEST(ConnectionText, RefusesMalformedTexts)
{
    const char *bad[] = {
        "Data Source=S;Password=\"abc",    // unterminated quote
        "Data Source=S;Password=\"a\"b",   // text after the closing quote
        "Data Source",                      // no "="
        "=S",                               // no key
        "Data Source=S;Connect Timeout=x",  // not a number
        "Integrated Security=maybe",
    };
    for (const char *text : bad) {
        // The parsed value is dropped, since only the raised error matters here.
        const auto e = wd::test::raisedError([&] { ConnectionText::parse(QString::fromUtf8(text)); });
        ASSERT_TRUE(e.has_value()) << text;
        EXPECT_EQ(e->number(), -2147217805) << text;
        // The first case carries an unfinished password, abc. A message that quoted the bad text
        // would carry the password along with it.
        EXPECT_FALSE(e->description().contains(QStringLiteral("abc"))) << text;
    }
}

TEST(ConnectionText, WithoutSecretsDropsEveryPasswordAndKeepsTheRest)
{
    // Both spellings of the password key go, and 'x;y' has to go whole: a cut at its inner ";"
    // would leave y' behind. Data Source keeps its quotes, because S;1 without them would read as
    // two parts.
    EXPECT_EQ(connectionTextWithoutSecrets(QStringLiteral(
                  "Provider=SQLOLEDB.1;Password=segredo;User ID=sa;PWD='x;y';Data Source=\"S;1\"")),
              QStringLiteral("Provider=SQLOLEDB.1;User ID=sa;Data Source=\"S;1\""));
    // A text that does not parse may hold a password: nothing of it is shown.
    EXPECT_EQ(connectionTextWithoutSecrets(QStringLiteral("Password=\"segredo")), QString());
    // What it gives back parses to the same values.
    const QString shown = connectionTextWithoutSecrets(QStringLiteral("Data Source=' a''b ';User ID=u"));
    // The blanks belong to the value, which was quoted. Given back unquoted it would be trimmed on
    // the next parse and come out as "a'b".
    EXPECT_EQ(ConnectionText::parse(shown).params.server, QStringLiteral(" a'b "));
}

} // namespace connection_text_tests

} // namespace wd::ado
