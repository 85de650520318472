#pragma once

// The barcode control of the resource form of pictures: set the font, whether
// the code is written under the bars, the code and the two dimensions, call
// Refresh, and take its picture. Codes are drawn as Code 128.

#include <QImage>
#include <QString>

namespace wd::barcode {

class Barras {
public:
    QString FontName;
    // True: the code is written under the bars in the control's font.
    bool ShowText = false;
    double FontSize = 8.0;
    QString Caption;
    // The picture's height and width, mm.
    float BarHeight = 0.0f;
    float SymbolWidth = 0.0f;

    // Renders Caption into the picture; a code that cannot be drawn (empty,
    // a character Code 128 has not, a size not above 0) leaves it empty.
    void Refresh();
    // The last rendered picture, at its size in mm (its resolution set).
    QImage Picture() const { return m_picture; }

private:
    QImage m_picture;
};

} // namespace wd::barcode
