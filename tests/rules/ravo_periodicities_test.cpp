#include "rules/ravo/ravo.h"

#include "platform/runtime/regional.h"
#include "platform/runtime/rt_error.h"

#include <gtest/gtest.h>

namespace ravo_periodicities_test {

using wd::Ravo;

QString u(const char *text) { return QString::fromUtf8(text); }

TEST(Periodicities, TheOptionList)
{
    EXPECT_EQ(Ravo::Periodicidade_Lista(), u("DIA:Diário;SEMANA:Semanal;QUINZE:Quinzenal;MES:Mensal;"
                                             "TRIMESTRE:Trimestral;QUADRIMESTRE:Quadrimestral;SEMESTRE:Semestral;"
                                             "ANO:Anual;"));
}

TEST(Periodicities, PeriodsBetweenTwoDates)
{
    wd::RegionalSettings::current().reset();
    struct Case {
        const char *key;
        const char *from;
        const char *to;
        qint32 periods;
    };
    const Case cases[] = {
        {"DIA", "01-03-2024", "01-03-2024", 1},
        {"DIA", "01-03-2024", "31-03-2024", 31},
        {"MES", "15-01-2024", "10-03-2024", 3},
        {"mes", "15-01-2024", "10-03-2024", 3},
        {"ANO", "31-12-2023", "01-01-2024", 1},
        {"SEMANA", "03-03-2024", "10-03-2024", 1}, // Sunday to Sunday
        {"SEMANA", "02-03-2024", "03-03-2024", 1}, // Saturday to Sunday
        {"SEMANA", "04-03-2024", "09-03-2024", 0},
        {"SEMANA", "10-03-2024", "03-03-2024", -1},
        {"QUINZE", "03-03-2024", "07-04-2024", 2}, // 5 weeks: 2.5 to even
        {"QUINZE", "03-03-2024", "24-03-2024", 2}, // 3 weeks: 1.5 to even
        {"TRIMESTRE", "01-01-2024", "01-05-2024", 1},
        {"TRIMESTRE", "01-01-2024", "01-06-2024", 2},
        {"QUADRIMESTRE", "01-01-2024", "01-07-2024", 2}, // 6/4 = 1.5
        {"SEMESTRE", "01-01-2024", "01-10-2024", 2},     // 9/6 = 1.5
        {"SEMESTRE", "01-01-2024", "01-04-2025", 2},     // 15/6 = 2.5
        {" MES", "15-01-2024", "10-03-2024", 0},
        {"XPTO", "15-01-2024", "10-03-2024", 0},
        {"MES", "  ", "10-03-2024", 0},
        {"MES", "15-01-2024", "", 0},
    };
    for (const Case &c : cases)
        EXPECT_EQ(Ravo::Periodicidade_Dias(u(c.key), u(c.from), u(c.to)), c.periods)
            << c.key << " " << c.from << " " << c.to;
}

TEST(Periodicities, DaysOfOnePeriod)
{
    wd::RegionalSettings::current().reset();
    struct Case {
        const char *key;
        const char *date;
        qint32 days;
    };
    const Case cases[] = {
        {"MES", "31-01-2024", 29},     {"QUINZE", "31-01-2024", 14}, {"QUINZE", "", 15},
        {"ANO", "01-03-2023", 366},    {"ANO", "", 364},              {"DIA", "05-05-2024", 1},
        {"SEMANA", "05-05-2024", 7},   {"TRIMESTRE", "30-11-2023", 91}, {"SEMESTRE", "", 182},
        {"QUADRIMESTRE", "", 120},     {"MES", "  ", 30},             {"xpto", "05-05-2024", 0},
        {"xpto", "", 0},
    };
    for (const Case &c : cases)
        EXPECT_EQ(Ravo::Periodicidade_Salta_Dias_por_Tipo_Peiodicidade(u(c.key), u(c.date)), c.days)
            << c.key << " " << c.date;
}

TEST(Periodicities, ATextThatIsNoDateIsATypeError)
{
    for (const char *bad : {"31-02-2024", "amanhã"}) {
        try {
            Ravo::Periodicidade_Dias(u("MES"), u(bad), u("10-03-2024"));
            ADD_FAILURE() << bad;
        } catch (const wd::RtError &e) {
            EXPECT_EQ(e.number(), wd::rterr::TypeMismatch) << bad;
        }
    }
    EXPECT_THROW(Ravo::Periodicidade_Salta_Dias_por_Tipo_Peiodicidade(u("MES"), u("xx")), wd::RtError);
}

} // namespace ravo_periodicities_test
