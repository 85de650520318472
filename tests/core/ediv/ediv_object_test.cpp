/*
 * Checks the utility object's colour values, its single global instance, its wait, and that making
 * one leaves no window behind.
 */
#include "core/ediv/ediv.h"

#include <QApplication>
#include <QElapsedTimer>

#include <gtest/gtest.h>

namespace {

TEST(EDivObject, Colours)
{
    const wd::EDiv &e = wd::gEDiv();
    // A colour is red plus 256 times green plus 65536 times blue: yellow is 255 + 65280 = 65535.
    const struct {
        qint32 value, expected;
    } cases[] = {{e.VERDE_ESCURO(), 32768}, {e.MAGNENTA(), 16711935}, {e.CINZENTO(), 12632256},
                 {e.BRANCO(), 16777215},    {e.PRETO(), 0},           {e.AMARELO(), 65535},
                 {e.VERMELHO(), 255},       {e.VERDE(), 65280},       {e.AZUL(), 12582912}};
    for (const auto &c : cases)
        EXPECT_EQ(c.value, c.expected);
}

TEST(EDivObject, OneGlobalInstance)
{
    EXPECT_EQ(&wd::gEDiv(), &wd::gEDiv());
    EXPECT_FALSE(wd::gEDiv().ISDesign());
}

TEST(EDivObject, EsperaReturnsAtTheSecondBoundary)
{
    const wd::EDiv ediv;
    QElapsedTimer timer;
    timer.start();
    ediv.Espera(0);
    ediv.Espera(-1);
    EXPECT_LT(timer.elapsed(), 50);
    timer.restart();
    // The wait ends when the clock's second changes, which may come at once, so only an upper
    // limit is tested, with 50 ms to spare.
    ediv.Espera(1);
    EXPECT_LE(timer.elapsed(), 1050) << "at most one second";
}

TEST(EDivObject, CreatingAnInstanceShowsNoWindow)
{
    { wd::EDiv ediv; }
    EXPECT_TRUE(QApplication::topLevelWidgets().isEmpty());
}

} // namespace
