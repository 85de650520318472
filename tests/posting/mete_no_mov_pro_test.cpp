// The insert of one line through "MeteNoMovPro": every value lands in the
// column of its name, the constants whatever the line holds, texts cut to
// their parameter, and a failure gives 0 with the provider's reason.

#include "posting/mete_no_mov_pro.h"

#include "support/company_session.h"

#include "platform/db/ado/recordset.h"
#include "platform/runtime/date.h"

#include <gtest/gtest.h>
#include <sqlite3.h>

namespace {

using wd::Currency;
using wd::Variant;
using wd::posting::LinhaMovProduto;

// Inserts go through ExecutaMeteNoMovPro and are checked by reading MovProduto back with plain
// SQL, so a value put in the wrong column can't be hidden by the code under test.
class MeteNoMovPro : public wd::test::CompanySessionTest {
protected:
    void SetUp() override
    {
        // The base set-up comes first, so that the procedure is registered on the engine of a
        // session that is ready.
        CompanySessionTest::SetUp();
        wd::posting::registerMeteNoMovPro(engine());
    }
    // The columns of the row, as the database gives them.
    static QList<Variant> row(qint32 numRegisto, const QString &columns)
    {
        // The column text is spliced into the select as it stands, so a caller may pass a list or
        // an expression such as Convert(varchar(30), QuantConvert).
        wd::ado::Recordset rs = wd::gConnEmpresa().Execute(QStringLiteral("select ") + columns
                                                           + QStringLiteral(" from MovProduto where NumRegisto=")
                                                           + QString::number(numRegisto));
        QList<Variant> out;
        // A number without a row gives an empty list rather than a list of Nulls, which lets a
        // caller tell the two apart by the size.
        if (!rs.Eof())
            for (int i = 0; i < rs.Fields().Count(); ++i)
                out << rs(i).Value();
        return out;
    }
    // The parsed result is dereferenced without a check, so the text must be a well-formed number.
    static Currency c(const char *text) { return *Currency::parse(QString::fromLatin1(text)); }
};

TEST_F(MeteNoMovPro, EveryValueLandsInItsColumn)
{
    LinhaMovProduto l;
    l.Codigo = QStringLiteral("P001");
    l.Descricao = QStringLiteral("Cabo 3m");
    l.Tipo = QStringLiteral("GTS");
    l.Ano = QStringLiteral("2024");
    l.Data = QStringLiteral("2024-03-05");
    l.Preco = c("12.3456");
    l.QuantNormal = c("-2.5");
    // A third has no finite decimal form, so the digits read back show the scale at which the
    // quantity is kept.
    l.QuantConvert = 1.0 / 3.0;
    l.DescontoPer2 = c("5");
    l.ValDescontoGeral = c("0.0001");
    l.UPCusto = c("4.5");
    l.UPCompra = c("4");
    l.Sinal = -1;
    // The largest signed 32-bit value; Ordem_EDI below takes the largest signed 16-bit one. A
    // narrower parameter on the way would change or reject them.
    l.RegiEncomenda = 2147483647;
    l.Ordem_EDI = 32767;
    l.Bonus = 1;
    // Long texts that must come back whole: 5000 characters here, and 10 + 300 = 310 in the next
    // field.
    l.ObsLinha = QString(5000, u'x');
    l.FitoFarmaceutico_Aplicador = QStringLiteral("Aplicador ") + QString(300, u'y');
    // The time has a non-zero hour, minute and second, so losing any of them shows in the ISO text
    // compared below.
    l.DataSys = wd::Date::fromDateTime(QDateTime(QDate(2024, 3, 5), QTime(14, 7, 9)));
    l.Identifica = QStringLiteral("{0B1C2D3E-0000-1111-2222-333344445555}");
    l.MC_IvaTaxaCompra = c("23");
    l.Armazem = QStringLiteral("001");
    l.ArmazemDest = QStringLiteral("002");
    l.Utilizador = QStringLiteral("01");
    const qint32 n = wd::posting::ExecutaMeteNoMovPro(l, wd::gConnEmpresa());
    ASSERT_GT(n, 0);

    struct Case {
        const char *column;
        Variant expected;
    };
    const Case cases[] = {
        {"Codigo", QStringLiteral("P001")},
        {"Descricao", QStringLiteral("Cabo 3m")},
        {"Data", QStringLiteral("2024-03-05")},
        {"Preco", c("12.3456")},
        {"QuantNormal", c("-2.5")},
        {"DescontoPer2", c("5")},
        {"ValDescontoGeral", c("0.0001")},
        {"UPCusto", c("4.5")},
        {"UPCompra", c("4")},
        {"MC_IvaTaxaCompra", c("23")},
        {"Armazem", QStringLiteral("001")},
        {"ArmazemDest", QStringLiteral("002")},
        {"Sinal", Variant::fromInteger(-1)},
        {"Ordem_EDI", Variant::fromInteger(32767)},
        {"Bonus", Variant::fromInteger(1)},
        {"ObsLinha", QString(5000, u'x')},
        {"FitoFarmaceutico_Aplicador", QStringLiteral("Aplicador ") + QString(300, u'y')},
        {"Identifica", QStringLiteral("{0B1C2D3E-0000-1111-2222-333344445555}")},
        {"Utilizador", QStringLiteral("01")},
    };
    // Each column is read by its own query, so a failure names the column at fault.
    for (const Case &k : cases) {
        const QList<Variant> v = row(n, QString::fromLatin1(k.column));
        ASSERT_EQ(v.size(), 1) << k.column;
        EXPECT_EQ(v[0].toStringOrEmpty(), k.expected.toStringOrEmpty()) << k.column;
        // Comparing as text can't tell the number 1 from the text "1", so the kind of value is
        // compared too.
        EXPECT_EQ(v[0].isText(), k.expected.isText()) << k.column;
    }
    // Ten decimals of the converted quantity; the order line's number whole.
    EXPECT_EQ(row(n, QStringLiteral("Convert(varchar(30), QuantConvert)"))[0].toStringOrEmpty(),
              QStringLiteral("0.3333333333"));
    // The conversion to text is done by the database, so the digits compared are those of the
    // stored value.
    EXPECT_EQ(row(n, QStringLiteral("Convert(varchar(30), RegiEncomenda)"))[0].toStringOrEmpty(),
              QStringLiteral("2147483647"));
    // The posting's time as a date-time value.
    const Variant dataSys = row(n, QStringLiteral("DataSys"))[0];
    ASSERT_EQ(dataSys.type(), Variant::Type::Date);
    EXPECT_EQ(dataSys.toDate().toIso(), QStringLiteral("2024-03-05T14:07:09"));
    // Every column the line has no value for is Null.
    for (const char *column : {"Hora", "Estado", "CodigoBarras", "UPCustoFicha", "NumOrdemGuias", "Estado_Motivo"})
        EXPECT_TRUE(row(n, QString::fromLatin1(column))[0].isNull()) << column;
}

TEST_F(MeteNoMovPro, TheConstantsWhateverTheLineHolds)
{
    LinhaMovProduto l;
    l.Codigo = QStringLiteral("P001");
    // The spaces around the type are dropped on the way in: " FT " is read back as "FT".
    l.Tipo = QStringLiteral(" FT ");
    // Ten characters more than the column gets: 60 are given and 50 come back.
    l.Descricao = QString(60, u'd');
    // Filled in to show that it doesn't reach Referencia_Troca, which stays empty text.
    l.Referencia = QStringLiteral("REF-1");
    l.Fechado = QStringLiteral("N");
    const qint32 n = wd::posting::ExecutaMeteNoMovPro(l, wd::gConnEmpresa());
    ASSERT_GT(n, 0);
    // The checks below go by position, so the order of this list and their indexes must change
    // together.
    const QList<Variant> v = row(n, QStringLiteral("ComissaoPer, SelecFecha, CalculoFacturaDesconto, "
                                                   "ArmazemTemporario, ArmazemTemporario_QtyChecked, Referencia_Troca, "
                                                   "NumeroGuiaInt, ProdutoCarregado, IdentificaRelacionado, Tipo, "
                                                   "Descricao, Fechado"));
    ASSERT_EQ(v.size(), 12);
    EXPECT_EQ(v[0].toCurrency(), Currency());
    EXPECT_EQ(v[1].toLong(), 1);
    EXPECT_EQ(v[2].toLong(), 0);
    EXPECT_EQ(v[4].toCurrency(), Currency());
    // These five hold empty text, not Null. The string comparison alone might not show the
    // difference, hence the isText check; position 4, between them, is an amount and is checked
    // above.
    for (int i : {3, 5, 6, 7, 8}) {
        EXPECT_TRUE(v[i].isText()) << i;
        EXPECT_EQ(v[i].toStringOrEmpty(), QString()) << i;
    }
    EXPECT_EQ(v[9].toStringOrEmpty(), QStringLiteral("FT"));
    EXPECT_EQ(v[10].toStringOrEmpty(), QString(50, u'd'));
    EXPECT_EQ(v[11].toStringOrEmpty(), QStringLiteral("N"));

    // The next line gets the next number.
    EXPECT_EQ(wd::posting::ExecutaMeteNoMovPro(l, wd::gConnEmpresa()), n + 1);
}

TEST_F(MeteNoMovPro, ItRunsInTheCallersTransaction)
{
    LinhaMovProduto l;
    l.Codigo = QStringLiteral("P001");
    // The insert must leave commit and rollback to the caller. If it committed on its own, the row
    // would still be there after the rollback and the last check would fail.
    wd::gConnEmpresa().BeginTrans();
    EXPECT_GT(wd::posting::ExecutaMeteNoMovPro(l, wd::gConnEmpresa()), 0);
    wd::gConnEmpresa().RollbackTrans();
    EXPECT_TRUE(rows(QStringLiteral("select NumRegisto from MovProduto")).isEmpty());
}

TEST_F(MeteNoMovPro, AFailedCallGivesZeroAndTheReason)
{
    LinhaMovProduto l;
    l.Codigo = QStringLiteral("P001");
    wd::ado::Connection closed;
    // The connection has its settings but isn't opened. The insert doesn't open it on its own: the
    // call returns 0.
    closed.setConnectionString(connectionText());
    QString reason;
    EXPECT_EQ(wd::posting::ExecutaMeteNoMovPro(l, closed, &reason), 0);
    EXPECT_FALSE(reason.isEmpty());

    // A number beyond a 32-bit integer is an error, never wrapped.
    exec(QStringLiteral("insert into MovProduto (Codigo) values ('X')"));
    sqlite3 *db = nullptr;
    ASSERT_EQ(sqlite3_open_v2(tempFile(companyDatabase() + QStringLiteral(".sqlite")).toUtf8().constData(), &db,
                              SQLITE_OPEN_READWRITE, nullptr),
              SQLITE_OK);
    // SQLite keeps a table's entry in sqlite_sequence from its first insert on, which is why row
    // 'X' goes in beforehand. Without it the update would match nothing and still return
    // SQLITE_OK. With the counter at 2147483647, the next number is 2147483648, one too many for a
    // signed 32-bit integer.
    EXPECT_EQ(sqlite3_exec(db, "update sqlite_sequence set seq=2147483647 where name='MovProduto'", nullptr, nullptr,
                           nullptr),
              SQLITE_OK);
    sqlite3_close(db);
    // Emptied so that the text checked next can come from the second failure alone.
    reason.clear();
    EXPECT_EQ(wd::posting::ExecutaMeteNoMovPro(l, wd::gConnEmpresa(), &reason), 0);
    EXPECT_TRUE(reason.contains(QStringLiteral("overflow"))) << reason.toStdString();
}

} // namespace
