#include "rules/ravo/ravo.h"

namespace wd {

QString Ravo::Directorio_Completo(const QString &strCaminho_Completo, const QString &strSeparador_)
{
    if (strSeparador_.isEmpty())
        return strCaminho_Completo;
    const qsizetype at = strCaminho_Completo.lastIndexOf(strSeparador_);
    return at < 0 ? QString() : strCaminho_Completo.left(at + strSeparador_.size());
}

} // namespace wd
