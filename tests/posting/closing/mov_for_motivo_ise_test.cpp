/*
 * Stores supplier headers with known slot codes and reasons, runs ActualizarMovFornece on them and
 * compares the four reasons and the control value afterwards. A run either rewrites the four
 * reasons together, blanking the slots without one, and asks for a new control value, or leaves
 * the row as it was. Which of the two happens depends on the document type's class, on the slot
 * codes and, with no code at all, on the type's own reason. The control values are numbered CTRL1,
 * CTRL2 and so on, and one can be made to fail.
 */
#include "posting/closing/mov_for_motivo_ise.h"

#include "fecho_fixture.h"

namespace {

using wd::posting::fecho::frmMovFor_MotivoIse;

class MovForMotivoIse : public wd::test::FechoTest {
protected:
    // A header with four slot codes (NULL for a Null one) and reasons.
    void cabecalho(const QString &tipo, const QString &numero, const QStringList &codigos,
                   const QStringList &motivos = {"X1", "X2", "X3", "X4"})
    {
        // Quotes each code but the word NULL, which goes in bare so that the column holds a
        // database Null and not a text.
        QStringList c;
        for (const QString &codigo : codigos)
            c << (codigo == QLatin1String("NULL") ? codigo : u'\'' + codigo + u'\'');
        // The first arg call fills %1 to %9 and the second the %10 that is left. ANTES marks a
        // control value that was not replaced.
        sql(QStringLiteral("insert into MovFornece (Tipo, Numero, Ano, TabIva1, TabIva2, TabIva3, TabIva4, "
                           "TaxIva1, TabIva1MotivoIse, TabIva2MotivoIse, TabIva3MotivoIse, TabIva4MotivoIse, "
                           "Hash_Quelt) values ('%1', '%2', '2024', %3, %4, %5, %6, 23, '%7', '%8', '%9', '%10', "
                           "'ANTES')")
                .arg(tipo, numero, c[0], c[1], c[2], c[3], motivos[0], motivos[1], motivos[2])
                .arg(motivos[3]));
    }
    // Gives the four reasons and then the control value; a number without a row gives an empty
    // list.
    QStringList motivos(const QString &numero)
    {
        return linhas(QStringLiteral("select TabIva1MotivoIse, TabIva2MotivoIse, TabIva3MotivoIse, "
                                     "TabIva4MotivoIse, Hash_Quelt from MovFornece where Numero='")
                      + numero + u'\'')
            .value(0);
    }
};

TEST_F(MovForMotivoIse, TheSilentDefaults)
{
    // A code at the table's zero rate gives its reason even when the slot was
    // charged otherwise; "S" is at zero without a reason; "N" is not at zero.
    sql(QStringLiteral("insert into TabTipoMov (Codigo, TipoMovClassifica, MotivoIseIVA) values "
                       "('VRG', 'RG', 'M98'), ('VSV', '', 'M98'), ('VXX', '@@@', 'M98'), ('VNC', 'FT', '')"));
    struct Caso {
        const char *nome, *tipo;
        QStringList codigos, motivosAntes, esperado;
    };
    const QStringList antes{"X1", "X2", "X3", "X4"};
    // The order matters: the number in CTRL1 to CTRL4 counts the control values made so far, so
    // only a case that writes moves it on. A writing case put in between shifts the expected value
    // of the later ones.
    const Caso casos[] = {
        {"slot 1 at zero with a reason, slot 2 not at zero", "VFA", {"I", "N", "", ""}, antes,
         {"M07", "", "", "", "CTRL1"}},
        {"a zero code without a reason alone writes nothing", "VFA", {"S", "", "", ""}, antes,
         {"X1", "X2", "X3", "X4", "ANTES"}},
        {"a code absent from TabIva has no default", "VFA", {"Z", "I", "", ""}, antes,
         {"", "M07", "", "", "CTRL2"}},
        {"without VAT: the type's reason", "VFA", {"", " ", "", ""}, antes, {"M99", "", "", "", "CTRL3"}},
        {"without VAT, a type without a reason: nothing", "VNC", {"", "", "", ""}, antes,
         {"X1", "X2", "X3", "X4", "ANTES"}},
        {"a Null code: neither used nor without VAT", "VFA", {"NULL", "", "", ""}, antes,
         {"X1", "X2", "X3", "X4", "ANTES"}},
        {"class RC is left alone", "VRC", {"I", "", "", ""}, antes, {"X1", "X2", "X3", "X4", "ANTES"}},
        {"class RG is left alone", "VRG", {"I", "", "", ""}, antes, {"X1", "X2", "X3", "X4", "ANTES"}},
        {"an empty class is left alone", "VSV", {"I", "", "", ""}, antes, {"X1", "X2", "X3", "X4", "ANTES"}},
        {"class @@@ is left alone", "VXX", {"I", "", "", ""}, antes, {"X1", "X2", "X3", "X4", "ANTES"}},
        {"a type without a row is not excluded", "VZZ", {"I", "", "", ""}, antes, {"M07", "", "", "", "CTRL4"}},
    };
    int n = 1;
    for (const Caso &caso : casos) {
        SCOPED_TRACE(caso.nome);
        // Each case gets its own header number, padded with zeros to eight digits: 1 becomes
        // 00000001 and 11 becomes 00000011.
        const QString numero = QStringLiteral("%1").arg(n++, 8, 10, QLatin1Char('0'));
        const QString tipo = QString::fromLatin1(caso.tipo);
        cabecalho(tipo, numero, caso.codigos, caso.motivosAntes);
        EXPECT_TRUE(frmMovFor_MotivoIse::ActualizarMovFornece(m_conn, tipo, numero, QStringLiteral("2024")));
        EXPECT_EQ(motivos(numero), caso.esperado);
    }
    // Four of the eleven cases write.
    EXPECT_EQ(m_controlos, 4);
}

TEST_F(MovForMotivoIse, AControlValueThatCannotBeMadeIsAFailure)
{
    cabecalho(QStringLiteral("VFA"), QStringLiteral("00000001"), {"I", "", "", ""});
    m_falhaControlo = 1;
    wd::gUltimaMensagemErro().clear();
    EXPECT_FALSE(frmMovFor_MotivoIse::ActualizarMovFornece(m_conn, QStringLiteral("VFA"), QStringLiteral("00000001"),
                                                           QStringLiteral("2024")));
    EXPECT_EQ(wd::gUltimaMensagemErro(), kMotivoControlo);
    // M07 is in the row beside the old ANTES: the reasons stay written, and the false answer is
    // what tells the caller.
    EXPECT_EQ(motivos(QStringLiteral("00000001")), (QStringList{"M07", "", "", "", "ANTES"}));
    // Nothing written, nothing made: no failure, the text left as it was.
    wd::gUltimaMensagemErro() = QStringLiteral("antes");
    EXPECT_TRUE(frmMovFor_MotivoIse::ActualizarMovFornece(m_conn, QStringLiteral("VRC"), QStringLiteral("00000001"),
                                                          QStringLiteral("2024")));
    EXPECT_EQ(wd::gUltimaMensagemErro(), QStringLiteral("antes"));
}

TEST_F(MovForMotivoIse, AMissingHeaderIsNoError)
{
    EXPECT_NO_THROW(frmMovFor_MotivoIse::ActualizarMovFornece(m_conn, QStringLiteral("VFA"),
                                                              QStringLiteral("00000001"), QStringLiteral("2024")));
    // No row was touched, so no control value may be made for the number.
    EXPECT_EQ(m_controlos, 0);
}

TEST_F(MovForMotivoIse, TheReasonsGoWithTheCallersTransaction)
{
    cabecalho(QStringLiteral("VFA"), QStringLiteral("00000001"), {"I", "", "", ""});
    // Commits the header on its own, so that the rollback below undoes the reasons alone and X1
    // can be read again.
    m_conn.CommitTrans();
    m_conn.BeginTrans();
    frmMovFor_MotivoIse::ActualizarMovFornece(m_conn, QStringLiteral("VFA"), QStringLiteral("00000001"),
                                              QStringLiteral("2024"));
    EXPECT_EQ(motivos(QStringLiteral("00000001")).value(0), QStringLiteral("M07"));
    m_conn.RollbackTrans();
    EXPECT_EQ(motivos(QStringLiteral("00000001")).value(0), QStringLiteral("X1"));
}

} // namespace
