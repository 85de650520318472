#include "printing/device/c_printer.h"

#include "core/ediv/ediv.h"
#include "platform/print/preview_control.h"
#include "platform/print/preview_document.h"
#include "platform/print/twips.h"
#include "platform/runtime/format.h"
#include "printing/device/on_scope_exit.h"
#include "printing/device/step_errors.h"

namespace wd::printing {

namespace c_printer_memo_cpp {

// The cell code of a text alignment: its horizontal part, 3 for justified.
qint32 cellAlignment(qint32 align)
{
    if (align >= 0 && align <= 8)
        return align % 3;
    if (align >= 9 && align <= 11)
        return 3;
    return 0;
}

} // namespace c_printer_memo_cpp

QString cPrinter::CurToStrDot(Currency value) const { return gEDiv().CurToSQL(value); }

qint32 cPrinter::m(const Variant &StringToPrint, double Y, double X, std::optional<double> height,
                   std::optional<double> Width, qint32 Align, bool Fil, std::optional<double> LineDistance,
                   bool SetIndentFirstToZero, bool DevolvePosYCerta)
{
    using c_printer_memo_cpp::cellAlignment;
    print::PreviewDocument *d = nullptr;
    ignoringErrors([&] { d = &doc(); });
    if (!d)
        return 0;
    const QString text = StringToPrint.toString();
    double textHeight = 0.0;
    ignoringErrors([&] { textHeight = d->textHeight(text); });

    if (!height) {
        double widthTwips = 0.0;
        ignoringErrors([&] {
            widthTwips = Width ? double(ConvertmmTW(*Width))
                               : d->paperWidth() - d->marginLeft() - d->marginRight() - double(ConvertmmTW(X));
        });
        const double savedLeft = d->marginLeft();
        const double savedRight = d->marginRight();
        const int savedAlign = d->textAlign();
        const double xTwips = double(ConvertmmTW(X));
        // In this mode Y counts from the paper's top; the first line's bottom is at it.
        ignoringErrors([&] {
            d->setCurrentX(savedLeft + xTwips);
            d->setCurrentY(double(ConvertmmTW(Y)) - textHeight);
        });
        ignoringErrors([&] {
            d->setMarginLeft(d->currentX());
            d->setMarginRight(d->paperWidth() - (savedLeft + xTwips) - widthTwips);
        });
        const OnScopeExit restore([&] {
            endMemoParagraph();
            d->setMarginLeft(savedLeft);
            d->setTextAlign(savedAlign);
            d->setMarginRight(savedRight);
        });
        ignoringErrors([&] { d->setTextAlign(Align); });
        beginMemoParagraph(qint32(rt::roundHalfEven(savedLeft + xTwips)));
        if (LineDistance)
            ignoringErrors([&] {
                d->setLineSpacing(CurToStrDot(Currency::fromDouble(*LineDistance)) + QStringLiteral("mm"));
            });
        if (SetIndentFirstToZero)
            ignoringErrors([&] { d->setIndentFirst(0); });
        const qint32 code = cellAlignment(d->textAlign());
        ignoringErrors([&] { recordCell(StringToPrint, float(X), float(Y), 0, code); });
        ignoringErrors([&] { d->paragraph(text); });
    } else {
        mblnMemoPrinting = true;
        const int savedAlign = d->textAlign();
        const OnScopeExit restore([&] {
            d->setTextAlign(savedAlign);
            mblnMemoPrinting = false;
        });
        const qint32 code = cellAlignment(Align);
        ignoringErrors([&] {
            if (d->textAngle() == 900 || d->textAngle() == -900)
                recordCell(StringToPrint, float(X + *height), float(Y), 0, code);
            else
                recordCell(StringToPrint, float(X), float(Y + ConvertTWmm(d->textHeight(QStringLiteral(" ")))), 0,
                           code);
        });
        ignoringErrors([&] { d->setTextAlign(Align); });
        // L takes its Linha as the box's bottom.
        ignoringErrors([&] { L(StringToPrint, Y + *height, X, Width, height, Fil, true, Align); });
    }
    const double y = DevolvePosYCerta ? d->currentY() - d->marginTop() : d->currentY();
    return qint32(rt::roundHalfEven(ConvertTWmm(y)));
}

} // namespace wd::printing
