// A text a recordset opens is read whole as a table when it is a bare table
// name: blanks, names or bracketed names joined by dots, blanks; not one of
// the words that begin a statement. The pattern below is the rule as the
// provider states it; the reading must agree with it on every text.

#include "platform/db/ado/ado_private.h"

#include <QRegularExpression>

#include <gtest/gtest.h>

namespace {

bool byThePattern(const QString &source)
{
    static const QRegularExpression name(QStringLiteral(
        R"(^\s*(\[[^\]]+\]|[A-Za-z_#][\w#$@]*)(\.(\[[^\]]+\]|[A-Za-z_#][\w#$@]*))*\s*$)"));
    static const QRegularExpression keyword(QStringLiteral(R"(^\s*(select|exec|execute|with|use)\s*$)"),
                                            QRegularExpression::CaseInsensitiveOption);
    return name.match(source).hasMatch() && !keyword.match(source).hasMatch();
}

TEST(AdoBareTableName, EveryTextIsReadAsThePatternReadsIt)
{
    const char *const texts[] = {
        "Clientes", " Clientes ", "\tdbo.Clientes\r\n", "[Clientes]", "[dbo].[Clientes]", "Master..SysLogins",
        "Pravenor0001.dbo.Produtos", "#Temp", "##Global", "_x", "a$b@c#", "[My Table]", "[a.b]", "[a]]b]", "[]",
        "[", "]", "[a", "a]", "dbo.", ".dbo", "a..", "9abc", "$abc", "@x", "a b", "a(b)", "a,b", "a-b", "a;", "",
        " ", "select", " SELECT ", "Exec", "execute", "with", "use", "Use ", "selects", "dbo.select", "[select]",
        "select * from Clientes", "Select Codigo from Clientes where Codigo='C1'", "exec sp_who",
        "Produtos With (NoLock)", "[Pro\ndutos]", "T\x0bX", "T\x0b", "\x0c\x0bT",
        // Beyond plain ASCII the pattern's own reading holds.
        "Ação", "[Ação]", "dbo.[Nº]", "T\xc2\xa0", "\xc2\xa0T", "Nº",
        // Texts past ASCII decided by their first characters, or late, or by the odd letter.
        "select * from Ação", "Ação b", "a b Ç", "Ç", "dbo.Ação ", "[Ação].dbo x", "T\xc2\xa0X", "T\xe2\x80\x83",
        "\xe2\x80\x83select", "\xc5\xbf" "elect", "Ação.[Nº].x", "a.\xc3\x87", "[x]\xc3\x87", "x;\xc3\x87",
    };
    for (const char *text : texts) {
        const QString source = QString::fromUtf8(text);
        EXPECT_EQ(wd::ado::detail::isBareTableName(source), byThePattern(source)) << text;
    }
}

} // namespace
