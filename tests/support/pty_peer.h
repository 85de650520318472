#pragma once

// The other end of a serial device for tests: a pseudo-terminal pair whose
// slave the program opens as its port (its name goes into the port's
// setting) and whose master the test reads. The peer keeps no slave
// descriptor of its own, so each close of the port is a hang-up it sees.

#include "platform/serial/mscomm.h"
#include "platform/settings/config_file.h"

#include <QByteArray>
#include <QDeadlineTimer>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QString>
#include <QStringList>

#include <cerrno>
#include <cstdlib>
#include <fcntl.h>
#include <poll.h>
#include <termios.h>
#include <unistd.h>

namespace wd::test {

class PtyPeer {
public:
    PtyPeer()
    {
        m_master = ::posix_openpt(O_RDWR | O_NOCTTY | O_NONBLOCK);
        if (m_master < 0 || ::grantpt(m_master) != 0 || ::unlockpt(m_master) != 0)
            return;
        if (const char *name = ::ptsname(m_master))
            m_slave = QString::fromLocal8Bit(name);
    }
    ~PtyPeer() { fecha(); }
    PtyPeer(const PtyPeer &) = delete;
    PtyPeer &operator=(const PtyPeer &) = delete;

    bool valido() const { return m_master >= 0 && !m_slave.isEmpty(); }
    // The slave's device file, the port's setting.
    const QString &escravo() const { return m_slave; }
    // The device's end goes away (the cable pulled out).
    void fecha()
    {
        if (m_master >= 0)
            ::close(m_master);
        m_master = -1;
    }

    // What the program sent: waits up to a second for `esperados` bytes,
    // then takes whatever else is already there.
    QByteArray recebe(int esperados = 0)
    {
        QByteArray out;
        const QDeadlineTimer prazo(1000);
        while (out.size() < esperados && !prazo.hasExpired()) {
            if (!espera(POLLIN, int(prazo.remainingTime())))
                break;
            if (!leDisponivel(out))
                break;
        }
        while (espera(POLLIN, 5) && leDisponivel(out)) {
        }
        return out;
    }

    // Whether the slave was closed by everyone who had it open.
    bool desligado() { return espera(POLLHUP, 0); }

    // The line settings of the slave while the program holds it open.
    termios linha() const
    {
        termios t{};
        ::tcgetattr(m_master, &t);
        return t;
    }

private:
    bool espera(short evento, int ms)
    {
        pollfd p{m_master, evento, 0};
        return ::poll(&p, 1, ms) > 0 && (p.revents & evento);
    }
    bool leDisponivel(QByteArray &out)
    {
        char buf[4096];
        const ssize_t n = ::read(m_master, buf, sizeof buf);
        if (n <= 0)
            return false;
        out.append(buf, qsizetype(n));
        return true;
    }

    int m_master = -1;
    QString m_slave;
};

// Writes the section of the serial ports into the program's configuration
// file (the rest of the file is kept): port n's device file and the time
// limit of a write.
inline void configuraPortas(const QList<std::pair<int, QString>> &portas, int tempoLimiteMs)
{
    const QString ficheiro = settings::programConfigFile();
    QDir().mkpath(QFileInfo(ficheiro).absolutePath());
    QStringList linhas;
    QFile f(ficheiro);
    if (f.open(QIODevice::ReadOnly)) {
        bool nossa = false;
        for (const QString &l : QString::fromUtf8(f.readAll()).split(u'\n')) {
            if (l.trimmed().startsWith(u'['))
                nossa = l.trimmed() == QStringLiteral("[%1]").arg(QLatin1String(serial::SeccaoPortas));
            if (!nossa && !l.isEmpty())
                linhas << l;
        }
        f.close();
    }
    linhas << QStringLiteral("[%1]").arg(QLatin1String(serial::SeccaoPortas))
           << QStringLiteral("%1=%2").arg(QLatin1String(serial::ValorTempoLimite)).arg(tempoLimiteMs);
    for (const auto &[n, dispositivo] : portas)
        linhas << QStringLiteral("COM%1=%2").arg(n).arg(dispositivo);
    if (f.open(QIODevice::WriteOnly | QIODevice::Truncate))
        f.write((linhas.join(u'\n') + u'\n').toUtf8());
}

} // namespace wd::test
