#include "core/session/amounts.h"

#include "platform/runtime/decimal.h"
#include "platform/runtime/rt_error.h"

#include <cmath>

namespace wd {

double ArredondaValorDbl(double Valor, int Decimais, int Modo)
{
    if (Decimais < 0 || Modo == 4 || !std::isfinite(Valor))
        return Valor;
    try {
        const Decimal d = Decimal::fromDouble(Valor);
        if (d.scale() <= Decimais)
            return Valor;
        __int128 unit = 1;
        for (int i = Decimais; i < d.scale(); ++i)
            unit *= 10;
        const __int128 v = d.mantissa();
        __int128 q = v / unit;
        const __int128 r = v % unit;
        if (r == 0)
            return Valor;
        const int sign = v < 0 ? -1 : 1;
        if (Modo == 1) {
            if ((r < 0 ? -r : r) * 2 >= unit)
                q += sign;
        } else if (Modo == 3) {
            q += sign;
        }
        return Decimal(q, Decimais).toDouble();
    } catch (const RtError &) {
        return Valor;
    }
}

} // namespace wd
