// The signing as the delivered program runs it (EDiv.ISDesign False): a step
// whose read fails is passed over and the routine goes on, so the registration
// record loses its version or tax number and a check whose read fails answers
// False, never an error that stops the print or the posting.

#include "assinatura_fixture.h"

#include "core/ediv/ediv.h"
#include "fiscal/signing/validar_assinatura.h"

namespace {
namespace modo_entregue {

using wd::gConnEmpresa;
using wd::test::AssinaturaTest;
using wd::test::Documento;

class ModoEntregue : public AssinaturaTest {};

TEST_F(ModoEntregue, AnUnreadableVersionOrTaxNumberLeavesItsFieldEmpty)
{
    ASSERT_FALSE(wd::gEDiv().ISDesign());
    struct Caso {
        const char *nome;
        const char *sql;
        QByteArray registo;
    };
    const Caso casos[] = {
        {"no Actualiza", "Drop Table Actualiza", "FAC;00000001;2024;;501234567"},
        {"no ParamGeral", "Drop Table ParamGeral", "FAC;00000001;2024;;"},
    };
    for (const Caso &c : casos) {
        SCOPED_TRACE(c.nome);
        exec(QString::fromLatin1(c.sql));
        QString versao;
        const QString assinatura = wd::fiscal::GerarRegistoDocumento(
            false, gConnEmpresa(), QStringLiteral("FAC"), QStringLiteral("00000001"), QStringLiteral("2024"), versao);
        EXPECT_EQ(versao, QString());
        EXPECT_EQ(assinatura, wd::test::assinaturaOpenssl(c.registo));
        EXPECT_TRUE(wd::test::verificaOpenssl(c.registo, assinatura, tempPath()));
    }
}

TEST_F(ModoEntregue, ASignatureCheckWhoseReadFailsAnswersFalse)
{
    ASSERT_TRUE(lanca(Documento()).ok);
    const QString hash = campo(QStringLiteral("Select Hash from MovCliente where Numero='00000001'"));
    const auto valida = [&](const QString &dataSys) {
        QString d = dataSys;
        return wd::fiscal::ValidarAssinatura(gConnEmpresa(), hash, 1, QStringLiteral("FAC"), QStringLiteral("00000001"),
                                             QStringLiteral("2024-03-15"), d, wd::Currency::fromInt(100),
                                             QStringLiteral("C"), wd::Variant(), QStringLiteral("000400000350"));
    };
    EXPECT_TRUE(valida(QStringLiteral("2024-03-15 10:42:07")));
    // A posting time that is no date-time, an entity of neither side, and
    // the predecessor's table gone: each is False, none raises.
    EXPECT_FALSE(valida(QStringLiteral("15/03/2024 10:42")));
    QString d = QStringLiteral("2024-03-15 10:42:07");
    EXPECT_FALSE(wd::fiscal::ValidarAssinatura(gConnEmpresa(), hash, 1, QStringLiteral("FAC"), QStringLiteral("00000001"),
                                               QStringLiteral("2024-03-15"), d, wd::Currency::fromInt(100),
                                               QStringLiteral("X"), wd::Variant(), QStringLiteral("000400000350")));
    exec(QStringLiteral("Drop Table MovCliente"));
    EXPECT_FALSE(valida(QStringLiteral("2024-03-15 10:42:07")));
}

} // namespace modo_entregue
} // namespace
