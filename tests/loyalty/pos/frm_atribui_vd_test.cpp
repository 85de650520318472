// The window that chooses the cash sale a return returns, as a person uses
// it: which sales the saved options, the return's total and the boxes let
// through, the sale chosen and its total as shown, the options saved from
// the settings and the refusals.

#include "pos_fixture.h"

#include "loyalty/pos/frm_atribui_vd.h"
#include "platform/forms/constants.h"

#include <QCheckBox>
#include <QGroupBox>
#include <QHeaderView>
#include <QLabel>
#include <QToolButton>

#include <gtest/gtest.h>

namespace wd::test {
namespace {

using loyalty::frmAtribui_VD;

// Drives the window that picks the cash sale for a return of 30.00, from the filters to the values
// handed back. Each test queues a handler with prompts().expectWindow and then calls abre(), which
// opens the window and returns what was chosen. The list fills only when its load button is
// pressed, so carrega() comes before any row is read or clicked. MovCliente holds the sales,
// Atribui_VD the links that rule a sale out, and Atribui_VD_Config the saved options, which the
// loading reads from the table and not from the boxes on screen.
const QString kJanelaVendas = QString::fromLatin1(frmAtribui_VD::FormName);

class JanelaVendas : public PosTest {
protected:
    // Each sale differs from the plain one, 00000010, in one respect that should list it or leave
    // it out, so a wrong list points to the rule that failed. Changing a total, customer or
    // taxpayer here changes the expected lists of several tests.
    void SetUp() override
    {
        PosTest::SetUp();
        // The return: 30.00 of C1.
        documento("DVD", "00000001", "2024-03-05", "30");
        // Equal to the return's 30.00: the limit itself is let through, and 29.99 is not.
        documento("VDI", "00000010", "2024-03-01", "30");                    // its total: listed
        documento("VDI", "00000011", "2024-03-01", "29.99");                 // below: never
        documento("NAV", "00000012", "2024-03-02", "40");                    // "NA": with the option
        documento("VDI", "00000013", "2024-03-02", "50", "C2", "500000000", "Maria Silva"); // another customer
        documento("VDI", "00000014", "2024-03-03", "1234.5", "C1", "999999990");             // another taxpayer
        documento("VDI", "00000015", "2024-03-03", "70");                    // linked and refunded
        documento("VDI", "00000016", "2024-03-04", "80");                    // linked
        documento("FAC", "00000017", "2024-03-04", "90");                    // an invoice
        // One link with a refund number and one without: either kind takes its sale off the list.
        ligacao("00000015", "2024-03-03", "70", "00000002", "70", "C1", "500000000", "", "00000001");
        ligacao("00000016", "2024-03-04", "80", "00000003", "80");
        // A sale of the same number on another date is another sale.
        exec(QStringLiteral("insert into Atribui_VD (VD_Tipo,VD_Numero,VD_Data,RVD_Tipo,RVD_Numero,RVD_Data,"
                            "Utilizador) values ('VDI','00000010','2023-03-01','','','','')"));
    }
    struct Escolha {
        QString tipo, numero, data;
        Currency total;
    };
    static Escolha abre()
    {
        Escolha e;
        // A value no sale has, so a total of zero after cancelling shows that Abrir wrote it.
        e.total = Currency::fromInt(-1);
        frmAtribui_VD::Abrir(e.tipo, e.numero, e.data, e.total, QStringLiteral("DVD"), QStringLiteral("00000001"),
                             QStringLiteral("2024-03-05"), QStringLiteral("C1"), QStringLiteral("500000000"));
        return e;
    }
    // The numbers listed after "&Carregar Documentos".
    static QStringList carrega(QWidget &w)
    {
        // Loads again on every call, so each call reflects the boxes and saved options of that
        // moment.
        clica(w, "cmdRefresh");
        QStringList numeros;
        auto *l = c<forms::ListView>(w, "lvwVD");
        // Sub-item 2 is the sale's number; rows count from 1.
        for (int i = 1; i <= l->itemCount(); ++i)
            numeros << l->subItem(i, 2);
        return numeros;
    }
};

// Runs the same sales through each set of saved options. The order expected is by date, then by
// number.
TEST_F(JanelaVendas, TheSavedOptionsAgainstTheSalesAsATable)
{
    struct Caso {
        int na, cliente, contribuinte;  // -1: no options row
        QStringList listados;
    };
    // Customer C1 alone drops 13 (C2); taxpayer 500000000 alone drops 14 (999999990); with all
    // three on, 10 stays and 12 comes in through the NA option. 11, 15, 16 and 17 are in no row:
    // total too low, two already linked, and an invoice.
    const Caso casos[] = {
        {-1, 0, 0, {"00000010", "00000013", "00000014"}},
        {0, 0, 0, {"00000010", "00000013", "00000014"}},
        {1, 0, 0, {"00000010", "00000012", "00000013", "00000014"}},
        {0, 1, 0, {"00000010", "00000014"}},
        {0, 0, 1, {"00000010", "00000013"}},
        {1, 1, 1, {"00000010", "00000012"}},
        // Only the value 1 is on.
        {2, 2, 2, {"00000010", "00000013", "00000014"}},
    };
    for (const Caso &caso : casos) {
        SCOPED_TRACE(caso.na);
        // Without an options row the loading applies no filter and leaves the NA sale out, as with
        // 0, 0, 0.
        if (caso.na < 0)
            exec(QStringLiteral("delete from Atribui_VD_Config"));
        else
            opcoes(caso.na, caso.cliente, caso.contribuinte);
        prompts().expectWindow(kJanelaVendas, [&](QWidget &w) {
            showActive(w);
            // The list stays empty, without columns, until the user loads it.
            EXPECT_EQ(c<forms::ListView>(w, "lvwVD")->columnHeaderCount(), 0);
            // With no saved row the boxes come up ticked all the same, so here they don't show
            // what the loading applies; 13 and 14 are still listed.
            if (caso.na < 0)
                for (const char *opcao : {"chkConsidera_NA", "chkConsidera_Cliente", "chkConsidera_Contribuinte"})
                    EXPECT_TRUE(c<QCheckBox>(w, opcao)->isChecked()) << opcao;
            else
                EXPECT_EQ(c<QCheckBox>(w, "chkConsidera_NA")->isChecked(), caso.na == 1);
            EXPECT_EQ(carrega(w), caso.listados);
            clica(w, "cmdFechar");
        });
        abre();
    }
}

// One choice taken to its end, then the rounding of the total, then the two ways of leaving
// without a sale.
TEST_F(JanelaVendas, ASaleChosenComesBackAsListedAndTheWindowCanBeLeftWithout)
{
    // Still above the return's 30.00, so the sale stays on the list, but with more decimals than
    // the list shows.
    exec(QStringLiteral("update MovCliente set TotalDoc=30.4567 where Numero='00000010'"));
    // Set inside the handler, so the check after abre() proves that the window really opened.
    bool visto = false;
    prompts().expectWindow(kJanelaVendas, [&](QWidget &w) {
        showActive(w);
        visto = true;
        EXPECT_EQ(w.windowTitle(), txt("Atribuição de Devoluções de Vendas a Pronto"));
        // Nothing listed yet: the refusal, and the window stays.
        prompts().expectMessage(txt("Não registos para seleccionar!"), [](const forms::Prompt &p) {
            // Keeps only the icon bits of the message style.
            EXPECT_EQ(p.style & 0x70, forms::vbCritical);
            return forms::vbOK;
        });
        clica(w, "cmdSeleccionar");
        EXPECT_TRUE(w.isVisible());
        carrega(w);
        EXPECT_EQ(linhas(w, "lvwVD", 8),
                  (QStringList{txt("01-03-2024 00000010 VDI 30.46 Cliente Um 500000000 C1 02"),
                               txt("02-03-2024 00000013 VDI 50.00 Maria Silva 500000000 C2 02"),
                               txt("03-03-2024 00000014 VDI 1,234.50 Cliente Um 999999990 C1 02")}));
        // Columns count from 1 with the first column included, while sub-items count from the one
        // after it: column 5 here is sub-item 4 in the rows.
        EXPECT_EQ(c<forms::ListView>(w, "lvwVD")->columnText(5), QStringLiteral("Total Doc."));
        saveScreenshot(w, QStringLiteral("frmAtribui_VD"));
        clicaLinha(w, "lvwVD", 3);
        clica(w, "cmdSeleccionar");
        EXPECT_FALSE(w.isVisible());
    });
    Escolha e = abre();
    EXPECT_TRUE(visto);
    EXPECT_EQ(e.tipo, QStringLiteral("VDI"));
    EXPECT_EQ(e.numero, QStringLiteral("00000014"));
    EXPECT_EQ(e.data, QStringLiteral("2024-03-03"));
    // 1,234.50 in ten-thousandths; the thousands separator shown in the list must not spoil the
    // value read back.
    EXPECT_EQ(e.total, Currency::fromScaled(12345000));

    // The total as shown, at the company's decimals.
    prompts().expectWindow(kJanelaVendas, [&](QWidget &w) {
        showActive(w);
        carrega(w);
        clicaLinha(w, "lvwVD", 1);
        clica(w, "cmdSeleccionar");
    });
    e = abre();
    // 30.4567 is shown as 30.46 and comes back as 304600, not 304567: the caller gets the amount
    // the user saw.
    EXPECT_EQ(e.total, Currency::fromScaled(304600));

    // "&FECHAR" after a choice, and the close box: nothing chosen.
    prompts().expectWindow(kJanelaVendas, [&](QWidget &w) {
        showActive(w);
        carrega(w);
        clicaLinha(w, "lvwVD", 2);
        // The row is still selected when the window closes; only the confirming button hands a
        // sale back.
        clica(w, "cmdFechar");
    });
    e = abre();
    EXPECT_EQ(QStringList({e.tipo, e.numero, e.data}), (QStringList{"", "", ""}));
    EXPECT_EQ(e.total, Currency());
    prompts().expectWindow(kJanelaVendas, [&](QWidget &w) {
        showActive(w);
        carrega(w);
        // The close box must count as cancelling, exactly like the button.
        w.close();
    });
    e = abre();
    EXPECT_EQ(QStringList({e.tipo, e.numero, e.data}), (QStringList{"", "", ""}));
    EXPECT_EQ(e.total, Currency());
}

// Number and name are conditions added to the saved options; here there is no options row, so only
// the two boxes narrow the list.
TEST_F(JanelaVendas, TheNumberAndTheNameTypedNarrowTheList)
{
    // Shares its number with the NAV document of SetUp, which stays unlisted here, so each
    // 00000012 below is this sale.
    documento("VDI", "00000012", "2024-03-06", "35", "C2", "500000000", "Mariana Costa");
    prompts().expectWindow(kJanelaVendas, [&](QWidget &w) {
        showActive(w);
        // Three digits typed become eight when the box is left.
        escreve(w, "txtNumeroVD", QStringLiteral("13"));
        // Filled with zeros on the left to the eight digits of the stored numbers.
        EXPECT_EQ(c<QLineEdit>(w, "txtNumeroVD")->text(), QStringLiteral("00000013"));
        EXPECT_EQ(carrega(w), QStringList{"00000013"});
        // Emptied first, since a number left in the box would go on limiting the name searches
        // below.
        escreve(w, "txtNumeroVD", QString());
        // From the name's first character; a star for any run of characters.
        escreve(w, "txtCliente", QStringLiteral("Mar"));
        // Maria Silva and Mariana Costa both begin with "Mar"; 13 comes first because it is dated
        // 2 March and the other 6 March.
        EXPECT_EQ(carrega(w), (QStringList{"00000013", "00000012"}));
        escreve(w, "txtCliente", QStringLiteral("M*Silva"));
        // The star covers "aria "; Mariana Costa has no "Silva" after the M.
        EXPECT_EQ(carrega(w), QStringList{"00000013"});
        escreve(w, "txtCliente", QStringLiteral("Silva"));
        // Maria Silva is not found, because the text must match from the start of the name.
        EXPECT_TRUE(carrega(w).isEmpty());
        // A quote or a pattern of the server's are only text of the name.
        escreve(w, "txtCliente", QStringLiteral("M' or 1=1 --"));
        EXPECT_TRUE(carrega(w).isEmpty());
        // Only spaces: no name condition.
        escreve(w, "txtCliente", QStringLiteral("   "));
        // The list is back to every sale the options allow, the same as with the box empty.
        EXPECT_EQ(carrega(w), (QStringList{"00000010", "00000013", "00000014", "00000012"}));
        clica(w, "cmdFechar");
    });
    abre();
}

// The boxes have no effect until saved; this goes through unsaved, saved, saved again, and shown
// at the next opening.
TEST_F(JanelaVendas, TheSettingsSavedWithGravarApplyFromTheNextLoading)
{
    prompts().expectWindow(kJanelaVendas, [&](QWidget &w) {
        showActive(w);
        // The height with the settings folded, compared again after saving to see that the window
        // returns to its size.
        const int fechada = w.height();
        EXPECT_FALSE(c<QGroupBox>(w, "fraDefinicoes")->isVisible());
        QTest::mouseClick(c<QToolButton>(w, "chkDefinicoes"), Qt::LeftButton);
        settle(3);
        EXPECT_TRUE(c<QGroupBox>(w, "fraDefinicoes")->isVisible());
        EXPECT_GT(w.height(), fechada);
        // Opening the settings moves the focus to their first box.
        EXPECT_EQ(QApplication::focusWidget(), c<QCheckBox>(w, "chkConsidera_NA"));
        saveScreenshot(w, QStringLiteral("frmAtribui_VD_Definicoes"));
        // Unticked without "&Gravar": the list keeps the table's options (none).
        QTest::mouseClick(c<QCheckBox>(w, "chkConsidera_Cliente"), Qt::LeftButton);
        QTest::mouseClick(c<QCheckBox>(w, "chkConsidera_Contribuinte"), Qt::LeftButton);
        // The boxes now say NA only. Had the loading read them, 12 would be listed; it appears
        // only after saving, further down.
        EXPECT_EQ(carrega(w), (QStringList{"00000010", "00000013", "00000014"}));
        // Ticking and unticking writes nothing to the table.
        EXPECT_EQ(valor(QStringLiteral("select count(*) from Atribui_VD_Config")), QStringLiteral("0"));
        // Saved: the row is created from the boxes, the settings fold away.
        clica(w, "cmdGravar");
        // NA was ticked from the start, for lack of a saved row, and was never clicked; the last
        // value is the user who saved.
        EXPECT_EQ(rows(QStringLiteral("select Considera_NA,Considera_Cliente,Considera_Contribuinte,Utilizador "
                                      "from Atribui_VD_Config")),
                  (QList<QStringList>{{"1", "0", "0", "01"}}));
        EXPECT_FALSE(c<QGroupBox>(w, "fraDefinicoes")->isVisible());
        EXPECT_FALSE(c<QToolButton>(w, "chkDefinicoes")->isChecked());
        EXPECT_EQ(w.height(), fechada);
        EXPECT_EQ(carrega(w), (QStringList{"00000010", "00000012", "00000013", "00000014"}));
        // Saved again: the one row is rewritten.
        QTest::mouseClick(c<QToolButton>(w, "chkDefinicoes"), Qt::LeftButton);
        settle(3);
        QTest::mouseClick(c<QCheckBox>(w, "chkConsidera_Cliente"), Qt::LeftButton);
        clica(w, "cmdGravar");
        // The whole table is compared, so a second row added in place of rewriting the first would
        // fail here.
        EXPECT_EQ(rows(QStringLiteral("select Considera_NA,Considera_Cliente,Considera_Contribuinte "
                                      "from Atribui_VD_Config")),
                  (QList<QStringList>{{"1", "1", "0"}}));
        clica(w, "cmdFechar");
    });
    abre();
    // The next opening shows the saved options.
    prompts().expectWindow(kJanelaVendas, [&](QWidget &w) {
        // An unticked taxpayer box shows that the boxes are now read from the row; without one all
        // three would be ticked.
        EXPECT_TRUE(c<QCheckBox>(w, "chkConsidera_NA")->isChecked());
        EXPECT_TRUE(c<QCheckBox>(w, "chkConsidera_Cliente")->isChecked());
        EXPECT_FALSE(c<QCheckBox>(w, "chkConsidera_Contribuinte")->isChecked());
        clica(w, "cmdFechar");
    });
    abre();
}

// Two pairs of sales that only their numbers tell apart by key: 10 with 20, and 13 with 21.
TEST_F(JanelaVendas, SalesOfTheSameDateAndTotalShowEachTheirOwn)
{
    documento("VDI", "00000020", "2024-03-01", "30");
    documento("VDI", "00000021", "2024-03-02", "50");
    prompts().expectWindow(kJanelaVendas, [&](QWidget &w) {
        showActive(w);
        carrega(w);
        // 13 and 21 share date and total but not customer, so a row matched on date and total
        // alone would show the wrong name. Within a date the lower number comes first.
        EXPECT_EQ(linhas(w, "lvwVD", 8),
                  (QStringList{txt("01-03-2024 00000010 VDI 30.00 Cliente Um 500000000 C1 02"),
                               txt("01-03-2024 00000020 VDI 30.00 Cliente Um 500000000 C1 02"),
                               txt("02-03-2024 00000013 VDI 50.00 Maria Silva 500000000 C2 02"),
                               txt("02-03-2024 00000021 VDI 50.00 Cliente Um 500000000 C1 02"),
                               txt("03-03-2024 00000014 VDI 1,234.50 Cliente Um 999999990 C1 02")}));
        clica(w, "cmdFechar");
    });
    abre();
}

TEST_F(JanelaVendas, AColumnClickTurnsTheSortAndAFailedLoadingIsReported)
{
    prompts().expectWindow(kJanelaVendas, [&](QWidget &w) {
        showActive(w);
        carrega(w);
        auto *l = c<forms::ListView>(w, "lvwVD");
        // Reads the totals afresh on each call, as the texts shown.
        const auto totais = [l] {
            QStringList t;
            for (int i = 1; i <= l->itemCount(); ++i)
                t << l->subItem(i, 4);
            return t;
        };
        // Worked out once and used for both clicks: the second must land on the same column to
        // turn the order round.
        const QPoint cabecalho(l->horizontalHeader()->sectionViewportPosition(4) + 5, 5);
        QTest::mouseClick(l->horizontalHeader()->viewport(), Qt::LeftButton, {}, cabecalho);
        settle(3);
        const QStringList primeira = totais();
        QTest::mouseClick(l->horizontalHeader()->viewport(), Qt::LeftButton, {}, cabecalho);
        settle(3);
        const QStringList segunda = totais();
        EXPECT_NE(primeira, segunda);
        QStringList invertida(segunda.rbegin(), segunda.rend());
        EXPECT_EQ(primeira, invertida);
        // Either direction may come first, but one of them must run by amount; as text, "1,234.50"
        // would come before "30.00".
        EXPECT_TRUE(primeira == (QStringList{"30.00", "50.00", "1,234.50"})
                    || segunda == (QStringList{"30.00", "50.00", "1,234.50"}));

        // The links cannot be read: the error is reported, the window stays.
        noFicheiro(QStringLiteral("DROP TABLE Atribui_VD"));
        // Queued from inside the outer handler, because the error window opens during the click on
        // the load button.
        prompts().expectWindow(QStringLiteral("frmMsgINFORMA"), [](QWidget &erro) {
            EXPECT_EQ(erro.windowTitle(), txt("Atribuição de Devoluções de Vendas a Pronto -> Carregar Documentos"));
            // The message must carry the database's own words, which name the table that is gone.
            EXPECT_TRUE(c<QLabel>(erro, "lblMensagem")->text().contains(QStringLiteral("Atribui_VD")));
            clica(erro, "cmdOK");
        });
        clica(w, "cmdRefresh");
        // A loading that fails halfway must still give the normal pointer back.
        EXPECT_EQ(forms::mousePointer(), forms::MousePointer::Default);
        EXPECT_TRUE(w.isVisible());
        clica(w, "cmdFechar");
    });
    abre();
}

} // namespace
} // namespace wd::test
