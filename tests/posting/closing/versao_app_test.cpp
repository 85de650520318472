// The embedded server's stand-in for the version triggers: a new customer or
// supplier header without a version gets the program's; one with a version
// keeps it.

#include "fecho_cliente_fixture.h"

#include "posting/closing/lanc_mov_cliente.h"
#include "posting/closing/versao_app.h"

namespace wd::test {
namespace {

class VersaoAppTest : public FechoClienteTest {};

TEST_F(VersaoAppTest, ANewHeaderWithoutAVersionGetsTheProgramsOne)
{
    struct Caso {
        const char *tabela;
        const char *numero;
        const char *versao;  // as inserted; nullptr for none
        QString gravada;
    };
    const QString nossa = posting::fecho::VersaoAppServidorEmbebido();
    // The literal pins the value, so a change of the program's version has to be made here and in
    // the last test too.
    EXPECT_EQ(nossa, QStringLiteral("000400000394"));
    // Null and empty text both count as no version and are stamped; a filled one is kept. Both
    // tables are tried with and without a version.
    for (const Caso &k : {Caso{"MovCliente", "00000001", nullptr, nossa}, Caso{"MovCliente", "00000002", "", nossa},
                          Caso{"MovCliente", "00000003", "000400000253", QStringLiteral("000400000253")},
                          Caso{"MovFornece", "00000001", nullptr, nossa},
                          Caso{"MovFornece", "00000002", "000400000345", QStringLiteral("000400000345")}}) {
        const QString tabela = QLatin1String(k.tabela);
        // A nullptr becomes the bare word NULL, while an empty text becomes a quoted empty one, so
        // the two cases reach the column differently.
        sql(QStringLiteral("insert into %1 (Tipo,Numero,Ano,VersaoApp) values ('GTS','%2','2024',%3)")
                .arg(tabela, QLatin1String(k.numero),
                     k.versao ? q(QString::fromLatin1(k.versao)) : QStringLiteral("NULL")));
        EXPECT_EQ(txt(QStringLiteral("select VersaoApp from %1 where Numero='%2'").arg(tabela, QLatin1String(k.numero))),
                  k.gravada)
            << k.tabela << ' ' << k.numero;
    }
    // Only new rows: a version cleared later stays cleared.
    sql(QStringLiteral("update MovCliente set VersaoApp='' where Numero='00000001'"));
    EXPECT_EQ(txt(QStringLiteral("select VersaoApp from MovCliente where Numero='00000001'")), QString());
}

TEST_F(VersaoAppTest, TheCustomerHeaderWriterLeavesTheStampedVersion)
{
    // A minimal header: 100 with 23 of VAT in one slot, code N at 23%. The other slots keep their
    // default values.
    posting::ArgumentosLancMovCliente a;
    a.strDescricaoLog = QStringLiteral("Teste");
    a.strCliente = QStringLiteral("C1");
    a.strData = QStringLiteral("05-03-2024");
    a.strAfecta = QStringLiteral("D+");
    a.strModulo = QStringLiteral("FC");
    a.strTipo = QStringLiteral("GTS");
    a.strNumero = QStringLiteral("00000001");
    a.curValor[0] = c("100");
    a.curValIva[0] = c("23");
    a.strTabIva[0] = QStringLiteral("N");
    a.curTaxIva[0] = c("23");
    // The writer works on the fixture's connection, the one the other tests of the stamping use.
    a.ConnLanc = m_conn;
    posting::OutrosDadosMovCliente o;
    // ASSERT stops the test if another number comes back, as the checks below look up that very
    // document; the stored error text is shown with it.
    ASSERT_EQ(posting::LancMovCliente(a, o), QStringLiteral("00000001")) << gUltimaMensagemErro().toStdString();
    EXPECT_EQ(txt(QStringLiteral("select VersaoApp from MovCliente where Tipo='GTS' and Numero='00000001'")),
              QStringLiteral("000400000394"));
    // The row also ends with a Hash, so the stamped version does not keep the writer from
    // completing the header.
    EXPECT_FALSE(txt(QStringLiteral("select Hash from MovCliente where Tipo='GTS' and Numero='00000001'")).isEmpty());
}

} // namespace
} // namespace wd::test
