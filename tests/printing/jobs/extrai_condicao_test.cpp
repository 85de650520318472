#include "printing/jobs/impressoes.h"

#include <gtest/gtest.h>

using wd::printing::ExtraiCondicaoSQL_str;

namespace {

struct CondicaoCase {
    const char *table;
    const char *condition;
    const char *columns;
};

class ExtraiCondicaoTest : public ::testing::TestWithParam<CondicaoCase> {};

TEST_P(ExtraiCondicaoTest, ListsTheColumnsQualifiedWithTheTable)
{
    EXPECT_EQ(ExtraiCondicaoSQL_str(QString::fromUtf8(GetParam().table), QString::fromUtf8(GetParam().condition)),
              QString::fromUtf8(GetParam().columns));
}

INSTANTIATE_TEST_SUITE_P(
    Conditions, ExtraiCondicaoTest,
    ::testing::Values(
        CondicaoCase{"MovProduto",
             "MovCliente.tipo='GT' and MovCliente.numero='00000015' and MovCliente.ano='2024' order by "
             "MovCliente.NumRegisto",
             "MovProduto.tipo,MovProduto.numero,MovProduto.ano"},
        CondicaoCase{"", "MovCliente.tipo='GT'", ""},
        // a column at the very end has no operator after it
        CondicaoCase{"T", "MovCliente.tipo='GT' and MovCliente.ano", "T.tipo"},
        CondicaoCase{"T", "dbo.MovCliente.tipo='GT'", "T.tipo"},
        CondicaoCase{"T", "sem pontos = 1", ""},
        CondicaoCase{"T", "A.x=1 and A.x=2", "T.x,T.x"},
        CondicaoCase{"T", "A.x<=1 and A.y<>2 and A.z>=3", "T.x,T.y,T.z"},
        CondicaoCase{"T", "(A.x)=1", "T.x"},
        CondicaoCase{"T", "A.x=1 GROUP BY A.y", "T.x"},
        CondicaoCase{"T", "A.x=1 inner join B on B.y=A.x", "T.x"},
        // a stop word inside a column name ends the scan there
        CondicaoCase{"T", "A.x=1 and A.nearby=2 and A.z=3", "T.x"},
        // quoted values are values: no column, no stop word
        CondicaoCase{"T", "A.x='1.5' and A.y='by the way' and A.z='it''s.here' and A.w=1", "T.x,T.y,T.z,T.w"}));

} // namespace
