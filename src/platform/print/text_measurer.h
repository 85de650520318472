#pragma once

#include "platform/print/font_spec.h"

#include <QFont>
#include <QHash>
#include <QImage>
#include <QString>
#include <QStringView>

#include <memory>

class QFontMetricsF;

namespace wd::print {

// Measures text as it prints: with the font's own metrics at 1440 dots per
// inch (one dot a twip), hinting off, never at the screen's resolution, so
// that preview, printer and PDF cut and wrap the same lines. Metrics are
// kept per font, and the widths of the last texts of each font.
class TextMeasurer {
public:
    static TextMeasurer &instance();
    ~TextMeasurer();

    // Width of one run of text (no line breaks looked at), twips.
    double runWidth(const FontSpec &font, const QString &text);
    // Notes the width this measurer gave the text (one run) in that font, so
    // that measuring the very string again finds it at once: for callers that
    // kept what a text measured and hand the string on to be laid out.
    void noteRunWidth(const FontSpec &font, const QString &text, double width);
    // Width of the widest hard line (CR LF, CR or LF end a line), twips.
    double width(const FontSpec &font, const QString &text);
    // The characters' own advances, kerning left out: how many of the
    // text's first characters fit the width, and the sum over the whole
    // text. A first guess that callers check with real measurements.
    struct Advances {
        qsizetype fitting = 0;
        double total = 0.0;
    };
    Advances estimate(const FontSpec &font, const QString &text, double width);
    // How far kerning could take a text of that many characters from the
    // sum of their advances (a tenth of an em a pair, more than fonts use).
    static double kerningBound(const FontSpec &font, qsizetype characters);
    // Height of one line: ascent + descent + leading, twips.
    double lineHeight(const FontSpec &font);
    // What the glyphs of a line take: ascent + descent, the leading left out.
    double inkHeight(const FontSpec &font);
    double ascent(const FontSpec &font);

    // The font to draw with on a device of `deviceDpi` dots per inch whose
    // painter maps twips to device dots: the size is scaled so the drawn
    // glyphs are as large as the measured ones.
    static QFont drawingFont(const FontSpec &font, double deviceDpi);
    // The font at 1440 dpi as measured.
    static QFont measuringFont(const FontSpec &font);

private:
    TextMeasurer();
    struct Entry;
    Entry &entry(const FontSpec &font);

    QImage m_device;
    QHash<FontSpec, std::shared_ptr<Entry>> m_entries;
    FontSpec m_lastFont;
    std::shared_ptr<Entry> m_last;
};

// Whether the text holds a hard line break (CR or LF).
bool hasLineBreak(const QString &text);
// Splits a text at its hard line breaks (CR LF, CR, LF).
QStringList hardLines(const QString &text);

// Loads the program's fontconfig aliases ("MS Sans Serif", "Small Fonts" to a
// sans face of the installed metric-compatible fonts); once per process.
void installFontAliases();

} // namespace wd::print
