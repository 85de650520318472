#pragma once

// A print spooler of fixed queues for the printer tests: it records each
// default set and can be told to refuse.

#include "printing/spooler/print_spooler.h"

#include <QStringList>

#include <memory>

namespace wd::test {

class FakeSpooler : public printing::PrintSpooler {
public:
    explicit FakeSpooler(QList<printing::SpoolerQueue> queues, QString defaultName = {})
        : m_queues(std::move(queues)), m_default(std::move(defaultName))
    {
    }
    QList<printing::SpoolerQueue> queues() const override { return m_queues; }
    bool setDefault(const QString &name, int &error) override
    {
        if (m_refuseWith) {
            error = m_refuseWith;
            return false;
        }
        m_default = name;
        m_defaults.append(name);
        return true;
    }
    QString defaultQueue() const override { return m_default; }

    int m_refuseWith = 0;
    QStringList m_defaults; // every default set, in order

private:
    QList<printing::SpoolerQueue> m_queues;
    QString m_default;
};

// Installs a fake spooler for a scope; `spooler()` reaches it.
class ScopedFakeSpooler {
public:
    explicit ScopedFakeSpooler(QList<printing::SpoolerQueue> queues, QString defaultName = {})
    {
        auto fake = std::make_unique<FakeSpooler>(std::move(queues), std::move(defaultName));
        m_fake = fake.get();
        m_before = printing::setPrintSpooler(std::move(fake));
    }
    ~ScopedFakeSpooler() { printing::setPrintSpooler(std::move(m_before)); }
    ScopedFakeSpooler(const ScopedFakeSpooler &) = delete;
    ScopedFakeSpooler &operator=(const ScopedFakeSpooler &) = delete;
    FakeSpooler &spooler() { return *m_fake; }

private:
    FakeSpooler *m_fake = nullptr;
    std::unique_ptr<printing::PrintSpooler> m_before;
};

// Queues P and Q with a driver and a port, and one without a port.
inline QList<printing::SpoolerQueue> queuesPQ()
{
    return {{QStringLiteral("P"), QStringLiteral("Generic PostScript"), QStringLiteral("file:///tmp/p")},
            {QStringLiteral("Q"), QStringLiteral("Generic PCL"), QStringLiteral("file:///tmp/q")}};
}

} // namespace wd::test
