// The lot dates dialog as a person uses it: the stored dates shown, typed
// ones completed, a different date of an existing lot refused, cancel.

#include "posting/lots/frm_criar_lote_alt_datas.h"

#include "support/company_session.h"
#include "support/screenshot.h"
#include "ui/dialogs/msg_informa.h"

#include <QApplication>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>

#include <gtest/gtest.h>

namespace {

using wd::posting::frmCriarLoteAltDatas;

const QString kNome = QString::fromLatin1(frmCriarLoteAltDatas::FormName);

// Drives the real dialog through AlterarDatas_str. What a window or a message must meet is
// registered with prompts() first, because the call returns only when the dialog is closed; the
// handler types and clicks meanwhile, and the returned text is checked last.
class CriarLoteAltDatas : public wd::test::CompanySessionTest {
protected:
    void SetUp() override
    {
        CompanySessionTest::SetUp();
        exec(QStringLiteral("insert into Produtos (Codigo, Descricao) values ('P001', 'Vacina A')"));
        // Dates are stored year first and shown day first: 2024-01-10 is 10-01-2024 in the box.
        exec(QStringLiteral("insert into TabLotes (Produto, Codigo, Descricao, DataFabrico, DataValidade) values "
                            "('P001', 'L7', 'Lote de Janeiro', '2024-01-10', '2025-01-10')"));
    }
    // Finds a child by its object name. findChild gives null for a missing one, which is reported
    // with the name asked for.
    template <class T> static T *c(QWidget &w, const char *nome)
    {
        T *x = w.findChild<T *>(QString::fromLatin1(nome));
        EXPECT_NE(x, nullptr) << nome;
        return x;
    }
    // Replaces the whole text and ends with Tab, because a box completes its date when it is left.
    static void escreve(QLineEdit *caixa, const QString &texto)
    {
        wd::test::focusOn(caixa);
        caixa->selectAll();
        QTest::keyClick(caixa, Qt::Key_Delete);
        wd::test::typeText(caixa, texto);
        QTest::keyClick(caixa, Qt::Key_Tab);
        wd::test::settle(3);
    }
    static void clica(QWidget *w)
    {
        QTest::mouseClick(w, Qt::LeftButton);
        wd::test::settle(3);
    }
};

TEST_F(CriarLoteAltDatas, AnExistingLotShowsItsDatesAndKeepsThem)
{
    // Answers the refusal of the first accept; the second accept must close the dialog without it.
    prompts().expectMessage(QStringLiteral("Não pode alterar as datas de um lote já existente."), wd::forms::vbOK);
    prompts().expectWindow(kNome, [](QWidget &w) {
        EXPECT_EQ(w.windowTitle(), QStringLiteral("Alteração das Datas do Lote (Só neste Lançamento)"));
        EXPECT_EQ(c<QLabel>(w, "lblProdutoDescricao")->text(), QStringLiteral("Vacina A"));
        EXPECT_EQ(c<QLabel>(w, "lblLoteDescricao")->text(), QStringLiteral("Lote de Janeiro"));
        EXPECT_EQ(c<QLineEdit>(w, "txtDataFabrico")->text(), QStringLiteral("10-01-2024"));
        EXPECT_EQ(c<QLineEdit>(w, "txtDataValidade")->text(), QStringLiteral("10-01-2025"));
        wd::test::saveScreenshot(w, QStringLiteral("frmCriarLoteAltDatas"));
        // Another expiry date: refused, the dialog stays; typed back, accepted.
        escreve(c<QLineEdit>(w, "txtDataValidade"), QStringLiteral("11-01-2025"));
        clica(c<QPushButton>(w, "cmGravar"));
        EXPECT_TRUE(w.isVisible());
        // The same date as stored is no change, so the accept now passes.
        escreve(c<QLineEdit>(w, "txtDataValidade"), QStringLiteral("10-01-2025"));
        clica(c<QPushButton>(w, "cmGravar"));
    });
    // The two dates come back as one text, each ten characters long: manufacture first, then
    // expiry.
    EXPECT_EQ(frmCriarLoteAltDatas::AlterarDatas_str(QStringLiteral("L7"), QStringLiteral("P001")),
              QStringLiteral("2024-01-102025-01-10"));
    EXPECT_TRUE(prompts().unanswered().isEmpty());
}

TEST_F(CriarLoteAltDatas, ANewLotTakesTheTypedDatesAndAnEmptyBoxTakesTheFocus)
{
    prompts().expectWindow(kNome, [](QWidget &w) {
        EXPECT_EQ(c<QLabel>(w, "lblLoteDescricao")->text(), QString());
        EXPECT_EQ(c<QLineEdit>(w, "txtDataFabrico")->text(), QString());
        // Eight digits are enough; leaving the box puts in the dashes.
        escreve(c<QLineEdit>(w, "txtDataFabrico"), QStringLiteral("05032024"));
        EXPECT_EQ(c<QLineEdit>(w, "txtDataFabrico")->text(), QStringLiteral("05-03-2024"));
        // The expiry box is empty: the accept only gives it the focus.
        clica(c<QPushButton>(w, "cmGravar"));
        EXPECT_TRUE(w.isVisible());
        // The focus is the only sign of the refusal: no message was registered for this accept.
        EXPECT_EQ(QApplication::focusWidget(), c<QLineEdit>(w, "txtDataValidade"));
        wd::test::typeText(c<QLineEdit>(w, "txtDataValidade"), QStringLiteral("05-03-2026"));
        // Return is used here in place of Tab to finish the box before the click.
        QTest::keyClick(c<QLineEdit>(w, "txtDataValidade"), Qt::Key_Return);
        wd::test::settle(3);
        clica(c<QPushButton>(w, "cmGravar"));
    });
    // L8 has no row in TabLotes, so there are no stored dates that the typed ones could differ
    // from.
    EXPECT_EQ(frmCriarLoteAltDatas::AlterarDatas_str(QStringLiteral("L8"), QStringLiteral("P001")),
              QStringLiteral("2024-03-052026-03-05"));
    EXPECT_TRUE(prompts().unanswered().isEmpty());
}

TEST_F(CriarLoteAltDatas, WithoutAProductOrLotTheAcceptSaysSoAndCancelGivesNothing)
{
    prompts().expectMessage(QStringLiteral("Lote sem o Produto Definido!"), wd::forms::vbOK);
    prompts().expectWindow(kNome, [](QWidget &w) {
        clica(c<QPushButton>(w, "cmGravar"));
        EXPECT_TRUE(w.isVisible());
        // The message leaves the dialog open, so it takes the cancel to end it.
        clica(c<QPushButton>(w, "cmdCancelar"));
    });
    // A cancel gives an empty text, which the caller can tell from the twenty characters of an
    // accepted pair.
    EXPECT_EQ(frmCriarLoteAltDatas::AlterarDatas_str(QStringLiteral("L7"), QString()), QString());

    prompts().expectMessage(QStringLiteral("Sem Código de Lote!"), wd::forms::vbOK);
    prompts().expectWindow(kNome, [](QWidget &w) {
        clica(c<QPushButton>(w, "cmGravar"));
        // Closing the window has the same result as the cancel button: no dates.
        w.close();
    });
    EXPECT_EQ(frmCriarLoteAltDatas::AlterarDatas_str(QString(), QStringLiteral("P001")), QString());
    EXPECT_TRUE(prompts().unanswered().isEmpty());
}

} // namespace
