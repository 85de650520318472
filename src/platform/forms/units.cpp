/*
 * Converts between twips and pixels at the primary screen's logical dpi, and between packed colour
 * numbers and QColor. The factor is a whole number, at least 1: 120 dpi gives 1440 / 120 = 12.
 */
#include "platform/forms/units.h"

#include <QGuiApplication>
#include <QScreen>
#include <QWidget>

#include <cmath>

namespace wd::forms {

int twipsPerPixel()
{
    const QScreen *screen = QGuiApplication::primaryScreen();
    const double dpi = screen ? screen->logicalDotsPerInch() : 96.0;
    if (dpi <= 0)
        return 15;
    return std::max(1, static_cast<int>(std::lround(1440.0 / dpi)));
}

int twipsToPixels(int twips)
{
    // Rounds to the nearest pixel, so a round trip can differ: at 15 a pixel, 100 twips become 7
    // pixels, which are 105 twips.
    return static_cast<int>(std::lround(static_cast<double>(twips) / twipsPerPixel()));
}

int pixelsToTwips(int pixels) { return pixels * twipsPerPixel(); }

void setGeometryTwips(QWidget &widget, int left, int top, int width, int height)
{
    widget.setGeometry(twipsToPixels(left), twipsToPixels(top), twipsToPixels(width),
                       twipsToPixels(height));
}

void resizeTwips(QWidget &widget, int width, int height)
{
    widget.resize(twipsToPixels(width), twipsToPixels(height));
}

QColor colorFromLong(quint32 bgr)
{
    // 0x00FF8000 gives red 0, green 128 and blue 255; the top byte is ignored.
    return QColor(static_cast<int>(bgr & 0xFF), static_cast<int>((bgr >> 8) & 0xFF),
                  static_cast<int>((bgr >> 16) & 0xFF));
}

quint32 colorToLong(const QColor &color)
{
    return static_cast<quint32>(color.red()) | (static_cast<quint32>(color.green()) << 8)
           | (static_cast<quint32>(color.blue()) << 16);
}

} // namespace wd::forms
