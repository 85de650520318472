#include "platform/barcode/barras.h"

#include <QFont>
#include <QFontMetricsF>
#include <QPainter>

#include <zint.h>

#include <algorithm>
#include <memory>

namespace wd::barcode {

namespace barras_cpp {

// The picture's resolution: bars of a tenth of a millimetre stay sharp.
constexpr double kDpi = 600.0;
constexpr double kMmPerInch = 25.4;

int pixels(double mm) { return int(mm / kMmPerInch * kDpi + 0.5); }

struct ZintDelete {
    void operator()(zint_symbol *s) const { ZBarcode_Delete(s); }
};

} // namespace barras_cpp

void Barras::Refresh()
{
    using namespace barras_cpp;
    m_picture = QImage();
    const QByteArray code = Caption.toUtf8();
    const int width = pixels(SymbolWidth);
    const int height = pixels(BarHeight);
    if (code.isEmpty() || width <= 0 || height <= 0)
        return;
    std::unique_ptr<zint_symbol, ZintDelete> symbol(ZBarcode_Create());
    if (!symbol)
        return;
    symbol->symbology = BARCODE_CODE128;
    symbol->input_mode = UNICODE_MODE;
    symbol->show_hrt = 0;
    if (ZBarcode_Encode_and_Buffer_Vector(symbol.get(), reinterpret_cast<const unsigned char *>(code.constData()),
                                          int(code.size()), 0)
            >= ZINT_ERROR
        || !symbol->vector || symbol->vector->width <= 0)
        return;

    QImage picture(width, height, QImage::Format_RGB32);
    picture.fill(Qt::white);
    const int dotsPerMeter = int(kDpi / kMmPerInch * 1000.0 + 0.5);
    picture.setDotsPerMeterX(dotsPerMeter);
    picture.setDotsPerMeterY(dotsPerMeter);
    QPainter g(&picture);
    double barsHeight = height;
    if (ShowText) {
        QFont font(FontName.isEmpty() ? QStringLiteral("Liberation Sans") : FontName);
        font.setPixelSize(std::max(1, int(FontSize / 72.0 * kDpi + 0.5)));
        g.setFont(font);
        const double textHeight = QFontMetricsF(font).height();
        if (textHeight < height) {
            barsHeight = height - textHeight;
            g.setPen(Qt::black);
            g.drawText(QRectF(0, barsHeight, width, textHeight), Qt::AlignCenter, Caption);
        }
    }
    // The symbol's modules stretched across the picture's width.
    const double scale = double(width) / double(symbol->vector->width);
    for (const zint_vector_rect *r = symbol->vector->rectangles; r; r = r->next)
        g.fillRect(QRectF(r->x * scale, 0, r->width * scale, barsHeight), Qt::black);
    g.end();
    m_picture = picture;
}

} // namespace wd::barcode
