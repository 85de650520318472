#pragma once

// The loop of the tests' HTTPS fakes: a socket on 127.0.0.1 at a free port,
// a thread that accepts and one thread per connection, which gets a fresh SSL
// of the fake's context (the handshake is the handler's) and is freed and
// closed when the handler returns. Stopping joins every thread.

#include <QtGlobal>

#include <atomic>
#include <chrono>
#include <functional>
#include <mutex>
#include <thread>
#include <vector>

struct ssl_ctx_st;
struct ssl_st;

namespace wd::test {

class LocalTlsServer {
public:
    using Handler = std::function<void(const LocalTlsServer &server, ssl_st *ssl, int fd)>;

    // Owns the context from here on.
    LocalTlsServer(ssl_ctx_st *ctx, Handler handler);
    ~LocalTlsServer();
    LocalTlsServer(const LocalTlsServer &) = delete;
    LocalTlsServer &operator=(const LocalTlsServer &) = delete;

    quint16 port() const { return m_port; }
    bool stopping() const { return m_stop; }
    // Until fd has something to read; false once the server stops or the wait fails.
    bool waitReadable(int fd) const;
    // Sleeps that long, less when the server stops meanwhile.
    void pause(std::chrono::milliseconds duration) const;
    // Ends accepting and waits for every connection's handler; the destructor does it too.
    void stop();

private:
    void acceptConnections();
    void serve(int fd);

    ssl_ctx_st *m_ctx;
    Handler m_handler;
    int m_listener = -1;
    quint16 m_port = 0;
    std::atomic<bool> m_stop{false};
    std::mutex m_mutex;
    std::vector<std::thread> m_connections;
    std::thread m_acceptor;
};

} // namespace wd::test
