#include "embedded_fixture.h"

namespace wd::test {

void EmbeddedFixture::SetUp()
{
    TempDirTest::SetUp();
    engine = std::make_unique<wd::db::EmbeddedEngine>(QHash<QString, QString>{{QStringLiteral("SRV01"), tempPath()}});
    ASSERT_TRUE(engine->createDatabase(QStringLiteral("SRV01"), QStringLiteral("Pravenor0001")));
    ASSERT_TRUE(engine->createDatabase(QStringLiteral("SRV01"), QStringLiteral("Pravenor0002")));
    engine->setClock([] { return QDateTime(QDate(2024, 3, 5), QTime(10, 20, 30, 250)); });
    session = openSession();
}

std::unique_ptr<wd::db::Session> EmbeddedFixture::openSession(const QString &database)
{
    auto s = engine->createSession();
    wd::db::ConnectionParams p;
    p.server = QStringLiteral("srv01");
    p.database = database;
    p.userId = QStringLiteral("sa");
    s->open(p);
    return s;
}

QString EmbeddedFixture::render(const wd::Variant &v)
{
    switch (v.type()) {
    case wd::Variant::Type::Null:
        return QStringLiteral("NULL");
    case wd::Variant::Type::Empty:
        return QStringLiteral("EMPTY");
    case wd::Variant::Type::Currency:
        return v.toCurrency().toString();
    case wd::Variant::Type::Decimal:
        return v.toDecimal().toString();
    case wd::Variant::Type::Date:
        return v.toDate().toIso();
    case wd::Variant::Type::Boolean:
        return v.toBool() ? QStringLiteral("True") : QStringLiteral("False");
    case wd::Variant::Type::Double:
    case wd::Variant::Type::Single:
        return QString::number(v.toDouble(), 'g', 15);
    case wd::Variant::Type::Bytes:
        return QStringLiteral("0x") + QString::fromLatin1(v.toBytes().toHex().toUpper());
    case wd::Variant::Type::String:
        return v.toString();
    default:
        return QString::number(v.toDouble(), 'g', 15);
    }
}

QStringList EmbeddedFixture::firstColumn(const QString &tsql)
{
    QStringList out;
    for (const QStringList &row : rows(tsql))
        out << row.value(0);
    return out;
}

std::vector<QStringList> EmbeddedFixture::rows(wd::db::Session &s, const QString &tsql,
                                               std::vector<wd::db::BoundParameter> params)
{
    wd::db::StatementResult r = s.execute(tsql, params);
    std::vector<QStringList> out;
    if (r.resultSets.empty())
        return out;
    std::vector<wd::Variant> row;
    while (r.resultSets.back()->fetch(row)) {
        QStringList line;
        for (const wd::Variant &v : row)
            line << render(v);
        out.push_back(line);
    }
    return out;
}

long EmbeddedFixture::run(wd::db::Session &s, const QString &tsql, std::vector<wd::db::BoundParameter> params)
{
    return s.execute(tsql, params).recordsAffected;
}

wd::db::NativeError EmbeddedFixture::errorOf(const QString &tsql)
{
    try {
        std::vector<wd::db::BoundParameter> none;
        wd::db::StatementResult r = session->execute(tsql, none);
        std::vector<wd::Variant> row;
        for (auto &rs : r.resultSets)
            while (rs->fetch(row)) {
            }
    } catch (const wd::db::DbError &e) {
        return e.first();
    }
    return {};
}

int EmbeddedFixture::count(const QString &table)
{
    const auto r = rows(QStringLiteral("select count(*) from ") + table);
    return r.empty() ? -1 : r.front().front().toInt();
}

void EmbeddedFixture::createSampleTables()
{
    run(QStringLiteral(
        "CREATE TABLE [dbo].[MovCliente] ([NumRegisto] [numeric](18, 0) IDENTITY (1, 1) NOT NULL , [Tipo] [varchar] (3) "
        "NULL , [Numero] [varchar] (8) NULL , [Data] [varchar] (10) NULL , [Hash] [varchar] (200) NULL , [Estado] "
        "[varchar] (1) NULL , [Nome] [varchar] (50) NULL , [Valor] [money] NULL , [DataSys] [datetime] NULL , [Obs] "
        "[text] NULL , [Anulado] [bit] NULL , [Foto] [image] NULL , CONSTRAINT [PRK_MovCliente] PRIMARY KEY  "
        "NONCLUSTERED ([NumRegisto])  ON [PRIMARY]) ON [PRIMARY] TEXTIMAGE_ON [PRIMARY]"));
    run(QStringLiteral("Insert Into MovCliente (Tipo,Numero,Data,Hash,Estado,Nome,Valor,DataSys,Anulado) Values "
                       "('FAC','00000001','2024-01-10','h1','N','José Silva',12.5,Convert(DateTime,'2024-01-10T09:00:00'),0)"));
    run(QStringLiteral("Insert Into MovCliente (Tipo,Numero,Data,Hash,Estado,Nome,Valor,DataSys,Anulado) Values "
                       "('FAC','00000002','2024-01-11',NULL,NULL,'ana Costa',100,Convert(DateTime,'2024-01-11T10:00:00'),1)"));
    run(QStringLiteral("Insert Into MovCliente (Tipo,Numero,Data,Hash,Estado,Nome,Valor,DataSys,Anulado) Values "
                       "('NCR','00000001','2024-01-12','h3','A','Bruno Dias',-7.25,NULL,NULL)"));
    run(QStringLiteral("Insert Into MovCliente (Tipo,Numero,Data,Hash,Estado,Nome,Valor) Values "
                       "('FAC','X0000003','2024-01-13','h4','N','ÁLVARO NUNES',0.1)"));

    run(QStringLiteral(" create table TabPolos ( NumRegisto numeric (18,0) identity (1,1) not null )"));
    run(QStringLiteral(" alter table TabPolos add Codigo varchar(5)"));
    run(QStringLiteral(" alter table TabPolos add Descricao varchar(50)"));
    run(QStringLiteral(" alter table TabPolos add Tipo varchar(1)"));
    run(QStringLiteral("CREATE UNIQUE INDEX [IDX_TabPolos] on [dbo].[TabPolos] ( Codigo ) ON [PRIMARY]"));
    run(QStringLiteral("insert into TabPolos (Codigo,Descricao,Tipo) values ('P1','Porto','A')"));
    run(QStringLiteral("insert into TabPolos (Codigo,Descricao,Tipo) values ('P2','Braga','B')"));
    run(QStringLiteral("insert into TabPolos (Codigo,Descricao,Tipo) values ('P3','évora','A')"));

    run(QStringLiteral(" create table LinRec ( NumRegsito numeric (18,0) identity (1,1) not null , TipoRec "
                       "varchar(3), NumRec varchar(8), Valor money, DescontoPP money, Polo varchar(5), Linha1 varchar(20))"));
    run(QStringLiteral("insert into LinRec (TipoRec,NumRec,Valor,DescontoPP,Polo,Linha1) values "
                       "('REC','1',10.1,0.05,'P1','a'), ('REC','1',20.2,0.05,'P2','   '), ('REC','2',5,0,'P9','')"));
}

wd::db::BoundParameter param(const wd::Variant &value, wd::db::AdoType type)
{
    wd::db::BoundParameter p;
    p.type = type;
    p.value = value;
    return p;
}

} // namespace wd::test
