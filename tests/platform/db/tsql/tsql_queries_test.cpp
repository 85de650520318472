// The program's own T-SQL texts, run on the embedded engine: each with the rows
// the server would give.

#include "embedded_fixture.h"

#include "platform/db/sql_quote.h"

#include <algorithm>
#include <iterator>

namespace {

using wd::test::EmbeddedFixture;
using wd::test::param;

struct TsqlQueryCase {
    const char *name;
    const char *tsql;
    std::vector<QStringList> expected;
};

QStringList cells(std::initializer_list<const char *> values)
{
    QStringList out;
    for (const char *v : values)
        out << QString::fromUtf8(v);
    return out;
}

class TsqlQueries : public EmbeddedFixture {
protected:
    void SetUp() override
    {
        EmbeddedFixture::SetUp();
        createSampleTables();
    }
};

TEST_F(TsqlQueries, TextsGiveTheServersRows)
{
    const TsqlQueryCase cases[] = {
        {"alias = expression",
         "select Numero=IsNull(Numero,'') from MovCliente With (NoLock) where Tipo='FAC' order by Numero",
         {cells({"00000001"}), cells({"00000002"}), cells({"X0000003"})}},
        {"top with order by", "Select Top 1 MHash=IsNull([Hash],'') from MovCliente where Tipo='FAC' Order by Numero DESC",
         {cells({"h4"})}},
        {"top inside a subquery",
         "select Nome from MovCliente where Numero=(select top 1 Numero from MovCliente m with (nolock) where "
         "m.Tipo='FAC' order by Numero desc)",
         {cells({"ÁLVARO NUNES"})}},
        {"distinct top", "Select Distinct Top 2 Tipo from MovCliente with (nolock) order by Tipo", {cells({"FAC"}), cells({"NCR"})}},
        {"hint spellings",
         "select count(*) from MovCliente WIth (NoLock) inner join TabPolos with(nolock) on 1=1 inner join LinRec "
         "With (NoLocK) on LinRec.Polo=TabPolos.Codigo where MovCliente.Tipo='NCR'",
         {cells({"2"})}},
        {"old hint form", "select count(*) from MovCliente (nolock)", {cells({"4"})}},
        {"isnull of a null", "select MHash=IsNull(Hash,'-') from MovCliente where Numero='00000002'", {cells({"-"})}},
        {"+ joins texts", "select Descricao=Tipo + ' / ' + Numero + ' / ' + Data from MovCliente where NumRegisto=1",
         {cells({"FAC / 00000001 / 2024-01-10"})}},
        {"+ joins two text columns", "select Tipo+Numero from MovCliente where NumRegisto=3", {cells({"NCR00000001"})}},
        {"+ adds money and a number", "select Total=(Valor+1) from MovCliente where NumRegisto=1", {cells({"13.5"})}},
        {"+ reads a text as the number beside it", "select '1' + 1", {cells({"2"})}},
        {"convert of the ISO form", "Select MData=Convert(DateTime,'2024-03-05T10:20:30')", {cells({"2024-03-05T10:20:30"})}},
        {"convert style 105", "select CONVERT(DateTime,'05-03-2024 10:20:30', 105)", {cells({"2024-03-05T10:20:30"})}},
        {"convert of an empty text", "select CONVERT(DateTime,'', 105)", {cells({"1900-01-01T00:00:00"})}},
        {"convert money to varchar",
         "select MTaxaValor=Right( '0000000000' + convert(varchar(10),Valor),10) from MovCliente where NumRegisto=1",
         {cells({"0000012.50"})}},
        {"convert money with a size", "select MValor=Convert(varchar (20),Valor) from MovCliente where NumRegisto=2",
         {cells({"100.00"})}},
        {"len leaves out trailing blanks", "select len('abc   '), len(''), len(NULL)", {cells({"3", "0", "NULL"})}},
        {"replicate pads", "select 'AB' + Replicate(' ' ,3-len('AB')) + '|'", {cells({"AB |"})}},
        {"isnumeric with convert(numeric)",
         "select MProx=Max(convert(numeric,Numero)) from MovCliente where isnumeric(Numero)=1 and Tipo='FAC'", {cells({"2"})}},
        {"isnumeric rules",
         "select isnumeric('12'), isnumeric('1.5e3'), isnumeric('abc'), isnumeric(''), isnumeric('-'), isnumeric('1,000')",
         {cells({"1", "1", "0", "0", "1", "1"})}},
        {"getdate from the engine's clock", "Select MDataSys=GetDate()", {cells({"2024-03-05T10:20:30"})}},
        {"current_timestamp from the engine's clock", "select CURRENT_TIMESTAMP", {cells({"2024-03-05T10:20:30"})}},
        {"substring", "select Substring('2024-03-05',9,2) + '-' + Substring('2024-03-05',6,2) + '-' + Substring('2024-03-05',1,4)",
         {cells({"05-03-2024"})}},
        {"left and right", "select left('abcdef',3), right('abcdef',2)", {cells({"abc", "ef"})}},
        {"ltrim and rtrim", "select LTrim(RTrim('  a b  '))", {cells({"a b"})}},
        {"upper and lower of accents", "select upper('ção'), lower('ÁÉ')", {cells({"ÇÃO", "áé"})}},
        {"N'' literal", "select N'Nome'", {cells({"Nome"})}},
        {"0x literals", "select datalength(0x0A0B), datalength(0x0), datalength(0x)", {cells({"2", "1", "0"})}},
        {"brackets and dbo", "select [Nome] from [dbo].[MovCliente] where [NumRegisto]=1", {cells({"José Silva"})}},
        {"a column named with its database, schema and table",
         "select Pravenor0001.dbo.TabPolos.Codigo, dbo.TabPolos.Descricao from TabPolos where NumRegisto=1",
         {cells({"P1", "Porto"})}},
        {"a number past bigint in parentheses keeps its digits", "select (92233720368547758070), -(12345678901234567890)",
         {cells({"92233720368547758070", "-12345678901234567890"})}},
        {"accent-insensitive like", "select Nome from MovCliente where Nome collate Latin1_General_CI_AI like 'jose%'",
         {cells({"José Silva"})}},
        {"like without regard to case", "select Nome from MovCliente where Nome like 'JOS%'", {cells({"José Silva"})}},
        {"like keeps accents", "select Nome from MovCliente where Nome like 'jose%'", {}},
        {"like with a class", "select Numero from MovCliente where Numero like '[X-Z]%'", {cells({"X0000003"})}},
        {"case when",
         "select MEstado=(Case When Estado='N' then '' else IsNull(Estado,'?') end) from MovCliente order by NumRegisto",
         {cells({""}), cells({"?"}), cells({"A"}), cells({""})}},
        {"union all", "Select Tipo from MovCliente where NumRegisto=1 Union All Select Tipo from MovCliente where NumRegisto=2",
         {cells({"FAC"}), cells({"FAC"})}},
        {"union", "Select Tipo from MovCliente where NumRegisto=1 Union Select Tipo from MovCliente where NumRegisto=2",
         {cells({"FAC"})}},
        {"union ordered by qualified names",
         "select TabPolos.Codigo, TabPolos.Tipo from TabPolos where Tipo='A' UNION select TabPolos.Codigo, TabPolos.Tipo "
         "from TabPolos where Tipo='B' Order by TabPolos.Tipo DESC,TabPolos.Codigo",
         {cells({"P2", "B"}), cells({"P1", "A"}), cells({"P3", "A"})}},
        {"union ordered by a result name that several of its tables have",
         "select NumRegisto=MovCliente.NumRegisto, TabPolos.Codigo from MovCliente inner join TabPolos on "
         "TabPolos.NumRegisto=MovCliente.NumRegisto where MovCliente.NumRegisto=2\rUnion\rselect MovCliente.NumRegisto, "
         "TabPolos.Codigo from MovCliente inner join TabPolos on TabPolos.NumRegisto=MovCliente.NumRegisto where "
         "MovCliente.NumRegisto=1 Order By NumRegisto",
         {cells({"1", "P1"}), cells({"2", "P2"})}},
        {"inner join",
         "select LinRec.NumRec, MDescricao=IsNull(TabPolos.Descricao,'') from LinRec Inner Join TabPolos With (NoLock) "
         "on TabPolos.Codigo=LinRec.Polo order by LinRec.Valor",
         {cells({"1", "Porto"}), cells({"1", "Braga"})}},
        {"left outer join",
         "select LinRec.NumRec, IsNull(TabPolos.Descricao,'') as PoloDesc from LinRec Left Outer Join TabPolos With "
         "(NoLock) on TabPolos.Codigo = LinRec.Polo order by LinRec.Valor",
         {cells({"2", ""}), cells({"1", "Porto"}), cells({"1", "Braga"})}},
        {"money sums",
         "select MTotal=IsNull(Sum(Valor),0),MDescontoPP=IsNull(Sum(DescontoPP),0) from linrec With (NoLock) where "
         "tiporec='REC'",
         {cells({"35.3", "0.1"})}},
        {"count with alias", "Select MConta=IsNull(count(*),0) from MovCliente Where Tipo like 'FA%'", {cells({"3"})}},
        {"count distinct", "Select TotReg=Count( Distinct MovCliente.Tipo) from MovCliente with (nolock) ", {cells({"2"})}},
        {"group by with having", "select Tipo, count(*) from MovCliente group by Tipo HAVING Tipo='FAC'", {cells({"FAC", "3"})}},
        {"= without regard to case", "select count(*) from MovCliente where Tipo='fac'", {cells({"3"})}},
        {"= without trailing blanks", "select count(*) from MovCliente where Tipo='FAC  '", {cells({"3"})}},
        {"= of computed texts", "select count(*) from MovCliente where IsNull(Estado,'N')='n'", {cells({"3"})}},
        {"= keeps accents", "select count(*) from MovCliente where Nome='Jose Silva'", {cells({"0"})}},
        {"= across case with accents", "select count(*) from MovCliente where Nome='JOSÉ SILVA'", {cells({"1"})}},
        {"<> '' leaves out blank texts", "select count(*) from LinRec where linha1<>''", {cells({"1"})}},
        {"order by as the server sorts", "select Nome from MovCliente order by Nome",
         {cells({"ÁLVARO NUNES"}), cells({"ana Costa"}), cells({"Bruno Dias"}), cells({"José Silva"})}},
        {"order by accents beside their letters", "select Descricao from TabPolos order by Descricao",
         {cells({"Braga"}), cells({"évora"}), cells({"Porto"})}},
        {"order by an alias", "select MNome=upper(Nome) from MovCliente where Tipo='FAC' order by MNome desc",
         {cells({"JOSÉ SILVA"}), cells({"ANA COSTA"}), cells({"ÁLVARO NUNES"})}},
        {"text compared with a number is read as one", "select count(*) from LinRec where NumRec=1.0",
         {cells({"2"})}},
        {"text compared as text", "select Numero from MovCliente where Numero<'00000002' and Tipo='FAC'", {cells({"00000001"})}},
        {"select without from",
         "select codigo='0001' , Nome='Empresa' , Ano='2024' , NewStruct = 1", {cells({"0001", "Empresa", "2024", "1"})}},
        {"correlated subquery with isnull and sum",
         "select TabPolos.Codigo, isnull((Select sum(Valor) from LinRec With (NoLock) where LinRec.Polo=TabPolos.Codigo),0) "
         "from TabPolos order by TabPolos.Codigo",
         {cells({"P1", "10.1"}), cells({"P2", "20.2"}), cells({"P3", "0"})}},
        {"typed values", "select Valor, DataSys, Anulado, Hash from MovCliente where NumRegisto=2",
         {cells({"100", "2024-01-11T10:00:00", "True", "NULL"})}},
        {"datetime compared with a text", "select count(*) from MovCliente where DataSys>='2024-01-11'", {cells({"1"})}},
        {"search grid load",
         "Select Top 500 Codigo,Descricao from TabPolos With (NoLock) where Descricao like '%o%' and NumRegisto>0 order by Codigo",
         {cells({"P1", "Porto"}), cells({"P3", "évora"})}},
        {"top 1 star", "select top 1 * from TabPolos order by Codigo desc", {cells({"3", "P3", "évora", "A"})}},
        {"top inside a derived table",
         "select count(*) from (select top 2 Codigo from TabPolos with (nolock) order by Codigo) as T", {cells({"2"})}},
        {"not like, in, between",
         "select Codigo from TabPolos where Descricao not like 'b%' and Codigo in ('P1','p3','P9') and NumRegisto between 1 and 3 "
         "order by Codigo",
         {cells({"P1"}), cells({"P3"})}},
        {"exists",
         "select Codigo from TabPolos where exists (select 1 from LinRec where LinRec.Polo=TabPolos.Codigo and Valor>15)",
         {cells({"P2"})}},
        {"full outer join",
         "select count(*) from LinRec full outer Join TabPolos on TabPolos.Codigo=LinRec.Polo", {cells({"4"})}},
        {"ltrim and rtrim on columns", "select count(*) from LinRec where LTrim(RTrim(Linha1)) <> ''", {cells({"1"})}},
        {"substring with a blank, a like that matches \"_\" only as itself",
         "select (select count(*) from TabPolos where (Substring( Tipo,1,1000)='' or Substring(Codigo,1,1000) Like "
         "'%P[_]%')), (select count(*) from TabPolos where Substring( Codigo,1,1000) Like 'P_')",
         {cells({"0", "3"})}},
        {"top 1 before a where the caller ends",
         "Select top 1 TabPolos.Codigo,TabPolos.Descricao from TabPolos With (NoLock) Where TabPolos.NumRegisto>0  And "
         "TabPolos.Codigo='P2'",
         {cells({"P2", "Braga"})}},
        {"two blanks after select, the caller's distinct and join",
         "Select   Distinct  TabPolos.Codigo from TabPolos  Inner Join LinRec on LinRec.Polo=TabPolos.Codigo   Where "
         "TabPolos.Numregisto>0 And TabPolos.Codigo='P1'",
         {cells({"P1"})}},
        {"left outer join with two blanks, isnull alias",
         "Select LinRec.Polo,CDescricao=IsNull(TabPolos.Descricao,'') from LinRec With (NoLock) Left Outer Join TabPolos  on "
         "LinRec.Polo=TabPolos.Codigo  Order by LinRec.Polo",
         {cells({"P1", "Porto"}), cells({"P2", "Braga"}), cells({"P9", ""})}},
        {"a table's star with a joined column",
         "Select LinRec.*,TabPolos.Descricao from LinRec Inner Join TabPolos on TabPolos.Codigo=LinRec.Polo Where "
         "LinRec.NumRegsito>0  And LinRec.NumRec='2'",
         {}},
        {"money times money and money over a number",
         "select convert(money,1.5) * convert(money,2.25), convert(money,10) / 3", {cells({"3.375", "3.3333"})}},
    };
    for (const TsqlQueryCase &c : cases) {
        SCOPED_TRACE(c.name);
        try {
            EXPECT_EQ(rows(QString::fromUtf8(c.tsql)), c.expected) << c.tsql;
        } catch (const wd::db::DbError &e) {
            ADD_FAILURE() << c.tsql << "\n  raised " << e.what();
        }
    }
}

TEST_F(TsqlQueries, BoundParametersTakeTheirPlaces)
{
    EXPECT_EQ(rows(*session, QStringLiteral("select Nome from MovCliente where Tipo=? and Numero=?"),
                   {param(QStringLiteral("FAC")), param(QStringLiteral("00000002"))}),
              std::vector<QStringList>{cells({"ana Costa"})});
    // TOP ? moves to the end of the statement; the parameters keep their values.
    EXPECT_EQ(rows(*session, QStringLiteral("select top ? Numero from MovCliente where Tipo=? order by Numero"),
                   {param(1, wd::db::AdoType::Integer), param(QStringLiteral("FAC"))}),
              std::vector<QStringList>{cells({"00000001"})});
    EXPECT_EQ(run(*session, QStringLiteral("update MovCliente set Valor=? where NumRegisto=?"),
                  {param(wd::Currency::fromScaled(123456), wd::db::AdoType::Currency), param(1, wd::db::AdoType::Integer)}),
              1);
    EXPECT_EQ(rows(QStringLiteral("select Valor from MovCliente where NumRegisto=1")), std::vector<QStringList>{cells({"12.3456"})});
}

// A LIKE of likeLiteral's text finds the rows holding that text, and only those.
TEST_F(TsqlQueries, ALikeLiteralMatchesOnlyItself)
{
    run(QStringLiteral("create table Marcas (Nome varchar(20))"));
    const char *const nomes[] = {"50%", "50x", "a_b", "axb", "[x]", "x", "c\\d", "c\\\\d", "100%_[z]", "100abz"};
    for (const char *nome : nomes)
        run(*session, QStringLiteral("insert into Marcas values (?)"), {param(QString::fromLatin1(nome))});
    for (const char *nome : nomes) {
        const QString texto = QString::fromLatin1(nome);
        EXPECT_EQ(rows(*session, QStringLiteral("select Nome from Marcas where Nome like ?"),
                       {param(wd::db::likeLiteral(texto))}),
                  std::vector<QStringList>{QStringList{texto}})
            << nome;
        EXPECT_EQ(rows(QStringLiteral("select count(*) from Marcas where Nome like ") +
                       wd::db::sqlQuote(u'%' + wd::db::likeLiteral(texto) + u'%')),
                  std::vector<QStringList>{QStringList{QString::number(std::count_if(
                      std::begin(nomes), std::end(nomes),
                      [&](const char *outro) { return QString::fromLatin1(outro).contains(texto); }))}})
            << nome;
    }
}

TEST_F(TsqlQueries, SeveralStatementsInABatch)
{
    std::vector<wd::db::BoundParameter> none;
    auto result = session->execute(
        QStringLiteral("insert into TabPolos (Codigo,Descricao) values ('P4','Faro'); select @@IDENTITY\r\n"
                       "update TabPolos set Tipo='C' where Codigo='P4' Select SCOPE_IDENTITY(), Tipo from TabPolos where Codigo='P4'"),
        none);
    EXPECT_EQ(result.recordsAffected, 2);
    ASSERT_EQ(result.resultSets.size(), 2u);
    std::vector<wd::Variant> row;
    ASSERT_TRUE(result.resultSets[0]->fetch(row));
    EXPECT_EQ(render(row[0]), QStringLiteral("4"));
    ASSERT_TRUE(result.resultSets[1]->fetch(row));
    EXPECT_EQ(render(row[0]), QStringLiteral("4"));
    EXPECT_EQ(render(row[1]), QStringLiteral("C"));
}

TEST_F(TsqlQueries, InsertSelectConvertsEachValue)
{
    // The copy a duplication makes: insert of a select of the same columns.
    EXPECT_EQ(run(QStringLiteral("Insert Into MovCliente (Tipo,Numero,Nome,Valor) (Select Tipo,Numero,Nome,Valor From "
                                 "MovCliente Where NumRegisto=1) ")),
              1);
    EXPECT_EQ(rows(QStringLiteral("select Nome, Valor, @@IDENTITY from MovCliente where NumRegisto=5")),
              std::vector<QStringList>{cells({"José Silva", "12.5", "5"})});
    EXPECT_EQ(errorOf(QStringLiteral("Insert Into MovCliente (Tipo) Select Nome From MovCliente Where NumRegisto=1")).nativeError,
              8152);
}

// A copy between columns of one declared type keeps each value as it was
// stored; between other types the target's conversion and checks still apply.
TEST_F(TsqlQueries, ACopyBetweenColumnsKeepsOrConvertsEachValueAsTheServer)
{
    run(QStringLiteral("create table Origem (C char(5), V varchar(8), I int, S smallint, B bit, F float, R real, "
                       "D datetime, SD smalldatetime, M money, SM smallmoney, N numeric(9,2))"));
    run(QStringLiteral("insert into Origem values ('ab', 'abcdefgh', 70000, 300, 1, 0.1, 0.25, "
                       "'2024-03-05 10:20:30.997', '2024-03-05 10:20:00', 922337203685477.5807, 214748.3647, 1234567.89)"));
    run(QStringLiteral("create table Copia (C char(5), V varchar(8), I int, S smallint, B bit, F float, R real, "
                       "D datetime, SD smalldatetime, M money, SM smallmoney, N numeric(9,2))"));
    const QString todas = QStringLiteral("C, V, I, S, B, F, R, D, SD, M, SM, N");
    EXPECT_EQ(run(QStringLiteral("insert into Copia (%1) select %1 from Origem").arg(todas)), 1);
    EXPECT_EQ(rows(QStringLiteral("select * from Copia")), rows(QStringLiteral("select * from Origem")));
    EXPECT_EQ(rows(QStringLiteral("select C + '|', datalength(C) from Copia")), std::vector<QStringList>{cells({"ab   |", "5"})});
    struct Caso {
        const char *alvo, *coluna;
        int erro;
        const char *valor;
    };
    const Caso casos[] = {
        {"varchar(4)", "V", 8152, nullptr},      {"char(8)", "C", 0, "ab      "},  {"smallint", "I", 220, nullptr},
        {"tinyint", "S", 220, nullptr},          {"int", "S", 0, "300"},           {"smallmoney", "M", 8115, nullptr},
        {"money", "SM", 0, "214748.3647"},       {"smalldatetime", "D", 0, "2024-03-05T10:21:00"},
        {"numeric(5,2)", "N", 8115, nullptr},    {"int", "F", 0, "0"},
    };
    for (const Caso &c : casos) {
        run(QStringLiteral("create table Alvo (X %1)").arg(QLatin1String(c.alvo)));
        const auto erro = errorOf(QStringLiteral("insert into Alvo select %1 from Origem").arg(QLatin1String(c.coluna)));
        EXPECT_EQ(erro.nativeError, c.erro) << c.alvo << " <- " << c.coluna;
        if (c.valor)
            EXPECT_EQ(rows(QStringLiteral("select X from Alvo")), std::vector<QStringList>{cells({c.valor})})
                << c.alvo << " <- " << c.coluna;
        else
            EXPECT_EQ(count(QStringLiteral("Alvo")), 0) << c.alvo << " <- " << c.coluna;
        run(QStringLiteral("drop table Alvo"));
    }
}

TEST_F(TsqlQueries, ATextThatIsNoNumberFailsAComparisonWithANumber)
{
    const auto e = errorOf(QStringLiteral("select count(*) from MovCliente where Numero=3"));
    EXPECT_EQ(e.nativeError, 245);
    EXPECT_EQ(e.hresult, -2147217913);
    EXPECT_EQ(e.description, QStringLiteral("Conversion failed when converting the varchar value 'X0000003' to data type int."));
}

TEST_F(TsqlQueries, TopInUpdateAndDelete)
{
    EXPECT_EQ(run(QStringLiteral("update top (1) TabPolos set Tipo='Z' where Tipo='A'")), 1);
    EXPECT_EQ(run(QStringLiteral("delete top (2) from TabPolos")), 2);
    EXPECT_EQ(count(QStringLiteral("TabPolos")), 1);
    EXPECT_EQ(rows(QStringLiteral("select count(*) from MovCliente where Hash is NULL or Estado is not null and Estado='A'")),
              std::vector<QStringList>{cells({"2"})});
    EXPECT_EQ(rows(QStringLiteral("select case Tipo when 'fac' then 'F' else 'O' end from MovCliente where NumRegisto<=3 "
                                  "order by NumRegisto")),
              (std::vector<QStringList>{cells({"F"}), cells({"F"}), cells({"O"})}));
}

TEST_F(TsqlQueries, CrossDatabaseNames)
{
    auto other = openSession(QStringLiteral("Pravenor0002"));
    run(*other, QStringLiteral("create table TabLocal (Codigo varchar(5), Nome varchar(20))"));
    run(*other, QStringLiteral("insert into TabLocal values ('L1','Lisboa')"));
    EXPECT_EQ(rows(QStringLiteral("select Nome from Pravenor0002..TabLocal where Codigo='l1'")),
              std::vector<QStringList>{cells({"Lisboa"})});
    EXPECT_EQ(rows(QStringLiteral("select T.Nome from PRAVENOR0002.dbo.TabLocal T with (nolock)")),
              std::vector<QStringList>{cells({"Lisboa"})});
    const auto e = errorOf(QStringLiteral("select Name from Master..SysLogins where Name='sa'"));
    EXPECT_EQ(e.nativeError, 208);
    EXPECT_EQ(e.hresult, -2147217865);
    EXPECT_EQ(e.description, QStringLiteral("Invalid object name 'Master..SysLogins'."));
}

TEST_F(TsqlQueries, TranslationsAreReusedAndFollowSchemaChanges)
{
    const QString text = QStringLiteral("select * from TabPolos where Codigo='P1'");
    std::vector<wd::db::BoundParameter> none;
    EXPECT_EQ(session->execute(text, none).resultSets.front()->columns().size(), 4u);
    run(QStringLiteral("alter table TabPolos add Morada varchar(80)"));
    auto result = session->execute(text, none);
    ASSERT_EQ(result.resultSets.front()->columns().size(), 5u);
    EXPECT_EQ(result.resultSets.front()->columns()[4].name, QStringLiteral("Morada"));
    EXPECT_EQ(result.resultSets.front()->columns()[4].definedSize, 80);
}

} // namespace
