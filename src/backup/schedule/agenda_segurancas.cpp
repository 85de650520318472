/*
 * Decides whether a scheduled backup is due by asking the Log_DB_Agenda table for a row matching
 * user, option, hour and week day. The moment compared comes from the caller, who can take it from
 * agoraAgenda, which uses a replaceable clock held in one static for the process. Nothing here
 * records backups made, so a row for 09:00 stays due from 09:00 to midnight.
 */
#include "backup/schedule/agenda_segurancas.h"

#include "core/ediv/ediv.h"
#include "platform/db/ado/recordset.h"
#include "platform/db/sql_quote.h"

namespace wd::backup {

namespace agenda_segurancas_detail {

Relogio &relogio()
{
    static Relogio r;
    return r;
}

} // namespace agenda_segurancas_detail

// Sunday gives 7 % 7 + 1 = 1 and Saturday 6 % 7 + 1 = 7.
QString diaDaAgenda(const QDate &dia)
{
    // Qt counts Monday 1 to Sunday 7; the day names count Sunday 1 to Saturday 7.
    return gEDiv().Dias(dia.dayOfWeek() % 7 + 1) + u';';
}

bool segurancaDevida(const ado::Connection &conn, const QString &utilizador, const QString &opcao,
                     const QDateTime &agora)
{
    // Zero-padded 24-hour text sorts like the time itself: "09:05" comes before "14:30".
    const QString hora = agora.time().toString(QStringLiteral("HH:mm"));
    try {
        ado::Recordset rs;
        rs.Open(QStringLiteral("Select * from Log_DB_Agenda With (NoLock) Where Utilizador=") + db::sqlQuote(utilizador)
                    + QStringLiteral(" and Opcao=") + db::sqlQuote(opcao) + QStringLiteral(" and Hora<=")
                    + db::sqlQuote(hora) + QStringLiteral(" and (Dias like ")
                    + db::sqlQuote(u'%' + diaDaAgenda(agora.date()) + u'%')
                    + QStringLiteral(" or IsNull(Dias,'')='') "),
                conn, ado::adOpenForwardOnly, ado::adLockReadOnly);
        const bool devida = !rs.Eof();
        rs.Close();
        return devida;
    } catch (...) {
        return true;
    }
}

void setRelogioAgenda(Relogio relogio) { agenda_segurancas_detail::relogio() = std::move(relogio); }

QDateTime agoraAgenda()
{
    const Relogio &r = agenda_segurancas_detail::relogio();
    return r ? r() : QDateTime::currentDateTime();
}

} // namespace wd::backup
