#pragma once

#include <QColor>

class QWidget;

namespace wd::forms {

// Forms measure in twips: 1440 a logical inch, 15 a pixel at 96 dpi.
int twipsPerPixel();
int twipsToPixels(int twips);
int pixelsToTwips(int pixels);

// Moves and sizes a widget from twips.
void setGeometryTwips(QWidget &widget, int left, int top, int width, int height);
void resizeTwips(QWidget &widget, int width, int height);

// Colours as the run time stores them: 0x00BBGGRR.
QColor colorFromLong(quint32 bgr);
quint32 colorToLong(const QColor &color);

} // namespace wd::forms
