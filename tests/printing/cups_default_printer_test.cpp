#include "cups_server.h"

#include "platform/forms/prompt_fixture.h"
#include "platform/print/printer_catalogue.h"
#include "printing/device/c_printer.h"
#include "printing/device/step_errors.h"
#include "printing/listing_fixture.h"
#include "printing/spooler/ctrl_printers.h"
#include "printing/spooler/print_spooler.h"
#include "support/temp_dir.h"

#include <QElapsedTimer>
#include <QFile>
#include <QPrinterInfo>
#include <QThread>

using namespace wd;

namespace {

class CupsDefaultPrinterTest : public test::TempDirTest {
protected:
    void TearDown() override
    {
        m_script.finish();
        printing::setStepErrorsReachCaller(std::nullopt);
        test::TempDirTest::TearDown();
    }
    test::ScriptedPrompts m_script;
};

QByteArray esperaFicheiroDaFila(const QString &path)
{
    QElapsedTimer clock;
    clock.start();
    while (clock.elapsed() < 20000) {
        QFile f(path);
        if (f.open(QIODevice::ReadOnly) && f.size() > 0)
            return f.readAll();
        QThread::msleep(100);
    }
    return {};
}

TEST_F(CupsDefaultPrinterTest, ChosenQueueIsTheDefaultQtReportsAndAListingLandsThere)
{
    test::PrivateCupsServer cups;
    ASSERT_TRUE(cups.start(tempFile(QStringLiteral("cups")), {QStringLiteral("Balcao"), QStringLiteral("Armazem")}))
        << cups.why().toStdString();

    EXPECT_EQ(print::printerCatalogue().printerNames(), (QStringList{QStringLiteral("Armazem"), QStringLiteral("Balcao")}));
    EXPECT_EQ(printing::GetProfileString(QStringLiteral("PrinterPorts"), QStringLiteral("Armazem"), {}),
              QStringLiteral("Local Raw Printer,arquivo:") + cups.queueFile(QStringLiteral("Armazem"))
                  + QStringLiteral(",15,45"));

    for (const QString &queue : {QStringLiteral("Armazem"), QStringLiteral("Balcao")}) {
        QString name = queue;
        printing::SetDefaultPrinterByProfile(name);
        EXPECT_EQ(QPrinterInfo::defaultPrinterName(), queue);
        EXPECT_EQ(printing::printSpooler().defaultQueue(), queue);
    }

    // A listing sent to the printer, with no device named, goes to the default.
    printing::setStepErrorsReachCaller(true);
    printing::cPrinter p;
    QString toPrinter = QStringLiteral("P");
    ASSERT_EQ(p.init(nullptr, QStringLiteral("Listagem de Ocorrências"), 1, toPrinter), 0);
    ASSERT_TRUE(test::composeListing(p, 20));
    p.Show(false, 0, true);
    const QByteArray printed = esperaFicheiroDaFila(cups.queueFile(QStringLiteral("Balcao")));
    EXPECT_TRUE(printed.startsWith("%PDF")) << printed.left(40).toStdString();
    EXPECT_FALSE(QFile::exists(cups.queueFile(QStringLiteral("Armazem"))));
}

} // namespace
