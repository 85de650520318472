#include "platform/print/rich_text.h"

#include "platform/runtime/codepage.h"

#include <QHash>
#include <QSet>

#include <algorithm>

namespace wd::print {

namespace rich_text_reader_cpp {

const RichCharFormat &emptyFormat()
{
    static const RichCharFormat format;
    return format;
}

// Where the characters of a group go.
enum class Destination { Text, FontTable, ColorTable, Skip };

// The character properties a group carries (font and colour as table numbers).
struct CharState {
    int font = -1;
    double size = 12.0; // RTF's default, \fs24
    bool bold = false;
    bool italic = false;
    bool underline = false;
    bool strikethru = false;
    int color = 0;
};

struct GroupState {
    CharState chars;
    int alignment = 0;
    Destination destination = Destination::Text;
    int fallback = 1; // \uc: characters that stand in for a \u character
};

// What a character's format is made of, before its paragraph's alignment is known.
struct CharKey {
    int font;
    double size;
    bool bold, italic, underline, strikethru;
    int color;
    bool operator==(const CharKey &other) const = default;
};

size_t qHash(const CharKey &k, size_t seed = 0)
{
    return qHashMulti(seed, k.font, k.size, k.bold, k.italic, k.underline, k.strikethru, k.color);
}

bool isUnderlineWord(const QString &word)
{
    static const QSet<QString> words = {
        QStringLiteral("ul"),     QStringLiteral("uld"),      QStringLiteral("uldash"),   QStringLiteral("uldashd"),
        QStringLiteral("uldashdd"), QStringLiteral("uldb"),   QStringLiteral("ulhwave"),  QStringLiteral("ulldash"),
        QStringLiteral("ulth"),   QStringLiteral("ulthd"),    QStringLiteral("ulthdash"), QStringLiteral("ulthdashd"),
        QStringLiteral("ulthdashdd"), QStringLiteral("ulthldash"), QStringLiteral("ululdbwave"), QStringLiteral("ulw"),
        QStringLiteral("ulwave")};
    return words.contains(word);
}

// Destinations whose text is no part of the document's text.
bool isSkippedDestination(const QString &word)
{
    static const QSet<QString> words = {
        QStringLiteral("info"),       QStringLiteral("stylesheet"), QStringLiteral("pict"),
        QStringLiteral("object"),     QStringLiteral("header"),     QStringLiteral("headerl"),
        QStringLiteral("headerr"),    QStringLiteral("headerf"),    QStringLiteral("footer"),
        QStringLiteral("footerl"),    QStringLiteral("footerr"),    QStringLiteral("footerf"),
        QStringLiteral("footnote"),   QStringLiteral("fldinst"),    QStringLiteral("listtable"),
        QStringLiteral("listoverridetable"), QStringLiteral("revtbl"), QStringLiteral("rsidtbl"),
        QStringLiteral("generator"),  QStringLiteral("xmlnstbl"),   QStringLiteral("filetbl"),
        QStringLiteral("pntext"),     QStringLiteral("listtext"),   QStringLiteral("pn"),
        QStringLiteral("themedata"),  QStringLiteral("colorschememapping"), QStringLiteral("datastore"),
        QStringLiteral("latentstyles"), QStringLiteral("bkmkstart"), QStringLiteral("bkmkend"),
        QStringLiteral("xe"),         QStringLiteral("tc"),         QStringLiteral("pgdsctbl")};
    return words.contains(word);
}

// The symbol a control word stands for, or a null character.
QChar symbolOf(const QString &word)
{
    static const QHash<QString, QChar> symbols = {
        {QStringLiteral("tab"), QChar(u'\t')},         {QStringLiteral("emdash"), QChar(0x2014)},
        {QStringLiteral("endash"), QChar(0x2013)},     {QStringLiteral("bullet"), QChar(0x2022)},
        {QStringLiteral("lquote"), QChar(0x2018)},     {QStringLiteral("rquote"), QChar(0x2019)},
        {QStringLiteral("ldblquote"), QChar(0x201C)},  {QStringLiteral("rdblquote"), QChar(0x201D)},
        {QStringLiteral("emspace"), QChar(0x2003)},    {QStringLiteral("enspace"), QChar(0x2002)},
        {QStringLiteral("qmspace"), QChar(0x2005)}};
    return symbols.value(word);
}

class Reader {
public:
    explicit Reader(const QString &source) : m_src(source) {}

    RichText read()
    {
        std::vector<GroupState> stack;
        GroupState state;
        while (m_pos < m_src.size()) {
            const QChar ch = m_src.at(m_pos);
            if (ch == u'{') {
                ++m_pos;
                stack.push_back(state);
                m_fallbackLeft = 0;
                continue;
            }
            if (ch == u'}') {
                ++m_pos;
                m_fallbackLeft = 0;
                if (state.destination == Destination::FontTable)
                    storeFontName();
                if (stack.empty())
                    continue;
                if (stack.size() == 1) {
                    // The outer group closes: the document ends with it.
                    break;
                }
                state = stack.back();
                stack.pop_back();
                continue;
            }
            if (ch == u'\\') {
                controlOf(state);
                continue;
            }
            ++m_pos;
            // Line ends in the source are no part of the text.
            if (ch == u'\r' || ch == u'\n')
                continue;
            character(state, ch);
        }
        endParagraph(state.alignment);
        return finish();
    }

private:
    void controlOf(GroupState &state)
    {
        ++m_pos; // the backslash
        if (m_pos >= m_src.size())
            return;
        const QChar next = m_src.at(m_pos);
        if (next.isLetter() && next.unicode() < 128) {
            const qsizetype from = m_pos;
            while (m_pos < m_src.size() && m_src.at(m_pos).unicode() < 128 && m_src.at(m_pos).isLetter())
                ++m_pos;
            const QString word = m_src.mid(from, m_pos - from);
            bool hasParam = false;
            long long param = 0;
            const qsizetype numberFrom = m_pos;
            if (m_pos < m_src.size() && m_src.at(m_pos) == u'-')
                ++m_pos;
            while (m_pos < m_src.size() && m_src.at(m_pos).isDigit() && m_src.at(m_pos).unicode() < 128)
                ++m_pos;
            if (m_pos > numberFrom && !(m_pos == numberFrom + 1 && m_src.at(numberFrom) == u'-')) {
                hasParam = true;
                // Parameters beyond what RTF allows are clamped, not wrapped.
                bool ok = false;
                param = m_src.mid(numberFrom, m_pos - numberFrom).toLongLong(&ok);
                if (!ok)
                    param = m_src.at(numberFrom) == u'-' ? -2147483647LL : 2147483647LL;
                param = std::clamp(param, -2147483647LL, 2147483647LL);
            } else {
                m_pos = numberFrom;
            }
            // One space ends the word and is no part of the text.
            if (m_pos < m_src.size() && m_src.at(m_pos) == u' ')
                ++m_pos;
            controlWord(state, word, hasParam, int(param));
            return;
        }
        ++m_pos;
        switch (next.unicode()) {
        case u'\'': {
            bool ok = false;
            const int code = m_src.mid(m_pos, 2).toInt(&ok, 16);
            m_pos = std::min(m_pos + 2, m_src.size());
            if (ok && code >= 0 && code <= 255)
                character(state, ansi::chr(code));
            return;
        }
        case u'*':
            state.destination = Destination::Skip;
            return;
        case u'\\':
        case u'{':
        case u'}':
            character(state, next);
            return;
        case u'~':
            character(state, QChar(0x00A0));
            return;
        case u'_':
            character(state, QChar(u'-'));
            return;
        case u'\r':
        case u'\n':
            controlWord(state, QStringLiteral("par"), false, 0);
            return;
        default:
            // \- (an optional hyphen), \| and the like print nothing.
            return;
        }
    }

    void controlWord(GroupState &state, const QString &word, bool hasParam, int param)
    {
        const bool on = !hasParam || param != 0;
        if (word == QLatin1String("bin")) {
            // Binary data of that many characters.
            m_pos = std::min(m_pos + qsizetype(std::max(param, 0)), m_src.size());
            return;
        }
        if (state.destination == Destination::Skip)
            return;
        if (word == QLatin1String("fonttbl")) {
            state.destination = Destination::FontTable;
            return;
        }
        if (word == QLatin1String("colortbl")) {
            state.destination = Destination::ColorTable;
            m_colors.clear();
            m_red = m_green = m_blue = -1;
            return;
        }
        if (isSkippedDestination(word)) {
            state.destination = Destination::Skip;
            return;
        }
        if (state.destination == Destination::FontTable) {
            if (word == QLatin1String("f") && hasParam) {
                storeFontName();
                m_fontEntry = param;
            }
            return;
        }
        if (state.destination == Destination::ColorTable) {
            if (word == QLatin1String("red"))
                m_red = std::clamp(param, 0, 255);
            else if (word == QLatin1String("green"))
                m_green = std::clamp(param, 0, 255);
            else if (word == QLatin1String("blue"))
                m_blue = std::clamp(param, 0, 255);
            return;
        }
        CharState &c = state.chars;
        if (m_fallbackLeft > 0) {
            --m_fallbackLeft;
            return;
        }
        if (word == QLatin1String("par") || word == QLatin1String("sect") || word == QLatin1String("page")) {
            appendText(state, QStringLiteral("\r\n"));
            endParagraph(state.alignment);
        } else if (word == QLatin1String("line")) {
            appendText(state, QStringLiteral("\r\n"));
        } else if (word == QLatin1String("deff") && hasParam) {
            m_defaultFont = param;
            if (c.font < 0)
                c.font = param;
        } else if (word == QLatin1String("plain")) {
            c = CharState{};
            c.font = m_defaultFont;
        } else if (word == QLatin1String("b")) {
            c.bold = on;
        } else if (word == QLatin1String("i")) {
            c.italic = on;
        } else if (isUnderlineWord(word)) {
            c.underline = on;
        } else if (word == QLatin1String("ulnone")) {
            c.underline = false;
        } else if (word == QLatin1String("strike") || word == QLatin1String("striked")) {
            c.strikethru = on;
        } else if (word == QLatin1String("f") && hasParam) {
            c.font = param;
        } else if (word == QLatin1String("fs") && hasParam && param > 0) {
            c.size = param / 2.0;
        } else if (word == QLatin1String("cf") && hasParam) {
            c.color = param;
        } else if (word == QLatin1String("pard")) {
            state.alignment = 0;
        } else if (word == QLatin1String("ql") || word == QLatin1String("qj") || word == QLatin1String("qd")) {
            state.alignment = 0;
        } else if (word == QLatin1String("qr")) {
            state.alignment = 1;
        } else if (word == QLatin1String("qc")) {
            state.alignment = 2;
        } else if (word == QLatin1String("uc") && hasParam) {
            state.fallback = std::max(param, 0);
        } else if (word == QLatin1String("u") && hasParam) {
            const int code = param < 0 ? param + 65536 : param;
            if (code > 0 && code <= 0xFFFF)
                appendText(state, QString(QChar(char16_t(code))));
            m_fallbackLeft = state.fallback;
        } else if (const QChar symbol = symbolOf(word); !symbol.isNull()) {
            appendText(state, QString(symbol));
        }
    }

    void character(GroupState &state, QChar ch)
    {
        if (m_fallbackLeft > 0) {
            --m_fallbackLeft;
            return;
        }
        switch (state.destination) {
        case Destination::Skip:
            return;
        case Destination::FontTable:
            if (ch == u';')
                storeFontName();
            else
                m_fontName += ch;
            return;
        case Destination::ColorTable:
            if (ch == u';') {
                // An entry without components is the automatic colour.
                m_colors.push_back(m_red < 0 && m_green < 0 && m_blue < 0
                                       ? 0
                                       : qint32(std::max(m_red, 0) | (std::max(m_green, 0) << 8)
                                                | (std::max(m_blue, 0) << 16)));
                m_red = m_green = m_blue = -1;
            }
            return;
        case Destination::Text:
            appendText(state, QString(ch));
            return;
        }
    }

    void storeFontName()
    {
        const QString name = m_fontName.trimmed();
        if (m_fontEntry >= 0 && !name.isEmpty() && !m_fonts.contains(m_fontEntry))
            m_fonts.insert(m_fontEntry, name);
        m_fontName.clear();
    }

    void appendText(const GroupState &state, const QString &text)
    {
        const CharState &c = state.chars;
        const CharKey key{c.font, c.size, c.bold, c.italic, c.underline, c.strikethru, c.color};
        auto it = m_keyIndex.find(key);
        if (it == m_keyIndex.end()) {
            it = m_keyIndex.insert(key, quint32(m_keys.size()));
            m_keys.push_back(key);
        }
        m_text += text;
        m_keyOf.insert(m_keyOf.end(), size_t(text.size()), it.value());
    }

    // The alignment in force at a paragraph's end is its characters'.
    void endParagraph(int alignment)
    {
        m_alignOf.insert(m_alignOf.end(), m_keyOf.size() - m_alignOf.size(), quint8(alignment));
    }

    RichText finish()
    {
        RichText out;
        out.text = std::move(m_text);
        out.formatOf.reserve(m_keyOf.size());
        QHash<quint64, quint32> index;
        for (size_t i = 0; i < m_keyOf.size(); ++i) {
            const quint64 id = (quint64(m_keyOf[i]) << 8) | m_alignOf[i];
            auto it = index.find(id);
            if (it == index.end()) {
                const CharKey &k = m_keys[m_keyOf[i]];
                RichCharFormat f;
                f.fontName = m_fonts.value(k.font);
                f.fontSize = k.size;
                f.bold = k.bold;
                f.italic = k.italic;
                f.underline = k.underline;
                f.strikethru = k.strikethru;
                f.color = k.color >= 0 && size_t(k.color) < m_colors.size() ? m_colors[size_t(k.color)] : 0;
                f.alignment = m_alignOf[i];
                it = index.insert(id, quint32(out.formats.size()));
                out.formats.push_back(std::move(f));
            }
            out.formatOf.push_back(it.value());
        }
        return out;
    }

    const QString &m_src;
    qsizetype m_pos = 0;
    int m_fallbackLeft = 0;
    int m_defaultFont = -1;
    QHash<int, QString> m_fonts;
    int m_fontEntry = -1;
    QString m_fontName;
    std::vector<qint32> m_colors;
    int m_red = -1, m_green = -1, m_blue = -1;
    QString m_text;
    std::vector<CharKey> m_keys;
    QHash<CharKey, quint32> m_keyIndex;
    std::vector<quint32> m_keyOf;
    std::vector<quint8> m_alignOf;
};

} // namespace rich_text_reader_cpp

RichText readPlainText(const QString &source)
{
    RichText out;
    out.text.reserve(source.size());
    for (qsizetype i = 0; i < source.size(); ++i) {
        const QChar ch = source.at(i);
        if (ch == u'\r' || ch == u'\n') {
            out.text += QStringLiteral("\r\n");
            if (ch == u'\r' && i + 1 < source.size() && source.at(i + 1) == u'\n')
                ++i;
        } else {
            out.text += ch;
        }
    }
    if (!out.text.isEmpty())
        out.formats.push_back(RichCharFormat{});
    out.formatOf.assign(size_t(out.text.size()), 0);
    return out;
}

const RichCharFormat &RichText::formatAt(qsizetype index) const
{
    if (index < 0 || size_t(index) >= formatOf.size())
        return rich_text_reader_cpp::emptyFormat();
    return formats[formatOf[size_t(index)]];
}

RichText readRichText(const QString &source)
{
    if (!source.startsWith(QLatin1String("{\\rtf")))
        return readPlainText(source);
    return rich_text_reader_cpp::Reader(source).read();
}

} // namespace wd::print
