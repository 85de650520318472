#include "platform/runtime/codepage.h"

#include "platform/runtime/rt_error.h"

#include <array>

namespace wd::ansi {

namespace codepage_cpp {
namespace {

// Bytes 0x80 to 0x9F; the five bytes the page leaves undefined keep their
// own code as a control character, so that every byte has a character.
constexpr char16_t HighControls[32] = {
    0x20AC, 0x0081, 0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021,
    0x02C6, 0x2030, 0x0160, 0x2039, 0x0152, 0x008D, 0x017D, 0x008F,
    0x0090, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022, 0x2013, 0x2014,
    0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0x009D, 0x017E, 0x0178,
};

constexpr char16_t toChar(int byte)
{
    return (byte >= 0x80 && byte < 0xA0) ? HighControls[byte - 0x80] : char16_t(byte);
}

struct ReverseTable {
    std::array<quint8, 65536> bytes;
    ReverseTable()
    {
        bytes.fill('?');
        for (int b = 0; b < 256; ++b)
            bytes[toChar(b)] = quint8(b);
    }
};

const ReverseTable &reverse()
{
    static const ReverseTable table;
    return table;
}

} // namespace
} // namespace codepage_cpp

QByteArray fromUnicode(const QString &text)
{
    const auto &table = codepage_cpp::reverse().bytes;
    // At most one byte per unit, written in place: a text of megabytes is
    // converted without a call per byte.
    QByteArray out(text.size(), Qt::Uninitialized);
    char *p = out.data();
    const QChar *c = text.constData();
    const QChar *const end = c + text.size();
    while (c != end) {
        if (c->isHighSurrogate() && c + 1 != end && c[1].isLowSurrogate()) {
            *p++ = '?'; // one mark for the whole character beyond the page
            c += 2;
            continue;
        }
        *p++ = char(table[(c++)->unicode()]);
    }
    out.truncate(p - out.constData());
    return out;
}

bool fromUnicodeExact(QStringView text, char *out)
{
    const auto &table = codepage_cpp::reverse().bytes;
    for (const QChar c : text) {
        const quint8 b = table[c.unicode()];
        // "?" stands for every character outside the page but its own.
        if (b == '?' && c != QLatin1Char('?'))
            return false;
        *out++ = char(b);
    }
    return true;
}

QString toUnicode(const QByteArray &bytes)
{
    QString out(bytes.size(), Qt::Uninitialized);
    QChar *p = out.data();
    for (char b : bytes)
        *p++ = QChar(codepage_cpp::toChar(quint8(b)));
    return out;
}

qsizetype firstOutsidePage(QStringView text)
{
    const auto &table = codepage_cpp::reverse().bytes;
    for (qsizetype i = 0; i < text.size(); ++i) {
        const char16_t c = text[i].unicode();
        if (table[c] == '?' && c != u'?')
            return i;
    }
    return -1;
}

int asc(QChar c)
{
    return codepage_cpp::reverse().bytes[c.unicode()];
}

QChar chr(int code)
{
    if (code < 0 || code > 255)
        throw RtError::standard(rterr::InvalidProcedureCall);
    return QChar(codepage_cpp::toChar(code));
}

} // namespace wd::ansi
