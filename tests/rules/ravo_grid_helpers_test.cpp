#include "rules/ravo/ravo.h"

#include "platform/forms/flex_grid.h"
#include "platform/runtime/rt_error.h"
#include "support/screenshot.h"

#include <gtest/gtest.h>

namespace ravo_grid_helpers_test {

using wd::Ravo;
using wd::forms::FlexGrid;

QString u(const char *text) { return QString::fromUtf8(text); }

// A grid of 3 rows and 4 columns.
struct Grid {
    Grid()
    {
        grid.setRows(3);
        grid.setCols(4);
    }
    FlexGrid grid;
};

TEST(GridHelpers, BackColourOfACellOrOfTheWholeRow)
{
    Grid g;
    FlexGrid &grid = g.grid;
    wd::gRavo().Flex_Back_Cor(grid, 0x0000FF, 1, 0);
    for (int c = 0; c < 4; ++c) {
        grid.setRow(1);
        grid.setCol(c);
        EXPECT_EQ(grid.CellBackColor(), 0x0000FFu) << c;
        grid.setRow(2);
        EXPECT_NE(grid.CellBackColor(), 0x0000FFu) << c;
    }
    wd::gRavo().Flex_Back_Cor(grid, 0x00FF00, 2, 2);
    EXPECT_EQ(grid.Row(), 2);
    EXPECT_EQ(grid.Col(), 2);
    EXPECT_EQ(grid.CellBackColor(), 0x00FF00u);
    grid.setCol(1);
    EXPECT_NE(grid.CellBackColor(), 0x00FF00u);
}

TEST(GridHelpers, ForeColourLeavesTheBackground)
{
    Grid g;
    FlexGrid &grid = g.grid;
    wd::gRavo().Flex_Back_Cor(grid, 0x123456, 1, 3);
    wd::gRavo().Flex_Fore_Cor(grid, 0xFF0000, 1, 3);
    EXPECT_EQ(grid.CellForeColor(), 0xFF0000u);
    EXPECT_EQ(grid.CellBackColor(), 0x123456u);
    wd::gRavo().Flex_Fore_Cor(grid, 0x00FF00, 2, 0);
    for (int c = 0; c < 4; ++c) {
        grid.setRow(2);
        grid.setCol(c);
        EXPECT_EQ(grid.CellForeColor(), 0x00FF00u) << c;
    }
}

TEST(GridHelpers, FontNameSizeAndBold)
{
    Grid g;
    FlexGrid &grid = g.grid;
    grid.setRow(1);
    grid.setCol(1);
    const QString family = grid.CellFontName();
    const float size = grid.CellFontSize();
    wd::gRavo().Flex_Fonte(grid, u("  "), 0, true, 1, 1);
    EXPECT_TRUE(grid.CellFontBold());
    EXPECT_EQ(grid.CellFontName(), family);
    EXPECT_EQ(grid.CellFontSize(), size);
    wd::gRavo().Flex_Fonte(grid, u(" Serif "), 14, false, 1, 0);
    for (int c = 0; c < 4; ++c) {
        grid.setCol(c);
        EXPECT_EQ(grid.CellFontName(), u(" Serif ")) << c; // passed with its spaces
        EXPECT_EQ(grid.CellFontSize(), 14.0f);
        EXPECT_FALSE(grid.CellFontBold());
    }
}

TEST(GridHelpers, ARowOrColumnOutsideTheGridGoesToTheCaller)
{
    Grid g;
    try {
        wd::gRavo().Flex_Back_Cor(g.grid, 0, 7, 1);
        ADD_FAILURE();
    } catch (const wd::RtError &e) {
        EXPECT_EQ(e.number(), FlexGrid::ErroIndice);
    }
    EXPECT_THROW(wd::gRavo().Flex_PutValue(g.grid, 1, 9, u("x"), 0, 0), wd::RtError);
}

TEST(GridHelpers, ColumnsFromTheSpecification)
{
    FlexGrid grid;
    grid.setRows(5);
    grid.setCols(6);
    grid.setTextMatrix(3, 3, u("velho"));
    wd::gRavo().Flex_Colunas_Tamanhos(grid, u("Código,1200,E/Descrição,7000,D/"));
    EXPECT_EQ(grid.Rows(), 1);
    ASSERT_EQ(grid.Cols(), 2);
    EXPECT_EQ(grid.FixedCols(), 0);
    EXPECT_EQ(grid.HighLight(), 0);
    EXPECT_EQ(grid.TextMatrix(0, 0), u("Código"));
    EXPECT_EQ(grid.TextMatrix(0, 1), u("Descrição"));
    EXPECT_EQ(grid.ColWidth(0), 1200);
    EXPECT_EQ(grid.ColWidth(1), 7000);
    EXPECT_EQ(grid.ColAlignment(0), FlexGrid::AlignLeftCenter);
    EXPECT_EQ(grid.ColAlignment(1), FlexGrid::AlignRightCenter);
}

TEST(GridHelpers, ColumnSpecificationEdgeCases)
{
    struct Case {
        const char *spec;
        QStringList captions;
        QList<int> widths;
        QList<int> alignments;
    };
    const Case cases[] = {
        {"Código,1200,,DATA,Data", {u("Código")}, {1200}, {FlexGrid::AlignLeftCenter}},
        {"A,100,E/ ,50,C/B,200,D", {u("A"), u("B")}, {100, 200}, {FlexGrid::AlignLeftCenter, FlexGrid::AlignRightCenter}},
        {"A,100.5,c", {u("A")}, {100}, {0}},  // a small letter keeps the grid's own
        {"A,101.5,C", {u("A")}, {102}, {FlexGrid::AlignCenterCenter}},
        {"A,abc,E", {u("A")}, {0}, {FlexGrid::AlignLeftCenter}},
        {"A", {u("A")}, {}, {FlexGrid::AlignLeftCenter}}, // fewer than three fields: left
        {"", {u("")}, {}, {}},
    };
    for (const Case &c : cases) {
        FlexGrid grid;
        wd::gRavo().Flex_Colunas_Tamanhos(grid, u(c.spec));
        ASSERT_EQ(grid.Cols(), c.captions.size()) << c.spec;
        for (int i = 0; i < c.captions.size(); ++i)
            EXPECT_EQ(grid.TextMatrix(0, i), c.captions[i]) << c.spec;
        for (int i = 0; i < c.widths.size(); ++i)
            EXPECT_EQ(grid.ColWidth(i), c.widths[i]) << c.spec;
        for (int i = 0; i < c.alignments.size(); ++i)
            EXPECT_EQ(grid.ColAlignment(i), c.alignments[i]) << c.spec;
    }
}

TEST(GridHelpers, AddingRowsAndWritingCells)
{
    FlexGrid grid;
    wd::gRavo().Flex_Colunas_Tamanhos(grid, u("Código,1200,E/Descrição,3000,E"));
    EXPECT_EQ(wd::gRavo().Flex_AddLinha(grid), 2);
    EXPECT_EQ(grid.Rows(), 2);
    EXPECT_EQ(grid.TextMatrix(1, 0), QString());

    wd::gRavo().Flex_PutValue(grid, 1, 1, u("Parafuso"), 0x00FFFF, 0x0000FF);
    EXPECT_EQ(grid.TextMatrix(1, 1), u("Parafuso"));
    EXPECT_EQ(grid.Row(), 1);
    EXPECT_EQ(grid.Col(), 1);
    EXPECT_EQ(grid.CellBackColor(), 0x00FFFFu);
    EXPECT_EQ(grid.CellForeColor(), 0x0000FFu);

    // Row 0 appends a row first, then writes row 0.
    wd::gRavo().Flex_PutValue(grid, 0, 0, u("Cód."), 0xFFFFFF, 0);
    EXPECT_EQ(grid.Rows(), 3);
    EXPECT_EQ(grid.TextMatrix(0, 0), u("Cód."));
    EXPECT_EQ(grid.TextMatrix(2, 0), QString());
    // Sized to its columns and rows.
    grid.resize(grid.columnWidth(0) + grid.columnWidth(1) + 2 * grid.frameWidth(),
                3 * grid.rowHeight(0) + 2 * grid.frameWidth());
    wd::test::saveScreenshot(grid, QStringLiteral("rules_flex_grid"));
}

TEST(GridHelpers, ColourTexts)
{
    struct Case {
        const char *text;
        const char *result;
        const char *after; // the caller's text afterwards
    };
    const Case cases[] = {
        {"#FF8000", "33023", "FF8000"},     {"#0000FF", "16711680", "0000FF"}, {"#ff8000", "33023", "ff8000"},
        {"#000000", "0", "000000"},          {"33023", "33023", "33023"},       {"#FF80", "#FF80", "#FF80"},
        {"#FF8000&", "#FF8000&", "#FF8000&"}, {"#GG0000", "#GG0000", "#GG0000"}, {"", "", ""},
    };
    for (const Case &c : cases) {
        QString text = u(c.text);
        EXPECT_EQ(Ravo::ColorStrToHex(text), u(c.result)) << c.text;
        EXPECT_EQ(text, u(c.after)) << c.text;
    }
}

} // namespace ravo_grid_helpers_test
