#pragma once

// A receipt printer on a serial port: lines in three sizes and two colours,
// paper fed and cut, the printer reset, the cash drawer opened and the
// character table chosen. Every printer command is a text the caller sets;
// this class only decides which texts go out, in which order, with which
// line end, and turns 36 accented letters and signs into their bytes in the
// printer's Portuguese code page (860). Each sending member makes one write
// to the serial control the caller hands in and opens: the class never
// opens or closes the port.
//
// A sending member never raises and never waits past the port's time limit:
// the caller's sale goes on. A missing device or one that stops answering
// is told once (see AvisoDispositivo); with no control handed in or the
// port closed nothing is sent and nothing is told.

#include "loyalty/pos/aviso_dispositivo.h"
#include "platform/serial/mscomm.h"

#include <QPointer>
#include <QString>

namespace wd::loyalty {

class CImpressoraTalao {
public:
    CImpressoraTalao();

    // Tipo: 1 small, 2 medium, any other large. Cor: 0 chrCOR0, any other
    // chrCOR1. ComSalto: CR LF at the end, else CR. strLinha is left holding
    // the text whose bytes were sent.
    void ImprimeLinha(QString &strLinha, bool ComSalto, long Tipo, long Cor);
    // The converted line alone: no colour, size or line end.
    void ImprimeLinha_A(QString &strLinha, bool ComSalto, long Tipo, long Cor);
    void CortaPapel();
    void Reset();
    // chrFEEDnLINES and one byte of the count; nothing outside 0 to 255.
    void FeedLinhas(int intLinhas);
    void AbreCaixa();

    void setCtrlInterface(serial::MSComm *ctrl) { m_ctrl = ctrl; }

    QString chrABRIRCAIXA() const { return m_chrABRIRCAIXA; }
    void setChrABRIRCAIXA(const QString &vNewValue) { m_chrABRIRCAIXA = vNewValue; }
    QString chrFEEDnLINES() const { return m_chrFEEDnLINES; }
    void setChrFEEDnLINES(const QString &vNewValue) { m_chrFEEDnLINES = vNewValue; }
    QString chrSMALL_ON() const { return m_chrSMALL_ON; }
    void setChrSMALL_ON(const QString &vNewValue) { m_chrSMALL_ON = vNewValue; }
    QString chrMEDIUM_ON() const { return m_chrMEDIUM_ON; }
    void setChrMEDIUM_ON(const QString &vNewValue) { m_chrMEDIUM_ON = vNewValue; }
    QString chrMEDIUM_OFF() const { return m_chrMEDIUM_OFF; }
    void setChrMEDIUM_OFF(const QString &vNewValue) { m_chrMEDIUM_OFF = vNewValue; }
    QString chrLARGE_ON() const { return m_chrLARGE_ON; }
    void setChrLARGE_ON(const QString &vNewValue) { m_chrLARGE_ON = vNewValue; }
    QString chrLARGE_OFF() const { return m_chrLARGE_OFF; }
    void setChrLARGE_OFF(const QString &vNewValue) { m_chrLARGE_OFF = vNewValue; }
    QString chrRESET() const { return m_chrRESET; }
    void setChrRESET(const QString &vNewValue) { m_chrRESET = vNewValue; }
    QString chrCORTE() const { return m_chrCORTE; }
    void setChrCORTE(const QString &vNewValue) { m_chrCORTE = vNewValue; }
    QString chrCOR0() const { return m_chrCOR0; }
    void setChrCOR0(const QString &vNewValue) { m_chrCOR0 = vNewValue; }
    QString chrCOR1() const { return m_chrCOR1; }
    void setChrCOR1(const QString &vNewValue) { m_chrCOR1 = vNewValue; }

    // The control's CommPort, then its Settings; the second is skipped when
    // the first fails. A port that does not exist, or settings the port
    // cannot take, are told in a message box.
    void SetPortaComm(int intPorta, const QString &strSetting);
    // The caller's sequence that chooses the printer's character table, and CR.
    void SetInternationalCHR(const QString &strConfig);

private:
    static QString ConverteCaracteresImpressora_str(QString &strTexto);
    void envia(const QString &texto);

    QString m_chrABRIRCAIXA, m_chrFEEDnLINES, m_chrSMALL_ON, m_chrMEDIUM_ON, m_chrMEDIUM_OFF, m_chrLARGE_ON,
        m_chrLARGE_OFF, m_chrRESET, m_chrCORTE, m_chrCOR0, m_chrCOR1;
    QPointer<serial::MSComm> m_ctrl;
    pos::AvisoDispositivo m_aviso;
};

} // namespace wd::loyalty
