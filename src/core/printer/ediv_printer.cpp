#include "core/ediv/ediv.h"

#include "core/printer/cheque_text.h"
#include "platform/print/page_device.h"

#include <QPageSize>
#include <QPrinterInfo>

#include <cmath>

namespace wd {

namespace ediv_printer_cpp {

// Windows paper codes of the sizes a printer can name; any other is 256 (user-defined).
qint16 paperCodeOf(const QPageSize &size)
{
    const int code = size.windowsId();
    return code > 0 && code < 256 ? qint16(code) : qint16(256);
}

double numberOf(const QString &text)
{
    bool ok = false;
    const double value = text.trimmed().toDouble(&ok);
    return ok ? value : 0.0;
}

} // namespace ediv_printer_cpp

bool EDiv::GetPrinterSettings(const QString &szPrinterName, qint32 hdc, qint16 &PaperSize) const
{
    Q_UNUSED(hdc)
    const QPrinterInfo printer = QPrinterInfo::printerInfo(szPrinterName);
    if (szPrinterName.isEmpty() || printer.isNull()) {
        PaperSize = 0;
        return false;
    }
    PaperSize = ediv_printer_cpp::paperCodeOf(printer.defaultPageSize());
    return true;
}

QString EDiv::FillListaPrinterPaperSize() const
{
    return cheques::kPaperSizeList;
}

void EDiv::ImpCheques(float Alt_cm, float Comp_cm, Currency SValor, qint32 xValor, qint32 yValor,
                      const QString &sLocEmi, qint32 xLocEmi, qint32 yLocEmi, const QString &sData,
                      const QString &xData, const QString &yData, qint32 xExtenso, qint32 yExtenso,
                      const QString &sOrdem, qint32 xOrdem, qint32 yOrdem, qint16 nVias, const QString &NFont,
                      bool FBold, int FSize, print::PageDevice *device) const
{
    Q_UNUSED(NFont)
    Q_UNUSED(FBold)
    Q_UNUSED(FSize)
    std::unique_ptr<print::PageDevice> printer;
    if (!device) {
        printer = print::currentPrinterDevice();
        device = printer.get();
    }
    // 567 twips to the centimetre, each side a whole number of twips.
    const double heightMm = std::lround(double(Alt_cm) * 567.0) / 56.7;
    const double widthMm = std::lround(double(Comp_cm) * 567.0) / 56.7;
    device->setPageSizeMm(QSizeF(widthMm, heightMm));

    // A blank before the decimals: FDNum reads a blank separator as "use the
    // regional one", so the point it writes is put back as the blank.
    QString amount = FDNum(SValor, 2, 2, 2, QStringLiteral(","), QStringLiteral("."));
    if (const qsizetype point = amount.lastIndexOf(QLatin1Char('.')); point >= 0)
        amount[point] = QLatin1Char(' ');
    const QPair<QString, QString> words = cheques::splitWords(Extenso(Variant(SValor), QString()).trimmed());
    const QString date = cheques::chequeDate(sData);
    const QPointF datePosition(ediv_printer_cpp::numberOf(xData), ediv_printer_cpp::numberOf(yData));
    for (int copy = 1; copy <= nVias; ++copy) {
        device->textAt(QPointF(xValor, yValor), amount);
        device->textAt(QPointF(xLocEmi, yLocEmi), sLocEmi);
        device->textAt(datePosition, date);
        device->textAt(QPointF(xOrdem, yOrdem), sOrdem);
        device->textAt(QPointF(xExtenso, yExtenso), words.first);
        device->textAt(QPointF(xExtenso, yExtenso + 5), words.second);
        if (nVias > 1 && copy < nVias)
            device->newPage();
    }
    device->endDoc();
}

} // namespace wd
