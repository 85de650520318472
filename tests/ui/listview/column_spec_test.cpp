/*
 * Reads column specs, each a comma-separated caption, width, alignment, sort kind and field name,
 * and compares every part of the entry they give. Missing parts become empty, zero or left, so
 * even an empty spec gives one entry.
 */
#include "ui/listview/column_spec.h"

#include <gtest/gtest.h>

namespace {

using wd::forms::Alignment;

struct EntryCase {
    const char *spec;
    const char *caption;
    int width;
    Alignment alignment;
    const char *key;
    bool sortColumn;
    const char *field;
};

TEST(ColumnSpec, EntryFields)
{
    // "12x" keeps its leading digits as 12. D and 1 align right, but "Dir" does not. The field
    // name is trimmed and further parts are dropped. " DATA" still goes into the key as written,
    // yet gets no sort column.
    const EntryCase cases[] = {
        {"Val. Câmbio,1500,D,Valor", "Val. Câmbio", 1500, Alignment::Right, "Valor_Val. Câmbio", true, ""},
        {"Código,0,,,Codigo/", "Código", 0, Alignment::Left, "", false, "Codigo"},
        {"Tipo,1050,C,,Tipo", "Tipo", 1050, Alignment::Center, "", false, "Tipo"},
        {"A,12x,Dir", "A", 12, Alignment::Left, "", false, ""},
        {"A,10,1", "A", 10, Alignment::Right, "", false, ""},
        {"Dt,900,,data, Campo ,extra", "Dt", 900, Alignment::Left, "data_Dt", true, "Campo"},
        {"Dt,900,, DATA", "Dt", 900, Alignment::Left, " DATA_Dt", false, ""},
        {"", "", 0, Alignment::Left, "", false, ""},
    };
    for (const EntryCase &c : cases) {
        SCOPED_TRACE(c.spec);
        const auto entries = wd::ui::parseColumnSpec(QString::fromUtf8(c.spec));
        ASSERT_EQ(entries.size(), 1);
        const auto &e = entries.first();
        EXPECT_EQ(e.caption, QString::fromUtf8(c.caption));
        EXPECT_EQ(e.widthTwips, c.width);
        EXPECT_EQ(e.alignment, c.alignment);
        EXPECT_EQ(e.key(), QString::fromUtf8(c.key));
        EXPECT_EQ(e.hasSortColumn(), c.sortColumn);
        EXPECT_EQ(e.fieldName, QString::fromUtf8(c.field));
    }
    // The header has the kind in capitals, while the key keeps it as written.
    const auto data = wd::ui::parseColumnSpec(QStringLiteral("Dt,900,,data"));
    EXPECT_EQ(data.first().sortHeader(), QStringLiteral("DATA_Dt"));
}

} // namespace
