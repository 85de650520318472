/*
 * Checks the text that buildConnectionText hands to an ODBC driver, from two sides. Whole texts
 * are compared literally for each form of server name and login, which fixes the order of the
 * keywords as well as their values. Awkward values are read back through parseConnectionText
 * instead, so a value that breaks out of its place shows up as a changed, repeated or extra
 * keyword. The other cases cover the masked form, attributes given in the options, and input that
 * must end in a DbError. Everything works on strings and no connection is opened.
 */
#include "platform/db/odbc/odbc_connection_text.h"
#include "platform/db/odbc/odbc_engine.h"

#include <gtest/gtest.h>

#include <QMap>

namespace odbc_connection_text_test {
namespace {

using wd::db::ConnectionParams;
using wd::db::OdbcOptions;
using wd::db::odbc::buildConnectionText;
using wd::db::odbc::PasswordInText;

// Reads a connection text back as a driver does: KEY=value or KEY={value}
// with "}}" standing for "}". Fails the test on anything malformed.
QMap<QString, QString> parseConnectionText(const QString &text)
{
    QMap<QString, QString> pairs;
    qsizetype i = 0;
    while (i < text.size()) {
        const qsizetype eq = text.indexOf(QLatin1Char('='), i);
        EXPECT_GT(eq, i) << text.toStdString();
        // EXPECT_GT only records a failure, so this return is what ends the loop. With no '='
        // left, eq is -1 and i = eq + 1 would start again from 0 for ever.
        if (eq <= i)
            return pairs;
        // Keywords are compared without regard to case, so they are folded here and the tests look
        // up "UID", "PWD" and "DATABASE".
        const QString key = text.mid(i, eq - i).toUpper();
        i = eq + 1;
        QString value;
        if (i < text.size() && text.at(i) == QLatin1Char('{')) {
            ++i;
            for (;;) {
                EXPECT_LT(i, text.size()) << "unterminated braces: " << text.toStdString();
                // The check above does not stop the function either, and at() must not be called
                // past the end.
                if (i >= text.size())
                    return pairs;
                if (text.at(i) == QLatin1Char('}')) {
                    // A doubled brace is one literal brace and a single one closes the value:
                    // "{a;b}}c}" reads as "a;b}c".
                    if (i + 1 < text.size() && text.at(i + 1) == QLatin1Char('}')) {
                        value += QLatin1Char('}');
                        i += 2;
                        continue;
                    }
                    ++i;
                    break;
                }
                value += text.at(i++);
            }
        } else {
            // Without braces the value ends at the next ';' or at the end of the text, so "PWD=;"
            // gives an empty value.
            const qsizetype semi = text.indexOf(QLatin1Char(';'), i);
            const qsizetype end = semi < 0 ? text.size() : semi;
            value = text.mid(i, end - i);
            i = end;
        }
        // insert() would silently replace an earlier value, so a repeated keyword has to be caught
        // before it.
        EXPECT_FALSE(pairs.contains(key)) << "key twice: " << key.toStdString();
        pairs.insert(key, value);
        if (i < text.size()) {
            // This matters after a braced value, where stray text could follow the closing brace,
            // as in "{a}b". The step forward is taken even on a mismatch, so the loop always
            // advances.
            EXPECT_EQ(text.at(i), QLatin1Char(';')) << text.toStdString();
            ++i;
        }
    }
    return pairs;
}

// Database and user are fixed, so a case that differs only in server or password differs only
// there in the expected text.
ConnectionParams sqlLogin(const QString &server, const QString &password)
{
    ConnectionParams p;
    p.server = server;
    p.database = QStringLiteral("Pravenor001");
    p.userId = QStringLiteral("sa");
    p.password = password;
    return p;
}

struct TextCase {
    const char *what;
    ConnectionParams params;
    const char *expected;
};

// The server name is taken apart: a part after the comma becomes Port, the "tcp:" prefix goes,
// "(local)" becomes localhost, and an instance name stays attached by its backslash. Braces appear
// only around values that need them, so "x" stays bare while "a;b}c" becomes {a;b}}c}. A change in
// the order of the keywords fails these cases too.
TEST(OdbcConnectionText, BuildsTheTextForEachFormOfConnection)
{
    // The user and password are filled in on purpose: with integrated security neither UID nor PWD
    // may appear, only Trusted_Connection.
    ConnectionParams integrated = sqlLogin(QStringLiteral("SRV01"), QStringLiteral("ignored"));
    integrated.integratedSecurity = true;
    ConnectionParams withApp = sqlLogin(QStringLiteral("SRV01"), QStringLiteral("x"));
    withApp.applicationName = QStringLiteral("WDomvar");

    const TextCase cases[] = {
        {"plain SQL login", sqlLogin(QStringLiteral("SRV01"), QStringLiteral("x")),
         "Driver={FreeTDS};Server=SRV01;Database=Pravenor001;UID=sa;PWD=x;TDS_Version=auto;ClientCharset=UTF-8;TextSize=2147483647;"},
        {"host and port", sqlLogin(QStringLiteral("srv.local,1500"), QStringLiteral("x")),
         "Driver={FreeTDS};Server=srv.local;Port=1500;Database=Pravenor001;UID=sa;PWD=x;TDS_Version=auto;ClientCharset=UTF-8;TextSize=2147483647;"},
        {"named instance", sqlLogin(QStringLiteral("SRV01\\SQLEXPRESS"), QStringLiteral("x")),
         "Driver={FreeTDS};Server=SRV01\\SQLEXPRESS;Database=Pravenor001;UID=sa;PWD=x;TDS_Version=auto;ClientCharset=UTF-8;TextSize=2147483647;"},
        {"tcp prefix and port", sqlLogin(QStringLiteral("tcp:10.0.0.5,1433"), QStringLiteral("x")),
         "Driver={FreeTDS};Server=10.0.0.5;Port=1433;Database=Pravenor001;UID=sa;PWD=x;TDS_Version=auto;ClientCharset=UTF-8;TextSize=2147483647;"},
        {"local server", sqlLogin(QStringLiteral("(local)"), QStringLiteral("x")),
         "Driver={FreeTDS};Server=localhost;Database=Pravenor001;UID=sa;PWD=x;TDS_Version=auto;ClientCharset=UTF-8;TextSize=2147483647;"},
        {"password with ; and }", sqlLogin(QStringLiteral("SRV01"), QStringLiteral("a;b}c")),
         "Driver={FreeTDS};Server=SRV01;Database=Pravenor001;UID=sa;PWD={a;b}}c};TDS_Version=auto;ClientCharset=UTF-8;TextSize=2147483647;"},
        {"password with blanks at the ends", sqlLogin(QStringLiteral("SRV01"), QStringLiteral(" pw ")),
         "Driver={FreeTDS};Server=SRV01;Database=Pravenor001;UID=sa;PWD={ pw };TDS_Version=auto;ClientCharset=UTF-8;TextSize=2147483647;"},
        {"integrated security", integrated,
         "Driver={FreeTDS};Server=SRV01;Database=Pravenor001;Trusted_Connection=Yes;TDS_Version=auto;ClientCharset=UTF-8;TextSize=2147483647;"},
        {"application name", withApp,
         "Driver={FreeTDS};Server=SRV01;Database=Pravenor001;UID=sa;PWD=x;TDS_Version=auto;APP=WDomvar;ClientCharset=UTF-8;TextSize=2147483647;"},
    };
    for (const TextCase &c : cases)
        EXPECT_EQ(buildConnectionText(c.params, OdbcOptions{}).toStdString(), c.expected) << c.what;
}

// Each value is a password that would end early, open a brace or start a new keyword if it were
// written as it stands. It goes into user and database as well, since all three need the same
// quoting.
TEST(OdbcConnectionText, EveryValueReadsBackWhole)
{
    const QString values[] = {
        QStringLiteral("a;PWD=b"), QStringLiteral("}"), QStringLiteral("{"), QStringLiteral("}}"),
        QStringLiteral("{x}"), QStringLiteral("a=b"), QStringLiteral(" a b "), QStringLiteral("çãõ€"),
        QStringLiteral("p@ss!(1),*?[]"), QStringLiteral(""), QStringLiteral(";;}{;"),
    };
    for (const QString &value : values) {
        ConnectionParams p = sqlLogin(QStringLiteral("SRV01"), value);
        // An empty value is tried as the password only; user and database then get ordinary names.
        p.userId = value.isEmpty() ? QStringLiteral("sa") : value;
        p.database = value.isEmpty() ? QStringLiteral("db") : value;
        const QMap<QString, QString> pairs = parseConnectionText(buildConnectionText(p, OdbcOptions{}));
        EXPECT_EQ(pairs.value(QStringLiteral("PWD")), value) << value.toStdString();
        EXPECT_EQ(pairs.value(QStringLiteral("UID")), p.userId) << value.toStdString();
        EXPECT_EQ(pairs.value(QStringLiteral("DATABASE")), p.database) << value.toStdString();
        // The eight are Driver, Server, Database, UID, PWD, TDS_Version, ClientCharset and
        // TextSize. Reading the values back is not enough, because part of a value could also have
        // become a ninth keyword.
        EXPECT_EQ(pairs.size(), 8) << "a value added a keyword: " << value.toStdString();
    }
}

// The password holds a ';' so that a mask applied to only part of a quoted value would leave a
// remainder. The mask is the same {***} whatever the password is.
TEST(OdbcConnectionText, MaskedTextHoldsNoPassword)
{
    const ConnectionParams p = sqlLogin(QStringLiteral("SRV01"), QStringLiteral("S3gredo;x"));
    const QString masked = buildConnectionText(p, OdbcOptions{}, PasswordInText::Masked);
    EXPECT_FALSE(masked.contains(QStringLiteral("S3gredo")));
    EXPECT_TRUE(masked.contains(QStringLiteral("PWD={***};"))) << masked.toStdString();
}

// Database from the options takes the place of the one in the parameters, so the keyword occurs
// once, and Timeout, which has no counterpart, is added. With server, user and TDS version empty,
// their keywords are left out rather than written with no value.
TEST(OdbcConnectionText, ExtraAttributesReplaceTheEnginesOwn)
{
    OdbcOptions options;
    options.driver = QStringLiteral("SQLite3");
    options.tdsVersion.clear();
    options.extraAttributes = {{QStringLiteral("Database"), QStringLiteral("/tmp/a b;c.db")},
                               {QStringLiteral("Timeout"), QStringLiteral("2000")}};
    ConnectionParams p;
    p.database = QStringLiteral("Pravenor001");
    EXPECT_EQ(buildConnectionText(p, options).toStdString(), "Driver={SQLite3};Database={/tmp/a b;c.db};Timeout=2000;");
}

TEST(OdbcConnectionText, RefusesWhatNoDriverCanReceiveWithoutShowingThePassword)
{
    // The secret part stands after the NUL, so an error that quoted the rest of the value would
    // reveal it.
    const ConnectionParams nul = sqlLogin(QStringLiteral("SRV01"), QStringLiteral("abc") + QChar(0) + QStringLiteral("S3gredo"));
    try {
        buildConnectionText(nul, OdbcOptions{});
        FAIL() << "a NUL was accepted";
    } catch (const wd::db::DbError &e) {
        EXPECT_EQ(e.first().hresult, -2147467259);
        EXPECT_FALSE(e.first().description.contains(QStringLiteral("S3gredo")));
    }

    // Braces protect values, not keywords: a key written as "X;PWD" would set a PWD of its own, so
    // it has to be refused.
    OdbcOptions badKey;
    badKey.extraAttributes = {{QStringLiteral("X;PWD"), QStringLiteral("1")}};
    EXPECT_THROW(buildConnectionText(sqlLogin(QStringLiteral("SRV01"), QStringLiteral("x")), badKey), wd::db::DbError);
}

} // namespace
} // namespace odbc_connection_text_test
