#include "platform/print/page_renderer.h"

#include "platform/forms/units.h"
#include "platform/print/text_measurer.h"
#include "platform/print/twips.h"

#include <QHash>
#include <QPainter>

#include <optional>

namespace wd::print {

QPageLayout pageLayoutOf(const Page &page)
{
    const double w = page.paper.width() / kTwipsPerInch;
    const double h = page.paper.height() / kTwipsPerInch;
    const bool landscape = w > h;
    const QPageSize size(landscape ? QSizeF(h, w) : QSizeF(w, h), QPageSize::Inch, QString(), QPageSize::ExactMatch);
    return QPageLayout(size, landscape ? QPageLayout::Landscape : QPageLayout::Portrait, QMarginsF(0, 0, 0, 0));
}

QPen penOf(const PenSpec &pen)
{
    static constexpr Qt::PenStyle kStyles[] = {Qt::SolidLine,      Qt::DashLine, Qt::DotLine, Qt::DashDotLine,
                                               Qt::DashDotDotLine, Qt::NoPen,    Qt::SolidLine};
    const Qt::PenStyle style = pen.style >= 0 && pen.style <= 6 ? kStyles[pen.style] : Qt::SolidLine;
    QPen p(forms::colorFromLong(quint32(pen.color)));
    p.setStyle(style);
    p.setWidthF(pen.width > 0 ? pen.width : 0.0);
    p.setCosmetic(pen.width <= 0);
    return p;
}

QBrush brushOf(const BrushSpec &brush)
{
    static constexpr Qt::BrushStyle kStyles[] = {Qt::SolidPattern, Qt::NoBrush,      Qt::HorPattern,  Qt::VerPattern,
                                                 Qt::BDiagPattern, Qt::FDiagPattern, Qt::CrossPattern, Qt::DiagCrossPattern};
    const Qt::BrushStyle style = brush.style >= 0 && brush.style <= 7 ? kStyles[brush.style] : Qt::SolidPattern;
    return QBrush(forms::colorFromLong(quint32(brush.color)), style);
}

namespace page_renderer_cpp {

// A shape drawn with pen style 6 keeps its line inside the shape.
QRectF insideFor(const QRectF &box, const PenSpec &pen)
{
    if (pen.style != 6 || pen.width <= 0)
        return box;
    const double half = pen.width / 2.0;
    return box.adjusted(half, half, -half, -half);
}

// Replays items, setting font, pen and brush only when they change: a page
// of a listing repeats a few of each, and a PDF writes every change out.
class Replay {
public:
    Replay(QPainter &painter, double deviceDpi) : m_painter(painter), m_dpi(deviceDpi) {}

    void text(const Item &item)
    {
        if (item.text.isEmpty())
            return;
        if (!m_font || !(*m_font == item.font.spec()) || m_wordSpacing != item.wordSpacing) {
            auto it = m_fonts.find(item.font.spec());
            if (it == m_fonts.end())
                it = m_fonts.insert(item.font.spec(), TextMeasurer::drawingFont(item.font, m_dpi));
            QFont font = it.value();
            if (item.wordSpacing > 0)
                font.setWordSpacing(item.wordSpacing);
            m_painter.setFont(font);
            m_font = item.font.spec();
            m_wordSpacing = item.wordSpacing;
        }
        if (!m_textPen || m_textColour != item.color) {
            m_painter.setPen(forms::colorFromLong(quint32(item.color)));
            m_textPen = true;
            m_textColour = item.color;
            m_shapePen.reset();
        }
        const QPointF at(item.run.left(), item.baseline);
        if (item.angle == 0) {
            m_painter.drawText(at, item.text);
            return;
        }
        m_painter.save();
        m_painter.translate(item.box.topLeft());
        m_painter.rotate(-double(item.angle) / 10.0);
        m_painter.translate(-item.box.topLeft());
        m_painter.drawText(at, item.text);
        m_painter.restore();
    }

    void shape(const Item &item)
    {
        if (!item.shape)
            return;
        const ShapeItem &shape = *item.shape;
        if (!m_shapePen || !(*m_shapePen == shape.pen)) {
            m_painter.setPen(penOf(shape.pen));
            m_shapePen = shape.pen;
            m_textPen = false;
        }
        if (item.kind == ItemKind::Line) {
            m_painter.drawLine(shape.p1, shape.p2);
            return;
        }
        if (!m_brush || !(*m_brush == shape.brush)) {
            m_painter.setBrush(brushOf(shape.brush));
            m_brush = shape.brush;
        }
        const QRectF box = insideFor(item.box, shape.pen);
        if (item.kind == ItemKind::Circle)
            m_painter.drawEllipse(box);
        else if (shape.rounding.width() > 0 || shape.rounding.height() > 0)
            m_painter.drawRoundedRect(box, shape.rounding.width() / 2.0, shape.rounding.height() / 2.0);
        else
            m_painter.drawRect(box);
    }

    void picture(const Item &item)
    {
        if (!item.picture || item.picture->image.isNull())
            return;
        m_painter.save();
        if (item.picture->shade)
            m_painter.setOpacity(0.5);
        m_painter.drawImage(item.box, item.picture->image);
        m_painter.restore();
    }

private:
    QPainter &m_painter;
    double m_dpi;
    QHash<FontSpec, QFont> m_fonts;
    std::optional<FontSpec> m_font;
    double m_wordSpacing = 0.0;
    bool m_textPen = false;
    qint32 m_textColour = 0;
    std::optional<PenSpec> m_shapePen;
    std::optional<BrushSpec> m_brush;
};

} // namespace page_renderer_cpp

void renderPage(QPainter &painter, const Page &page, double deviceDpi)
{
    painter.setRenderHint(QPainter::Antialiasing, true);
    painter.setRenderHint(QPainter::TextAntialiasing, true);
    painter.setRenderHint(QPainter::SmoothPixmapTransform, true);
    page_renderer_cpp::Replay replay(painter, deviceDpi);
    page.forEachItem([&replay](const Item &item) {
        switch (item.kind) {
        case ItemKind::Text: replay.text(item); break;
        case ItemKind::Line:
        case ItemKind::Rectangle:
        case ItemKind::Circle: replay.shape(item); break;
        case ItemKind::Picture: replay.picture(item); break;
        }
    });
    painter.setBrush(Qt::NoBrush);
}

} // namespace wd::print
