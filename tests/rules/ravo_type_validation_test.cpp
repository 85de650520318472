#include "rules/ravo/ravo.h"

#include "platform/app_info.h"
#include "platform/forms/constants.h"
#include "rules_fixture.h"
#include "support/test_child.h"
#include "ui/controls/control_clock.h"

#include <QDate>
#include <QScopeGuard>

#include <gtest/gtest.h>

#include <iostream>
#include <string>

namespace {

using wd::gRavo;
using wd::gUltimaMensagemErro;

const QString kRestart = QStringLiteral("Foi efectuada a alteração dos tipos de documentos.\r\nO Programa vai ser "
                                        "encerrado automaticamente para assumir todas as alterações efectuadas.");
const QString kEnterMainProgram = QStringLiteral("Deve entrar no WPravenor para\r\nactivar os novos Tipos de "
                                                 "Documentos\r\n(Facturas Simplificadas).");
const QString kBlankClass = QStringLiteral("Não definiu a Classificação do Movimento para SAF-T PT!\r\n(Tabela de "
                                           "Tipos de Movimento)!");
const QString kLockHeld = QStringLiteral("Neste Momento está a ser efectuado o processo de alteração de tipos de "
                                         "movimentos!\r\nFavor de aguardar um pouco e tentar novamente");

QString classText(const QString &classe)
{
    if (classe == QLatin1String("FS"))
        return QStringLiteral("Os documentos classificados como Fatura Simplificada apenas podem ser movimentados a "
                              "partir de 01-01-2013!");
    if (classe == QLatin1String("DC"))
        return QStringLiteral("Os documentos classificados como Documentos de Conferência (DC) apenas podem ser "
                              "movimentados até 30-06-2017!");
    if (classe == QLatin1String("CC"))
        return QStringLiteral("Os documentos classificados como Documentos de Conferência apenas podem ser "
                              "movimentados a partir de 01-01-2017!");
    return QStringLiteral("Os documentos classificados como ") + classe
           + QStringLiteral(" apenas podem ser movimentados até 31-12-2012!");
}

// Types of the customer modules by class, and two of other modules.
void insertTypes(const std::function<void(const QString &)> &exec)
{
    exec(QStringLiteral(
        "insert into TabTipoMov (Codigo,Modulo,ControloHash,CopiaDocumentoOriginal,TipoMovClassifica) values "
        "('TFS','FC',1,0,'FS'),('TTD','FC',1,0,'TD'),('TVD','CL',1,0,'VD'),('TTV','FC',1,0,'TV'),"
        "('TAA','FC',1,0,'AA'),('TDA','FC',1,0,'DA'),('TDC','FC',1,0,'DC'),('TCC','FC',1,0,'CC'),"
        "('TCM','CL',1,0,'CM'),('TFO','FC',1,0,'FO'),('TNE','FC',1,0,'NE'),('TOR','FC',1,0,'OR'),"
        "('TPF','FC',1,0,'PF'),('TOU','FC',1,0,'OU'),('TFT','FC',1,0,'FT'),('TBR','FC',1,0,'  '),"
        "('TNU','CL',1,0,NULL),('TFF','FF',0,0,''),('TST','ST',0,0,'TD'),"
        "('CLN','CL',0,0,'FT'),('FCN','FC',0,0,'FT'),('STN','ST',0,0,'FT'),('FCC','FC',0,1,'FT')"));
}

void setSwitchFlag(const std::function<void(const QString &)> &exec, const char *value)
{
    exec(QStringLiteral("delete from UtilConfig_Div where NomeForm='frmTabTipoMovAltera2013'"));
    if (value)
        exec(QStringLiteral("insert into UtilConfig_Div (Utilizador,NomeForm,Chave,Conteudo,TipoConteudo) values "
                            "('','frmTabTipoMovAltera2013','JaUpdateTipos','%1','Integer')")
                 .arg(QString::fromLatin1(value)));
}

class TypeValidation : public wd::test::RulesTest {
protected:
    void SetUp() override
    {
        RulesTest::SetUp();
        insertTypes([](const QString &sql) { exec(sql); });
        gRavo().setTerminaPrograma([this] { ++m_endings; });
        // The program's clock, never the machine's: a fixed day.
        setToday(QDate(2024, 6, 15));
    }
    void TearDown() override
    {
        wd::ui::setControlsToday({});
        gRavo().setTerminaPrograma({});
        RulesTest::TearDown();
    }
    bool classifica(const QString &tipo, const QString &data, bool messages)
    {
        gUltimaMensagemErro().clear();
        return gRavo().ValidaTipoClassifica(wd::gConnEmpresa(), tipo, data, messages);
    }
    static void setToday(QDate today)
    {
        wd::ui::setControlsToday([today] { return today; });
    }
    int m_endings = 0;
};

TEST_F(TypeValidation, ClassDatesWithMessagesOff)
{
    struct Case {
        const char *tipo;
        const char *data;
        bool ok;
        const char *classe; // the refusal's class, "" blank, "*" the main program's text
    };
    const Case cases[] = {
        {"TFS", "2012-12-31", false, "FS"}, {"TFS", "2013-01-01", true, nullptr},
        {"TTD", "2012-12-31", true, nullptr}, {"TTD", "2013-01-01", false, "*"},
        {"TVD", "2014-05-05", false, "*"},  {"TTV", "2013-01-01", false, "*"},
        {"TAA", "2020-01-01", false, "*"},  {"TDA", "2013-01-01", false, "*"},
        {"TDC", "2017-06-30", true, nullptr}, {"TDC", "2017-07-01", false, "DC"},
        {"TCC", "2016-12-31", false, "CC"}, {"TCC", "2017-01-01", true, nullptr},
        {"TCC", "2017-07-01", true, nullptr}, {"TCM", "2014-01-01", false, "CC"},
        {"TFO", "2016-01-01", false, "CC"}, {"TNE", "2016-01-01", false, "CC"},
        {"TOR", "2016-01-01", false, "CC"}, {"TPF", "2016-01-01", false, "CC"},
        {"TOU", "2016-01-01", false, "CC"}, {"TOU", "2017-03-01", true, nullptr},
        {"TFT", "2010-01-01", true, nullptr}, {"TBR", "2012-01-01", false, ""},
        {"TBR", "2024-01-01", false, ""},   {"TNU", "2024-01-01", false, ""},
        // Other modules get no class check; a blank type or date, or no type, passes.
        {"TFF", "2024-01-01", true, nullptr}, {"TST", "2024-01-01", true, nullptr},
        {"XXX", "2024-01-01", true, nullptr}, {"", "2024-01-01", true, nullptr},
        {"TTD", "  ", true, nullptr},
    };
    for (const Case &c : cases) {
        const QString tipo = QString::fromLatin1(c.tipo);
        EXPECT_EQ(classifica(tipo, QString::fromLatin1(c.data), false), c.ok) << c.tipo << " " << c.data;
        QString expected;
        if (c.classe)
            expected = QLatin1String(c.classe) == QLatin1String("*") ? kEnterMainProgram
                       : *c.classe == 0                                ? kBlankClass
                                                                       : classText(QString::fromLatin1(c.classe));
        EXPECT_EQ(gUltimaMensagemErro(), expected) << c.tipo << " " << c.data;
    }
    EXPECT_TRUE(prompts().records().isEmpty());
    EXPECT_EQ(m_endings, 0);
}

TEST_F(TypeValidation, RefusalsShownHaveTheProgramsTitleAndTheirIcon)
{
    prompts().expectMessage(kBlankClass, wd::forms::vbOK);
    prompts().expectMessage(classText(QStringLiteral("FS")), wd::forms::vbOK);
    prompts().expectMessage(classText(QStringLiteral("DC")), wd::forms::vbOK);
    EXPECT_FALSE(classifica(QStringLiteral("TBR"), wd::ui::controlsToday().toString(Qt::ISODate), true));
    EXPECT_FALSE(classifica(QStringLiteral("TFS"), QStringLiteral("2012-06-01"), true));
    EXPECT_FALSE(classifica(QStringLiteral("TDC"), QStringLiteral("2017-07-01"), true));
    ASSERT_EQ(prompts().records().size(), 3);
    EXPECT_EQ(prompts().records()[0].style, wd::forms::vbExclamation);
    EXPECT_EQ(prompts().records()[1].style, wd::forms::vbInformation);
    for (const auto &r : prompts().records())
        EXPECT_EQ(r.title, wd::appName());
    EXPECT_TRUE(gUltimaMensagemErro().isEmpty()); // shown, so not kept
    EXPECT_EQ(m_endings, 0);
}

TEST_F(TypeValidation, WithTheTypesConvertedA2012ClassEndsTheProgramAfterTheRestartText)
{
    setSwitchFlag([](const QString &sql) { exec(sql); }, "1");
    prompts().expectMessage(classText(QStringLiteral("TD")), wd::forms::vbOK);
    prompts().expectMessage(kRestart, wd::forms::vbOK);
    EXPECT_FALSE(classifica(QStringLiteral("TTD"), QStringLiteral("2014-05-05"), true));
    EXPECT_EQ(m_endings, 1);

    // With messages off (a posting's transaction is open) nothing is shown
    // and nothing ends yet: the text waits, the end is asked for.
    EXPECT_FALSE(gRavo().TerminaProgramaPedido());
    EXPECT_FALSE(classifica(QStringLiteral("TVD"), QStringLiteral("2014-05-05"), false));
    EXPECT_EQ(m_endings, 1);
    EXPECT_EQ(gUltimaMensagemErro(), kRestart);
    EXPECT_EQ(prompts().records().size(), 2);
    // Once the caller's transaction is over: the restart text, then the end, once.
    prompts().expectMessage(kRestart, wd::forms::vbOK);
    EXPECT_TRUE(gRavo().TerminaProgramaPedido());
    EXPECT_EQ(m_endings, 2);
    EXPECT_TRUE(gUltimaMensagemErro().isEmpty());
    ASSERT_EQ(prompts().records().size(), 3);
    EXPECT_EQ(prompts().records()[2].title, wd::appName());
    EXPECT_EQ(prompts().records()[2].style & 0x70, wd::forms::vbInformation);
    EXPECT_FALSE(gRavo().TerminaProgramaPedido());
    EXPECT_EQ(m_endings, 2);

    // Refusals that the conversion does not change end nothing.
    EXPECT_FALSE(classifica(QStringLiteral("TBR"), wd::ui::controlsToday().toString(Qt::ISODate), false));
    EXPECT_EQ(gUltimaMensagemErro(), kBlankClass);
    EXPECT_FALSE(classifica(QStringLiteral("TDC"), QStringLiteral("2017-07-01"), false));
    EXPECT_EQ(gUltimaMensagemErro(), classText(QStringLiteral("DC")));
    EXPECT_FALSE(classifica(QStringLiteral("TCC"), QStringLiteral("2015-07-01"), false));
    EXPECT_EQ(m_endings, 2);
}

TEST_F(TypeValidation, SigningRules)
{
    const QString year = QString::number(wd::ui::controlsToday().year());
    struct Case {
        const char *tipo;
        bool ok;
        const char *text;
    };
    const Case cases[] = {
        {"CLN", false, "O Tipo de Movimento CLN não está a Gerar Assinatura.\r\nDeve criar uma nova série deste Tipo de Movimento."},
        {"FCN", false, "O Tipo de Movimento FCN não está a Gerar Assinatura.\r\nDeve criar uma nova série deste Tipo de Movimento."},
        {"STN", true, ""}, {"TFT", true, ""}, {"FCC", true, ""}, {"XXX", true, ""}, {"", true, ""},
    };
    for (const Case &c : cases) {
        gUltimaMensagemErro().clear();
        QString ano = QStringLiteral("2001");
        EXPECT_EQ(gRavo().ValidaTipoMov(wd::gConnEmpresa(), QString::fromLatin1(c.tipo), ano, false), c.ok) << c.tipo;
        EXPECT_EQ(gUltimaMensagemErro(), QString::fromUtf8(c.text)) << c.tipo;
        EXPECT_EQ(ano, QStringLiteral("2001"));
    }

    // Unsigned customer documents of the current year stop a signing type;
    // earlier years' do not.
    exec(QStringLiteral("insert into MovCliente (Tipo,Numero,Ano,HashControl) values ('TFT','00000001','2001',0),"
                        "('FCC','00000001','%1',1),('FCC','00000002','%1',NULL),('TFT','00000002','%1',1)")
             .arg(year));
    gUltimaMensagemErro().clear();
    QString blank = QStringLiteral("  ");
    EXPECT_TRUE(gRavo().ValidaTipoMov(wd::gConnEmpresa(), QStringLiteral("TFT"), blank, false));
    EXPECT_EQ(blank, year); // a blank year comes back as the current one
    const QString unsigned_ = QStringLiteral("O tipo de Movimento FCC não pode ser movimentado.\r\nForam detectados "
                                             "Movimentos sem assinatura para o ano de ")
                              + year + QStringLiteral("\r\nDeve criar uma nova série.");
    QString ano;
    EXPECT_FALSE(gRavo().ValidaTipoMov(wd::gConnEmpresa(), QStringLiteral("FCC"), ano, false));
    EXPECT_EQ(gUltimaMensagemErro(), unsigned_);

    // Shown instead of kept, with the information icon and the program's title.
    gUltimaMensagemErro().clear();
    prompts().expectMessage(unsigned_, wd::forms::vbOK);
    EXPECT_FALSE(gRavo().ValidaTipoMov(wd::gConnEmpresa(), QStringLiteral("FCC"), ano));
    EXPECT_TRUE(gUltimaMensagemErro().isEmpty());
    ASSERT_EQ(prompts().records().size(), 1);
    EXPECT_EQ(prompts().records()[0].style, wd::forms::vbInformation);
    EXPECT_EQ(prompts().records()[0].title, wd::appName());

    // A read that fails lets the type pass.
    wd::gConnEmpresa().Close();
    EXPECT_TRUE(gRavo().ValidaTipoMov(wd::gConnEmpresa(), QStringLiteral("FCN"), ano, false));
}

// The current year is the program's clock's: on the last day of a year the
// unsigned documents of the next do not count, on its first day they do.
TEST_F(TypeValidation, TheCurrentYearTurnsWithTheProgramsClock)
{
    exec(QStringLiteral("insert into MovCliente (Tipo,Numero,Ano,HashControl) values ('FCC','00000001','2031',0)"));
    const QString refusal = QStringLiteral("O tipo de Movimento FCC não pode ser movimentado.\r\nForam detectados "
                                           "Movimentos sem assinatura para o ano de 2031\r\nDeve criar uma nova série.");
    struct Case {
        QDate today;
        const char *year;
        bool ok;
    };
    const Case cases[] = {
        {QDate(2030, 12, 31), "2030", true},
        {QDate(2031, 1, 1), "2031", false},
        {QDate(2031, 12, 31), "2031", false},
        {QDate(2032, 1, 1), "2032", true},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.today.toString(Qt::ISODate).toStdString());
        setToday(c.today);
        gUltimaMensagemErro().clear();
        QString blank;
        EXPECT_EQ(gRavo().ValidaTipoMov(wd::gConnEmpresa(), QStringLiteral("FCC"), blank, false), c.ok);
        EXPECT_EQ(blank, QString::fromLatin1(c.year));
        EXPECT_EQ(gUltimaMensagemErro(), c.ok ? QString() : refusal);
        // A year given is the caller's, but the rule still looks at the clock's.
        QString given = QStringLiteral("2031");
        EXPECT_EQ(gRavo().ValidaTipoMov(wd::gConnEmpresa(), QStringLiteral("FCC"), given, false), c.ok);
        EXPECT_EQ(given, QStringLiteral("2031"));
    }
}

TEST_F(TypeValidation, TemporaryTablesAreGlobalAndGoWithTheirConnection)
{
    wd::ado::Connection other;
    other.Open(connectionText());
    const QString name = QStringLiteral("Teste_Bloqueio");
    EXPECT_TRUE(gRavo().Cria_Tabela_Temporaria(wd::gConnEmpresa(), name));
    EXPECT_FALSE(gRavo().Cria_Tabela_Temporaria(wd::gConnEmpresa(), name));
    EXPECT_FALSE(gRavo().Cria_Tabela_Temporaria(other, name));
    EXPECT_TRUE(gRavo().Elimina_Tabela_Temporaria(other, name)); // every connection sees it
    EXPECT_FALSE(gRavo().Elimina_Tabela_Temporaria(other, name));
    EXPECT_TRUE(gRavo().Cria_Tabela_Temporaria(other, name));
    other.Close();
    EXPECT_TRUE(gRavo().Cria_Tabela_Temporaria(wd::gConnEmpresa(), name));
    EXPECT_FALSE(gRavo().Cria_Tabela_Temporaria(other, QStringLiteral("Fechada")));
    // A name is a name, whatever it holds.
    EXPECT_TRUE(gRavo().Cria_Tabela_Temporaria(wd::gConnEmpresa(), QStringLiteral("Um] (x int); drop table [y")));
    EXPECT_TRUE(gRavo().Elimina_Tabela_Temporaria(wd::gConnEmpresa(), QStringLiteral("Um] (x int); drop table [y")));
}

TEST_F(TypeValidation, OpenPointOfSaleLinesKeepTheirTypesWhenNothingChanged)
{
    exec(QStringLiteral("insert into UtilConfGeral (Utilizador,TipoFac,VendaPronto) values ('01','FAC','VDI'),('02','FAC',NULL)"));
    exec(QStringLiteral("insert into MovProduto (Tipo,CliFor,Fechado,Utilizador) values ('VDI','C','N','01')"));
    setSwitchFlag([](const QString &sql) { exec(sql); }, nullptr);
    EXPECT_FALSE(gRavo().MeiaNoite_MudaTiposPOS());
    setSwitchFlag([](const QString &sql) { exec(sql); }, "0");
    EXPECT_FALSE(gRavo().MeiaNoite_MudaTiposPOS());
    setSwitchFlag([](const QString &sql) { exec(sql); }, "1");
    EXPECT_TRUE(gRavo().MeiaNoite_MudaTiposPOS());
    EXPECT_EQ(rows(QStringLiteral("select Tipo from MovProduto")), (QList<QStringList>{{QStringLiteral("VDI")}}));
}

} // namespace

// Another workstation running the conversion: it holds the lock until it is killed.
WD_TEST_CHILD(ConversaoTipos)
{
    if (!wd::test::openRulesServerSession(qEnvironmentVariable("WD_TEST_RULES_SERVER"),
                                          qEnvironmentVariable("WD_TEST_RULES_PASSWORD")))
        return 2;
    const auto fecha = qScopeGuard([] { wd::test::closeRulesServerSession(); });
    if (!wd::gRavo().Cria_Tabela_Temporaria(wd::gConnEmpresa(), wd::Ravo::NomeBloqueioTiposMov2013()))
        return 3;
    std::cout << "\npronto" << std::endl;
    std::string line;
    while (std::getline(std::cin, line)) {
    }
    return 0;
}

namespace {

class TypeConversionLock : public wd::test::RulesServerTest {
protected:
    void SetUp() override
    {
        RulesServerTest::SetUp();
        insertTypes([](const QString &sql) { exec(sql); });
        gRavo().setTerminaPrograma([this] { ++m_endings; });
    }
    void TearDown() override
    {
        gRavo().setTerminaPrograma({});
        RulesServerTest::TearDown();
    }
    int m_endings = 0;
};

TEST_F(TypeConversionLock, AnotherWorkstationConvertingRefusesUntilItsGone)
{
    wd::test::TestChild other(QStringLiteral("ConversaoTipos"), childEnvironment());
    ASSERT_TRUE(other.waitFor("pronto", 60000)) << other.output().toStdString();

    prompts().expectMessage(classText(QStringLiteral("TD")), wd::forms::vbOK);
    prompts().expectMessage(kLockHeld, wd::forms::vbOK);
    EXPECT_FALSE(gRavo().ValidaTipoClassifica(wd::gConnEmpresa(), QStringLiteral("TTD"), QStringLiteral("2014-05-05"), true));
    EXPECT_TRUE(prompts().unanswered().isEmpty());

    ASSERT_TRUE(other.kill(10000));
    // The lock went with the killed process: this one takes it, converts
    // nothing (the main program has not converted the types) and drops it.
    prompts().expectMessage(classText(QStringLiteral("TD")), wd::forms::vbOK);
    EXPECT_FALSE(gRavo().ValidaTipoClassifica(wd::gConnEmpresa(), QStringLiteral("TTD"), QStringLiteral("2014-05-05"), true));
    EXPECT_EQ(prompts().records().size(), 3);
    EXPECT_EQ(m_endings, 0);
    wd::ado::Connection probe;
    probe.Open(wd::test::rulesCompanyText(server().adminPassword));
    EXPECT_TRUE(gRavo().Cria_Tabela_Temporaria(probe, wd::Ravo::NomeBloqueioTiposMov2013()));
}

} // namespace
