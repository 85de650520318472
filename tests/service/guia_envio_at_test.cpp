// The transport guide's whole road with the tax authority's fake transport
// service: "&Processar e Imprimir" posts, numbers and signs the guide, saves
// its transport data, sends it (the sending window closes by itself), stores
// the authority's code and prints it; with the service down the window offers
// its buttons, "Tentar &Novamente" sends once the service is back and
// "&Cancelar o Envio" keeps the failure.

#include "guia_dobros.h"
#include "guia_fixture.h"

#include "fiscal/gate/chave_geral.h"
#include "fiscal/signing/assinatura_fixture.h"
#include "fiscal/signing/pode_imprimir_documento.h"
#include "fiscal/sending/comandos_envio.h"
#include "fiscal/sending/frm_enviar_doc_saft.h"
#include "fiscal/gate/servicos_assinatura_porta.h"
#include "fiscal/signing/validar_controlo_documento.h"
#include "fiscal/webservice/armazem_certificados_at.h"
#include "fiscal/webservice/cliente_web_service_curl.h"
#include "platform/components/component_registry.h"
#include "platform/forms/units.h"
#include "posting/closing/assinatura_fecho.h"
#include "support/fake_at_server.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLabel>
#include <QScopeGuard>

namespace guia_test {

namespace {

using wd::test::FakeServidorAT;
using Janela = wd::fiscal::frmEnviarDocSaft_WebService;

// Each test starts with a running fake server, its settings in `definicoes`, and closing, client
// and wait hooks that point into this fixture. A test calls processaGuia() to drive the guide
// form, and may call para() first to take the transport service away and arranca() to bring it
// back. The hooks are process-wide, so whatever SetUp replaces, TearDown has to put back.
class GuiaEnvioAT : public GuiaTransporteTest {
protected:
    void SetUp() override
    {
        GuiaTransporteTest::SetUp();
        registaLancamentoReal();
        // The control value enciphers with the configured signing key.
        wd::test::escreveChaveNaConfiguracao(wd::test::chaveTeste().xml);
        // The whole hook set is copied before two of its entries are overwritten; TearDown assigns
        // the copy back.
        m_assinatura = wd::posting::fecho::assinaturaFecho();
        wd::posting::fecho::assinaturaFecho().GerarControloDocumento = wd::fiscal::GerarControloDocumento;
        // Stands in for the signer without any key: guide 00000012 of type GTS gets the hash
        // "ASSINADO GTS 00000012" and hash control 1. Returning true lets the closing go on.
        wd::posting::fecho::assinaturaFecho().GerarAssinatura =
            [](QString &strHash, qint16 &intHashControl, QString &, wd::ado::Connection &, const QString &strTipo,
               const QString &strNumero, const QString &, const wd::Date &, wd::Currency, const QString &, bool,
               const QString &, const QString &, wd::Currency) {
                strHash = u("ASSINADO ") + strTipo + u' ' + strNumero;
                intHashControl = 1;
                return true;
            };
        exec(u("insert into TabPostal (Codigo,Descricao) values ('4000-100','Porto'),('1000-200','Lisboa')"));
        // Inserts a row only when the table is empty, so a row already there is not doubled.
        exec(u("insert into lockfaccli (tmp) select 0 where not exists (select 1 from lockfaccli)"));
        exec(u("update TabTipoMov set DocTranspEnviaAT=1,AutoFacturacao=0 where Codigo='GTS'"));
        // The update that follows has no where clause and would change nothing in an empty table,
        // so one row is ensured first.
        exec(u("insert into ParamGeral (NomeEmpresa) select 'Empresa' where not exists (select 1 from ParamGeral)"));
        // The credentials must agree with opcoes(): tax number 500000000 and sub-user 3 make the
        // user "500000000/3" there, and the password is the same kPassword, stored here encrypted
        // and passed as a parameter.
        wd::fiscal::executaComValores(
            wd::gConnEmpresa(),
            u("update ParamGeral set NomeEmpresa='Empresa de Testes',PaisEmpresa='PT',ContribuinteEmpresa='500000000',"
              "CodPostEmpresa='4000-123',Transp_ModoReporte=2,Transp_DesactivaEnvioTempoReal=0,"
              "Transp_WebSubUtilizador='3',Transp_WebPassword=?,Transp_WebTimeout=5,Transp_DataIniReporte='',"
              "Transp_ActivaLog=1,Transp_NaoPermiteImpSemCodigo=0"),
            {wd::Variant(wd::gEDiv().Encrypt_Novo(QString::fromLatin1(kPassword)))});

        const wd::test::MaterialTlsAT &m = wd::test::materialTlsAT();
        definicoes.certificadosCA = m.ca;
        definicoes.serieCertificadoCliente = m.serieCliente;
        definicoes.passwordCertificadoCliente = m.passwordCliente;
        definicoes.serieChavePublica = m.serieAutoridade;
        // The store folder must be set before the two installs below, which receive these
        // settings. It lies under the test's temporary path.
        definicoes.pastaArmazens = tempPath();
        wd::fiscal::instalaCertificadoAT(definicoes, m.clientePfx, m.passwordCliente,
                                         wd::fiscal::ArmazemCertificadosPessoais);
        wd::fiscal::instalaCertificadoAT(definicoes, m.autoridadeCer, {}, wd::fiscal::ArmazemChavesPublicas);
        // A second server, separate from `fake`, answers at the invoice address. para() leaves it
        // running, so only the transport address goes dead.
        ligacao = std::make_unique<FakeServidorAT>(opcoes());
        definicoes.faturasProducao = ligacao->url(wd::test::CaminhoFaturasFake);
        arranca();
        auto &registo = wd::components::ComponentRegistry::instance();
        // The factories capture this fixture and build their client through ambiente() at the time
        // one is asked for.
        registo.add(QString::fromLatin1(wd::fiscal::ProgIdClienteWebServiceAT),
                    [this] { return std::make_unique<wd::fiscal::ClienteWebServiceCurlAT>(ambiente()); });
        registo.add(QString::fromLatin1(wd::fiscal::ProgIdDocumentoTransporteAT),
                    [this] { return std::make_unique<wd::fiscal::DocumentoTransporteCurlAT>(ambiente()); });
        m_definicoes = wd::fiscal::defineDefinicoesEnvioAT([this] { return definicoes; });
        // The wait between steps of the sending becomes one that returns at once, so the tests
        // don't sit through it.
        m_espera = wd::fiscal::defineEsperaEnvio([](int) {});
    }
    // The hooks that read this fixture's members are replaced before the servers are released, and
    // the base fixture is torn down last.
    void TearDown() override
    {
        wd::fiscal::defineEsperaEnvio(std::move(m_espera));
        wd::fiscal::defineDefinicoesEnvioAT(std::move(m_definicoes));
        wd::fiscal::registaClienteWebServiceAT();
        wd::posting::fecho::assinaturaFecho() = m_assinatura;
        fake.reset();
        ligacao.reset();
        GuiaTransporteTest::TearDown();
    }
    static constexpr const char *kPassword = "Senha&Portal1";
    FakeServidorAT::Opcoes opcoes() const
    {
        const wd::test::MaterialTlsAT &m = wd::test::materialTlsAT();
        FakeServidorAT::Opcoes o;
        o.certServidor = m.servidorCert;
        o.chaveServidor = m.servidorChave;
        o.utilizador = u("500000000/3");
        o.password = QString::fromLatin1(kPassword);
        return o;
    }
    // Builds a new server and takes its address again, since a new server need not listen where
    // the former one did. Its list of requests belongs to the new server alone.
    void arranca()
    {
        fake = std::make_unique<FakeServidorAT>(opcoes());
        definicoes.transporteProducao = fake->url(wd::test::CaminhoTransporteFake);
    }
    // Drops the server and points the settings at a closed local port with the same path. `fake`
    // is null from here until arranca(), so it must not be used in between.
    void para()
    {
        fake.reset();
        definicoes.transporteProducao = QStringLiteral("https://127.0.0.1:%1%2")
                                            .arg(wd::test::portaFechada())
                                            .arg(QString::fromLatin1(wd::test::CaminhoTransporteFake));
    }
    wd::fiscal::AmbienteClienteAT ambiente()
    {
        wd::fiscal::AmbienteClienteAT a;
        // The settings go over as a function rather than a value, so a client that calls it after
        // para() or arranca() gets the address then in force.
        a.definicoes = [this] { return definicoes; };
        return a;
    }
    // Waits for either outcome: the window has gone, as after a success, or its cancel button
    // shows, as after a failure. The result of the wait is not checked here, so running out of
    // time shows up in the caller's own expectations.
    static void esperaJanela(Janela &j)
    {
        auto *cancelar = j.findChild<QPushButton *>(u("cmdCancelar"));
        wd::test::waitUntil([&] { return !j.isVisible() || cancelar->isVisible(); }, 30000);
    }
    // The guide processed with the real closing, transport data, sending and
    // print gate behind it; `naJanela` acts in the sending window.
    void processaGuia(DobrosGuia &d, const std::function<void(Janela &)> &naJanela)
    {
        // The real line posting, closing and control value.
        wd::posting::defineLancMovProduto({});
        // An empty argument puts the program's own function back in place of the double.
        wd::posting::defineFechaDocumentoAberto({});
        wd::fiscal::defineGerarControloDocumento({});
        // The transport data's own dialog, saving silently as the guide's type asks.
        wd::fiscal::frmDadosTransporte::defineAbrir({});
        wd::fiscal::defineEnviaDocumentoAT({});
        // The parameter is not read, but it makes the caller build the doubles first; built later,
        // they would cover the real functions restored above.
        Q_UNUSED(d)
        abreGuia(u("0000000001"), [&](FrmMovOcorrenciasGuiaTransp &f) {
            preenche(f);
            // The answer must be queued before processa(), because the sending window opens and is
            // handled inside that call. `naJanela` therefore runs while the guide is still being
            // processed, after the first attempt has ended.
            prompts().expectWindow(QString::fromLatin1(Janela::FormName), [&](QWidget &w) {
                auto &j = static_cast<Janela &>(w);
                esperaJanela(j);
                naJanela(j);
            });
            processa(f);
            if (f.isVisible())
                f.close();
        });
        EXPECT_TRUE(prompts().unanswered().isEmpty());
    }
    // One row for each GTS guide: number, sent flag, return code and authority's code. A success
    // reads 00000012, 1, 0, ATCUD0001; a failure reads 00000012, 0, 30007 and an empty code.
    QList<QStringList> estado()
    {
        return rows(u("select Numero,Saft_Envio,Saft_RetornoAT_Cod,ATDocCodeID from MovCliente where Tipo='GTS'"));
    }

    // Built with the fixture, so the general key is there before SetUp encrypts the password and
    // when the real control value is made.
    wd::test::ChaveGeralDeTeste chave;
    // The one copy of the settings that the clients and the sending service read; arranca() and
    // para() change it in place.
    wd::fiscal::DefinicoesAT definicoes;
    std::unique_ptr<FakeServidorAT> ligacao;
    std::unique_ptr<FakeServidorAT> fake;

private:
    wd::posting::fecho::AssinaturaFecho m_assinatura;
    wd::fiscal::ServicoDefinicoesEnvioAT m_definicoes;
    wd::fiscal::ServicoEsperaEnvio m_espera;
};

TEST_F(GuiaEnvioAT, TheGuideIsPostedSignedSentAndPrinted)
{
    DobrosGuia d;
    bool fechouSozinha = false;
    // processaGuia() has already waited, so a hidden window here means it closed without a click.
    processaGuia(d, [&](Janela &j) { fechouSozinha = !j.isVisible(); });
    EXPECT_TRUE(fechouSozinha);
    EXPECT_EQ(estado(), (QList<QStringList>{{u("00000012"), u("1"), u("0"), u("ATCUD0001")}}));
    EXPECT_EQ(rows(u("select count(*) from DadosTransporte where Tipo='GTS' and Numero='00000012'")),
              (QList<QStringList>{{u("1")}}));
    // Asserted, not just expected, because the next line indexes the first request. That request
    // shows the internal type GTS going out as GT.
    ASSERT_EQ(fake->pedidos().size(), 1);
    EXPECT_TRUE(QString::fromUtf8(fake->pedidos()[0].corpo).contains(u("<MovementType>GT</MovementType>")));
    // The stored control value verifies against the guide's rows; a changed line breaks it.
    EXPECT_FALSE(rows(u("select Hash_Quelt from MovCliente where Tipo='GTS'")).value(0).value(0).isEmpty());
    // Must come before the update below, which alters a quantity so that the same check then
    // fails.
    EXPECT_TRUE(wd::fiscal::ValidarControloDocumento(wd::gConnEmpresa(), u("GTS"), u("00000012"), u("2024"), false));
    // A guide's lines are read from its history copy.
    exec(u("update HistoricoGuias set QuantNormal=QuantNormal+1 where Tipo='GTS' and Numero='00000012'"));
    EXPECT_FALSE(wd::fiscal::ValidarControloDocumento(wd::gConnEmpresa(), u("GTS"), u("00000012"), u("2024"), false));
    EXPECT_TRUE(d.chamadas.contains(u("Imprime GTS1 GTS 00000012 2024 ecran:0 entidade:0000000002")))
        << d.chamadas.join(QLatin1Char('\n')).toStdString();
}

TEST_F(GuiaEnvioAT, WithTheServiceDownTheWindowWaitsAndTryingAgainSends)
{
    DobrosGuia d;
    para();
    QString relatorio;
    processaGuia(d, [&](Janela &j) {
        // The height is converted to whole pixels and back, as a height in twips that doesn't fall
        // on a pixel would not compare equal.
        EXPECT_EQ(j.heightTwips(), wd::forms::twipsToPixels(Janela::AlturaFalha) * wd::forms::twipsPerPixel());
        relatorio = j.findChild<QLabel *>(u("lblRelatorio"))->text();
        // Read while the window is still open: the guide already has its number and the failure is
        // recorded before anyone chooses a button.
        EXPECT_EQ(estado(), (QList<QStringList>{{u("00000012"), u("0"), u("30007"), u("")}}));
        // The service has to be back, with its new address in the settings, before the click
        // starts the second attempt.
        arranca();
        QTest::mouseClick(j.findChild<QPushButton *>(u("cmdEnviar")), Qt::LeftButton);
        esperaJanela(j);
    });
    EXPECT_TRUE(relatorio.startsWith(u("Não foi possível efectuar o Envio!\r\n\r\nCódigo da Mensagem: 30007")));
    // Still a single row with number 00000012: trying again updates the same guide and doesn't
    // post another.
    EXPECT_EQ(estado(), (QList<QStringList>{{u("00000012"), u("1"), u("0"), u("ATCUD0001")}}));
}

TEST_F(GuiaEnvioAT, GivingUpKeepsTheFailure)
{
    DobrosGuia d;
    para();
    processaGuia(d, [](Janela &j) { QTest::mouseClick(j.findChild<QPushButton *>(u("cmdCancelar")), Qt::LeftButton); });
    // Cancelling leaves the number and the failure code as the attempt recorded them; the guide
    // itself is not undone.
    EXPECT_EQ(estado(), (QList<QStringList>{{u("00000012"), u("0"), u("30007"), u("")}}));
    EXPECT_EQ(rows(u("select count(*) from DocTranspATRet")), (QList<QStringList>{{u("0")}}));

    // Left without its code: with the setting on, the print gate refuses the guide.
    exec(u("update ParamGeral set Transp_NaoPermiteImpSemCodigo=1,AnoCalculo='2024'"));
    // The signature passes (this guide is signed by the test signer); the control value is checked.
    const auto assinatura = wd::fiscal::defineValidarAssinaturaPorta([](auto &&...) { return true; });
    const auto controlo = wd::fiscal::defineValidarControloDocumentoPorta(&wd::fiscal::ValidarControloDocumento);
    // Both checks are process-wide, so the guard puts the former ones back however the test ends.
    const auto repoe = qScopeGuard([&] {
        wd::fiscal::defineValidarAssinaturaPorta(assinatura);
        wd::fiscal::defineValidarControloDocumentoPorta(controlo);
    });
    EXPECT_FALSE(wd::fiscal::PodeImprimirDocumento(false, u("GTS"), u("00000012"), u("2024"), u("GTS1")));
    // The message matters as much as the refusal: it shows that the missing code stopped the
    // print, not the signature or the control value.
    EXPECT_TRUE(wd::gUltimaMensagemErro().startsWith(
        u("Não pode Imprimir este Documento porque não tem o Código atribuido pela AT (Finanças)!")))
        << wd::gUltimaMensagemErro().toStdString();
}

} // namespace
} // namespace guia_test
