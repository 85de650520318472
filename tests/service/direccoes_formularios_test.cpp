// The pole form and the distance form with the web directions service in
// place, when the service cannot answer.

#include "direccoes_servidor_fake.h"
#include "polo_fixture.h"

#include "core/ediv/ediv.h"
#include "service/rental/direccoes_web.h"
#include "service/distances/frm_tab_polos_distancias.h"
#include "support/fake_at_server.h"

#include <gtest/gtest.h>

namespace direccoes_test {

using namespace wd::service;

namespace {
// The web directions in place of the fixture's fake, the old one back after.
class DireccoesReais {
public:
    // Defining the new service hands back the one it replaces, which is kept here for the
    // destructor.
    DireccoesReais()
        : m_anterior(Aluguer::defineServicoDireccoes(
              Aluguer::servicoDireccoesWeb(std::make_shared<Aluguer::DireccoesWeb>())))
    {
    }
    ~DireccoesReais()
    {
        // The service is global, so the previous one must return before the next test; the
        // settings file goes too, so that its address does not outlive the test.
        Aluguer::defineServicoDireccoes(std::move(m_anterior));
        apagaDefinicoesDireccoes();
    }
    // A copy would put the previous service back twice.
    DireccoesReais(const DireccoesReais &) = delete;
    DireccoesReais &operator=(const DireccoesReais &) = delete;

private:
    Aluguer::ServicoDireccoes m_anterior;
};
} // namespace

class PoloFormDireccoes : public polo_test::PoloForm {};

TEST_F(PoloFormDireccoes, NoAnswerKeepsTheTypedCoordinatesAndSaysWhyOnce)
{
    DireccoesReais direccoes;
    // Nothing listens on this port, so the connection is refused at once and no time limit has to
    // run out.
    escreveDefinicoesDireccoes(QStringLiteral("https://127.0.0.1:%1").arg(wd::test::portaFechada()));
    abrePolo(QStringLiteral("00002"), QStringLiteral("A"));
    escreve("txtLatitude", QStringLiteral("41.15"));
    QStringList textos;
    // The handler collects each text it is given, so the size check below proves that the message
    // came up once.
    prompts().expectMessage(QString::fromUtf8("Ligação recusada pelo serviço de direcções."),
                            [&](const wd::forms::Prompt &p) {
                                textos << p.text;
                                return wd::forms::vbOK;
                            });
    clica("cmdObterCoordenadas");
    EXPECT_EQ(textos.size(), 1);
    EXPECT_EQ(caixa("txtLatitude")->text(), QStringLiteral("41.15"));
    // Only the latitude was typed, so -8.6 is what the form already held; a failed lookup must
    // clear neither box.
    EXPECT_EQ(caixa("txtLongitude")->text(), QStringLiteral("-8.6"));
}

TEST_F(PoloFormDireccoes, AnAnswerFillsBothBoxesWithoutAMessage)
{
    DireccoesReais direccoes;
    // Declared after direccoes, so it is destroyed first: the server stops before the old service
    // returns and the settings are deleted.
    ServidorDireccoesFake s;
    escreveDefinicoesDireccoes(s.endereco());
    // The reply has to be set before the click that sends the request.
    s.responde({200, respostaComPerna(QStringLiteral("0"), QStringLiteral("41.14961"), QStringLiteral("-8.61099"))});
    abrePolo(QStringLiteral("00001"), QStringLiteral("A"));
    clica("cmdObterCoordenadas");
    EXPECT_EQ(caixa("txtLatitude")->text(), QStringLiteral("41.14961"));
    EXPECT_EQ(caixa("txtLongitude")->text(), QStringLiteral("-8.61099"));
    EXPECT_TRUE(prompts().records().isEmpty());
    // Must be an assertion that ends the test, since at(0) below needs an element.
    ASSERT_EQ(s.pedidos().size(), 1);
    EXPECT_EQ(valorDoPedido(s.pedidos().at(0), QStringLiteral("origin")),
              QStringLiteral("Portugal Lisboa Lisboa Rua do Ouro"));
}

class FormDistanciasDireccoes : public wd::test::CompanySessionTest {
protected:
    // This program's tables are in the company already; the upgrade in SetUp finds them.
    bool withProgramTables() const override { return true; }
    // The base class has to set up the company first, because the table upgrade and both inserts
    // use its connection. The three poles give three pairs, one of them with distance 0, so the
    // test can tell a kept zero from a kept value.
    void SetUp() override
    {
        CompanySessionTest::SetUp();
        wd::actualizaTabelasPrograma(wd::gConnEmpresa());
        exec(QString::fromUtf8("insert into TabPolos (Codigo,Descricao,Tipo,Localidade) values "
                               "('00001','Sede Lisboa','Sede','Lisboa'),('00002','Pólo Porto','Pólo','Porto'),"
                               "('00003','Pólo Faro','Pólo','Faro')"));
        exec(QStringLiteral("insert into TabPolosDistancias (PoloOrigem,PoloDestino,Distancia) values "
                            "('00001','00002',300),('00002','00003',550),('00001','00003',0)"));
        // Every alert gets a fixed answer from this function, so no window waits for a user.
        wd::gEDiv().setAlertWindow([](const QString &, const QStringList &) { return qint16(3); });
    }
    // The forms are cleared while the company session still exists, and the alert function is
    // reset because gEDiv is shared with other tests. The base class comes last, as it ends what
    // SetUp began first.
    void TearDown() override
    {
        wd::forms::FormRegistry::instance().clear();
        wd::gEDiv().setAlertWindow({});
        CompanySessionTest::TearDown();
    }
};

TEST_F(FormDistanciasDireccoes, EveryPairUnansweredKeepsItsDistanceAndTheReasonIsShownOnce)
{
    DireccoesReais direccoes;
    // The http scheme is what gets refused here: the expected message is about the address, not
    // about a refused connection.
    escreveDefinicoesDireccoes(QStringLiteral("http://127.0.0.1:%1").arg(wd::test::portaFechada()));
    auto &f = wd::forms::global<frmTabPolosDistancias>();
    f.showForm();
    wd::test::showActive(f);
    QStringList textos;
    prompts().expectMessage(QStringLiteral("https"), [&](const wd::forms::Prompt &p) {
        textos << p.text;
        return wd::forms::vbOK;
    });
    QTest::mouseClick(f.cmdCalcDistancia(), Qt::LeftButton);
    wd::test::settle();
    // Comparing with a list of one entry checks the wording and the count together: three pairs go
    // unanswered, yet one message is shown.
    EXPECT_EQ(textos, (QStringList{QString::fromUtf8("O endereço do serviço de direcções tem de ser um endereço https.")}));
    // The cast gives whole numbers that compare as plain text, such as 300, and the ordering fixes
    // the row sequence.
    EXPECT_EQ(rows(QStringLiteral("select PoloOrigem,PoloDestino,Cast(Distancia as int) from TabPolosDistancias "
                                  "order by PoloOrigem,PoloDestino")),
              (QList<QStringList>{{"00001", "00002", "300"}, {"00001", "00003", "0"}, {"00002", "00003", "550"}}));
}

} // namespace direccoes_test
