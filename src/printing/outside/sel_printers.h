#pragma once

#include "platform/components/component_registry.h"

#include <QString>

namespace wd::printing {

inline const QString kSelPrintersProgId = QStringLiteral("QueltComUtils.CSelPrinters");

// The suite's printer component: afterwards the named printer is the user's
// default printer (an unknown name changes nothing).
class CSelPrinters : public components::Component {
public:
    virtual void SetDefaultPrinter(const QString &printerName) = 0;
};

std::unique_ptr<components::Component> makeSelPrinters();

// Makes a printer the default: through CSelPrinters when `alternativa` (the
// "AlternativaPrint" setting or the dialogs' check box), else through the
// profile method.
void tornaImpressoraPorDefeito(const QString &printer, bool alternativa);
// The "WPravenor"/"Impressoras"/"AlternativaPrint" setting is 1.
bool alternativaPrint();

} // namespace wd::printing
