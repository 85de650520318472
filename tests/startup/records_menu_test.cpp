// The product duplication from its menu entry, through the access check.

#include "startup_fixture.h"

#include "platform/forms/constants.h"
#include "records/products/frm_duplica_produtos.h"
#include "startup/access/acessos.h"
#include "startup/access/menu_forms.h"
#include "startup/access/records_menu_forms.h"
#include "startup/menu/frm_imagem_nova.h"
#include "startup/menu/wmenu.h"

#include <QAction>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMenu>
#include <QMenuBar>
#include <QPushButton>
#include <QRadioButton>
#include <QTest>

namespace {

using wd::startup::WMenu;

// Opens the product duplication window the way a user does, with mouse clicks on the real menu, so
// that the access check on the way is part of the test.
class DuplicacaoNoMenu : public wd::test::StartupTest {
protected:
    void SetUp() override
    {
        StartupTest::SetUp();
        // An empty function takes the place of the certificate check for the length of the test;
        // TearDown sets the hook back to nothing.
        wd::startup::frmImagemNova::defineVerificacaoCertificados([] {});
        // Must come after the base SetUp, which clears the register of menu forms and would take
        // this entry out again.
        wd::startup::registaFormulariosMenuRegistos();
    }
    void TearDown() override
    {
        wd::startup::RegistoFormulariosMenu::instance().remove(QStringLiteral("frmDuplicaProdutos"));
        wd::startup::frmImagemNova::defineVerificacaoCertificados({});
        StartupTest::TearDown();
    }
    WMenu &menu()
    {
        // The menu is shown and its events handled before it is used, since the clicks depend on
        // the positions of its entries.
        auto &m = wd::forms::global<WMenu>();
        m.showForm();
        settle();
        return m;
    }
    // "&Utilitários", "Duplicação de Fichas de Produtos", as a person clicks them.
    void abreDoMenu(WMenu &m)
    {
        // An ASSERT leaves this helper only, not the test that called it, so the callers check the
        // outcome themselves.
        QMenu *utilitarios = m.menuBar()->findChild<QMenu *>(QStringLiteral("mnuUtilitarios"));
        ASSERT_NE(utilitarios, nullptr);
        QTest::mouseClick(m.menuBar(), Qt::LeftButton, {},
                          m.menuBar()->actionGeometry(utilitarios->menuAction()).center());
        settle();
        QAction *entrada = m.accaoForm(QStringLiteral("frmDuplicaProdutos"));
        ASSERT_NE(entrada, nullptr);
        EXPECT_EQ(entrada->text(), QString::fromUtf8("Duplicação de Fichas de Produtos"));
        QTest::mouseClick(utilitarios, Qt::LeftButton, {}, utilitarios->actionGeometry(entrada).center());
        settle();
    }
};

TEST_F(DuplicacaoNoMenu, AUserWithoutTheRightIsDenied)
{
    // User 02 has no row for this form in acessos here, which is what leads to the refusal.
    wd::gUtilizador() = QStringLiteral("02");
    WMenu &m = menu();
    // The answer is scripted before the click, because the message appears while the click is
    // being handled.
    prompts().expectMessage(QStringLiteral("Acesso Negado !"), wd::forms::vbOK);
    abreDoMenu(m);
    EXPECT_FALSE(wd::forms::isLoaded(QStringLiteral("frmDuplicaProdutos")));
}

TEST_F(DuplicacaoNoMenu, TheRightOpensTheWindowAtTheTopLeft)
{
    // The key of a right is made from the form's name and its menu caption, so the caption must
    // match the menu's text exactly.
    const QString chave = wd::startup::chaveAcessoForm(QStringLiteral("frmDuplicaProdutos"),
                                                       QString::fromUtf8("Duplicação de Fichas de Produtos"));
    wd::gUtilizador() = QStringLiteral("02");
    // The empty suffix gives the key of the form itself; the other three add the name of a button,
    // each with a right of its own.
    for (const QString &sufixo : {QString(), QStringLiteral("cmdProduto"), QStringLiteral("cmdCriarProdutos"),
                                  QStringLiteral("cmdFechar")})
        conn.Execute(QStringLiteral("insert into acessos (Utilizador, Chave, Value) values ('02', '%1', 1)")
                         .arg(chave + sufixo));
    WMenu &m = menu();
    abreDoMenu(m);
    auto *janela = dynamic_cast<wd::records::frmDuplicaProdutos *>(
        wd::forms::FormRegistry::instance().find(QStringLiteral("frmDuplicaProdutos")));
    ASSERT_NE(janela, nullptr);
    int filhas = 0;
    // The window must sit in exactly one child window of the menu, placed at its origin; a second
    // one would make the count 2.
    for (QMdiSubWindow *sub : m.mdiArea()->subWindowList())
        if (sub->widget() == janela) {
            ++filhas;
            EXPECT_EQ(sub->pos(), QPoint(0, 0));
        }
    EXPECT_EQ(filhas, 1);
    EXPECT_TRUE(janela->optNada()->isChecked());
    EXPECT_TRUE(janela->cmdCriarProdutos()->isEnabled());
    QTest::mouseClick(janela->cmdFechar(), Qt::LeftButton);
    settle();
    EXPECT_FALSE(wd::forms::isLoaded(QStringLiteral("frmDuplicaProdutos")));
}

} // namespace
