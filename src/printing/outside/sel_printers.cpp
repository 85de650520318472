#include "printing/outside/sel_printers.h"

#include "platform/settings/settings_store.h"
#include "printing/outside/printer2xls.h"
#include "printing/spooler/ctrl_printers.h"
#include "printing/spooler/print_spooler.h"

namespace wd::printing {

namespace sel_printers_cpp {

class SelPrinters : public CSelPrinters {
public:
    void SetDefaultPrinter(const QString &printerName) override
    {
        const std::unique_ptr<SpoolerQueue> q = printSpooler().find(printerName);
        int error = 0;
        if (q)
            printSpooler().setDefault(q->name, error);
    }
};

} // namespace sel_printers_cpp

std::unique_ptr<components::Component> makeSelPrinters()
{
    return std::make_unique<sel_printers_cpp::SelPrinters>();
}

bool alternativaPrint()
{
    return settings::getSetting(QStringLiteral("WPravenor"), QStringLiteral("Impressoras"),
                                QStringLiteral("AlternativaPrint"), QStringLiteral("0"))
               .trimmed()
               .toDouble()
           == 1;
}

void tornaImpressoraPorDefeito(const QString &printer, bool alternativa)
{
    if (alternativa) {
        ensurePrintingComponents();
        components::createObject<CSelPrinters>(kSelPrintersProgId)->SetDefaultPrinter(printer);
        return;
    }
    QString name = printer;
    SetDefaultPrinterByProfile(name);
}

} // namespace wd::printing
