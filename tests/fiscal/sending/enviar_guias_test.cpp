// A transport guide sent to the fake transport service through the sending
// window: the request's values, the refusals before any call, the national
// check, the replies (accepted, -100, a blank code, a retry after a reset, an
// apostrophe), the reply log, an annulment, and a failure without a reply with
// its buttons: try again, give up this one, give up the batch.

#include "envio_fixture.h"

#include "support/layout_check.h"

#include <QTest>

namespace {

using namespace wd::test;

class EnviarGuias : public EnvioATTest {};

// Takes the fake as an argument because arranca() replaces it during some tests; the caller passes
// the one that is current. A request that was not made gives an empty text.
QString corpo(const FakeServidorAT &f, int i = 0) { return QString::fromUtf8(f.pedidos().value(i).corpo); }

TEST_F(EnviarGuias, AnAcceptedGuideKeepsTheAuthoritysCodeAndClosesItself)
{
    guia();
    QString relatorio;
    const Envio e = manda(u("00000001"), false, false, false,
                          [&](Janela &j) { relatorio = controlo(j, "lblRelatorio")->text(); });
    EXPECT_EQ(e.resultado, 1);
    EXPECT_EQ(e.codigo, 0);
    EXPECT_EQ(e.texto, u("Documento registado com sucesso."));
    EXPECT_EQ(relatorio, u("Documento registado com sucesso."));
    EXPECT_EQ(estado(), (QList<QStringList>{{u("1"), u("0"), u("Documento registado com sucesso."), u("ATCUD0001")}}));
    // The time comes from the clock, so just its shape is checked: each underscore in the pattern
    // stands for one character, as in 2026-12-17 10:15:00.
    EXPECT_EQ(rows(u("select count(*) from MovCliente where Saft_DataEnvio like '____-__-__ __:__:__'")),
              (QList<QStringList>{{u("1")}}));
    // One call for the control value, asked to save and on the live tables; a call on the log copy
    // would end in LOG.
    EXPECT_EQ(controlos, QStringList{u("GT 00000001 2026 grava")});
    EXPECT_EQ(rows(u("select Tipo,Numero,Ano,ReturnCode,ReturnMessage from DocTranspATRet")),
              (QList<QStringList>{{u("GT"), u("00000001"), u("2026"), u("0"), u("Documento registado com sucesso.")}}));
    ASSERT_EQ(fake->pedidos().size(), 1);
    const QString xml = corpo(*fake);
    for (const char *parte :
         {"<MovementStatus>N</MovementStatus>", "<MovementType>GT</MovementType>",
          "<MovementStartTime>2026-12-17T10:15:00</MovementStartTime>", "<PostalCode>4000-123</PostalCode>",
          "<PostalCode>4470-001</PostalCode>", "<VehicleID>AA-00-BB</VehicleID>",
          "<ProductDescription>Aspirador</ProductDescription>", "<CustomerTaxID>123456789</CustomerTaxID>"})
        EXPECT_TRUE(xml.contains(u(parte))) << parte;
    // guia() leaves the end date and hour empty, and a guide sent for the first time has no
    // authority's code yet, so neither element may appear, not even empty.
    EXPECT_FALSE(xml.contains(u("MovementEndTime")));
    EXPECT_FALSE(xml.contains(u("<ATDocCodeID>")));
    // The lines must travel in the order guia() inserted them.
    EXPECT_LT(xml.indexOf(u("Aspirador")), xml.indexOf(u("Filtro")));
    // The pauses are recorded instead of slept: a sending that succeeds at once asks for two, each
    // of 1.
    EXPECT_EQ(esperas, (QList<int>{1, 1}));
}

// Each refusal before any call: the text shown, nothing sent, no state written.
TEST_F(EnviarGuias, RefusalsBeforeAnyCallWriteNoState)
{
    // Each case changes one thing in a guide that would otherwise be accepted. Some sit just past
    // a limit: version 233 where 234 is the first accepted, and a reporting start on the 18th for
    // a guide of the 17th. The company's country in small letters is refused, unlike the guide's
    // own countries, which are compared in capitals.
    const struct {
        const char *muda;
        const char *texto;
    } casos[] = {
        {"update ParamGeral set PaisEmpresa='pt'", "Sem País Definido nos Parâmetros Gerais"},
        {"update ParamGeral set Transp_ModoReporte=NULL", "Modo de Envio não é por WEB"},
        {"update ParamGeral set Transp_DesactivaEnvioTempoReal=1", "Modo de Envio desactivado"},
        {"delete from ParamGeral", "Sem ParamGeral"},
        {"update TabTipoMov set AutoFacturacao=1 where Codigo='GT'", "Tipo de Autofacturação. Não pode ser enviado."},
        {"update TabTipoMov set DocTranspEnviaAT=0 where Codigo='GT'", "Tipo de Movimento não é para reportar à AT."},
        {"update TabTipoMov set TipoMovClassifica='FT' where Codigo='GT'", "Tipo de Movimento sem enquadramento"},
        {"update TabTipoMov set Modulo='CL' where Codigo='GT'", "Módulo desconhecido -> CL"},
        {"delete from MovProduto", "Documento não Encontrado"},
        {"delete from Clientes", "Documento não Encontrado"},
        {"update MovCliente set ATDocCodeID='JA1'", "Documento já tem o campo (ATDocCodeID) preenchido"},
        {"update MovCliente set VersaoApp='000400000233'", "O Documento foi processado antes da versão 4.0.234"},
        {"update ParamGeral set Transp_DataIniReporte='2026-12-18'", "Data inferior à data do Transporte"},
    };
    for (const auto &c : casos) {
        SCOPED_TRACE(c.muda);
        // A case may have deleted or altered these rows, so they are emptied and built again.
        // empresa() clears ParamGeral by itself but merely inserts into the other tables, which
        // would otherwise hold their rows twice.
        exec(u("delete from MovCliente"));
        exec(u("delete from MovProduto"));
        exec(u("delete from DadosTransporte"));
        exec(u("delete from TabTipoMov"));
        exec(u("delete from Clientes"));
        exec(u("delete from Armazens"));
        exec(u("delete from TabPostal"));
        empresa();
        guia();
        // Applied after the guide exists, because several cases change or delete the guide's own
        // rows.
        exec(u(c.muda));
        QString relatorio;
        // Sent as deferred, and the callback presses no button: after a refusal the window has to
        // close by itself for MandaDoc to return.
        const Envio e = manda(u("00000001"), true, false, false,
                              [&](Janela &j) { relatorio = controlo(j, "lblRelatorio")->text(); });
        EXPECT_EQ(e.resultado, 0);
        EXPECT_EQ(e.codigo, 0);
        EXPECT_EQ(relatorio, u(c.texto) + u("\r\n\r\n"));
        // A value in either column counts as a written state, so zero rows means both stayed NULL.
        EXPECT_EQ(rows(u("select count(*) from MovCliente where Saft_Envio is not null or Saft_RetornoAT_Cod is not "
                         "null")),
                  (QList<QStringList>{{u("0")}}));
        EXPECT_TRUE(fake->pedidos().isEmpty());
        EXPECT_TRUE(prompts().unanswered().isEmpty());
    }
}

// The accepted side of two limits from the refusals: version 234 itself, and a start date equal to
// the guide's. A guide with no version stored passes as well.
TEST_F(EnviarGuias, VersionsFromTheFirstThatReportsAndAStartDateOfTheSameDayPass)
{
    int n = 0;
    // The values are SQL text, quotes included, so that NULL can stand in the same place as a
    // version.
    for (const char *versao : {"'000400000234'", "NULL"}) {
        SCOPED_TRACE(versao);
        // Gives 00000001, then 00000002, so the second guide does not clash with the first one
        // still in the table.
        const QString numero = QStringLiteral("0000000%1").arg(++n);
        guia(numero);
        exec(u("update MovCliente set VersaoApp=") + u(versao) + u(" where Numero='") + numero + u("'"));
        exec(u("update ParamGeral set Transp_DataIniReporte='2026-12-17'"));
        EXPECT_EQ(manda(numero).resultado, 1);
    }
}

// Two guides, one fake: the first passes with its countries in small letters, the second is
// stopped for an empty loading country. Unlike the refusals above, this one does write a state,
// -1000 with its own text, and the text stored differs from the one shown in the report.
TEST_F(EnviarGuias, CountriesAreComparedInCapitalsAndAnEmptyOneIsNotNational)
{
    guia();
    exec(u("update DadosTransporte set Descarga_Pais='pt'"));
    exec(u("update MovCliente set Pais='pt'"));
    EXPECT_EQ(manda().resultado, 1);

    guia(u("00000002"));
    exec(u("update DadosTransporte set Carga_Pais='' where Numero='00000002'"));
    QString relatorio;
    const Envio e = manda(u("00000002"), true, false, false,
                          [&](Janela &j) { relatorio = controlo(j, "lblRelatorio")->text(); });
    EXPECT_EQ(e.resultado, 0);
    EXPECT_EQ(relatorio, u("Este documento não pode ser enviado porque o Pais não é PT\r\n\r\n"));
    EXPECT_EQ(estado(u("00000002")),
              (QList<QStringList>{{u("0"), u("-1000"),
                                   u("As moradas a reportar à AT tem que ser nacionais. Este documento não será "
                                     "reportado."),
                                   u("")}}));
    // The one request belongs to the first guide; the second did not reach the service.
    EXPECT_EQ(fake->pedidos().size(), 1);
}

TEST_F(EnviarGuias, AnEndWithoutItsHourIsNotSent)
{
    guia();
    // A date with no hour cannot make a full time, so the element is dropped. With 18:30 added,
    // the second guide sends 2026-12-18T18:30:00.
    exec(u("update DadosTransporte set Data_Fim='2026-12-18',Hora_Fim=''"));
    EXPECT_EQ(manda().resultado, 1);
    EXPECT_FALSE(corpo(*fake).contains(u("MovementEndTime")));
    guia(u("00000002"));
    exec(u("update DadosTransporte set Data_Fim='2026-12-18',Hora_Fim='18:30' where Numero='00000002'"));
    EXPECT_EQ(manda(u("00000002")).resultado, 1);
    // Index 1, because the fake still holds the first guide's request at 0.
    EXPECT_TRUE(corpo(*fake, 1).contains(u("<MovementEndTime>2026-12-18T18:30:00</MovementEndTime>")));
}

// The replies of the service, one table: what is stored and what the log keeps.
// The real transport client, noting the test flag (value 1) it is handed.
class TransporteQueAnota : public wd::fiscal::DocumentoTransporteCurlAT {
public:
    // Keeps a reference to the list, not a copy, so what it notes outlives the client, which the
    // registered factory builds anew when asked.
    TransporteQueAnota(wd::fiscal::AmbienteClienteAT ambiente, QList<bool> &flags)
        : DocumentoTransporteCurlAT(std::move(ambiente)), m_flags(flags)
    {
    }
    // The flag is noted before the real sending, so it is there even if the transfer then fails.
    wd::fiscal::RespostaTransporteAT Envia(const wd::fiscal::TransporteAT &documento) override
    {
        m_flags << documento.testes;
        return DocumentoTransporteCurlAT::Envia(documento);
    }

private:
    // Owned by the test; the list must live longer than the client.
    QList<bool> &m_flags;
};

// The test flag follows AmbienteTestes, as the endpoint and the certificate
// do, whatever the build: a test installation never reports as production.
TEST_F(EnviarGuias, TheTestFlagIsTheTestEnvironmentsSetting)
{
    QList<bool> flags;
    // Takes the place of the client the fixture registered under the same id. The factory holds
    // the local list by reference, so it is good for sendings made inside this test.
    wd::components::ComponentRegistry::instance().add(
        QString::fromLatin1(wd::fiscal::ProgIdDocumentoTransporteAT),
        [&] { return std::make_unique<TransporteQueAnota>(ambiente(), flags); });
    // The fixture fills in the client certificate for production alone. The test environment gets
    // the same one, and arranca() gives both environments the same address, so the two rounds
    // differ in the setting alone.
    definicoes.serieCertificadoTestes = definicoes.serieCertificadoCliente;
    definicoes.passwordCertificadoTestes = definicoes.passwordCertificadoCliente;
    for (const bool testes : {true, false}) {
        SCOPED_TRACE(testes ? "test environment" : "production");
        // The same guide number is used in both rounds, so the first one's rows must go before it
        // is inserted again.
        exec(u("delete from MovCliente"));
        exec(u("delete from MovProduto"));
        exec(u("delete from DadosTransporte"));
        guia();
        // Enough to switch environment: the client's settings are read from this member through a
        // function when they are needed, not fixed at registration.
        definicoes.ambienteTestes = testes;
        const Envio e = manda();
        EXPECT_EQ(e.resultado, 1) << e.texto.toStdString();
        // Stops the test here if the client was not used, since taking the last element of an
        // empty list is not allowed.
        ASSERT_FALSE(flags.isEmpty());
        EXPECT_EQ(flags.takeLast(), testes);
    }
}

// Runs each reply through a whole sending and compares four things: the result, the number of
// requests, the state in the header and the log. Header and log may differ, because the log keeps
// the code as received.
TEST_F(EnviarGuias, RepliesAreStoredAsTheyCame)
{
    using R = FakeServidorAT::Resposta;
    using T = FakeServidorAT::Tipo;
    // The state columns are sent flag, code, text and authority's code; the log columns are code
    // and text. -100 counts as success and is stored as 0, while the log keeps -100. Code 0 with a
    // blank authority's code is a failure. Code 10 is tried once more and both replies are logged.
    // The apostrophe becomes an acute accent in both places.
    const struct {
        const char *nome;
        QList<R> respostas;
        qint16 resultado;
        int pedidos;
        QList<QStringList> estado;
        QList<QStringList> log;
    } casos[] = {
        {"-100 with an empty code", {R{T::Codigo, -100, u("Já registado"), QString()}}, 1, 1,
         {{u("1"), u("0"), u("Já registado"), u("")}}, {{u("-100"), u("Já registado")}}},
        {"0 with a blank code", {R{T::Codigo, 0, u("Sem código"), u(" ")}}, 0, 1,
         {{u("0"), u("0"), u("Sem código"), u("")}}, {{u("0"), u("Sem código")}}},
        {"10 twice", {R{T::Codigo, 10, u("Ocupado"), QString()}, R{T::Codigo, 10, u("Ocupado outra vez"), QString()}},
         0, 2, {{u("0"), u("10"), u("Ocupado outra vez"), u("")}},
         {{u("10"), u("Ocupado")}, {u("10"), u("Ocupado outra vez")}}},
        {"10 then 0", {R{T::Codigo, 10, u("Ocupado"), QString()}, R{T::Codigo, 0, u("Registado"), u("AT77")}}, 1, 2,
         {{u("1"), u("0"), u("Registado"), u("AT77")}}, {{u("10"), u("Ocupado")}, {u("0"), u("Registado")}}},
        {"an apostrophe", {R{T::Codigo, 33, u("Campo 'Matricula' inválido"), QString()}}, 0, 1,
         {{u("0"), u("33"), u("Campo ´Matricula´ inválido"), u("")}}, {{u("33"), u("Campo ´Matricula´ inválido")}}},
    };
    int n = 0;
    for (const auto &c : casos) {
        SCOPED_TRACE(c.nome);
        // Pads the counter to two digits, so 1 gives 00000001 and each case has its own
        // eight-digit guide.
        const QString numero = QStringLiteral("000000%1").arg(++n, 2, 10, QLatin1Char('0'));
        // A new fake for each case: its request count starts at zero and no reply queued earlier
        // is left. It must come before the replies are queued, or they would go to the old one.
        arranca();
        for (const R &r : c.respostas)
            fake->enfileira(r);
        guia(numero);
        // Earlier cases logged their replies too; without this they would appear in the comparison
        // below.
        exec(u("delete from DocTranspATRet"));
        const Envio e = manda(numero);
        EXPECT_EQ(e.resultado, c.resultado);
        EXPECT_EQ(fake->pedidos().size(), c.pedidos);
        EXPECT_EQ(estado(numero), c.estado);
        // Ordered by record number so that a first reply and its retry are compared in the order
        // they were written.
        EXPECT_EQ(rows(u("select ReturnCode,ReturnMessage from DocTranspATRet order by NumRegisto")), c.log);
    }
}

TEST_F(EnviarGuias, WithoutTheLogSwitchNoReplyIsLogged)
{
    // NULL has to count as switched off, and the guide is still sent normally.
    exec(u("update ParamGeral set Transp_ActivaLog=NULL"));
    guia();
    EXPECT_EQ(manda().resultado, 1);
    EXPECT_EQ(rows(u("select count(*) from DocTranspATRet")), (QList<QStringList>{{u("0")}}));
}

TEST_F(EnviarGuias, AnAnnulmentGoesFromItsLogCopyWithTheAuthoritysCode)
{
    exec(u("update TabTipoMov set GuiaTransp=1 where Codigo='GT'"));
    guia();
    // The annulment reads the log tables. The authority's code is put in the copy alone, so
    // finding it in the request shows that the header came from there.
    exec(u("insert into LOG_MovCliente (Tipo,Numero,Ano,Codigo,Descricao,Contribuinte,Morada,Local,CodPostal,Pais,"
           "Data,Armazem,Matricula,ATDocCodeID,VersaoApp,Modulo) select Tipo,Numero,Ano,Codigo,Descricao,Contribuinte,"
           "Morada,Local,CodPostal,Pais,Data,Armazem,Matricula,'ATCUD0001',VersaoApp,Modulo from MovCliente"));
    // The description differs from the live line's, which tells the two sources apart in the XML.
    exec(u("insert into LOG_MovProduto (Tipo,Numero,Ano,Codigo,Descricao,QuantNormal,Unidade,Preco) values "
           "('GT','00000001','2026','ASP-001','Aspirador anulado',2,'UN',50)"));
    // With the live lines gone, a request built from them would have no products to send.
    exec(u("delete from MovProduto"));
    // The third argument asks for the annulment; manda() then announces no window.
    const Envio e = manda(u("00000001"), false, true);
    EXPECT_EQ(e.resultado, 1);
    const QString xml = corpo(*fake);
    EXPECT_TRUE(xml.contains(u("<MovementStatus>A</MovementStatus>")));
    EXPECT_TRUE(xml.contains(u("<ATDocCodeID>ATCUD0001</ATDocCodeID>")));
    EXPECT_TRUE(xml.contains(u("Aspirador anulado")));
    EXPECT_EQ(estado(u("00000001"), u("LOG_MovCliente")),
              (QList<QStringList>{{u("1"), u("0"), u("Documento registado com sucesso."), u("ATCUD0001")}}));
    // The state belongs to the log copy, checked above; the live header must stay without one.
    EXPECT_EQ(rows(u("select count(*) from MovCliente where Saft_Envio is not null")), (QList<QStringList>{{u("0")}}));
    EXPECT_EQ(controlos, QStringList{u("GT 00000001 2026 grava LOG")});
}

// The callback runs while the failed window is still open. It checks the buttons and the state
// already stored, brings the service back, presses the first button and waits for the second
// attempt, which has to end like a sending that worked at once.
TEST_F(EnviarGuias, AFailureWithoutAReplyOffersTheButtonsAndTryingAgainSends)
{
    guia();
    // Just the transport service goes down. The link test asks the invoice fake, which stays up,
    // so the failure comes from the sending itself.
    para();
    int altura = 0;
    QString relatorio;
    QList<bool> visiveis;
    const Envio e = manda(u("00000001"), false, false, false, [&](Janela &j) {
        altura = j.heightTwips();
        relatorio = controlo(j, "lblRelatorio")->text();
        // Collected in the order send, cancel, cancel the batch. The last is expected hidden
        // because this document is not part of a batch.
        for (const char *b : {"cmdEnviar", "cmdCancelar", "cmdCancelarTodos"})
            visiveis << controlo<QPushButton>(j, b)->isVisible();
        EXPECT_EQ(controlo<QPushButton>(j, "cmdEnviar")->x(), wd::forms::twipsToPixels(2160));
        EXPECT_EQ(controlo<QPushButton>(j, "cmdCancelar")->x(), wd::forms::twipsToPixels(4200));
        saveScreenshot(j, u("frmEnviarDocSaft_WebService_falha"));
        // The failure is in the header before the user has chosen a button.
        EXPECT_EQ(rows(u("select Saft_Envio,Saft_RetornoAT_Cod from MovCliente")),
                  (QList<QStringList>{{u("0"), u("30007")}}));
        // Must come before the click: the new fake has another port, and the second attempt has to
        // find the new address in the settings.
        arranca();
        QTest::mouseClick(controlo<QPushButton>(j, "cmdEnviar"), Qt::LeftButton);
        // Waits again, because the click starts a new sending in the same window.
        esperaJanela(j);
    });
    // The designed height goes to pixels and back, so the expected value carries the same rounding
    // as the window's own.
    EXPECT_EQ(altura, wd::forms::twipsToPixels(Janela::AlturaFalha) * wd::forms::twipsPerPixel());
    // Compared up to the opening bracket; what follows is the client's own description, which is
    // not fixed here.
    EXPECT_TRUE(relatorio.startsWith(u("Não foi possível efectuar o Envio!\r\n\r\nCódigo da Mensagem: 30007\r\n(")))
        << relatorio.toStdString();
    EXPECT_EQ(visiveis, (QList<bool>{true, true, false}));
    EXPECT_EQ(e.resultado, 1);
    EXPECT_EQ(estado(), (QList<QStringList>{{u("1"), u("0"), u("Documento registado com sucesso."), u("ATCUD0001")}}));
}

// A type's name too long for the designed width: the window widens to hold
// the document's line whole and keeps the failure's buttons about its centre.
TEST_F(EnviarGuias, ALongTypesNameWidensTheWindowToHoldItsLine)
{
    exec(u("update TabTipoMov set Descricao='Guia de Transporte - Assistência Técnica' where Codigo='GT'"));
    guia();
    para();
    int largura = 0, precisa = 0, tem = 0, enviar = 0;
    QStringList problemas;
    // Measurements are taken inside the callback because the window is closed once MandaDoc
    // returns. The service is down so that the window stays open with its buttons.
    const Envio e = manda(u("00000001"), false, false, false, [&](Janela &j) {
        QLabel *documento = controlo(j, "lblDocumento");
        // The width the label's text needs, against the width it was given on the next line.
        precisa = documento->sizeHint().width();
        tem = documento->width();
        largura = j.width();
        enviar = controlo<QPushButton>(j, "cmdEnviar")->x();
        problemas = layoutProblems(j);
        QTest::mouseClick(controlo<QPushButton>(j, "cmdCancelar"), Qt::LeftButton);
    });
    EXPECT_EQ(e.resultado, 0);
    const int desenho = wd::forms::twipsToPixels(Janela::Largura);
    EXPECT_GT(largura, desenho);
    EXPECT_GE(tem, precisa) << "the whole line";
    // Half of the extra width goes to each side: a window 60 pixels wider than designed moves the
    // button 30 to the right.
    EXPECT_EQ(enviar, wd::forms::twipsToPixels(2160) + (largura - desenho) / 2);
    EXPECT_TRUE(problemas.isEmpty()) << problemas.join(u'\n').toStdString();
}

// The authority accepted the guide but its control value cannot be made: no
// success, the reason in the report, the authority's code kept, no value.
TEST_F(EnviarGuias, AnAcceptedGuideWhoseControlValueFailsIsNotASuccess)
{
    guia();
    // Makes the fixture's double fail. With controloQueFalha left at 1 it fails from the first
    // call, after writing a half-made value into the header.
    falhaControlo = u("Não foi possível gerar o valor de controlo do documento GT nº00000001 de 2026: sem chave");
    QString relatorio;
    bool oferece = false;
    const Envio e = manda(u("00000001"), false, false, false, [&](Janela &j) {
        relatorio = controlo(j, "lblRelatorio")->text();
        oferece = controlo<QPushButton>(j, "cmdCancelar")->isVisible();
        QTest::mouseClick(controlo<QPushButton>(j, "cmdCancelar"), Qt::LeftButton);
    });
    EXPECT_NE(e.resultado, 1);
    EXPECT_TRUE(oferece);
    EXPECT_TRUE(relatorio.startsWith(u("Não foi possível efectuar o Envio!"))) << relatorio.toStdString();
    EXPECT_TRUE(relatorio.contains(falhaControlo)) << relatorio.toStdString();
    EXPECT_EQ(controlos, QStringList{u("GT 00000001 2026 grava")});
    // The guide stays marked as sent with its code, since the authority did accept it. The NULL
    // shows that the half-made value written by the double was undone.
    EXPECT_EQ(rows(u("select Saft_Envio,IsNull(ATDocCodeID,''),IsNull(Hash_Quelt,'<nulo>') from MovCliente")),
              (QList<QStringList>{{u("1"), u("ATCUD0001"), u("<nulo>")}}));
    // Failing after the acceptance must not send the guide a second time.
    ASSERT_EQ(fake->pedidos().size(), 1);
}

// Compares the header before and after a cancelled failure: the three state columns take the
// failure, and the other columns listed in the query keep their values.
TEST_F(EnviarGuias, GivingUpAfterAFailureKeepsItAndChangesNothingElse)
{
    guia();
    para();
    // Leaves out the columns the sending may write on a failure. The authority's code is read with
    // a marker for NULL, so an empty text written in its place would show as a change.
    const auto semEstado = [this] {
        return rows(u("select Tipo,Numero,Ano,Codigo,Descricao,Contribuinte,Morada,Local,CodPostal,Pais,Data,DataSys,"
                      "Armazem,TotalDoc,VersaoApp,Modulo,Matricula,IsNull(ATDocCodeID,'<nulo>') from MovCliente"));
    };
    const QList<QStringList> antes = semEstado();
    const Envio e = manda(u("00000001"), false, false, false, [](Janela &j) {
        QTest::mouseClick(controlo<QPushButton>(j, "cmdCancelar"), Qt::LeftButton);
    });
    EXPECT_EQ(e.resultado, 0);
    EXPECT_EQ(e.codigo, 30007);
    EXPECT_FALSE(e.texto.isEmpty());
    // The text given back to the caller must be the very one stored.
    EXPECT_EQ(rows(u("select Saft_Envio,Saft_RetornoAT_Cod,Saft_RetornoAT_Desc from MovCliente")),
              (QList<QStringList>{{u("0"), u("30007"), e.texto}}));
    EXPECT_EQ(semEstado(), antes);
}

// Sent as one of several, which shows the third button. Pressing it returns -1, where giving up a
// single document returns 0, so a caller can tell that the batch should stop; the failure's code
// comes back in both cases.
TEST_F(EnviarGuias, ADocumentOfABatchOffersTheThirdButtonAndItStopsTheBatch)
{
    guia();
    para();
    const Envio e = manda(u("00000001"), false, false, true, [](Janela &j) {
        EXPECT_EQ(controlo<QPushButton>(j, "cmdEnviar")->x(), wd::forms::twipsToPixels(1150));
        // Start of the first button, plus its width, plus the gap. Each is converted to pixels on
        // its own, since converting the sum could round differently by a pixel.
        EXPECT_EQ(controlo<QPushButton>(j, "cmdCancelar")->x(),
                  wd::forms::twipsToPixels(1150) + wd::forms::twipsToPixels(1935) + wd::forms::twipsToPixels(150));
        ASSERT_TRUE(controlo<QPushButton>(j, "cmdCancelarTodos")->isVisible());
        QTest::mouseClick(controlo<QPushButton>(j, "cmdCancelarTodos"), Qt::LeftButton);
    });
    EXPECT_EQ(e.resultado, -1);
    EXPECT_EQ(e.codigo, 30007);
}

// A refused connection, a time-out and a certificate the program does not trust:
// each a failure without a reply, with the client's own text.
TEST_F(EnviarGuias, TransferFailuresEndWithTheClientsText)
{
    // Each preparation breaks the transport service in its own way, and runs once a working fake
    // and the guide are in place.
    const struct {
        const char *nome;
        std::function<void()> prepara;
    } casos[] = {
        {"refused", [this] { para(); }},
        {"time-out",
         [this] {
             // Lowers the limit from the 5 set by empresa() so that the fake's silence outlasts
             // it. Nothing puts it back, so the certificate case runs with 1 as well.
             exec(u("update ParamGeral set Transp_WebTimeout=1"));
             fake->enfileira({FakeServidorAT::Tipo::Silencio, 0, {}, {}, 3});
         }},
        {"certificate", [this] { arranca(true); }},
    };
    int n = 0;
    for (const auto &c : casos) {
        SCOPED_TRACE(c.nome);
        const QString numero = QStringLiteral("0000000%1").arg(++n);
        // Undoes the previous case: the refused one leaves no fake at all, and the one after it
        // needs a fake to queue its silence on.
        arranca();
        guia(numero);
        c.prepara();
        const Envio e = manda(numero);
        EXPECT_EQ(e.resultado, 0);
        // The exact code depends on the kind of failure, so the range alone is checked here and
        // the stored row is then compared with whatever came back.
        EXPECT_GT(e.codigo, 30000);
        EXPECT_FALSE(e.texto.isEmpty());
        EXPECT_EQ(rows(u("select Saft_Envio,Saft_RetornoAT_Cod,Saft_RetornoAT_Desc,IsNull(ATDocCodeID,'<nulo>') from "
                         "MovCliente where Numero='")
                       + numero + u("'")),
                  (QList<QStringList>{{u("0"), QString::number(e.codigo), e.texto, u("<nulo>")}}));
    }
}

TEST_F(EnviarGuias, TheWindowWhileSending)
{
    guia();
    int altura = 0;
    QString documento, entidade;
    // Does not use manda(), whose callback runs after the wait. Here the labels and the height are
    // read first, while the sending is still under way, and the wait comes last.
    prompts().expectWindow(QString::fromLatin1(Janela::FormName), [&](QWidget &w) {
        auto &j = static_cast<Janela &>(w);
        altura = j.heightTwips();
        documento = controlo(j, "lblDocumento")->text();
        entidade = controlo(j, "lblNomeEntidade")->text();
        saveScreenshot(j, u("frmEnviarDocSaft_WebService_envio"));
        esperaJanela(j);
    });
    qint16 codigo = 0;
    QString texto;
    // The last text is X where the other tests pass C; the entity label is then expected to show
    // its general text and not a customer's name.
    EXPECT_EQ(wd::forms::global<Janela>().MandaDoc(wd::gConnEmpresa(), u("0000000002"), u("GT"), u("00000001"),
                                                    u("2026-12-17"), codigo, texto, false, false, true, u("X"), false),
              1);
    EXPECT_EQ(altura, wd::forms::twipsToPixels(Janela::AlturaEnvio) * wd::forms::twipsPerPixel());
    // The stored 2026-12-17 is shown with the day first.
    EXPECT_EQ(documento, u("Guia de Transporte  Nº.00000001  de 17-12-2026"));
    EXPECT_EQ(entidade, u("Nome da Entidade"));
    // Once MandaDoc has returned, the window must no longer be among the open forms.
    EXPECT_EQ(wd::forms::FormRegistry::instance().find(QString::fromLatin1(Janela::FormName)), nullptr);
}

} // namespace
