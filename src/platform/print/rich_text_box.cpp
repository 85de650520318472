#include "platform/print/rich_text_box.h"

#include <algorithm>

namespace wd::print {

void RichTextBox::setText(const QString &text)
{
    m_content = readPlainText(text);
    m_rtf.clear();
    m_selStart = 0;
    m_selLength = 0;
}

void RichTextBox::setTextRTF(const QString &rtf)
{
    m_content = readRichText(rtf);
    m_rtf = rtf;
    m_selStart = 0;
    m_selLength = 0;
}

void RichTextBox::setSelStart(qsizetype start)
{
    m_selStart = std::clamp<qsizetype>(start, 0, m_content.text.size());
    m_selLength = std::min(m_selLength, m_content.text.size() - m_selStart);
}

void RichTextBox::setSelLength(qsizetype length)
{
    m_selLength = std::clamp<qsizetype>(length, 0, m_content.text.size() - m_selStart);
}

const RichCharFormat &RichTextBox::SelFormat() const
{
    if (m_selLength > 0 || m_selStart == 0)
        return m_content.formatAt(m_selStart);
    return m_content.formatAt(m_selStart - 1);
}

} // namespace wd::print
