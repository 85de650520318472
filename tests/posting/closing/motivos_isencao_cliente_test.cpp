// The default exemption reasons of a stored customer document.

#include "fecho_cliente_fixture.h"

#include "posting/closing/motivos_isencao_cliente.h"

namespace wd::test {
namespace {

// Each test stores one customer header, runs ActualizarMovCliente on it and reads the four reason
// columns back as one text. The counter controlos, set to zero before the call, tells whether a
// control value was made.
class MotivosIsencaoTest : public FechoClienteTest {
protected:
    // Starts from the marker reasons A1 to A4, so getting "A1|A2|A3|A4" back means that nothing
    // was written. The third and fourth codes stay empty in each call.
    QString motivos(const QString &tabIva1, const QString &tabIva2, const QString &tipo = QStringLiteral("GTS"))
    {
        // Leaves a single row, because the select below has no where clause.
        sql(QStringLiteral("delete from MovCliente"));
        sql(QStringLiteral("insert into MovCliente (Tipo, Numero, Ano, TabIva1, TabIva2, TabIva3, TabIva4, "
                           "TabIva1MotivoIse, TabIva2MotivoIse, TabIva3MotivoIse, TabIva4MotivoIse) values "
                           "(%1, '00000001', '2024', %2, %3, '', '', 'A1', 'A2', 'A3', 'A4')")
                .arg(q(tipo), q(tabIva1), q(tabIva2)));
        controlos = 0;
        m_ultimo = posting::ActualizarMovCliente(m_conn, tipo, QStringLiteral("00000001"), QStringLiteral("2024"));
        return txt(QStringLiteral("select TabIva1MotivoIse+'|'+TabIva2MotivoIse+'|'+TabIva3MotivoIse+'|'+"
                                  "TabIva4MotivoIse from MovCliente"));
    }
    bool m_ultimo = false;  // what the last call answered
};

TEST_F(MotivosIsencaoTest, DefaultsByCaseAllFourColumnsTogether)
{
    EXPECT_EQ(motivos(QStringLiteral("N"), QStringLiteral("I")), QStringLiteral("|M07||"));
    EXPECT_TRUE(m_ultimo);
    EXPECT_EQ(controlos, 1);
    // A rate that is not 0 gives no reason, whatever the VAT table says.
    EXPECT_EQ(motivos(QStringLiteral("J"), QString()), QStringLiteral("A1|A2|A3|A4"));
    EXPECT_EQ(controlos, 0);
    // Without VAT: the type's reason in the first column.
    EXPECT_EQ(motivos(QString(), QString()), QStringLiteral("M01|||"));
    // With no reason on the type either, the old four texts stay and no control value is made.
    sql(QStringLiteral("update TabTipoMov set MotivoIseIVA='' where Codigo='GTS'"));
    EXPECT_EQ(motivos(QString(), QString()), QStringLiteral("A1|A2|A3|A4"));
    EXPECT_EQ(controlos, 0);
}

TEST_F(MotivosIsencaoTest, AControlValueThatCannotBeMadeIsAFailure)
{
    falhaControlo = 1;
    // The reason stays stored although the control value failed; the failure shows only in the
    // answer and the message.
    EXPECT_EQ(motivos(QStringLiteral("N"), QStringLiteral("I")), QStringLiteral("|M07||"));
    EXPECT_FALSE(m_ultimo);
    EXPECT_EQ(gUltimaMensagemErro(), kMotivoControlo);
    // Nothing to write, nothing to make: no failure.
    gUltimaMensagemErro().clear();
    EXPECT_EQ(motivos(QStringLiteral("J"), QString()), QStringLiteral("A1|A2|A3|A4"));
    EXPECT_TRUE(m_ultimo);
    EXPECT_EQ(gUltimaMensagemErro(), QString());
}

TEST_F(MotivosIsencaoTest, ClassesAndModulesThatAreLeftAlone)
{
    for (const char *classe : {"", "@@@", "RC", "RG"}) {
        sql(QStringLiteral("update TabTipoMov set TipoMovClassifica=%1 where Codigo='GTS'").arg(q(QString::fromLatin1(classe))));
        EXPECT_EQ(motivos(QStringLiteral("I"), QString()), QStringLiteral("A1|A2|A3|A4")) << classe;
    }
    // The class is now an accepted one, so module ST alone blocks the write; changing just the
    // module to CL below lets M07 through.
    sql(QStringLiteral("update TabTipoMov set TipoMovClassifica='GT', Modulo='ST' where Codigo='GTS'"));
    EXPECT_EQ(motivos(QStringLiteral("I"), QString()), QStringLiteral("A1|A2|A3|A4"));
    sql(QStringLiteral("update TabTipoMov set Modulo='CL' where Codigo='GTS'"));
    EXPECT_EQ(motivos(QStringLiteral("I"), QString()), QStringLiteral("M07|||"));
}

} // namespace
} // namespace wd::test
