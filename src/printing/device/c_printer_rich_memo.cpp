/*
 * Prints memo text, either rich text within a rectangle or plain text line by line. For rich text,
 * the preview window's holder is loaded, its text is cut into runs of one format, and the runs go
 * to the document as pieces. While that lasts, mblnRTFActive and the RTF fields tell the page
 * events which margins, colour, spacing and font to set again after a page break. The plain-text
 * method prints one fitting line and hands back what is left, for the caller to pass in again.
 */
#include "printing/device/c_printer.h"

#include "platform/print/preview_control.h"
#include "platform/print/preview_document.h"
#include "platform/print/rich_text_box.h"
#include "platform/print/twips.h"
#include "platform/runtime/format.h"
#include "printing/device/on_scope_exit.h"
#include "printing/device/step_errors.h"
#include "printing/windows/wvs_print.h"

#include <cmath>
#include <vector>

namespace wd::printing {

namespace c_printer_rich_memo_cpp {

// One run of the rich text: where it starts (from 1) and its format.
struct Run {
    qsizetype start = 1;
    print::RichCharFormat format;
};

// The runs of the holder's text in one pass over its characters: a run
// starts at the first character and wherever the format changes.
std::vector<Run> runsOf(print::RichTextBox &holder)
{
    std::vector<Run> runs;
    const qsizetype length = holder.Text().size();
    print::RichCharFormat current;
    for (qsizetype i = 1; i <= length; ++i) {
        // SelFormat answers for the current selection, so an empty selection is moved along the
        // text; the holder's selection is left at the last character.
        holder.setSelStart(i);
        holder.setSelLength(0);
        const print::RichCharFormat &read = holder.SelFormat();
        // The first character opens a run even when its format equals a default RichCharFormat, so
        // text that is not empty gives at least one run.
        if (i > 1 && read == current)
            continue;
        // The format is kept as read, not as completed below: compared with the completed copy,
        // each character without a font name would start a run of its own.
        current = read;
        Run run{i, read};
        // A run without a font name takes the name of the run before it, which has itself been
        // completed already; a first run falls back to Times New Roman.
        if (run.format.fontName.trimmed().isEmpty())
            run.format.fontName = runs.empty() ? QStringLiteral("Times New Roman") : runs.back().format.fontName;
        runs.push_back(std::move(run));
    }
    return runs;
}

// The control's text alignment for a paragraph alignment of the holder
// (left prints justified); nullopt leaves the control's as it is.
std::optional<int> textAlignOf(int alignment)
{
    switch (alignment) {
    case 0: return 9;
    case 1: return 8;
    case 2: return 7;
    default: return std::nullopt;
    }
}

qint32 cellAlignmentOf(int alignment)
{
    // The recorded cell has 1 and 2 the other way round from the holder, and unlike in textAlignOf
    // an unknown value becomes 0.
    switch (alignment) {
    case 1: return 2;
    case 2: return 1;
    default: return 0;
    }
}

// Ties go to the even number: 10.5 gives 10 and 11.5 gives 12.
qint16 wholePoints(double size) { return qint16(rt::roundHalfEven(size)); }

} // namespace c_printer_rich_memo_cpp

// Returns the height in millimetres at which the document stands afterwards. With no document it
// returns 0, and with nothing to print it returns the current height without moving.
float cPrinter::PrintMemoRTF(const QString &TextRTF, float PosY, float PosX, float MaxWidth, float MaxHeight,
                             std::optional<double> LineDistance)
{
    using namespace c_printer_rich_memo_cpp;
    // doc() throws when no control is bound; the pointer then stays null and the method leaves.
    print::PreviewDocument *d = nullptr;
    ignoringErrors([&] { d = &doc(); });
    if (!d)
        return 0.0f;
    auto currentY = [&] { return ConvertTWmm(d->currentY()); };
    // The holder is the own preview window's: a device drawing on a control
    // handed in has none, and its rich-text memos count as blank.
    print::RichTextBox *holder = mfrmPreview ? &mfrmPreview->rtfTempTexto() : nullptr;
    if (!holder)
        return currentY();
    // The holder belongs to the window and outlives this call, so the last memo's text is cleared
    // before the new one is loaded.
    holder->setText(QString());
    holder->setTextRTF(QString());
    holder->setTextRTF(TextRTF);
    if (holder->Text().trimmed().isEmpty() || holder->TextRTF().isEmpty())
        return currentY();

    const std::vector<Run> runs = runsOf(*holder);

    const double left = double(ConvertmmTW(PosX));
    const double top = double(ConvertmmTW(PosY));
    double height = 0.0, width = 0.0;
    ignoringErrors([&] {
        // A height or width of 0 means as much as the page offers: with mX() at 190 and PosX at 20
        // the width becomes 170 mm. mX() and mY() depend on the margins, so they must be read
        // before the margins are changed below.
        height = double(MaxHeight == 0 ? ConvertmmTW(mY()) : ConvertmmTW(MaxHeight));
        width = double(MaxWidth == 0 ? ConvertmmTW(double(mX()) - PosX) : ConvertmmTW(MaxWidth));
    });
    ignoringErrors([&] {
        d->setCurrentX(left);
        d->setCurrentY(top);
    });

    const double savedLeft = d->marginLeft(), savedRight = d->marginRight(), savedTop = d->marginTop(),
                 savedBottom = d->marginBottom();
    mvarRTFSavedColor = d->textColor();
    // From here on onPageStart sets the rectangle up again on a new page. The fields it reads are
    // filled below, before the first piece is sent.
    mblnRTFActive = true;
    // Margins and text colour go back at any exit from here on, an exception included. Font,
    // alignment and line spacing keep their last setting.
    const OnScopeExit restore([&] {
        d->setMarginLeft(savedLeft);
        d->setMarginRight(savedRight);
        d->setMarginTop(savedTop);
        d->setMarginBottom(savedBottom);
        if (mvarRTFSavedColor)
            d->setTextColor(*mvarRTFSavedColor);
        mblnRTFActive = false;
    });

    // The rectangle as the page's margins, which every new page gets again.
    ignoringErrors([&] {
        d->setMarginLeft(left);
        // The right margin is what remains beside the rectangle: on 210 mm paper, a left edge at
        // 20 and a width of 100 leave 90 mm. The left margin must be set first, since it is read
        // back here.
        d->setMarginRight(d->paperWidth() - d->marginLeft() - width);
        d->setMarginTop(top);
        d->setMarginBottom(d->paperHeight() - height - top);
        d->setIndentFirst(0);
    });
    // Read back from the document instead of computed, so a new page repeats what the document
    // really holds, even if a step above failed.
    mRTFMarginLeft = float(d->marginLeft());
    mRTFMarginRight = float(d->marginRight());
    mRTFMarginTop = float(d->marginTop());
    mRTFMarginBottom = float(d->marginBottom());
    ignoringErrors([&] {
        // Both branches fill mvarRTFLineSpacing, so a page break does not bring back the spacing
        // of an earlier memo.
        if (LineDistance) {
            d->setLineSpacing(print::LineSpacing::twips(double(ConvertmmTW(*LineDistance))));
            mvarRTFLineSpacing = d->lineSpacing();
        } else {
            d->setLineSpacing(print::LineSpacing());
            mvarRTFLineSpacing = print::LineSpacing();
        }
    });

    // The text is known not to be blank here, so there is a first run. The side file gets the
    // whole memo as one cell in that run's format.
    const print::RichCharFormat &first = runs.front().format;
    ignoringErrors([&] {
        Regista_Celula_XML(Variant(holder->Text()), PosX, PosY, d->currentPage(), first.fontName,
                           wholePoints(first.fontSize), first.underline, first.bold, first.italic, 0,
                           cellAlignmentOf(first.alignment), 0, 0);
    });

    for (size_t r = 0; r < runs.size(); ++r) {
        const print::RichCharFormat &f = runs[r].format;
        ignoringErrors([&] {
            // The format goes to the document and also into the fields, because the piece may run
            // over a page end and onPageStart must then continue it in the same format.
            PFont(f.fontName, double(wholePoints(f.fontSize)), f.bold, f.italic, f.underline);
            mstrRTFFontName = f.fontName;
            mintRTFFontSize = wholePoints(f.fontSize);
            mblnRTFBold = f.bold;
            mblnRTFItalic = f.italic;
            mblnRTFUnderline = f.underline;
            mblnRTFStrikethru = f.strikethru;
            d->setFontStrikethru(f.strikethru);
            PColor(f.color);
            mvarRTFRunColor = f.color;
        });
        QString piece;
        ignoringErrors([&] {
            // Runs count from 1 and mid() from 0: starts of 1 and 6 take mid(0, 5). The last run
            // takes everything to the end.
            const qsizetype from = runs[r].start - 1;
            piece = r + 1 < runs.size() ? holder->Text().mid(from, runs[r + 1].start - runs[r].start)
                                        : holder->Text().mid(from);
        });
        if (const std::optional<int> align = textAlignOf(f.alignment))
            ignoringErrors([&] { d->setTextAlign(*align); });
        // The line break that ends the paragraph before goes with that paragraph.
        if (piece.startsWith(u'\r') || piece.startsWith(u'\n'))
            piece.remove(0, 1);
        const int page = d->currentPage();
        if (!piece.isEmpty())
            ignoringErrors([&] { d->piece(piece); });
        // Page handlers may have put other text into the shared holder. Loading the memo again
        // keeps the start positions in runs valid for the next piece.
        if (d->currentPage() != page)
            ignoringErrors([&] { holder->setTextRTF(TextRTF); });
    }
    return currentY();
}

// Prints the start of Memo that fits the width and returns the rest. Memo and MaxWidth are changed
// for the caller too: the line breaks are cleaned up, and a width of 0 is replaced by the
// printable width. Blank text prints nothing and returns an empty string.
QString cPrinter::PrintUmaLinhaMemo(QString &Memo, double PosX, double PosY, double &MaxWidth, qint32 Alignement)
{
    if (Memo.trimmed().isEmpty())
        return {};
    QString rest;
    // Only CR LF pairs stay: a lone CR or LF goes.
    runStep([&] {
        const QString marker = QStringLiteral("[VBCRLF]");
        // The marker shields the pairs while single characters are removed: "a", CR LF, "b", LF,
        // "c" becomes "a", CR LF, "bc".
        Memo.replace(QStringLiteral("\r\n"), marker);
        Memo.remove(u'\r');
        Memo.remove(u'\n');
        Memo.replace(marker, QStringLiteral("\r\n"));
    });
    runStep([&] {
        if (MaxWidth == 0)
            MaxWidth = mX();
    });
    double lineHeight = 0.0, limit = 0.0;
    runStep([&] {
        lineHeight = doc().textHeight(QStringLiteral("A"));
        limit = double(ConvertmmTW(MaxWidth));
    });
    QString line;
    runStep([&] {
        const print::PreviewDocument &d = doc();
        for (const QChar ch : std::as_const(Memo)) {
            if (ch == u'\r')
                break;
            // A line that is too wide goes back to its last space, which stays on the line: if
            // "the quick br" is all that fits, "the quick " is printed and "brown" waits for the
            // next call. With no space the word is cut where the width ends.
            if (d.textWidth(line + ch) > limit) {
                const qsizetype space = line.lastIndexOf(u' ');
                if (space >= 0)
                    line.truncate(space + 1);
                break;
            }
            line += ch;
        }
    });
    runStep([&] {
        // The box holds the line: the fitting inside L counts its height in
        // whole millimetres, so it gets the line's height rounded up.
        const double height = std::ceil(double(ConvertTWmm(lineHeight)) - 1e-6);
        m(line, PosY, PosX, height, MaxWidth, Alignement, false, std::nullopt, true, false);
    });
    runStep([&] {
        // line is an exact start of Memo, so its length is also the number of characters used up.
        rest = Memo.mid(line.size());
        // Only the CR of a break is dropped here; the LF is then single and the next call's
        // clean-up removes it. "ab", CR LF, "cd" leaves LF, "cd", which then prints as "cd". A
        // break with nothing after it ends the memo.
        if (rest.startsWith(u'\n') || rest.startsWith(u'\r')) {
            if (rest.size() <= 2)
                rest.clear();
            else
                rest.remove(0, 1);
        }
    });
    return rest;
}

} // namespace wd::printing
