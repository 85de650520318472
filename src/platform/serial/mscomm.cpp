/*
 * Drives a serial port through Qt for callers that expect each operation to finish before it
 * returns. A settings text is parsed into a Linha before the port is touched, then applied to the
 * open port; the stored text changes only once that has worked. The port number can change only
 * while the port is closed, and opening reads the configured device file anew. Writing blocks
 * until Qt's buffer and the system's queue are both empty or the time limit passes. Failures raise
 * RtError after the port's own error state has been cleared where it was set.
 */
#include "platform/serial/mscomm.h"

#include "platform/runtime/codepage.h"
#include "platform/runtime/rt_error.h"
#include "platform/settings/config_file.h"

#include <QDeadlineTimer>
#include <QFileInfo>
#include <QSerialPort>
#include <QStringList>
#include <QThread>

#include <algorithm>

#include <sys/ioctl.h>

namespace wd::serial {

// Defined here so that the header needs no Qt Serial Port types. leSettings() sets all four
// fields.
struct MSComm::Linha {
    qint32 baud = 9600;
    QSerialPort::Parity paridade = QSerialPort::NoParity;
    QSerialPort::DataBits bits = QSerialPort::Data8;
    QSerialPort::StopBits paragem = QSerialPort::OneStop;
};

namespace {

QString valorPortas(const QString &chave)
{
    return settings::configValue(settings::programConfigFile(), QLatin1String(SeccaoPortas), chave)
        .value_or(QString());
}

// Read from the configuration on each call. A missing, non-numeric, zero or negative value gives
// the default, so 0 does not switch the limit off.
int tempoLimiteMs()
{
    bool ok = false;
    const int ms = valorPortas(QLatin1String(ValorTempoLimite)).toInt(&ok);
    return ok && ms > 0 ? ms : TempoLimitePorOmissao;
}

[[noreturn]] void settingsInvalidos(const QString &texto)
{
    throw RtError(mscommerr::InvalidPropertyValue,
                  QString::fromUtf8("Definição da porta série inválida: \"%1\" (velocidade, paridade N, E, O, M ou S, "
                                    "bits de dados de 5 a 8 e bits de paragem 1 ou 2, como \"9600,N,8,1\").")
                      .arg(texto));
}

// Serves both as the configuration key and as the port's name in messages.
QString nomeDaPorta(int porta) { return QStringLiteral("COM%1").arg(porta); }

} // namespace

MSComm::MSComm(QObject *parent) : QObject(parent), m_port(std::make_unique<QSerialPort>()) {}

// Must stay in this file: the header only declares QSerialPort, and unique_ptr needs the complete
// type to delete it.
MSComm::~MSComm() = default;

QString MSComm::ficheiroDaPorta(int porta)
{
    const QString configurada = valorPortas(nomeDaPorta(porta)).trimmed();
    // Port numbers start at 1 and the system's devices at 0, so port 1 is /dev/ttyS0 unless
    // configured. A value of blanks counts as not configured.
    return configurada.isEmpty() ? QStringLiteral("/dev/ttyS%1").arg(porta - 1) : configurada;
}

// The number is stored only after both tests pass, so a refused one leaves the previous port
// selected. While the port is open even the same number is refused.
void MSComm::setCommPort(int porta)
{
    if (m_port->isOpen())
        throw RtError(mscommerr::PortOpened, QString::fromUtf8("Operação inválida com a porta aberta."));
    if (porta < 1 || porta > 255 || !QFileInfo::exists(ficheiroDaPorta(porta)))
        throw RtError(mscommerr::InvalidPortNumber, QString::fromUtf8("Número de porta inválido: %1.").arg(porta));
    m_commPort = porta;
}

// Needs exactly four parts, with blanks around them and either letter case allowed: "9600, n, 8,
// 1" is accepted. It changes no state, so callers can parse before they touch the port. Any
// positive baud rate passes here; whether the device takes it shows in aplica().
MSComm::Linha MSComm::leSettings(const QString &texto)
{
    const QStringList partes = texto.split(u',');
    if (partes.size() != 4)
        settingsInvalidos(texto);
    Linha linha;
    bool ok = false;
    linha.baud = partes[0].trimmed().toInt(&ok);
    if (!ok || linha.baud <= 0)
        settingsInvalidos(texto);
    const QString paridade = partes[1].trimmed().toUpper();
    static const QList<std::pair<QString, QSerialPort::Parity>> paridades = {
        {QStringLiteral("N"), QSerialPort::NoParity},   {QStringLiteral("E"), QSerialPort::EvenParity},
        {QStringLiteral("O"), QSerialPort::OddParity},  {QStringLiteral("M"), QSerialPort::MarkParity},
        {QStringLiteral("S"), QSerialPort::SpaceParity}};
    const auto p = std::find_if(paridades.begin(), paridades.end(), [&](const auto &e) { return e.first == paridade; });
    if (p == paridades.end())
        settingsInvalidos(texto);
    linha.paridade = p->second;
    const int bits = partes[2].trimmed().toInt(&ok);
    if (!ok || bits < 5 || bits > 8)
        settingsInvalidos(texto);
    // The cast holds because the values of QSerialPort::DataBits from Data5 to Data8 are the
    // numbers 5 to 8.
    linha.bits = static_cast<QSerialPort::DataBits>(bits);
    const QString paragem = partes[3].trimmed();
    // A stop-bit value the text format knows but this system cannot set gets its own message,
    // under the same error number.
    if (paragem == QLatin1String("1.5"))
        throw RtError(mscommerr::InvalidPropertyValue,
                      QString::fromUtf8("As portas série deste sistema não aceitam 1,5 bits de paragem (\"%1\"): "
                                        "indique 1 ou 2.")
                          .arg(texto));
    if (paragem != QLatin1String("1") && paragem != QLatin1String("2"))
        settingsInvalidos(texto);
    linha.paragem = paragem == QLatin1String("1") ? QSerialPort::OneStop : QSerialPort::TwoStop;
    return linha;
}

void MSComm::setSettings(const QString &texto)
{
    // Parsed first, so a bad text raises before the port or the stored settings change. With the
    // port closed the text is just kept until abre() applies it.
    const Linha linha = leSettings(texto);
    if (m_port->isOpen()) {
        try {
            aplica(linha, texto);
        } catch (...) {
            // The line goes back to the settings it had.
            try {
                // m_settings still holds the old text here. A failure to restore is swallowed so
                // that the caller gets the error that refused the new settings.
                aplica(leSettings(m_settings), m_settings);
            } catch (...) {
            }
            throw;
        }
    }
    m_settings = texto;
}

void MSComm::aplica(const Linha &linha, const QString &texto)
{
    // Stops at the first setting refused, which can leave the earlier ones already changed;
    // setSettings() then restores the old line, and abre() closes the port.
    const bool ok = m_port->setBaudRate(linha.baud) && m_port->setParity(linha.paridade)
                    && m_port->setDataBits(linha.bits) && m_port->setStopBits(linha.paragem)
                    && m_port->setFlowControl(QSerialPort::NoFlowControl);
    if (!ok) {
        // The reason must be read before clearError(), which resets it.
        const QString motivo = m_port->errorString();
        m_port->clearError();
        throw RtError(mscommerr::CommStateNotSet,
                      QString::fromUtf8("A porta %1 não aceitou a definição \"%2\": %3")
                          .arg(nomeDaPorta(m_commPort), texto, motivo));
    }
}

bool MSComm::PortOpen() const { return m_port->isOpen(); }

// Closing a closed port does nothing, but opening an open one raises 8005.
void MSComm::setPortOpen(bool aberta)
{
    if (!aberta) {
        if (m_port->isOpen())
            m_port->close();
        return;
    }
    if (m_port->isOpen())
        throw RtError(mscommerr::PortAlreadyOpen, QString::fromUtf8("A porta %1 já está aberta.").arg(nomeDaPorta(m_commPort)));
    abre();
}

void MSComm::abre()
{
    const QString ficheiro = ficheiroDaPorta(m_commPort);
    // Checked again although setCommPort() did so: the device or the configuration may have
    // changed since, and the initial port 1 was not checked at all.
    if (!QFileInfo::exists(ficheiro))
        throw RtError(mscommerr::InvalidPortNumber,
                      QString::fromUtf8("Número de porta inválido: %1.").arg(m_commPort));
    const Linha linha = leSettings(m_settings);
    m_port->setPortName(ficheiro);
    if (!m_port->open(QIODevice::ReadWrite)) {
        // The device can still vanish between the check above and the open; that counts as a wrong
        // port number, and other causes as hardware not available.
        const bool semPorta = m_port->error() == QSerialPort::DeviceNotFoundError;
        const QString motivo = m_port->errorString();
        m_port->clearError();
        if (semPorta)
            throw RtError(mscommerr::InvalidPortNumber,
                          QString::fromUtf8("Número de porta inválido: %1.").arg(m_commPort));
        throw RtError(mscommerr::HardwareNotAvailable,
                      QString::fromUtf8("Não foi possível abrir a porta %1 (%2): %3")
                          .arg(nomeDaPorta(m_commPort), ficheiro, motivo));
    }
    try {
        aplica(linha, m_settings);
    } catch (...) {
        // A port that refuses its settings does not stay open, so PortOpen() is false after any
        // error raised here.
        m_port->close();
        throw;
    }
}

void MSComm::Output(const QString &texto)
{
    if (!m_port->isOpen())
        throw RtError(mscommerr::PortNotOpen,
                      QString::fromUtf8("A porta %1 não está aberta.").arg(nomeDaPorta(m_commPort)));
    esperaSaida(ansi::fromUnicode(texto));
}

void MSComm::esperaSaida(const QByteArray &bytes)
{
    // One deadline covers both waits below. At 9600,N,8,1 a character takes 10 bits on the line,
    // so the default 3000 ms is enough for about 2880 bytes.
    const QDeadlineTimer prazo(tempoLimiteMs());
    if (m_port->write(bytes) != bytes.size())
        falhaEscrita(mscommerr::DeviceNotAvailable, m_port->errorString());
    // Qt keeps what it has not written yet in its own buffer: a close would
    // drop it. Then the system's queue, which a close may drop as well.
    while (m_port->bytesToWrite() > 0) {
        // The limit is positive, so the time left runs down to 0 and is not -1, which Qt would
        // take as waiting without end.
        if (!m_port->waitForBytesWritten(int(prazo.remainingTime()))) {
            // A timeout, or no error at all, means the device is merely slow and gives 8019; other
            // errors mean the line is gone and give 8017.
            if (m_port->error() != QSerialPort::NoError && m_port->error() != QSerialPort::TimeoutError)
                falhaEscrita(mscommerr::DeviceNotAvailable, m_port->errorString());
            falhaEscrita(mscommerr::DeviceBusy, QString());
        }
        if (m_port->error() != QSerialPort::NoError)
            falhaEscrita(mscommerr::DeviceNotAvailable, m_port->errorString());
    }
    int naFila = 0;
    // TIOCOUTQ gives the bytes still in the system's output queue. Nothing signals when it
    // empties, so it is polled every 2 ms; a query that fails ends the wait.
    while (::ioctl(int(m_port->handle()), TIOCOUTQ, &naFila) == 0 && naFila > 0) {
        if (prazo.hasExpired())
            falhaEscrita(mscommerr::DeviceBusy, QString());
        QThread::msleep(2);
    }
}

void MSComm::falhaEscrita(long numero, const QString &motivo)
{
    // Drops the bytes still pending, so that the next Output does not send them first. The port
    // stays open.
    m_port->clear(QSerialPort::Output);
    // esperaSaida() tests error() even after a successful wait, so an error left here would fail
    // the next write. The reason reached this method as its own text and is not affected.
    m_port->clearError();
    const QString porta = nomeDaPorta(m_commPort);
    if (numero == mscommerr::DeviceBusy)
        throw RtError(numero, QString::fromUtf8("A porta %1 não enviou os dados dentro do tempo limite (%2 ms).")
                                  .arg(porta)
                                  .arg(tempoLimiteMs()));
    throw RtError(numero, QString::fromUtf8("A porta %1 deixou de responder: %2").arg(porta, motivo));
}

} // namespace wd::serial
