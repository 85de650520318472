/*
 * Looks up distances and coordinates of poles through the web directions client and checks the
 * request sent, the value read from the answer and the reason given on failure. A pole code
 * becomes an address text, the text becomes a GET to a local HTTPS server, and the XML that comes
 * back becomes kilometres or coordinates. The fixture fills the tables and installs the client; a
 * test then writes a configuration file naming the address to ask. The installed service and that
 * file outlive a test, so TearDown restores the one and deletes the other.
 */
#include "direccoes_servidor_fake.h"

#include "core/ciphers/cipher_keys.h"
#include "core/schema/program_tables.h"
#include "service/rental/aluguer.h"
#include "service/rental/direccoes_web.h"
#include "support/company_session.h"
#include "support/fake_at_server.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>

#include <gtest/gtest.h>

namespace direccoes_test {

using namespace wd::service;

namespace {
// A Qt message handler is a plain function and cannot carry an object, so the captured texts sit
// in a static list. The list lives as long as the process: clear it before installing the handler.
QStringList &mensagensCapturadas()
{
    static QStringList m;
    return m;
}
void capturaMensagem(QtMsgType, const QMessageLogContext &, const QString &texto) { mensagensCapturadas() << texto; }
} // namespace

// The client is built in SetUp, before a test has written its configuration. The tests therefore
// depend on the settings being read at each lookup, and some change the address between two
// lookups of the same client.
class DireccoesWebTest : public wd::test::CompanySessionTest {
protected:
    // This program's tables are in the company already; the upgrade in SetUp finds them.
    bool withProgramTables() const override { return true; }
    // The key contains /, +, = and &. Sent as it stands it would be cut at the & and a stray
    // parameter would follow it.
    static constexpr const char *Chave = ChaveTeste;

    void SetUp() override
    {
        // The base goes first because the upgrade and the inserts below work on the company it
        // sets up.
        CompanySessionTest::SetUp();
        wd::actualizaTabelasPrograma(wd::gConnEmpresa());
        exec(QStringLiteral("insert into TabPais (Codigo,Descricao) values ('PT','Portugal')"));
        // These rows supply the words in front of a pole's own street: 00001 is expected to go out
        // as "Portugal Lisboa Lisboa Rua Sao Joao 1". The street stored here, Rua do Ouro, is in
        // no expected request.
        exec(QStringLiteral("insert into TabPostal (Codigo,Descricao,Rua,Distrito) values "
                            "('1000-001','Lisboa','Rua do Ouro','Lisboa'),('4000-001','Porto','Rua Nova','Porto')"));
        // 00001 has an address but no coordinates, 00002 has both, 00003 has neither, and 00004
        // has a street full of signs that mean something in a URL.
        exec(QString::fromUtf8("insert into TabPolos (Codigo,Descricao,Tipo,Pais,Morada,CodPostal,Localidade,"
                               "Latitude,Longitude) values "
                               "('00001','Sede','Sede','PT','Rua São João 1','1000-001','Lisboa','',''),"
                               "('00002','Norte','Pólo','PT','Avenida dos Aliados','4000-001','Porto','41.1','-8.6'),"
                               "('00003','Vazio','Pólo','','','','','',''),"
                               "('00004','Sinais','Pólo','PT','Rua A&B #2 =3 ?x/y','1000-001','Lisboa','','')"));
        // Installing a service hands back the one it replaces, which is kept for TearDown.
        m_anterior = Aluguer::defineServicoDireccoes(Aluguer::servicoDireccoesWeb(std::make_shared<Aluguer::DireccoesWeb>()));
    }
    void TearDown() override
    {
        // The service is moved back, so m_anterior is good for one restore.
        Aluguer::defineServicoDireccoes(std::move(m_anterior));
        apagaDefinicoesDireccoes();
        CompanySessionTest::TearDown();
    }

    static void definicoes(const QString &endereco, int tempoLimiteMs = 5000)
    {
        escreveDefinicoesDireccoes(endereco, tempoLimiteMs);
    }
    void liga(ServidorDireccoesFake &s) { definicoes(s.endereco()); }

    // km starts at -1 here whatever the caller had in it, so a 0 after a failure proves that the
    // lookup itself wrote the zero.
    static bool distancia(const QString &a, const QString &b, qint32 &km, QString &falha)
    {
        km = -1;
        return Aluguer::DistanciaEntrePolos(a, b, km, falha);
    }

    Aluguer::ServicoDireccoes m_anterior;
};

// The raw request is compared as one string, which pins the parameter order, %20 for a space and
// upper-case hex digits. São João must arrive as Sao Joao, and 12345 metres must give 12 km.
// Decoding the key afterwards shows that the service gets it back whole.
TEST_F(DireccoesWebTest, TheAddressesGoAccentlessAndPercentEncodedInTheFixedOrderWithTheKeyLast)
{
    ServidorDireccoesFake s;
    liga(s);
    s.responde({200, respostaComPerna(QStringLiteral("12345"))});
    qint32 km = 0;
    QString falha;
    EXPECT_TRUE(distancia(QStringLiteral("00001"), QStringLiteral("00002"), km, falha));
    EXPECT_EQ(km, 12);
    EXPECT_TRUE(falha.isEmpty());
    ASSERT_EQ(s.pedidos().size(), 1);
    const QString pedido = s.pedidos().at(0);
    EXPECT_EQ(pedido, QStringLiteral("GET /maps/api/directions/xml?origin=Portugal%20Lisboa%20Lisboa%20Rua%20Sao%20Joao%201"
                                     "&destination=Portugal%20Porto%20Porto%20Avenida%20dos%20Aliados&sensor=false"
                                     "&key=Chave-Secreta%2F%2B%3D%261"));
    EXPECT_EQ(valorDoPedido(pedido, QStringLiteral("key")), QLatin1String(Chave));
}

// The address is cleaned before it is encoded: & becomes +, while #, = and % become a space, and ?
// and / stay. "B #2 =3" thus turns into "B  2  3" with double spaces. Without this or the encoding
// an & in a street would start a fifth parameter, which the list of keys would show.
TEST_F(DireccoesWebTest, SignsInAnAddressStayInsideItsOneValue)
{
    ServidorDireccoesFake s;
    liga(s);
    s.responde({200, respostaComPerna(QStringLiteral("1000"))});
    qint32 km = 0;
    QString falha;
    EXPECT_TRUE(distancia(QStringLiteral("00004"), QStringLiteral("00002"), km, falha));
    QString lat, lng;
    // The second request carries the caller's text rather than the pole's address, so both sources
    // are shown to pass through the same cleaning.
    Aluguer::CoordenadasPolo(QStringLiteral("00002"), QStringLiteral("Rua C&D #5 =6 100%"), lat, lng, falha);
    ASSERT_EQ(s.pedidos().size(), 2);
    for (const QString &pedido : s.pedidos())
        EXPECT_EQ(chavesDoPedido(pedido),
                  (QStringList{QStringLiteral("origin"), QStringLiteral("destination"), QStringLiteral("sensor"),
                               QStringLiteral("key")}))
            << pedido.toStdString();
    EXPECT_EQ(valorDoPedido(s.pedidos().at(0), QStringLiteral("origin")),
              QStringLiteral("Portugal Lisboa Lisboa Rua A+B  2  3 ?x/y"));
    EXPECT_EQ(valorDoPedido(s.pedidos().at(1), QStringLiteral("origin")), QStringLiteral("Rua C+D  5  6 100 "));
    EXPECT_EQ(valorDoPedido(s.pedidos().at(1), QStringLiteral("sensor")), QStringLiteral("false"));
}

// An exact half goes to the even neighbour: 1500 m is 1.5 km and gives 2, 2500 m is 2.5 km and
// also gives 2, 13500 m gives 14. One metre past the half, 2501, rounds up to 3.
TEST_F(DireccoesWebTest, MetresBecomeWholeKilometresHalfToEven)
{
    struct Caso {
        const char *metros;
        qint32 km;
    };
    // The last two cases are about reading the number. Text without one counts as 0 metres and is
    // still a found distance, and " 3500.4 m" is read as 3500.4 despite the space and the unit,
    // giving 4.
    const Caso casos[] = {{"1500", 2},  {"2500", 2},  {"2501", 3},   {"499", 0},  {"12345", 12},
                          {"12500", 12}, {"13500", 14}, {"0", 0},     {"abc", 0},  {" 3500.4 m", 4}};
    ServidorDireccoesFake s;
    liga(s);
    for (const Caso &c : casos) {
        s.responde({200, respostaComPerna(QString::fromLatin1(c.metros))});
        qint32 km = -1;
        QString falha;
        EXPECT_TRUE(distancia(QStringLiteral("00001"), QStringLiteral("00002"), km, falha)) << c.metros;
        EXPECT_EQ(km, c.km) << c.metros;
        EXPECT_TRUE(falha.isEmpty()) << c.metros;
    }
    // More kilometres than the distance can hold is no distance.
    s.responde({200, respostaComPerna(QStringLiteral("9999999999999999"))});
    // 9999999999999999 metres is about 10^13 km, far beyond the 2147483647 a qint32 holds. Unlike
    // a route that is not found, this comes with a reason.
    qint32 km = -1;
    QString falha;
    EXPECT_FALSE(distancia(QStringLiteral("00001"), QStringLiteral("00002"), km, falha));
    EXPECT_EQ(km, 0);
    EXPECT_FALSE(falha.isEmpty());
}

// The answer is well-formed and has a distance of 5000, but outside a leg, so it must not be read
// as 5 km. Not found is told from failure by falha: the result is false in both, and here the
// reason stays empty.
TEST_F(DireccoesWebTest, AnAnswerWithoutALegIsNotFound)
{
    ServidorDireccoesFake s;
    liga(s);
    s.responde({200, "<?xml version=\"1.0\"?><DirectionsResponse><status>ZERO_RESULTS</status>"
                     "<distance><value>5000</value></distance></DirectionsResponse>"});
    qint32 km = -1;
    QString falha;
    EXPECT_FALSE(distancia(QStringLiteral("00001"), QStringLiteral("00002"), km, falha));
    EXPECT_EQ(km, 0);
    EXPECT_TRUE(falha.isEmpty());
    // Not found empties the coordinates, as an answer without them says.
    QString lat = QStringLiteral("41.1"), lng = QStringLiteral("-8.6");
    Aluguer::CoordenadasPolo(QStringLiteral("00002"), QString(), lat, lng, falha);
    EXPECT_TRUE(lat.isEmpty());
    EXPECT_TRUE(lng.isEmpty());
    EXPECT_TRUE(falha.isEmpty());
}

// The coordinates are text from end to end: the closing zeros of 41.1496100 would be lost if the
// value went through a number. With no address from the caller the pole's own is used, and it is
// sent as both origin and destination.
TEST_F(DireccoesWebTest, CoordinatesComeFromTheFirstLegsStartAsTheyAreWritten)
{
    ServidorDireccoesFake s;
    liga(s);
    s.responde({200, respostaComPerna(QStringLiteral("0"), QStringLiteral("41.1496100"), QStringLiteral("-8.6109900"))});
    QString lat, lng, falha;
    Aluguer::CoordenadasPolo(QStringLiteral("00002"), QString(), lat, lng, falha);
    EXPECT_EQ(lat, QStringLiteral("41.1496100"));
    EXPECT_EQ(lng, QStringLiteral("-8.6109900"));
    ASSERT_EQ(s.pedidos().size(), 1);
    EXPECT_EQ(valorDoPedido(s.pedidos().at(0), QStringLiteral("origin")), QStringLiteral("Portugal Porto Porto Avenida dos Aliados"));
    EXPECT_EQ(valorDoPedido(s.pedidos().at(0), QStringLiteral("destination")),
              QStringLiteral("Portugal Porto Porto Avenida dos Aliados"));
}

// Pole 00001 has a Lisbon address, so a request naming Madrid at both ends can come from the
// caller's text alone. The latitude expected is the default that respostaComPerna puts in its leg.
TEST_F(DireccoesWebTest, TheCallersAddressWinsOverThePolesOwn)
{
    ServidorDireccoesFake s;
    liga(s);
    s.responde({200, respostaComPerna(QStringLiteral("0"))});
    QString lat, lng, falha;
    Aluguer::CoordenadasPolo(QStringLiteral("00001"), QString::fromUtf8("Espanha Madrid Madrid Calle Mayor 5"), lat, lng,
                             falha);
    ASSERT_EQ(s.pedidos().size(), 1);
    EXPECT_EQ(valorDoPedido(s.pedidos().at(0), QStringLiteral("origin")), QStringLiteral("Espanha Madrid Madrid Calle Mayor 5"));
    EXPECT_EQ(valorDoPedido(s.pedidos().at(0), QStringLiteral("destination")),
              QStringLiteral("Espanha Madrid Madrid Calle Mayor 5"));
    EXPECT_EQ(lat, QStringLiteral("38.7223"));
}

// The server has a good answer of 5000 metres waiting, so a request sent by mistake would succeed
// and be noticed.
TEST_F(DireccoesWebTest, ABlankAddressSendsNothing)
{
    ServidorDireccoesFake s;
    liga(s);
    s.responde({200, respostaComPerna(QStringLiteral("5000"))});
    struct Caso {
        const char *origem, *destino;
    };
    // An end counts as blank when its pole has empty fields, when no pole has the code 99999, and
    // when the code itself is empty. One blank end is enough, on either side.
    for (const Caso &c : {Caso{"00001", "00003"}, Caso{"00003", "00001"}, Caso{"00001", "99999"}, Caso{"", "00002"}}) {
        qint32 km = -1;
        QString falha;
        EXPECT_FALSE(distancia(QString::fromLatin1(c.origem), QString::fromLatin1(c.destino), km, falha)) << c.destino;
        EXPECT_EQ(km, 0);
        EXPECT_TRUE(falha.isEmpty());
    }
    // With nothing asked the coordinates keep their old values, whereas an answer without a leg
    // empties them. "#%" is not blank as typed but is only spaces after cleaning, so it must stop
    // here too.
    QString lat = QStringLiteral("1.5"), lng = QStringLiteral("2.5"), falha;
    Aluguer::CoordenadasPolo(QStringLiteral("00003"), QStringLiteral("   "), lat, lng, falha);
    Aluguer::CoordenadasPolo(QStringLiteral("00003"), QStringLiteral("#%"), lat, lng, falha); // nothing once cleaned
    EXPECT_EQ(lat, QStringLiteral("1.5"));
    EXPECT_EQ(lng, QStringLiteral("2.5"));
    EXPECT_TRUE(s.pedidos().isEmpty());
}

// A failure must leave the pole's stored coordinates alone and set the distance to 0. Each motivo
// is a fragment of the expected reason, so the rest of the wording may change.
TEST_F(DireccoesWebTest, AFailedAnswerKeepsEverythingAndSaysWhy)
{
    struct Caso {
        const char *nome;
        ServidorDireccoesFake::Resposta resposta;
        bool outraCA;
        const char *motivo;
    };
    // The leg is complete in itself and holds 1500 metres; 1,126,400 spaces of padding make the
    // answer too large. It has to be refused for its size, not read as 2 km.
    const QByteArray grande = "<leg><distance><value>1500</value></distance>" + QByteArray(1100 * 1024, ' ') + "</leg>";
    // Several bodies hold a usable 1500 so that ignoring the real fault would yield a distance.
    // The 503 carries a full leg, which means the status decides before the content does. The
    // entity case hides its 1500 behind a declaration in the document, and the whole document is
    // refused instead of the entity being expanded.
    const Caso casos[] = {
        {"nao xml", {200, "<html><body>Manutencao"}, false, "não é um documento XML"},
        {"vazia", {200, ""}, false, "não é um documento XML"},
        {"erro http", {503, respostaComPerna(QStringLiteral("1500"))}, false, "erro HTTP 503"},
        {"entidade",
         {200, "<?xml version=\"1.0\"?><!DOCTYPE r [<!ENTITY e \"1500\">]><r><leg><distance><value>&e;</value>"
               "</distance></leg></r>"},
         false,
         "não é um documento XML"},
        {"grande", {200, grande}, false, "demasiado grande"},
        {"outra ca", {200, respostaComPerna(QStringLiteral("1500"))}, true, "certificado"},
    };
    const auto &m = wd::test::materialTlsAT();
    for (const Caso &c : casos) {
        // The certificate is fixed when the server is constructed, so each case gets a server of
        // its own. It is held by pointer because the class cannot be copied.
        const auto s = c.outraCA ? std::make_unique<ServidorDireccoesFake>(m.outroServidorCert, m.outroServidorChave)
                                 : std::make_unique<ServidorDireccoesFake>();
        liga(*s);
        s->responde(c.resposta);
        qint32 km = -1;
        QString falha;
        EXPECT_FALSE(distancia(QStringLiteral("00001"), QStringLiteral("00002"), km, falha)) << c.nome;
        EXPECT_EQ(km, 0) << c.nome;
        EXPECT_TRUE(falha.contains(QString::fromUtf8(c.motivo))) << c.nome << ": " << falha.toStdString();
        QString lat = QStringLiteral("41.1"), lng = QStringLiteral("-8.6");
        Aluguer::CoordenadasPolo(QStringLiteral("00002"), QString(), lat, lng, falha);
        EXPECT_EQ(lat, QStringLiteral("41.1")) << c.nome;
        EXPECT_EQ(lng, QStringLiteral("-8.6")) << c.nome;
        EXPECT_TRUE(falha.contains(QString::fromUtf8(c.motivo))) << c.nome;
    }
}

// The address is a valid https one whose port has no listener, so the failure comes from
// connecting and not from the configuration checks. A refusal has its own message, compared here
// in full.
TEST_F(DireccoesWebTest, ARefusedConnectionKeepsTheCoordinates)
{
    definicoes(QStringLiteral("https://127.0.0.1:%1").arg(wd::test::portaFechada()));
    qint32 km = -1;
    QString falha;
    EXPECT_FALSE(distancia(QStringLiteral("00001"), QStringLiteral("00002"), km, falha));
    EXPECT_EQ(km, 0);
    EXPECT_EQ(falha, QString::fromUtf8("Ligação recusada pelo serviço de direcções."));
    QString lat = QStringLiteral("41.1"), lng = QStringLiteral("-8.6");
    Aluguer::CoordenadasPolo(QStringLiteral("00002"), QString(), lat, lng, falha);
    EXPECT_EQ(lat, QStringLiteral("41.1"));
    EXPECT_EQ(lng, QStringLiteral("-8.6"));
    EXPECT_FALSE(falha.isEmpty());
}

// The limit is 700 ms and the answer comes after 5000. The bound of 2500 leaves room for a slow
// machine yet is half the delay, so a client that waited for the answer would fail. The
// coordinates are timed separately because they make their own request.
TEST_F(DireccoesWebTest, AnAnswerLaterThanTheTimeOutGivesUpWithinIt)
{
    ServidorDireccoesFake s;
    definicoes(s.endereco(), 700);
    s.responde({200, respostaComPerna(QStringLiteral("1500")), 5000});
    QElapsedTimer relogio;
    relogio.start();
    qint32 km = -1;
    QString falha;
    EXPECT_FALSE(distancia(QStringLiteral("00001"), QStringLiteral("00002"), km, falha));
    EXPECT_LT(relogio.elapsed(), 2500);
    EXPECT_EQ(km, 0);
    EXPECT_EQ(falha, QString::fromUtf8("Tempo de espera esgotado no serviço de direcções."));
    relogio.restart();
    QString lat = QStringLiteral("41.1"), lng = QStringLiteral("-8.6");
    Aluguer::CoordenadasPolo(QStringLiteral("00002"), QString(), lat, lng, falha);
    EXPECT_LT(relogio.elapsed(), 2500);
    EXPECT_EQ(lat, QStringLiteral("41.1"));
    EXPECT_EQ(lng, QStringLiteral("-8.6"));
}

// Three outcomes are covered, a good answer, an HTTP error and a refused connection, since each
// may build its texts differently.
TEST_F(DireccoesWebTest, TheKeyIsSentButNeverLoggedNorInTheReason)
{
    ServidorDireccoesFake s;
    liga(s);
    mensagensCapturadas().clear();
    const QtMessageHandler anterior = qInstallMessageHandler(capturaMensagem);
    s.responde({200, respostaComPerna(QStringLiteral("1500"))});
    qint32 km = -1;
    QString falhaBoa, falhaHttp, falhaRecusada;
    EXPECT_TRUE(distancia(QStringLiteral("00001"), QStringLiteral("00002"), km, falhaBoa));
    s.responde({500, "<erro/>"});
    EXPECT_FALSE(distancia(QStringLiteral("00001"), QStringLiteral("00002"), km, falhaHttp));
    // From here the address is a closed port, so the server's list stops at two requests.
    definicoes(QStringLiteral("https://127.0.0.1:%1").arg(wd::test::portaFechada()));
    EXPECT_FALSE(distancia(QStringLiteral("00001"), QStringLiteral("00002"), km, falhaRecusada));
    // The handler goes back before the ASSERT below, which leaves the test on failure and would
    // otherwise keep the capture installed for later tests.
    qInstallMessageHandler(anterior);
    ASSERT_EQ(s.pedidos().size(), 2);
    EXPECT_EQ(valorDoPedido(s.pedidos().at(0), QStringLiteral("key")), QLatin1String(Chave));
    // "Chave-Secreta" is the part of the key that percent-encoding leaves unchanged, so the search
    // finds the key in plain and in encoded form. "key=" catches a logged request address.
    for (const QString &texto : mensagensCapturadas() + QStringList{falhaBoa, falhaHttp, falhaRecusada}) {
        EXPECT_FALSE(texto.contains(QStringLiteral("Chave-Secreta"))) << texto.toStdString();
        EXPECT_FALSE(texto.contains(QStringLiteral("key="))) << texto.toStdString();
    }
    EXPECT_FALSE(falhaHttp.isEmpty());
    EXPECT_FALSE(falhaRecusada.isEmpty());
}

// The server runs with a good answer ready, so its empty list at the end shows that the refused
// addresses were turned down before a request was made.
TEST_F(DireccoesWebTest, OnlyAnHttpsBaseAddressIsAsked)
{
    ServidorDireccoesFake s;
    s.responde({200, respostaComPerna(QStringLiteral("1500"))});
    const QString porta = QString::number(s.porta());
    struct Caso {
        QString endereco;
        const char *motivo;
    };
    // Empty and blank addresses count as not configured. The others are refused with a reason
    // naming https, including two that do use it: one brings its own query and one a user name.
    const Caso casos[] = {
        {QString(), "não está configurado"},
        {QStringLiteral("   "), "não está configurado"},
        {QStringLiteral("http://127.0.0.1:") + porta, "https"},
        {QStringLiteral("HTTP://127.0.0.1:") + porta, "https"},
        {QStringLiteral("ftp://127.0.0.1:") + porta, "https"},
        {QStringLiteral("127.0.0.1:") + porta, "https"},
        {QStringLiteral("https://127.0.0.1:") + porta + QStringLiteral("?x=1"), "https"},
        {QStringLiteral("https://eu@127.0.0.1:") + porta, "https"},
    };
    for (const Caso &c : casos) {
        definicoes(c.endereco);
        qint32 km = -1;
        QString falha;
        EXPECT_FALSE(distancia(QStringLiteral("00001"), QStringLiteral("00002"), km, falha)) << c.endereco.toStdString();
        EXPECT_EQ(km, 0);
        EXPECT_TRUE(falha.contains(QString::fromUtf8(c.motivo))) << c.endereco.toStdString() << ": " << falha.toStdString();
        QString lat = QStringLiteral("41.1"), lng = QStringLiteral("-8.6");
        Aluguer::CoordenadasPolo(QStringLiteral("00002"), QString(), lat, lng, falha);
        EXPECT_EQ(lat, QStringLiteral("41.1"));
    }
    EXPECT_TRUE(s.pedidos().isEmpty());
    // The same server through https answers.
    definicoes(s.endereco() + QStringLiteral("/"));
    qint32 km = -1;
    QString falha;
    // The trailing slash on the base address is accepted, and 1500 metres give 2 km.
    EXPECT_TRUE(distancia(QStringLiteral("00001"), QStringLiteral("00002"), km, falha)) << falha.toStdString();
    EXPECT_EQ(km, 2);
}

TEST_F(DireccoesWebTest, TheServersNameIsChecked)
{
    ServidorDireccoesFake s; // its certificate names 127.0.0.1 only
    definicoes(QStringLiteral("https://localhost:%1").arg(s.porta()));
    s.responde({200, respostaComPerna(QStringLiteral("1500"))});
    qint32 km = -1;
    QString falha;
    EXPECT_FALSE(distancia(QStringLiteral("00001"), QStringLiteral("00002"), km, falha));
    EXPECT_FALSE(falha.isEmpty());
    EXPECT_TRUE(s.pedidos().isEmpty());
}

TEST_F(DireccoesWebTest, AConfigurationFileOthersMayReadIsNotUsed)
{
    ServidorDireccoesFake s;
    liga(s);
    // The file was just written owner-only by liga and is otherwise valid; read permission for
    // others is added afterwards and is the sole reason for the refusal. The message must tell the
    // user the command that mends it.
    QFile::setPermissions(wd::cipherkeys::configFilePath(), QFile::ReadOwner | QFile::WriteOwner | QFile::ReadOther);
    qint32 km = -1;
    QString falha;
    EXPECT_FALSE(distancia(QStringLiteral("00001"), QStringLiteral("00002"), km, falha));
    EXPECT_TRUE(falha.contains(QStringLiteral("chmod 600"))) << falha.toStdString();
    EXPECT_TRUE(s.pedidos().isEmpty());
}

TEST_F(DireccoesWebTest, TheProgramsInstallationAsksTheConfiguredService)
{
    ServidorDireccoesFake s;
    liga(s);
    s.responde({200, respostaComPerna(QStringLiteral("2500"))});
    // This replaces the client that SetUp installed. TearDown still restores the service from
    // before SetUp, because m_anterior is not touched here.
    Aluguer::instalaDireccoesWeb();
    qint32 km = -1;
    // This is the form of the call without a reason. 2500 metres is an exact half and goes to the
    // even 2.
    EXPECT_TRUE(Aluguer::DistanciaEntrePolos(QStringLiteral("00001"), QStringLiteral("00002"), km));
    EXPECT_EQ(km, 2);
    EXPECT_EQ(s.pedidos().size(), 1);
}

} // namespace direccoes_test
