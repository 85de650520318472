#include "rules/ravo/ravo.h"

namespace wd {

Ravo &gRavo()
{
    static Ravo ravo;
    return ravo;
}

} // namespace wd
