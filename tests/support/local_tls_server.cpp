#include "support/local_tls_server.h"

#include <gtest/gtest.h>

#include <openssl/ssl.h>

#include <arpa/inet.h>
#include <csignal>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

namespace wd::test {

LocalTlsServer::LocalTlsServer(ssl_ctx_st *ctx, Handler handler) : m_ctx(ctx), m_handler(std::move(handler))
{
    // A client that gave up must not end the test program when it is written to.
    std::signal(SIGPIPE, SIG_IGN);
    m_listener = ::socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in a{};
    a.sin_family = AF_INET;
    a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    EXPECT_EQ(::bind(m_listener, reinterpret_cast<sockaddr *>(&a), sizeof a), 0);
    EXPECT_EQ(::listen(m_listener, 16), 0);
    socklen_t n = sizeof a;
    ::getsockname(m_listener, reinterpret_cast<sockaddr *>(&a), &n);
    m_port = ntohs(a.sin_port);
    m_acceptor = std::thread([this] { acceptConnections(); });
}

LocalTlsServer::~LocalTlsServer()
{
    stop();
    if (m_ctx)
        SSL_CTX_free(m_ctx);
}

void LocalTlsServer::stop()
{
    m_stop = true;
    if (m_acceptor.joinable())
        m_acceptor.join();
    std::vector<std::thread> connections;
    {
        std::lock_guard<std::mutex> g(m_mutex);
        connections.swap(m_connections);
    }
    for (std::thread &t : connections)
        t.join();
    if (m_listener >= 0) {
        ::close(m_listener);
        m_listener = -1;
    }
}

bool LocalTlsServer::waitReadable(int fd) const
{
    while (!m_stop) {
        pollfd p{fd, POLLIN, 0};
        const int r = ::poll(&p, 1, 50);
        if (r > 0)
            return true;
        if (r < 0)
            return false;
    }
    return false;
}

void LocalTlsServer::pause(std::chrono::milliseconds duration) const
{
    const auto until = std::chrono::steady_clock::now() + duration;
    while (!m_stop && std::chrono::steady_clock::now() < until)
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
}

void LocalTlsServer::acceptConnections()
{
    while (!m_stop) {
        if (!waitReadable(m_listener))
            continue;
        const int fd = ::accept(m_listener, nullptr, nullptr);
        if (fd < 0)
            continue;
        std::lock_guard<std::mutex> g(m_mutex);
        m_connections.emplace_back([this, fd] { serve(fd); });
    }
}

void LocalTlsServer::serve(int fd)
{
    SSL *ssl = SSL_new(m_ctx);
    SSL_set_fd(ssl, fd);
    m_handler(*this, ssl, fd);
    SSL_free(ssl);
    ::close(fd);
}

} // namespace wd::test
