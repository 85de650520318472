/*
 * Answers image requests over local HTTP and keeps a list of the paths asked for. Each new
 * connection is wired to a reader that collects bytes per socket, cuts them into requests at the
 * blank line, notes the path and writes the same image back. It all runs on Qt signals, so a test
 * must let events run before it looks at the list.
 */
#pragma once

// A tile server on 127.0.0.1 for the map's tests: every GET gets one small
// PNG (or, when mudo, no answer at all); the request paths are counted.

#include <QBuffer>
#include <QByteArray>
#include <QImage>
#include <QList>
#include <QPointer>
#include <QStringList>
#include <QTcpServer>
#include <QTcpSocket>

namespace mapa_test {

class ServidorMosaicos : public QObject {
public:
    explicit ServidorMosaicos(bool mudo = false) : m_mudo(mudo)
    {
        QImage mosaico(256, 256, QImage::Format_RGB32);
        mosaico.fill(QColor(0xC8, 0xE0, 0xB0));
        for (int i = 0; i < 256; ++i) {
            mosaico.setPixel(i, 0, qRgb(0x60, 0x80, 0x60));
            mosaico.setPixel(0, i, qRgb(0x60, 0x80, 0x60));
        }
        QBuffer b(&m_png);
        b.open(QIODevice::WriteOnly);
        mosaico.save(&b, "PNG");
        // Port 0 lets the system pick a free port; modelo reads back the one it got.
        m_servidor.listen(QHostAddress::LocalHost, 0);
        connect(&m_servidor, &QTcpServer::newConnection, this, [this] {
            while (QTcpSocket *s = m_servidor.nextPendingConnection()) {
                m_ligacoes << s;
                connect(s, &QTcpSocket::readyRead, this, [this, s] { le(*s); });
            }
        });
    }
    // The sockets are cut while the members that le uses still exist; QPointer skips those already
    // deleted.
    ~ServidorMosaicos() override
    {
        for (const QPointer<QTcpSocket> &s : m_ligacoes)
            if (s)
                s->abort();
    }

    QString modelo() const
    {
        return QStringLiteral("http://127.0.0.1:%1/{type}/{z}/{x}/{y}.png").arg(m_servidor.serverPort());
    }
    const QStringList &pedidos() const { return m_pedidos; }

private:
    void le(QTcpSocket &s)
    {
        QByteArray &recebido = m_recebido[&s];
        recebido += s.readAll();
        // One read may hold half a request or several, so the loop takes out complete headers and
        // leaves the rest for the next readyRead.
        while (true) {
            const qsizetype fim = recebido.indexOf("\r\n\r\n");
            if (fim < 0)
                return;
            const QByteArray cabecalho = recebido.left(fim);
            recebido.remove(0, fim + 4);
            // The path is the second word: "GET /a/1/2/3.png HTTP/1.1" gives "/a/1/2/3.png". It is
            // noted before the mute check, so unanswered requests count too.
            m_pedidos << QString::fromLatin1(cabecalho.split(' ').value(1));
            if (m_mudo)
                continue;
            s.write("HTTP/1.1 200 OK\r\nContent-Type: image/png\r\nContent-Length: " + QByteArray::number(m_png.size()) +
                    "\r\n\r\n" + m_png);
        }
    }

    bool m_mudo;
    QByteArray m_png;
    QTcpServer m_servidor;
    QList<QPointer<QTcpSocket>> m_ligacoes;
    QHash<QTcpSocket *, QByteArray> m_recebido;
    QStringList m_pedidos;
};

} // namespace mapa_test
