// The rules' one-row and all-row reads give the values a read-only
// recordset of the same select holds, in their types.

#include "rules_fixture.h"

#include "platform/db/ado/recordset.h"
#include "rules/ravo/ravo_reads.h"

#include <gtest/gtest.h>

namespace ravo_reads_test {

using wd::Variant;

class LeiturasDasRegras : public wd::test::RulesTest {
protected:
    void SetUp() override
    {
        RulesTest::SetUp();
        exec(QStringLiteral("insert into TabTipoMov (Codigo,Descricao,Modulo,UltNumero,ControloHash) values "
                            "('NC1','Nota de Crédito','CL','00000007',1),('NC2',NULL,'CL',NULL,0),"
                            "('FT1','Factura','CL','00000042',1)"));
    }
    // Every row of the select as a forward-only, read-only recordset holds it.
    static QList<QList<Variant>> peloRecordset(const QString &sql)
    {
        QList<QList<Variant>> linhas;
        wd::ado::Recordset rs;
        rs.Open(sql, wd::gConnEmpresa(), wd::ado::adOpenForwardOnly, wd::ado::adLockReadOnly);
        for (; !rs.Eof(); rs.MoveNext()) {
            QList<Variant> linha;
            for (int i = 0; i < rs.Fields().Count(); ++i)
                linha << rs(i).Value();
            linhas << linha;
        }
        rs.Close();
        return linhas;
    }
};

TEST_F(LeiturasDasRegras, TheValuesAndTypesOfTheRecordsetsRows)
{
    const QString sql = QStringLiteral("Select Codigo,Descricao,UltNumero,ControloHash,Len(Codigo) as Tamanho "
                                       "From TabTipoMov With (NoLock) Where Modulo='CL' Order By Codigo");
    const QList<QList<Variant>> esperadas = peloRecordset(sql);
    ASSERT_EQ(esperadas.size(), 3);
    const QList<QList<Variant>> lidas = wd::ravo_reads::allRows(sql, wd::gConnEmpresa());
    ASSERT_EQ(lidas.size(), esperadas.size());
    for (qsizetype l = 0; l < lidas.size(); ++l) {
        ASSERT_EQ(lidas[l].size(), esperadas[l].size());
        for (qsizetype c = 0; c < lidas[l].size(); ++c) {
            SCOPED_TRACE(testing::Message() << "linha " << l << " coluna " << c);
            EXPECT_EQ(lidas[l][c].type(), esperadas[l][c].type());
            EXPECT_EQ(lidas[l][c].isNull(), esperadas[l][c].isNull());
            EXPECT_EQ(lidas[l][c].toStringOrEmpty(), esperadas[l][c].toStringOrEmpty());
        }
    }
    const QList<Variant> primeira = wd::ravo_reads::firstRow(sql, wd::gConnEmpresa());
    ASSERT_EQ(primeira.size(), 5);
    EXPECT_EQ(primeira[0].toStringOrEmpty(), QStringLiteral("FT1"));
    EXPECT_EQ(primeira[2].toStringOrEmpty(), QStringLiteral("00000042"));
    EXPECT_EQ(primeira[3].type(), esperadas[0][3].type());
}

TEST_F(LeiturasDasRegras, NoRowGivesNothingAndAFailingSelectRaises)
{
    const QString nenhuma = QStringLiteral("Select Codigo From TabTipoMov With (NoLock) Where Codigo='XX'");
    EXPECT_TRUE(wd::ravo_reads::firstRow(nenhuma, wd::gConnEmpresa()).isEmpty());
    EXPECT_TRUE(wd::ravo_reads::allRows(nenhuma, wd::gConnEmpresa()).isEmpty());
    EXPECT_FALSE(wd::ravo_reads::firstRowIfAny(nenhuma, wd::gConnEmpresa()).has_value());

    const QString falha = QStringLiteral("Select ColunaQueNaoExiste From TabTipoMov");
    EXPECT_ANY_THROW(wd::ravo_reads::firstRow(falha, wd::gConnEmpresa()));
    EXPECT_ANY_THROW(wd::ravo_reads::allRows(falha, wd::gConnEmpresa()));
    EXPECT_FALSE(wd::ravo_reads::firstRowIfAny(falha, wd::gConnEmpresa()).has_value());
}

} // namespace ravo_reads_test
