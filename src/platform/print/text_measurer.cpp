#include "platform/print/text_measurer.h"

#include "platform/print/twips.h"

#include <QFile>
#include <QFontMetricsF>

#include <fontconfig/fontconfig.h>

#include <algorithm>
#include <array>
#include <mutex>

static void initPrintResources() { Q_INIT_RESOURCE(print_resources); }

namespace wd::print {

namespace text_measurer_cpp {

// The texts measured in each font: a text is measured again right after
// (to lay out the box it was measured for), and a listing's names of
// customers, technicians, kinds, its dates and hours come back row after
// row: room for all of those of a long listing together with the texts
// that never come back (observations, notes), which would otherwise push
// them out again and again. Forgotten all at once when full, so a listing
// of texts that never come back keeps no more than this many.
constexpr qsizetype kKnownWidths = 32768;
constexpr double kMetersPerInch = 0.0254;

} // namespace text_measurer_cpp

struct TextMeasurer::Entry {
    explicit Entry(const QFont &font, QPaintDevice *device)
        : metrics(font, device), ascent(metrics.ascent()),
          lineHeight(metrics.ascent() + metrics.descent() + metrics.leading())
    {
    }
    QFontMetricsF metrics;
    // Asked for every text box: the metrics look them up in the font engine.
    double ascent;
    double lineHeight;
    QHash<QString, double> widths;
    // The last few texts measured, the very strings: a cell's text is
    // measured again as it is cut, laid out and drawn, and these are found
    // by their data without hashing. Holding the string keeps its data from
    // being reused for another text (a shared string is copied before any
    // change).
    struct Recent {
        QString text;
        double width = 0.0;
    };
    std::array<Recent, 4> recent;
    size_t nextRecent = 0;

    const Recent *findRecent(const QString &text) const
    {
        for (const Recent &r : recent) {
            if (r.text.constData() == text.constData() && r.text.size() == text.size())
                return &r;
        }
        return nullptr;
    }
    void remember(const QString &text, double width)
    {
        recent[nextRecent] = {text, width};
        nextRecent = (nextRecent + 1) % recent.size();
    }
    // The advance of each character, as the metrics give it one by one.
    QHash<char16_t, double> advances;

    double advance(QChar ch)
    {
        auto it = advances.constFind(ch.unicode());
        if (it == advances.constEnd())
            it = advances.insert(ch.unicode(), metrics.horizontalAdvance(ch));
        return it.value();
    }
};

void installFontAliases()
{
    static std::once_flag once;
    std::call_once(once, [] {
        initPrintResources();
        QFile file(QStringLiteral(":/wd/print/wdomvar-fonts.conf"));
        if (!file.open(QIODevice::ReadOnly))
            return;
        const QByteArray xml = file.readAll();
        FcInit();
        FcConfigParseAndLoadFromMemory(FcConfigGetCurrent(), reinterpret_cast<const FcChar8 *>(xml.constData()),
                                       FcFalse);
    });
}

TextMeasurer &TextMeasurer::instance()
{
    static TextMeasurer measurer;
    return measurer;
}

TextMeasurer::TextMeasurer() : m_device(1, 1, QImage::Format_ARGB32)
{
    installFontAliases();
    const int dotsPerMeter = qRound(kTwipsPerInch / text_measurer_cpp::kMetersPerInch);
    m_device.setDotsPerMeterX(dotsPerMeter);
    m_device.setDotsPerMeterY(dotsPerMeter);
}

TextMeasurer::~TextMeasurer() = default;

QFont TextMeasurer::measuringFont(const FontSpec &font)
{
    QFont f(font.name);
    f.setPointSizeF(font.size > 0 ? font.size : 8.0);
    f.setBold(font.bold);
    f.setItalic(font.italic);
    f.setUnderline(font.underline);
    f.setStrikeOut(font.strikethru);
    f.setHintingPreference(QFont::PreferNoHinting);
    return f;
}

QFont TextMeasurer::drawingFont(const FontSpec &font, double deviceDpi)
{
    QFont f = measuringFont(font);
    if (deviceDpi > 0)
        f.setPointSizeF(f.pointSizeF() * kTwipsPerInch / deviceDpi);
    return f;
}

TextMeasurer::Entry &TextMeasurer::entry(const FontSpec &font)
{
    if (m_last && font == m_lastFont)
        return *m_last;
    auto it = m_entries.find(font);
    if (it == m_entries.end())
        it = m_entries.insert(font, std::make_shared<Entry>(measuringFont(font), &m_device));
    m_lastFont = font;
    m_last = it.value();
    return *m_last;
}

double TextMeasurer::runWidth(const FontSpec &font, const QString &text)
{
    if (text.isEmpty())
        return 0.0;
    Entry &e = entry(font);
    if (const Entry::Recent *r = e.findRecent(text))
        return r->width;
    double w = 0.0;
    if (const auto it = e.widths.constFind(text); it != e.widths.constEnd()) {
        w = it.value();
    } else {
        if (e.widths.size() >= text_measurer_cpp::kKnownWidths)
            e.widths.clear();
        w = e.metrics.horizontalAdvance(text);
        e.widths.insert(text, w);
    }
    e.remember(text, w);
    return w;
}

void TextMeasurer::noteRunWidth(const FontSpec &font, const QString &text, double width)
{
    if (!text.isEmpty())
        entry(font).remember(text, width);
}

bool hasLineBreak(const QString &text)
{
    for (const QChar ch : text) {
        if (ch == QLatin1Char('\r') || ch == QLatin1Char('\n'))
            return true;
    }
    return false;
}

double TextMeasurer::width(const FontSpec &font, const QString &text)
{
    if (!hasLineBreak(text))
        return runWidth(font, text);
    double widest = 0.0;
    for (const QString &line : hardLines(text))
        widest = std::max(widest, runWidth(font, line));
    return widest;
}

TextMeasurer::Advances TextMeasurer::estimate(const FontSpec &font, const QString &text, double width)
{
    Entry &e = entry(font);
    Advances a;
    bool full = false;
    for (qsizetype i = 0; i < text.size(); ++i) {
        a.total += e.advance(text.at(i));
        if (!full && a.total <= width + kFitTolerance)
            a.fitting = i + 1;
        else
            full = true;
    }
    return a;
}

double TextMeasurer::kerningBound(const FontSpec &font, qsizetype characters)
{
    constexpr double kEmFraction = 0.1;
    return kEmFraction * font.size * kTwipsPerPoint * double(characters);
}

double TextMeasurer::lineHeight(const FontSpec &font)
{
    return entry(font).lineHeight;
}

double TextMeasurer::inkHeight(const FontSpec &font)
{
    const QFontMetricsF &m = entry(font).metrics;
    return m.ascent() + m.descent();
}

double TextMeasurer::ascent(const FontSpec &font) { return entry(font).ascent; }

QStringList hardLines(const QString &text)
{
    QStringList lines;
    qsizetype start = 0;
    for (qsizetype i = 0; i < text.size(); ++i) {
        const QChar ch = text.at(i);
        if (ch != QLatin1Char('\r') && ch != QLatin1Char('\n'))
            continue;
        lines.append(text.mid(start, i - start));
        if (ch == QLatin1Char('\r') && i + 1 < text.size() && text.at(i + 1) == QLatin1Char('\n'))
            ++i;
        start = i + 1;
    }
    lines.append(start == 0 ? text : text.mid(start));
    return lines;
}

} // namespace wd::print
