#include "support/test_child.h"

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QProcessEnvironment>

#include <cstring>
#include <cstdio>
#include <map>

namespace wd::test {

namespace {
std::map<std::string, ChildBody> &children()
{
    static std::map<std::string, ChildBody> registry;
    return registry;
}
} // namespace

bool registerChild(const std::string &name, ChildBody body)
{
    children()[name] = std::move(body);
    return true;
}

int runChildFromCommandLine(int argc, char **argv)
{
    if (argc < 3 || std::strcmp(argv[1], "--wd-child") != 0)
        return -1;
    const auto it = children().find(argv[2]);
    if (it == children().end()) {
        std::fprintf(stderr, "no test child named %s\n", argv[2]);
        return 2;
    }
    return it->second();
}

TestChild::TestChild(const QString &name, const QHash<QString, QString> &environment)
{
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    for (auto it = environment.begin(); it != environment.end(); ++it)
        env.insert(it.key(), it.value());
    m_process.setProcessEnvironment(env);
    m_process.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    m_process.start(QCoreApplication::applicationFilePath(), {QStringLiteral("--wd-child"), name});
}

TestChild::~TestChild()
{
    if (m_process.state() != QProcess::NotRunning) {
        m_process.kill();
        m_process.waitForFinished(5000);
    }
}

bool TestChild::waitForStarted(int timeoutMs)
{
    return m_process.waitForStarted(timeoutMs);
}

bool TestChild::takeLine(const QByteArray &line)
{
    const QByteArray wanted = line + '\n';
    for (qsizetype from = m_usedUpTo;;) {
        const qsizetype at = m_output.indexOf(wanted, from);
        if (at < 0)
            return false;
        if (at == 0 || m_output.at(at - 1) == '\n') {
            m_usedUpTo = at + wanted.size();
            return true;
        }
        from = at + 1;
    }
}

bool TestChild::waitFor(const QByteArray &line, int timeoutMs)
{
    const QDeadlineTimer deadline(timeoutMs);
    for (;;) {
        m_output += m_process.readAllStandardOutput();
        if (takeLine(line))
            return true;
        if (m_process.state() == QProcess::NotRunning || deadline.hasExpired())
            return false;
        m_process.waitForReadyRead(int(qMin<qint64>(deadline.remainingTime(), 200)));
    }
}

void TestChild::send(const QByteArray &line)
{
    m_process.write(line + '\n');
    m_process.waitForBytesWritten(5000);
}

bool TestChild::kill(int timeoutMs)
{
    m_process.kill();
    return m_process.waitForFinished(timeoutMs);
}

bool TestChild::waitForFinished(int timeoutMs)
{
    // A child that ended while the caller's own events ran is already
    // reaped, and QProcess's wait then answers false.
    const bool finished = (m_process.state() == QProcess::NotRunning && m_process.error() != QProcess::FailedToStart)
                          || m_process.waitForFinished(timeoutMs);
    m_output += m_process.readAllStandardOutput();
    return finished;
}

} // namespace wd::test
