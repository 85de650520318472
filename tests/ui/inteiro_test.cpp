/*
 * Drives an integer box as a user does, by arrow keys, spinner clicks and typing, and as a program
 * does, by its setters and property bags. Each test places the control with bounds and a value,
 * acts on it, then compares the amount it holds with the text it shows. The bounds hold for the
 * spinner, the arrows and the moment focus leaves the box, while a value set by code is taken as
 * given.
 */
#include "controls_fixture.h"

#include "platform/forms/constants.h"
#include "platform/forms/up_down.h"
#include "ui/controls/inteiro.h"
#include "ui/controls/property_bag.h"
#include "ui/controls/valor.h"

#include <QLineEdit>
#include <QToolButton>

namespace {

using wd::Currency;
using wd::ui::Inteiro;

class InteiroTest : public wd::test::ControlsTest {
protected:
    // The value goes in last and unbounded, so a test that wants a start within the bounds must
    // pass one itself.
    Inteiro *placeWithBounds(int minimum, int maximum, int value)
    {
        auto *eint = place<Inteiro>();
        eint->setMaximo(maximum);
        eint->setMinimo(minimum);
        eint->setValor(Currency::fromInt(value));
        return eint;
    }
    static QLineEdit *box(Inteiro *eint) { return eint->valorBox()->textBox(); }
};

TEST_F(InteiroTest, UpArrowFromNineHundredNinetyNineReadsOneThousand)
{
    auto *eint = placeWithBounds(1, 32000, 999);
    focusOn(eint);
    keyHere(Qt::Key_Up);
    EXPECT_EQ(eint->valor(), Currency::fromInt(1000));
    keyHere(Qt::Key_Up);
    EXPECT_EQ(eint->valor(), Currency::fromInt(1001));
    leave();
    // The grouping comma is checked once focus is gone. The amount behind it must still be 1001,
    // not what stands before the comma.
    EXPECT_EQ(box(eint)->text(), QStringLiteral("1,001"));
    EXPECT_EQ(eint->valor(), Currency::fromInt(1001));
}

TEST_F(InteiroTest, SpinnerStepsWithinTheBoundsAndAlwaysRaisesChange)
{
    auto *eint = placeWithBounds(5, 60, 60);
    int changes = 0;
    QObject::connect(eint, &Inteiro::Change, [&] { ++changes; });
    // At the maximum the click leaves 60 in place and still raises Change, so a handler cannot
    // take the signal to mean a new value.
    eint->spinner()->upButton()->click();
    EXPECT_EQ(eint->valor(), Currency::fromInt(60));
    EXPECT_GE(changes, 1);
    eint->spinner()->downButton()->click();
    EXPECT_EQ(eint->valor(), Currency::fromInt(59));
    eint->setValor(Currency::fromInt(5));
    focusOn(eint);
    keyHere(Qt::Key_Down);
    EXPECT_EQ(eint->valor(), Currency::fromInt(5));
}

struct Left {
    const char *typed;
    int value;
    const char *shown;
};

// With bounds 1 to 32000, 0 and -7 rise to 1 and 40000 falls to 32000. A half goes up, 12.5 to 13,
// and 250 stays as typed.
const Left kLeft[] = {{"0", 1, "1"}, {"40000", 32000, "32,000"}, {"12.5", 13, "13"}, {"-7", 1, "1"}, {"250", 250, "250"}};

TEST_F(InteiroTest, LeavingTheBoxBringsTheValueWithinTheBounds)
{
    auto *eint = placeWithBounds(1, 32000, 1);
    for (const Left &l : kLeft) {
        SCOPED_TRACE(l.typed);
        focusOn(eint);
        // Emptied first, so that the typed text is the whole content whatever the last round left.
        box(eint)->clear();
        typeHere(QString::fromLatin1(l.typed));
        leave();
        EXPECT_EQ(eint->valor(), Currency::fromInt(l.value));
        EXPECT_EQ(box(eint)->text(), QString::fromLatin1(l.shown));
    }
    focusOn(eint);
    EXPECT_EQ(box(eint)->text(), QStringLiteral("250"));
}

TEST_F(InteiroTest, WrittenValueIsNotBoundedAndANonNumberIsZero)
{
    auto *eint = placeWithBounds(0, 60, 0);
    eint->setValor(Currency::fromInt(100));
    EXPECT_EQ(eint->valor(), Currency::fromInt(100));
    eint->setValor(wd::Variant(QStringLiteral("doze")));
    EXPECT_EQ(eint->valor(), Currency());
    // setProperty answers true only for a declared property, so these lines also prove the names.
    // The text "abc" is accepted and becomes zero.
    EXPECT_TRUE(eint->setProperty("Valor", QStringLiteral("abc")));
    EXPECT_EQ(eint->valor(), Currency());
    EXPECT_TRUE(eint->setProperty("Valor", 42));
    EXPECT_EQ(eint->property("Valor").toInt(), 42);
    EXPECT_TRUE(eint->setProperty("Backcor", 0x00FFFF));
    EXPECT_TRUE(eint->setProperty("Enabled", false));
    EXPECT_FALSE(box(eint)->isEnabled());
}

TEST_F(InteiroTest, EnterRaisesKeyPressWithThirteen)
{
    auto *eint = placeWithBounds(0, 10, 3);
    QList<int> keys;
    QObject::connect(eint, &Inteiro::KeyPress, [&](int &k) { keys << k; });
    focusOn(eint);
    keyHere(Qt::Key_Return);
    // The whole list is compared, so a second KeyPress for the same key would fail too.
    EXPECT_EQ(keys, QList<int>{13});
}

TEST_F(InteiroTest, SavedPropertiesInOrderWithTheBoundsAlwaysWritten)
{
    auto *eint = place<Inteiro>();
    wd::ui::PropertyBag bag;
    // The names differ in case from the saved ones and are still found: "VALOR" here, "valor" when
    // written back.
    bag.writeProperty(QStringLiteral("VALOR"), QStringLiteral("100"));
    bag.writeProperty(QStringLiteral("maximo"), 60);
    bag.writeProperty(QStringLiteral("minimo"), 5);
    eint->readProperties(bag);
    EXPECT_EQ(eint->valor(), Currency::fromInt(100)); // read before the bounds, not bounded
    EXPECT_EQ(eint->Maximo(), 60);
    EXPECT_EQ(eint->Minimo(), 5);
    wd::ui::PropertyBag saved;
    eint->writeProperties(saved);
    EXPECT_EQ(saved.names(), (QStringList{"valor", "fonte", "Maximo", "Minimo"}));
}

} // namespace
