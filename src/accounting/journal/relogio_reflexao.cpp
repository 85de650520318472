#include "accounting/journal/relogio_reflexao.h"

#include "ui/controls/control_clock.h"

#include <utility>

namespace wd::accounting {

namespace relogio_reflexao_cpp {

RelogioReflexao &relogio()
{
    static RelogioReflexao r;
    return r;
}

} // namespace relogio_reflexao_cpp

RelogioReflexao defineRelogioReflexao(RelogioReflexao relogio)
{
    return std::exchange(relogio_reflexao_cpp::relogio(), std::move(relogio));
}

QDateTime agoraReflexao()
{
    const RelogioReflexao &r = relogio_reflexao_cpp::relogio();
    return r ? r() : QDateTime(ui::controlsToday(), QTime::currentTime());
}

} // namespace wd::accounting
