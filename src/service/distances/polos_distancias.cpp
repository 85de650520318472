#include "service/distances/polos_distancias.h"

namespace wd::service {

void CriaPolosDistancias(QString &) {}

} // namespace wd::service
