#pragma once

// A private CUPS server on 127.0.0.1 for one test: its own configuration,
// spool and state in a folder of the test, raw queues whose jobs a small
// backend appends to a file per queue. The program's CUPS client is pointed
// at it (CUPS_SERVER) and keeps its user default in a private home (HOME).

#include <QByteArray>
#include <QDir>
#include <QProcess>
#include <QString>
#include <QStringList>

namespace wd::test {

class PrivateCupsServer {
public:
    // Starts cupsd with one queue per name; false (with why()) when it would not start.
    bool start(const QString &folder, const QStringList &queues);
    ~PrivateCupsServer();

    QString queueFile(const QString &queue) const;
    QString why() const { return m_why; }

private:
    void writeFiles(const QDir &root, const QString &folder, const QStringList &queues) const;
    bool launch(const QDir &root);
    bool cupsdAnswersOn(quint16 port);
    void stop();

    QString m_folder;
    QProcess m_cupsd;
    QString m_why;
    QByteArray m_oldServer, m_oldHome;
    bool m_started = false;
};

} // namespace wd::test
