#include "controls_fixture.h"

#include "platform/forms/constants.h"
#include "platform/forms/units.h"
#include "platform/forms/up_down.h"
#include "ui/controls/edatas.h"
#include "ui/controls/property_bag.h"

#include <QLineEdit>
#include <QToolButton>

namespace {

using wd::ui::EDatas;

class EDatasTest : public wd::test::ControlsTest {};

struct Typed {
    const char *typed;
    const char *value; // "" when refused
};

// Today is 15-03-2026.
const Typed kTyped[] = {
    {"5", "05-03-2026"},        {"153", "15-03-2026"},      {"1503", "15-03-2026"},
    {"15032", "15-03-2026"},    {"150326", "15-03-2026"},   {"15032027", "15-03-2027"},
    {"5-03", "05-03-2026"},     {"15-3", "15-03-2026"},     {"15-03", "15-03-2026"},
    {"15-03-", "15-03-2026"},   {"1-3-2026", "01-03-2026"}, {"31-12-2026", "31-12-2026"},
    {"1-3", ""},                {"1-03-2026", ""},          {"1503202", ""},
    {"12-3-", "12-03-2026"},
};

TEST_F(EDatasTest, TypedShortDatesAreCompletedOnEnter)
{
    auto *edat = place<EDatas>();
    for (const Typed &t : kTyped) {
        SCOPED_TRACE(t.typed);
        edat->setConteudo(QString());
        focusOn(edat);
        const bool refused = QString::fromLatin1(t.value).isEmpty();
        if (refused)
            prompts().expectMessage(QStringLiteral("Data Inválida !"), wd::forms::vbOK);
        typeHere(QString::fromLatin1(t.typed));
        keyHere(Qt::Key_Return);
        EXPECT_EQ(edat->Conteudo(), QString::fromLatin1(t.value));
        if (!refused) {
            EXPECT_EQ(edat->textBox()->text().size(), 11) << edat->textBox()->text().toStdString();
            EXPECT_EQ(edat->textBox()->text().left(3), QString::fromLatin1(t.value).left(3));
        }
        leave();
    }
}

TEST_F(EDatasTest, DisplayIsDayMonthNameYearAndFocusShowsTheValue)
{
    auto *edat = place<EDatas>();
    focusOn(edat);
    typeHere(QStringLiteral("5"));
    leave();
    EXPECT_EQ(edat->textBox()->text(), QStringLiteral("05-Mar-2026"));
    EXPECT_EQ(edat->Conteudo(), QStringLiteral("05-03-2026"));
    EXPECT_EQ(edat->LongData(), QStringLiteral("05 de Março de 2026"));
    focusOn(edat);
    EXPECT_EQ(edat->textBox()->text(), QStringLiteral("05-03-2026"));
    EXPECT_EQ(edat->textBox()->selectedText(), QStringLiteral("05-03-2026"));
}

TEST_F(EDatasTest, ImpossibleFourDigitsShowAsTypedAndAreRefusedOnLeaving)
{
    auto *edat = place<EDatas>();
    focusOn(edat);
    typeHere(QStringLiteral("3213"));
    keyHere(Qt::Key_Return);
    EXPECT_EQ(edat->textBox()->text(), QStringLiteral("32-13-2026"));
    prompts().expectMessage(QStringLiteral("Data Inválida !"), wd::forms::vbOK);
    leave();
    EXPECT_EQ(edat->Conteudo(), QString());
    EXPECT_EQ(edat->textBox()->text(), QString());
    EXPECT_EQ(QApplication::focusWidget(), edat->textBox()); // back in the box
}

TEST_F(EDatasTest, LettersAreDroppedAndAnEmptyBoxStaysEmpty)
{
    auto *edat = place<EDatas>();
    focusOn(edat);
    typeHere(QStringLiteral("1a/5"));
    EXPECT_EQ(edat->textBox()->text(), QStringLiteral("15"));
    edat->textBox()->clear();
    leave();
    EXPECT_EQ(edat->Conteudo(), QString());
    EXPECT_TRUE(prompts().records().isEmpty());
}

TEST_F(EDatasTest, SpinnerAndArrowKeysMoveOneDayAndRaiseTheirEvents)
{
    auto *edat = place<EDatas>();
    int ups = 0, downs = 0;
    QObject::connect(edat, &EDatas::UpClick, [&] { ++ups; });
    QObject::connect(edat, &EDatas::DownClick, [&] { ++downs; });

    edat->spinner()->upButton()->click(); // empty: nothing
    EXPECT_EQ(ups, 0);
    EXPECT_EQ(edat->Conteudo(), QString());

    edat->setConteudo(QStringLiteral("31-12-2026"));
    edat->spinner()->upButton()->click();
    EXPECT_EQ(edat->Conteudo(), QStringLiteral("01-01-2027"));
    EXPECT_EQ(edat->textBox()->text(), QStringLiteral("01-Jan-2027"));
    EXPECT_EQ(ups, 1);

    focusOn(edat);
    keyHere(Qt::Key_Down);
    keyHere(Qt::Key_Down);
    EXPECT_EQ(edat->Conteudo(), QStringLiteral("30-12-2026"));
    EXPECT_EQ(downs, 2);
}

TEST_F(EDatasTest, KeyPressReachesTheContainerOnlyForEnterAndEsc)
{
    auto *edat = place<EDatas>();
    QList<int> keys;
    QObject::connect(edat, &EDatas::KeyPress, [&](int &k) { keys << k; });
    focusOn(edat);
    typeHere(QStringLiteral("15"));
    keyHere(Qt::Key_Escape); // completes as Enter does
    EXPECT_EQ(edat->Conteudo(), QStringLiteral("15-03-2026"));
    keyHere(Qt::Key_Return);
    EXPECT_EQ(keys, (QList<int>{27, 13}));
}

TEST_F(EDatasTest, WritingConteudo)
{
    auto *edat = place<EDatas>();
    edat->setConteudo(QStringLiteral("1-3-2026"));
    EXPECT_EQ(edat->Conteudo(), QStringLiteral("01-03-2026"));
    prompts().expectMessage(QStringLiteral("Data Inválida !"), wd::forms::vbOK);
    edat->setConteudo(QStringLiteral("abc"));
    EXPECT_EQ(edat->Conteudo(), QString());
    edat->setConteudo(QStringLiteral("01-03-2026"));
    edat->setConteudo(QString());
    EXPECT_EQ(edat->Conteudo(), QString());
    // Settable by name, as forms do over all their controls.
    EXPECT_TRUE(edat->setProperty("Conteudo", QStringLiteral("02-03-2026")));
    EXPECT_EQ(edat->property("Conteudo").toString(), QStringLiteral("02-03-2026"));
    EXPECT_TRUE(edat->setProperty("Enabled", false));
    EXPECT_FALSE(edat->textBox()->isEnabled());
}

TEST_F(EDatasTest, SavedPropertiesAndMinimumHeight)
{
    auto *edat = place<EDatas>();
    wd::ui::PropertyBag bag;
    bag.writeProperty(QStringLiteral("datasys"), true);
    edat->readProperties(bag);
    EXPECT_TRUE(edat->DataSys());
    EXPECT_EQ(edat->Conteudo(), QString()); // the empty saved Conteudo came after
    edat->hide();
    edat->show();
    EXPECT_EQ(edat->Conteudo(), QStringLiteral("15-03-2026"));

    wd::ui::PropertyBag saved;
    edat->writeProperties(saved);
    EXPECT_EQ(saved.names(), (QStringList{"DataSys", "Conteudo", "Fonte"}));

    edat->resize(edat->width(), 5);
    EXPECT_EQ(edat->height(), wd::forms::twipsToPixels(315));
}

} // namespace
