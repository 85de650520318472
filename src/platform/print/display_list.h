#pragma once

#include "platform/print/font_spec.h"
#include "platform/print/interned_font.h"

#include <QImage>
#include <QPointF>
#include <QRectF>
#include <QSharedData>
#include <QSizeF>
#include <QString>

#include <memory>
#include <vector>

namespace wd::print {

// Pen and brush as the print device codes them: pen style 0 solid, 1 dash,
// 2 dot, 3 dash-dot, 4 dash-dot-dot, 5 none, 6 solid inside the shape;
// brush style 0 solid, 1 none, 2 horizontal, 3 vertical, 4 up-diagonal,
// 5 down-diagonal, 6 cross, 7 diagonal cross. Colours are RGB longs
// (0x00BBGGRR), widths twips (0 the thinnest line the output draws).
struct PenSpec {
    qint32 color = 0;
    int style = 0;
    double width = 0.0;
    bool operator==(const PenSpec &other) const = default;
};

struct BrushSpec {
    qint32 color = 0xFFFFFF;
    int style = 1;
    bool operator==(const BrushSpec &other) const = default;
};

// A picture as drawn: the image, its natural size, the alignment code
// (0-8 places the natural size in the box, 9 stretches, 10-11 fit keeping
// proportions) and shade (half opacity).
struct PictureItem : QSharedData {
    QImage image;
    QSizeF naturalTwips;
    int align = 0;
    bool shade = false;
};

enum class ItemKind : quint8 { Text, Line, Rectangle, Circle, Picture };
// Which operation drew a text line.
enum class TextSource : quint8 { TextBox, Paragraph, Piece };

// What only lines, rectangles and circles carry, kept apart so that the
// text lines that make up most of a page stay small.
struct ShapeItem : QSharedData {
    // Line ends; circle centre and radius.
    QPointF p1, p2;
    double radius = 0.0;
    // Rectangle: the corner ellipse's width and height (0: square corners).
    QSizeF rounding;
    PenSpec pen;
    BrushSpec brush;
};

// One drawn thing of a page. All positions in twips from the paper's
// top-left corner.
struct Item {
    ItemKind kind = ItemKind::Text;
    bool overlay = false;   // drawn over a finished page (counters, find marks)
    TextSource source = TextSource::TextBox;
    bool fill = false; // the text box was filled with the brush
    qint32 color = 0;
    int align = 0;
    int angle = 0;     // tenths of a degree
    // Text: this line's baseline.
    double baseline = 0.0;
    double wordSpacing = 0.0; // extra twips per blank of a justified line
    // Text: the box the operation got; rectangle; picture as drawn; circle's
    // bounding box.
    QRectF box;
    // Text: this line's run (left and right of the text, top and bottom of
    // the line).
    QRectF run;
    // The left and top margins when the item was drawn.
    QPointF origin;
    QString text;      // this line as drawn, after cutting and wrapping
    QString callText;  // the whole text the call got
    FontRef font;
    // Lines, rectangles, circles: their geometry, pen and brush. Shared and
    // counted in place, a pointer each: most items are text lines.
    QExplicitlySharedDataPointer<const ShapeItem> shape;
    QExplicitlySharedDataPointer<const PictureItem> picture;
};

// A page: its paper, the items it was composed with and the overlay layer
// drawn over it once finished (page counters, find marks), each in drawing
// order; the overlay is drawn after the items.
struct Page {
    QSizeF paper;          // twips, as oriented
    int paperCode = 9;
    int orientation = 0;   // 0 portrait, 1 landscape
    std::vector<Item> items;
    std::vector<Item> overlay;

    // Calls `visit` on every item, the overlay's last.
    template <class Visit> void forEachItem(Visit &&visit) const
    {
        for (const Item &item : items)
            visit(item);
        for (const Item &item : overlay)
            visit(item);
    }
};

} // namespace wd::print
