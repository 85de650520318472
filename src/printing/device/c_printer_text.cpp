#include "printing/device/c_printer.h"

#include "core/ediv/ediv.h"
#include "platform/print/preview_control.h"
#include "platform/print/preview_document.h"
#include "platform/print/text_measurer.h"
#include "platform/print/twips.h"
#include "platform/runtime/format.h"
#include "printing/device/step_errors.h"

#include <QHash>

#include <array>

namespace wd::printing {

namespace c_printer_text_cpp {

// The six margins of the control, kept and written back around a cell.
struct Margins {
    explicit Margins(print::PreviewDocument &d)
        : doc(d), values{d.marginLeft(), d.marginRight(), d.marginTop(), d.marginBottom(), d.marginHeader(),
                         d.marginFooter()}
    {
    }
    void restore() const
    {
        doc.setMarginLeft(values[0]);
        doc.setMarginRight(values[1]);
        doc.setMarginTop(values[2]);
        doc.setMarginBottom(values[3]);
        doc.setMarginHeader(values[4]);
        doc.setMarginFooter(values[5]);
    }
    print::PreviewDocument &doc;
    std::array<double, 6> values;
};

bool fits(double width, double room) { return width <= room + print::kFitTolerance; }

// What a cell prints and how wide its box is: the whole text in a box as
// wide as it when there is no width (or one not above 0), else what `cut`
// makes of it in a box of that width.
struct CellText {
    QString text;
    double boxWidth = 0.0;
};

template <class Cut>
CellText cellText(const print::PreviewDocument &d, const QString &whole, std::optional<double> Wid, Cut &&cut)
{
    if (!Wid || *Wid <= 0)
        return {whole, d.textWidth(whole)};
    const double boxWidth = print::mmToTwips(*Wid);
    return {cut(whole, boxWidth), boxWidth};
}

// Prints a cell's text into its box, the box's bottom at Linha (mm below
// the top margin), its height given or the text's, with the alignment code
// for this print only (none: as the caller set it).
void printCell(print::PreviewDocument &d, const CellText &cell, double leftTwips, double Linha,
               std::optional<double> height, std::optional<int> align, bool Fil)
{
    const double boxHeight = height ? print::mmToTwips(*height) : d.textHeight(cell.text);
    const double top = d.marginTop() + print::mmToTwips(Linha) - boxHeight;
    const int before = d.textAlign();
    if (align)
        d.setTextAlign(*align);
    d.textBox(cell.text, leftTwips, top, cell.boxWidth, boxHeight, Fil);
    d.setTextAlign(before);
}

// printCell for a box as wide as its text whose right edge is at `right`
// (twips): over a finished page its text is measured when the page is read.
void printCellEndingAt(print::PreviewDocument &d, const QString &text, double right, double Linha,
                       std::optional<double> height, int align, bool Fil)
{
    const double boxHeight = height ? print::mmToTwips(*height) : d.textHeight(text);
    const double top = d.marginTop() + print::mmToTwips(Linha) - boxHeight;
    const int before = d.textAlign();
    d.setTextAlign(align);
    d.textBoxEndingAt(text, right, top, boxHeight, Fil);
    d.setTextAlign(before);
}

} // namespace c_printer_text_cpp

using c_printer_text_cpp::CellText;
using c_printer_text_cpp::fits;

// --- the cell primitives ---

void cPrinter::L(const Variant &strToPrint, double Linha, double Coluna, std::optional<double> Wid,
                 std::optional<double> height, bool Fil, bool Pontinhos, std::optional<int> AlignForMemo)
{
    print::PreviewDocument *d = nullptr;
    ignoringErrors([&] { d = &doc(); });
    if (!d)
        return;
    const c_printer_text_cpp::Margins margins(*d);
    if (!mblnMemoPrinting)
        ignoringErrors([&] { recordCell(strToPrint, float(Coluna), float(Linha), 1, 0); });
    std::optional<CellText> cell;
    ignoringErrors([&] {
        cell = c_printer_text_cpp::cellText(*d, strToPrint.toString(), Wid, [&](const QString &whole, double width) {
            if (!height)
                return CutStringToWidth(whole, width, Pontinhos);
            QString rest;
            return FitMemoToHole(whole, qint16(rt::roundHalfEven(*height)), qint16(rt::roundHalfEven(*Wid)), rest,
                                 true, false, 0);
        });
    });
    if (cell) {
        ignoringErrors([&] {
            c_printer_text_cpp::printCell(*d, *cell, d->marginLeft() + print::mmToTwips(Coluna), Linha, height,
                                          AlignForMemo ? std::nullopt : std::optional<int>(6), Fil);
        });
    }
    margins.restore();
}

void cPrinter::r(const Variant &strToPrint, double Linha, double Coluna, std::optional<double> Wid,
                 std::optional<double> height, bool Fil)
{
    print::PreviewDocument *d = nullptr;
    ignoringErrors([&] { d = &doc(); });
    if (!d)
        return;
    const c_printer_text_cpp::Margins margins(*d);
    ignoringErrors([&] { recordCell(strToPrint, float(Coluna), float(Linha), 1, 2); });
    if (!Wid || *Wid <= 0) {
        // The box as wide as the whole text; its right edge 1 mm left of Coluna.
        ignoringErrors([&] {
            c_printer_text_cpp::printCellEndingAt(*d, strToPrint.toString(),
                                                  d->marginLeft() + print::mmToTwips(Coluna - 1), Linha, height, 8,
                                                  Fil);
        });
        margins.restore();
        return;
    }
    std::optional<CellText> cell;
    ignoringErrors([&] {
        cell = c_printer_text_cpp::cellText(*d, strToPrint.toString(), Wid, [&](const QString &whole, double width) {
            return CutStringToWidth(whole, width, true);
        });
    });
    if (cell) {
        ignoringErrors([&] {
            // The box's right edge is 1 mm left of Coluna.
            const double left = d->marginLeft() + print::mmToTwips(Coluna - 1) - cell->boxWidth;
            c_printer_text_cpp::printCell(*d, *cell, left, Linha, height, 8, Fil);
        });
    }
    margins.restore();
}

void cPrinter::c(const Variant &strToPrint, double Linha, std::optional<double> Coluna,
                 std::optional<double> Coluna2, std::optional<double> height, bool Fil)
{
    print::PreviewDocument &d = doc();
    const c_printer_text_cpp::Margins margins(d);
    const double printable = d.paperWidth() - d.marginLeft() - d.marginRight();
    const float recordedX = Coluna ? float(*Coluna) : float(rt::roundHalfEven(print::twipsToMm(printable) / 2.0));
    recordCell(strToPrint, recordedX, float(Linha), 1, 1);
    const QString whole = strToPrint.toString();
    const double from = print::mmToTwips(Coluna.value_or(0.0));
    const double to = Coluna2 ? print::mmToTwips(*Coluna2) : printable;
    const double boxWidth = Coluna2 ? to - from : d.textWidth(whole);
    const CellText cell{CutStringToWidth(whole, boxWidth, true), boxWidth};
    // Centred on the middle of the bounds.
    const double left = d.marginLeft() + from + (to - from) / 2.0 - boxWidth / 2.0;
    c_printer_text_cpp::printCell(d, cell, left, Linha, height, 1, Fil);
    margins.restore();
}

// --- cutting and fitting ---

namespace c_printer_text_cpp {

// The longest beginning of the text that fits the width in the document's
// font, "..." after it when asked.
QString cutToWidth(const print::PreviewDocument &d, const QString &text, double widthTwips, bool Pontinhos)
{
    const QString dots = Pontinhos ? QStringLiteral("...") : QString();
    const double dotsWidth = d.textWidth(dots);
    // A first guess by the characters' own advances; a text whose advances
    // pass the width by more than kerning could take back cannot fit, the
    // others are measured.
    double total = 0.0;
    const qsizetype guess = d.estimatedFit(text, widthTwips - dotsWidth, &total);
    if (total - print::TextMeasurer::kerningBound(d.font(), text.size()) <= widthTwips + print::kFitTolerance
        && fits(d.textWidth(text), widthTwips))
        return text;
    auto candidate = [&](qsizetype n) { return text.left(n) + dots; };
    auto candidateFits = [&](qsizetype n) { return fits(d.textWidth(candidate(n)), widthTwips); };
    // The longest beginning that fits (widths grow with the length), from
    // the guess one character at a time by real measurements.
    const qsizetype longest = text.size() - 1;
    qsizetype n = std::clamp<qsizetype>(guess, 1, std::max<qsizetype>(longest, 1));
    if (candidateFits(n)) {
        // One more character adds its advance, give or take the kerning of
        // the two pairs it changes: when even that cannot fit, it is not tried.
        const double localKerning = print::TextMeasurer::kerningBound(d.font(), 2);
        while (n < longest) {
            const double fitted = d.textWidth(candidate(n));
            if (fitted + d.textWidth(text.mid(n, 1)) - localKerning > widthTwips + print::kFitTolerance
                || !candidateFits(n + 1))
                break;
            ++n;
        }
    } else {
        while (n > 1 && !candidateFits(n))
            --n;
    }
    // None fits: the last one tried, the first character.
    return candidate(n);
}

// What texts cut to a width came to, in each font: a listing cuts the same
// names to the same columns row after row, and widths depend on the font
// alone. Forgotten all at once when full.
struct CutKey {
    QString text;
    double width = 0.0;
    print::FontRef font;
    bool dots = false;
    bool operator==(const CutKey &other) const = default;
};

size_t qHash(const CutKey &key, size_t seed = 0)
{
    return qHashMulti(seed, key.text, key.width, &key.font.spec(), key.dots);
}

// The cut and its width (one run: a cut has no line breaks).
struct Cut {
    QString text;
    double width = 0.0;
};

constexpr qsizetype kKnownCuts = 16384;

QHash<CutKey, Cut> &knownCuts()
{
    thread_local QHash<CutKey, Cut> cuts;
    return cuts;
}

} // namespace c_printer_text_cpp

QString cPrinter::CutStringToWidth(const QString &text, double widthTwips, bool Pontinhos) const
{
    using namespace c_printer_text_cpp;
    const print::PreviewDocument &d = doc();
    if (print::hasLineBreak(text))
        return cutToWidth(d, text, widthTwips, Pontinhos);
    CutKey key{text, widthTwips, d.fontRef(), Pontinhos};
    QHash<CutKey, Cut> &cuts = knownCuts();
    print::TextMeasurer &measurer = print::TextMeasurer::instance();
    // The cell lays out the very string it gets back: its width is noted.
    if (const auto it = cuts.constFind(key); it != cuts.constEnd()) {
        measurer.noteRunWidth(d.font(), it->text, it->width);
        return it->text;
    }
    Cut cut{cutToWidth(d, text, widthTwips, Pontinhos), 0.0};
    cut.width = measurer.runWidth(d.font(), cut.text);
    if (cuts.size() >= kKnownCuts)
        cuts.clear();
    cuts.insert(std::move(key), cut);
    return cut.text;
}

QString cPrinter::FitStringToComp(const QString &LineToPrint, float MaxWidth, QString &resto, bool SeparaPalavas,
                                  bool Justifica)
{
    const print::PreviewDocument &d = doc();
    const double room = double(ConvertmmTW(MaxWidth));
    if (fits(d.textWidth(LineToPrint), room)) {
        resto.clear();
        return LineToPrint;
    }
    QString line;
    if (!SeparaPalavas) {
        qsizetype i = 0;
        for (; i < LineToPrint.size(); ++i) {
            if (!fits(d.textWidth(line + LineToPrint.at(i)), room))
                break;
            line += LineToPrint.at(i);
        }
        resto = LineToPrint.mid(i);
    } else {
        const QStringList words = LineToPrint.split(QLatin1Char(' '));
        resto.clear();
        for (qsizetype w = 0; w < words.size(); ++w) {
            const QString addition = (line.isEmpty() ? QString() : QStringLiteral(" ")) + words.at(w);
            if (fits(d.textWidth(line + addition), room)) {
                line += addition;
                continue;
            }
            QString first = words.at(w);
            if (!fits(d.textWidth(addition), room)) {
                // A word wider than the line by itself: as many of its
                // characters as keep the line narrower than the width.
                qsizetype i = 0;
                QString grown = line.isEmpty() ? QString() : line + QLatin1Char(' ');
                for (; i < first.size(); ++i) {
                    if (d.textWidth(grown + first.at(i)) >= room)
                        break;
                    grown += first.at(i);
                }
                line = grown;
                first = first.mid(i);
            }
            resto = first;
            for (qsizetype later = w + 1; later < words.size(); ++later)
                resto += QLatin1Char(' ') + words.at(later);
            break;
        }
    }
    if (Justifica)
        line = JustifyLine(line, room);
    qsizetype lead = 0;
    while (lead < resto.size() && resto.at(lead) == QLatin1Char(' '))
        ++lead;
    resto.remove(0, lead);
    return line;
}

QString cPrinter::JustifyLine(const QString &line, double widthTwips) const
{
    QString text = line.trimmed();
    if (!text.contains(QLatin1Char(' ')))
        return text;
    try {
        const print::PreviewDocument &d = doc();
        const qsizetype firstGap = text.indexOf(QLatin1Char(' '));
        qsizetype gap = firstGap;
        // Each round adds a blank; a font whose blank has no width would
        // never reach the width, so the rounds are bounded.
        for (int round = 0; round < 100000; ++round) {
            if (d.textWidth(text + QLatin1Char(' ')) >= widthTwips)
                break;
            text.insert(gap + 1, QLatin1Char(' '));
            qsizetype next = gap;
            while (next < text.size() && text.at(next) == QLatin1Char(' '))
                ++next;
            const qsizetype following = text.indexOf(QLatin1Char(' '), next);
            gap = following >= 0 ? following : firstGap;
        }
    } catch (const RtError &) {
    }
    return text;
}

QString cPrinter::FitMemoToHole(const QString &strMemo, qint16 HoleHeight, qint16 HoleWidth, QString &RestoDaString,
                                bool PoeTresPontinhosNoFim, bool blnNaoSeparaPalavras, float LineDistance)
{
    print::PreviewDocument &d = doc();
    const double holeHeight = double(rt::roundHalfEven(ConvertmmTW(HoleHeight)));
    const double holeWidth = double(rt::roundHalfEven(ConvertmmTW(HoleWidth)));
    RestoDaString.clear();
    const double keptLeft = d.marginLeft(), keptTop = d.marginTop(), keptRight = d.marginRight(),
                 keptBottom = d.marginBottom(), keptX = d.currentX(), keptY = d.currentY();
    struct Restore {
        print::PreviewDocument &d;
        double l, t, r, b, x, y;
        ~Restore()
        {
            d.setMarginLeft(l);
            d.setMarginTop(t);
            d.setMarginRight(r);
            d.setMarginBottom(b);
            d.setCurrentX(x);
            d.setCurrentY(y);
        }
    } restore{d, keptLeft, keptTop, keptRight, keptBottom, keptX, keptY};
    d.setMarginLeft(0);
    d.setMarginTop(0);
    d.setMarginRight(0);
    d.setMarginBottom(0);
    d.setCurrentX(0);
    d.setCurrentY(0);
    d.setMarginBottom(d.paperHeight() - holeHeight);
    d.setMarginRight(d.paperWidth() - holeWidth);
    if (LineDistance != 0)
        d.setLineSpacing(gEDiv().CurToSQL(Currency::fromDouble(double(LineDistance))) + QStringLiteral("mm"));
    // Lines are counted as a box holds them: 4 mm a line takes a 10-point text.
    auto fitsHole = [&](const QString &text) { return d.wrappedBoxHeight(text) <= holeHeight + print::kFitTolerance; };
    if (fitsHole(strMemo))
        return strMemo;
    if (!blnNaoSeparaPalavras) {
        const QString dots = PoeTresPontinhosNoFim ? QStringLiteral("...") : QString();
        auto candidate = [&](qsizetype n) { return strMemo.left(n) + dots; };
        // The longest beginning that fits (heights grow with the length).
        qsizetype lo = 0, hi = strMemo.size() - 1;
        while (lo < hi) {
            const qsizetype mid = (lo + hi + 1) / 2;
            if (fitsHole(candidate(mid)))
                lo = mid;
            else
                hi = mid - 1;
        }
        if (lo == 0) {
            RestoDaString = strMemo;
            return {};
        }
        QString rest = strMemo.mid(lo);
        if (rest.startsWith(QLatin1Char('\r')))
            rest.remove(0, 1);
        if (rest.startsWith(QLatin1Char('\n')))
            rest.remove(0, 1);
        RestoDaString = rest;
        return candidate(lo);
    }
    QStringList words;
    gEDiv().FastStripString(strMemo, QStringLiteral(" "), words);
    QString line;
    for (qsizetype w = 0; w < words.size(); ++w) {
        const QString candidate = line.isEmpty() ? words.at(w) : line + QLatin1Char(' ') + words.at(w);
        if (!fitsHole(candidate)) {
            for (qsizetype later = w; later < words.size(); ++later)
                RestoDaString += QLatin1Char(' ') + words.at(later);
            return line;
        }
        line = line.trimmed() + (line.isEmpty() ? QString() : QStringLiteral(" ")) + words.at(w);
    }
    return line;
}

// --- measuring and font ---

float cPrinter::WidthOfString(const QString &strToSee) const { return ConvertTWmm(doc().textWidth(strToSee)); }
float cPrinter::HeightOfString(const QString &strToSee) const { return ConvertTWmm(doc().textHeight(strToSee)); }

void cPrinter::PFont(const std::optional<QString> &Name, std::optional<double> Size, std::optional<bool> Bold,
                     std::optional<bool> Italic, std::optional<bool> Underline)
{
    print::PreviewDocument &d = doc();
    if (Bold)
        d.setFontBold(*Bold);
    if (Name)
        d.setFontName(*Name);
    if (Size)
        d.setFontSize(*Size == 0 ? 8.0 : *Size);
    if (Italic)
        d.setFontItalic(*Italic);
    if (Underline)
        d.setFontUnderline(*Underline);
}

void cPrinter::PColor(qint32 Color) { doc().setTextColor(Color); }

} // namespace wd::printing
