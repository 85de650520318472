#pragma once

// The serial communications control (MSComm) as the point-of-sale devices
// use it: CommPort, Settings, PortOpen and Output, over Qt Serial Port.
//
// Port n is the device file of the setting COM<n> of section [PortasSerie]
// in the program's configuration file, by default the system's n-th serial
// port (/dev/ttyS<n-1>). A port whose device file does not exist is error
// 8002, when the number is set and when the port opens.
//
// Settings is the text the callers write, "9600,N,8,1": baud rate, parity
// (N, E, O, M or S), data bits (5 to 8) and stop bits (1 or 2; 1.5 cannot be
// set on this system's serial ports and is refused).
//
// Output sends a text's characters as their Windows-1252 bytes and returns
// once they have left for the device, or raises when they have not within
// the time limit ([PortasSerie] TempoLimiteMs, 3000 ms by default); bytes
// still pending then are dropped, so a later write does not carry them.
//
// Every failure raises RtError with the control's own numbers (below) and a
// Portuguese description.

#include <QObject>
#include <QString>

#include <memory>

class QSerialPort;

namespace wd::serial {

namespace mscommerr {
inline constexpr long InvalidPropertyValue = 380;   // a Settings text that cannot be used
inline constexpr long PortOpened = 8000;             // CommPort changed while the port is open
inline constexpr long InvalidPortNumber = 8002;      // no such port
inline constexpr long PortAlreadyOpen = 8005;
inline constexpr long HardwareNotAvailable = 8010;   // the device cannot be opened
inline constexpr long CommStateNotSet = 8015;        // the line settings were not taken
inline constexpr long DeviceNotAvailable = 8017;     // the line is gone while writing
inline constexpr long PortNotOpen = 8018;            // Output on a closed port
inline constexpr long DeviceBusy = 8019;             // bytes not taken within the time limit
} // namespace mscommerr

inline constexpr const char *SeccaoPortas = "PortasSerie";
inline constexpr const char *ValorTempoLimite = "TempoLimiteMs";
inline constexpr int TempoLimitePorOmissao = 3000;

class MSComm : public QObject {
    Q_OBJECT
public:
    explicit MSComm(QObject *parent = nullptr);
    ~MSComm() override;

    int CommPort() const { return m_commPort; }
    void setCommPort(int porta);
    QString Settings() const { return m_settings; }
    void setSettings(const QString &texto);
    bool PortOpen() const;
    void setPortOpen(bool aberta);
    void Output(const QString &texto);

    // The device file of port n as the configuration names it.
    static QString ficheiroDaPorta(int porta);

private:
    struct Linha;
    static Linha leSettings(const QString &texto);
    void aplica(const Linha &linha, const QString &texto);
    void abre();
    void esperaSaida(const QByteArray &bytes);
    [[noreturn]] void falhaEscrita(long numero, const QString &motivo);

    std::unique_ptr<QSerialPort> m_port;
    int m_commPort = 1;
    QString m_settings = QStringLiteral("9600,N,8,1");
};

} // namespace wd::serial
