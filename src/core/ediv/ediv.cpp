#include "core/ediv/ediv.h"

#include "platform/app_info.h"
#include "platform/forms/constants.h"
#include "platform/forms/prompt_service.h"

#include <chrono>
#include <thread>

namespace wd {

EDiv::EDiv()
    : m_months{QStringLiteral("Janeiro"), QStringLiteral("Fevereiro"), QStringLiteral("Março"),
               QStringLiteral("Abril"),   QStringLiteral("Maio"),      QStringLiteral("Junho"),
               QStringLiteral("Julho"),   QStringLiteral("Agosto"),    QStringLiteral("Setembro"),
               QStringLiteral("Outubro"), QStringLiteral("Novembro"),  QStringLiteral("Dezembro")}
{
}

void EDiv::Espera(int NSec) const
{
    if (NSec <= 0)
        return;
    // The wait ends at the NSec-th whole second after the start second, as a
    // count of second boundaries does; sleeping spares the processor.
    using namespace std::chrono;
    const auto startSecond = floor<seconds>(system_clock::now());
    std::this_thread::sleep_until(startSecond + seconds(NSec));
}

bool EDiv::ISDesign() const
{
#ifdef WD_DESIGN_BUILD
    return true;
#else
    return false;
#endif
}

void EDiv::setMessageSink(MessageSink sink) { m_messageSink = std::move(sink); }

void EDiv::setCurrencyCodes(QString defaultCode, QString euroCode)
{
    m_defaultCurrency = std::move(defaultCode);
    m_euroCurrency = std::move(euroCode);
}

void EDiv::tell(const QString &message) const
{
    if (m_messageSink) {
        m_messageSink(message);
        return;
    }
    forms::msgBox(message, forms::vbOKOnly, appName());
}

EDiv &gEDiv()
{
    static EDiv instance;
    return instance;
}

} // namespace wd
