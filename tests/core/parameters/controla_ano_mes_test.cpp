// The date check of entry forms: a completed date passes with any
// warehouse; what the date completion left empty or refused does not.

#include "core/parameters/controla_ano_mes.h"

#include <gtest/gtest.h>

namespace wd {
namespace {

TEST(ControlaAnoMes, ACompletedDatePassesAndAnythingElseDoesNot)
{
    const struct {
        const char *data;
        bool aceite;
    } casos[] = {
        {"10-03-2024", true}, {"29-02-2024", true}, {" 01-01-1999 ", true}, {"", false},
        {"29-02-2023", false}, {"2024-03-10", false}, {"10/03/2024", false}, {"1-3-2024", false},
    };
    for (const auto &c : casos)
        for (const char *armazem : {"001", ""})
            EXPECT_EQ(ControlaAnoMes(QString::fromLatin1(c.data), QString::fromLatin1(armazem)), c.aceite)
                << c.data << " " << armazem;
}

} // namespace
} // namespace wd
