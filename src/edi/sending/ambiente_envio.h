#pragma once

#include <QDateTime>

#include <functional>

namespace wd::edi {

// What the sender takes from outside the database: the workstation's clock
// (run stamp, date of sending), the wait after each XML file and the pause
// between two looks at a held semaphore. Tests put their own in place.
struct AmbienteEnvio {
    std::function<QDateTime()> relogio;        // default: the machine's clock
    std::function<void(int segundos)> espera;  // default: EDiv.Espera
    std::function<void()> pausaSemaforo;       // default: 100 ms, window events running
};

// Returns the one it replaces; an empty member brings its default back.
AmbienteEnvio defineAmbienteEnvio(AmbienteEnvio ambiente);
QDateTime agoraEnvio();
void esperaEnvio(int segundos);
void pausaSemaforoEnvio();

} // namespace wd::edi
