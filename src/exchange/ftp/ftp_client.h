#pragma once

// The FTP connection of the transfer window: a component created by its
// ProgID, its calls blocking, its events raised on the calling (interface)
// thread while a call runs.

#include "platform/components/component_registry.h"

#include <QString>

namespace wd::exchange {

inline constexpr const char *FtpClientProgId = "FtpClientCtrl.FtpClient";

// What the client tells its owner while a call runs.
class FtpClientEvents {
public:
    virtual ~FtpClientEvents() = default;
    // One entry of a listing; `skip` marks what is not a regular file.
    virtual void ficheiroListado(const QString &name, qint64 size, const QString &date, bool skip) = 0;
    // Bytes of the current file moved so far.
    virtual void progresso(qint64 bytes) = 0;
    // A line of the conversation with the server (never a password).
    virtual void mensagem(int number, const QString &text) = 0;
    // A failed call: its number and a description in Portuguese.
    virtual void erro(int number, const QString &description) = 0;
    // The server closed the control connection.
    virtual void fechaLigacao() = 0;
};

class FtpClient : public components::Component {
public:
    // 0 not connected, 1 connected and idle, 4 a transfer is running.
    enum State { NotConnected = 0, Connected = 1, Transferring = 4 };

    virtual void setEvents(FtpClientEvents *events) = 0;

    virtual void setHost(const QString &host) = 0;
    virtual void setUser(const QString &user) = 0;
    virtual void setPassword(const QString &password) = 0;
    // 0 when logged in with the user and password given.
    virtual int connect() = 0;
    virtual void setRemotePath(const QString &path) = 0;
    virtual void changeFolder(const QString &path) = 0;
    virtual void setListingOption(bool on) = 0;
    // Raises ficheiroListado once per entry before it returns.
    virtual void listFolder(const QString &path, bool details) = 0;
    // Transfers a whole file; progress events on the way. True when done.
    virtual bool getFile(const QString &localFile, const QString &remoteFile) = 0;
    virtual bool putFile(const QString &localFile, const QString &remoteFile) = 0;
    // Bytes the last get or put moved.
    virtual qint64 bytesTransferred() const = 0;
    virtual int state() const = 0;
    // Aborts the running transfer.
    virtual void cancel() = 0;
    virtual void disconnect() = 0;
    // The end of a run: the connection is closed and its resources freed.
    virtual void finalClose() = 0;
};

// The client of the ProgID (error 429 when none is registered).
std::unique_ptr<FtpClient> criaFtpClient();

} // namespace wd::exchange
