#pragma once

#include "platform/db/ado/connection.h"

#include <QDateTime>
#include <QString>

#include <functional>

namespace wd::backup {

// The schedule's name of a week day followed by ";" ("Seg;" ... "Sáb;", "Dom;").
QString diaDaAgenda(const QDate &dia);

// Whether Log_DB_Agenda has a row due for the user and option ("Entrada" or
// "Saida") at that moment: its hour "HH:mm" not later than the moment's and
// its days empty or holding the moment's day. A failed read counts as due.
bool segurancaDevida(const ado::Connection &conn, const QString &utilizador, const QString &opcao,
                     const QDateTime &agora);

// The clock the schedule is checked against (the machine's by default).
using Relogio = std::function<QDateTime()>;
void setRelogioAgenda(Relogio relogio); // empty: the machine's again
QDateTime agoraAgenda();

} // namespace wd::backup
