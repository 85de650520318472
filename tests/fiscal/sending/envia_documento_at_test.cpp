// The real-time decision as one table over its cases: what is initialised,
// what goes to the sending window and what does not, the copy question and
// the box of a missing link.

#include "envio_fixture.h"

#include "core/ciphers/cipher_keys.h"
#include "core/parameters/parametros_gerais.h"
#include "fiscal/communication/envia_documento_at.h"
#include "platform/forms/constants.h"

#include <QScopeGuard>

#include <utility>

namespace {

using namespace wd::test;

// Prepares documents that would be sent, so that a test changes a single condition and sees its
// effect. Requests to the transport service are read from fake and those to the invoice service
// from ligacao.
class EnviaDocumentoAT : public EnvioATTest {
protected:
    void SetUp() override
    {
        EnvioATTest::SetUp();
        // An invoice type marked as a copy of an original and as needing confirmation before it is
        // sent, the two switches behind the question tested below.
        exec(u("insert into TabTipoMov (Codigo,Descricao,Modulo,TipoMovClassifica,DocTranspEnviaAT,AutoFacturacao,"
               "GuiaTransp,DocContaTerc,CopiaDocumentoOriginal,CopiaDocumentoOriginal_ConfirmaEnvioWebS) values "
               "('FTC','Cópia de Factura','FC','FT',0,0,0,0,1,1)"));
        // The code 2 and rate 23 match TabIva1 and TaxIva1 of the invoices that factura inserts.
        exec(u("insert into TabIva (Codigo,Descricao,Taxa,Saft_TaxType,Saft_TaxCountryRegion) values "
               "('2','Normal',23,'IVA','PT')"));
    }
    // An invoice of 123 with its transport data in Portugal.
    void factura(const QString &tipo = u("FT"), const QString &numero = u("00000005"))
    {
        // The amounts agree: a base of 100 without discount plus 23 of tax gives the total of 123.
        exec(u("insert into MovCliente (Tipo,Numero,Ano,Codigo,Descricao,Contribuinte,Morada,Local,CodPostal,Pais,"
               "Data,DataSys,Armazem,TotalDoc,TabIva1,TaxIva1,Valor1,Desconto1,ValIva1,VersaoApp,Modulo,Utilizador) "
               "values ('")
             + tipo + u("','") + numero
             + u("','2026','0000000002','Cliente do Porto','123456789','Rua do Cliente 2','Porto','4100-001','PT',"
                 "'2026-12-17','2026-12-17 11:00:00','001',123,'2',23,100,0,23,'000400000400','FC','01')"));
        // Just the two countries are filled. The row is needed even for an invoice: the table of
        // refusals has a case that deletes it, and that invoice doesn't go.
        exec(u("insert into DadosTransporte (Tipo,Numero,Ano,Carga_Pais,Descarga_Pais) values ('") + tipo + u("','")
             + numero + u("','2026','PT','PT')"));
    }
    // Returns 1 when the document is accepted, now or earlier, and 0 otherwise. Of the three
    // switches just the deferred one varies here.
    qint16 envia(const QString &tipo, const QString &numero, const QString &ano, bool diferido = false)
    {
        return wd::fiscal::EnviaDocumentoAT(wd::gConnEmpresa(), tipo, numero, ano, false, diferido, false);
    }
    // The window is expected: it closes itself after an acceptance.
    void esperaEnvio()
    {
        // The window is recognised by its form name, which is what the cast to Janela relies on.
        prompts().expectWindow(QString::fromLatin1(Janela::FormName),
                               [](QWidget &w) { esperaJanela(static_cast<Janela &>(w)); });
    }
};

TEST_F(EnviaDocumentoAT, AnIncompleteKeyWritesNothing)
{
    guia();
    // Blanks count as missing just as an empty text does: a blank year, an empty number and a
    // blank type are each refused before anything is written.
    for (const auto &[t, n, a] : {std::tuple{"GT", "00000001", " "}, std::tuple{"GT", "", "2026"},
                                  std::tuple{" ", "00000001", "2026"}})
        EXPECT_EQ(envia(u(t), u(n), u(a)), 0);
    EXPECT_EQ(rows(u("select count(*) from MovCliente where Saft_Envio is null and Estado is null")),
              (QList<QStringList>{{u("1")}}));
    // Both product lines of the guide are counted, so the check covers the lines as well as the
    // header.
    EXPECT_EQ(rows(u("select count(*) from MovProduto where Estado is null")), (QList<QStringList>{{u("2")}}));
}

TEST_F(EnviaDocumentoAT, TheStateIsInitialisedWhereEmptyWhateverFollows)
{
    guia();
    // A classification that is not communicated ends the call with 0, but the initial state must
    // have been written by then.
    exec(u("update TabTipoMov set TipoMovClassifica='@@@' where Codigo='GT'"));
    // One line already has a state, so the next check shows that filling goes line by line:
    // Aspirador gets N and Filtro keeps A.
    exec(u("update MovProduto set Estado='A',Estado_Utilizador='' where Descricao='Filtro'"));
    EXPECT_EQ(envia(u("GT"), u("00000001"), u("2026")), 0);
    // The return code and the sent mark start at 0, the texts at empty and the state at N. The
    // date of the state is compared in SQL with the recording date, which avoids depending on its
    // text form.
    EXPECT_EQ(rows(u("select Saft_Envio,Saft_DataEnvio,Saft_RetornoAT_Cod,Saft_RetornoAT_Desc,ATDocCodeID,Estado,"
                     "Estado_Motivo,Estado_Utilizador,case when Estado_DataSys=DataSys then 1 else 0 end from "
                     "MovCliente")),
              (QList<QStringList>{{u("0"), u(""), u("0"), u(""), u(""), u("N"), u(""), u("01"), u("1")}}));
    EXPECT_EQ(rows(u("select Descricao,Estado,Estado_Motivo from MovProduto order by NumRegisto")),
              (QList<QStringList>{{u("Aspirador"), u("N"), u("")}, {u("Filtro"), u("A"), u("")}}));
    EXPECT_TRUE(fake->pedidos().isEmpty());

    // A state already there is kept.
    exec(u("update TabTipoMov set TipoMovClassifica='GT' where Codigo='GT'"));
    // Type and reporting mode now allow the sending, so this pass gets beyond the conditions that
    // stopped the first one.
    exec(u("update ParamGeral set Transp_ModoReporte=1"));
    exec(u("update MovCliente set Saft_RetornoAT_Cod=33,Saft_RetornoAT_Desc='Antes',Estado='A'"));
    EXPECT_EQ(envia(u("GT"), u("00000001"), u("2026")), 0);
    // The return code 33, its text and the state A survive a second call: initialising fills what
    // is empty and never resets a result.
    EXPECT_EQ(rows(u("select Saft_Envio,Saft_RetornoAT_Cod,Saft_RetornoAT_Desc,Estado from MovCliente")),
              (QList<QStringList>{{u("0"), u("33"), u("Antes"), u("A")}}));
}

// What does not go now, one row each; the document is otherwise one that goes.
TEST_F(EnviaDocumentoAT, DocumentsThatDoNotGoNow)
{
    // Each case names the reason, picks a guide or an invoice, and gives the SQL that spoils it. A
    // case that stops failing to go would show up as a request or an unexpected return value.
    const struct {
        const char *nome;
        const char *tipo;
        const char *muda;
    } casos[] = {
        {"transport type not communicated", "GT", "update TabTipoMov set DocTranspEnviaAT=0 where Codigo='GT'"},
        {"module of another kind", "GT", "update TabTipoMov set Modulo='XX' where Codigo='GT'"},
        {"transport mode not by the service", "GT", "update ParamGeral set Transp_ModoReporte=NULL"},
        {"transport real time off", "GT", "update ParamGeral set Transp_DesactivaEnvioTempoReal=1"},
        {"invoice mode off", "FT", "update ParamGeral set ModoEnvioAT=NULL"},
        {"invoice real time off", "FT", "update ParamGeral set DesactivaEnvioTempoReal=1"},
        {"a foreign customer", "FT", "update MovCliente set Pais='ES'"},
        {"no transport data", "FT", "delete from DadosTransporte"},
        {"unloading abroad", "GT", "update DadosTransporte set Descarga_Pais='ES'"},
        {"zero total invoice", "FT", "update MovCliente set TotalDoc=0"},
        {"zero total invoice, the switch NULL", "FT",
         "update MovCliente set TotalDoc=0; update ParamGeral set Saft_WebPermiteDocZero=NULL"},
        {"before the default start", "GT", "update MovCliente set Data='2013-06-30'"},
        {"before the company's start", "GT", "update ParamGeral set Transp_DataIniReporte='2026-12-18'"},
        {"self-billing", "GT", "update TabTipoMov set AutoFacturacao=1 where Codigo='GT'"},
        {"no such document", "GT", "delete from MovCliente"},
    };
    for (const auto &c : casos) {
        // Puts the name of the case in each failure message, since the checks below are shared by
        // them all.
        SCOPED_TRACE(c.nome);
        exec(u("delete from MovCliente"));
        exec(u("delete from MovProduto"));
        exec(u("delete from DadosTransporte"));
        // Just GT and FT are removed; the FTC type that SetUp added stays and needs no second
        // insert.
        exec(u("delete from TabTipoMov where Codigo in ('GT','FT')"));
        exec(u("delete from Clientes"));
        exec(u("delete from Armazens"));
        exec(u("delete from TabPostal"));
        // Called again after its tables were emptied, so that a change made by one case doesn't
        // reach the next.
        empresa();
        if (QLatin1String(c.tipo) == QLatin1String("GT"))
            guia();
        else
            factura();
        // One case needs two statements, so the text is cut at each semicolon; none may therefore
        // appear inside a value.
        for (const QString &sql : u(c.muda).split(u';'))
            exec(sql);
        // The number has to be the one that guia or factura has just inserted, otherwise every
        // case would pass as a document that doesn't exist.
        const QString numero = QLatin1String(c.tipo) == QLatin1String("GT") ? u("00000001") : u("00000005");
        EXPECT_EQ(envia(u(c.tipo), numero, u("2026")), 0);
        // Both services are checked, so a document sent to the wrong one is also noticed.
        EXPECT_TRUE(fake->pedidos().isEmpty());
        EXPECT_TRUE(ligacao->pedidos().isEmpty());
        // Not sending is a decision and not an error, so nothing may be recorded, unlike the NULL
        // switch in the last test.
        EXPECT_EQ(rows(u("select count(*) from Erros")), (QList<QStringList>{{u("0")}}));
        EXPECT_TRUE(prompts().unanswered().isEmpty());
    }
}

TEST_F(EnviaDocumentoAT, WhatGoesIsSentThroughTheWindowAndAnAcceptedOneIsNotSentAgain)
{
    // A zero total on the first day of the default start, which a company without its own start date takes.
    guia(u("00000001"), true, u("2013-07-01"));
    // A zero total holds back an invoice but not a guide, as the table above shows for invoices.
    exec(u("update MovCliente set TotalDoc=0"));
    // With no start date of the company the default applies. 2013-06-30 is refused in the table
    // above and 2013-07-01 goes here, so the first day is included.
    exec(u("update ParamGeral set Transp_DataIniReporte=NULL"));
    // One window is expected for the two calls below, because the second must answer from the
    // stored state.
    esperaEnvio();
    EXPECT_EQ(envia(u("GT"), u("00000001"), u("2013")), 1);
    EXPECT_EQ(fake->pedidos().size(), 1);
    EXPECT_EQ(estado(), (QList<QStringList>{{u("1"), u("0"), u("Documento registado com sucesso."), u("ATCUD0001")}}));
    // Accepted: 1 without a window.
    EXPECT_EQ(envia(u("GT"), u("00000001"), u("2013")), 1);
    // Still one request: the 1 of the second call came from the acceptance already recorded.
    EXPECT_EQ(fake->pedidos().size(), 1);
    EXPECT_TRUE(prompts().unanswered().isEmpty());
}

TEST_F(EnviaDocumentoAT, AnInvoiceGoesToTheInvoiceService)
{
    factura();
    esperaEnvio();
    EXPECT_EQ(envia(u("FT"), u("00000005"), u("2026")), 1);
    // Fatal, because the next check reads the first request and there would be none to read.
    ASSERT_EQ(ligacao->pedidos().size(), 1);
    EXPECT_TRUE(QString::fromUtf8(ligacao->pedidos()[0].corpo).contains(u("<TaxCode>NOR</TaxCode>"))
                || QString::fromUtf8(ligacao->pedidos()[0].corpo).contains(u("23")));
    EXPECT_EQ(rows(u("select Saft_Envio,Saft_RetornoAT_Cod from MovCliente")), (QList<QStringList>{{u("1"), u("0")}}));
}

TEST_F(EnviaDocumentoAT, ACopyOfAnOriginalIsAskedAboutUnlessDeferred)
{
    // The number of decimals is a setting shared by the whole process, so the old value is kept
    // and put back.
    const int casas = std::exchange(wd::parametrosGerais().gCasasDecimais, 2);
    // The guard restores the value even if a check or an exception leaves the test early.
    const auto repoe = qScopeGuard([casas] { wd::parametrosGerais().gCasasDecimais = casas; });
    factura(u("FTC"));
    // The total in the program's regional form, at the values' decimals.
    const QString total = wd::gEDiv().FDNum(wd::Currency::fromDouble(123), 2, 0, 0, QString(), QString()).trimmed();
    // Answering no must give 0 and leave the invoice service without a request.
    prompts().expectWindowButton(u("O documento que está a registar \n(FTC 2026/00000005, no valor de ") + total
                                     + u(")\né considerado cópia de documento original.\n\nConfirma o envio deste "
                                         "documento?"),
                                 u("Não"));
    EXPECT_EQ(envia(u("FTC"), u("00000005"), u("2026")), 0);
    EXPECT_TRUE(ligacao->pedidos().isEmpty());
    EXPECT_TRUE(prompts().unanswered().isEmpty());

    esperaEnvio();
    // The same document, deferred this time: no question is expected, and it goes through the
    // window to the service.
    EXPECT_EQ(envia(u("FTC"), u("00000005"), u("2026"), true), 1);
    EXPECT_EQ(ligacao->pedidos().size(), 1);
}

TEST_F(EnviaDocumentoAT, WithoutALinkTheBoxSaysSoOnce)
{
    guia();
    ligacao.reset();
    para();
    // Both settings now hold the transport address, so the invoice address can't answer in its
    // place and make the link look present.
    definicoes.faturasProducao = definicoes.transporteProducao;
    int vezes = 0;
    // The counter shows that the box came up exactly once, which the return value alone would not
    // tell.
    prompts().expectMessage(u("O envio do documento não é possível por não existir ligação à Internet!"),
                            [&vezes](const wd::forms::Prompt &p) {
                                ++vezes;
                                EXPECT_EQ(p.title, u("Envio do Documento à AT."));
                                // The style is a set of bits that may also hold buttons, so just
                                // those of the icon are compared.
                                EXPECT_EQ(p.style & wd::forms::vbCritical, wd::forms::vbCritical);
                                return wd::forms::vbOK;
                            });
    EXPECT_EQ(envia(u("GT"), u("00000001"), u("2026")), 0);
    EXPECT_EQ(vezes, 1);
    // The state was initialised before the link was tested, so the document is left at 0 and N,
    // not NULL.
    EXPECT_EQ(rows(u("select Saft_Envio,Estado from MovCliente")), (QList<QStringList>{{u("0"), u("N")}}));
}

TEST_F(EnviaDocumentoAT, WithNoEndpointConfiguredTheBoxSaysTheServiceIsNotConfigured)
{
    guia();
    // The invoices' endpoint answers; the transport one is not configured.
    definicoes.transporteProducao.clear();
    int vezes = 0;
    // The path comes from the same function the program uses, so the expected text holds wherever
    // the configuration file is.
    prompts().expectMessage(u("O envio do documento não é possível: o serviço da AT (Finanças) não está "
                              "configurado.\r\nIndique os endereços do serviço na secção [AT] do ficheiro de "
                              "configuração ")
                                + wd::cipherkeys::configFilePath() + u'.',
                            [&vezes](const wd::forms::Prompt &p) {
                                ++vezes;
                                EXPECT_EQ(p.title, u("Envio do Documento à AT."));
                                return wd::forms::vbOK;
                            });
    EXPECT_EQ(envia(u("GT"), u("00000001"), u("2026")), 0);
    EXPECT_EQ(vezes, 1);
    EXPECT_TRUE(prompts().unanswered().isEmpty());
    // The transport server is there and would record a request, so an empty list shows that none
    // was tried.
    EXPECT_TRUE(fake->pedidos().isEmpty());
    EXPECT_EQ(rows(u("select Saft_Envio,Estado from MovCliente")), (QList<QStringList>{{u("0"), u("N")}}));
}

TEST_F(EnviaDocumentoAT, AnErrorIsKeptAndNothingIsShown)
{
    guia();
    // A NULL in this switch is an error and not a no: the call returns 0 and leaves one record in
    // Erros, without any box.
    exec(u("update TabTipoMov set AutoFacturacao=NULL where Codigo='GT'"));
    EXPECT_EQ(envia(u("GT"), u("00000001"), u("2026")), 0);
    EXPECT_EQ(rows(u("select count(*) from Erros")), (QList<QStringList>{{u("1")}}));
    EXPECT_TRUE(prompts().unanswered().isEmpty());
}

} // namespace
