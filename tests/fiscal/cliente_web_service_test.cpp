/*
 * Sends invoices and transport documents through the curl clients to the fake service and checks
 * both ends: the code, message or RtError the client gives back, and the requests and handshakes
 * the fake has counted. A test queues replies before it sends, and they are used up in order; with
 * none queued the fake accepts with code 0 unless it refuses the request itself. Between sends the
 * tests change the fixture's settings to see when the client takes them up. A few tests near the
 * end need no server and check pattern matching and reply parsing alone.
 */
#include "at_fixture.h"

#include "fiscal/communication/ligacao_internet.h"
#include "fiscal/webservice/resposta_at.h"
#include "platform/runtime/rt_error.h"

#include <QElapsedTimer>
#include <QFile>
#include <QTcpServer>
#include <QTcpSocket>
#include <QThread>

#include <gtest/gtest.h>

#include <functional>
#include <mutex>

namespace wd::test {
namespace {

using Tipo = FakeServidorAT::Tipo;

// Every message Qt logs while a test runs, to check that no secret is in them.
class RegistoMensagens {
public:
    // Qt has one handler for the whole process, so the previous one is kept and put back by the
    // destructor. While an object of this class lives, messages are stored and not passed on, so
    // they do not show in the test output.
    RegistoMensagens() { m_anterior = qInstallMessageHandler(&RegistoMensagens::guarda); }
    ~RegistoMensagens() { qInstallMessageHandler(m_anterior); }
    static QStringList &mensagens()
    {
        // Static because Qt takes a plain function as handler, with no object to store into. The
        // list is not emptied between tests, so a check also covers what earlier cases logged.
        static QStringList m;
        return m;
    }

private:
    static void guarda(QtMsgType, const QMessageLogContext &, const QString &texto)
    {
        // Qt may call the handler from several threads at once, and the fake works on threads of
        // its own.
        static std::mutex mutex;
        std::lock_guard<std::mutex> g(mutex);
        mensagens().append(texto);
    }
    QtMessageHandler m_anterior = nullptr;
};

// What another thread of the fake counts: waited for, up to the milliseconds given.
bool dentroDe(int milissegundos, const std::function<bool()> &condicao)
{
    QElapsedTimer relogio;
    relogio.start();
    // The condition is tried before the clock is read, so one that already holds returns at once,
    // and even a limit of 0 gets one try. The last sleep can carry the wait about 10 ms past the
    // limit.
    while (!condicao()) {
        if (relogio.elapsed() > milissegundos)
            return false;
        QThread::msleep(10);
    }
    return true;
}

// A send that gave no reply: its error.
template <class Envio> RtError semResposta(Envio envio)
{
    try {
        envio();
    } catch (const RtError &e) {
        return e;
    }
    // Records a failure but does not stop the test. The caller goes on with error number 0, which
    // fails its own check of the number as well.
    ADD_FAILURE() << "a reply came";
    return RtError(0, {});
}

// One row of the reply table. The field erro chooses the path: at 0 the send must return codigo
// and mensagem, otherwise it must throw an RtError with that number and a description containing
// textoErro. atDocCodeID is compared only in transport rows.
struct CasoResposta {
    // Becomes the end of the test's name, so it must be unique in the table and hold only
    // characters GoogleTest accepts there.
    const char *nome;
    FakeServidorAT::Resposta resposta;
    bool transporte;
    qint32 codigo;       // when erro is 0
    const char *mensagem;
    const char *atDocCodeID;
    long erro;           // no reply: its number (0: a reply)
    const char *textoErro;
};

class RespostasAT : public ClienteATTest, public ::testing::WithParamInterface<CasoResposta> {};

// Queues a single reply, sends one document and compares the outcome with the row. Rows that
// expect an error go through the invoice client, whatever transporte says.
TEST_P(RespostasAT, ReplyKindGivesCodeMessageOrNoReply)
{
    const CasoResposta &c = GetParam();
    arranca().enfileira(c.resposta);
    // Stays installed until the end of the test, so the checks at the bottom see what was logged
    // during the send.
    RegistoMensagens registo;
    if (c.erro == 0) {
        if (c.transporte) {
            fiscal::DocumentoTransporteCurlAT doc(ambiente());
            doc.AdicionaLinha(QStringLiteral("Peça"), 1, QStringLiteral("UN"), 2, {});
            const fiscal::RespostaTransporteAT r = doc.Envia(guia());
            EXPECT_EQ(r.ReturnCode, c.codigo);
            EXPECT_EQ(r.ReturnMessage.toStdString(), c.mensagem);
            EXPECT_EQ(r.ATDocCodeID.toStdString(), c.atDocCodeID);
            EXPECT_TRUE(doc.RespostaCompleta().contains(u"envioDocumentoTransporteResponseElem")
                        || doc.RespostaCompleta().contains(u"Fault"));
        } else {
            fiscal::ClienteWebServiceCurlAT cliente(ambiente());
            cliente.IniciaFatura();
            // Base 100 and tax 23 at 23 per cent add up to the 123 that fatura() gives as document
            // total.
            cliente.AdicionaLinhaFatura(100, 0, 23, QStringLiteral("IVA"), QStringLiteral("PT"), 23, {});
            const fiscal::RespostaFaturaAT r = cliente.EnviaFatura(fatura());
            EXPECT_EQ(r.ReturnCode, c.codigo);
            EXPECT_EQ(r.ReturnMessage.toStdString(), c.mensagem);
        }
    } else {
        const RtError e = semResposta([&] {
            fiscal::ClienteWebServiceCurlAT cliente(ambiente());
            // Limits how long a failing row can hold up the run, well below the 30 seconds that
            // segundosEfectivosAT gives for 0.
            qint32 segundos = 5;
            cliente.DefineTimeOut(segundos);
            cliente.EnviaFatura(fatura());
        });
        EXPECT_EQ(e.number(), c.erro) << e.description().toStdString();
        EXPECT_TRUE(e.description().contains(QString::fromUtf8(c.textoErro))) << e.description().toStdString();
        EXPECT_FALSE(e.description().contains(QLatin1String(PasswordPortalTeste)));
    }
    // Exactly one request, also where the connection was dropped or the reply could not be read:
    // the client does not send again by itself. It is an ASSERT because the next line reads
    // element 0.
    ASSERT_EQ(fake->pedidos().size(), 1);
    EXPECT_EQ(fake->pedidos()[0].recusa.toStdString(), "");
    for (const QString &m : RegistoMensagens::mensagens()) {
        EXPECT_FALSE(m.contains(QLatin1String(PasswordPortalTeste)));
        EXPECT_FALSE(m.contains(materialTlsAT().passwordCliente));
    }
}

// For faults the code comes from the number that opens the text: "6 - Senha não preenchida" gives
// 6, while "Erro interno" has no number and gives -99. A fault sent with HTTP 500 still counts as
// a reply, so its code 9 is returned; an HTTP error without a fault, such as 503, throws instead.
INSTANTIATE_TEST_SUITE_P(
    Tabela, RespostasAT,
    ::testing::Values(
        CasoResposta{"Aceite", {Tipo::Codigo, 0, QStringLiteral("Sucesso"), {}, 0}, false, 0, "Sucesso", "", 0, ""},
        CasoResposta{"Recusada", {Tipo::Codigo, 33, QStringLiteral("Invalid content: TaxExemptionReason"), {}, 0},
                     false, 33, "Invalid content: TaxExemptionReason", "", 0, ""},
        CasoResposta{"Apostrofo", {Tipo::Codigo, -3, QStringLiteral("Já existe o documento 'GT 1'"), {}, 0}, false,
                     -3, "Já existe o documento 'GT 1'", "", 0, ""},
        CasoResposta{"FalhaComCodigo", {Tipo::Falha, 0, QStringLiteral("6 - Senha não preenchida"), {}, 0}, false,
                     6, "6 - Senha não preenchida", "", 0, ""},
        CasoResposta{"FalhaSemCodigo", {Tipo::Falha, 0, QStringLiteral("Erro interno"), {}, 0}, false, -99,
                     "Erro interno", "", 0, ""},
        CasoResposta{"Http500ComFalha", {Tipo::Http500Falha, 0, QStringLiteral("9 - Credencial expirada"), {}, 0},
                     false, 9, "9 - Credencial expirada", "", 0, ""},
        CasoResposta{"TransporteAceite", {Tipo::Codigo, 0, QStringLiteral("OK"), QStringLiteral("AT-77Q"), 0}, true,
                     0, "OK", "AT-77Q", 0, ""},
        CasoResposta{"TransporteAlerta", {Tipo::Codigo, -100, QStringLiteral("Aviso"), {}, 0}, true, -100, "Aviso",
                     "", 0, ""},
        CasoResposta{"TransporteFalha", {Tipo::Http500Falha, 0, QStringLiteral("10 - Credencial"), {}, 0}, true, 10,
                     "10 - Credencial", "", 0, ""},
        CasoResposta{"HttpSemFalha", {Tipo::HttpErro, 0, {}, {}, 0}, false, 0, "", "", 30022, "erro HTTP 503"},
        CasoResposta{"NaoXml", {Tipo::NaoXml, 0, {}, {}, 0}, false, 0, "", "", fiscal::ErroRespostaIlegivelAT,
                     "não pode ser lida"},
        CasoResposta{"LigacaoFechada", {Tipo::Fecha, 0, {}, {}, 0}, false, 0, "", "", 30052,
                     "Ligação interrompida pelo serviço da AT."}),
    [](const ::testing::TestParamInfo<CasoResposta> &i) { return std::string(i.param.nome); });

TEST_F(ClienteATTest, EverySendTheRetryIncludedHasANewSessionKey)
{
    FakeServidorAT &f = arranca();
    // The two replies are used up in this order: the first send gets 10, the retry gets 0.
    f.enfileira({Tipo::Codigo, 10, QStringLiteral("Credencial expirada"), {}, 0});
    f.enfileira({Tipo::Codigo, 0, QStringLiteral("OK"), {}, 0});
    fiscal::ClienteWebServiceCurlAT cliente(ambiente());
    // 0 does not mean an immediate time-out, since both sends below must get their reply.
    qint32 segundos = 0;
    cliente.DefineTimeOut(segundos);
    cliente.IniciaFatura();
    cliente.AdicionaLinhaFatura(10, 0, 2.3, QStringLiteral("IVA"), QStringLiteral("PT"), 23, {});
    EXPECT_EQ(cliente.EnviaFatura(fatura()).ReturnCode, 10);
    // Drops the connection but keeps the lines: nothing is added again before the second send, and
    // its body still carries the net total of 10.00.
    cliente.Reinicia();
    EXPECT_EQ(cliente.EnviaFatura(fatura()).ReturnCode, 0);
    const QList<FakeServidorAT::Pedido> p = f.pedidos();
    ASSERT_EQ(p.size(), 2);
    EXPECT_EQ(p[0].recusa, QString());
    EXPECT_EQ(p[1].recusa, QString());
    // The key that came with the request is 16 bytes long and must differ between the two sends,
    // as the service refuses a repeated one.
    EXPECT_EQ(p[0].ks.size(), 16);
    EXPECT_NE(p[0].ks, p[1].ks);
    EXPECT_EQ(p[0].username, QStringLiteral("500000000/3"));
    EXPECT_EQ(p[0].password, QLatin1String(PasswordPortalTeste));
    // The request reached the service with its lines, the sum of the bases.
    EXPECT_TRUE(p[1].corpo.contains("<ns2:NetTotal>10.00</ns2:NetTotal>"));
}

TEST_F(ClienteATTest, ARepeatedSessionKeyIsRefusedByTheService)
{
    FakeServidorAT &f = arranca();
    fiscal::AmbienteClienteAT a = ambiente();
    // Replaces the client's key source with one that gives the same 16 bytes every time, which
    // forces the repetition.
    a.chaveSessao = [] { return QByteArray(16, '\x07'); };
    fiscal::ClienteWebServiceCurlAT cliente(a);
    EXPECT_EQ(cliente.EnviaFatura(fatura()).ReturnCode, 0);
    const fiscal::RespostaFaturaAT segunda = cliente.EnviaFatura(fatura());
    // The refusal arrives as an ordinary reply with code 12 and not as an RtError, and the refused
    // request is still counted, hence 2 below.
    EXPECT_EQ(segunda.ReturnCode, 12);
    EXPECT_EQ(f.pedidos().size(), 2);
}

TEST_F(ClienteATTest, AClientCertificateOfAnotherCAIsRefused)
{
    FakeServidorAT &f = arranca();
    const MaterialTlsAT &m = materialTlsAT();
    // The foreign certificate is installed locally first. Otherwise the client would stop with
    // ErroNaoConfiguradoAT and never reach the server, which is the side that has to refuse it
    // here.
    fiscal::instalaCertificadoAT(definicoes, m.clienteEstranhoPfx, m.passwordCliente,
                                 fiscal::ArmazemCertificadosPessoais);
    definicoes.serieCertificadoCliente = m.serieClienteEstranho;
    fiscal::FaturaAT fat = fatura();
    fat.serieCertificado = m.serieClienteEstranho;
    const RtError e = semResposta([&] { fiscal::ClienteWebServiceCurlAT(ambiente()).EnviaFatura(fat); });
    // Any number between the two limits will do: the test asks for a communication error and
    // leaves open which one.
    EXPECT_GT(e.number(), fiscal::ErroBaseComunicacaoAT);
    EXPECT_LT(e.number(), fiscal::ErroRespostaIlegivelAT);
    EXPECT_TRUE(f.pedidos().isEmpty());
    // The fake counts handshakes on another thread and may do so after the client has already
    // failed, so the count is waited for.
    EXPECT_TRUE(dentroDe(5000, [&] { return f.handshakesFalhados() >= 1; }));
}

TEST_F(ClienteATTest, OneConnectionCarriesTheSendsUntilRestarted)
{
    FakeServidorAT &f = arranca();
    fiscal::ClienteWebServiceCurlAT cliente(ambiente());
    EXPECT_EQ(cliente.EnviaFatura(fatura()).ReturnCode, 0);
    EXPECT_EQ(cliente.EnviaFatura(fatura()).ReturnCode, 0);
    // Two sends and one handshake show that the connection was kept. Reinicia() closes it, so the
    // third send makes the count 2, and the transport client opens a connection of its own, which
    // makes it 3.
    EXPECT_EQ(f.handshakes(), 1);
    cliente.Reinicia();
    EXPECT_EQ(cliente.EnviaFatura(fatura()).ReturnCode, 0);
    EXPECT_EQ(f.handshakes(), 2);

    fiscal::DocumentoTransporteCurlAT doc(ambiente());
    doc.AdicionaLinha(QStringLiteral("Peça"), 1, QStringLiteral("UN"), 2, {});
    EXPECT_EQ(doc.Envia(guia()).ReturnCode, 0);
    EXPECT_EQ(doc.Envia(guia()).ReturnCode, 0);
    EXPECT_EQ(f.handshakes(), 3);
    const QList<FakeServidorAT::Pedido> p = f.pedidos();
    // Three invoices and two transport documents.
    ASSERT_EQ(p.size(), 5);
    for (const FakeServidorAT::Pedido &pedido : p)
        EXPECT_EQ(pedido.recusa, QString());
}

// The open connection is only reused while the certificates match: a
// changed setting is used by the very next send.
TEST_F(ClienteATTest, ChangedCertificatesTakeEffectOnTheNextSend)
{
    FakeServidorAT &f = arranca();
    const MaterialTlsAT &m = materialTlsAT();
    // Both client certificates are now in the store, so switching between them below is only a
    // change of serial.
    fiscal::instalaCertificadoAT(definicoes, m.clienteEstranhoPfx, m.passwordCliente,
                                 fiscal::ArmazemCertificadosPessoais);
    fiscal::ClienteWebServiceCurlAT cliente(ambiente());
    EXPECT_EQ(cliente.EnviaFatura(fatura()).ReturnCode, 0);

    fiscal::FaturaAT estranha = fatura();
    // The serial is changed in the document and in the settings. If the client reused the open
    // connection, this send would succeed under the old certificate and the test would fail.
    estranha.serieCertificado = m.serieClienteEstranho;
    definicoes.serieCertificadoCliente = m.serieClienteEstranho;
    const RtError recusado = semResposta([&] { cliente.EnviaFatura(estranha); });
    EXPECT_GT(recusado.number(), fiscal::ErroBaseComunicacaoAT);
    EXPECT_LT(recusado.number(), fiscal::ErroRespostaIlegivelAT);
    EXPECT_TRUE(dentroDe(5000, [&] { return f.handshakesFalhados() == 1; }));

    definicoes.serieCertificadoCliente = m.serieCliente;
    EXPECT_EQ(cliente.EnviaFatura(fatura()).ReturnCode, 0);
    // Only completed handshakes count here: the first send and this one, not the refused attempt
    // between them.
    EXPECT_EQ(f.handshakes(), 2);

    // Changes only the CA file while a working connection is open. Error 30060 shows that the
    // server was checked again instead of the connection being reused.
    definicoes.certificadosCA = m.pasta + QStringLiteral("/outra_ca.pem");
    EXPECT_EQ(semResposta([&] { cliente.EnviaFatura(fatura()); }).number(), 30060);
    definicoes.certificadosCA = m.ca;
    EXPECT_EQ(cliente.EnviaFatura(fatura()).ReturnCode, 0);
    EXPECT_EQ(f.handshakes(), 3);
    // The three accepted sends; neither failed attempt got as far as a request.
    EXPECT_EQ(f.pedidos().size(), 3);
}

TEST_F(ClienteATTest, AServerCertificateOfAnotherCAIsNotTrusted)
{
    // The last argument gives the server the certificate of the other CA, while the client's
    // settings still name the usual one.
    FakeServidorAT &f = arranca(QStringLiteral("500000000/3"), QString::fromLatin1(PasswordPortalTeste), true);
    const RtError e = semResposta([&] { fiscal::ClienteWebServiceCurlAT(ambiente()).EnviaFatura(fatura()); });
    EXPECT_EQ(e.number(), 30060);
    EXPECT_EQ(e.description(), QStringLiteral("O certificado do serviço da AT não foi reconhecido."));
    // The client gives up during the handshake, so the invoice and its password are not sent.
    EXPECT_TRUE(f.pedidos().isEmpty());
}

TEST_F(ClienteATTest, AClosedPortRefusesTheConnection)
{
    // No fake is started. The port is one that portaFechada() keeps closed, so the refusal does
    // not depend on what else runs on the machine.
    definicoes.faturasProducao = QStringLiteral("https://127.0.0.1:%1/fews/faturas").arg(portaFechada());
    const RtError e = semResposta([&] { fiscal::ClienteWebServiceCurlAT(ambiente()).EnviaFatura(fatura()); });
    EXPECT_EQ(e.number(), 30007);
    EXPECT_EQ(e.description(), QStringLiteral("Ligação recusada pelo serviço da AT."));
}

// The closed port stays taken while the test program runs: a server of this
// program, or of a test running beside it, cannot be given it meanwhile, and
// a connection there is refused.
TEST(PortaFechada, StaysRefusedAndIsGivenToNoServer)
{
    const quint16 porta = portaFechada();
    ASSERT_NE(porta, 0);
    QTcpServer servidor;
    // Listening fails because the port is already held, and the connection below is refused
    // because its holder does not accept any.
    EXPECT_FALSE(servidor.listen(QHostAddress::LocalHost, porta));
    QTcpSocket s;
    s.connectToHost(QHostAddress::LocalHost, porta);
    // Waits inside the call, so no event loop has to run in the test.
    EXPECT_FALSE(s.waitForConnected(5000));
    EXPECT_EQ(s.error(), QAbstractSocket::ConnectionRefusedError);
}

TEST_F(ClienteATTest, ALateReplyEndsAtTheTimeOut)
{
    // The fake stays silent for 6 seconds and the client may wait 1. Ending in under 3 seconds
    // therefore proves that the time-out ended the send, with a margin for slow machines.
    arranca().enfileira({Tipo::Silencio, 0, {}, {}, 6});
    fiscal::DocumentoTransporteCurlAT doc(ambiente());
    doc.DefineTimeOut(1);
    QElapsedTimer relogio;
    relogio.start();
    const RtError e = semResposta([&] { doc.Envia(guia()); });
    EXPECT_LT(relogio.elapsed(), 3000);
    EXPECT_EQ(e.number(), 30028);
    EXPECT_EQ(e.description(), QStringLiteral("Tempo de espera esgotado no serviço da AT."));
}

TEST_F(ClienteATTest, WithoutEndpointOrCertificateNothingIsSent)
{
    FakeServidorAT &f = arranca();
    // Only the production address is emptied; the test address set by arranca() stays and is used
    // further down.
    definicoes.faturasProducao.clear();
    RtError e = semResposta([&] { fiscal::ClienteWebServiceCurlAT(ambiente()).EnviaFatura(fatura()); });
    EXPECT_EQ(e.number(), fiscal::ErroNaoConfiguradoAT);
    // The test environment picks its own endpoint.
    definicoes.ambienteTestes = true;
    EXPECT_EQ(fiscal::ClienteWebServiceCurlAT(ambiente()).EnviaFatura(fatura()).ReturnCode, 0);
    definicoes.ambienteTestes = false;
    // Put back so that the next failure can only come from the certificate. Both cases share one
    // error number, and the description tells them apart.
    definicoes.faturasProducao = f.url(CaminhoFaturasFake);
    fiscal::FaturaAT semCertificado = fatura();
    semCertificado.serieCertificado = QStringLiteral("00FF");
    e = semResposta([&] { fiscal::ClienteWebServiceCurlAT(ambiente()).EnviaFatura(semCertificado); });
    EXPECT_EQ(e.number(), fiscal::ErroNaoConfiguradoAT);
    EXPECT_EQ(e.description(), QStringLiteral("O certificado da aplicação para a AT não está instalado."));
    // Only the send in the test environment reached the service.
    EXPECT_EQ(f.pedidos().size(), 1);
}

TEST_F(ClienteATTest, TheStoreChecksAndKeepsCertificatesUnderTheirSerials)
{
    const MaterialTlsAT &m = materialTlsAT();
    // Moves the store to a new path, away from the certificates SetUp installed, so the first
    // query must find nothing.
    definicoes.pastaArmazens = tempFile(QStringLiteral("outro"));
    fiscal::ClienteWebServiceCurlAT cliente(ambiente());
    EXPECT_FALSE(cliente.CertificadoInstalado(m.serieCliente, 1));
    // Three installs that must throw: a wrong password, a file that does not exist, and a
    // certificate that store 4 accepts below but store 2 does not.
    EXPECT_THROW(cliente.InstalaCertificado(m.clientePfx, QStringLiteral("errada"), false, 1, {}, {}, {}), RtError);
    EXPECT_THROW(cliente.InstalaCertificado(tempFile(QStringLiteral("nada.pfx")), {}, false, 4, {}, {}, {}), RtError);
    EXPECT_THROW(cliente.InstalaCertificado(m.autoridadeCer, {}, false, 2, {}, {}, {}), RtError);
    cliente.InstalaCertificado(m.clientePfx, m.passwordCliente, false, 1, {}, {}, {});
    cliente.InstalaCertificado(m.autoridadeCer, {}, false, 4, {}, {}, {});
    EXPECT_TRUE(cliente.CertificadoInstalado(m.serieCliente, 1));
    // Serials match in either letter case, and each certificate is found only in the store it was
    // put in.
    EXPECT_TRUE(cliente.CertificadoInstalado(m.serieCliente.toLower(), 1));
    EXPECT_FALSE(cliente.CertificadoInstalado(m.serieCliente, 4));
    EXPECT_TRUE(cliente.CertificadoInstalado(m.serieAutoridade, 4));
    // The serial forms part of the file name, so one containing path steps must not be found.
    EXPECT_FALSE(cliente.CertificadoInstalado(QStringLiteral("../1A"), 1));
    const QString pasta = fiscal::pastaArmazem(definicoes, 1);
    // Masks out the permissions that must be absent and expects nothing left: others cannot read
    // the folder or the stored key file.
    EXPECT_EQ(QFile::permissions(pasta) & (QFile::ReadGroup | QFile::ReadOther | QFile::ExeOther), QFile::Permissions());
    EXPECT_EQ(QFile::permissions(pasta + u'/' + m.serieCliente + QStringLiteral(".p12"))
                  & (QFile::ReadGroup | QFile::ReadOther),
              QFile::Permissions());
}

TEST_F(ClienteATTest, TheLinkTestConnectsToTheEnvironmentsEndpoint)
{
    // One client serves all three checks. It asks for the settings again at each call, so the
    // closed port, the empty address and the running fake are each noticed.
    fiscal::ClienteWebServiceCurlAT cliente(ambiente());
    definicoes.faturasProducao = QStringLiteral("https://127.0.0.1:%1/fews/faturas").arg(portaFechada());
    EXPECT_FALSE(cliente.ExisteLigacao());
    definicoes.faturasProducao.clear();
    EXPECT_FALSE(cliente.ExisteLigacao());
    arranca();
    EXPECT_TRUE(cliente.ExisteLigacao());
}

TEST(DocumentoTransporteAT, PlatesAreMatchedByPattern)
{
    // Needs no settings, as the pattern check does not contact the service.
    fiscal::DocumentoTransporteCurlAT doc;
    QString matricula = QStringLiteral("12-AB-34");
    EXPECT_TRUE(doc.ValidaTexto(matricula, QStringLiteral("^\\d{2}-[A-Z]{2}-\\d{2}$"), false));
    EXPECT_FALSE(doc.ValidaTexto(matricula, QStringLiteral("^[A-Z]{2}-\\d{2}-\\d{2}$"), false));
    // A pattern that cannot be compiled throws, so it is not mistaken for a text that does not
    // match.
    EXPECT_THROW(doc.ValidaTexto(matricula, QStringLiteral("(["), false), RtError);
}

TEST(RespostaAT, RepliesAndFaultsAreRead)
{
    // The fault text starts with a blank and has no dash after the number, and -3 must still be
    // read.
    auto r = fiscal::lerRespostaAT(QByteArrayLiteral(
        "<S:Envelope xmlns:S='http://schemas.xmlsoap.org/soap/envelope/'><S:Body><S:Fault><faultcode>S:Client</faultcode>"
        "<faultstring> -3 Documento repetido</faultstring></S:Fault></S:Body></S:Envelope>"));
    ASSERT_TRUE(r);
    EXPECT_EQ(r->codigo, -3);
    EXPECT_TRUE(r->falhaSoap);
    // No result in three cases: a code that is not a number, no code at all, and a document cut
    // off before its closing tag although the code 1 in it is readable.
    EXPECT_FALSE(fiscal::lerRespostaAT(QByteArrayLiteral("<a><ReturnCode>x</ReturnCode></a>")));
    EXPECT_FALSE(fiscal::lerRespostaAT(QByteArrayLiteral("<a><b/></a>")));
    EXPECT_FALSE(fiscal::lerRespostaAT(QByteArrayLiteral("<a><ReturnCode>1</ReturnCode>")));
    // Zero and negative values fall back to 30 seconds; positive ones are kept.
    EXPECT_EQ(fiscal::segundosEfectivosAT(0), 30);
    EXPECT_EQ(fiscal::segundosEfectivosAT(-4), 30);
    EXPECT_EQ(fiscal::segundosEfectivosAT(12), 12);
}

} // namespace
} // namespace wd::test

namespace wd::test {
namespace {

TEST_F(ClienteATTest, ExisteLigacaoInternetAsksANewRealClient)
{
    auto &registo = components::ComponentRegistry::instance();
    const QString progId = QString::fromLatin1(fiscal::ProgIdClienteWebServiceAT);
    // The registry is shared by the whole program, so an entry left by other code is removed
    // first. With no client registered the answer must be false, not an error.
    registo.remove(progId);
    EXPECT_FALSE(fiscal::ExisteLigacaoInternet());
    // Builds a new client for each request, on the fixture's current settings.
    registo.add(progId, [this] { return std::make_unique<fiscal::ClienteWebServiceCurlAT>(ambiente()); });
    definicoes.faturasProducao = QStringLiteral("https://127.0.0.1:%1/fews/faturas").arg(portaFechada());
    EXPECT_FALSE(fiscal::ExisteLigacaoInternet());
    arranca();
    EXPECT_TRUE(fiscal::ExisteLigacaoInternet());
    // The registered function holds this, so it must be gone before the fixture is destroyed.
    registo.remove(progId);
}

} // namespace
} // namespace wd::test
