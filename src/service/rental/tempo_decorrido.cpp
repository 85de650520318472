#include "service/rental/movimentos.h"

#include "platform/runtime/rt_error.h"

#include <QDate>
#include <QRegularExpression>
#include <QTime>

namespace wd::service::Aluguer {

namespace {

// A date "dd-mm-yyyy" (day first), a space and an hour "HH:mm"; the hour may
// be missing (midnight). Anything else is no date-time: type mismatch. The
// result counts whole minutes; seconds, when given, do not cross a boundary.
qint64 minutoDe(const QString &strData, const QString &strHora)
{
    static const QRegularExpression forma(
        QStringLiteral(R"(^(\d{1,2})[-/](\d{1,2})[-/](\d{4})(?:\s+(\d{1,2}):(\d{2})(?::(\d{2}))?)?$)"));
    const QRegularExpressionMatch m = forma.match((strData + u' ' + strHora).trimmed());
    if (m.hasMatch()) {
        const QDate data(m.captured(3).toInt(), m.captured(2).toInt(), m.captured(1).toInt());
        const QTime hora = m.capturedLength(4) ? QTime(m.captured(4).toInt(), m.captured(5).toInt(),
                                                       m.capturedLength(6) ? m.captured(6).toInt() : 0)
                                               : QTime(0, 0);
        if (data.isValid() && hora.isValid())
            return data.toJulianDay() * 1440 + hora.hour() * 60 + hora.minute();
    }
    throw RtError::standard(rterr::TypeMismatch);
}

} // namespace

qint32 MinutosDecorridos(const QString &strDataInicio, const QString &strHoraInicio, const QString &strDataFim,
                         const QString &strHoraFim)
{
    // Minute boundaries crossed from the start to the end.
    return qint32(minutoDe(strDataFim, strHoraFim) - minutoDe(strDataInicio, strHoraInicio));
}

QString TempoDecorridoTexto(const QString &strDataInicio, const QString &strHoraInicio, const QString &strDataFim,
                            const QString &strHoraFim)
{
    qint32 minutos = MinutosDecorridos(strDataInicio, strHoraInicio, strDataFim, strHoraFim);
    qint32 horas = 0;
    QString texto;
    // 60 minutes stay "60 min.": hours are counted from 61 on.
    if (minutos > 60) {
        horas = minutos / 60;
        minutos -= horas * 60;
    }
    if (horas > 0)
        texto += QString::number(horas) + QStringLiteral(" hor. ");
    if (minutos > 0)
        texto += QString::number(minutos) + QStringLiteral(" min. ");
    return texto.trimmed();
}

} // namespace wd::service::Aluguer
