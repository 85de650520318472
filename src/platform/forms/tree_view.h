#pragma once

#include <QHash>
#include <QTreeWidget>

#include <vector>

namespace wd::forms {

// The TreeView of the common controls: Nodes counted from 1 in the order they
// were added, each with Key, Text, Tag, Parent, Children and Expanded. A bad
// index raises RtError 35600, a repeated key 35602.
class TreeView : public QTreeWidget {
    Q_OBJECT
public:
    enum class Relationship { First = 0, Last = 1, Next = 2, Previous = 3, Child = 4 };

    explicit TreeView(QWidget *parent = nullptr);
    ~TreeView() override;

    // While a Filling lasts, new top-level nodes wait outside the view with
    // their children and join it together, in their order, when it ends: the
    // view does not follow each node of a large fill. Placing a node by a
    // top-level one, expanding, selecting or removing ends the wait first.
    class Filling {
    public:
        explicit Filling(TreeView &tree);
        ~Filling();
        Filling(const Filling &) = delete;
        Filling &operator=(const Filling &) = delete;

    private:
        TreeView &m_tree;
    };

    // Nodes.Add: with no relative (0) a top-level node; otherwise placed by
    // the relationship to the relative node. Returns the new node's index.
    int addNode(int relative, Relationship relationship, const QString &key, const QString &text);
    int addNode(const QString &relativeKey, Relationship relationship, const QString &key,
                const QString &text);
    int nodeCount() const { return static_cast<int>(m_nodes.size()); }
    // Room for that many nodes, so that a large fill does not grow the
    // tree's indexes step by step; the nodes themselves are unchanged.
    void reserveNodes(int count);
    QString nodeText(int node) const;
    void setNodeText(int node, const QString &text);
    QString nodeKey(int node) const;
    QString nodeTag(int node) const;
    void setNodeTag(int node, const QString &tag);
    int findNodeKey(const QString &key) const; // 0 when none
    int parentNode(int node) const;            // 0 for a top-level node
    int childCount(int node) const;
    QList<int> childNodes(int node) const;     // in their order on screen
    bool isExpanded(int node) const;
    void setExpanded(int node, bool expanded);
    bool isNodeChecked(int node) const;
    void setNodeChecked(int node, bool checked);
    int selectedNode() const; // 0 when none
    void setSelectedNode(int node);
    // Removes a node and all below it; later nodes move up.
    void removeNode(int node);
    void clearNodes();
    int indexOf(const QTreeWidgetItem *item) const; // 0 when not a node
    QTreeWidgetItem *nodeItem(int node) const;

Q_SIGNALS:
    void nodeClick(int node);
    void nodeCheck(int node);

private:
    void renumber() const;
    void joinWaiting();

    int m_filling = 0;
    QList<QTreeWidgetItem *> m_waiting; // top-level nodes not yet in the view, owned here

    // The nodes in their order, each item (owned by the tree) with its Key
    // and Tag, kept here so that a large fill touches no item data for them.
    struct Node {
        QTreeWidgetItem *item;
        QString key;
        QString tag;
    };
    std::vector<Node> m_nodes;
    // Each node's index, so that finding an item's node does not search;
    // made at the first look-up after a fill or a removal, kept up as nodes
    // are added.
    mutable QHash<const QTreeWidgetItem *, int> m_indexOf;
    mutable bool m_indexed = false;
    // The check state last seen of the nodes with a check box: an item's
    // other changes (text, tag, font) are no NodeCheck.
    QHash<const QTreeWidgetItem *, int> m_checkState;
    // The keyed nodes by key (a key never changes once added), so that
    // filling a large tree does not search it once per node.
    QHash<QString, QTreeWidgetItem *> m_byKey;
};

} // namespace wd::forms
