#pragma once

// The road into a working session from another program of the suite: the
// command text carries the server, the company and the SQL credentials, and
// the entry opens the company, identifies the user, marks the session and
// shows the main window, without the company chooser and the login window.

#include <QString>
#include <QStringList>

namespace wd::session {

// The fields of a command text "[server];[company];[login];[password];[type];":
// the pieces between "];" trimmed, each without its first character and cut
// to 150 characters. A text without "];" is one piece; the empty rest after
// the last "];" is no field.
QStringList camposEntradaDirecta(const QString &strCommand);

// True when the main window was shown; False when the text lacks a server or
// a company, the connection fails or the login is not a user of the company
// (said in a message). Fields that the text lacks leave their globals as
// they were; an empty type is "SQL".
bool EntradaDirectaMenu(const QString &strCommand);

} // namespace wd::session
