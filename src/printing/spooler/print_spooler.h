#pragma once

#include <QList>
#include <QString>

#include <memory>

namespace wd::printing {

// One print queue as the profile shows it: its driver and its port.
struct SpoolerQueue {
    QString name;
    QString driver;
    QString port;
};

// The print system's queues and the user's default printer. The real one is
// CUPS (the user's default is what cupsSetDests stores, which Qt then
// reports); tests install their own or point CUPS at a private server.
class PrintSpooler {
public:
    virtual ~PrintSpooler() = default;
    virtual QList<SpoolerQueue> queues() const = 0;
    // Makes the queue the user's default. False with the print system's
    // error number when it could not.
    virtual bool setDefault(const QString &name, int &error) = 0;
    virtual QString defaultQueue() const = 0;

    // The queue of that name (without regard to case), or nullptr.
    std::unique_ptr<SpoolerQueue> find(const QString &name) const;
};

PrintSpooler &printSpooler();
// Installs a spooler (nullptr: back to CUPS); returns the one before.
std::unique_ptr<PrintSpooler> setPrintSpooler(std::unique_ptr<PrintSpooler> spooler);

} // namespace wd::printing
