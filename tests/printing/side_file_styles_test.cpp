#include "platform/runtime/variant.h"
#include "printing/device/side_file.h"

#include <QDate>
#include <QString>

#include <gtest/gtest.h>

#include <vector>

namespace side_file_styles_test {

using namespace wd;
using printing::SideFile;
using printing::SideFileCell;

SideFileCell cellOf(const QString &text, const QString &font, qint16 size, qint32 page, qint32 kind, qint32 alignment,
                    bool bold, float jumpLine)
{
    SideFileCell c;
    c.value = text;
    c.fontName = font;
    c.fontSize = size;
    c.page = page;
    c.kind = kind;
    c.alignment = alignment;
    c.bold = bold;
    c.jumpLine = jumpLine;
    c.posX = float(text.size());
    c.posY = float(page) * 10.0f;
    if (kind == 2) {
        c.x2 = 270.0f;
        c.y2 = c.posY;
    }
    return c;
}

void expectSame(const SideFileCell &read, const SideFileCell &written, size_t i)
{
    EXPECT_EQ(read.value, written.value) << i;
    EXPECT_EQ(read.value.type(), written.value.type()) << i;
    EXPECT_EQ(read.fontName, written.fontName) << i;
    EXPECT_EQ(read.fontSize, written.fontSize) << i;
    EXPECT_EQ(read.page, written.page) << i;
    EXPECT_EQ(read.kind, written.kind) << i;
    EXPECT_EQ(read.alignment, written.alignment) << i;
    EXPECT_EQ(read.bold, written.bold) << i;
    EXPECT_EQ(read.underline, written.underline) << i;
    EXPECT_EQ(read.italic, written.italic) << i;
    EXPECT_FLOAT_EQ(read.posX, written.posX) << i;
    EXPECT_FLOAT_EQ(read.posY, written.posY) << i;
    EXPECT_FLOAT_EQ(read.x2, written.x2) << i;
    EXPECT_FLOAT_EQ(read.y2, written.y2) << i;
    EXPECT_FLOAT_EQ(read.initialLine, written.initialLine) << i;
    EXPECT_FLOAT_EQ(read.jumpLine, written.jumpLine) << i;
}

// Cells in runs of one font and page, a font coming back after another, a
// line among texts, values of other types and a new page: each reads back as it was recorded, in
// order, by index, by iteration and as the last one, and the XML says so.
TEST(SideFileStylesTest, EachCellReadsBackWithItsOwnFontPageAndKind)
{
    const std::vector<SideFileCell> texts = {
        cellOf(QStringLiteral("Diário"), QStringLiteral("Arial"), 12, 1, 1, 1, true, 0.0f),
        cellOf(QStringLiteral("Data"), QStringLiteral("Arial"), 8, 1, 1, 0, true, 0.0f),
        cellOf(QStringLiteral("2024-01-05"), QStringLiteral("Arial"), 8, 1, 1, 0, false, 190.0f),
        cellOf(QStringLiteral("Cliente 1"), QStringLiteral("Arial"), 8, 1, 1, 0, false, 190.0f),
        cellOf(QString(), QStringLiteral("Arial"), 8, 1, 2, 0, false, 190.0f),
        cellOf(QStringLiteral("Data"), QStringLiteral("Arial"), 8, 1, 1, 0, true, 0.0f),
        cellOf(QStringLiteral("12.50"), QStringLiteral("Courier New"), 8, 1, 1, 2, false, 190.0f),
        cellOf(QStringLiteral("Cliente 2"), QStringLiteral("Arial"), 8, 1, 1, 0, false, 190.0f),
        cellOf(QStringLiteral("Cliente 3"), QStringLiteral("Arial"), 8, 2, 1, 0, false, 190.0f),
    };
    // Values other than texts keep their type.
    std::vector<SideFileCell> written = texts;
    written[2].value = Variant(Date::fromDate(QDate(2024, 1, 5)));
    written[4].value = Variant();
    written[6].value = Variant(Currency::fromScaled(125000));
    written[7].value = Variant::null();
    written[8].value = Variant(3.25);
    SideFile file(QStringLiteral("/dev/null"));
    for (const SideFileCell &c : written)
        file.record(c);

    const auto cells = file.cells();
    ASSERT_EQ(cells.size(), written.size());
    for (size_t i = 0; i < written.size(); ++i)
        expectSame(cells[i], written[i], i);
    size_t i = 0;
    for (const SideFileCell &c : cells) {
        expectSame(c, written[i], i);
        ++i;
    }
    EXPECT_EQ(i, written.size());
    expectSame(cells.back(), written.back(), written.size() - 1);

    const QString xml = file.xml();
    EXPECT_EQ(xml.count(QStringLiteral("<FontName>Courier New</FontName>")), 1);
    EXPECT_EQ(xml.count(QStringLiteral("<FontBold>True</FontBold>")), 3);
    EXPECT_EQ(xml.count(QStringLiteral("<Tp>2</Tp>")), 1);
    EXPECT_EQ(xml.count(QStringLiteral("<X2>270</X2>")), 1);
    EXPECT_EQ(xml.count(QStringLiteral("<PNu>2</PNu>")), 1);
    EXPECT_EQ(xml.count(QStringLiteral("<PE>190</PE>")), 6);
}

} // namespace side_file_styles_test
