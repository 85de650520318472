// The forms' letter.

#include "ui/controls/form_font.h"

#include <gtest/gtest.h>

namespace {

TEST(FormFont, TheFamilySizeAndWeightAsAsked)
{
    struct Caso {
        qreal pontos;
        bool negrito;
    };
    // Whole and fractional sizes come with either weight, so an answer that ignored one of the
    // arguments would fail in some case.
    for (const Caso c : {Caso{8.25, false}, Caso{8, true}, Caso{9.75, true}, Caso{12, false}}) {
        SCOPED_TRACE(c.pontos);
        const QFont letra = wd::ui::letraMsSansSerif(c.pontos, c.negrito);
        EXPECT_EQ(letra.family(), QStringLiteral("MS Sans Serif"));
        // pointSize() is an int and could not tell 8.25 from 8.
        EXPECT_DOUBLE_EQ(letra.pointSizeF(), c.pontos);
        EXPECT_EQ(letra.bold(), c.negrito);
    }
    const QFont omissao = wd::ui::letraMsSansSerif();
    EXPECT_DOUBLE_EQ(omissao.pointSizeF(), 8.25);
    EXPECT_FALSE(omissao.bold());
}

} // namespace
