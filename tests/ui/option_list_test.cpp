/*
 * Checks the parser that turns "key:description;" text into entries, without any control. One form
 * returns the entries; the other fills a list owned by the caller, which still holds the entries
 * read before an error.
 */
#include "platform/runtime/rt_error.h"
#include "ui/controls/option_list.h"
#include "ui/listview/clistview_manager.h"

#include <gtest/gtest.h>

namespace {

using wd::ui::OptionEntry;

struct OptionCase {
    const char *text;
    // Empty means no entries; a single entry with both parts empty would read "=".
    const char *expected; // "key=description|..."
};

QString joined(const QList<OptionEntry> &entries)
{
    QStringList out;
    for (const OptionEntry &e : entries)
        out << e.key + QLatin1Char('=') + e.description;
    return out.join(QLatin1Char('|'));
}

TEST(OptionList, EntriesEndWithSemicolonKeyUpToFirstColon)
{
    const OptionCase cases[] = {
        {"Sede:Sede;Pólo:Pólo;Cliente:Cliente;", "Sede=Sede|Pólo=Pólo|Cliente=Cliente"},
        {"A:Alfa;B:Beta", "A=Alfa"}, // text after the last ";" is no entry
        {"0:Não Afecta;-1:Subtrai;", "0=Não Afecta|-1=Subtrai"},
        {"h:10:30;:vazia;x:;", "h=10:30|=vazia|x="},
        {"", ""},
        {"abc", ""},
    };
    for (const OptionCase &c : cases) {
        SCOPED_TRACE(c.text);
        EXPECT_EQ(joined(wd::ui::parseOptionList(QString::fromUtf8(c.text))), QString::fromUtf8(c.expected));
    }
}

TEST(OptionList, EntryWithoutColonIsErrorFiveKeepingThoseBefore)
{
    // Nothing between two semicolons also counts as an entry without a colon, and parsing stops
    // there, so "z:Z" is not added.
    for (const char *text : {"ok:Bom;abc;", "ok:Bom;;z:Z;"}) {
        SCOPED_TRACE(text);
        // Declared outside the try block so that the partial result outlives the exception.
        QList<OptionEntry> entries;
        try {
            wd::ui::parseOptionList(QString::fromUtf8(text), entries);
            ADD_FAILURE() << "entry without a colon";
        } catch (const wd::RtError &e) {
            EXPECT_EQ(e.number(), 5);
        }
        EXPECT_EQ(joined(entries), QStringLiteral("ok=Bom"));
    }
    // The list manager reads its option columns the same way.
    EXPECT_THROW(wd::ui::CListViewManager::parseOptions(QStringLiteral("1:Soma;Subtrai;")), wd::RtError);
}

} // namespace
