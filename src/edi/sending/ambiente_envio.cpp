#include "edi/sending/ambiente_envio.h"

#include "core/ediv/ediv.h"

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QThread>

namespace wd::edi {

namespace {
AmbienteEnvio &ambienteActual()
{
    static AmbienteEnvio ambiente;
    return ambiente;
}
} // namespace

AmbienteEnvio defineAmbienteEnvio(AmbienteEnvio ambiente)
{
    AmbienteEnvio anterior = std::move(ambienteActual());
    ambienteActual() = std::move(ambiente);
    return anterior;
}

QDateTime agoraEnvio()
{
    const auto &relogio = ambienteActual().relogio;
    return relogio ? relogio() : QDateTime::currentDateTime();
}

void esperaEnvio(int segundos)
{
    const auto &espera = ambienteActual().espera;
    if (espera)
        espera(segundos);
    else
        gEDiv().Espera(segundos);
}

void pausaSemaforoEnvio()
{
    const auto &pausa = ambienteActual().pausaSemaforo;
    if (pausa) {
        pausa();
        return;
    }
    const QDeadlineTimer fim(100);
    while (!fim.hasExpired()) {
        QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
        QThread::msleep(10);
    }
}

} // namespace wd::edi
