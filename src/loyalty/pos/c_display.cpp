/*
 * Sends text and commands to a customer display over a serial port, which escreve opens and closes
 * around each write. The lines and the clearing go out quietly, with a failure told once through
 * m_aviso; InitDisplay and SendCommand raise it to the caller. Linha first makes the text plain,
 * then aligns it and wraps it in the start and end codes of its line.
 */
#include "loyalty/pos/c_display.h"

#include "core/text/vb_text.h"
#include "platform/runtime/codepage.h"
#include "platform/runtime/rt_error.h"

#include <array>
#include <limits>
#include <utility>

namespace wd::loyalty {

namespace {

// The 30 accented letters the display gets plain, in the order they are compared.
const std::array<std::pair<char16_t, char16_t>, 30> kSemAcento = {{
    {u'Ã', u'A'}, {u'ã', u'a'}, {u'Ç', u'C'}, {u'ç', u'c'}, {u'Á', u'A'}, {u'á', u'a'}, {u'À', u'A'}, {u'à', u'a'},
    {u'È', u'E'}, {u'è', u'e'}, {u'ê', u'e'}, {u'Ê', u'E'}, {u'É', u'E'}, {u'é', u'e'}, {u'Ì', u'I'}, {u'ì', u'i'},
    {u'Í', u'I'}, {u'í', u'i'}, {u'Ù', u'U'}, {u'ù', u'u'}, {u'Ú', u'U'}, {u'ú', u'u'}, {u'Ó', u'O'}, {u'ó', u'o'},
    {u'Õ', u'O'}, {u'õ', u'o'}, {u'Ô', u'O'}, {u'ô', u'o'}, {u'Ò', u'O'}, {u'ò', u'o'},
}};

} // namespace

cDisplay::cDisplay() : m_aviso(QStringLiteral("O display não responde (COM %1).")) {}

void cDisplay::ConfigSetComprimentoLinha(int intChars)
{
    // The width is kept in 16 bits; a larger number would be cut to a wrong one without this test.
    if (intChars < std::numeric_limits<qint16>::min() || intChars > std::numeric_limits<qint16>::max())
        throw RtError::standard(rterr::Overflow);
    m_comprimento = qint16(intChars);
}

// Changes the caller's string in place and also returns it. Each letter is swapped for one letter,
// so the length stays.
QString cDisplay::RetiraAcentos_str(QString &strTexto)
{
    const qsizetype tamanho = strTexto.size();
    for (qsizetype i = 0; i < tamanho; ++i) {
        for (const auto &[acentuada, simples] : kSemAcento) {
            if (strTexto[i] == QChar(acentuada)) {
                strTexto[i] = QChar(simples);
                break;
            }
        }
    }
    return strTexto;
}

// 0 is left, 1 is right and other values centre. Spaces go only in front, and a text longer than
// the width is not cut.
QString cDisplay::alinha(const QString &texto, long Align, int comprimento)
{
    const int livre = comprimento - int(texto.size());
    if (Align == 0 || livre <= 0)
        return texto;
    if (Align == 1)
        return QString(livre, u' ') + texto;
    // Half the free width, a half going to the even neighbour.
    int frente = livre / 2;
    // With 7 free, 3 becomes 4; with 5 free, 2 stays.
    if (livre % 2 == 1 && frente % 2 == 1)
        ++frente;
    return QString(frente, u' ') + texto;
}

bool cDisplay::escreve(const QString &texto, bool levanta)
{
    if (!m_ctrl) {
        if (levanta)
            throw RtError::standard(rterr::ObjectVariableNotSet);
        return false;
    }
    try {
        m_ctrl->setPortOpen(true);
        try {
            m_ctrl->Output(texto);
        } catch (...) {
            // A failure to close is dropped here so that the throw below passes on the write's own
            // error.
            try {
                m_ctrl->setPortOpen(false);
            } catch (...) {
            }
            throw;
        }
        m_ctrl->setPortOpen(false);
        // Only after the close, so a failing close counts as a failure too.
        m_aviso.resultou();
        return true;
    } catch (const std::exception &e) {
        const auto *erro = dynamic_cast<const RtError *>(&e);
        const QString aviso = m_aviso.texto(e, m_ctrl->CommPort());
        const QString detalhe = erro ? erro->description() : QString::fromLocal8Bit(e.what());
        // Raising callers get a log entry at each failure and no message box.
        if (levanta) {
            pos::registaFalha(aviso, detalhe);
            throw RtError(erro ? erro->number() : 0, aviso);
        }
        m_aviso.falhou(aviso, detalhe);
        return false;
    }
}

void cDisplay::SetPortaComm(int intPorta, const QString &strSetting)
{
    // Cleared first, so a failure of the new port is told even if the old one's was. If both
    // settings below fail, only the first is told.
    m_aviso.resultou();
    if (!m_ctrl)
        return;
    try {
        m_ctrl->setCommPort(intPorta);
    } catch (const RtError &e) {
        if (e.number() == serial::mscommerr::InvalidPortNumber)
            m_aviso.falhou(pos::portaInexistente(intPorta), e.description());
    }
    try {
        m_ctrl->setSettings(strSetting);
    } catch (const RtError &e) {
        if (e.number() == serial::mscommerr::InvalidPropertyValue)
            m_aviso.falhou(e.description());
    }
}

void cDisplay::CLSDisplay() { escreve(m_cls, false); }

void cDisplay::InitDisplay() { escreve(m_init, true); }

void cDisplay::SendCommand(const QString &strCommand) { escreve(strCommand, true); }

void cDisplay::Linha(QString &strToPrint, long Align, int intLinha)
{
    RetiraAcentos_str(strToPrint);
    // The round trip through the code page comes before aligning, so the padding is counted on the
    // characters that will be sent.
    strToPrint = ansi::toUnicode(ansi::fromUnicode(text::trimSpaces(strToPrint)));
    const QString alinhado = alinha(strToPrint, Align, m_comprimento);
    if (intLinha == 1)
        escreve(m_linha1Ini + alinhado + m_linha1Fim, false);
    else
        escreve(m_linha2Ini + alinhado + m_linha2Fim, false);
}

} // namespace wd::loyalty
