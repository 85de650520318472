// The geographic position dialog: three free texts, written back only
// after "Continua&r".

#include "moradas_fixture.h"

#include <gtest/gtest.h>

namespace moradas_test {

using Geo = wd::records::frmLocalizacaoGeografica;

class LocalizacaoGeografica : public Moradas {
protected:
    // Three different starting texts, so that a swap between fields would show. lista() gives them
    // as latitude, longitude, altitude, the order the expected lists use.
    struct Posicao {
        QString latitude = QStringLiteral("38.7"), longitude = QStringLiteral("-9.1"), altitude = QStringLiteral("50");
        QStringList lista() const { return {latitude, longitude, altitude}; }
    };
    // Opens the dialog and returns the three texts as the caller would find them afterwards. The
    // person's actions are queued first because Abrir returns only once the window is closed; they
    // run while it waits. The texts go in by reference, so a write-back shows in p.
    Posicao abre(std::function<void(Geo &)> pessoa)
    {
        Posicao p;
        prompts().expectWindow(QStringLiteral("frmLocalizacaoGeografica"),
                               [pessoa](QWidget &w) { pessoa(comoJanela<Geo>(w)); });
        Geo::Abrir(p.latitude, p.longitude, p.altitude);
        EXPECT_FALSE(wd::forms::isLoaded(QStringLiteral("frmLocalizacaoGeografica")));
        return p;
    }
};

// Cancelling and the close box must behave alike: a latitude typed as 0 is dropped and 38.7 stays.
// An emptied altitude is a valid answer and comes back empty, not as the old 50.
TEST_F(LocalizacaoGeografica, OnlyContinuarWritesTheTextsBack)
{
    struct Caso {
        const char *nome;
        std::function<void(Geo &)> pessoa;
        QStringList esperado;
    };
    const Caso casos[] = {
        {"continuar without changes",
         [](Geo &g) { QTest::mouseClick(g.cmdContinuar(), Qt::LeftButton); },
         {QStringLiteral("38.7"), QStringLiteral("-9.1"), QStringLiteral("50")}},
        {"latitude changed, cancelar",
         [](Geo &g) {
             escreve(g, "txtLatitude", QStringLiteral("0"));
             QTest::mouseClick(g.cmdCancelar(), Qt::LeftButton);
         },
         {QStringLiteral("38.7"), QStringLiteral("-9.1"), QStringLiteral("50")}},
        {"latitude changed, close box",
         [](Geo &g) {
             escreve(g, "txtLatitude", QStringLiteral("0"));
             g.close();
         },
         {QStringLiteral("38.7"), QStringLiteral("-9.1"), QStringLiteral("50")}},
        {"altitude emptied, continuar",
         [](Geo &g) {
             escreve(g, "txtAltitude", QString());
             QTest::mouseClick(g.cmdContinuar(), Qt::LeftButton);
         },
         {QStringLiteral("38.7"), QStringLiteral("-9.1"), QString()}},
        {"at most twenty characters",
         [](Geo &g) {
             // Twenty-five digits are typed and twenty come back, so the limit cuts the text and
             // does not refuse it.
             escreve(g, "txtLongitude", QString(25, u'9'));
             QTest::mouseClick(g.cmdContinuar(), Qt::LeftButton);
         },
         {QStringLiteral("38.7"), QString(20, u'9'), QStringLiteral("50")}},
    };
    for (const Caso &c : casos) {
        SCOPED_TRACE(c.nome);
        EXPECT_EQ(abre(c.pessoa).lista(), c.esperado);
    }
}

// Enter walks latitude, longitude, altitude, and Esc goes one field back, from altitude to
// longitude, with the window still open.
TEST_F(LocalizacaoGeografica, EnterAndEscMoveTheFocusAndEscNeverCancels)
{
    const Posicao p = abre([](Geo &g) {
        EXPECT_EQ(g.caption(), u("Localização Geográfica"));
        EXPECT_TRUE(g.windowFlags().testFlag(Qt::WindowMaximizeButtonHint));
        EXPECT_EQ(QApplication::focusWidget(), g.txtLatitude());
        // The first field opens with its text selected, so typing replaces the value.
        EXPECT_EQ(g.txtLatitude()->selectedText(), QStringLiteral("38.7"));
        EXPECT_TRUE(g.txtLatitude()->alignment() & Qt::AlignRight);
        QTest::keyClick(g.txtLatitude(), Qt::Key_Return);
        wd::test::settle(3);
        EXPECT_EQ(QApplication::focusWidget(), g.txtLongitude());
        QTest::keyClick(g.txtLongitude(), Qt::Key_Return);
        wd::test::settle(3);
        EXPECT_EQ(QApplication::focusWidget(), g.txtAltitude());
        QTest::keyClick(g.txtAltitude(), Qt::Key_Escape);
        wd::test::settle(3);
        EXPECT_EQ(QApplication::focusWidget(), g.txtLongitude());
        EXPECT_TRUE(g.isVisible());
        wd::test::saveScreenshot(g, QStringLiteral("frmLocalizacaoGeografica"));
        // The change is made after Esc was used, which shows that Esc did not spoil the later
        // write-back.
        escreve(g, "txtLongitude", QStringLiteral("-8.61"));
        QTest::mouseClick(g.cmdContinuar(), Qt::LeftButton);
    });
    EXPECT_EQ(p.lista(), (QStringList{QStringLiteral("38.7"), QStringLiteral("-8.61"), QStringLiteral("50")}));
}

} // namespace moradas_test
