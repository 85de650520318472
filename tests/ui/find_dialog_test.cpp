#include "platform/forms/constants.h"
#include "platform/forms/prompt_fixture.h"
#include "platform/forms/tree_view.h"
#include "ui/find/find_dialog.h"

#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>

namespace {

using wd::forms::TreeView;
using wd::ui::FindDialog;

class FindDialogTest : public wd::test::FormsTest {
protected:
    void SetUp() override
    {
        FormsTest::SetUp();
        const int clientes = tree.addNode(0, TreeView::Relationship::Last, "C", "Clientes");
        tree.addNode(clientes, TreeView::Relationship::Child, "C1", "Ana - Facturas");
        tree.addNode(0, TreeView::Relationship::Last, "F", "Fornecedores");
        tree.addNode(0, TreeView::Relationship::Last, "V", "Vendas");
        tree.addNode(4, TreeView::Relationship::Child, "V1", "Facturação da ANA");
        tree.addNode(0, TreeView::Relationship::Last, "A", "Artigos");
    }

    // Opens the dialog, types the text (when given), chooses where to start
    // and presses one button, as a person does.
    void run(const char *text, bool fromStart, const char *button)
    {
        prompts().expectWindow(QStringLiteral("frmProcurar"), [&](QWidget &w) {
            auto &dialog = static_cast<FindDialog &>(w);
            if (text) {
                dialog.txtTexto()->selectAll();
                QTest::keyClicks(dialog.txtTexto(), QString::fromUtf8(text));
            }
            (fromStart ? dialog.optInicio() : dialog.optApartir())->click();
            dialog.findChild<QPushButton *>(QString::fromLatin1(button))->click();
        });
        find.ShowForm();
        settle();
    }

    TreeView tree;
    FindDialog find{tree};
};

TEST_F(FindDialogTest, WordsJoinedByPlusMatchInAnyCaseAndOrder)
{
    run("ana+fact", false, "cmdProcurar");
    EXPECT_EQ(tree.selectedNode(), 2);
    EXPECT_TRUE(tree.isExpanded(2));
    EXPECT_FALSE(find.isVisible());
    // From the position: the selected node itself is tested first.
    run(nullptr, false, "cmdProcurar");
    EXPECT_EQ(tree.selectedNode(), 2);
}

TEST_F(FindDialogTest, FindNextWalksTheMatchesThenWrapsToTheFirstNode)
{
    run("fact", false, "cmdProcurar");
    EXPECT_EQ(tree.selectedNode(), 2);
    run(nullptr, false, "cmdProcProx");
    EXPECT_EQ(tree.selectedNode(), 5);
    prompts().expectMessage(QStringLiteral("Não há mais Items com esta condição !"), wd::forms::vbOK);
    run(nullptr, false, "cmdProcProx");
    EXPECT_EQ(tree.selectedNode(), 1);
    EXPECT_EQ(find.lngPos, 1);
    run(nullptr, false, "cmdProcProx"); // starts at node 2 again
    EXPECT_EQ(tree.selectedNode(), 2);
}

TEST_F(FindDialogTest, FromTheStartFindsTheFirstMatchEveryTime)
{
    for (int i = 0; i < 3; ++i) {
        run(i == 0 ? "fact" : nullptr, true, "cmdProcProx");
        EXPECT_EQ(tree.selectedNode(), 2);
    }
}

TEST_F(FindDialogTest, BlankTextFindsTheStartNodeAndACancelledTextComesBack)
{
    tree.setSelectedNode(3);
    run("   ", false, "cmdProcurar");
    EXPECT_EQ(tree.selectedNode(), 3);
    run("artigos", false, "cmdCancelar");
    EXPECT_EQ(tree.selectedNode(), 3);
    prompts().expectWindow(QStringLiteral("frmProcurar"), [](QWidget &w) {
        auto &dialog = static_cast<FindDialog &>(w);
        EXPECT_EQ(dialog.txtTexto()->text(), QStringLiteral("artigos"));
        dialog.cmdProcurar()->click();
    });
    find.ShowForm();
    EXPECT_EQ(tree.selectedNode(), 6);
}

} // namespace
