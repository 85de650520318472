/*
 * SetUp fills the settings from one shared set of TLS material and installs both certificates
 * before a test body runs. A test then calls arranca() if it needs a server and builds its client
 * on ambiente(), which hands over the current settings whenever it is asked. The sample documents
 * take their serials from those same settings, so client, store and server agree until a test
 * changes one of them.
 */
#pragma once

// What the web-service tests share: the fake service on 127.0.0.1, settings
// that point at it and a certificate store in the test's folder holding the
// test client certificate and the key standing for the authority's.

#include "fiscal/webservice/armazem_certificados_at.h"
#include "fiscal/webservice/cliente_web_service_curl.h"
#include "fiscal/webservice/definicoes_at.h"
#include "support/fake_at_server.h"
#include "support/temp_dir.h"

#include <QDateTime>
#include <QTimeZone>

#include <memory>

namespace wd::test {

inline constexpr const char *ContribuinteTeste = "500000000";
inline constexpr const char *PasswordPortalTeste = "Senha&Portal1";

class ClienteATTest : public TempDirTest {
protected:
    void SetUp() override
    {
        TempDirTest::SetUp();
        const MaterialTlsAT &m = materialTlsAT();
        definicoes.certificadosCA = m.ca;
        definicoes.serieCertificadoCliente = m.serieCliente;
        definicoes.passwordCertificadoCliente = m.passwordCliente;
        definicoes.serieChavePublica = m.serieAutoridade;
        // Must be set before the two installs below, which find their target folder through these
        // settings.
        definicoes.pastaArmazens = tempPath();
        fiscal::instalaCertificadoAT(definicoes, m.clientePfx, m.passwordCliente, fiscal::ArmazemCertificadosPessoais);
        fiscal::instalaCertificadoAT(definicoes, m.autoridadeCer, {}, fiscal::ArmazemChavesPublicas);
    }

    // Starts the fake and points both services of both environments at it.
    FakeServidorAT &arranca(const QString &utilizador = QStringLiteral("500000000/3"),
                            const QString &password = QString::fromLatin1(PasswordPortalTeste), bool outraCA = false)
    {
        const MaterialTlsAT &m = materialTlsAT();
        FakeServidorAT::Opcoes o;
        // With outraCA the server shows a certificate that the CA file in the settings does not
        // vouch for; the settings themselves stay as they were.
        o.certServidor = outraCA ? m.outroServidorCert : m.servidorCert;
        o.chaveServidor = outraCA ? m.outroServidorChave : m.servidorChave;
        o.utilizador = utilizador;
        o.password = password;
        fake = std::make_unique<FakeServidorAT>(o);
        // Replaces the endpoints a test set earlier, so an empty or closed address has to be set
        // again after this call.
        definicoes.faturasProducao = definicoes.faturasTestes = fake->url(CaminhoFaturasFake);
        definicoes.transporteProducao = definicoes.transporteTestes = fake->url(CaminhoTransporteFake);
        return *fake;
    }

    fiscal::AmbienteClienteAT ambiente()
    {
        fiscal::AmbienteClienteAT a;
        // Copies the settings at each call, so a client built earlier sees later changes. It holds
        // this, so no client may outlive the fixture.
        a.definicoes = [this] { return definicoes; };
        return a;
    }

    fiscal::FaturaAT fatura() const
    {
        fiscal::FaturaAT f;
        f.serieCertificado = definicoes.serieCertificadoCliente;
        f.serieChavePublica = definicoes.serieChavePublica;
        // Joined to the company's number this gives 500000000/3, the user that arranca() expects
        // by default.
        f.subUtilizador = QStringLiteral("3");
        f.password = QString::fromLatin1(PasswordPortalTeste);
        f.estado = QStringLiteral("N");
        f.classe = QStringLiteral("FT");
        f.tipo = QStringLiteral("FT");
        f.numero = QStringLiteral("12");
        f.data = QStringLiteral("2026-12-17");
        f.contribuinteEmpresa = QString::fromLatin1(ContribuinteTeste);
        f.contribuinteCliente = QStringLiteral("123456789");
        // Fits a line with base 100 and tax 23; lines are added to the client, not here.
        f.totalDoc = 123;
        f.pais = QStringLiteral("PT");
        return f;
    }

    fiscal::TransporteAT guia() const
    {
        fiscal::TransporteAT g;
        g.serieCertificado = definicoes.serieCertificadoCliente;
        g.serieChavePublica = definicoes.serieChavePublica;
        g.subUtilizador = QStringLiteral("3");
        g.password = QString::fromLatin1(PasswordPortalTeste);
        g.contribuinteEmpresa = QString::fromLatin1(ContribuinteTeste);
        g.nomeEmpresa = QStringLiteral("Empresa");
        g.tipo = QStringLiteral("GT");
        g.numero = QStringLiteral("45");
        g.data = QStringLiteral("2026-12-17");
        g.estado = QStringLiteral("N");
        g.classe = QStringLiteral("GT");
        g.lado = QStringLiteral("C");
        g.inicio = QStringLiteral("2026-12-17T10:15:00");
        return g;
    }

    fiscal::DefinicoesAT definicoes;
    // Null until arranca() runs.
    std::unique_ptr<FakeServidorAT> fake;
};

} // namespace wd::test
