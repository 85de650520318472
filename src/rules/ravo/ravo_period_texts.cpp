#include "rules/ravo/ravo.h"

namespace wd {

namespace ravo_period_texts {

QString textoPeriodo(const QString &inicial, const QString &final_, const QString &aPartir)
{
    const bool comInicial = !inicial.trimmed().isEmpty();
    const bool comFinal = !final_.trimmed().isEmpty();
    if (comInicial && comFinal)
        return QStringLiteral(" entre ") + inicial + QStringLiteral(" e ") + final_;
    if (comFinal)
        return QString::fromUtf8(" até ") + final_;
    if (comInicial)
        return aPartir + inicial;
    return {};
}

} // namespace ravo_period_texts

QString Ravo::Gerar_Texto_Print_Datas(const QString &strGDataInicial, const QString &strGDataFinal)
{
    return ravo_period_texts::textoPeriodo(strGDataInicial, strGDataFinal, QStringLiteral(" a partir de "));
}

QString Ravo::Gerar_Texto_Print_Horas(const QString &strHoraInicial, const QString &strHoraFinal)
{
    return ravo_period_texts::textoPeriodo(strHoraInicial, strHoraFinal, QStringLiteral(" a partir das "));
}

} // namespace wd
