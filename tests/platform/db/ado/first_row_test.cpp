// One row read without a Command or a Recordset, and the document's read
// cache in front of it: the same values as a recordset gives, the same
// errors, and a row read again once this program may have written its table.

#include "ado_test_util.h"

#include "platform/db/ado/ado_error.h"
#include "platform/db/ado/bound_execute.h"
#include "platform/db/ado/command.h"
#include "platform/db/ado/engines.h"
#include "platform/db/ado/first_row.h"
#include "platform/db/ado/read_cache.h"
#include "platform/db/ado/recordset.h"
#include "platform/db/embedded/embedded_engine.h"

#include <gtest/gtest.h>

#include <QTemporaryDir>

#include <functional>
#include <vector>

namespace wd::test {

namespace first_row_test {

using wd::ado::Connection;
using wd::ado::CachedRow;

// A bound value as the program's callers make one: a text's size its length.
wd::db::BoundParameter parametro(wd::ado::DataTypeEnum tipo, const Variant &valor)
{
    wd::db::BoundParameter p;
    p.type = tipo;
    // The floor of 1 gives an empty text a size of 1, as peloRecordset does for its keys. Values
    // that are not text carry 0.
    p.size = valor.type() == Variant::Type::String ? int(std::max<qsizetype>(1, valor.toString().size())) : 0;
    p.value = valor;
    return p;
}

// The two texts differ only in the database. SetUp creates just the first one, so a test that
// opens the second must create it beforehand.
const QString textoDaBase1 = QStringLiteral("Provider=SQLOLEDB.1;User ID=sa;Initial Catalog=Pravenor0001;Data Source=LINHASRV");
const QString textoDaBase2 = QStringLiteral("Provider=SQLOLEDB.1;User ID=sa;Initial Catalog=Pravenor0002;Data Source=LINHASRV");

// Gives each test a database of its own in a temporary directory, with conn open on it. The three
// rows of Artigos differ on purpose: A1 has a value in each column, A2 has Nulls in all but code
// and name, and A3 has 0 in Casas, which the division test needs.
class UmaLinha : public ::testing::Test {
protected:
    void SetUp() override
    {
        m_engine = std::make_shared<wd::db::EmbeddedEngine>(
            QHash<QString, QString>{{QStringLiteral("LINHASRV"), m_dir.path()}});
        // The order matters: the connection text names this database, and Open finds the engine by
        // its Data Source, so both must be in place before conn opens.
        m_engine->createDatabase(QStringLiteral("LINHASRV"), QStringLiteral("Pravenor0001"));
        wd::ado::Engines::registerEngine(QStringLiteral("LINHASRV"), m_engine);
        conn.Open(textoDaBase1);
        executa("create table Artigos (Codigo nvarchar(10) primary key, Nome nvarchar(40), Preco money, "
                "Casas smallint, Peso float, Criado datetime)");
        executa("create table Taxas (Codigo nvarchar(5) primary key, Taxa money)");
        executa("insert into Artigos values ('A1','Parafuso',1.2345,2,0.5,'2026-03-01 10:20:30')");
        executa("insert into Artigos values ('A2','O''Neil',NULL,NULL,NULL,NULL)");
        executa("insert into Artigos values ('A3','Porca',7,0,1.25,'2025-12-31')");
        executa("insert into Taxas values ('23',23)");
    }
    void TearDown() override
    {
        // Closed here by hand, while engine and directory still exist. conn is declared before
        // them and so is destroyed after both.
        conn.Close();
        wd::ado::Engines::unregisterEngine(QStringLiteral("LINHASRV"));
    }
    void executa(const char *sql) { conn.Execute(QString::fromUtf8(sql), nullptr, wd::ado::adExecuteNoRecords); }

    // What a Command and its forward-only recordset give for the same read.
    std::optional<QList<Variant>> peloRecordset(const QString &sql, const QStringList &chaves)
    {
        // The reference the direct reads are measured against. The keys are bound as text in the
        // order of the "?" marks, and only the first row is taken.
        wd::ado::Command cmd;
        cmd.setActiveConnection(conn);
        cmd.setCommandText(sql);
        for (const QString &chave : chaves)
            cmd.Parameters().Append(cmd.CreateParameter({}, wd::ado::adVarWChar, wd::ado::adParamInput,
                                                        std::max<long>(1, chave.size()), Variant(chave)));
        wd::ado::Recordset rs = cmd.Execute();
        // A statement without a row set leaves the recordset closed. That gives nullopt, just as a
        // row set without rows does, so callers cannot tell the two apart.
        if (rs.State() != wd::ado::adStateOpen)
            return std::nullopt;
        std::optional<QList<Variant>> out;
        if (!rs.Eof()) {
            out.emplace();
            for (int i = 0; i < rs.Fields().Count(); ++i)
                out->append(rs(i).Value());
        }
        rs.Close();
        return out;
    }

    Connection conn;

protected:
    QTemporaryDir m_dir;
    std::shared_ptr<wd::db::EmbeddedEngine> m_engine;
};

TEST_F(UmaLinha, GivesTheValuesARecordsetGivesOfTheFirstRow)
{
    struct Caso {
        const char *sql;
        QStringList chaves;
        int colunas; // -1: no row
    };
    // A count of -1 covers both a select that finds nothing and a statement without a row set. In
    // the third case the descending order makes A3 the first row, so a read that ignored the order
    // would show.
    const Caso casos[] = {
        {"Select Codigo,Nome,Preco,Casas,Peso,Criado from Artigos where Codigo=?", {"A1"}, 6},
        {"Select * from Artigos where Codigo=?", {"A2"}, 6}, // Nulls
        {"Select Nome from Artigos where Codigo=? or Codigo=? order by Codigo desc", {"A1", "A3"}, 1},
        {"Select Preco*2, Nome+'!' from Artigos order by Codigo", {}, 2},
        {"Select Nome from Artigos where Codigo=?", {"A9"}, -1},
        {"Select Nome from Artigos where Codigo=?", {"A1' or '1'='1"}, -1}, // a key is never text of the statement
        {"Select Codigo from Artigos where Nome=?", {"O'Neil"}, 1},
        {"update Taxas set Taxa=Taxa where Codigo=?", {"23"}, -1}, // no row set
    };
    for (const Caso &c : casos) {
        const QString sql = QString::fromUtf8(c.sql);
        SCOPED_TRACE(c.sql);
        const auto esperado = peloRecordset(sql, c.chaves);
        const auto lido = wd::ado::firstRow(conn, sql, c.chaves);
        // Compared with the fixed expectation first and with the recordset afterwards, so the two
        // reads cannot pass by both being wrong in the same way.
        ASSERT_EQ(lido.has_value(), c.colunas >= 0);
        ASSERT_EQ(esperado.has_value(), lido.has_value());
        if (!lido)
            continue;
        ASSERT_EQ(lido->size(), c.colunas);
        for (qsizetype i = 0; i < lido->size(); ++i) {
            // The type is compared as well, because Null and an empty text both come out as ""
            // from toStringOrEmpty.
            EXPECT_EQ(lido->at(i).type(), esperado->at(i).type()) << i;
            EXPECT_EQ(lido->at(i).toStringOrEmpty(), esperado->at(i).toStringOrEmpty()) << i;
        }
    }
    // The values themselves, as the columns' types give them.
    const auto a1 = wd::ado::firstRow(conn, QStringLiteral("Select Preco,Casas,Nome from Artigos where Codigo=?"),
                                      {QStringLiteral("A1")});
    ASSERT_TRUE(a1);
    // Guards against a money value arriving as a double: 1.2345 has to be a Currency holding
    // exactly 12345 ten-thousandths.
    EXPECT_EQ(a1->at(0).type(), Variant::Type::Currency);
    EXPECT_EQ(a1->at(0).toCurrency(), Currency::fromScaled(12345));
    EXPECT_EQ(a1->at(1).toLong(), 2);
    EXPECT_EQ(a1->at(2).toString(), QStringLiteral("Parafuso"));
}

// Stored values of every kind, at their edges, read by position straight from
// the engine and through a Recordset: the same value and type, field by field;
// each datetime as the general reading of its own text gives it.
TEST_F(UmaLinha, EveryStoredKindReadsAsARecordsetReadsIt)
{
    executa("create table Tipos (Id int primary key, Texto nvarchar(20), Dinheiro money, Pequeno smallmoney, "
            "Largo numeric(38,10), Curto decimal(18,4), Quando datetime, Inteiro bigint, Marca bit, Real float)");
    // Row 1 holds the upper ends of the ranges and row 2 the lower ones, with an empty text and a
    // tiny negative fraction. Row 3 has characters beyond ASCII and a leap day, row 4 is Null in
    // all columns but its Id, and row 5 has the smallest money steps and a date in the year 9999.
    const char *linhas[] = {
        "insert into Tipos values (1, 'Porca', 922337203685477.5807, 214748.3647, "
        "1234567890123456789012345678.0123456789, 12345678901234.5678, '2026-03-01 10:20:30.123', "
        "9223372036854775807, 1, 0.1)",
        "insert into Tipos values (2, '', -922337203685477.5808, -214748.3648, "
        "-0.0000000001, -0.0001, '1900-01-01', -9223372036854775808, 0, -1e300)",
        "insert into Tipos values (3, N'Ação à €', 0, 0, 99999999999999999.9999999999, 0, "
        "'2024-02-29T23:59:59.997', 0, 0, 0)",
        "insert into Tipos values (4, NULL, NULL, NULL, NULL, NULL, NULL, NULL, NULL, NULL)",
        "insert into Tipos values (5, 'x', 0.0001, -0.0001, 0, 1, '9999-12-31 23:59:59', 1, 1, 1)",
    };
    for (const char *linha : linhas)
        executa(linha);
    // The last column has the engine write Quando out as text, which gives the loop below a second
    // reading of the same stored moment.
    const QString sql = QStringLiteral("Select Texto,Dinheiro,Pequeno,Largo,Curto,Quando,Inteiro,Marca,Real,"
                                       "convert(varchar(23),Quando,121) from Tipos where Id=?");
    for (const char *id : {"1", "2", "3", "4", "5"}) {
        SCOPED_TRACE(id);
        const auto esperado = peloRecordset(sql, {QString::fromLatin1(id)});
        const auto lido = wd::ado::firstRow(conn, sql, {QString::fromLatin1(id)});
        ASSERT_TRUE(esperado && lido);
        ASSERT_EQ(lido->size(), 10);
        ASSERT_EQ(esperado->size(), 10);
        for (qsizetype i = 0; i < lido->size(); ++i) {
            EXPECT_EQ(lido->at(i).type(), esperado->at(i).type()) << i;
            // The values themselves are compared, not their texts, since two different values
            // could print alike. The texts only serve the failure message.
            EXPECT_TRUE(lido->at(i) == esperado->at(i)) << i << ": " << lido->at(i).toStringOrEmpty().toStdString()
                                                       << " / " << esperado->at(i).toStringOrEmpty().toStdString();
        }
        const Variant &quando = lido->at(5);
        // Row 4 has no date, so its text must be Null too, and there is nothing to parse.
        if (quando.isNull()) {
            EXPECT_TRUE(lido->at(9).isNull());
            continue;
        }
        ASSERT_EQ(quando.type(), Variant::Type::Date);
        // Parses the text in column 9 by the general route and expects the very date that column 5
        // gave directly.
        const auto geral = wd::Date::parseIso(lido->at(9).toString());
        ASSERT_TRUE(geral) << lido->at(9).toString().toStdString();
        EXPECT_EQ(quando.toDate(), *geral) << lido->at(9).toString().toStdString();
    }
    // The edges themselves.
    const auto um = wd::ado::firstRow(conn, sql, {QStringLiteral("1")});
    const auto dois = wd::ado::firstRow(conn, sql, {QStringLiteral("2")});
    const auto tres = wd::ado::firstRow(conn, sql, {QStringLiteral("3")});
    ASSERT_TRUE(um && dois && tres);
    // 922337203685477.5807 in ten-thousandths is exactly INT64_MAX, and the lower end in row 2 is
    // INT64_MIN. One step lost to a double on the way would show here.
    EXPECT_EQ(um->at(1).toCurrency(), Currency::fromScaled(INT64_MAX));
    EXPECT_EQ(dois->at(1).toCurrency(), Currency::fromScaled(INT64_MIN));
    // Compared as text because the number has 38 digits, 28 before the point and 10 after, far
    // more than a double or a Currency can hold.
    EXPECT_EQ(um->at(3).toStringOrEmpty(), QStringLiteral("1234567890123456789012345678.0123456789"));
    EXPECT_EQ(um->at(5).toDate(), wd::Date::fromDate(QDate(2026, 3, 1), QTime(10, 20, 30, 123)));
    EXPECT_EQ(dois->at(5).toDate(), wd::Date::fromDate(QDate(1900, 1, 1)));
    // An empty stored text must stay a String and not turn into Null.
    EXPECT_EQ(dois->at(0).type(), Variant::Type::String);
    EXPECT_TRUE(dois->at(0).toString().isEmpty());
    EXPECT_EQ(tres->at(0).toString(), QStringLiteral("Ação à €"));
}

// Every row of a read whose values keep their own types: the rows a
// Command's forward-only recordset gives, in its order, and its errors.
TEST_F(UmaLinha, EveryRowWithTypedValuesIsWhatTheCommandGives)
{
    using wd::db::BoundParameter;
    const auto texto = [&](const char *t) { return parametro(wd::ado::adVarWChar, Variant(QString::fromUtf8(t))); };
    // Reads all rows through a Command with the parameters as given. The list is empty both
    // without a row set and without rows, so the names are fetched separately to tell these apart.
    const auto todasPeloComando = [&](const QString &sql, const std::vector<BoundParameter> &valores) {
        wd::ado::Command cmd;
        cmd.setActiveConnection(conn);
        cmd.setCommandText(sql);
        for (const BoundParameter &p : valores)
            cmd.Parameters().Append(cmd.CreateParameter({}, wd::ado::DataTypeEnum(p.type), wd::ado::adParamInput,
                                                        p.size, p.value));
        QList<QList<Variant>> out;
        wd::ado::Recordset rs = cmd.Execute();
        if (rs.State() != wd::ado::adStateOpen)
            return out;
        for (; !rs.Eof(); rs.MoveNext()) {
            QList<Variant> linha;
            for (int i = 0; i < rs.Fields().Count(); ++i)
                linha << rs(i).Value();
            out << linha;
        }
        rs.Close();
        return out;
    };
    // Takes the names from the recordset's fields and not from a row, so a select that finds
    // nothing still names its columns.
    const auto nomesPeloComando = [&](const QString &sql, const std::vector<BoundParameter> &valores) {
        wd::ado::Command cmd;
        cmd.setActiveConnection(conn);
        cmd.setCommandText(sql);
        for (const BoundParameter &p : valores)
            cmd.Parameters().Append(cmd.CreateParameter({}, wd::ado::DataTypeEnum(p.type), wd::ado::adParamInput,
                                                        p.size, p.value));
        QStringList nomes;
        wd::ado::Recordset rs = cmd.Execute();
        if (rs.State() != wd::ado::adStateOpen)
            return nomes;
        for (int i = 0; i < rs.Fields().Count(); ++i)
            nomes << rs(i).Name();
        rs.Close();
        return nomes;
    };
    struct Caso {
        const char *sql;
        std::vector<BoundParameter> valores;
        QStringList codigos; // the rows expected, by their first column
    };
    // The expected codes follow from the fixture. "Casas>=0" leaves out A2, whose Casas is Null.
    // "Preco>1.2345" leaves out A1, which is equal and not greater, while A3 passes with 7 and A2
    // comes in by its code. Only A3, from the last day of 2025, lies before 2026-01-01.
    const Caso casos[] = {
        {"Select Codigo,Nome,Preco,Casas,Peso,Criado from Artigos where Casas>=? order by Codigo desc",
         {parametro(wd::ado::adInteger, Variant(qint32(0)))},
         {"A3", "A1"}},
        {"Select Codigo,Preco from Artigos where Preco>? or Codigo=? order by Codigo",
         {parametro(wd::ado::adCurrency, Variant(Currency::fromScaled(12345))), texto("A2")},
         {"A2", "A3"}},
        {"Select * from Artigos order by Codigo", {}, {"A1", "A2", "A3"}}, // Nulls in A2
        {"Select Codigo from Artigos where Nome=?", {texto("A1' or '1'='1")}, {}},
        {"Select Codigo from Artigos where Criado<?",
         {parametro(wd::ado::adDBTimeStamp, Variant(wd::Date::fromDate(QDate(2026, 1, 1))))},
         {"A3"}},
        {"Select Codigo As Artigo, Nome+'!' from Artigos where Codigo=?", {texto("A3")}, {"A3"}},
        {"Select * from Artigos where Codigo=?", {texto("A9")}, {}}, // no row, its columns still named
        {"update Taxas set Taxa=Taxa where Codigo=?", {texto("23")}, {}}, // no row set
    };
    for (const Caso &c : casos) {
        SCOPED_TRACE(c.sql);
        const QString sql = QString::fromUtf8(c.sql);
        // The reads take the parameters as a list they may change, and the case is const. A fresh
        // copy before each read keeps one call from affecting the next.
        std::vector<BoundParameter> valores = c.valores;
        const QList<QList<Variant>> lidas = wd::ado::allRows(conn, sql, valores);
        const QList<QList<Variant>> esperadas = todasPeloComando(sql, c.valores);
        ASSERT_EQ(lidas.size(), c.codigos.size());
        ASSERT_EQ(esperadas.size(), lidas.size());
        for (qsizetype r = 0; r < lidas.size(); ++r) {
            // Checked against the fixed codes, which pins the order of the rows as well as their
            // number.
            EXPECT_EQ(lidas[r].at(0).toString(), c.codigos.at(r));
            ASSERT_EQ(lidas[r].size(), esperadas[r].size());
            for (qsizetype i = 0; i < lidas[r].size(); ++i) {
                EXPECT_EQ(lidas[r].at(i).type(), esperadas[r].at(i).type()) << r << ' ' << i;
                EXPECT_EQ(lidas[r].at(i).toStringOrEmpty(), esperadas[r].at(i).toStringOrEmpty()) << r << ' ' << i;
            }
        }
        // With its columns' names, those its recordset's fields give; none
        // without a row set.
        valores = c.valores;
        // Starts with a leftover entry to show that the call replaces the list and does not add to
        // it.
        QStringList nomes{QStringLiteral("de antes")};
        EXPECT_EQ(wd::ado::allRows(conn, sql, valores, nomes).size(), lidas.size());
        EXPECT_EQ(nomes, nomesPeloComando(sql, c.valores));
        // Only the update has no names. The search for A9 finds no row but still names its
        // columns, which is how a caller can tell an empty result from no result.
        EXPECT_EQ(nomes.isEmpty(), QString::fromUtf8(c.sql).startsWith(QLatin1String("update")));
        // The first of them, read alone.
        valores = c.valores;
        const auto primeira = wd::ado::firstRow(conn, sql, valores);
        // A read of one row must agree with the full read on whether there is a row at all.
        ASSERT_EQ(primeira.has_value(), !lidas.isEmpty());
        if (primeira) {
            EXPECT_EQ(primeira->size(), lidas.front().size());
            EXPECT_EQ(primeira->at(0).toString(), c.codigos.front());
        }
        // The same rows one after another in one list, after what it held;
        // the width of the rows, -1 without a row set.
        valores = c.valores;
        const Variant antes(QStringLiteral("de antes"));
        // The entry already there must survive, because this call appends where the one with names
        // replaces.
        QList<Variant> seguidas{antes};
        // The width comes from the columns and not from the rows: the search for A9 appends
        // nothing and still returns the number of its columns, while the update returns -1.
        EXPECT_EQ(wd::ado::appendAllRows(conn, sql, valores, seguidas), nomes.isEmpty() ? -1 : nomes.size());
        QList<Variant> esperadasSeguidas{antes};
        // Rows lie end to end without separators, so a caller needs the returned width to find
        // where each one begins.
        for (const QList<Variant> &r : lidas)
            esperadasSeguidas << r;
        EXPECT_EQ(seguidas, esperadasSeguidas);
    }
    // A failure raises as the Command's does, with the provider's error.
    std::vector<BoundParameter> um = {texto("A1")};
    // Cleared first, so that an error found afterwards can only come from the read below.
    conn.Errors().Clear();
    const auto erro = raisedError(
        [&] { wd::ado::allRows(conn, QStringLiteral("Select NaoHa from Artigos where Codigo=?"), um); });
    ASSERT_TRUE(erro);
    ASSERT_GT(conn.Errors().Count(), 0);
    EXPECT_EQ(conn.Errors().Item(0).NativeError(), 207);
    QList<Variant> nada;
    const auto erroSeguidas = raisedError([&] {
        wd::ado::appendAllRows(conn, QStringLiteral("Select NaoHa from Artigos where Codigo=?"), um, nada);
    });
    ASSERT_TRUE(erroSeguidas);
    // A failed read must leave the caller's list as it was, with no part of a row in it.
    EXPECT_TRUE(nada.isEmpty());
    // This connection was never opened, so the refusal comes from its state and not from the
    // statement.
    Connection fechada;
    const auto fechadaErro = raisedError([&] { wd::ado::allRows(fechada, QStringLiteral("Select 1"), um); });
    ASSERT_TRUE(fechadaErro);
    EXPECT_EQ(fechadaErro->number(), wd::ado::adoerr::InvalidConnection);
}

// The Command is the standard: each case runs both ways and must raise the same number and source.
// This way the test need not fix the number where the provider chooses it.
TEST_F(UmaLinha, FailsAsTheCommandFails)
{
    struct Caso {
        const char *nome;
        QString sql;
        long numero;
        long nativo; // 0: no provider error
    };
    // A 0 in numero means that the number is only compared with the Command's and not with a fixed
    // one. The native numbers are those the engine reports for an unknown column and an unknown
    // table.
    const Caso casos[] = {
        {"a column that is not there", QStringLiteral("Select NaoHa from Artigos where Codigo=?"), 0, 207},
        {"a table that is not there", QStringLiteral("Select Nome from NaoHa where Codigo=?"), 0, 208},
        {"no text", QStringLiteral("  "), wd::ado::adoerr::NoCommandText, 0},
    };
    for (const Caso &c : casos) {
        SCOPED_TRACE(c.nome);
        conn.Errors().Clear();
        const auto nosso = raisedError([&] { wd::ado::firstRow(conn, c.sql, {QStringLiteral("A1")}); });
        // Read out before the Command runs, since both attempts report into the same Errors
        // collection of conn.
        const long nativoNosso = conn.Errors().Count() ? conn.Errors().Item(0).NativeError() : 0;
        conn.Errors().Clear();
        const auto comando = raisedError([&] { peloRecordset(c.sql, {QStringLiteral("A1")}); });
        ASSERT_TRUE(nosso);
        ASSERT_TRUE(comando);
        EXPECT_EQ(nosso->number(), comando->number());
        EXPECT_EQ(nosso->source(), comando->source());
        if (c.numero) {
            EXPECT_EQ(nosso->number(), c.numero);
        }
        EXPECT_EQ(nativoNosso, c.nativo);
    }
    // A closed connection.
    Connection fechada;
    const auto fechadaErro = raisedError(
        [&] { wd::ado::firstRow(fechada, QStringLiteral("Select 1"), {}); });
    ASSERT_TRUE(fechadaErro);
    EXPECT_EQ(fechadaErro->number(), wd::ado::adoerr::InvalidConnection);
}

// One row is read and no more: a later row that fails does not fail the read
// of the first, though a Command reading them all fails at it; a batch's
// earlier select (read whole before the next statement runs) gives its first.
TEST_F(UmaLinha, TheFirstRowIsReadWithoutTheRowsAfterIt)
{
    // A3 keeps 0 in Casas: its row fails the division.
    const QString sql = QStringLiteral("Select Codigo, 10/Casas from Artigos order by Codigo");
    const auto lido = wd::ado::firstRow(conn, sql, {});
    ASSERT_TRUE(lido);
    ASSERT_EQ(lido->size(), 2);
    EXPECT_EQ(lido->at(0).toString(), QStringLiteral("A1"));
    // 10/2 for A1. The division is a whole-number one, as Casas is a smallint.
    EXPECT_EQ(lido->at(1).toLong(), 5);
    // The same statement read to its end must fail, otherwise the success above would prove
    // nothing. A1 gives 5, A2 gives Null, and A3 divides by its 0. The loop is needed because the
    // error may come only when the reading gets to A3.
    const auto todas = raisedError([&] {
        wd::ado::Recordset rs;
        rs.Open(sql, conn, wd::ado::adOpenForwardOnly, wd::ado::adLockReadOnly);
        while (!rs.Eof())
            rs.MoveNext();
    });
    ASSERT_TRUE(todas);

    struct Caso {
        const char *sql;
        const char *primeiro; // nullptr: no row
    };
    // The second case matters most: its first select finds nothing, and the row of the "Select 1"
    // behind it must not be given instead.
    const Caso casos[] = {
        {"Select Codigo from Artigos order by Codigo desc; Select 1", "A3"},
        {"Select Codigo from Artigos where Codigo='A9'; Select 1", nullptr},
        {"Select Codigo from Artigos order by Codigo", "A1"},
        {"Select Codigo from Artigos where Codigo>'A1' order by Codigo", "A2"},
        {"Select Codigo from Artigos where Codigo>'A3'", nullptr},
    };
    for (const Caso &c : casos) {
        SCOPED_TRACE(c.sql);
        const auto primeira = wd::ado::firstRow(conn, QString::fromUtf8(c.sql), {});
        ASSERT_EQ(primeira.has_value(), c.primeiro != nullptr);
        if (primeira) {
            EXPECT_EQ(primeira->at(0).toString(), QString::fromUtf8(c.primeiro));
        }
    }
    // The read holds nothing open: a write of the table that follows it ends.
    wd::ado::firstRow(conn, QStringLiteral("Select Codigo from Artigos order by Codigo"), {});
    // Needs the table free, so it would not get through if the read above had left its rows half
    // read and still held the table.
    executa("update Artigos set Nome='Anilha' where Codigo='A3'");
    EXPECT_EQ(wd::ado::firstRow(conn, QStringLiteral("Select Nome from Artigos where Codigo=?"), {QStringLiteral("A3")})
                  ->at(0)
                  .toString(),
              QStringLiteral("Anilha"));
}

// A write run without a Command: the rows a Command given the same
// parameters writes, its count, and its errors.
TEST_F(UmaLinha, ABoundWriteWritesWhatTheCommandWrites)
{
    using wd::db::BoundParameter;
    const QString insere = QStringLiteral("insert into Artigos (Codigo,Nome,Preco,Casas,Peso) values (?,?,?,?,?)");
    // The name holds a quote and what looks like a condition. It must come back letter for letter,
    // which shows that values travel beside the statement and not inside it.
    std::vector<BoundParameter> valores = {
        parametro(wd::ado::adVarWChar, Variant(QStringLiteral("B1"))),
        parametro(wd::ado::adVarWChar, Variant(QStringLiteral("D'Ávila ' or '1'='1"))),
        parametro(wd::ado::adCurrency, Variant(Currency::fromScaled(98765))),
        parametro(wd::ado::adInteger, Variant(qint32(3))),
        parametro(wd::ado::adDouble, Variant(0.1)),
    };
    EXPECT_EQ(wd::ado::executeBound(conn, insere, valores), 1);
    // The same values through a Command.
    wd::ado::Command cmd;
    cmd.setActiveConnection(conn);
    cmd.setCommandText(insere);
    // Only the key changes, because Codigo is the primary key and B1 is already stored. The other
    // columns can then be compared one by one between the two rows.
    valores[0].value = Variant(QStringLiteral("B2"));
    for (const BoundParameter &p : valores)
        cmd.Parameters().Append(cmd.CreateParameter({}, wd::ado::DataTypeEnum(p.type), wd::ado::adParamInput,
                                                    p.size, p.value));
    // Starts at 0, so the 1 expected below must have been written by the Command.
    long pelaOrdem = 0;
    cmd.Execute(&pelaOrdem, wd::ado::adExecuteNoRecords);
    EXPECT_EQ(pelaOrdem, 1);
    const QString le = QStringLiteral("Select Nome,Preco,Casas,Peso from Artigos where Codigo=?");
    const auto b1 = wd::ado::firstRow(conn, le, {QStringLiteral("B1")});
    const auto b2 = wd::ado::firstRow(conn, le, {QStringLiteral("B2")});
    ASSERT_TRUE(b1 && b2);
    // Compared with the literal values first; the loop below then only has to show that the
    // Command's row is the same.
    EXPECT_EQ(b1->at(0).toString(), QStringLiteral("D'Ávila ' or '1'='1"));
    EXPECT_EQ(b1->at(1).toCurrency(), Currency::fromScaled(98765));
    EXPECT_EQ(b1->at(2).toLong(), 3);
    EXPECT_EQ(b1->at(3).toDouble(), 0.1);
    for (qsizetype i = 0; i < b1->size(); ++i) {
        EXPECT_EQ(b1->at(i).type(), b2->at(i).type()) << i;
        EXPECT_EQ(b1->at(i).toStringOrEmpty(), b2->at(i).toStringOrEmpty()) << i;
    }
    // An update of several rows counts them all.
    std::vector<BoundParameter> nenhum;
    // B1 and B2 are the two rows whose code begins with B.
    EXPECT_EQ(wd::ado::executeBound(conn, QStringLiteral("update Artigos set Casas=9 where Codigo like 'B%'"), nenhum),
              2);

    struct Caso {
        const char *nome;
        QString sql;
        long numero;
        long nativo; // 0: no provider error
    };
    // The first case fails because valores still carries the code B2, which the Command above has
    // already stored. Neither attempt can write it, so the second one meets the same duplicate as
    // the first.
    const Caso casos[] = {
        {"a key written twice", insere, 0, 2627},
        {"a table that is not there", QStringLiteral("insert into NaoHa (Codigo) values (?)"), 0, 208},
        {"no text", QStringLiteral("  "), wd::ado::adoerr::NoCommandText, 0},
    };
    for (const Caso &c : casos) {
        SCOPED_TRACE(c.nome);
        conn.Errors().Clear();
        // Takes as many parameters as the statement has markers: five for insere and one for the
        // insert into NaoHa. The blank text gets one as well and must be refused for having no
        // text.
        std::vector<BoundParameter> estes(valores.begin(), valores.begin() + (c.sql == insere ? 5 : 1));
        const auto nosso = raisedError([&] { wd::ado::executeBound(conn, c.sql, estes); });
        // Saved before the collection is cleared for the Command's attempt.
        const long nativoNosso = conn.Errors().Count() ? conn.Errors().Item(0).NativeError() : 0;
        conn.Errors().Clear();
        const auto comando = raisedError([&] {
            wd::ado::Command outro;
            outro.setActiveConnection(conn);
            outro.setCommandText(c.sql);
            for (const BoundParameter &p : estes)
                outro.Parameters().Append(outro.CreateParameter({}, wd::ado::DataTypeEnum(p.type),
                                                                wd::ado::adParamInput, p.size, p.value));
            outro.Execute(nullptr, wd::ado::adExecuteNoRecords);
        });
        ASSERT_TRUE(nosso);
        ASSERT_TRUE(comando);
        EXPECT_EQ(nosso->number(), comando->number());
        EXPECT_EQ(nosso->source(), comando->source());
        if (c.numero) {
            EXPECT_EQ(nosso->number(), c.numero);
        }
        EXPECT_EQ(nativoNosso, c.nativo);
    }
    Connection fechada;
    const auto fechadaErro = raisedError([&] { wd::ado::executeBound(fechada, QStringLiteral("Select 1"), nenhum); });
    ASSERT_TRUE(fechadaErro);
    EXPECT_EQ(fechadaErro->number(), wd::ado::adoerr::InvalidConnection);
    // Three rows from the fixture plus B1 and B2: none of the refused writes left a row behind.
    EXPECT_EQ(wd::ado::firstRow(conn, QStringLiteral("Select count(*) from Artigos"), {})->at(0).toLong(), 5);
}

// The read cache in front of the one-row read: asked with the very same texts
// (as a line's settings are) or with equal ones made anew.
TEST_F(UmaLinha, AKeptRowIsReadAgainOnceItsTableMayHaveBeenWritten)
{
    const QString tabela = QStringLiteral("Taxas");
    const QString sql = QStringLiteral("Select Taxa from Taxas where Codigo=?");
    const QStringList chaves{QStringLiteral("23")};
    // Counts how often the cache really had to call the read, which is what the test is about; the
    // values alone would not show whether a row was kept.
    int leituras = 0;
    const auto le = [&](bool mesmosTextos) -> Currency {
        // Put together at run time, so the texts are equal in content but do not share storage
        // with sql and chaves. A cache that recognised only the very same strings would read again
        // here.
        const QString outroSql = QStringLiteral("Select Taxa from ") + tabela + QStringLiteral(" where Codigo=?");
        const QStringList outrasChaves{QStringLiteral("2") + QStringLiteral("3")};
        const QString &s = mesmosTextos ? sql : outroSql;
        const QStringList &k = mesmosTextos ? chaves : outrasChaves;
        // The read passed in runs only when the cache has no answer. What it returns is kept under
        // the table's name, so that a write to that table can drop it.
        const CachedRow row = wd::ado::cachedRow(conn, tabela, s, k, [&] {
            ++leituras;
            return wd::ado::firstRow(conn, s, k);
        });
        return row ? row->at(0).toCurrency() : Currency::fromInt(-1);
    };
    for (const bool mesmosTextos : {true, false}) {
        SCOPED_TRACE(mesmosTextos ? "the same texts" : "equal texts made anew");
        // The round before left the rate at 6, so it is set back before the scope opens and is not
        // noted in it.
        executa("update Taxas set Taxa=23 where Codigo='23'");
        leituras = 0;
        {
            const wd::ado::ReadCacheScope documento;
            EXPECT_EQ(le(mesmosTextos), Currency::fromInt(23));
            EXPECT_EQ(le(mesmosTextos), Currency::fromInt(23));
            // Asks with the other set of texts and must still find the row kept under the first
            // set.
            EXPECT_EQ(le(!mesmosTextos), Currency::fromInt(23));
            // Three questions, one read.
            EXPECT_EQ(leituras, 1);
            // Another table written: what was kept of this one stays.
            executa("update Artigos set Nome='Anilha' where Codigo='A3'");
            EXPECT_EQ(le(mesmosTextos), Currency::fromInt(23));
            EXPECT_EQ(leituras, 1);
            // This one written: read again, and kept again.
            executa("update Taxas set Taxa=13 where Codigo='23'");
            EXPECT_EQ(le(mesmosTextos), Currency::fromInt(13));
            EXPECT_EQ(le(mesmosTextos), Currency::fromInt(13));
            // The write cost exactly one more read, and the second question after it was answered
            // from the cache.
            EXPECT_EQ(leituras, 2);
            // A rollback forgets every table.
            conn.BeginTrans();
            // Nothing was written in this transaction, yet the row must be read again: a rollback
            // does not say which tables it put back.
            conn.RollbackTrans();
            EXPECT_EQ(le(mesmosTextos), Currency::fromInt(13));
            EXPECT_EQ(leituras, 3);
        }
        // The scope's end forgets everything; without a scope every call reads.
        executa("update Taxas set Taxa=6 where Codigo='23'");
        EXPECT_EQ(le(mesmosTextos), Currency::fromInt(6));
        EXPECT_EQ(le(mesmosTextos), Currency::fromInt(6));
        // Two questions without a scope cost two reads, on top of the three made inside it.
        EXPECT_EQ(leituras, 5);
    }
}

// keptRow only looks and does not read. Its result has two levels: an empty outer value means
// nothing is kept, while an outer value with no row inside means that a read was kept and found
// nothing.
TEST_F(UmaLinha, AKeptRowIsGivenWithoutAReadOnlyWhileItIsKept)
{
    const QString tabela = QStringLiteral("Taxas");
    const QString sql = QStringLiteral("Select Taxa from Taxas where Codigo=?");
    const QStringList chaves{QStringLiteral("23")};
    // Folds the two levels into numbers: -1 for nothing kept, -2 for a kept read without a row,
    // and otherwise the rate.
    const auto guardada = [&]() -> Currency {
        const auto row = wd::ado::keptRow(conn, tabela, sql, chaves);
        if (!row)
            return Currency::fromInt(-1);
        return *row ? (*row)->at(0).toCurrency() : Currency::fromInt(-2);
    };
    executa("update Taxas set Taxa=23 where Codigo='23'");
    EXPECT_EQ(guardada(), Currency::fromInt(-1)) << "no scope: nothing kept";
    const wd::ado::ReadCacheScope documento;
    EXPECT_EQ(guardada(), Currency::fromInt(-1)) << "not read yet, and not read by asking";
    // Asked a second time to show that the first question did not fill the cache.
    EXPECT_EQ(guardada(), Currency::fromInt(-1));
    // This is the call that reads and keeps the row, so the next question can answer 23.
    wd::ado::cachedRow(conn, tabela, sql, chaves, [&] { return wd::ado::firstRow(conn, sql, chaves); });
    EXPECT_EQ(guardada(), Currency::fromInt(23));
    const QStringList semLinha{QStringLiteral("99")};
    wd::ado::cachedRow(conn, tabela, sql, semLinha, [&] { return wd::ado::firstRow(conn, sql, semLinha); });
    const auto vazia = wd::ado::keptRow(conn, tabela, sql, semLinha);
    ASSERT_TRUE(vazia.has_value()) << "a read that found no row is kept too";
    EXPECT_FALSE(vazia->has_value());
    executa("update Taxas set Taxa=13 where Codigo='23'");
    EXPECT_EQ(guardada(), Currency::fromInt(-1)) << "its table written: no longer kept";
}

// A lone select keeps what was read, however it is written; anything more forgets it.
TEST_F(UmaLinha, OnlyALoneSelectKeepsWhatWasRead)
{
    const QString tabela = QStringLiteral("Taxas");
    const QString sql = QStringLiteral("Select Taxa from Taxas where Codigo=?");
    const QStringList chaves{QStringLiteral("23")};
    // The updates set Taxa to itself, so no value changes. The row is forgotten because of what
    // the statement is, not because of what it did. The last two matter most: one hides its write
    // behind a select, the other puts the word select in a comment.
    const struct {
        const char *sql;
        bool guarda;
    } casos[] = {
        {"select Taxa from Taxas", true},
        {"  SELECT Taxa FROM Taxas", true},
        {"\n\tSelect count(*) from Artigos", true},
        {"select 1; update Taxas set Taxa=Taxa where Codigo='23'", false},
        {"update Taxas set Taxa=Taxa where Codigo='23'", false},
        {" /* select */ update Taxas set Taxa=Taxa where Codigo='23'", false},
    };
    for (const auto &caso : casos) {
        SCOPED_TRACE(caso.sql);
        // Made anew for each case, so a row kept by one case cannot answer for the next.
        const wd::ado::ReadCacheScope documento;
        wd::ado::cachedRow(conn, tabela, sql, chaves, [&] { return wd::ado::firstRow(conn, sql, chaves); });
        executa(caso.sql);
        EXPECT_EQ(wd::ado::keptRow(conn, tabela, sql, chaves).has_value(), caso.guarda);
    }
}

// A mark stays equal only while every read under it answers the same: the
// same scope, connection, open and database, with no write noted since.
TEST_F(UmaLinha, AMarkTellsScopesConnectionsOpensAndDatabasesApart)
{
    // Needed further down, where conn is opened on this database.
    m_engine->createDatabase(QStringLiteral("LINHASRV"), QStringLiteral("Pravenor0002"));
    // Without a scope no mark equals another, not even one taken at the same moment, so a caller
    // holding such a mark has to read again.
    EXPECT_FALSE(wd::ado::readCacheMark(conn) == wd::ado::readCacheMark(conn)) << "no scope: equals nothing";
    Connection outra;
    outra.Open(textoDaBase1);
    // Declared outside the block so that the mark outlives the scope it was taken in and can be
    // compared under a later one.
    wd::ado::ReadCacheMark doOutroAmbito;
    {
        const wd::ado::ReadCacheScope anterior;
        doOutroAmbito = wd::ado::readCacheMark(conn);
    }
    const wd::ado::ReadCacheScope documento;
    const wd::ado::ReadCacheMark marca = wd::ado::readCacheMark(conn);
    // Must hold before the comparisons below mean anything, since an invalid mark is unequal to
    // everything.
    ASSERT_TRUE(marca.valid());
    EXPECT_TRUE(wd::ado::readCacheMark(conn) == marca);
    EXPECT_FALSE(doOutroAmbito == marca) << "another scope";
    EXPECT_FALSE(wd::ado::readCacheMark(outra) == marca) << "another connection to the same database";
    wd::ado::firstRow(conn, QStringLiteral("Select Taxa from Taxas where Codigo=?"), {QStringLiteral("23")});
    EXPECT_TRUE(wd::ado::readCacheMark(conn) == marca) << "a select writes nothing";
    executa("update Taxas set Taxa=23 where Codigo='23'");
    const wd::ado::ReadCacheMark depoisDaEscrita = wd::ado::readCacheMark(conn);
    EXPECT_FALSE(depoisDaEscrita == marca);
    // Lets a caller recognise that exactly one statement, such as its own write, has come between
    // two marks. One from another connection does not count, and neither does a mark two
    // statements later.
    EXPECT_TRUE(depoisDaEscrita.oneStatementAfter(marca));
    EXPECT_FALSE(wd::ado::readCacheMark(outra).oneStatementAfter(marca));
    executa("update Taxas set Taxa=23 where Codigo='23'");
    EXPECT_FALSE(wd::ado::readCacheMark(conn).oneStatementAfter(marca)) << "two statements after";

    struct Caso {
        const char *o_que;
        std::function<void()> muda;
    };
    // The order matters: the second case leaves conn on Pravenor0002, so the "use" in the third
    // really moves it to another database.
    const std::vector<Caso> casos{
        {"opened again on the same database", [&] { conn.Close(); conn.Open(textoDaBase1); }},
        {"opened again on another database", [&] { conn.Close(); conn.Open(textoDaBase2); }},
        {"moved to another database", [&] { executa("use Pravenor0001"); }},
    };
    for (const Caso &caso : casos) {
        SCOPED_TRACE(caso.o_que);
        // Taken again for each case, because the change before it has already made the older mark
        // differ.
        const wd::ado::ReadCacheMark antes = wd::ado::readCacheMark(conn);
        caso.muda();
        EXPECT_FALSE(wd::ado::readCacheMark(conn) == antes);
    }
    // Closed before TearDown takes the engine's name away.
    outra.Close();
}

// A row kept for one database is not the answer on another, however the
// connection came to it.
TEST_F(UmaLinha, AKeptRowIsNotGivenForAnotherDatabase)
{
    m_engine->createDatabase(QStringLiteral("LINHASRV"), QStringLiteral("Pravenor0002"));
    // Fills the second database with the same table and key but another rate, 6 instead of 23. A
    // row given for the wrong database then shows at once.
    Connection segunda;
    segunda.Open(textoDaBase2);
    segunda.Execute(QStringLiteral("create table Taxas (Codigo nvarchar(5) primary key, Taxa money)"), nullptr,
                    wd::ado::adExecuteNoRecords);
    segunda.Execute(QStringLiteral("insert into Taxas values ('23',6)"), nullptr, wd::ado::adExecuteNoRecords);
    segunda.Close();
    const QString tabela = QStringLiteral("Taxas");
    const QString sql = QStringLiteral("Select Taxa from Taxas where Codigo=?");
    const QStringList chaves{QStringLiteral("23")};
    // Asks with the same table, statement and key each time, so only the connection's database can
    // make the answers differ.
    const auto taxa = [&] {
        const CachedRow row =
            wd::ado::cachedRow(conn, tabela, sql, chaves, [&] { return wd::ado::firstRow(conn, sql, chaves); });
        return row ? row->at(0).toCurrency() : Currency::fromInt(-1);
    };
    // One scope spans all the moves. A new scope for each would begin empty and hide a row carried
    // over from the other database.
    const wd::ado::ReadCacheScope documento;
    EXPECT_EQ(taxa(), Currency::fromInt(23));
    conn.Close();
    conn.Open(textoDaBase2);
    EXPECT_EQ(taxa(), Currency::fromInt(6)) << "opened again on another database";
    // Moves the database by a statement while the connection stays open, so noticing only Close
    // and Open would not be enough.
    executa("use Pravenor0001");
    EXPECT_EQ(taxa(), Currency::fromInt(23)) << "moved back by a statement";
    conn.Close();
    conn.Open(textoDaBase2);
    // Comes back to the second database a second time, right after 23 was answered on the first.
    EXPECT_EQ(taxa(), Currency::fromInt(6));
}

} // namespace first_row_test

} // namespace wd::test
