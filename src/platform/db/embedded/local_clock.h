#pragma once

#include <QDate>
#include <QTime>

#include <limits>
#include <utility>

namespace wd::db::embedded {

// The machine's local date and time fields of a moment given in milliseconds
// since the epoch (UTC). Offsets from UTC change only at UTC quarter hours, so
// the time-zone rules are asked once for the quarter a moment falls in and the
// offset read holds for all of it: a reading in the next quarter (across a
// change of summer time too) asks them again.
class LocalClock {
public:
    std::pair<QDate, QTime> fieldsAt(qint64 utcMs);

private:
    qint64 m_quarter = std::numeric_limits<qint64>::min();
    qint64 m_offsetMs = 0;
};

} // namespace wd::db::embedded
