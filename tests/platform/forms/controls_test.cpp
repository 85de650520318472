/*
 * Drives the tree view, status bar, progress bar and up-down controls directly, with no form
 * around them, and checks the numbers, order, signals and errors that a program sees. Nodes and
 * panels count from one, and 0 stands for no node. Each test builds its own control, so none
 * depends on another having run. Refused calls go through one helper that turns the exception into
 * its number, and signal spies are attached after the setup so that they count only what follows.
 */
#include "prompt_fixture.h"

#include "platform/forms/progress_bar.h"
#include "platform/forms/status_bar.h"
#include "platform/forms/tree_view.h"
#include "platform/forms/up_down.h"
#include "platform/runtime/rt_error.h"

#include <QLabel>
#include <QSignalSpy>
#include <QToolButton>

namespace wd::test {
namespace {

using Rel = forms::TreeView::Relationship;

// Runs the work and gives the number of the RtError it throws, or 0 when it ends normally, so a
// call that should fail but does not shows up as a mismatch. Other exceptions pass through and
// fail the test.
long errorNumber(const std::function<void()> &work)
{
    try {
        work();
    } catch (const RtError &e) {
        return e.number();
    }
    return 0;
}

TEST(TreeViewTest, NodesCountInTheOrderTheyWereAdded)
{
    forms::TreeView tree;
    const int root = tree.addNode(0, Rel::Last, QStringLiteral("R"), QStringLiteral("Raiz"));
    const int b = tree.addNode(root, Rel::Child, QStringLiteral("B"), QStringLiteral("Bê"));
    // The relative may be given by key as well as by number. Previous puts A before B among the
    // children of the root, yet A gets number 3, because numbers follow the order of adding and
    // not the place on screen.
    const int a = tree.addNode(QStringLiteral("B"), Rel::Previous, QStringLiteral("A"), QStringLiteral("A"));
    const int c = tree.addNode(b, Rel::Child, QStringLiteral("C"), QStringLiteral("Cê"));
    EXPECT_EQ(std::vector<int>({root, b, a, c}), std::vector<int>({1, 2, 3, 4}));
    EXPECT_EQ(tree.nodeCount(), 4);
    EXPECT_EQ(tree.childNodes(root), QList<int>({a, b})) << "on screen A comes before B";
    EXPECT_EQ(tree.parentNode(c), b);
    EXPECT_EQ(tree.parentNode(root), 0);
    EXPECT_EQ(tree.childCount(b), 1);
    EXPECT_EQ(tree.findNodeKey(QStringLiteral("C")), 4);
    EXPECT_EQ(tree.nodeText(c), QStringLiteral("Cê"));

    tree.setExpanded(root, true);
    EXPECT_TRUE(tree.isExpanded(root));
    EXPECT_FALSE(tree.isExpanded(b));
    tree.setSelectedNode(c);
    EXPECT_EQ(tree.selectedNode(), c);

    // Three different refusals: 35602 for a key already in use, 35600 for a number outside the
    // nodes held, here 5 of 4, and 35601 for a key that names no node.
    EXPECT_EQ(errorNumber([&] { tree.addNode(0, Rel::Last, QStringLiteral("A"), QStringLiteral("x")); }), 35602);
    EXPECT_EQ(errorNumber([&] { tree.nodeText(5); }), 35600);
    EXPECT_EQ(errorNumber([&] { tree.addNode(QStringLiteral("nada"), Rel::Child, {}, {}); }), 35601);

    // B is 2 and C is 4, so only the root and A remain, and A moves from 3 to 2.
    tree.removeNode(b); // and C below it
    EXPECT_EQ(tree.nodeCount(), 2);
    EXPECT_EQ(tree.nodeKey(2), QStringLiteral("A"));
    EXPECT_EQ(tree.childNodes(1), QList<int>({2}));
}

// A node refused adds nothing: its key stays free for the next one, and a
// repeated key wins over a bad relative. Room reserved changes no node.
TEST(TreeViewTest, ARefusedNodeLeavesTheTreeAndItsKeysAsTheyWere)
{
    forms::TreeView tree;
    tree.reserveNodes(100);
    EXPECT_EQ(tree.nodeCount(), 0);
    const int a = tree.addNode(0, Rel::Last, QStringLiteral("A"), QStringLiteral("A"));
    // With one node in the tree, 7 and -1 are outside its numbers, while 0 is valid and means the
    // top level. The case {7, "A"} is wrong on both counts and must report the key, 35602.
    struct Caso {
        int relative;
        const char *key;
        long erro;
    } casos[] = {{7, "K", 35600}, {-1, "K", 35600}, {7, "A", 35602}, {a, "A", 35602}, {0, "A", 35602}};
    for (const Caso &c : casos) {
        SCOPED_TRACE(c.key);
        const QString key = QString::fromLatin1(c.key);
        EXPECT_EQ(errorNumber([&] { tree.addNode(c.relative, Rel::Child, key, QStringLiteral("x")); }), c.erro);
        EXPECT_EQ(tree.nodeCount(), 1);
        // A key entered before the relative was checked would be found here, and would block the
        // later node that uses K.
        EXPECT_EQ(tree.findNodeKey(QStringLiteral("K")), 0);
        EXPECT_EQ(tree.findNodeKey(QStringLiteral("A")), a);
    }
    const int k = tree.addNode(a, Rel::Child, QStringLiteral("K"), QStringLiteral("Kê"));
    EXPECT_EQ(tree.findNodeKey(QStringLiteral("K")), k);
    EXPECT_EQ(tree.childNodes(a), QList<int>({k}));
    tree.reserveNodes(1); // less than it holds
    EXPECT_EQ(tree.nodeCount(), 2);
}

TEST(TreeViewTest, NodeCheckOnlyForTheUser)
{
    forms::TreeView tree;
    const int n = tree.addNode(0, Rel::Last, QStringLiteral("N"), QStringLiteral("Nó"));
    QSignalSpy checks(&tree, &forms::TreeView::nodeCheck);
    // A check set by the program changes the state but sends no signal; only a change that comes
    // through the item counts as the user's.
    tree.setNodeChecked(n, true);
    EXPECT_TRUE(tree.isNodeChecked(n));
    EXPECT_TRUE(checks.isEmpty());
    tree.nodeItem(n)->setCheckState(0, Qt::Unchecked); // what a click does
    EXPECT_EQ(checks.size(), 1);
    EXPECT_EQ(checks.at(0).at(0).toInt(), n);
    // The program's own changes of a checked node's text, tag or font are none.
    tree.setNodeTag(n, QStringLiteral("etiqueta"));
    tree.setNodeText(n, QStringLiteral("Outro texto"));
    // A tree widget announces a new font, text or tag with the same item-changed signal as a
    // check, so the control has to tell them apart by comparing the check state. The count
    // therefore stays at one.
    QFont bold = tree.nodeItem(n)->font(0);
    bold.setBold(true);
    tree.nodeItem(n)->setFont(0, bold);
    EXPECT_EQ(checks.size(), 1);
    // A real change of the check is still reported after those silent ones.
    tree.nodeItem(n)->setCheckState(0, Qt::Checked);
    EXPECT_EQ(checks.size(), 2);
}

// A number is a node's current position in the order of adding, so a removal closes the gap and
// numbers saved earlier go stale. Keys still find their nodes.
TEST(TreeViewTest, NodesKeepTheirNumbersAfterARemoval)
{
    forms::TreeView tree;
    const int a = tree.addNode(0, Rel::Last, QStringLiteral("A"), QStringLiteral("A"));
    const int b = tree.addNode(0, Rel::Last, QStringLiteral("B"), QStringLiteral("B"));
    tree.addNode(b, Rel::Child, QStringLiteral("B1"), QStringLiteral("B1"));
    const int c = tree.addNode(0, Rel::Last, QStringLiteral("C"), QStringLiteral("C"));
    const int c1 = tree.addNode(QStringLiteral("C"), Rel::Child, QStringLiteral("C1"), QStringLiteral("C1"));
    // B1 was added third without keeping its number, which is why C is 4 and C1 is 5.
    EXPECT_EQ(std::vector<int>({a, b, c, c1}), std::vector<int>({1, 2, 4, 5}));
    tree.removeNode(b); // B and B1 go: C and C1 move up to 2 and 3
    EXPECT_EQ(tree.findNodeKey(QStringLiteral("C")), 2);
    EXPECT_EQ(tree.findNodeKey(QStringLiteral("C1")), 3);
    EXPECT_EQ(tree.findNodeKey(QStringLiteral("B1")), 0);
    EXPECT_EQ(tree.parentNode(3), 2);
    EXPECT_EQ(tree.childNodes(2), QList<int>({3}));
    EXPECT_EQ(tree.indexOf(tree.nodeItem(3)), 3);
    // D goes after C1 under the same parent and takes the next free number, 4, not the 6 it would
    // have had before the removal.
    const int d = tree.addNode(QStringLiteral("C1"), Rel::Next, QStringLiteral("D"), QStringLiteral("D"));
    EXPECT_EQ(d, 4);
    EXPECT_EQ(tree.childNodes(2), QList<int>({3, 4}));
    tree.setSelectedNode(d);
    EXPECT_EQ(tree.selectedNode(), 4);
    // Clearing also drops the selection, which would otherwise refer to a node that is gone.
    tree.clearNodes();
    EXPECT_EQ(tree.nodeCount(), 0);
    EXPECT_EQ(tree.selectedNode(), 0);
}

TEST(TreeViewTest, AFillingJoinsTheViewInOrderWhenItEnds)
{
    forms::TreeView tree;
    tree.addNode(0, Rel::Last, QStringLiteral("Z"), QStringLiteral("antes"));
    {
        // While this guard lives, new top-level nodes are held back from the widget, and its end
        // adds them in order. Numbers, keys, children and tags already work for nodes that wait.
        const forms::TreeView::Filling filling(tree);
        const int a = tree.addNode(0, Rel::Last, QStringLiteral("A"), QStringLiteral("A"));
        tree.addNode(a, Rel::Child, QStringLiteral("A1"), QStringLiteral("A1"));
        const int b = tree.addNode(0, Rel::Last, QStringLiteral("B"), QStringLiteral("B"));
        tree.setNodeTag(b, QStringLiteral("etiqueta"));
        EXPECT_EQ(tree.topLevelItemCount(), 1) << "the new nodes wait";
        EXPECT_EQ(tree.nodeCount(), 4);
        EXPECT_EQ(tree.childNodes(a), QList<int>({3}));
        EXPECT_EQ(tree.findNodeKey(QStringLiteral("B")), 4);
    }
    // ASSERT, because the lines below dereference items that would be null if the nodes had not
    // joined.
    ASSERT_EQ(tree.topLevelItemCount(), 3);
    EXPECT_EQ(tree.topLevelItem(0)->text(0), QStringLiteral("antes"));
    EXPECT_EQ(tree.topLevelItem(1)->text(0), QStringLiteral("A"));
    EXPECT_EQ(tree.topLevelItem(1)->child(0)->text(0), QStringLiteral("A1"));
    EXPECT_EQ(tree.topLevelItem(2)->text(0), QStringLiteral("B"));
    EXPECT_EQ(tree.nodeTag(4), QStringLiteral("etiqueta"));
    EXPECT_EQ(tree.parentNode(3), 2);

    // Placing by a top-level node, expanding or selecting ends the wait.
    {
        const forms::TreeView::Filling filling(tree);
        const int c = tree.addNode(0, Rel::Last, QStringLiteral("C"), QStringLiteral("C"));
        tree.addNode(c, Rel::Child, QStringLiteral("C1"), QStringLiteral("C1"));
        // First puts P at the head of the top level, so C has to be in the view already. The three
        // earlier nodes plus C and P make five, with P at 0 and C at 4.
        const int first = tree.addNode(c, Rel::First, QStringLiteral("P"), QStringLiteral("primeiro"));
        EXPECT_EQ(tree.topLevelItemCount(), 5);
        EXPECT_EQ(tree.topLevelItem(0), tree.nodeItem(first));
        EXPECT_EQ(tree.topLevelItem(4), tree.nodeItem(c));
        const int d = tree.addNode(0, Rel::Last, QStringLiteral("D"), QStringLiteral("D"));
        const int d1 = tree.addNode(d, Rel::Child, QStringLiteral("D1"), QStringLiteral("D1"));
        // An item keeps its expanded state in the view, so one that is not there yet could not be
        // expanded.
        tree.setExpanded(d, true);
        EXPECT_TRUE(tree.isExpanded(d));
        tree.addNode(0, Rel::Last, QStringLiteral("E"), QStringLiteral("E"));
        tree.setSelectedNode(d1);
        EXPECT_EQ(tree.selectedNode(), d1);
        // The five from before plus D and E.
        EXPECT_EQ(tree.topLevelItemCount(), 7);
        tree.addNode(0, Rel::Last, QStringLiteral("F"), QStringLiteral("F"));
        tree.clearNodes(); // what waits goes too
        EXPECT_EQ(tree.nodeCount(), 0);
    }
    // The end of the guard must not bring back F, which was waiting when the tree was cleared.
    EXPECT_EQ(tree.topLevelItemCount(), 0);
}

TEST(StatusBarTest, PanelsCountFromOne)
{
    forms::StatusBar bar;
    EXPECT_EQ(bar.addPanel(QStringLiteral("Pronto")), 1);
    EXPECT_EQ(bar.addPanel({}, 1500), 2);
    bar.setPanelText(2, QStringLiteral("Cx.-> 3"));
    EXPECT_EQ(bar.panelText(1), QStringLiteral("Pronto"));
    EXPECT_EQ(bar.panelText(2), QStringLiteral("Cx.-> 3"));
    // The width of 1500 is in twips, at 15 to a pixel: 1500 / 15 = 100.
    EXPECT_EQ(bar.panelLabel(2)->width(), 100);
    EXPECT_EQ(errorNumber([&] { bar.panelText(3); }), 35600);
}

TEST(StatusBarTest, APanelOfItsOwnWidthWidensWhileItsTextNeedsIt)
{
    forms::StatusBar bar;
    bar.addPanel({}, 1500);
    // A panel added without a width takes the room left over instead of having one of its own.
    bar.addPanel();
    bar.setPanelText(1, QStringLiteral("Faltam 1275712 bytes de 9999999"));
    QLabel *panel = bar.panelLabel(1);
    EXPECT_GT(panel->width(), 100);
    EXPECT_GE(panel->width(), panel->sizeHint().width()) << "the whole text";
    bar.setPanelText(1, QStringLiteral("Pronto"));
    EXPECT_EQ(panel->width(), 100) << "back to its own width";
    // The same long text in the second panel must not disturb the first, which stays at its 100
    // pixels.
    bar.setPanelText(2, QStringLiteral("Faltam 1275712 bytes de 9999999"));
    EXPECT_EQ(panel->width(), 100) << "the other panel takes the room left";
}

TEST(ProgressBarTest, MinMaxAndValueAsSingles)
{
    forms::ProgressBar bar;
    bar.setMax(3);
    bar.setMin(1);
    bar.setValue(2.5);
    EXPECT_DOUBLE_EQ(bar.value(), 2.5);
    // 2.5 lies three quarters of the way from 1 to 3, (2.5 - 1) / (3 - 1) = 0.75, which the
    // integer base bar holds as 7500.
    EXPECT_EQ(bar.QProgressBar::value(), 7500);
    // A value above the maximum and a maximum below the minimum are both refused with 380, and the
    // value stays as it was.
    EXPECT_EQ(errorNumber([&] { bar.setValue(3.5); }), 380);
    EXPECT_EQ(errorNumber([&] { bar.setMax(0.5); }), 380);
    EXPECT_DOUBLE_EQ(bar.value(), 2.5);
}

TEST(UpDownTest, OwnCounterBetweenMinAndMax)
{
    forms::UpDown spinner;
    spinner.setMin(5);
    spinner.setMax(60);
    // Set before the spies exist, so that this change is not counted.
    spinner.setValue(60);
    QSignalSpy changes(&spinner, &forms::UpDown::change);
    QSignalSpy ups(&spinner, &forms::UpDown::upClick);
    QSignalSpy downs(&spinner, &forms::UpDown::downClick);

    // At the maximum without wrap the click is still reported, but the counter stays and there is
    // no change signal.
    QTest::mouseClick(spinner.upButton(), Qt::LeftButton);
    EXPECT_EQ(spinner.value(), 60);
    EXPECT_EQ(ups.size(), 1);
    EXPECT_EQ(changes.size(), 0) << "the counter did not move";
    QTest::mouseClick(spinner.downButton(), Qt::LeftButton);
    EXPECT_EQ(spinner.value(), 59);
    EXPECT_EQ(downs.size(), 1);
    EXPECT_EQ(changes.size(), 1);

    // With wrap on, a step down from the minimum of 5 goes round to the maximum of 60.
    spinner.setWrap(true);
    spinner.setValue(5);
    QTest::mouseClick(spinner.downButton(), Qt::LeftButton);
    EXPECT_EQ(spinner.value(), 60);
}

} // namespace
} // namespace wd::test
