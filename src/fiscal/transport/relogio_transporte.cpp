/*
 * Keeps one replaceable clock for the whole process, created at its first use: readers get the
 * replacement's moment, or the machine's local time while none is set.
 */
#include "fiscal/transport/relogio_transporte.h"

#include <utility>

namespace wd::fiscal {

namespace relogio_transporte_cpp {

RelogioTransporte &relogio()
{
    static RelogioTransporte r;
    return r;
}

} // namespace relogio_transporte_cpp

RelogioTransporte defineRelogioTransporte(RelogioTransporte relogio)
{
    return std::exchange(relogio_transporte_cpp::relogio(), std::move(relogio));
}

QDateTime agoraTransporte()
{
    const RelogioTransporte &r = relogio_transporte_cpp::relogio();
    return r ? r() : QDateTime::currentDateTime();
}

} // namespace wd::fiscal
