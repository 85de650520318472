#include "print_fixture.h"
#include "printing/device/c_printer.h"
#include "printing/windows/wvs_processando.h"

#include <QElapsedTimer>
#include <QTimer>

#include <gtest/gtest.h>

namespace progress_events_test {

using namespace wd;
using printing::cPrinter;
using printing::WVSProcessando;

class ProgressEventsTest : public test::PrintingTest {
protected:
    void SetUp() override
    {
        test::PrintingTest::SetUp();
        QString screen = QStringLiteral("S");
        ASSERT_EQ(p.init(nullptr, QStringLiteral("Diário de Ocorrências"), 1, screen), 0);
        ASSERT_TRUE(p.Wait());
        ASSERT_NE(WVSProcessando::loaded(), nullptr);
    }
    cPrinter p;
};

// A run that calls Wait for every line still runs what is due in the event
// loop (a timer, the window system) at each new page and within moments on
// the same page; a queued click on Cancel stops it at the call after next.
TEST_F(ProgressEventsTest, DueEventsRunAtEachPageAndWithinMoments)
{
    bool fired = false;
    QTimer::singleShot(0, [&fired] { fired = true; });
    p.PNP();
    EXPECT_TRUE(p.Wait());
    EXPECT_TRUE(fired);

    fired = false;
    QTimer::singleShot(0, [&fired] { fired = true; });
    QElapsedTimer clock;
    clock.start();
    while (!fired && clock.elapsed() < 2000)
        ASSERT_TRUE(p.Wait());
    EXPECT_TRUE(fired);
    EXPECT_LT(clock.elapsed(), 1000);

    QMetaObject::invokeMethod(WVSProcessando::loaded()->cmdCancelar(), "click", Qt::QueuedConnection);
    EXPECT_TRUE(p.Wait());
    EXPECT_FALSE(p.Wait());
}

} // namespace progress_events_test
