/*
 * Checks wd::pricing::PrecoNaData, which returns a product's price either from its latest suitable
 * MovProduto line or from its Produtos record, depending on the table name given. The fixture
 * stores one record and three dated lines for P1, plus a line of another product that must never
 * be picked up. Tests go through preco, which also hands back the table name, because the call can
 * rewrite it.
 */
#include "pricing/precos.h"

#include "platform/runtime/rt_error.h"
#include "support/company_session.h"

#include <gtest/gtest.h>

namespace preco_na_data_test {

using wd::Currency;

Currency money(const char *text) { return *Currency::parse(QString::fromLatin1(text)); }

class PrecoNaData : public wd::test::CompanySessionTest {
protected:
    void SetUp() override
    {
        CompanySessionTest::SetUp();
        exec(QStringLiteral("insert into Produtos (Codigo,UltPrecoCompra,UltPrecoCusto,PrecoMedioCusto,PrecoVenda1,"
                            "PrecoVenda2) values ('P1',10,11,12,20,NULL)"));
        // The zeros and Nulls are deliberate gaps: the February line has no usable purchase price,
        // and the March line has only that one. The 99s of P2 would show at once if the product
        // filter failed.
        exec(QStringLiteral("insert into MovProduto (Codigo,Armazem,AfectaStk,Data,UPCompra,UPCusto,PMCusto,Estado) "
                            "values ('P1','001','E+','2024-01-01',5,6,7,'N'),"
                            "('P1','001','S+','2024-02-01',0,NULL,8,'N'),"
                            "('P1','002','E+','2024-03-01',9,NULL,NULL,'A'),"
                            "('P2','001','E+','2024-04-01',99,99,99,'N')"));
    }
    // The table name is passed by reference, so a local copy takes the change and depois, when
    // given, receives it.
    static Currency preco(const char *tabela, const char *coluna, const char *data = "", const char *condicao = "",
                          QString *depois = nullptr)
    {
        QString t = QString::fromLatin1(tabela);
        const Currency p = wd::pricing::PrecoNaData(wd::gConnEmpresa(), QStringLiteral("P1"), t,
                                                    QString::fromLatin1(coluna), QString::fromLatin1(data),
                                                    QString::fromLatin1(condicao));
        if (depois)
            *depois = t;
        return p;
    }
};

TEST_F(PrecoNaData, FromTheLinesOrTheProductRecord)
{
    // Up to 15 February the purchase price is 5, because that month's line holds 0 and is passed
    // over for January's. With no date, March's 9 is found although its state is 'A' and its
    // warehouse is 002. Column names are accepted in any case and in a short or a long form.
    const struct {
        const char *tabela, *coluna, *data, *condicao, *preco;
    } casos[] = {
        // The latest line up to the date whose value is above 0.
        {"MOVPRODUTO", "ULTPRECOCOMPRA", "2024-02-15", "", "5"},
        {"movproduto", "upcompra", "", "", "9"},        // any effect, warehouse or state
        {"MOVPRODUTO", "UPCUSTO", "2024-12-31", "", "6"}, // Null passed over
        {"MovProduto", "PrecoMedioCusto", "2024-01-31", "", "7"},
        {"MOVPRODUTO", "PMCUSTO", "", "", "8"},
        {"MOVPRODUTO", "UPCOMPRA", "2023-12-31", "", "0"}, // none: no fall-back to the record
        {"MOVPRODUTO", "UPCOMPRA", "", " and Armazem='001'", "5"},
        {"MOVPRODUTO", " UPCOMPRA", "", "", "9"},     // a column with spaces is still a column
        // The record's current value; the date plays no part.
        {"PRODUTOS", "UPCOMPRA", "2020-01-01", "", "10"},
        {"Produtos", "ultprecocusto", "", "", "11"},
        {"PRODUTOS", "PMCUSTO", "", "", "12"},
        {"PRODUTOS", "PRECOVENDA2", "", "", "0"},
        {"CLIENTES", "UPCOMPRA", "", "", "0"},
    };
    for (const auto &c : casos) {
        SCOPED_TRACE(std::string(c.tabela) + " " + c.coluna);
        QString depois;
        EXPECT_EQ(preco(c.tabela, c.coluna, c.data, c.condicao, &depois), money(c.preco));
        EXPECT_EQ(depois, QString::fromLatin1(c.tabela));
    }
}

TEST_F(PrecoNaData, ASalePriceIsTheProducts)
{
    QString depois;
    // Movement lines hold no sale price, so the request moves to the product record, the date is
    // ignored and the caller's table name becomes "PRODUTOS".
    EXPECT_EQ(preco("MovProduto", "PrecoVenda1", "2020-01-01", "", &depois), money("20"));
    EXPECT_EQ(depois, QStringLiteral("PRODUTOS"));
    EXPECT_EQ(preco("PRODUTOS", "precovenda1", "", "", &depois), money("20"));
    EXPECT_EQ(depois, QStringLiteral("PRODUTOS"));
}

TEST_F(PrecoNaData, AnyOtherTableReadsNothing)
{
    // An unopened connection is enough here: the call returns zero for a table it does not serve,
    // without raising.
    wd::ado::Connection fechada;
    QString tabela = QStringLiteral("FORNECE");
    EXPECT_EQ(wd::pricing::PrecoNaData(fechada, QStringLiteral("P1"), tabela, QStringLiteral("UPCOMPRA"), {}, {}),
              Currency());
}

TEST_F(PrecoNaData, OnlyTheTablesColumnsReachTheStatement)
{
    // The padded " UPCOMPRA " raises for PRODUTOS, although the same name without spaces is
    // accepted there and a leading space is accepted for MOVPRODUTO.
    for (const char *coluna : {"Descricao] from Produtos; delete from Produtos; --", "NaoExiste", " UPCOMPRA "}) {
        SCOPED_TRACE(coluna);
        EXPECT_THROW(preco("PRODUTOS", coluna), wd::RtError);
    }
    // A name containing ']' would close a bracketed column and turn the rest into part of the
    // condition, so it has to be refused before the statement is built.
    EXPECT_THROW(preco("MOVPRODUTO", "UltPrecoCompra]>0 or [Preco"), wd::RtError);
    // The product is still there, so the delete inside the first column text never ran.
    EXPECT_EQ(rows(QStringLiteral("select count(*) from Produtos")).at(0).at(0), QStringLiteral("1"));
}

} // namespace preco_na_data_test
