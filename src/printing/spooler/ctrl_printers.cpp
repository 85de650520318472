#include "printing/spooler/ctrl_printers.h"

#include "platform/forms/constants.h"
#include "platform/forms/prompt_service.h"
#include "printing/spooler/print_spooler.h"

namespace wd::printing {

namespace ctrl_printers_cpp {

bool isSection(const QString &section, const char *name)
{
    return section.compare(QLatin1String(name), Qt::CaseInsensitive) == 0;
}

} // namespace ctrl_printers_cpp

QString GetProfileString(const QString &section, const QString &key, const QString &defaultValue)
{
    using namespace ctrl_printers_cpp;
    if (isSection(section, "PrinterPorts")) {
        const std::unique_ptr<SpoolerQueue> q = printSpooler().find(key);
        return q ? q->driver + u',' + q->port + QStringLiteral(",15,45") : defaultValue;
    }
    if (isSection(section, "windows") && key.compare(QLatin1String("Device"), Qt::CaseInsensitive) == 0) {
        const std::unique_ptr<SpoolerQueue> q = printSpooler().find(printSpooler().defaultQueue());
        return q ? q->name + u',' + q->driver + u',' + q->port : defaultValue;
    }
    return defaultValue;
}

QStringList GetProfileKeys(const QString &section)
{
    QStringList keys;
    if (ctrl_printers_cpp::isSection(section, "PrinterPorts")) {
        for (const SpoolerQueue &q : printSpooler().queues())
            keys.append(q.name);
    }
    return keys;
}

bool WriteProfileString(const QString &section, const QString &key, const QString &value)
{
    using namespace ctrl_printers_cpp;
    if (!isSection(section, "windows") || key.compare(QLatin1String("Device"), Qt::CaseInsensitive) != 0)
        return false;
    // name,driver,port: a name may hold commas, the two fields after it do not.
    const qsizetype portComma = value.lastIndexOf(u',');
    const qsizetype driverComma = portComma > 0 ? value.lastIndexOf(u',', portComma - 1) : -1;
    if (driverComma <= 0)
        return false;
    int error = 0;
    return printSpooler().setDefault(value.left(driverComma), error);
}

void SplitPrinterPortsValue(const QString &value, QString &driver, QString &port)
{
    driver.clear();
    port.clear();
    const qsizetype first = value.indexOf(u',');
    if (first < 0)
        return;
    driver = value.left(first);
    const qsizetype second = value.indexOf(u',', first + 1);
    if (second >= 0)
        port = value.mid(first + 1, second - first - 1);
}

void WriteDefaultDevice(const QString &printer, const QString &driver, const QString &port)
{
    WriteProfileString(QStringLiteral("windows"), QStringLiteral("Device"), printer + u',' + driver + u',' + port);
}

void SetDefaultPrinterByProfile(QString &strPrinterName)
{
    if (strPrinterName.trimmed().isEmpty())
        return;
    QString driver;
    QString port;
    SplitPrinterPortsValue(GetProfileString(QStringLiteral("PrinterPorts"), strPrinterName, {}), driver, port);
    if (!driver.isEmpty() && !port.isEmpty())
        WriteDefaultDevice(strPrinterName, driver, port);
}

void SetDefaultPrinterByAttribute(QString &strPrinterName)
{
    if (strPrinterName.isEmpty())
        return;
    PrintSpooler &spooler = printSpooler();
    const std::unique_ptr<SpoolerQueue> opened = spooler.find(strPrinterName);
    if (!opened)
        return;
    int error = 0;
    if (!spooler.setDefault(opened->name, error))
        forms::msgBox(QStringLiteral("SetPrinterFailed. Error code: ") + QString::number(error), forms::vbOKOnly);
}

} // namespace wd::printing
