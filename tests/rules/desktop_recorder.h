#pragma once

// Stands in for the desktop while a test runs: every file the program asks
// the desktop to open is recorded (and nothing is started).

#include <QDesktopServices>
#include <QObject>
#include <QStringList>
#include <QUrl>

namespace wd::test {

class DesktopRecorder : public QObject {
    Q_OBJECT
public:
    DesktopRecorder() { QDesktopServices::setUrlHandler(QStringLiteral("file"), this, "open"); }
    ~DesktopRecorder() override { QDesktopServices::unsetUrlHandler(QStringLiteral("file")); }
    QStringList opened;

public slots:
    void open(const QUrl &url) { opened << url.toLocalFile(); }
};

} // namespace wd::test
