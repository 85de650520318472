#include "platform/db/embedded/local_clock.h"

#include <QDateTime>

namespace wd::db::embedded {

std::pair<QDate, QTime> LocalClock::fieldsAt(qint64 utcMs)
{
    constexpr qint64 quarter = 15 * 60 * 1000;
    const qint64 start = utcMs - ((utcMs % quarter) + quarter) % quarter;
    if (start != m_quarter) {
        m_offsetMs = qint64(QDateTime::fromMSecsSinceEpoch(start).offsetFromUtc()) * 1000;
        m_quarter = start;
    }
    const QDateTime local = QDateTime::fromMSecsSinceEpoch(utcMs + m_offsetMs, Qt::UTC);
    return {local.date(), local.time()};
}

} // namespace wd::db::embedded
