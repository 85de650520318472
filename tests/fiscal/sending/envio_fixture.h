/*
 * Builds a company in a test database and sends its documents through the real window and the real
 * web-service client to two local fakes, one for invoices and one for transport guides. SetUp
 * prepares certificates, fakes, replaced services and company rows, in that order; a test then
 * adds a document, calls manda() and reads the result, the tables and the requests the fake
 * received. The settings member is shared: arranca() and para() change the transport address in
 * it, and the client reads it through a function. TearDown puts the replaced services back before
 * the fakes go.
 */
#pragma once

// A company ready to communicate its documents: the company's settings for
// both services, a transport guide type and an invoice type, a warehouse with
// its loading address, a customer, and the real web-service client pointed at
// the local fake. The internet link is a second fake that stays up (the link
// test asks the invoice service's address), so the transport service can be
// stopped on its own. The sending's pauses do not sleep; the control value is
// a recording double.

#include "../gate/chave_geral.h"
#include "support/company_session.h"
#include "support/fake_at_server.h"
#include "support/screenshot.h"

#include "core/ediv/ediv.h"
#include "core/session/session_state.h"
#include "core/schema/program_tables.h"
#include "fiscal/signing/controlo_documento.h"
#include "fiscal/sending/comandos_envio.h"
#include "fiscal/sending/frm_enviar_doc_saft.h"
#include "fiscal/webservice/armazem_certificados_at.h"
#include "fiscal/webservice/cliente_web_service_curl.h"
#include "platform/components/component_registry.h"
#include "platform/forms/form_registry.h"
#include "platform/forms/units.h"
#include "fiscal/texto_teste.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QLabel>
#include <QPushButton>

#include <functional>
#include <memory>
#include <ostream>

namespace wd::test {

// Used twice and must match: empresa() stores it encrypted for both services, and opcoes() tells
// the fakes to expect it in clear. The ampersand is a character XML reserves.
inline constexpr const char *PasswordPortalEnvio = "Senha&Portal1";

// Tests reach the helpers and the recorded calls as protected members; the services replaced by
// SetUp are kept private, since they matter to TearDown alone.
class EnvioATTest : public CompanySessionTest {
protected:
    // This program's tables are in the company already; the upgrade in SetUp finds them.
    bool withProgramTables() const override { return true; }
    using Janela = fiscal::frmEnviarDocSaft_WebService;

    void SetUp() override
    {
        CompanySessionTest::SetUp();
        // Runs before empresa(), whose inserts use columns of the upgraded tables.
        actualizaTabelasPrograma(gConnEmpresa());
        const MaterialTlsAT &m = materialTlsAT();
        definicoes.certificadosCA = m.ca;
        definicoes.serieCertificadoCliente = m.serieCliente;
        definicoes.passwordCertificadoCliente = m.passwordCliente;
        definicoes.serieChavePublica = m.serieAutoridade;
        // Must be set before the two installations below, which receive these settings to know
        // where the stores are.
        definicoes.pastaArmazens = tempPath();
        // Two stores: the client's certificate with its password in the personal one, the
        // authority's certificate, which needs no password, in the public keys.
        fiscal::instalaCertificadoAT(definicoes, m.clientePfx, m.passwordCliente, fiscal::ArmazemCertificadosPessoais);
        fiscal::instalaCertificadoAT(definicoes, m.autoridadeCer, {}, fiscal::ArmazemChavesPublicas);
        // The invoice fake doubles as the internet link and is left running by para(), so a
        // stopped transport service is not taken for a missing connection.
        ligacao = std::make_unique<FakeServidorAT>(opcoes(false));
        definicoes.faturasProducao = ligacao->url(CaminhoFaturasFake);
        arranca();

        auto &registo = components::ComponentRegistry::instance();
        // The factories build a new client each time and hold a pointer to this fixture, so a
        // client made later still sees the settings as they are then.
        registo.add(QString::fromLatin1(fiscal::ProgIdClienteWebServiceAT),
                    [this] { return std::make_unique<fiscal::ClienteWebServiceCurlAT>(ambiente()); });
        registo.add(QString::fromLatin1(fiscal::ProgIdDocumentoTransporteAT),
                    [this] { return std::make_unique<fiscal::DocumentoTransporteCurlAT>(ambiente()); });
        // Each of these calls installs a replacement and hands back the service that was there,
        // which is kept for TearDown.
        m_definicoes = fiscal::defineDefinicoesEnvioAT([this] { return definicoes; });
        // Records the length asked for and returns at once.
        m_espera = fiscal::defineEsperaEnvio([this](int s) { esperas << s; });
        // Notes each call as type, number, year and mode, for example GT 00000001 2026 grava, with
        // LOG added when the log copy is meant. It answers with a fixed text, or fails when a test
        // has set falhaControlo.
        m_controlo = fiscal::defineGerarControloDocumento(
            [this](bool gravar, ado::Connection &conn, QString &tipo, QString &numero, const QString &ano, bool log) {
                controlos << QStringLiteral("%1 %2 %3 %4%5").arg(tipo, numero, ano, gravar ? u("grava") : u("lê"),
                                                                  log ? u(" LOG") : QString());
                // The call was added to the list just above, so the size includes it: with
                // controloQueFalha at 1 the first call fails, with 2 the first succeeds and the
                // second fails.
                if (falhaControlo.isEmpty() || controlos.size() < controloQueFalha)
                    return QStringLiteral("CONTROLO");
                // A value written half way, then the failure as the real one reports it.
                conn.Execute(u("update MovCliente set Hash_Quelt='MEIO'"), nullptr, ado::adExecuteNoRecords);
                // An empty value means failure, and the reason travels in the global last error,
                // so it must be set before returning.
                gUltimaMensagemErro() = falhaControlo;
                return QString();
            });
        empresa();
    }
    void TearDown() override
    {
        // Windows go first, while the services and the connection they may use are still there.
        forms::FormRegistry::instance().clear();
        // Objects marked for later deletion wait for the event loop, which no longer runs here;
        // this deletes them now.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        // The replacements point at this fixture, so the earlier services must be back before it
        // is destroyed.
        fiscal::defineGerarControloDocumento(std::move(m_controlo));
        fiscal::defineEsperaEnvio(std::move(m_espera));
        fiscal::defineDefinicoesEnvioAT(std::move(m_definicoes));
        fiscal::registaClienteWebServiceAT();
        // After the clients are registered anew; the database session of the base closes last.
        fake.reset();
        ligacao.reset();
        CompanySessionTest::TearDown();
    }

    // The true argument picks a server certificate from another authority; certificate and key are
    // chosen together because they form a pair. The user is the company's tax number, a slash and
    // the sub-user 3, the same values empresa() stores.
    FakeServidorAT::Opcoes opcoes(bool outraCA) const
    {
        const MaterialTlsAT &m = materialTlsAT();
        FakeServidorAT::Opcoes o;
        o.certServidor = outraCA ? m.outroServidorCert : m.servidorCert;
        o.chaveServidor = outraCA ? m.outroServidorChave : m.servidorChave;
        o.utilizador = u("500000000/3");
        o.password = QString::fromLatin1(PasswordPortalEnvio);
        return o;
    }
    // The transport service up (again), on a new port.
    FakeServidorAT &arranca(bool outraCA = false)
    {
        fake = std::make_unique<FakeServidorAT>(opcoes(outraCA));
        definicoes.transporteProducao = definicoes.transporteTestes = fake->url(CaminhoTransporteFake);
        return *fake;
    }
    // The transport service down: nothing listens where it was.
    void para()
    {
        fake.reset();
        definicoes.transporteProducao = definicoes.transporteTestes =
            QStringLiteral("https://127.0.0.1:%1%2").arg(portaFechada()).arg(QString::fromLatin1(CaminhoTransporteFake));
    }
    fiscal::AmbienteClienteAT ambiente()
    {
        fiscal::AmbienteClienteAT a;
        // Gives out a copy of the settings as they stand at the moment of the call, which lets a
        // test change them after the client is registered.
        a.definicoes = [this] { return definicoes; };
        return a;
    }

    // Can be called again for ParamGeral, which it empties first; the other tables just receive
    // inserts, so a test that repeats it must clear them. The guide type is set to report to the
    // transport service and the invoice type is not.
    void empresa()
    {
        exec(u("delete from ParamGeral"));
        // The question marks take the two encrypted passwords as bound values, so whatever
        // characters the encryption gives need no quoting.
        executa(u("insert into ParamGeral (NomeEmpresa,MoradaEmpresa,LocalidadeEmpresa,CodPostEmpresa,PaisEmpresa,"
                  "ContribuinteEmpresa,Transp_ModoReporte,Transp_DesactivaEnvioTempoReal,Transp_WebSubUtilizador,"
                  "Transp_WebPassword,Transp_WebTimeout,Transp_DataIniReporte,Transp_ActivaLog,ModoEnvioAT,"
                  "DesactivaEnvioTempoReal,Saft_WebPermiteDocZero,Saft_WebSubUtilizador,Saft_WebPassword,"
                  "Saft_WebTimeOut) values ('Empresa de Testes','Rua da Empresa 1','Porto','4000-123','PT','500000000',"
                  "2,0,'3',?,5,'',1,1,0,0,'3',?,5)"),
                {gEDiv().Encrypt_Novo(QString::fromLatin1(PasswordPortalEnvio)),
                 gEDiv().Encrypt_Novo(QString::fromLatin1(PasswordPortalEnvio))});
        exec(u("insert into TabTipoMov (Codigo,Descricao,Modulo,TipoMovClassifica,DocTranspEnviaAT,AutoFacturacao,"
               "GuiaTransp,DocContaTerc,CopiaDocumentoOriginal,CopiaDocumentoOriginal_ConfirmaEnvioWebS) values "
               "('GT','Guia de Transporte','FC','GT',1,0,0,0,0,0)"));
        exec(u("insert into TabTipoMov (Codigo,Descricao,Modulo,TipoMovClassifica,DocTranspEnviaAT,AutoFacturacao,"
               "GuiaTransp,DocContaTerc,CopiaDocumentoOriginal,CopiaDocumentoOriginal_ConfirmaEnvioWebS) values "
               "('FT','Factura','FC','FT',0,0,0,0,0,0)"));
        exec(u("insert into Armazens (Codigo,Descricao,Carga_Morada,Carga_Localidade,Carga_CodPostal,Carga_Pais,"
               "ClassificacaoIvaIsento) values ('001','Sede','Armazém Central','Maia','4470-001','PT','PT')"));
        exec(u("insert into Clientes (Codigo,Descricao) values ('0000000002','Cliente do Porto')"));
        exec(u("insert into TabPostal (Codigo,Descricao) values ('4100-001','Porto')"));
    }
    // A posted guide with two lines; its transport data when asked.
    void guia(const QString &numero = u("00000001"), bool comDados = true, const QString &data = u("2026-12-17"))
    {
        exec(u("insert into MovCliente (Tipo,Numero,Ano,Codigo,Descricao,Contribuinte,Morada,Local,CodPostal,Pais,"
               "Data,DataSys,Armazem,TotalDoc,VersaoApp,Modulo,Matricula,Utilizador) values ('GT','")
             + numero + u("','") + data.left(4) + u("','0000000002','Cliente do Porto','123456789','Rua do Cliente 2',"
                                                     "'Porto','4100-001','PT','")
             + data + u("','") + data + u(" 09:05:30','001',123,'000400000400','FC','AA-00-BB','01')"));
        for (const char *linha : {"'ASP-001','Aspirador',2,'UN',50", "'FIL-003','Filtro',1,'UN',23"})
            exec(u("insert into MovProduto (Tipo,Numero,Ano,Codigo,Descricao,QuantNormal,Unidade,Preco,Data) values "
                   "('GT','")
                 + numero + u("','") + data.left(4) + u("',") + u(linha) + u(",'") + data + u("')"));
        // End date and end hour are empty on purpose; tests that need an end fill them in
        // afterwards.
        if (comDados)
            exec(u("insert into DadosTransporte (Tipo,Numero,Ano,Terceiro,CliFor,Data_Inicio,Hora_Inicio,Data_Fim,"
                   "Hora_Fim,Carga_Morada,Carga_Localidade,Carga_CodPostal,Carga_Pais,Descarga_Morada,"
                   "Descarga_Localidade,Descarga_CodPostal,Descarga_Pais,Saft_Afecta) values ('GT','")
                 + numero + u("','") + data.left(4) + u("','0000000002','C','") + data
                 + u("','10:15','','','Armazém Central','Maia','4470-001','PT','Rua do Cliente 2','Porto','4100-001',"
                     "'PT','C')"));
    }
    // Binds the texts to the question marks in the order given.
    static void executa(const QString &sql, const QStringList &valores)
    {
        QList<Variant> v;
        for (const QString &t : valores)
            v << Variant(t);
        fiscal::executaComValores(gConnEmpresa(), sql, v);
    }

    // Lets the window run until it closes itself or offers its buttons.
    static void esperaJanela(Janela &j)
    {
        // The cancel button is the sign of a failure waiting for an answer; a sending that ends by
        // itself hides the window instead. Either one ends the wait.
        auto *cancelar = j.findChild<QPushButton *>(u("cmdCancelar"));
        waitUntil([&] { return !j.isVisible() || cancelar->isVisible(); }, 30000);
    }
    template <class T = QLabel> static T *controlo(QWidget &w, const char *nome)
    {
        T *c = w.findChild<T *>(QString::fromLatin1(nome));
        // Records the failure and goes on, because the fatal form of the check cannot be used in a
        // function that returns a value. The caller then receives null.
        EXPECT_NE(c, nullptr) << nome;
        return c;
    }

    // One MandaDoc of a customer guide as EnviaDocumentoAT makes it; `naJanela`
    // acts once the window has closed itself or offers its buttons.
    struct Envio {
        qint16 resultado = 0;
        qint16 codigo = 0;
        QString texto;
    };
    // The three flags in a row are deferred, annulled and one of several, in that order; MandaDoc
    // takes them in another. The code and the text are filled by reference, and the result is what
    // the call returns.
    Envio manda(const QString &numero = u("00000001"), bool diferido = true, bool anulado = false, bool varios = false,
                std::function<void(Janela &)> naJanela = {}, const QString &data = u("2026-12-17"))
    {
        // An annulment is expected to run without showing the window, so announcing one would
        // leave a prompt unanswered.
        if (!anulado)
            prompts().expectWindow(QString::fromLatin1(Janela::FormName), [naJanela](QWidget &w) {
                auto &j = static_cast<Janela &>(w);
                esperaJanela(j);
                if (naJanela)
                    naJanela(j);
            });
        Envio e;
        e.resultado = forms::global<Janela>().MandaDoc(gConnEmpresa(), u("0000000002"), u("GT"), numero, data, e.codigo,
                                                        e.texto, varios, diferido, true, u("C"), anulado);
        return e;
    }
    // Returns sent flag, code, text and authority's code. A NULL authority's code reads as empty
    // here, so tests that must tell the two apart write their own query.
    QList<QStringList> estado(const QString &numero = u("00000001"), const QString &tabela = u("MovCliente"))
    {
        return rows(u("select Saft_Envio,Saft_RetornoAT_Cod,Saft_RetornoAT_Desc,IsNull(ATDocCodeID,'') from ") + tabela
                    + u(" where Tipo='GT' and Numero='") + numero + u("'"));
    }

    ChaveGeralDeTeste chave;
    // Shared by the clients and the sending through functions that read it when called; a test
    // changes behaviour by assigning to its fields.
    fiscal::DefinicoesAT definicoes;
    std::unique_ptr<FakeServidorAT> ligacao;
    // Null after para(), and another object after each arranca().
    std::unique_ptr<FakeServidorAT> fake;
    // Grows through the whole test, as does the list below; arranca() does not clear them.
    QList<int> esperas;
    QStringList controlos;
    // Set: the control value from the controloQueFalha-th call on fails with this reason.
    QString falhaControlo;
    // Counted from 1 over the calls of the whole test, and without effect while falhaControlo is
    // empty.
    qsizetype controloQueFalha = 1;

private:
    fiscal::ServicoDefinicoesEnvioAT m_definicoes;
    fiscal::ServicoEsperaEnvio m_espera;
    fiscal::ServicoGerarControloDocumento m_controlo;
};

} // namespace wd::test
