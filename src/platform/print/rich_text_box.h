#pragma once

#include "platform/print/rich_text.h"

#include <QString>

namespace wd::print {

// A rich-text box kept out of sight: it loads a text as RTF or as plain text
// and reports its plain text and, through a selection, the format of its
// characters. The caret's format is the character's before it (the first
// character's at position 0), as an editor reports what it would type next.
class RichTextBox {
public:
    QString Text() const { return m_content.text; }
    // Plain text in the box's default format; the RTF it was loaded from goes.
    void setText(const QString &text);
    // The RTF last loaded (empty after setText).
    QString TextRTF() const { return m_rtf; }
    void setTextRTF(const QString &rtf);

    qsizetype SelStart() const { return m_selStart; }
    void setSelStart(qsizetype start);
    qsizetype SelLength() const { return m_selLength; }
    void setSelLength(qsizetype length);
    // The format at the selection: its first character's, or at a caret the
    // one before it.
    const RichCharFormat &SelFormat() const;

    const RichText &content() const { return m_content; }

private:
    RichText m_content;
    QString m_rtf;
    qsizetype m_selStart = 0;
    qsizetype m_selLength = 0;
};

} // namespace wd::print
