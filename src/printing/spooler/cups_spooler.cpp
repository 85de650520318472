#include "printing/spooler/print_spooler.h"

#include <cups/cups.h>

namespace wd::printing {

namespace cups_spooler_cpp {

// The destinations of the default server, freed when it goes.
class Destinations {
public:
    Destinations() { m_count = cupsGetDests2(CUPS_HTTP_DEFAULT, &m_dests); }
    ~Destinations() { cupsFreeDests(m_count, m_dests); }
    Destinations(const Destinations &) = delete;
    Destinations &operator=(const Destinations &) = delete;

    int count() const { return m_count; }
    cups_dest_t *at(int i) const { return m_dests + i; }
    cups_dest_t *dests() const { return m_dests; }

private:
    int m_count = 0;
    cups_dest_t *m_dests = nullptr;
};

// A profile field holds no comma.
QString field(const char *value, const QString &fallback)
{
    QString text = value ? QString::fromUtf8(value).trimmed() : QString();
    text.replace(u',', u' ');
    return text.isEmpty() ? fallback : text;
}

class CupsSpooler : public PrintSpooler {
public:
    QList<SpoolerQueue> queues() const override
    {
        QList<SpoolerQueue> out;
        const Destinations dests;
        for (int i = 0; i < dests.count(); ++i) {
            const cups_dest_t *d = dests.at(i);
            if (d->instance)
                continue;
            const QString name = QString::fromUtf8(d->name);
            out.append({name, field(cupsGetOption("printer-make-and-model", d->num_options, d->options),
                                    QStringLiteral("CUPS")),
                        field(cupsGetOption("device-uri", d->num_options, d->options), QStringLiteral("ipp:") + name)});
        }
        return out;
    }

    bool setDefault(const QString &name, int &error) override
    {
        const Destinations dests;
        const QByteArray wanted = name.toUtf8();
        cups_dest_t *chosen = cupsGetDest(wanted.constData(), nullptr, dests.count(), dests.dests());
        if (!chosen) {
            error = IPP_STATUS_ERROR_NOT_FOUND;
            return false;
        }
        for (int i = 0; i < dests.count(); ++i)
            dests.at(i)->is_default = 0;
        chosen->is_default = 1;
        if (cupsSetDests2(CUPS_HTTP_DEFAULT, dests.count(), dests.dests()) != 0) {
            error = cupsLastError();
            return false;
        }
        return true;
    }

    QString defaultQueue() const override
    {
        const Destinations dests;
        const cups_dest_t *d = cupsGetDest(nullptr, nullptr, dests.count(), dests.dests());
        return d ? QString::fromUtf8(d->name) : QString();
    }
};

std::unique_ptr<PrintSpooler> &installed()
{
    static std::unique_ptr<PrintSpooler> spooler;
    return spooler;
}

} // namespace cups_spooler_cpp

std::unique_ptr<SpoolerQueue> PrintSpooler::find(const QString &name) const
{
    for (const SpoolerQueue &q : queues()) {
        if (q.name.compare(name, Qt::CaseInsensitive) == 0)
            return std::make_unique<SpoolerQueue>(q);
    }
    return nullptr;
}

PrintSpooler &printSpooler()
{
    auto &spooler = cups_spooler_cpp::installed();
    if (!spooler)
        spooler = std::make_unique<cups_spooler_cpp::CupsSpooler>();
    return *spooler;
}

std::unique_ptr<PrintSpooler> setPrintSpooler(std::unique_ptr<PrintSpooler> spooler)
{
    auto &current = cups_spooler_cpp::installed();
    std::unique_ptr<PrintSpooler> before = std::move(current);
    current = std::move(spooler);
    return before;
}

} // namespace wd::printing
