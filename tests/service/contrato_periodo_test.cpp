/*
 * Checks how a renewed contract period is derived from the old one, and how contract dates are
 * read from text and written back. The cases go through dataContrato on the way in and
 * textoDataCaixa on the way out, so a change to either can fail the period test too.
 */
#include "service/contracts/periodo_contrato.h"

#include <gtest/gtest.h>

namespace contrato_periodo_test {

using namespace wd::service;

QDate d(const char *dmy) { return dataContrato(QString::fromLatin1(dmy)); }

TEST(ContratoPeriodo, TheRenewedPeriodStartsAfterTheOldEndAndLastsAsManyDays)
{
    struct Caso {
        const char *inicio, *fim, *novoInicio, *novoFim;
    };
    // The new start is the old end plus one day, and the new end lies as many days on: 01-02 to
    // 29-02-2024 spans 28 days, so 01-03 plus 28 gives 29-03.
    const Caso casos[] = {
        {"01-02-2024", "29-02-2024", "01-03-2024", "29-03-2024"},
        {"01-01-2024", "31-12-2024", "01-01-2025", "01-01-2026"}, // 365 days after a leap year
        {"01-01-2023", "31-12-2023", "01-01-2024", "30-12-2024"}, // 364 days into a leap year
        {"15-03-2024", "15-03-2024", "16-03-2024", "16-03-2024"}, // one day
        {"10-03-2024", "05-03-2024", "06-03-2024", "01-03-2024"}, // an end before the start moves back alike
    };
    for (const Caso &c : casos) {
        const auto p = periodoRenovado(d(c.inicio), d(c.fim));
        // Stops the test before p is dereferenced without a value.
        ASSERT_TRUE(p) << c.inicio;
        EXPECT_EQ(textoDataCaixa(p->inicio), QString::fromLatin1(c.novoInicio)) << c.inicio;
        EXPECT_EQ(textoDataCaixa(p->fim), QString::fromLatin1(c.novoFim)) << c.inicio;
        EXPECT_EQ(p->inicio.daysTo(p->fim), d(c.inicio).daysTo(d(c.fim)));
    }
}

TEST(ContratoPeriodo, WithoutBothDatesThereIsNoRenewedPeriod)
{
    EXPECT_FALSE(periodoRenovado(QDate(), d("29-02-2024")));
    EXPECT_FALSE(periodoRenovado(d("01-02-2024"), QDate()));
    EXPECT_FALSE(periodoRenovado(d(""), d("31-02-2024")));
}

TEST(ContratoPeriodo, StoredAndBoxDatesAreRead)
{
    EXPECT_EQ(dataContrato(QStringLiteral("2024-02-29")), QDate(2024, 2, 29));
    EXPECT_EQ(dataContrato(QStringLiteral(" 29-02-2024 ")), QDate(2024, 2, 29));
    // Slashes with a two-digit year are refused, not guessed at.
    EXPECT_FALSE(dataContrato(QStringLiteral("29/02/24")).isValid());
    EXPECT_EQ(textoDataCaixa(QDate()), QString());
}

} // namespace contrato_periodo_test
