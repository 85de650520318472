/*
 * Keeps one process-wide clock function and lets a caller swap it, handing back the previous one,
 * while readers fall back to the machine's time.
 */
#include "service/occurrences/relogio_posto.h"

#include <utility>

namespace wd::service {

namespace relogio_posto_cpp {

RelogioPosto &relogio()
{
    static RelogioPosto r;
    return r;
}

} // namespace relogio_posto_cpp

RelogioPosto defineRelogioPosto(RelogioPosto relogio)
{
    return std::exchange(relogio_posto_cpp::relogio(), std::move(relogio));
}

QDateTime agoraPosto()
{
    const RelogioPosto &r = relogio_posto_cpp::relogio();
    return r ? r() : QDateTime::currentDateTime();
}

} // namespace wd::service
