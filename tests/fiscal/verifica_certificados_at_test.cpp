/*
 * Runs the check of the AT certificates against a client that records its calls instead of
 * contacting the service, and compares the record and the prompts with those expected. The fixture
 * registers that client under the program's own component name, so the functions under test create
 * it as they would the real one. Each test first sets its inputs, in the [AT] settings file, the
 * ParamGeral row and the fields of Gravacao, and then makes the call. The record belongs to the
 * fixture and not to the client, so it can still be read once the client is gone.
 */
#include "core/ciphers/cipher_keys.h"
#include "fiscal/communication/ligacao_internet.h"
#include "fiscal/communication/verifica_certificados_at.h"
#include "fiscal/webservice/cliente_web_service_at.h"
#include "platform/db/ado/command.h"
#include "platform/forms/constants.h"
#include "platform/runtime/rt_error.h"
#include "support/company_session.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QSet>

#include <gtest/gtest.h>

namespace wd::fiscal {
namespace {

// What the check asked of its client, member by member.
struct Gravacao {
    // One text per call, in order, starting with a number for the member: 4 the link test, 7 an
    // installation, 8 the question whether a certificate is installed, 10 the reset, 11 the
    // time-out. The three invoice members leave no entry.
    QStringList chamadas;
    bool ligacao = true;
    QSet<QString> instalados;   // "serial:kind"
    QString falhaNaInstalacao;  // a file whose installation fails
    int criados = 0;
};

class ClienteGravador : public ClienteWebServiceAT {
public:
    // Counting here shows whether a client was created at all, even one that is asked nothing
    // afterwards.
    explicit ClienteGravador(Gravacao &g) : m_g(g) { ++m_g.criados; }
    void IniciaFatura() override {}
    bool ExisteLigacao() override
    {
        m_g.chamadas << QStringLiteral("4");
        return m_g.ligacao;
    }
    void AdicionaLinhaFatura(double, double, double, const QString &, const QString &, double, const QString &) override {}
    RespostaFaturaAT EnviaFatura(const FaturaAT &) override { return {}; }
    void InstalaCertificado(const QString &ficheiro, const QString &password, bool marca, qint32 tipo,
                            const QString &a, const QString &b, const QString &c) override
    {
        // Recorded before the failure below can be thrown, so a failed installation is in the list
        // too. The folder is cut off because it differs between runs. "7 QueltWS_AT_2017.pfx
        // [Pfx#Cliente] 0 1 []" reads as file, password, marca false, kind 1 and three empty
        // texts.
        m_g.chamadas << QStringLiteral("7 %1 [%2] %3 %4 [%5%6%7]")
                            .arg(QDir::fromNativeSeparators(ficheiro).section(u'/', -1), password)
                            .arg(marca)
                            .arg(tipo)
                            .arg(a, b, c);
        // Every text ends with the empty text, so without the second condition each installation
        // would fail when no failing file is set.
        if (ficheiro.endsWith(m_g.falhaNaInstalacao) && !m_g.falhaNaInstalacao.isEmpty())
            throw RtError(rterr::FileNotFound, QStringLiteral("O ficheiro do certificado não existe: ") + ficheiro);
    }
    bool CertificadoInstalado(const QString &serie, qint32 tipo) override
    {
        m_g.chamadas << QStringLiteral("8 %1 %2").arg(serie).arg(tipo);
        // Serial and kind must both match: with "AA01:4" in the set, a question for AA01 with kind
        // 1 is answered false.
        return m_g.instalados.contains(serie + u':' + QString::number(tipo));
    }
    void Reinicia() override { m_g.chamadas << QStringLiteral("10"); }
    void DefineTimeOut(qint32 &segundos) override { m_g.chamadas << QStringLiteral("11 %1").arg(segundos); }

private:
    Gravacao &m_g;
};

class VerificaCertificadosATTest : public test::CompanySessionTest {
protected:
    bool withDemoData() const override { return true; } // the ParamGeral row
    void SetUp() override
    {
        CompanySessionTest::SetUp();
        // The factory captures the fixture, so it must leave the registry in TearDown, before the
        // fixture is destroyed.
        components::ComponentRegistry::instance().add(QString::fromLatin1(ProgIdClienteWebServiceAT),
                                                      [this] { return std::make_unique<ClienteGravador>(g); });
        // AmbienteTestes is left out, which means production: CC03 and its password are in the
        // file but must not turn up in the calls.
        escreveDefinicoes(QStringLiteral("FaturasProducao=https://127.0.0.1:1/faturas\n"
                                         "TransporteProducao=https://127.0.0.1:1/transporte\n"
                                         "SerieChavePublica=AA01\nSerieCertificadoCliente=BB02\n"
                                         "SerieCertificadoTestes=CC03\nPasswordCertificadoCliente=Pfx#Cliente\n"
                                         "PasswordCertificadoTestes=TestesPass\nPastaCertificados=") + tempPath() + u'\n');
        modos(QStringLiteral("1"), QStringLiteral("0"), QStringLiteral("45"));
    }
    void TearDown() override
    {
        components::ComponentRegistry::instance().remove(QString::fromLatin1(ProgIdClienteWebServiceAT));
        // This is the path the program itself reads, so a file left behind would give its settings
        // to the next test.
        QFile::remove(cipherkeys::configFilePath());
        CompanySessionTest::TearDown();
    }

    // Replaces the whole file, so a setting missing from `linhas` is gone even if SetUp wrote it.
    // The tests rely on this to take away an endpoint or the folder.
    static void escreveDefinicoes(const QString &linhas)
    {
        const QString caminho = cipherkeys::configFilePath();
        QDir().mkpath(QFileInfo(caminho).absolutePath());
        QFile f(caminho);
        // A failed ASSERT leaves this helper alone; the calling test goes on.
        ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
        f.write((QStringLiteral("[AT]\n") + linhas).toUtf8());
        f.close();
        f.setPermissions(QFile::ReadOwner | QFile::WriteOwner);
    }

    // The values go into the statement as written, so a caller can pass NULL or '' as well as a
    // number. It is an UPDATE, so the row from the demo data must already exist.
    void modos(const QString &envio, const QString &transporte, const QString &timeout)
    {
        ado::Command c;
        c.setActiveConnection(gConnEmpresa());
        c.setCommandText(QStringLiteral("UPDATE ParamGeral SET ModoEnvioAT = %1, Transp_ModoReporte = %2, "
                                        "Saft_WebTimeOut = %3")
                             .arg(envio, transporte, timeout));
        c.Execute();
    }

    // The calls when neither certificate is installed: link test, time-out, reset, then each
    // certificate asked for and installed, the public key first, and the link test again.
    // Positions 1 and 2 are the time-out and the reset, which the test without a link takes out.
    QStringList esperadoCompleto(const QString &timeout = QStringLiteral("45")) const
    {
        return {QStringLiteral("4"), QStringLiteral("11 ") + timeout, QStringLiteral("10"),
                QStringLiteral("8 AA01 4"), QStringLiteral("7 ChaveCifraPublicaAT2020.cer [] 0 4 []"),
                QStringLiteral("8 BB02 1"), QStringLiteral("7 QueltWS_AT_2017.pfx [Pfx#Cliente] 0 1 []"),
                QStringLiteral("4")};
    }

    Gravacao g;
};

// A NULL mode counts as not in use, just like 0.
TEST_F(VerificaCertificadosATTest, NothingHappensWhenNeitherServiceIsUsed)
{
    modos(QStringLiteral("0"), QStringLiteral("0"), QStringLiteral("45"));
    VerificaCertificadosAT();
    modos(QStringLiteral("NULL"), QStringLiteral("NULL"), QStringLiteral("NULL"));
    VerificaCertificadosAT();
    EXPECT_EQ(g.criados, 0);
}

// In the third case an endpoint is given, but it is the test one while the settings mean
// production, so it does not count.
TEST_F(VerificaCertificadosATTest, NothingIsCheckedOrSaidWhenTheServiceInUseHasNoEndpoint)
{
    struct Caso {
        const char *envio, *transporte, *definicoes;
    };
    // The endpoint configured is of the service not in use, or there is none.
    const Caso casos[] = {{"1", "0", "TransporteProducao=https://127.0.0.1:1/transporte\n"},
                          {"0", "2", "FaturasProducao=https://127.0.0.1:1/faturas\n"},
                          {"1", "2", "FaturasTestes=https://127.0.0.1:1/faturas\n"},
                          {"1", "2", ""}};
    for (const Caso &c : casos) {
        escreveDefinicoes(QString::fromLatin1(c.definicoes) + QStringLiteral("PastaCertificados=") + tempPath() + u'\n');
        modos(QString::fromLatin1(c.envio), QString::fromLatin1(c.transporte), QStringLiteral("45"));
        VerificaCertificadosAT();
        // The counter is not reset between cases, so one client created too many also fails the
        // cases after it.
        EXPECT_EQ(g.criados, 0) << c.definicoes;
    }
    EXPECT_TRUE(prompts().records().isEmpty());
}

TEST_F(VerificaCertificadosATTest, MissingCertificatesAreInstalledFromTheFolder)
{
    VerificaCertificadosAT();
    EXPECT_EQ(g.chamadas, esperadoCompleto());
    EXPECT_EQ(g.criados, 1);
}

// The empty time-out reaches the client as 0, hence "11 0" in place of "11 45".
TEST_F(VerificaCertificadosATTest, TransportModeAloneRunsTheWholeCheck)
{
    modos(QStringLiteral("0"), QStringLiteral("2"), QStringLiteral("''"));
    VerificaCertificadosAT();
    EXPECT_EQ(g.chamadas, esperadoCompleto(QStringLiteral("0")));
}

// Both certificates are still asked for; what disappears is the two entries starting with 7.
TEST_F(VerificaCertificadosATTest, InstalledCertificatesAreNotInstalledAgain)
{
    g.instalados = {QStringLiteral("AA01:4"), QStringLiteral("BB02:1")};
    VerificaCertificadosAT();
    EXPECT_EQ(g.chamadas, (QStringList{QStringLiteral("4"), QStringLiteral("11 45"), QStringLiteral("10"),
                                       QStringLiteral("8 AA01 4"), QStringLiteral("8 BB02 1"), QStringLiteral("4")}));
}

// The test certificate comes between the public key and the client certificate. It is missing from
// `instalados`, so it is installed, with its own password.
TEST_F(VerificaCertificadosATTest, TheTestEnvironmentChecksTheTestCertificateToo)
{
    escreveDefinicoes(QStringLiteral("AmbienteTestes=1\nFaturasTestes=https://127.0.0.1:1/faturas\n"
                                     "SerieChavePublica=AA01\nSerieCertificadoCliente=BB02\n"
                                     "SerieCertificadoTestes=CC03\nPasswordCertificadoTestes=TestesPass\n"
                                     "PasswordCertificadoCliente=Pfx#Cliente\n"));
    g.instalados = {QStringLiteral("AA01:4"), QStringLiteral("BB02:1")};
    VerificaCertificadosAT();
    // Without a folder setting the files are the program's folder's.
    EXPECT_EQ(g.chamadas, (QStringList{QStringLiteral("4"), QStringLiteral("11 45"), QStringLiteral("10"),
                                       QStringLiteral("8 AA01 4"), QStringLiteral("8 CC03 1"),
                                       QStringLiteral("7 TestesWebServices.pfx [TestesPass] 0 1 []"),
                                       QStringLiteral("8 BB02 1"), QStringLiteral("4")}));
}

TEST_F(VerificaCertificadosATTest, WithoutALinkTheCertificatesAreCheckedAndTheUserTold)
{
    g.ligacao = false;
    prompts().expectMessage(QStringLiteral("O envio dos documentos diretamente para o portal da AT só será possível "
                                          "quando existir uma ligação à internet activa!"),
                           forms::vbOK);
    VerificaCertificadosAT();
    QStringList esperado = esperadoCompleto();
    // Removes the time-out and then the reset: after the first removal the reset has moved from
    // position 2 to 1.
    esperado.removeAt(1);
    esperado.removeAt(1);
    EXPECT_EQ(g.chamadas, esperado);
    // The link is tested at the start and at the end, yet the user is told once.
    ASSERT_EQ(prompts().records().size(), 1);
    EXPECT_EQ(prompts().records()[0].title, QString::fromUtf8(TituloLigacaoInternet));
    EXPECT_EQ(prompts().records()[0].style, forms::vbCritical);
}

TEST_F(VerificaCertificadosATTest, AFailedInstallationStopsAndShowsTheFolder)
{
    g.falhaNaInstalacao = QStringLiteral("ChaveCifraPublicaAT2020.cer");
    // The setting has no final slash; the message shows the folder with one.
    const QString pasta = tempPath() + u'/';
    prompts().expectMessage(QStringLiteral("Foram detetados erros nos certificados:\rO ficheiro do certificado não "
                                          "existe: ")
                               + pasta + QStringLiteral("ChaveCifraPublicaAT2020.cer\rNão será possível o envio dos "
                                                        "documentos diretamente à AT\r\n[")
                               + pasta + u']',
                           forms::vbOK);
    VerificaCertificadosAT();
    // Link test, time-out, reset, question for AA01 and its failed installation. BB02 is not asked
    // for and the closing link test is not made.
    EXPECT_EQ(g.chamadas.size(), 5); // nothing after the failed installation
    ASSERT_EQ(prompts().records().size(), 1);
    EXPECT_EQ(prompts().records()[0].title, QString::fromUtf8(TituloErroCertificados));
}

// With no factory registered, the creation itself fails. The message has the same frame as for a
// failed installation, with the runtime's own description in the middle.
TEST_F(VerificaCertificadosATTest, AClientThatIsNotInstalledIsReported)
{
    components::ComponentRegistry::instance().remove(QString::fromLatin1(ProgIdClienteWebServiceAT));
    prompts().expectMessage(QStringLiteral("Foram detetados erros nos certificados:\r")
                               + rterr::description(rterr::CannotCreateObject)
                               + QStringLiteral("\rNão será possível o envio dos documentos diretamente à AT\r\n[")
                               + tempPath() + QStringLiteral("/]"),
                           forms::vbOK);
    VerificaCertificadosAT();
    EXPECT_EQ(g.criados, 0);
}

TEST_F(VerificaCertificadosATTest, TheLinkTestIsFalseOnAnyError)
{
    EXPECT_TRUE(ExisteLigacaoInternet());
    g.ligacao = false;
    EXPECT_FALSE(ExisteLigacaoInternet());
    components::ComponentRegistry::instance().remove(QString::fromLatin1(ProgIdClienteWebServiceAT));
    EXPECT_FALSE(ExisteLigacaoInternet());
    // Each of the first two calls created its own client; the third found none to create and
    // returned false instead of throwing.
    EXPECT_EQ(g.criados, 2);
}

} // namespace
} // namespace wd::fiscal
