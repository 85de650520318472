#include "fake_spooler.h"

#include "platform/components/component_registry.h"
#include "platform/forms/prompt_fixture.h"
#include "platform/settings/settings_store.h"
#include "printing/outside/printer2xls.h"
#include "printing/outside/sel_printers.h"
#include "printing/spooler/ctrl_printers.h"

#include <gtest/gtest.h>

using namespace wd;
using namespace wd::printing;

namespace {

struct SplitCase {
    const char *value;
    const char *driver;
    const char *port;
};

class SplitPrinterPortsValueTest : public ::testing::TestWithParam<SplitCase> {};

TEST_P(SplitPrinterPortsValueTest, GivesDriverAndPort)
{
    QString driver = QStringLiteral("x");
    QString port = QStringLiteral("y");
    SplitPrinterPortsValue(QString::fromUtf8(GetParam().value), driver, port);
    EXPECT_EQ(driver, QString::fromUtf8(GetParam().driver));
    EXPECT_EQ(port, QString::fromUtf8(GetParam().port));
}

INSTANTIATE_TEST_SUITE_P(Values, SplitPrinterPortsValueTest,
                         ::testing::Values(SplitCase{"winspool,Ne00:,15,45", "winspool", "Ne00:"},
                                           SplitCase{"winspool,Ne00:", "winspool", ""},
                                           SplitCase{"sem virgula", "", ""}, SplitCase{"", "", ""},
                                           SplitCase{",porta,", "", "porta"}));

class CtrlPrintersTest : public test::FormsTest {
protected:
    test::ScopedFakeSpooler m_spooler{test::queuesPQ(), QStringLiteral("Q")};
    test::FakeSpooler &spooler() { return m_spooler.spooler(); }
};

TEST_F(CtrlPrintersTest, ProfileListsEachQueueWithDriverAndPort)
{
    EXPECT_EQ(GetProfileString(QStringLiteral("PrinterPorts"), QStringLiteral("p"), QStringLiteral("nada")),
              QStringLiteral("Generic PostScript,file:///tmp/p,15,45"));
    EXPECT_EQ(GetProfileString(QStringLiteral("PrinterPorts"), QStringLiteral("Z"), QStringLiteral("nada")),
              QStringLiteral("nada"));
    EXPECT_EQ(GetProfileString(QStringLiteral("windows"), QStringLiteral("Device"), {}),
              QStringLiteral("Q,Generic PCL,file:///tmp/q"));
}

TEST_F(CtrlPrintersTest, ProfileMethodMakesThePrinterTheDefault)
{
    QString name = QStringLiteral("P");
    SetDefaultPrinterByProfile(name);
    EXPECT_EQ(spooler().m_defaults, QStringList{QStringLiteral("P")});
    EXPECT_EQ(GetProfileString(QStringLiteral("windows"), QStringLiteral("Device"), {}),
              QStringLiteral("P,Generic PostScript,file:///tmp/p"));
}

TEST_F(CtrlPrintersTest, BlankOrUnknownNamesChangeNothing)
{
    for (const QString &n : {QString(), QStringLiteral("   "), QStringLiteral("Z")}) {
        QString name = n;
        SetDefaultPrinterByProfile(name);
    }
    QString empty;
    SetDefaultPrinterByAttribute(empty);
    QString blanks = QStringLiteral("  ");
    SetDefaultPrinterByAttribute(blanks); // cannot be opened: no message
    EXPECT_TRUE(spooler().m_defaults.isEmpty());
    EXPECT_EQ(spooler().defaultQueue(), QStringLiteral("Q"));
}

TEST_F(CtrlPrintersTest, AttributeMethodSetsTheDefaultOrSaysWhyNot)
{
    QString name = QStringLiteral("p");
    SetDefaultPrinterByAttribute(name);
    EXPECT_EQ(spooler().m_defaults, QStringList{QStringLiteral("P")});

    spooler().m_refuseWith = 1030;
    prompts().expectMessage(QStringLiteral("SetPrinterFailed. Error code: 1030"), forms::vbOK);
    QString q = QStringLiteral("Q");
    SetDefaultPrinterByAttribute(q);
    EXPECT_EQ(spooler().defaultQueue(), QStringLiteral("P"));
}

TEST_F(CtrlPrintersTest, DeviceValueOfANameWithCommasKeepsTheName)
{
    test::ScopedFakeSpooler commas({{QStringLiteral("A,B"), QStringLiteral("drv"), QStringLiteral("lpt")}});
    QString name = QStringLiteral("A,B");
    SetDefaultPrinterByProfile(name);
    EXPECT_EQ(commas.spooler().m_defaults, QStringList{QStringLiteral("A,B")});
}

TEST_F(CtrlPrintersTest, SelPrintersComponentAndTheAlternativeSetting)
{
    registerPrintingComponents();
    components::createObject<CSelPrinters>(kSelPrintersProgId)->SetDefaultPrinter(QStringLiteral("p"));
    EXPECT_EQ(spooler().defaultQueue(), QStringLiteral("P"));

    EXPECT_FALSE(alternativaPrint());
    settings::saveSetting(QStringLiteral("WPravenor"), QStringLiteral("Impressoras"),
                          QStringLiteral("AlternativaPrint"), QStringLiteral("1"));
    EXPECT_TRUE(alternativaPrint());
    settings::deleteSetting(QStringLiteral("WPravenor"), QStringLiteral("Impressoras"));

    tornaImpressoraPorDefeito(QStringLiteral("Q"), true);
    tornaImpressoraPorDefeito(QStringLiteral("P"), false);
    EXPECT_EQ(spooler().m_defaults, (QStringList{QStringLiteral("P"), QStringLiteral("Q"), QStringLiteral("P")}));

    components::ComponentRegistry::instance().remove(kSelPrintersProgId);
    EXPECT_THROW(tornaImpressoraPorDefeito(QStringLiteral("Q"), true), RtError);
    registerPrintingComponents();
}

} // namespace
