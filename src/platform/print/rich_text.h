#pragma once

#include <QString>

#include <vector>

namespace wd::print {

// The format of one character of a rich text: font, size in points, styles,
// colour (an RGB long, 0x00BBGGRR) and its paragraph's alignment (0 left,
// 1 right, 2 centre; a justified paragraph reads as left).
struct RichCharFormat {
    QString fontName;
    double fontSize = 0.0;
    bool bold = false;
    bool italic = false;
    bool underline = false;
    bool strikethru = false;
    qint32 color = 0;
    int alignment = 0;

    bool operator==(const RichCharFormat &other) const = default;
};

// A rich text as plain text (CR LF at each paragraph end) and the format of
// every character of it.
struct RichText {
    QString text;
    // The distinct formats, and for each character of `text` its format's index.
    std::vector<RichCharFormat> formats;
    std::vector<quint32> formatOf;

    // The format of the character at `index` (from 0); a default one for an
    // empty text.
    const RichCharFormat &formatAt(qsizetype index) const;
};

// Reads an RTF text in one pass: character formats (\plain, \b, \i, \ul...,
// \strike, \f with the font table, \fs, \cf with the colour table), paragraph
// alignment (\pard, \ql, \qr, \qc, \qj), \par, \line, \tab, \'hh in the ANSI
// page, \u with its fallback characters, the symbol words; ignorable and
// non-text destinations (\*, \info, \stylesheet, \pict...) are passed over.
// Malformed input reads as far as it goes. A text that does not begin with
// "{\rtf" is plain text: its line ends become CR LF, in the default format
// (no font name, size 0).
RichText readRichText(const QString &source);
// A plain text as a rich text: CR LF for every line end, in the default format.
RichText readPlainText(const QString &text);

} // namespace wd::print
