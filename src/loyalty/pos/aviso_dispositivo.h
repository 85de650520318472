#pragma once

// How the point-of-sale devices tell a failure of their serial port: a
// port that does not exist as "Porta Inexistente COM -> " and its number, a
// device that stops answering in the device's own words; once, in a
// critical message box and in the error log, until a write succeeds or the
// port is set again. A sale never waits on it: the caller goes on.

#include <QString>

#include <exception>

namespace wd::loyalty::pos {

class AvisoDispositivo {
public:
    // `naoResponde` holds "%1" where the port number goes.
    explicit AvisoDispositivo(QString naoResponde) : m_naoResponde(std::move(naoResponde)) {}

    // The text of a failure of the port numbered `porta`.
    QString texto(const std::exception &falha, int porta) const;
    // Shows the text, and logs it with the port's own description of the
    // failure, unless a failure was told since the last success or setting
    // of the port.
    void falhou(const QString &texto, const QString &detalhe = {});
    void resultou() { m_avisado = false; }

private:
    QString m_naoResponde;
    bool m_avisado = false;
};

// The failure in the error log: the text, and the port's own description.
void registaFalha(const QString &texto, const QString &detalhe);

// "Porta Inexistente COM -> " and the number.
QString portaInexistente(int porta);

} // namespace wd::loyalty::pos
