// The serial control on a pseudo-terminal: the port numbers of the
// configuration, the line settings as the device sees them, the bytes sent
// by the Windows-1252 table and delivered before a close, and the failures
// of a missing, gone or silent device within the time limit.

#include "platform/serial/mscomm.h"

#include "platform/runtime/rt_error.h"
#include "support/pty_peer.h"
#include "support/temp_dir.h"

#include <QElapsedTimer>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace wd::test {
namespace {

using serial::MSComm;
namespace err = serial::mscommerr;

constexpr int kPorta = 7;
constexpr int kLimiteMs = 250;

long erroDe(const std::function<void()> &passo)
{
    try {
        passo();
    } catch (const RtError &e) {
        return e.number();
    }
    return 0;
}

class PortaSerie : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(m_peer.valido());
        configuraPortas({{kPorta, m_peer.escravo()}, {8, QStringLiteral("/dev/nao-existe-wd")}}, kLimiteMs);
    }
    void TearDown() override { QFile::remove(settings::programConfigFile()); }

    PtyPeer m_peer;
};

TEST_F(PortaSerie, SettingsAsTheCallersWriteThemOrRefused)
{
    MSComm comm;
    EXPECT_EQ(comm.CommPort(), 1);
    EXPECT_EQ(comm.Settings(), QStringLiteral("9600,N,8,1"));
    struct Caso {
        const char *texto;
        long erro;
    };
    const Caso casos[] = {{"9600,N,8,1", 0},   {"19200,e,7,2", 0},  {"1200, O ,5,1", 0},   {"9600,M,8,1", 0},
                          {"9600,S,8,2", 0},   {"9600,X,8,1", 380}, {"9600,N,8,1.5", 380}, {"9600,N,4,1", 380},
                          {"9600,N,9,1", 380}, {"abc", 380},        {"9600,N,8", 380},     {"-5,N,8,1", 380},
                          {"9600,N,8,3", 380}, {"", 380}};
    for (const Caso &c : casos) {
        SCOPED_TRACE(c.texto);
        const QString antes = comm.Settings();
        EXPECT_EQ(erroDe([&] { comm.setSettings(QString::fromLatin1(c.texto)); }), c.erro);
        EXPECT_EQ(comm.Settings(), c.erro ? antes : QString::fromLatin1(c.texto));
    }
    // 1.5 stop bits cannot be set here: the refusal says so.
    try {
        comm.setSettings(QStringLiteral("9600,N,8,1.5"));
        ADD_FAILURE() << "1.5 stop bits were taken";
    } catch (const RtError &e) {
        EXPECT_TRUE(e.description().contains(QString::fromUtf8("1,5 bits de paragem"))) << e.what();
    }
}

TEST_F(PortaSerie, APortWithoutItsDeviceFileIs8002)
{
    MSComm comm;
    EXPECT_EQ(erroDe([&] { comm.setCommPort(8); }), err::InvalidPortNumber);
    // Not configured: the system's 200th serial port, which is not there.
    EXPECT_EQ(erroDe([&] { comm.setCommPort(200); }), err::InvalidPortNumber);
    EXPECT_EQ(erroDe([&] { comm.setCommPort(0); }), err::InvalidPortNumber);
    EXPECT_EQ(comm.CommPort(), 1);
    // The port's file is a link of the test's own: a closed pseudo-terminal's
    // number may be taken at once by another process's, so its path would not go.
    QTemporaryDir pasta;
    const QString ligacao = pasta.filePath(QStringLiteral("ttyWD"));
    ASSERT_TRUE(QFile::link(m_peer.escravo(), ligacao));
    configuraPortas({{kPorta, ligacao}, {8, QStringLiteral("/dev/nao-existe-wd")}}, kLimiteMs);
    comm.setCommPort(kPorta);
    EXPECT_EQ(comm.CommPort(), kPorta);
    EXPECT_EQ(MSComm::ficheiroDaPorta(kPorta), ligacao);
    EXPECT_EQ(MSComm::ficheiroDaPorta(3), QStringLiteral("/dev/ttyS2"));
    // The device goes between the setting and the opening.
    m_peer.fecha();
    ASSERT_TRUE(QFile::remove(ligacao));
    EXPECT_EQ(erroDe([&] { comm.setPortOpen(true); }), err::InvalidPortNumber);
    EXPECT_FALSE(comm.PortOpen());
}

TEST_F(PortaSerie, TheLineSettingsReachTheDeviceWhileThePortIsOpen)
{
    MSComm comm;
    comm.setCommPort(kPorta);
    comm.setSettings(QStringLiteral("19200,N,8,2"));
    EXPECT_EQ(erroDe([&] { comm.Output(QStringLiteral("x")); }), err::PortNotOpen);
    EXPECT_FALSE(m_peer.desligado());
    comm.setPortOpen(true);
    ASSERT_TRUE(comm.PortOpen());
    // A pseudo-terminal keeps 8 data bits without parity whatever it is
    // told; the speed and the stop bits it takes.
    termios t = m_peer.linha();
    EXPECT_EQ(cfgetospeed(&t), speed_t(B19200));
    EXPECT_EQ(t.c_cflag & CSIZE, tcflag_t(CS8));
    EXPECT_TRUE(t.c_cflag & CSTOPB);
    EXPECT_FALSE(t.c_oflag & OPOST);
    // Changed while open: taken at once.
    comm.setSettings(QStringLiteral("9600,N,8,1"));
    t = m_peer.linha();
    EXPECT_EQ(cfgetospeed(&t), speed_t(B9600));
    EXPECT_FALSE(t.c_cflag & CSTOPB);
    // What the device cannot take is refused, the settings kept.
    EXPECT_EQ(erroDe([&] { comm.setSettings(QStringLiteral("9600,E,7,1")); }), err::CommStateNotSet);
    EXPECT_EQ(comm.Settings(), QStringLiteral("9600,N,8,1"));
    EXPECT_EQ(erroDe([&] { comm.setPortOpen(true); }), err::PortAlreadyOpen);
    EXPECT_EQ(erroDe([&] { comm.setCommPort(kPorta); }), err::PortOpened);
    EXPECT_FALSE(m_peer.desligado());
    comm.setPortOpen(false);
    EXPECT_TRUE(m_peer.desligado());
    comm.setPortOpen(false);
}

TEST_F(PortaSerie, OutputSendsWindows1252BytesThatArriveEvenWhenThePortClosesAtOnce)
{
    MSComm comm;
    comm.setCommPort(kPorta);
    comm.setPortOpen(true);
    const QString texto = QString::fromUtf8("Ação €") + QChar(0) + QString::fromUtf8("\r\nΩ\n");
    comm.Output(texto);
    comm.setPortOpen(false);
    EXPECT_EQ(m_peer.recebe(11), QByteArray("A\xE7\xE3o \x80\0\r\n?\n", 11));
    // A longer text written and closed at once: every byte arrives.
    comm.setPortOpen(true);
    const QString longo(3000, u'x');
    comm.Output(longo);
    comm.setPortOpen(false);
    EXPECT_EQ(m_peer.recebe(3000).size(), 3000);
}

TEST_F(PortaSerie, ASilentDeviceOrAGoneLineFailsWithinTheTimeLimit)
{
    MSComm comm;
    comm.setCommPort(kPorta);
    comm.setPortOpen(true);
    // Nobody reads: the system's queue fills and the write gives up.
    QElapsedTimer relogio;
    relogio.start();
    EXPECT_EQ(erroDe([&] { comm.Output(QString(4 << 20, u'x')); }), err::DeviceBusy);
    EXPECT_LT(relogio.elapsed(), kLimiteMs + 1500);
    // What was left is dropped: the next write carries only its own bytes.
    m_peer.recebe();
    comm.Output(QStringLiteral("ok"));
    EXPECT_EQ(m_peer.recebe(2), QByteArray("ok"));
    // The device's end goes away.
    m_peer.fecha();
    relogio.restart();
    EXPECT_EQ(erroDe([&] { comm.Output(QStringLiteral("perdido")); }), err::DeviceNotAvailable);
    EXPECT_LT(relogio.elapsed(), kLimiteMs + 1500);
    comm.setPortOpen(false);
}

} // namespace
} // namespace wd::test
