#include "core/money/dinheiro.h"

#include <exception>

namespace wd::montantes {

Currency dinheiro(const Variant &v)
{
    if (v.isNull() || v.isEmpty())
        return {};
    return v.toCurrency();
}

Currency dinheiroOuZero(const Variant &v)
{
    try {
        return dinheiro(v);
    } catch (const std::exception &) {
        return {};
    }
}

} // namespace wd::montantes
