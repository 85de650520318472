/*
 * Drives the Valor amount box through focus, keys and properties, then checks both its text and
 * the amount behind it. The control has two texts for one amount: a grouped one with the
 * configured marks when it lacks focus, and a plain one with "." while it is edited. Leaving the
 * box turns typed text back into a rounded amount and the grouped form. The last test checks
 * FormataValorCampo, which formats an amount into a padded field without any control.
 */
#include "controls_fixture.h"

#include "platform/forms/constants.h"
#include "platform/forms/units.h"
#include "ui/controls/amount_text.h"
#include "ui/controls/property_bag.h"
#include "ui/controls/valor.h"

#include <QLineEdit>

namespace {

using wd::Currency;
using wd::ui::Valor;

// The parse result is dereferenced unchecked, so pass only literals that parse as an amount.
Currency amount(const char *text)
{
    return *Currency::parse(QString::fromLatin1(text));
}

class ValorTest : public wd::test::ControlsTest {};

// One amount with its format settings and the two texts expected: display without focus, editing
// with it. The editing text drops the thousands mark and uses "." even where decimalMark is a
// comma.
struct Shown {
    const char *amount;
    int decimals;
    const char *decimalMark;
    const char *thousandsMark;
    const char *display;
    const char *editing;
};

// Halves round away from zero: 2.125 gives 2.13 and -2.125 gives -2.13. With no decimals the
// decimal mark still trails, as in "1,234."; only an empty mark removes it.
const Shown kShown[] = {
    {"1234.5", 2, ".", ",", "1,234.50", "1234.50"},
    {"1234.5", 2, ",", ".", "1.234,50", "1234.50"},
    {"1234", 0, ".", ",", "1,234.", "1234."},
    {"1234", 0, "", ",", "1,234", "1234"},
    {"-12", 2, ".", ",", "-12.00", "-12.00"},
    {"2.125", 2, ".", ",", "2.13", "2.13"},
    {"-2.125", 2, ".", ",", "-2.13", "-2.13"},
    {"1234567.891", 3, ".", ",", "1,234,567.891", "1234567.891"},
};

TEST_F(ValorTest, AmountsShowGroupedAndPlainWhileEditing)
{
    auto *eval = place<Valor>();
    for (const Shown &s : kShown) {
        SCOPED_TRACE(s.amount);
        // One control serves all the rows, so each row sets every format property again; otherwise
        // the marks of the previous row would carry over.
        eval->setSepMilhares(QString::fromLatin1(s.thousandsMark));
        eval->setSeparador(QString::fromLatin1(s.decimalMark));
        eval->setDecimais(s.decimals);
        eval->setValor(amount(s.amount));
        EXPECT_EQ(eval->textBox()->text(), QString::fromLatin1(s.display));
        EXPECT_EQ(eval->Texto(), QString::fromLatin1(s.display));
        focusOn(eval);
        EXPECT_EQ(eval->textBox()->text(), QString::fromLatin1(s.editing));
        // Gaining focus also selects the whole text, so the next key typed would replace it.
        EXPECT_EQ(eval->textBox()->selectedText(), QString::fromLatin1(s.editing));
        leave();
        EXPECT_EQ(eval->textBox()->text(), QString::fromLatin1(s.display));
    }
}

TEST_F(ValorTest, TypedAmountIsReadBackRoundedToItsDecimals)
{
    auto *eval = place<Valor>();
    focusOn(eval);
    eval->textBox()->clear();
    typeHere(QStringLiteral("12.3.4"));
    // Reading stops at the second point. Had that point merely been skipped, the 4 would have
    // counted and the amount would be 12.34.
    EXPECT_EQ(eval->storedAmount(), amount("12.3"));
    leave();
    EXPECT_EQ(eval->textBox()->text(), QStringLiteral("12.30"));

    focusOn(eval);
    eval->textBox()->clear();
    typeHere(QStringLiteral("-1234.567"));
    leave();
    EXPECT_EQ(eval->valor(), amount("-1234.57"));
    EXPECT_EQ(eval->textBox()->text(), QStringLiteral("-1,234.57"));
}

TEST_F(ValorTest, RefusedKeysBeepAndChangeNothing)
{
    auto *eval = place<Valor>();
    focusOn(eval);
    eval->textBox()->clear();
    typeHere(QStringLiteral("1,2a"));
    EXPECT_EQ(eval->textBox()->text(), QStringLiteral("12"));
    // Text that comes in at once (pasted, composed) keeps only digits, "-" and ".".
    eval->textBox()->clear();
    // A single event carries the whole string, so the unwanted characters must be cut out of its
    // middle instead of the key being refused: "1a,2" leaves "12".
    QTest::sendKeyEvent(QTest::Press, eval->textBox(), Qt::Key_unknown, QStringLiteral("1a,2"), Qt::NoModifier);
    EXPECT_EQ(eval->textBox()->text(), QStringLiteral("12"));
}

TEST_F(ValorTest, TooLargeANumberIsRefusedWithAMessage)
{
    auto *eval = place<Valor>();
    // The length has to be raised for fifteen digits to fit; the length rule test below shows a
    // digit refused after eleven at the default length.
    eval->setComprimento(20);
    focusOn(eval);
    eval->textBox()->clear();
    // The largest whole number that a signed 64-bit count of ten-thousandths can hold, so it must
    // still be accepted.
    typeHere(QStringLiteral("922337203685477"));
    EXPECT_EQ(eval->valor(), Currency::fromInt(922337203685477LL));
    eval->textBox()->clear();
    // Registered before typing because the message comes up during the keystrokes. Fourteen nines
    // still fit, the fifteenth goes over the limit, and the box falls back to "0".
    prompts().expectMessage(QStringLiteral("Número demasiado Grande !"), wd::forms::vbOK);
    typeHere(QStringLiteral("999999999999999"));
    EXPECT_EQ(eval->textBox()->text(), QStringLiteral("0"));
    EXPECT_EQ(eval->valor(), Currency());
}

TEST_F(ValorTest, LengthRuleLetsOnlyTheDecimalPointPastALongWholeNumber)
{
    auto *eval = place<Valor>();
    // Without a decimal mark the editing text has no trailing point, which leaves room to type one
    // below.
    eval->setSeparador(QString());
    eval->setDecimais(0);
    eval->setValor(Currency::fromInt(12345678901LL));
    focusOn(eval);
    EXPECT_EQ(eval->textBox()->text(), QStringLiteral("12345678901"));
    // Drops the selection made on focus; otherwise the 5 would replace the whole number and the
    // length rule would not be reached.
    eval->textBox()->end(false);
    typeHere(QStringLiteral("5"));
    EXPECT_EQ(eval->textBox()->text(), QStringLiteral("12345678901"));
    typeHere(QStringLiteral("."));
    EXPECT_EQ(eval->textBox()->text(), QStringLiteral("12345678901."));
}

TEST_F(ValorTest, EventsForEnterAndArrows)
{
    auto *eval = place<Valor>();
    QStringList seen;
    QObject::connect(eval, &Valor::Enter, [&] { seen << "Enter"; });
    QObject::connect(eval, &Valor::KeyPress, [&](int &k) { seen << QStringLiteral("KeyPress %1").arg(k); });
    QObject::connect(eval, &Valor::KeyDown, [&](int &k, int &) { seen << QStringLiteral("KeyDown %1").arg(k); });
    focusOn(eval);
    eval->textBox()->clear();
    typeHere(QStringLiteral("7"));
    keyHere(Qt::Key_Return);
    EXPECT_EQ(eval->textBox()->text(), QStringLiteral("7.00"));
    keyHere(Qt::Key_Up);
    keyHere(Qt::Key_Down);
    // Typing 7 leaves no entry. Return is reported through KeyPress as 13 and the arrows through
    // KeyDown as 38 and 40, so a handler must listen to the right signal for each.
    EXPECT_EQ(seen, (QStringList{"Enter", "KeyPress 13", "KeyDown 38", "KeyDown 40"}));
}

TEST_F(ValorTest, NonNumericValueIsZeroAndPropertiesAreSettableByName)
{
    auto *eval = place<Valor>();
    eval->setValor(wd::Variant(QStringLiteral("abc")));
    EXPECT_EQ(eval->valor(), Currency());
    EXPECT_TRUE(eval->setProperty("Valor", QStringLiteral("12.5")));
    EXPECT_EQ(eval->valor(), amount("12.5"));
    // Text that is no number counts as 0 decimals, and the call still reports success.
    EXPECT_TRUE(eval->setProperty("Decimais", QStringLiteral("x")));
    EXPECT_EQ(eval->Decimais(), 0);
    // The colour number keeps red in its lowest byte, so 0x0000FF is pure red and not blue.
    EXPECT_TRUE(eval->setProperty("Backcor", 0x0000FF));
    EXPECT_EQ(eval->textBox()->palette().color(QPalette::Base), QColor(255, 0, 0));
    EXPECT_TRUE(eval->setProperty("Acesso", false));
    EXPECT_FALSE(eval->Enabled());
    eval->setTexto(QStringLiteral("nada"));
    // Setting Texto has no effect on what is shown. The 12.5 set earlier appears with 0 decimals,
    // rounded up to 13 and followed by the decimal mark.
    EXPECT_EQ(eval->Texto(), QStringLiteral("13."));
}

TEST_F(ValorTest, SavedPropertiesRoundTheLoadedAmount)
{
    auto *eval = place<Valor>();
    wd::ui::PropertyBag bag;
    bag.writeProperty(QStringLiteral("VALOR"), QStringLiteral("2.125"));
    bag.writeProperty(QStringLiteral("SEPARADOR"), QStringLiteral(","));
    bag.writeProperty(QStringLiteral("sepmilhares"), QStringLiteral("."));
    eval->readProperties(bag);
    // Loading rounds the stored amount itself, not just its display: 2.125 becomes 2.13.
    EXPECT_EQ(eval->storedAmount(), amount("2.13"));
    EXPECT_EQ(eval->textBox()->text(), QStringLiteral("2,13"));

    wd::ui::PropertyBag saved;
    eval->writeProperties(saved);
    // Checks the order of the names as well. Decimais, Acesso and Backcor were not set here and
    // are absent.
    EXPECT_EQ(saved.names(), (QStringList{"valor", "texto", "separador", "Fontes", "sepmilhares"}));
    // The control does not accept a height of 3 pixels and goes back to 315 twips.
    eval->resize(eval->width(), 3);
    EXPECT_EQ(eval->height(), wd::forms::twipsToPixels(315));
}

TEST(FormataValorCampo, ThirtyCharacterField)
{
    using wd::ui::FormataValorCampo;
    // The second argument picks the side: 1 puts the text at the left of the 30 characters, 2 at
    // the right.
    EXPECT_EQ(FormataValorCampo(amount("1234.5"), 1, 2, ".", ","), QStringLiteral("1,234.50").leftJustified(30));
    EXPECT_EQ(FormataValorCampo(amount("1234.5"), 2, 2, ".", ","), QStringLiteral("1,234.50").rightJustified(30));
    // An empty thousands mark still separates the groups, with a space.
    EXPECT_EQ(FormataValorCampo(amount("1234"), 1, 0, "", "").trimmed(), QStringLiteral("1 234"));
    EXPECT_EQ(FormataValorCampo(amount("0.5"), 1, 6, ".", ",").trimmed(), QStringLiteral("0.500000"));
}

} // namespace
