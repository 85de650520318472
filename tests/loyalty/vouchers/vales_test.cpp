// The voucher ledger and rules: a row as written, the used value of a
// series, the marks a deleted document leaves by its type's effect, the
// users and types a rule applies to, the numbers and series.

#include "vales_fixture.h"

#include "loyalty/vouchers/regras_vales.h"
#include "loyalty/vouchers/vales.h"

#include <gtest/gtest.h>

namespace wd::test {
namespace {

using loyalty::Vales;
namespace v = loyalty::vales;

TEST(RegrasVales, ARuleNamesAUserAsAWholeItemAndATypeByContainmentWithItsWildcardsEscaped)
{
    struct Caso {
        const char *lista, *utilizador;
        bool aplica;
    };
    const Caso casos[] = {
        {"01;02", "01", true},  {"01;02", "02", true},  {"01, 02", "02", true}, {"0102", "01", true},
        {"0102", "02", true},   {"0102", "10", false},  {"01;02", "1", false},  {"", "01", false},
        {"01/a5", "A5", true},  {"012", "12", false},   {"01", "", false},      {" 05 ", "05", true},
    };
    for (const Caso &c : casos)
        EXPECT_EQ(v::utilizadorNaLista(QString::fromLatin1(c.lista), QString::fromLatin1(c.utilizador)), c.aplica)
            << c.lista << " / " << c.utilizador;
    EXPECT_EQ(v::padraoContem(QStringLiteral("FAC")), QStringLiteral("%FAC%"));
    EXPECT_EQ(v::padraoContem(QStringLiteral("F_%[\\")), QStringLiteral("%F[_][%][[]\\%"));
    EXPECT_FALSE(v::valeExpirado(QString(), QStringLiteral("2030-01-01")));
    EXPECT_FALSE(v::valeExpirado(QStringLiteral("2024-03-10"), QStringLiteral("2024-03-10")));
    EXPECT_TRUE(v::valeExpirado(QStringLiteral("2024-03-09"), QStringLiteral("2024-03-10")));
}

class Ledger : public ValesTest {};

TEST_F(Ledger, ARowIsStoredAsGivenAndTheUsedValueCountsEveryRowOfTheSeries)
{
    Vales vales;
    ASSERT_TRUE(vales.Lanca_Vales_Mov_bln(QStringLiteral("0000000003"), QString(), QStringLiteral("C1"),
                                          QStringLiteral("FAC"), QStringLiteral("00000007"),
                                          QStringLiteral("2024-02-01"), *Currency::parse(QStringLiteral("10")),
                                          QStringLiteral("2024-03-02"), {}, {}, {}, Currency(),
                                          QStringLiteral("Obs")));
    EXPECT_EQ(rows(QStringLiteral("select NumeroVale,Serie,Cliente,Tipo,Numero,Data,Ano,Vale_Total,DataValidade,"
                                  "Descontado_Tipo,Descontado_Numero,Descontado_Data,Descontado_Ano,Descontado_Valor,"
                                  "Eliminado,Observa,Utilizador from Vales_Mov")),
              (QList<QStringList>{{"0000000003", "", "C1", "FAC", "00000007", "2024-02-01", "2024", "10",
                                   "2024-03-02", "", "", "", "", "0", "N", "Obs", "01"}}));
    EXPECT_FALSE(valor(QStringLiteral("select DataSys from Vales_Mov")).isEmpty());
    // Only the issue row: nothing used. A number the ledger lacks: 0.
    EXPECT_EQ(vales.Valor_Abatido_Vale_cur(QStringLiteral("0000000003"), QString()), Currency());
    EXPECT_EQ(vales.Valor_Abatido_Vale_cur(QStringLiteral("0000000077"), QString()), Currency());
    // Use rows count, eliminated ones too; another series does not.
    vale({.numero = "0000000003", .descontadoTipo = "NCV", .descontadoValor = "2.5"});
    vale({.numero = "0000000003", .descontadoTipo = "NCV", .descontadoValor = "1", .eliminado = "S"});
    vale({.numero = "0000000003", .serie = "1", .descontadoTipo = "NCV", .descontadoValor = "4"});
    EXPECT_EQ(vales.Valor_Abatido_Vale_cur(QStringLiteral("0000000003"), QString()),
              *Currency::parse(QStringLiteral("3.5")));
    EXPECT_EQ(vales.Valor_Abatido_Vale_cur(QStringLiteral("0000000003"), QStringLiteral("1")), Currency::fromInt(4));
    // A row that cannot be stored answers False.
    noFicheiro(QStringLiteral("create trigger recusa before insert on Vales_Mov begin select raise(abort,'recusado'); "
                              "end"));
    EXPECT_FALSE(vales.Lanca_Vales_Mov_bln(QStringLiteral("0000000004"), QString(), QStringLiteral("C1"), {}, {}, {},
                                           Currency::fromInt(1), {}, {}, {}, {}, Currency(), {}));
}

TEST_F(Ledger, ADeletedDocumentMarksItsRowsByItsTypesEffect)
{
    struct Caso {
        const char *tipo, *numero, *data;
        // Eliminado and Observa of the four rows, in order: FAC 7's issue row,
        // its use by DEV 99, the same already marked, another origin's row.
        QStringList esperado;
    };
    const QString obs = QStringLiteral("Documento de Origem foi Eliminado");
    const Caso casos[] = {
        {"FAC", "00000007", "2024-02-01", {"S", obs, "S", obs, "S", "antes", "N", "outro"}},
        {"DEV", "00000099", "2024-03-01", {"N", "emitido", "S", "usado", "S", "antes", "N", "outro"}},
        {"NAT", "00000007", "2024-02-01", {"N", "emitido", "N", "usado", "S", "antes", "N", "outro"}},
        {"XXX", "00000007", "2024-02-01", {"N", "emitido", "N", "usado", "S", "antes", "N", "outro"}},
        // The date is part of the key.
        {"FAC", "00000007", "2024-02-02", {"N", "emitido", "N", "usado", "S", "antes", "N", "outro"}},
    };
    for (const Caso &c : casos) {
        SCOPED_TRACE(c.tipo);
        exec(QStringLiteral("delete from Vales_Mov"));
        vale({.observa = "emitido"});
        vale({.descontadoTipo = "DEV", .descontadoValor = "3", .observa = "usado"});
        vale({.descontadoTipo = "DEV", .descontadoValor = "1", .eliminado = "S", .observa = "antes"});
        vale({.numero = "0000000002", .numeroDoc = "00000008", .observa = "outro"});
        Vales().Delete_Vales(gConnEmpresa(), QString::fromLatin1(c.tipo), QString::fromLatin1(c.numero),
                             QString::fromLatin1(c.data));
        QStringList marcas;
        for (const QStringList &r : rows(QStringLiteral("select Eliminado,Observa from Vales_Mov order by NumRegisto")))
            marcas << r;
        EXPECT_EQ(marcas, c.esperado);
    }
}

TEST_F(Ledger, NumbersFollowTheHighestAndARestsSeriesTheGreatestReadAsANumber)
{
    EXPECT_EQ(v::proximoNumeroVale(gConnEmpresa()), QStringLiteral("0000000001"));
    vale({.numero = "0000000041"});
    vale({.numero = "0000000009"});
    EXPECT_EQ(v::proximoNumeroVale(gConnEmpresa()), QStringLiteral("0000000042"));
    EXPECT_EQ(v::proximaSerie(gConnEmpresa(), QStringLiteral("0000000041")), QStringLiteral("1"));
    vale({.numero = "0000000041", .serie = "9"});
    vale({.numero = "0000000041", .serie = "10"});
    EXPECT_EQ(v::proximaSerie(gConnEmpresa(), QStringLiteral("0000000041")), QStringLiteral("11"));
    EXPECT_EQ(v::proximaSerie(gConnEmpresa(), QStringLiteral("0000000009")), QStringLiteral("1"));
}

} // namespace
} // namespace wd::test
