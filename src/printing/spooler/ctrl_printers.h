#pragma once

#include <QString>
#include <QStringList>

namespace wd::printing {

// Making a named printer the user's default printer without the suite's
// printer component. The profile the methods read and write is a facade over
// the print spooler: "PrinterPorts" holds one "driver,port,15,45" value per
// queue, and writing "windows"/"Device" makes that queue the default.

// Marks the printer as the default in the spooler; a failure says
// "SetPrinterFailed. Error code: " and the spooler's error number. An empty
// name, or a printer that cannot be opened, changes nothing.
void SetDefaultPrinterByAttribute(QString &strPrinterName);
// Through the profile: the printer's "PrinterPorts" entry gives the driver
// and port, and "Device" is written. A blank name, or an entry without both,
// changes nothing.
void SetDefaultPrinterByProfile(QString &strPrinterName);

// Driver (before the first comma) and port (up to the second); both empty
// when the value has no comma, the port empty when it has no second one.
void SplitPrinterPortsValue(const QString &value, QString &driver, QString &port);
// Writes "Device" = name,driver,port. There is no broadcast: programs ask
// the spooler for the default when they print.
void WriteDefaultDevice(const QString &printer, const QString &driver, const QString &port);

// The profile facade.
QString GetProfileString(const QString &section, const QString &key, const QString &defaultValue);
bool WriteProfileString(const QString &section, const QString &key, const QString &value);
// The key names of a section ("PrinterPorts": the queues, in the spooler's order).
QStringList GetProfileKeys(const QString &section);

} // namespace wd::printing
