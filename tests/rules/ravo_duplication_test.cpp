#include "rules/ravo/ravo.h"

#include "platform/runtime/rt_error.h"
#include "rules_fixture.h"

#include <gtest/gtest.h>

namespace {

using wd::gRavo;

class Duplication : public wd::test::RulesTest {
protected:
    static int lastId(const QString &table, const QString &key = QStringLiteral("NumRegisto"))
    {
        return rows(QStringLiteral("select max(%1) from %2").arg(key, table)).value(0).value(0).toInt();
    }
};

TEST_F(Duplication, AProductLineIntoTheGuideHistory)
{
    exec(QStringLiteral("insert into MovProduto (Codigo,Descricao,Tipo,Numero,Ano,QuantNormal,Preco,Armazem,Localizacao,"
                        "Lote,Hora,Utilizador,DataSys) values ('P1','Parafuso','GTR','00000004','2024',3,1.25,'001',"
                        "'A1','L1','10:11:12','01','2024-03-01 10:11:12')"));
    const int source = lastId(QStringLiteral("MovProduto"));
    exec(QStringLiteral("insert into HistoricoGuias (Codigo) values ('OUTRO')")); // its identity runs apart
    QString target = QStringLiteral("HistoricoGuias");
    wd::ado::Connection unset;
    const qint32 copy = gRavo().ReplicaRegistoNormal(QStringLiteral("MovProduto"), source, QString(), target, unset);
    EXPECT_EQ(unset, wd::gConnEmpresa());
    EXPECT_EQ(copy, lastId(QStringLiteral("HistoricoGuias")));
    EXPECT_EQ(copy, 2);
    const QString columns = QStringLiteral("Codigo,Descricao,Tipo,Numero,Ano,QuantNormal,Preco,Armazem,Localizacao,Lote,"
                                           "Hora,Utilizador,DataSys");
    EXPECT_EQ(rows(QStringLiteral("select %1 from HistoricoGuias where NumRegisto=%2").arg(columns).arg(copy)),
              rows(QStringLiteral("select %1 from MovProduto where NumRegisto=%2").arg(columns).arg(source)));
}

TEST_F(Duplication, AProductWithoutItsCodeIntoTheSameTable)
{
    exec(QStringLiteral("insert into Produtos (Codigo,Descricao,Lote,IvaTabVenda) values ('P1','Parafuso',1,'23')"));
    const int source = lastId(QStringLiteral("Produtos"));
    QString target;
    const qint32 copy =
        gRavo().ReplicaRegistoNormal(QStringLiteral("Produtos"), source, QStringLiteral("cODIGO"), target, wd::gConnEmpresa());
    EXPECT_EQ(target, QStringLiteral("Produtos"));
    EXPECT_EQ(rows(QStringLiteral("select NumRegisto,IsNull(Codigo,'null'),Descricao,Lote,IvaTabVenda from Produtos "
                                  "order by NumRegisto")),
              (QList<QStringList>{{QString::number(source), "P1", "Parafuso", "1", "23"},
                                  {QString::number(copy), "null", "Parafuso", "1", "23"}}));
}

TEST_F(Duplication, KeysAndTheColumnsNeverCopied)
{
    exec(QStringLiteral("insert into PCampos (codigodoc) values ('Total')"));
    exec(QStringLiteral("insert into PDocumentos (Nome) values ('Factura')"));
    QString target;
    const int campo = lastId(QStringLiteral("PCampos"), QStringLiteral("ID"));
    EXPECT_EQ(gRavo().ReplicaRegistoNormal(QStringLiteral("pcampos"), campo, QString(), target, wd::gConnEmpresa()), campo + 1);
    target.clear();
    const int documento = lastId(QStringLiteral("PDocumentos"), QStringLiteral("Record"));
    EXPECT_EQ(gRavo().ReplicaRegistoNormal(QStringLiteral("PDocumentos"), documento, QString(), target, wd::gConnEmpresa()),
              documento + 1);
    EXPECT_EQ(rows(QStringLiteral("select codigodoc from PCampos")), (QList<QStringList>{{"Total"}, {"Total"}}));

    // A table of its own with every such column: ID, Record and NumRegsito are
    // not copied anywhere; Hash and Local are.
    exec(QStringLiteral("create table Copias (NumRegisto numeric(18,0) identity(1,1) not null, ID int null, [Record] int null, "
                        "NumRegsito int null, [Hash] varchar(20) null, [Local] varchar(20) null, Nome varchar(20) null)"));
    exec(QStringLiteral("insert into Copias (ID,[Record],NumRegsito,[Hash],[Local],Nome) values (7,8,9,'h','l','n')"));
    target.clear();
    const qint32 copy = gRavo().ReplicaRegistoNormal(QStringLiteral("Copias"), 1, QString(), target, wd::gConnEmpresa());
    EXPECT_EQ(rows(QStringLiteral("select NumRegisto,IsNull(ID,0),IsNull([Record],0),IsNull(NumRegsito,0),[Hash],[Local],"
                                  "Nome from Copias where NumRegisto=%1")
                       .arg(copy)),
              (QList<QStringList>{{"2", "0", "0", "0", "h", "l", "n"}}));
}

TEST_F(Duplication, TwoCopiesInOneSecondAndFailuresThatInsertNothing)
{
    exec(QStringLiteral("insert into MovProduto (Codigo,Descricao) values ('P1','Parafuso')"));
    QString target;
    // No procedure of a name by the second: copies at once do not collide.
    const qint32 a = gRavo().ReplicaRegistoNormal(QStringLiteral("MovProduto"), 1, QString(), target, wd::gConnEmpresa());
    const qint32 b = gRavo().ReplicaRegistoNormal(QStringLiteral("MovProduto"), 1, QString(), target, wd::gConnEmpresa());
    EXPECT_EQ(b, a + 1);

    // No source row: an error, nothing inserted.
    const QString before = rows(QStringLiteral("select count(*) from MovProduto")).value(0).value(0);
    EXPECT_THROW(gRavo().ReplicaRegistoNormal(QStringLiteral("MovProduto"), 999, QString(), target, wd::gConnEmpresa()),
                 wd::RtError);

    // A target lacking a column, inside the caller's transaction: an error,
    // no row, and the transaction goes on.
    exec(QStringLiteral("create table SoCodigo (NumRegisto numeric(18,0) identity(1,1) not null, Codigo varchar(15) null)"));
    wd::gConnEmpresa().BeginTrans();
    exec(QStringLiteral("insert into MovProduto (Codigo) values ('P9')"));
    QString narrow = QStringLiteral("SoCodigo");
    EXPECT_ANY_THROW(gRavo().ReplicaRegistoNormal(QStringLiteral("MovProduto"), 1, QString(), narrow, wd::gConnEmpresa()));
    EXPECT_EQ(rows(QStringLiteral("select count(*) from SoCodigo")).value(0).value(0), QStringLiteral("0"));
    exec(QStringLiteral("insert into MovProduto (Codigo) values ('P10')"));
    wd::gConnEmpresa().CommitTrans();
    EXPECT_EQ(rows(QStringLiteral("select count(*) from MovProduto")).value(0).value(0).toInt(), before.toInt() + 2);
}

// A run of copies reuses the column list it made only while the table's
// description gives the same names: a column added between two copies, or
// another column left out, is followed at the next copy.
TEST_F(Duplication, TheColumnsFollowTheTableFromOneCopyToTheNext)
{
    exec(QStringLiteral("create table Copias (NumRegisto numeric(18,0) identity(1,1) not null, Nome varchar(20) null, "
                        "Cor varchar(20) null)"));
    exec(QStringLiteral("insert into Copias (Nome,Cor) values ('n','azul')"));
    QString target;
    const auto copy = [&](const QString &excepcao) {
        return gRavo().ReplicaRegistoNormal(QStringLiteral("Copias"), 1, excepcao, target, wd::gConnEmpresa());
    };
    const QString all = QStringLiteral("select NumRegisto,IsNull(Nome,'-'),IsNull(Cor,'-'),IsNull(Peso,0) from Copias "
                                       "order by NumRegisto");
    EXPECT_EQ(copy(QString()), 2);
    exec(QStringLiteral("alter table Copias add Peso int null"));
    exec(QStringLiteral("update Copias set Peso=7 where NumRegisto=1"));
    EXPECT_EQ(copy(QString()), 3);
    EXPECT_EQ(copy(QStringLiteral("Cor")), 4);
    EXPECT_EQ(copy(QStringLiteral("Nome")), 5);
    EXPECT_EQ(rows(all), (QList<QStringList>{{"1", "n", "azul", "7"},
                                             {"2", "n", "azul", "0"},
                                             {"3", "n", "azul", "7"},
                                             {"4", "n", "-", "7"},
                                             {"5", "-", "azul", "7"}}));
}

// One copy after another in a run: each copies the row it names, whichever
// the copy before it was, and a row that does not exist raises error 3021
// naming the row and the table, into the same table or another, inserting nothing.
TEST_F(Duplication, EachCopyTakesItsOwnRowAndAMissingOneInsertsNothing)
{
    exec(QStringLiteral("create table Copias (NumRegisto numeric(18,0) identity(1,1) not null, Nome varchar(20) null)"));
    exec(QStringLiteral("create table Destino (NumRegisto numeric(18,0) identity(1,1) not null, Nome varchar(20) null)"));
    exec(QStringLiteral("insert into Copias (Nome) values ('primeira'),('segunda')"));
    const auto names = [&](const char *table) {
        return rows(QStringLiteral("select NumRegisto,Nome from %1 order by NumRegisto").arg(QLatin1String(table)));
    };
    struct Case {
        const char *target;
        qint32 row;
        qint32 expected; // 0: no such row
    };
    const Case cases[] = {{"", 1, 3}, {"", 2, 4}, {"", 999, 0}, {"Destino", 2, 1}, {"Destino", 998, 0},
                          {"Destino", 1, 2}, {"", 997, 0}, {"", 1, 5}};
    for (const Case &c : cases) {
        SCOPED_TRACE(QStringLiteral("%1 row %2").arg(QLatin1String(c.target)).arg(c.row).toStdString());
        QString target = QLatin1String(c.target);
        const auto copies = names("Copias"), destination = names("Destino");
        if (c.expected) {
            EXPECT_EQ(gRavo().ReplicaRegistoNormal(QStringLiteral("Copias"), c.row, QString(), target, wd::gConnEmpresa()),
                      c.expected);
            continue;
        }
        try {
            gRavo().ReplicaRegistoNormal(QStringLiteral("Copias"), c.row, QString(), target, wd::gConnEmpresa());
            ADD_FAILURE() << "no error";
        } catch (const wd::RtError &e) {
            EXPECT_EQ(e.number(), 3021);
            EXPECT_EQ(e.description(),
                      QStringLiteral("O registo %1 não existe na tabela Copias.").arg(c.row));
        }
        EXPECT_EQ(names("Copias"), copies);
        EXPECT_EQ(names("Destino"), destination);
    }
    EXPECT_EQ(names("Copias"), (QList<QStringList>{{"1", "primeira"}, {"2", "segunda"}, {"3", "primeira"},
                                                   {"4", "segunda"}, {"5", "primeira"}}));
    EXPECT_EQ(names("Destino"), (QList<QStringList>{{"1", "segunda"}, {"2", "primeira"}}));
}

} // namespace
