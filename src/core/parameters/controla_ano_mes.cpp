#include "core/parameters/controla_ano_mes.h"

#include <QDate>

namespace wd {

bool ControlaAnoMes(const QString &strData, const QString &strArmazem)
{
    Q_UNUSED(strArmazem)
    return QDate::fromString(strData.trimmed(), QStringLiteral("dd-MM-yyyy")).isValid();
}

} // namespace wd
