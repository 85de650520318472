/*
 * Drives the option-list, month and weekday combos as a container would: set a property, then read
 * back the key, the description and the list items. The option list loads "key:description;" text,
 * starts on its first entry, and reports through Found whether the last key assigned was matched.
 * Bad input raises a numbered RtError when a property is written, while the month and weekday
 * combos fall back to their first item. The key tests need focus on the control first, because
 * typed keys go to the focused widget.
 */
#include "controls_fixture.h"

#include "platform/runtime/rt_error.h"
#include "ui/controls/day_month_combo.h"
#include "ui/controls/property_bag.h"
#include "ui/controls/sel_opta.h"

#include <QComboBox>

namespace {

using wd::ui::ComboMes;
using wd::ui::ComboSem;
using wd::ui::SelOpta;

class SelOptaTest : public wd::test::ControlsTest {};

TEST_F(SelOptaTest, LoadingChoosesTheFirstEntryAndKeysMatchInAnyCase)
{
    auto *esel = place<SelOpta>();
    int changes = 0;
    QObject::connect(esel, &SelOpta::Change, [&] { ++changes; });
    // Three items are added but Change fires once, for the choice of the first entry. Found stays
    // false because no key has been asked for yet.
    esel->setLista(QStringLiteral("Sede:Sede;Pólo:Pólo;Cliente:Cliente;"));
    EXPECT_EQ(esel->list()->count(), 3);
    EXPECT_EQ(esel->Chave(), QStringLiteral("Sede"));
    EXPECT_FALSE(esel->Found());
    EXPECT_EQ(changes, 1);
    esel->setChave(QStringLiteral("cliente"));
    EXPECT_TRUE(esel->Found());
    EXPECT_EQ(esel->Chave(), QStringLiteral("Cliente"));
    EXPECT_EQ(esel->list()->currentText(), QStringLiteral("Cliente"));
    // Keys are not trimmed, so " Sede" is unknown like "Outro". An unknown key moves the choice
    // back to the first entry, here from "Cliente" to "Sede", so Chave alone cannot tell a match
    // from a fallback.
    for (const char *missing : {" Sede", "Outro"}) {
        esel->setChave(QString::fromUtf8(missing));
        EXPECT_FALSE(esel->Found());
        EXPECT_EQ(esel->Chave(), QStringLiteral("Sede"));
    }
}

struct ListCase {
    // UTF-8 text; keys below must not be empty, since the test compares Chave with the first one.
    const char *lista;
    QStringList keys;
    QStringList descriptions;
};

TEST_F(SelOptaTest, OptionListTexts)
{
    const ListCase cases[] = {
        {"a:A;b:B", {"a"}, {"A"}},
        {"x:1:2;", {"x"}, {"1:2"}},
        {":Campo de Preenchimento Obrigatório;", {""}, {"Campo de Preenchimento Obrigatório"}},
        {"0:Não Afecta;1:Soma;-1:Subtrai;", {"0", "1", "-1"}, {"Não Afecta", "Soma", "Subtrai"}},
        {":;", {""}, {""}},
    };
    // One control serves all the cases, so each load must replace the entries of the one before.
    auto *esel = place<SelOpta>();
    for (const ListCase &c : cases) {
        SCOPED_TRACE(c.lista);
        esel->setLista(QString::fromUtf8(c.lista));
        EXPECT_EQ(esel->keys(), c.keys);
        EXPECT_EQ(esel->descriptions(), c.descriptions);
        EXPECT_EQ(esel->Chave(), c.keys.first());
    }
    // The last case left one entry with an empty key, which a null string matches.
    esel->setChave(QString());
    EXPECT_TRUE(esel->Found());
    esel->setLista(QString()); // keeps what was loaded
    EXPECT_EQ(esel->Lista(), QString());
    EXPECT_EQ(esel->list()->count(), 1);
    // The two keys differ in case alone, so both match "a" and the earlier entry wins.
    esel->setLista(QStringLiteral("A:primeiro;a:segundo;"));
    esel->setChave(QStringLiteral("a"));
    EXPECT_EQ(esel->list()->currentText(), QStringLiteral("primeiro"));
}

TEST_F(SelOptaTest, MalformedListsFailToTheWriter)
{
    auto *esel = place<SelOpta>();
    EXPECT_EQ(esel->Chave(), QString()); // reading never fails
    try {
        esel->setChave(QStringLiteral("x"));
        ADD_FAILURE() << "no list yet";
    } catch (const wd::RtError &e) {
        EXPECT_EQ(e.number(), 9);
    }
    try {
        esel->setLista(QStringLiteral("ok:Bom;abc;"));
        ADD_FAILURE() << "entry without a colon";
    } catch (const wd::RtError &e) {
        EXPECT_EQ(e.number(), 5);
    }
    EXPECT_EQ(esel->list()->count(), 1); // the entries before it stay
    try {
        // Without a semicolon there is no entry at all, which has its own error number and empties
        // the list, whereas empty text keeps it.
        esel->setLista(QStringLiteral("abc"));
        ADD_FAILURE() << "no entry";
    } catch (const wd::RtError &e) {
        EXPECT_EQ(e.number(), 380);
    }
    EXPECT_EQ(esel->list()->count(), 0);
}

TEST_F(SelOptaTest, KeysTypedReachTheContainerWhichMayDropThem)
{
    auto *esel = place<SelOpta>();
    esel->setLista(QStringLiteral("A:Alfa;B:Beta;C:Charlie;"));
    QList<int> keys;
    // The key arrives by reference: it is recorded first, and setting it to 0 then stops the combo
    // from acting on it.
    QObject::connect(esel, &SelOpta::KeyPress, [&](int &k) {
        keys << k;
        if (k == 'c')
            k = 0;
    });
    focusOn(esel);
    typeHere(QStringLiteral("bc"));
    EXPECT_EQ(keys, (QList<int>{'b', 'c'}));
    EXPECT_EQ(esel->Chave(), QStringLiteral("B")); // "c" was dropped
    keyHere(Qt::Key_Down);
    EXPECT_EQ(esel->Chave(), QStringLiteral("C"));
}

class CombosTest : public wd::test::ControlsTest {};

TEST_F(CombosTest, MonthAndDayValues)
{
    auto *mes = place<ComboMes>();
    EXPECT_TRUE(mes->Mes().isEmpty());
    EXPECT_TRUE(mes->DMes().isEmpty());
    mes->setMes(12);
    EXPECT_EQ(mes->Mes().toLong(), 12);
    EXPECT_EQ(mes->DMes().toString(), QStringLiteral("Dezembro"));
    for (const wd::Variant &v : {wd::Variant(13), wd::Variant(0), wd::Variant(-1), wd::Variant("abc")}) {
        // Starting from December each time shows that "Janeiro" comes from the bad value and not
        // from the pass before.
        mes->setMes(12);
        mes->setMes(v);
        EXPECT_EQ(mes->DMes().toString(), QStringLiteral("Janeiro"));
    }
    // Assigning a name does not select a month: the value stays 1 from the loop, where "Maio"
    // would be 5.
    mes->setDMes(wd::Variant("Maio"));
    EXPECT_EQ(mes->Mes().toLong(), 1);

    ComboSem sem(&window());
    sem.setDia(7);
    EXPECT_EQ(sem.dsemana().toString(), QStringLiteral("Sábado"));
    // Days run from 1, Sunday, to 7, Saturday; 8 is out of range and gives the first item.
    sem.setDia(8);
    EXPECT_EQ(sem.dsemana().toString(), QStringLiteral("Domingo"));
    EXPECT_EQ(sem.list()->itemText(1), QStringLiteral("Segunda-Feira"));
}

TEST_F(CombosTest, SavedPropertiesDefaultToTodayAndAcessoIsEnabled)
{
    auto *mes = place<ComboMes>();
    wd::ui::PropertyBag empty;
    mes->readProperties(empty);
    EXPECT_EQ(mes->Mes().toLong(), 3); // today is in March
    wd::ui::PropertyBag saved;
    mes->writeProperties(saved);
    EXPECT_FALSE(saved.contains(QStringLiteral("Mes"))); // the current month is not stored
    EXPECT_TRUE(saved.contains(QStringLiteral("fonte")));

    ComboSem sem(&window());
    sem.readProperties(empty);
    EXPECT_EQ(sem.Dia().toLong(), 1); // 15-03-2026 is a Sunday

    // Acesso and Enabled are two names for one state, so a change through either shows in the
    // other.
    mes->setAcesso(false);
    EXPECT_FALSE(mes->Enabled());
    // setProperty returns true just for a declared property, so this also checks that the name is
    // registered with Qt.
    EXPECT_TRUE(mes->setProperty("Enabled", true));
    EXPECT_TRUE(mes->Acesso());
    EXPECT_TRUE(mes->setProperty("Mes", 4));
    EXPECT_EQ(mes->property("DMes").toString(), QStringLiteral("Abril"));
}

TEST_F(CombosTest, KeysTypedReachTheContainer)
{
    auto *mes = place<ComboMes>();
    QList<int> keys;
    QObject::connect(mes, &ComboMes::KeyPress, [&](int &k) { keys << k; });
    focusOn(mes);
    typeHere(QStringLiteral("j"));
    EXPECT_EQ(keys, QList<int>{'j'});
}

} // namespace
