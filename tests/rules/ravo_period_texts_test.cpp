#include "rules/ravo/ravo.h"

#include <gtest/gtest.h>

namespace ravo_period_texts_test {

using wd::Ravo;

QString q(const char *utf8) { return QString::fromUtf8(utf8); }

TEST(RavoTextosPeriodo, DatesAndHoursAsTheTitlesTakeThem)
{
    struct Case {
        const char *inicial;
        const char *final_;
        const char *datas;
        const char *horas;
    };
    const Case cases[] = {
        {"01-01-2018", "31-01-2018", " entre 01-01-2018 e 31-01-2018", " entre 01-01-2018 e 31-01-2018"},
        {"", "31-01-2018", " até 31-01-2018", " até 31-01-2018"},
        {"01-01-2018", "", " a partir de 01-01-2018", " a partir das 01-01-2018"},
        {"08:00", "", " a partir de 08:00", " a partir das 08:00"},
        {"", "", "", ""},
        // Blanks count as not given; a given text goes in untrimmed.
        {"   ", "  ", "", ""},
        {"  ", " 31-01-2018", " até  31-01-2018", " até  31-01-2018"},
        {"01-01-2018 ", "\t", " a partir de 01-01-2018 ", " a partir das 01-01-2018 "},
    };
    for (const Case &c : cases) {
        EXPECT_EQ(Ravo::Gerar_Texto_Print_Datas(q(c.inicial), q(c.final_)), q(c.datas)) << c.inicial << '|' << c.final_;
        EXPECT_EQ(Ravo::Gerar_Texto_Print_Horas(q(c.inicial), q(c.final_)), q(c.horas)) << c.inicial << '|' << c.final_;
    }
}

} // namespace ravo_period_texts_test
