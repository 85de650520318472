// Values bound to "?" markers in their own types: what the database stores
// and how it compares them.

#include "core/sql/comando_valores.h"

#include "support/company_session.h"
#include "platform/runtime/date.h"
#include "platform/runtime/decimal.h"

#include <gtest/gtest.h>

namespace wd::test {
namespace {

class ComandoValores : public CompanySessionTest {
protected:
    void SetUp() override
    {
        CompanySessionTest::SetUp();
        exec(QStringLiteral("create table ValoresLigados (Linha int, Texto varchar(20) NULL, Inteiro int NULL, "
                            "Dinheiro money NULL, Real float NULL, Numerico decimal(18,4) NULL, "
                            "Data datetime NULL)"));
    }

    static QList<QStringList> corre(const QString &sql, const QList<Variant> &valores)
    {
        return recordsetRows(comandoComValores(gConnEmpresa(), sql, valores).Execute());
    }
};

Date dia(int ano, int mes, int dia, QTime hora = QTime(0, 0))
{
    return Date::fromDate(QDate(ano, mes, dia), hora);
}

TEST_F(ComandoValores, EachTypeIsStoredAsItselfAndFindsItsRowNullFindingNone)
{
    struct Caso {
        const char *coluna;
        Variant valor;
        const char *guardado;
    };
    const Caso casos[] = {
        {"Texto", QStringLiteral("d'Ouro"), "d'Ouro"},
        {"Texto", Variant::null(), "<null>"},
        {"Texto", Variant(), "<null>"},
        {"Inteiro", Variant(true), "-1"}, // the run time's True
        {"Inteiro", Variant::fromInteger(-3), "-3"},
        {"Inteiro", Variant(123456), "123456"},
        {"Numerico", Variant(qint64(5000000000)), "5000000000.0000"},
        {"Dinheiro", *Currency::parse(QStringLiteral("12.3456")), "12.3456"},
        {"Real", Variant(9.5), "9.5"},
        {"Numerico", Variant(*Decimal::parse(QStringLiteral("1234.5678"))), "1234.5678"},
        {"Data", dia(2024, 3, 7), "2024-03-07 00:00:00"},
        {"Data", dia(2024, 3, 7, QTime(14, 5, 9)), "2024-03-07 14:05:09"},
    };
    for (const Caso &c : casos) {
        SCOPED_TRACE(QStringLiteral("%1 %2").arg(QLatin1String(c.coluna), c.valor.toStringOrEmpty()).toStdString());
        const QString coluna = QLatin1String(c.coluna);
        exec(QStringLiteral("delete from ValoresLigados"));
        // An empty text beside it: a Null key must not find it.
        exec(QStringLiteral("insert into ValoresLigados (Linha, Texto) values (0, '')"));
        comandoComValores(gConnEmpresa(),
                          QStringLiteral("insert into ValoresLigados (Linha, %1) values (1, ?)").arg(coluna), {c.valor})
            .Execute(nullptr, ado::adExecuteNoRecords);
        const bool nulo = QByteArrayView(c.guardado) == "<null>";
        // Dates in ODBC's canonical form, money with its four places.
        const QString estilo = coluna == QLatin1String("Data")       ? QStringLiteral(",120")
                               : coluna == QLatin1String("Dinheiro") ? QStringLiteral(",2")
                                                                     : QString();
        const QString lido = nulo ? QStringLiteral("IsNull(%1,'<null>')").arg(coluna)
                                  : QStringLiteral("Convert(varchar(30),%1%2)").arg(coluna, estilo);
        EXPECT_EQ(rows(QStringLiteral("select %1 from ValoresLigados where Linha=1").arg(lido)),
                  QList<QStringList>{{QLatin1String(c.guardado)}});
        EXPECT_EQ(corre(QStringLiteral("select count(*) from ValoresLigados where %1=?").arg(coluna), {c.valor}),
                  QList<QStringList>{{nulo ? QStringLiteral("0") : QStringLiteral("1")}});
    }
}

TEST_F(ComandoValores, NumbersAndDatesCompareByValueNotByText)
{
    struct Caso {
        Variant menor;
        Variant maior;
    };
    const Caso casos[] = {
        {Variant(9), Variant(10)},
        {Variant(9.5), Variant(10.0)},
        {*Currency::parse(QStringLiteral("9.5")), *Currency::parse(QStringLiteral("10"))},
        {Variant(*Decimal::parse(QStringLiteral("9.5"))), Variant(*Decimal::parse(QStringLiteral("10")))},
        {dia(2024, 12, 1), dia(2025, 1, 1)},
    };
    for (const Caso &c : casos) {
        SCOPED_TRACE(c.menor.toStringOrEmpty().toStdString());
        EXPECT_EQ(corre(QStringLiteral("select case when ?<? then 'menor' else 'maior' end"), {c.menor, c.maior}),
                  QList<QStringList>{{QStringLiteral("menor")}});
    }
}

} // namespace
} // namespace wd::test
