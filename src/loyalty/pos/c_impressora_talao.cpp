/*
 * Turns printing requests into single writes on a serial control, putting together the command
 * texts that the caller has stored in the setters. Receipt lines go through the code page
 * conversion and are then wrapped in colour and size commands, while cut, reset, feed and drawer
 * commands are sent as they were set. These paths meet in envia, which hands the outcome to
 * m_aviso instead of letting a failure reach the caller. The command texts, the control and an
 * open port must be in place before the first line is printed.
 */
#include "loyalty/pos/c_impressora_talao.h"

#include "platform/runtime/codepage.h"
#include "platform/runtime/rt_error.h"

#include <array>
#include <utility>

namespace wd::loyalty {

namespace {

const QString kTalaoCR = QStringLiteral("\r");
const QString kTalaoCRLF = QStringLiteral("\r\n");

// The 36 letters and signs the printer gets as their code page 860 bytes,
// in the order they are compared.
const std::array<std::pair<char16_t, int>, 36> kCodePage860 = {{
    {u'Ç', 128}, {u'é', 130}, {u'â', 131}, {u'ã', 132}, {u'à', 133}, {u'Á', 134}, {u'ç', 135}, {u'ê', 136},
    {u'Ê', 137}, {u'è', 138}, {u'Í', 139}, {u'Ô', 140}, {u'ì', 141}, {u'Ã', 142}, {u'Â', 143}, {u'É', 144},
    {u'À', 145}, {u'È', 146}, {u'ô', 147}, {u'õ', 148}, {u'ò', 149}, {u'Ú', 150}, {u'ù', 151}, {u'Ì', 152},
    {u'Õ', 153}, {u'Ù', 157}, {u'Ó', 159}, {u'á', 160}, {u'í', 161}, {u'ó', 162}, {u'ú', 163}, {u'ª', 166},
    {u'º', 167}, {u'Ò', 169}, {u'«', 174}, {u'»', 175},
}};

} // namespace

CImpressoraTalao::CImpressoraTalao()
    : m_aviso(QString::fromUtf8("A impressora de talões não responde (COM %1)."))
{
}

// Converts in place and also returns the text. For example 'ç' matches the entry 135 and is
// replaced by the character of byte 135, which the printer reads as ç in its own page. No
// replacement character is itself a letter of the table, so printing the same variable again does
// not translate it twice.
QString CImpressoraTalao::ConverteCaracteresImpressora_str(QString &strTexto)
{
    // Each character of the text stands for one byte on the wire: an
    // entry's byte is kept as the Windows-1252 character of that byte, and
    // the text is left as those bytes read back (a character outside the
    // page went as "?").
    const qsizetype tamanho = strTexto.size();
    for (qsizetype i = 0; i < tamanho; ++i) {
        for (const auto &[letra, byte] : kCodePage860) {
            if (strTexto[i] == QChar(letra)) {
                strTexto[i] = ansi::chr(byte);
                break;
            }
        }
    }
    strTexto = ansi::toUnicode(ansi::fromUnicode(strTexto));
    return strTexto;
}

void CImpressoraTalao::envia(const QString &texto)
{
    // The pointer is a QPointer, so it also reads as null once the control has been destroyed
    // elsewhere.
    if (!m_ctrl)
        return;
    try {
        m_ctrl->Output(texto);
        m_aviso.resultou();
    } catch (const RtError &e) {
        // The port the caller left closed is the caller's business.
        if (e.number() == serial::mscommerr::PortNotOpen)
            return;
        m_aviso.falhou(m_aviso.texto(e, m_ctrl->CommPort()), e.description());
    } catch (const std::exception &e) {
        m_aviso.falhou(m_aviso.texto(e, m_ctrl->CommPort()), QString::fromLocal8Bit(e.what()));
    }
}

void CImpressoraTalao::ImprimeLinha(QString &strLinha, bool ComSalto, long Tipo, long Cor)
{
    const QString &cor = Cor == 0 ? m_chrCOR0 : m_chrCOR1;
    QString antes, depois;
    // The small size has an opening command but no closing one, so depois stays empty for it.
    if (Tipo == 1) {
        antes = m_chrSMALL_ON;
    } else if (Tipo == 2) {
        antes = m_chrMEDIUM_ON;
        depois = m_chrMEDIUM_OFF;
    } else {
        antes = m_chrLARGE_ON;
        depois = m_chrLARGE_OFF;
    }
    // The conversion is applied to the line alone, before it is joined to the commands, so the
    // table never alters command bytes. With Tipo 2, Cor 0 and ComSalto true the write is chrCOR0,
    // chrMEDIUM_ON, the line, chrMEDIUM_OFF and CR LF.
    ConverteCaracteresImpressora_str(strLinha);
    envia(cor + antes + strLinha + depois + (ComSalto ? kTalaoCRLF : kTalaoCR));
}

void CImpressoraTalao::ImprimeLinha_A(QString &strLinha, bool ComSalto, long Tipo, long Cor)
{
    Q_UNUSED(ComSalto)
    Q_UNUSED(Tipo)
    Q_UNUSED(Cor)
    ConverteCaracteresImpressora_str(strLinha);
    envia(strLinha);
}

void CImpressoraTalao::CortaPapel() { envia(m_chrCORTE + kTalaoCR); }

void CImpressoraTalao::Reset() { envia(m_chrRESET + kTalaoCR); }

void CImpressoraTalao::FeedLinhas(int intLinhas)
{
    // The count must fit in one byte: 5 sends the command followed by byte 5, while -1 or 256
    // sends nothing.
    if (intLinhas < 0 || intLinhas > 255)
        return;
    envia(m_chrFEEDnLINES + ansi::chr(intLinhas));
}

void CImpressoraTalao::AbreCaixa() { envia(m_chrABRIRCAIXA); }

void CImpressoraTalao::SetInternationalCHR(const QString &strConfig) { envia(strConfig + kTalaoCR); }

void CImpressoraTalao::SetPortaComm(int intPorta, const QString &strSetting)
{
    m_aviso.resultou();
    if (!m_ctrl)
        return;
    // Two error numbers are told to the user. Another RtError ends the call without a notice, and
    // an exception of a different type passes to the caller.
    try {
        m_ctrl->setCommPort(intPorta);
        m_ctrl->setSettings(strSetting);
    } catch (const RtError &e) {
        if (e.number() == serial::mscommerr::InvalidPortNumber)
            m_aviso.falhou(pos::portaInexistente(intPorta), e.description());
        else if (e.number() == serial::mscommerr::InvalidPropertyValue)
            m_aviso.falhou(e.description());
    }
}

} // namespace wd::loyalty
