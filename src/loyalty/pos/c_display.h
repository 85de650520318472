#pragma once

// A two-line customer display on a serial port: cleared, initialised, a
// text on line 1 or line 2 (unchanged, right-aligned or centred in the
// configured length), any command. The sequences that clear, initialise and
// start and end each line are the caller's texts. Accents are taken off the
// lines. Each write opens the port of the serial control the caller hands
// in, makes one write and closes it.
//
// CLSDisplay and Linha never raise: a missing device or one that stops
// answering is told once (see AvisoDispositivo); with no control handed in
// nothing is sent. InitDisplay and SendCommand raise the failure to the
// caller, with the same text.

#include "loyalty/pos/aviso_dispositivo.h"
#include "platform/serial/mscomm.h"

#include <QPointer>
#include <QString>

namespace wd::loyalty {

class cDisplay {
public:
    cDisplay();

    void setCtrlInterface(serial::MSComm *ctrl) { m_ctrl = ctrl; }
    // CommPort, then Settings, each tried whatever became of the other; a
    // port that does not exist, or settings it cannot take, are told.
    void SetPortaComm(int intPorta, const QString &strSetting);
    void CLSDisplay();
    void InitDisplay();
    // Align: 0 unchanged, 1 right-aligned, any other centred. intLinha: 1
    // line 1, any other line 2. strToPrint is left holding the trimmed text
    // without accents, as its bytes were sent.
    void Linha(QString &strToPrint, long Align, int intLinha);
    void SendCommand(const QString &strCommand);
    void ConfigCLSChar(const QString &strChar) { m_cls = strChar; }
    void ConfigInitDisplayChar(const QString &strChar) { m_init = strChar; }
    void ConfigLinha1IniChar(const QString &strChar) { m_linha1Ini = strChar; }
    void ConfigLinha2IniChar(const QString &strChar) { m_linha2Ini = strChar; }
    void ConfigLinha1FimChar(const QString &strChar) { m_linha1Fim = strChar; }
    void ConfigLinha2FimChar(const QString &strChar) { m_linha2Fim = strChar; }
    // The line length in characters (a 16-bit integer: larger values overflow).
    void ConfigSetComprimentoLinha(int intChars);

    // The text as it goes to a line of length `comprimento`.
    static QString alinha(const QString &texto, long Align, int comprimento);

private:
    static QString RetiraAcentos_str(QString &strTexto);
    // Opens the port, writes, closes it. False when it failed, the failure
    // told; raises it instead when `levanta`.
    bool escreve(const QString &texto, bool levanta);

    qint16 m_comprimento = 0;
    QString m_linha1Ini, m_linha2Ini, m_linha1Fim, m_linha2Fim, m_cls, m_init;
    QPointer<serial::MSComm> m_ctrl;
    pos::AvisoDispositivo m_aviso;
};

} // namespace wd::loyalty
