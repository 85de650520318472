// The refund window as a person uses it: the returns linked and not
// refunded, with their customer's name and who holds them, several picked
// (after a sort), their sum and the last pair's keys, the marks written and
// released, the saved options, and a pair another user takes meanwhile.

#include "pos_fixture.h"

#include "loyalty/pos/frm_atribui_vd_reembolso.h"
#include "platform/forms/constants.h"

#include <QHeaderView>

#include <gtest/gtest.h>

namespace wd::test {
namespace {

using loyalty::frmAtribui_VD_Reembolso;

// Drives the refund window through its own controls, with the company's tables as the only state
// shared between window and test. Each test queues a handler with prompts().expectWindow and then
// calls abre(), which opens the window; the handler picks rows and closes it, and only afterwards
// are the returned values and the marks checked. The Utilizador column of Atribui_VD carries the
// rule under test: it says who holds a pair, is released on opening for this user's unrefunded
// picks, and is written on confirming.
const QString kJanelaReembolso = QString::fromLatin1(frmAtribui_VD_Reembolso::FormName);
// The sub-item of "Número DVD" and of "Valor DVD".
constexpr int kNumeroDVD = 6;
constexpr int kValorDVD = 8;

class JanelaReembolso : public PosTest {
protected:
    void SetUp() override
    {
        PosTest::SetUp();
        // The arguments are the sale's number, date and total, then the return's number and total;
        // customer, taxpayer, holder and refund number follow. Left out, they give customer C1,
        // taxpayer 500000000 and a pair nobody holds.
        ligacao("00000021", "2024-03-01", "100", "00000031", "10.5");
        ligacao("00000022", "2024-03-02", "200", "00000032", "20.25", "C2", "500000001");
        // This user's earlier pick, not refunded: released by the opening.
        ligacao("00000023", "2024-03-03", "300", "00000033", "1234.56", "C1", "500000000", "01");
        // Held by another user, of a customer not in the table.
        ligacao("00000024", "2024-03-04", "400", "00000034", "40", "C9", "500000002", "07");
        // Refunded: never listed, its mark kept.
        ligacao("00000025", "2024-03-05", "500", "00000035", "50", "C1", "500000000", "01", "00000001");
    }
    struct Resultado {
        Currency total;
        QString vdTipo, vdNumero, vdData, dvdTipo, dvdNumero, dvdData;
    };
    static Resultado abre(const char *cliente = "C1", const char *contribuinte = "500000000",
                          const char *reembolso = "00000001")
    {
        Resultado r;
        // Abrir must overwrite all six keys: a "?" that survives a cancelled or empty choice fails
        // the comparison with an empty string.
        r.vdTipo = r.vdNumero = r.vdData = r.dvdTipo = r.dvdNumero = r.dvdData = QStringLiteral("?");
        r.total = frmAtribui_VD_Reembolso::Abrir(r.vdTipo, r.vdNumero, r.vdData, r.dvdTipo, r.dvdNumero, r.dvdData,
                                                 QStringLiteral("RVD"), txt(reembolso), QStringLiteral("2024-03-10"),
                                                 txt(cliente), txt(contribuinte));
        return r;
    }
    static QString marca(const char *numeroDVD)
    {
        // Read from the table and not from the list, so it shows what other users would see; empty
        // means nobody holds the pair.
        return valor(QStringLiteral("select Utilizador from Atribui_VD where DVD_Numero='%1'").arg(txt(numeroDVD)));
    }
    static QStringList numerosDVD(QWidget &w)
    {
        QStringList out;
        auto *l = c<forms::ListView>(w, "lvwVD");
        // The list counts rows from 1, and the numbers come out in the order shown, so this also
        // tells how the list is sorted.
        for (int i = 1; i <= l->itemCount(); ++i)
            out << l->subItem(i, kNumeroDVD);
        return out;
    }
    // A ctrl-click on the row of a return, as a person adds it to the picks.
    static void juntaDevolucao(QWidget &w, const QString &numeroDVD)
    {
        auto *l = c<forms::ListView>(w, "lvwVD");
        // A missing number gives -1 + 1 = 0, which the next check stops before a row that doesn't
        // exist is clicked. That check leaves only this helper; the calling test goes on.
        const int linha = int(numerosDVD(w).indexOf(numeroDVD)) + 1;
        ASSERT_GT(linha, 0) << numeroDVD.toStdString();
        // The model counts rows from 0, the list from 1.
        const QRect r = l->visualRect(l->model()->index(linha - 1, 1));
        // With Ctrl the click toggles the row and keeps the other picks, so clicking a picked row
        // drops it. nenhumaEscolhida depends on this.
        QTest::mouseClick(l->viewport(), Qt::LeftButton, Qt::ControlModifier, r.center());
        settle(3);
    }
    // No row picked, whatever the list selected on its own.
    static void nenhumaEscolhida(QWidget &w)
    {
        auto *l = c<forms::ListView>(w, "lvwVD");
        for (int i = 1; i <= l->itemCount(); ++i)
            if (l->isSelected(i))
                juntaDevolucao(w, l->subItem(i, kNumeroDVD));
    }
};

// Follows three pairs from the opening to the database: list as shown, sort, picks, total, keys
// and marks.
TEST_F(JanelaReembolso, ThreePicksAfterASortGiveTheirSumTheLastKeysAndThreeMarks)
{
    prompts().expectWindow(kJanelaReembolso, [&](QWidget &w) {
        showActive(w);
        EXPECT_EQ(w.windowTitle(), txt("Atribuição do Reembolso"));
        // The opening released this user's earlier pick.
        EXPECT_EQ(marca("00000033"), QString());
        // Pair 35 is absent because it is refunded. Pair 34 is listed although user 07 holds it,
        // and its name is blank because C9 has no customer record, hence the two spaces.
        EXPECT_EQ(linhas(w, "lvwVD", 12),
                  (QStringList{
                      txt("01-03-2024 00000021 VDI 100.00 05-03-2024 00000031 DVD 10.50 Cliente Um 500000000 C1 "),
                      txt("02-03-2024 00000022 VDI 200.00 05-03-2024 00000032 DVD 20.25 Maria Silva 500000001 C2 "),
                      txt("03-03-2024 00000023 VDI 300.00 05-03-2024 00000033 DVD 1,234.56 Cliente Um 500000000 C1 "),
                      txt("04-03-2024 00000024 VDI 400.00 05-03-2024 00000034 DVD 40.00  500000002 C9 07"),
                  }));
        saveScreenshot(w, QStringLiteral("frmAtribui_VD_Reembolso"));
        // Sorted on "Valor DVD", then three picked.
        auto *l = c<forms::ListView>(w, "lvwVD");
        // Section 8 of the header is the same column that subItem calls 8; the 5 pixels put the
        // click inside the section.
        QTest::mouseClick(l->horizontalHeader()->viewport(), Qt::LeftButton, {},
                          QPoint(l->horizontalHeader()->sectionViewportPosition(kValorDVD) + 5, 5));
        settle(3);
        const QStringList ordem = numerosDVD(w);
        // Order by amount: 10.50, 20.25, 40.00, 1,234.56. Sorted as text, "1,234.56" would come
        // before "10.50" and neither direction would match.
        const QStringList subindo{"00000031", "00000032", "00000034", "00000033"};
        EXPECT_TRUE(ordem == subindo || ordem == QStringList(subindo.rbegin(), subindo.rend())) << ordem.join(u' ').toStdString();
        nenhumaEscolhida(w);
        // The clicks end on 32, which is last of the three in neither sort direction, so the keys
        // checked below must come from the position in the list and not from the order of
        // clicking.
        for (const char *n : {"00000033", "00000031", "00000032"})
            juntaDevolucao(w, txt(n));
        clica(w, "cmdSeleccionar");
        EXPECT_FALSE(w.isVisible());
    });
    const Resultado r = abre();
    // 10.50 + 20.25 + 1,234.56 = 1,265.31, held as ten-thousandths: 12653100.
    EXPECT_EQ(r.total, Currency::fromScaled(12653100));
    EXPECT_EQ(r.vdTipo, QStringLiteral("VDI"));
    EXPECT_EQ(r.dvdTipo, QStringLiteral("DVD"));
    EXPECT_EQ(r.dvdData, QStringLiteral("2024-03-05"));
    // 33 is last going up (31 32 34 33), 31 going down (33 34 32 31).
    EXPECT_TRUE((r.dvdNumero == QStringLiteral("00000033") && r.vdNumero == QStringLiteral("00000023")
                 && r.vdData == QStringLiteral("2024-03-03"))
                || (r.dvdNumero == QStringLiteral("00000031") && r.vdNumero == QStringLiteral("00000021")
                    && r.vdData == QStringLiteral("2024-03-01")))
        << r.dvdNumero.toStdString();
    for (const char *n : {"00000031", "00000032", "00000033"})
        EXPECT_EQ(marca(n), QStringLiteral("01")) << n;
    EXPECT_EQ(marca("00000034"), QStringLiteral("07"));
    // This mark was there from SetUp; neither the release on opening nor the confirming touches a
    // refunded pair.
    EXPECT_EQ(marca("00000035"), QStringLiteral("01"));
}

// Three ways to leave without a refund: confirming with no pick, cancelling after a pick, and an
// empty list.
TEST_F(JanelaReembolso, NonePickedOrCancelledGivesNothingAndMarksNothing)
{
    // Confirmed with none picked.
    prompts().expectWindow(kJanelaReembolso, [&](QWidget &w) {
        showActive(w);
        nenhumaEscolhida(w);
        clica(w, "cmdSeleccionar");
    });
    Resultado r = abre();
    EXPECT_EQ(r.total, Currency());
    for (const QString *a : {&r.vdTipo, &r.vdNumero, &r.vdData, &r.dvdTipo, &r.dvdNumero, &r.dvdData})
        EXPECT_EQ(*a, QString());
    // The one mark left is that of refunded pair 35; pair 33 lost its own on opening.
    EXPECT_EQ(valor(QStringLiteral("select count(*) from Atribui_VD where Utilizador='01'")), QStringLiteral("1"));
    EXPECT_EQ(marca("00000035"), QStringLiteral("01"));

    // Cancelled after picking: nothing, but the opening released the earlier pick.
    exec(QStringLiteral("update Atribui_VD set Utilizador='01' where DVD_Numero='00000033'"));
    prompts().expectWindow(kJanelaReembolso, [&](QWidget &w) {
        showActive(w);
        juntaDevolucao(w, QStringLiteral("00000032"));
        clica(w, "cmdFechar");
    });
    r = abre();
    EXPECT_EQ(r.total, Currency());
    EXPECT_EQ(r.dvdNumero, QString());
    EXPECT_EQ(marca("00000033"), QString());
    // Picking a row writes nothing by itself; marks are written only on confirming.
    EXPECT_EQ(marca("00000032"), QString());
    EXPECT_EQ(marca("00000035"), QStringLiteral("01"));

    // Nothing to list: the refusal, and the window stays.
    opcoes(0, 1, 0);
    // The customer option is now on and the window is opened for C5, who has no pairs, so the list
    // is empty.
    prompts().expectWindow(kJanelaReembolso, [&](QWidget &w) {
        showActive(w);
        EXPECT_EQ(c<forms::ListView>(w, "lvwVD")->itemCount(), 0);
        // Queued before the click, because the message opens while the click is still being
        // handled.
        prompts().expectMessage(txt("Não registos para seleccionar!"), [](const forms::Prompt &p) {
            // The mask 0x70 keeps the icon bits of the message style and leaves out its buttons.
            EXPECT_EQ(p.style & 0x70, forms::vbCritical);
            return forms::vbOK;
        });
        clica(w, "cmdSeleccionar");
        EXPECT_TRUE(w.isVisible());
        clica(w, "cmdFechar");
    });
    EXPECT_EQ(abre("C5").total, Currency());
}

TEST_F(JanelaReembolso, TheSavedOptionsFilterByTheRefundsCustomerAndTaxpayer)
{
    struct Caso {
        int na, cliente, contribuinte;
        const char *reembolso;
        QStringList listados;
    };
    // The window is opened for C1 with the taxpayer of C2's pair, so the two filters pick
    // different rows: customer gives 31 and 33, taxpayer gives 32, and both together give none,
    // since a pair must meet both.
    const Caso casos[] = {
        {-1, 0, 0, "00000001", {"00000031", "00000032", "00000033", "00000034"}},
        // The refund's own key changes nothing; nor does the NA option.
        {1, 0, 0, "00000099", {"00000031", "00000032", "00000033", "00000034"}},
        {0, 1, 0, "00000001", {"00000031", "00000033"}},
        {0, 0, 1, "00000001", {"00000032"}},
        {0, 1, 1, "00000001", {}},
    };
    for (const Caso &caso : casos) {
        SCOPED_TRACE(caso.cliente * 10 + caso.contribuinte);
        // With no options row, neither filter applies.
        if (caso.na < 0)
            exec(QStringLiteral("delete from Atribui_VD_Config"));
        else
            opcoes(caso.na, caso.cliente, caso.contribuinte);
        prompts().expectWindow(kJanelaReembolso, [&](QWidget &w) {
            // The list is already filled when the window opens, with no button to press first.
            EXPECT_EQ(numerosDVD(w), caso.listados);
            clica(w, "cmdFechar");
        });
        abre("C1", "500000001", caso.reembolso);
    }
}

// What the list shows may be out of date, so confirming must check each pair against the table
// again.
TEST_F(JanelaReembolso, APairAnotherUserTakesMeanwhileIsToldAndLeftOutOfTheTotal)
{
    prompts().expectWindow(kJanelaReembolso, [&](QWidget &w) {
        showActive(w);
        nenhumaEscolhida(w);
        for (const char *n : {"00000031", "00000032", "00000034"})
            juntaDevolucao(w, txt(n));
        // Another workstation picks 32 while this window is open.
        exec(QStringLiteral("update Atribui_VD set Utilizador='09' where DVD_Numero='00000032'"));
        // One message for each pair lost, in list order: 32 was taken after the list was filled,
        // 34 was already held by 07 when it was listed.
        for (const char *n : {"00000032", "00000034"})
            prompts().expectMessage(txt("Devolução DVD %1 já seleccionada por outro utilizador.").arg(txt(n)),
                                    forms::vbOK);
        clica(w, "cmdSeleccionar");
    });
    const Resultado r = abre();
    // Only pair 31 counts: 10.50 is 105000 ten-thousandths.
    EXPECT_EQ(r.total, Currency::fromScaled(105000));
    // The keys are those of the last pair really taken, not of 34, the last one picked.
    EXPECT_EQ(r.dvdNumero, QStringLiteral("00000031"));
    EXPECT_EQ(r.vdNumero, QStringLiteral("00000021"));
    EXPECT_EQ(marca("00000031"), QStringLiteral("01"));
    // The other users' marks must stay as they were; overwriting them would give one return to two
    // refunds.
    EXPECT_EQ(marca("00000032"), QStringLiteral("09"));
    EXPECT_EQ(marca("00000034"), QStringLiteral("07"));
}

} // namespace
} // namespace wd::test
