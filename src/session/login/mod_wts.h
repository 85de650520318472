#pragma once

// The names of the current session that the login window uses under Windows
// authentication. On this platform the session's user is the operating-system
// user, the one the server maps integrated logins to, and the client computer
// is this computer.

#include <QByteArray>
#include <QString>

namespace wd::session::modWTS {

// The client computer's name, or "".
QString WTSNomeCliente();
// The session's user name, or "".
QString WTSNomeUtilizador();
// The text of a zero-ended buffer, one byte one Windows-1252 character.
QString WTSPonteiroParaTexto(const QByteArray &buffer);

} // namespace wd::session::modWTS
