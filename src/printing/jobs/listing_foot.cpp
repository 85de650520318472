#include "printing/jobs/impressoes.h"

#include "core/session/session_state.h"
#include "platform/app_info.h"
#include "platform/runtime/date.h"
#include "printing/device/c_printer.h"
#include "printing/device/step_errors.h"
#include "ui/controls/control_clock.h"

namespace wd::printing {

Variant ImprimeCabecalhoListagem(cPrinter &objPrinter, const Variant &ColunaFinal, const Variant &ColunaInicial,
                                 const QString &strDataEmissao, const QString &strTextoAdicional)
{
    const QString version = QStringLiteral("  /  WPravenor - Quelt, Ldª  (Ver. ") + QString::number(appVersionMajor())
        + QLatin1Char('.') + QString::number(appVersionMinor()) + QLatin1Char('.')
        + QString::number(appVersionRevision()) + QLatin1Char(')');
    double left = 0.0;
    ignoringErrors([&] { left = ColunaInicial.toDouble(); });
    ignoringErrors([&] { objPrinter.PFont({}, 8.0, false); });
    ignoringErrors([&] {
        const double y = objPrinter.mY() - 14;
        objPrinter.pLine(y, left, y, ColunaFinal.toDouble(), 1);
    });
    ignoringErrors([&] {
        QString line = QStringLiteral("Data Emissão : ");
        if (strDataEmissao.trimmed().isEmpty())
            line += Variant(Date::fromDate(ui::controlsToday())).toString() + QLatin1Char(' ') + strTextoAdicional;
        else
            line += strDataEmissao + strTextoAdicional;
        objPrinter.L(line, objPrinter.mY() - 10, left, {}, {}, false, true);
    });
    ignoringErrors([&] { objPrinter.PFont({}, 7.0, false); });
    ignoringErrors([&] {
        objPrinter.L(QStringLiteral("Processado por Computador") + QStringLiteral("  -  ") + gNomeEmpresa2() + version,
                     objPrinter.mY() - 6, left, {}, {}, false, true);
    });
    ignoringErrors([&] { objPrinter.PFont({}, 8.0, false); });
    return Variant();
}

} // namespace wd::printing
