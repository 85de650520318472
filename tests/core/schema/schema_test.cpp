#include "catalogue_standin.h"

#include "platform/db/ado/recordset.h"
#include "core/schema/program_tables.h"
#include "core/schema/schema_helpers.h"
#include "support/embedded_company.h"

#include <gtest/gtest.h>

namespace {

using wd::ProgramTable;

class ProgramTablesTest : public wd::test::EmbeddedCompanyTest {
protected:
    void SetUp() override
    {
        EmbeddedCompanyTest::SetUp();
        conn.Open(connectionText());
    }

    // Column names of a table in order, empty when it cannot be read.
    QStringList columns(const QString &table)
    {
        QStringList names;
        try {
            wd::ado::Recordset rs;
            rs.Open(QStringLiteral("select top 0 * from ") + table, conn);
            for (long i = 0; i < rs.Fields().Count(); ++i)
                names << rs.Fields(int(i)).Name();
        } catch (const std::exception &) {
        }
        return names;
    }

    static QStringList expectedColumns(const ProgramTable &t)
    {
        QStringList names{QStringLiteral("NumRegisto")};
        for (const auto &c : t.campos)
            names << c.nome;
        return names;
    }

    long count(const QString &sql)
    {
        wd::ado::Recordset rs = conn.Execute(sql);
        return rs.Fields(0).Value().toLong();
    }

    wd::ado::Connection conn;
};

TEST_F(ProgramTablesTest, EmptyCompanyGetsTheElevenTablesAndASecondRunChangesNothing)
{
    const auto &tables = wd::tabelasPrograma();
    ASSERT_EQ(tables.size(), 11);
    int columnCount = 0;
    int indexCount = 0;
    for (const auto &t : tables) {
        columnCount += int(t.campos.size());
        indexCount += int(t.indices.size());
    }
    const auto first = wd::actualizaTabelasPrograma(conn);
    EXPECT_EQ(first.tabelasCriadas, 11);
    EXPECT_EQ(first.camposAdicionados, columnCount);
    EXPECT_EQ(first.indicesCriados, 5);
    EXPECT_EQ(indexCount, 5);
    for (const auto &t : tables)
        EXPECT_EQ(columns(t.nome), expectedColumns(t)) << t.nome.toStdString();

    conn.Execute(QStringLiteral("insert into TabOcorrencias (Codigo, Descricao) values ('1', 'Avaria')"));
    const auto second = wd::actualizaTabelasPrograma(conn);
    EXPECT_EQ(second.total(), 0);
    for (const auto &t : tables)
        EXPECT_EQ(columns(t.nome), expectedColumns(t)) << t.nome.toStdString();
    EXPECT_EQ(count(QStringLiteral("select count(*) from TabOcorrencias")), 1);
}

TEST_F(ProgramTablesTest, ColumnTypesAreTheOnesGiven)
{
    wd::actualizaTabelasPrograma(conn);
    wd::ado::Recordset rs;
    rs.Open(QStringLiteral("select top 0 Codigo, Observacao, DataSys from TabPolos"), conn);
    EXPECT_EQ(rs.Fields(0).DefinedSize(), 5);
    EXPECT_EQ(rs.Fields(1).Type(), wd::ado::adLongVarChar);
    EXPECT_EQ(rs.Fields(2).Type(), wd::ado::adDBTimeStamp);
    rs.Close();
    rs.Open(QStringLiteral("select top 0 Distancia from TabPolosDistancias"), conn);
    EXPECT_EQ(rs.Fields(0).Type(), wd::ado::adCurrency);
}

TEST_F(ProgramTablesTest, ACompanyMissingOneColumnGetsItAndKeepsItsRows)
{
    ASSERT_TRUE(wd::CriaTabela(conn, QStringLiteral("TabPolos")));
    for (const auto &t : wd::tabelasPrograma()) {
        if (t.nome != QLatin1String("TabPolos"))
            continue;
        for (const auto &c : t.campos) {
            if (c.nome != QLatin1String("Latitude")) {
                ASSERT_TRUE(wd::AdicionaCampo(conn, t.nome, c.nome, c.tipo));
            }
        }
    }
    conn.Execute(QStringLiteral("insert into TabPolos (Codigo, Descricao) values ('P1', 'Sede')"));
    ASSERT_FALSE(columns(QStringLiteral("TabPolos")).contains(QStringLiteral("Latitude")));

    const auto r = wd::actualizaTabelasPrograma(conn);
    EXPECT_EQ(r.tabelasCriadas, 10);
    EXPECT_TRUE(columns(QStringLiteral("TabPolos")).contains(QStringLiteral("Latitude")));
    EXPECT_EQ(count(QStringLiteral("select count(*) from TabPolos where Codigo='P1' and Latitude is null")), 1);
    EXPECT_EQ(wd::actualizaTabelasPrograma(conn).total(), 0);
}

TEST_F(ProgramTablesTest, UniqueIndexRefusesADuplicateCode)
{
    wd::actualizaTabelasPrograma(conn);
    conn.Execute(QStringLiteral("insert into TabPolos (Codigo) values ('P1')"));
    EXPECT_THROW(conn.Execute(QStringLiteral("insert into TabPolos (Codigo) values ('P1')")), std::exception);
    // Tables without a unique index take duplicates.
    conn.Execute(QStringLiteral("insert into TabContratosPolos (NumContrato, Polo) values ('C1', 'P1')"));
    conn.Execute(QStringLiteral("insert into TabContratosPolos (NumContrato, Polo) values ('C1', 'P1')"));
    EXPECT_EQ(count(QStringLiteral("select count(*) from TabContratosPolos")), 2);
}

TEST_F(ProgramTablesTest, HelpersFailOnExistingObjectsAndRefuseNamesThatAreNotPlain)
{
    EXPECT_TRUE(wd::CriaTabela(conn, QStringLiteral("TabTeste")));
    EXPECT_FALSE(wd::CriaTabela(conn, QStringLiteral("TabTeste")));
    EXPECT_TRUE(wd::AdicionaCampo(conn, QStringLiteral("TabTeste"), QStringLiteral("Codigo"),
                                           QStringLiteral("varchar(5)")));
    EXPECT_FALSE(wd::AdicionaCampo(conn, QStringLiteral("TabTeste"), QStringLiteral("Codigo"),
                                            QStringLiteral("varchar(5)")));
    EXPECT_TRUE(wd::CriaIndice(conn, QStringLiteral("IDX_TabTeste"), QStringLiteral("TabTeste"),
                                        QStringLiteral("Codigo"), false));
    EXPECT_FALSE(wd::CriaIndice(conn, QStringLiteral("IDX_TabTeste"), QStringLiteral("TabTeste"),
                                         QStringLiteral("Codigo"), false));
    EXPECT_FALSE(wd::CriaTabela(conn, QStringLiteral("T; drop table ParamGeral")));
    EXPECT_FALSE(wd::AdicionaCampo(conn, QStringLiteral("TabTeste"), QStringLiteral("X"),
                                            QStringLiteral("int; drop table ParamGeral")));
    EXPECT_EQ(count(QStringLiteral("select count(*) from ParamGeral")), 0);
}

TEST_F(ProgramTablesTest, ProbesAnswerThroughTheCatalogue)
{
    try {
        conn.Execute(QStringLiteral("sp_tables @table_name = 'ParamGeral'"));
    } catch (const std::exception &) {
        wd::test::registerCatalogueStandIns(engine());
    }
    EXPECT_TRUE(wd::ExisteTabela(conn, QStringLiteral("ParamGeral")));
    EXPECT_FALSE(wd::ExisteTabela(conn, QStringLiteral("TabPolos")));
    EXPECT_FALSE(wd::ExisteTabela(conn, QStringLiteral("x' or '1'='1")));
    EXPECT_TRUE(wd::ExisteCampo(conn, QStringLiteral("ParamGeral"), QStringLiteral("casadec")));
    EXPECT_FALSE(wd::ExisteCampo(conn, QStringLiteral("ParamGeral"), QStringLiteral("SemEsteCampo")));
    wd::actualizaTabelasPrograma(conn);
    EXPECT_TRUE(wd::ExisteTabela(conn, QStringLiteral("TabPolos")));
    EXPECT_TRUE(wd::ExisteCampo(conn, QStringLiteral("TabPolos"), QStringLiteral("Latitude")));
}

TEST_F(ProgramTablesTest, NextNumericCodeCountsOnlyCodesOfDigits)
{
    wd::actualizaTabelasPrograma(conn);
    struct Case {
        QStringList codes;
        QString extra;
        QString expected;
    };
    const Case cases[] = {
        {{}, {}, QStringLiteral("1")},
        {{QStringLiteral("A1"), QStringLiteral("B")}, {}, QStringLiteral("1")},
        {{QStringLiteral("1"), QStringLiteral("2"), QStringLiteral("10"), QStringLiteral("9")}, {}, QStringLiteral("11")},
        {{QStringLiteral("007"), QStringLiteral("3")}, {}, QStringLiteral("8")},
        {{QStringLiteral("5"), QStringLiteral("1e3"), QStringLiteral("2.5"), QStringLiteral("-40")}, {}, QStringLiteral("6")},
        {{QStringLiteral("0099")}, {}, QStringLiteral("100")},
        {{QStringLiteral("99999")}, {}, QStringLiteral("100000")},
        {{QStringLiteral("4"), QStringLiteral("20")}, QStringLiteral(" and Descricao='a'"), QStringLiteral("5")},
    };
    for (const Case &c : cases) {
        conn.Execute(QStringLiteral("delete from TabTecnicos"));
        for (const QString &code : c.codes) {
            const QString desc = code == QLatin1String("4") ? QStringLiteral("a") : QStringLiteral("b");
            conn.Execute(QStringLiteral("insert into TabTecnicos (Codigo, Descricao) values ('%1', '%2')").arg(code, desc));
        }
        EXPECT_EQ(wd::ProximoCodigoNumerico(conn, QStringLiteral("Codigo"), QStringLiteral("TabTecnicos"), c.extra),
                  c.expected)
            << c.codes.join(QLatin1Char(',')).toStdString();
    }
    EXPECT_EQ(wd::ProximoCodigoNumerico(conn, QStringLiteral("Codigo"), QStringLiteral("SemTabela")),
              QStringLiteral("1"));
}

} // namespace
