#include "platform/runtime/codepage.h"

#include "rt_test_util.h"

namespace wd {
namespace codepage_test {
namespace {

TEST(AnsiCodePage, EveryByteRoundTrips)
{
    QByteArray all;
    for (int b = 0; b < 256; ++b)
        all.append(char(b));
    const QString text = ansi::toUnicode(all);
    ASSERT_EQ(text.size(), 256);
    EXPECT_EQ(ansi::fromUnicode(text), all);
    for (int b = 0; b < 256; ++b) {
        EXPECT_EQ(ansi::asc(ansi::chr(b)), b);
        EXPECT_EQ(ansi::chr(b), text[b]);
    }
}

TEST(AnsiCodePage, MapsTheHighBytesAsTheWindowsPage)
{
    struct Case { int byte; char16_t ch; };
    const Case cases[] = {
        {0x41, u'A'}, {0x80, u'\u20AC'}, {0x81, u'\u0081'}, {0x82, u'\u201A'}, {0x8A, u'\u0160'},
        {0x8D, u'\u008D'}, {0x8F, u'\u008F'}, {0x90, u'\u0090'}, {0x92, u'\u2019'},
        {0x96, u'\u2013'}, {0x9D, u'\u009D'}, {0x9F, u'\u0178'}, {0xA0, u'\u00A0'},
        {0xC7, u'Ç'}, {0xE3, u'ã'}, {0xE7, u'ç'}, {0xFF, u'ÿ'},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.byte);
        EXPECT_EQ(ansi::chr(c.byte), QChar(c.ch));
        EXPECT_EQ(ansi::asc(QChar(c.ch)), c.byte);
    }
}

TEST(AnsiCodePage, CharactersOutsideThePageBecomeQuestionMarks)
{
    EXPECT_EQ(ansi::fromUnicode(QStringLiteral("Pólo €5")), QByteArray("P\xF3lo \x80" "5"));
    // U+0080 and U+009E are not in the page (0x80 and 0x9E carry other characters).
    EXPECT_EQ(ansi::fromUnicode(QString(QChar(0x80))), QByteArray("?"));
    EXPECT_EQ(ansi::fromUnicode(QString(QChar(0x9E))), QByteArray("?"));
    EXPECT_EQ(ansi::fromUnicode(QStringLiteral("\u0100\u4E2D")), QByteArray("??"));
    EXPECT_EQ(ansi::fromUnicode(QString::fromUtf8("a\xF0\x9F\x98\x80" "b")), QByteArray("a?b"));
    EXPECT_EQ(ansi::asc(QChar(0x4E2D)), 63);
    EXPECT_EQ(test::rtErrorOf([] { ansi::chr(256); }), rterr::InvalidProcedureCall);
    EXPECT_EQ(test::rtErrorOf([] { ansi::chr(-1); }), rterr::InvalidProcedureCall);
}

TEST(AnsiCodePage, SurrogatesOutsideAPairAreOneMarkEach)
{
    const QChar alta(0xD83D), baixa(0xDE00);
    const struct {
        QString texto;
        QByteArray bytes;
    } casos[] = {
        {QString(), QByteArray()},
        {QStringLiteral("a") + alta, "a?"},                       // a high surrogate last
        {QString(baixa) + QStringLiteral("b"), "?b"},             // a low one first
        {QString(alta) + alta + baixa + QStringLiteral("\u00E7"), "??\xE7"}, // alone, then a pair
        {QString(baixa) + alta, "??"},                            // in the wrong order
    };
    for (const auto &c : casos)
        EXPECT_EQ(ansi::fromUnicode(c.texto), c.bytes) << qPrintable(c.texto);
}

TEST(AnsiCodePage, ALongTextConvertsWhole)
{
    QString texto;
    QByteArray esperado;
    for (int i = 0; i < 100000; ++i) {
        texto += QStringLiteral("Jo\u00E3o;\u20AC\r\n");
        esperado += "Jo\xE3o;\x80\r\n";
    }
    EXPECT_EQ(ansi::fromUnicode(texto), esperado);
}

} // namespace
} // namespace codepage_test
} // namespace wd
