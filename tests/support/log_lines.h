#pragma once

#include <QStringList>
#include <QtGlobal>

namespace wd::test {

// Collects what the program logs while it lives.
class LogLines {
public:
    LogLines()
    {
        lines().clear();
        m_before = qInstallMessageHandler([](QtMsgType, const QMessageLogContext &, const QString &text) { lines() << text; });
    }
    ~LogLines() { qInstallMessageHandler(m_before); }
    LogLines(const LogLines &) = delete;
    LogLines &operator=(const LogLines &) = delete;
    static QStringList &lines()
    {
        static QStringList all;
        return all;
    }

private:
    QtMessageHandler m_before;
};

} // namespace wd::test
