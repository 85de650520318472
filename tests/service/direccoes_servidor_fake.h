#pragma once

// A web directions service on 127.0.0.1 for the tests: HTTPS with the test
// CA's certificate for 127.0.0.1, every GET recorded (path and query as sent)
// and given the one answer the test sets, late when it asks.

#include <QByteArray>
#include <QString>
#include <QStringList>

#include <memory>

namespace direccoes_test {

class ServidorDireccoesFake {
public:
    struct Resposta {
        int estado = 200;
        QByteArray corpo;
        int atrasoMs = 0;
    };
    // The certificate of the test CA unless another one is given.
    ServidorDireccoesFake();
    ServidorDireccoesFake(const QString &certificado, const QString &chave);
    ~ServidorDireccoesFake();
    ServidorDireccoesFake(const ServidorDireccoesFake &) = delete;
    ServidorDireccoesFake &operator=(const ServidorDireccoesFake &) = delete;

    quint16 porta() const;
    QString endereco() const; // https://127.0.0.1:<porta>
    void responde(Resposta resposta);
    QStringList pedidos() const;

    struct Estado;

private:
    std::shared_ptr<Estado> m_estado;
};

// An answer with one leg of that distance in metres and that start.
QByteArray respostaComPerna(const QString &metros, const QString &latitude = QStringLiteral("38.7223"),
                            const QString &longitude = QStringLiteral("-9.1393"));

// Writes the [Direccoes] section of the program's configuration file
// (owner-only): that base address, the test key, the test CA trusted.
inline constexpr const char *ChaveTeste = "Chave-Secreta/+=&1";
void escreveDefinicoesDireccoes(const QString &endereco, int tempoLimiteMs = 5000);
void apagaDefinicoesDireccoes();

// The value of one key of a recorded request's query, percent-decoded.
QString valorDoPedido(const QString &pedido, const QString &chave);
// The keys of the query in order.
QStringList chavesDoPedido(const QString &pedido);

} // namespace direccoes_test
