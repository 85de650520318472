// The receipt printer and the customer display on a pseudo-terminal: the
// bytes of every member as the device gets them, the printer's code page 860
// letters, the display's plain letters and alignment, the port opened and
// closed around each display write only; a missing, gone or silent device
// told once without holding the caller.

#include "loyalty/pos/c_display.h"
#include "loyalty/pos/c_impressora_talao.h"

#include "platform/forms/constants.h"
#include "platform/runtime/codepage.h"
#include "platform/runtime/rt_error.h"
#include "support/pty_peer.h"
#include "support/scripted_prompts.h"

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>

#include <functional>

#include <gtest/gtest.h>

namespace wd::test {
namespace {

using loyalty::cDisplay;
using loyalty::CImpressoraTalao;
using serial::MSComm;

constexpr int kPorta = 7;
constexpr int kSemDispositivo = 8;
constexpr int kLigacao = 9; // a link to the device, removed to pull it out
constexpr int kLimiteMs = 250;

QString u8(const char *texto) { return QString::fromUtf8(texto); }
QByteArray bytes(const char *texto, qsizetype n = -1) { return n < 0 ? QByteArray(texto) : QByteArray(texto, n); }

class Dispositivos : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(m_peer.valido());
        configuraPortas({{kPorta, m_peer.escravo()},
                         {kSemDispositivo, QStringLiteral("/dev/nao-existe-wd")},
                         {kLigacao, m_ligacao}},
                        kLimiteMs);
    }
    void TearDown() override
    {
        m_prompts.finish();
        QFile::remove(settings::programConfigFile());
        QFile::remove(m_ligacao);
    }

    // A printer whose every command is a readable token.
    static void comandos(CImpressoraTalao &p)
    {
        p.setChrCOR0(QStringLiteral("<c0>"));
        p.setChrCOR1(QStringLiteral("<c1>"));
        p.setChrSMALL_ON(QStringLiteral("<s>"));
        p.setChrMEDIUM_ON(QStringLiteral("<m>"));
        p.setChrMEDIUM_OFF(QStringLiteral("</m>"));
        p.setChrLARGE_ON(QStringLiteral("<l>"));
        p.setChrLARGE_OFF(QStringLiteral("</l>"));
        p.setChrRESET(QStringLiteral("<r>"));
        p.setChrCORTE(QStringLiteral("<x>"));
        p.setChrFEEDnLINES(QStringLiteral("<f>"));
        p.setChrABRIRCAIXA(QStringLiteral("<a>"));
    }
    // The messages shown so far.
    QStringList mensagens() const
    {
        QStringList out;
        for (const auto &r : m_prompts.records())
            out << r.text;
        return out;
    }

    PtyPeer m_peer;
    ScriptedPrompts m_prompts;
    const QString m_ligacao =
        QDir::tempPath() + QStringLiteral("/wd-display-%1").arg(QCoreApplication::applicationPid());
};

TEST_F(Dispositivos, EveryPrinterMemberSendsItsTextsInOrderInOneWriteOnThePortTheCallerKeepsOpen)
{
    MSComm comm;
    comm.setCommPort(kPorta);
    comm.setPortOpen(true);
    CImpressoraTalao impressora;
    impressora.setCtrlInterface(&comm);
    comandos(impressora);
    EXPECT_EQ(impressora.chrMEDIUM_OFF(), QStringLiteral("</m>"));
    struct Caso {
        const char *nome;
        std::function<void()> chamada;
        QByteArray esperado;
    };
    QString linha;
    const auto imprime = [&](const char *texto, bool salto, long tipo, long cor) {
        return [&, texto, salto, tipo, cor] {
            linha = u8(texto);
            impressora.ImprimeLinha(linha, salto, tipo, cor);
        };
    };
    const QList<Caso> casos = {
        {"small, colour 0, CR LF", imprime("abc", true, 1, 0), bytes("<c0><s>abc\r\n")},
        {"medium, colour 1, CR", imprime("abc", false, 2, 1), bytes("<c1><m>abc</m>\r")},
        {"other size, other colour", imprime("abc", true, 3, 7), bytes("<c1><l>abc</l>\r\n")},
        {"size 0 is large", imprime("abc", false, 0, 0), bytes("<c0><l>abc</l>\r")},
        {"empty line", imprime("", true, 2, 0), bytes("<c0><m></m>\r\n")},
        {"line alone", [&] { linha = QStringLiteral("abc"); impressora.ImprimeLinha_A(linha, true, 2, 1); },
         bytes("abc")},
        {"cut", [&] { impressora.CortaPapel(); }, bytes("<x>\r")},
        {"reset", [&] { impressora.Reset(); }, bytes("<r>\r")},
        {"feed 0", [&] { impressora.FeedLinhas(0); }, bytes("<f>\0", 4)},
        {"feed 255", [&] { impressora.FeedLinhas(255); }, bytes("<f>\xff")},
        {"feed 256", [&] { impressora.FeedLinhas(256); }, QByteArray()},
        {"feed -1", [&] { impressora.FeedLinhas(-1); }, QByteArray()},
        {"drawer", [&] { impressora.AbreCaixa(); }, bytes("<a>")},
        {"character table", [&] { impressora.SetInternationalCHR(QStringLiteral("\x1bR\x0c")); }, bytes("\x1bR\x0c\r")},
    };
    for (const Caso &c : casos) {
        c.chamada();
        EXPECT_EQ(m_peer.recebe(int(c.esperado.size())), c.esperado) << c.nome;
        // The printer never closes the port between its calls.
        EXPECT_FALSE(m_peer.desligado()) << c.nome;
    }
    EXPECT_TRUE(comm.PortOpen());

    // With no command texts: the line and its end only.
    CImpressoraTalao simples;
    simples.setCtrlInterface(&comm);
    linha = QStringLiteral("abc");
    simples.ImprimeLinha(linha, true, 2, 0);
    EXPECT_EQ(m_peer.recebe(5), bytes("abc\r\n"));
    simples.CortaPapel();
    EXPECT_EQ(m_peer.recebe(1), bytes("\r"));
    comm.setPortOpen(false);
    EXPECT_TRUE(mensagens().isEmpty());
}

TEST_F(Dispositivos, ThePrinterGetsItsThirtySixLettersAsCodePage860AndTheRestByWindows1252)
{
    MSComm comm;
    comm.setCommPort(kPorta);
    comm.setPortOpen(true);
    CImpressoraTalao impressora;
    impressora.setCtrlInterface(&comm);
    // The 36 letters in the order compared; their bytes by iconv's IBM860.
    const QString letras = u8("ÇéâãàÁçêÊèÍÔìÃÂÉÀÈôõòÚùÌÕÙÓáíóúªºÒ«»");
    const QByteArray cp860 = QByteArray::fromHex("8082838485868788898a8b8c8d8e8f909192939495969798999d9fa0a1a2"
                                                 "a3a6a7a9aeaf");
    QString linha = letras;
    impressora.ImprimeLinha_A(linha, false, 1, 0);
    EXPECT_EQ(m_peer.recebe(36), cp860);
    // The caller's line holds the text whose Windows-1252 bytes were sent.
    EXPECT_EQ(ansi::fromUnicode(linha), cp860);

    // Letters of no entry go by Windows-1252: ü ñ Î, and Â as 143 within a line.
    linha = u8("üñÎ Âé");
    impressora.ImprimeLinha(linha, false, 1, 0);
    EXPECT_EQ(m_peer.recebe(7), QByteArray::fromHex("fcf1ce208f820d"));
    comm.setPortOpen(false);
}

TEST_F(Dispositivos, TheDisplayOpensWritesAndClosesForEachCallWithItsSequences)
{
    MSComm comm;
    cDisplay display;
    display.setCtrlInterface(&comm);
    display.SetPortaComm(kPorta, QStringLiteral("4800,N,8,2"));
    display.ConfigCLSChar(QStringLiteral("<cls>"));
    display.ConfigInitDisplayChar(QStringLiteral("<ini>"));
    display.ConfigLinha1IniChar(QStringLiteral("<1>"));
    display.ConfigLinha1FimChar(QStringLiteral("</1>"));
    display.ConfigLinha2IniChar(QStringLiteral("<2>"));
    display.ConfigLinha2FimChar(QStringLiteral("</2>"));
    display.ConfigSetComprimentoLinha(20);
    struct Caso {
        const char *nome;
        std::function<void()> chamada;
        QByteArray esperado;
    };
    QString texto;
    const auto linha = [&](const char *t, long alinhamento, int n) {
        return [&, t, alinhamento, n] {
            texto = u8(t);
            display.Linha(texto, alinhamento, n);
        };
    };
    const QList<Caso> casos = {
        {"clear", [&] { display.CLSDisplay(); }, bytes("<cls>")},
        {"initialise", [&] { display.InitDisplay(); }, bytes("<ini>")},
        {"command", [&] { display.SendCommand(QStringLiteral("\x1b@")); }, bytes("\x1b@")},
        {"line 1 unchanged", linha("  Total  ", 0, 1), bytes("<1>Total</1>")},
        {"line 2 right", linha("Total", 1, 2), bytes("<2>               Total</2>")},
        {"line 0 is line 2", linha("abc", 0, 0), bytes("<2>abc</2>")},
        {"line 7 is line 2", linha("abc", 0, 7), bytes("<2>abc</2>")},
        {"centred 17", linha("12345678901234567", 2, 1), bytes("<1>  12345678901234567</1>")},
        {"centred 15", linha("123456789012345", 5, 1), bytes("<1>  123456789012345</1>")},
        {"centred 13", linha("1234567890123", 2, 1), bytes("<1>    1234567890123</1>")},
        {"centred 19", linha("1234567890123456789", 2, 1), bytes("<1>1234567890123456789</1>")},
        {"longer, whole", linha("1234567890123456789012", 2, 1), bytes("<1>1234567890123456789012</1>")},
    };
    for (const Caso &c : casos) {
        c.chamada();
        EXPECT_EQ(m_peer.recebe(int(c.esperado.size())), c.esperado) << c.nome;
        // Closed after each call: the device sees the hang-up.
        EXPECT_TRUE(m_peer.desligado()) << c.nome;
    }
    EXPECT_FALSE(comm.PortOpen());
    // The port and settings as the caller gave them (the port restores the
    // line's own on each close).
    EXPECT_EQ(comm.CommPort(), kPorta);
    EXPECT_EQ(comm.Settings(), QStringLiteral("4800,N,8,2"));
    EXPECT_TRUE(mensagens().isEmpty());
}

TEST_F(Dispositivos, TheDisplayGetsPlainLettersTrimmedAndAlignedAsConfigured)
{
    MSComm comm;
    comm.setCommPort(kPorta);
    cDisplay display;
    display.setCtrlInterface(&comm);
    // The 30 entries, and Â â ª º ü that stay (by Windows-1252).
    QString texto = u8(" ÃãÇçÁáÀàÈèêÊÉéÌìÍíÙùÚúÓóÕõÔôÒò Ââªºü ");
    display.Linha(texto, 0, 1);
    const QByteArray esperado = QByteArray("AaCcAaAaEeeEEeIiIiUuUuOoOoOoOo ") + QByteArray::fromHex("c2e2aabafc");
    EXPECT_EQ(m_peer.recebe(int(esperado.size())), esperado);
    EXPECT_EQ(ansi::fromUnicode(texto), esperado);
    // No line length set: right and centred are unchanged.
    for (long alinhamento : {1L, 2L}) {
        texto = QStringLiteral("Ola");
        display.Linha(texto, alinhamento, 1);
        EXPECT_EQ(m_peer.recebe(3), bytes("Ola")) << alinhamento;
    }
    EXPECT_EQ(cDisplay::alinha(QStringLiteral("ab"), 1, 0), QStringLiteral("ab"));
    // The free width's halves to even: 1 -> 0, 3 -> 2, 5 -> 2, 7 -> 4.
    for (const auto &[livre, espacos] : {std::pair{1, 0}, {3, 2}, {5, 2}, {7, 4}})
        EXPECT_EQ(cDisplay::alinha(QStringLiteral("x"), 2, 1 + livre), QString(espacos, u' ') + u'x') << livre;
    // No sequences: the aligned text alone, and an empty clear.
    display.CLSDisplay();
    EXPECT_EQ(m_peer.recebe(), QByteArray());
    EXPECT_TRUE(m_peer.desligado());
    EXPECT_THROW(display.ConfigSetComprimentoLinha(40000), RtError);
}

TEST_F(Dispositivos, WithNoControlNothingIsSentAndNothingBreaks)
{
    CImpressoraTalao impressora;
    comandos(impressora);
    QString linha = u8("Olá");
    impressora.ImprimeLinha(linha, true, 1, 0);
    impressora.CortaPapel();
    impressora.FeedLinhas(3);
    impressora.AbreCaixa();
    impressora.SetPortaComm(kPorta, QStringLiteral("9600,N,8,1"));
    cDisplay display;
    display.SetPortaComm(kPorta, QStringLiteral("9600,N,8,1"));
    display.CLSDisplay();
    linha = QStringLiteral("x");
    display.Linha(linha, 0, 1);
    // These two pass their failure on.
    EXPECT_THROW(display.InitDisplay(), RtError);
    EXPECT_THROW(display.SendCommand(QStringLiteral("x")), RtError);
    EXPECT_EQ(m_peer.recebe(), QByteArray());
    // The printer on a port its caller left closed sends nothing, tells nothing.
    MSComm fechada;
    fechada.setCommPort(kPorta);
    impressora.setCtrlInterface(&fechada);
    impressora.AbreCaixa();
    EXPECT_EQ(m_peer.recebe(), QByteArray());
    EXPECT_TRUE(mensagens().isEmpty());
}

TEST_F(Dispositivos, AMissingPortIsToldOnceUntilThePortIsSetAgain)
{
    MSComm comm;
    CImpressoraTalao impressora;
    impressora.setCtrlInterface(&comm);
    const QString inexistente = QStringLiteral("Porta Inexistente COM -> 8");
    m_prompts.expectMessage(inexistente, [](const forms::Prompt &p) {
        EXPECT_EQ(p.style & 0x70, forms::vbCritical);
        return forms::vbOK;
    });
    impressora.SetPortaComm(kSemDispositivo, QStringLiteral("9600,N,8,1"));
    EXPECT_EQ(mensagens(), QStringList{inexistente});
    // Settings the port cannot take are told too.
    m_prompts.expectMessage(QStringLiteral("1.5"), forms::vbOK);
    impressora.SetPortaComm(kPorta, QStringLiteral("9600,N,8,1.5"));
    EXPECT_EQ(mensagens().size(), 2);

    // The display: a port set that does not exist is told; one whose device
    // goes away after it was set is told at the first write, once; its
    // raising members carry the text.
    cDisplay display;
    MSComm commDisplay;
    display.setCtrlInterface(&commDisplay);
    m_prompts.expectMessage(inexistente, forms::vbOK);
    display.SetPortaComm(kSemDispositivo, QStringLiteral("9600,N,8,1"));
    ASSERT_TRUE(QFile::link(m_peer.escravo(), m_ligacao));
    display.SetPortaComm(kLigacao, QStringLiteral("9600,N,8,1"));
    ASSERT_TRUE(QFile::remove(m_ligacao));
    const QString semLigacao = QStringLiteral("Porta Inexistente COM -> 9");
    m_prompts.expectMessage(semLigacao, forms::vbOK);
    QString linha = QStringLiteral("x");
    display.Linha(linha, 0, 1);
    display.CLSDisplay();
    EXPECT_EQ(mensagens(), (QStringList{inexistente, mensagens().value(1), inexistente, semLigacao}));
    try {
        display.SendCommand(QStringLiteral("x"));
        ADD_FAILURE() << "SendCommand did not raise";
    } catch (const RtError &e) {
        EXPECT_EQ(e.description(), semLigacao);
    }
    EXPECT_EQ(mensagens().size(), 4);
    EXPECT_EQ(m_peer.recebe(), QByteArray());
}

TEST_F(Dispositivos, ADisplayWhoseDeviceGoesAwayOrRefusesItsSettingsIsToldOnce)
{
    MSComm comm;
    cDisplay display;
    display.setCtrlInterface(&comm);
    display.SetPortaComm(kPorta, QStringLiteral("9600,N,8,1"));
    QString linha = QStringLiteral("antes");
    display.Linha(linha, 0, 1);
    EXPECT_EQ(m_peer.recebe(5), bytes("antes"));
    // Settings the device does not take: it does not answer as asked.
    display.SetPortaComm(kPorta, QStringLiteral("9600,E,7,1"));
    m_prompts.expectMessage(u8("O display não responde (COM 7)."), forms::vbOK);
    display.Linha(linha, 0, 1);
    display.CLSDisplay();
    EXPECT_EQ(mensagens().size(), 1);
    EXPECT_EQ(m_peer.recebe(), QByteArray());
    // The device is pulled out: its port is gone.
    display.SetPortaComm(kPorta, QStringLiteral("9600,N,8,1"));
    m_peer.fecha();
    m_prompts.expectMessage(QStringLiteral("Porta Inexistente COM -> 7"), forms::vbOK);
    QElapsedTimer relogio;
    relogio.start();
    linha = QStringLiteral("depois");
    display.Linha(linha, 0, 1);
    display.CLSDisplay();
    EXPECT_THROW(display.InitDisplay(), RtError);
    EXPECT_LT(relogio.elapsed(), 3 * kLimiteMs + 1500);
    EXPECT_EQ(mensagens().size(), 2);
    EXPECT_FALSE(comm.PortOpen());
}

TEST_F(Dispositivos, AGoneOrSilentPrinterIsToldOnceAndHoldsNobodyPastTheLimit)
{
    MSComm comm;
    comm.setCommPort(kPorta);
    comm.setPortOpen(true);
    CImpressoraTalao impressora;
    impressora.setCtrlInterface(&comm);
    const QString naoResponde = u8("A impressora de talões não responde (COM 7).");
    m_prompts.expectMessage(naoResponde, forms::vbOK);
    // Nobody reads while a long text goes out.
    QElapsedTimer relogio;
    relogio.start();
    QString longa(1 << 20, u'x');
    impressora.ImprimeLinha_A(longa, false, 1, 0);
    EXPECT_LT(relogio.elapsed(), kLimiteMs + 1500);
    EXPECT_EQ(mensagens(), QStringList{naoResponde});
    // A success quiets it; the next failure is told again, once.
    m_peer.recebe();
    impressora.AbreCaixa();
    m_peer.recebe();
    m_peer.fecha();
    m_prompts.expectMessage(naoResponde, forms::vbOK);
    relogio.restart();
    impressora.CortaPapel();
    impressora.Reset();
    QString linha = QStringLiteral("abc");
    impressora.ImprimeLinha(linha, true, 1, 0);
    EXPECT_LT(relogio.elapsed(), 3 * kLimiteMs + 1500);
    EXPECT_EQ(mensagens().size(), 2);
    comm.setPortOpen(false);
}

} // namespace
} // namespace wd::test
