/*
 * Numbers the items of a tree widget from 1 in the order they were added, whatever their place on
 * screen. m_nodes holds that order and is the source for the rest: m_indexOf maps items back to
 * numbers and is rebuilt on demand, while m_byKey finds items by key. During a Filling, new
 * top-level items gather in m_waiting and enter the view through joinWaiting. Adding, removing and
 * clearing must keep all these tables in step, since they hold plain pointers to the items.
 */
#include "platform/forms/tree_view.h"

#include "platform/runtime/rt_error.h"

#include <QHeaderView>

#include <utility>

namespace wd::forms {

TreeView::TreeView(QWidget *parent) : QTreeWidget(parent)
{
    setColumnCount(1);
    header()->hide();
    setSelectionMode(QAbstractItemView::SingleSelection);
    connect(this, &QTreeWidget::itemClicked, this, [this](QTreeWidgetItem *item, int) {
        if (const int node = indexOf(item))
            Q_EMIT nodeClick(node);
    });
    connect(this, &QTreeWidget::itemChanged, this, [this](QTreeWidgetItem *item, int) {
        // Every change of an item's data comes here (a font, a tag): only a
        // check box that changed is a NodeCheck.
        const QVariant state = item->data(0, Qt::CheckStateRole);
        if (!state.isValid())
            return;
        auto seen = m_checkState.find(item);
        if (seen != m_checkState.end() && *seen == state.toInt())
            return;
        // Noted before the signal goes out, so a handler that changes the item's text or font does
        // not raise a second nodeCheck for the same state.
        m_checkState.insert(item, state.toInt());
        if (const int node = indexOf(item))
            Q_EMIT nodeCheck(node);
    });
}

TreeView::~TreeView()
{
    // Items still waiting have no place in the view, so its own clean-up would not free them.
    qDeleteAll(m_waiting);
}

TreeView::Filling::Filling(TreeView &tree) : m_tree(tree)
{
    ++m_tree.m_filling;
}

TreeView::Filling::~Filling()
{
    // Fillings may nest; only the end of the outermost one joins the nodes.
    if (--m_tree.m_filling == 0)
        m_tree.joinWaiting();
}

void TreeView::joinWaiting()
{
    if (m_waiting.isEmpty())
        return;
    // The list is emptied before the view takes the items over, so they are never owned in both
    // places.
    const QList<QTreeWidgetItem *> joining = std::exchange(m_waiting, {});
    addTopLevelItems(joining);
}

QTreeWidgetItem *TreeView::nodeItem(int node) const
{
    if (node < 1 || node > nodeCount())
        throw RtError(35600, QStringLiteral("Index out of bounds"));
    return m_nodes[static_cast<size_t>(node - 1)].item;
}

int TreeView::indexOf(const QTreeWidgetItem *item) const
{
    if (!item)
        return 0;
    // Numbers are made lazily: several removals in a row cost one renumbering, at the next
    // look-up.
    if (!m_indexed)
        renumber();
    return m_indexOf.value(item, 0);
}

void TreeView::renumber() const
{
    m_indexOf.clear();
    m_indexOf.reserve(qsizetype(m_nodes.size()));
    for (size_t i = 0; i < m_nodes.size(); ++i)
        m_indexOf.insert(m_nodes[i].item, static_cast<int>(i) + 1);
    m_indexed = true;
}

void TreeView::reserveNodes(int count)
{
    if (count <= nodeCount())
        return;
    m_nodes.reserve(static_cast<size_t>(count));
    m_byKey.reserve(count);
}

int TreeView::addNode(int relative, Relationship relationship, const QString &key, const QString &text)
{
    // The key's place is taken with the one look-up that also finds a repeat.
    QTreeWidgetItem **keyed = nullptr;
    if (!key.isEmpty()) {
        // operator[] inserts a null entry for a new key, so an unchanged size means the key was
        // already there. The pointer stays good because nothing else is inserted into m_byKey
        // before the item is stored through it.
        const qsizetype keys = m_byKey.size();
        keyed = &m_byKey[key];
        if (m_byKey.size() == keys)
            throw RtError(35602, QStringLiteral("Key is not unique in collection"));
    }
    QTreeWidgetItem *rel = nullptr;
    if (relative != 0) {
        try {
            rel = nodeItem(relative);
        } catch (const RtError &) {
            if (keyed)
                m_byKey.remove(key); // a node not added leaves its key free
            throw;
        }
    }
    // The text set alone: no list made for one column.
    auto *item = new QTreeWidgetItem;
    item->setText(0, text);
    if (keyed)
        *keyed = item;
    // Without a relative node the relationship is ignored and the node goes last at the top level.
    if (!rel) {
        if (m_filling > 0)
            m_waiting.append(item);
        else
            addTopLevelItem(item);
    } else {
        QTreeWidgetItem *parent = rel->parent();
        // A sibling position exists only once the relative node is in the view. A child needs no
        // join, as it hangs from its parent even while that one waits.
        if (!parent && relationship != Relationship::Child)
            joinWaiting(); // placed among the top-level nodes
        auto insertAt = [this, parent, item](int pos) {
            if (parent)
                parent->insertChild(pos, item);
            else
                insertTopLevelItem(pos, item);
        };
        // Positions are looked up only where they are needed: a top-level
        // node's is a search of its siblings.
        auto position = [this, parent, rel] { return parent ? parent->indexOfChild(rel) : indexOfTopLevelItem(rel); };
        switch (relationship) {
        case Relationship::Child: rel->addChild(item); break;
        case Relationship::First: insertAt(0); break;
        case Relationship::Last: insertAt(parent ? parent->childCount() : topLevelItemCount()); break;
        // With siblings A, B, C and B as the relative at position 1, Next inserts at 2, between B
        // and C, and Previous inserts at 1, pushing B to 2.
        case Relationship::Next: insertAt(position() + 1); break;
        case Relationship::Previous: insertAt(position()); break;
        }
    }
    m_nodes.push_back({item, key, QString()});
    // A new node is always numbered last, so an existing index is extended rather than rebuilt.
    if (m_indexed)
        m_indexOf.insert(item, nodeCount());
    return nodeCount();
}

int TreeView::addNode(const QString &relativeKey, Relationship relationship, const QString &key,
                      const QString &text)
{
    // An empty relative key asks for a top-level node; an unknown one is an error.
    int relative = 0;
    if (!relativeKey.isEmpty()) {
        relative = findNodeKey(relativeKey);
        if (relative == 0)
            throw RtError(35601, QStringLiteral("Element not found"));
    }
    return addNode(relative, relationship, key, text);
}

QString TreeView::nodeText(int node) const { return nodeItem(node)->text(0); }

void TreeView::setNodeText(int node, const QString &text) { nodeItem(node)->setText(0, text); }

QString TreeView::nodeKey(int node) const
{
    nodeItem(node); // a bad index raises
    return m_nodes[static_cast<size_t>(node - 1)].key;
}

QString TreeView::nodeTag(int node) const
{
    nodeItem(node); // a bad index raises
    return m_nodes[static_cast<size_t>(node - 1)].tag;
}

void TreeView::setNodeTag(int node, const QString &tag)
{
    nodeItem(node); // a bad index raises
    m_nodes[static_cast<size_t>(node - 1)].tag = tag;
}

int TreeView::findNodeKey(const QString &key) const
{
    if (key.isEmpty())
        return 0;
    // Keys lead to items and not to numbers, because a removal shifts the numbers but leaves the
    // items where they are.
    if (const QTreeWidgetItem *item = m_byKey.value(key))
        return indexOf(item);
    return 0;
}

int TreeView::parentNode(int node) const { return indexOf(nodeItem(node)->parent()); }

int TreeView::childCount(int node) const { return nodeItem(node)->childCount(); }

QList<int> TreeView::childNodes(int node) const
{
    QTreeWidgetItem *item = nodeItem(node);
    QList<int> list;
    for (int i = 0; i < item->childCount(); ++i)
        list.append(indexOf(item->child(i)));
    return list;
}

bool TreeView::isExpanded(int node) const { return nodeItem(node)->isExpanded(); }

void TreeView::setExpanded(int node, bool expanded)
{
    joinWaiting(); // only a node in the view keeps its state
    nodeItem(node)->setExpanded(expanded);
}

bool TreeView::isNodeChecked(int node) const { return nodeItem(node)->checkState(0) == Qt::Checked; }

void TreeView::setNodeChecked(int node, bool checked)
{
    QTreeWidgetItem *item = nodeItem(node);
    const QSignalBlocker quiet(this); // from code: no NodeCheck
    item->setFlags(item->flags() | Qt::ItemIsUserCheckable);
    item->setCheckState(0, checked ? Qt::Checked : Qt::Unchecked);
    // With signals blocked the itemChanged handler does not run, so the state is noted here.
    // Otherwise a later change of text would look like a new check and raise nodeCheck.
    m_checkState.insert(item, checked ? Qt::Checked : Qt::Unchecked);
}

int TreeView::selectedNode() const { return indexOf(currentItem()); }

void TreeView::setSelectedNode(int node)
{
    joinWaiting();
    QTreeWidgetItem *item = nodeItem(node);
    setCurrentItem(item);
    item->setSelected(true);
}

void TreeView::removeNode(int node)
{
    // Deleting an item that still waited would leave a dangling pointer in m_waiting.
    joinWaiting();
    QTreeWidgetItem *item = nodeItem(node);
    // The node and its descendants leave the index.
    std::vector<QTreeWidgetItem *> gone{item};
    // The list grows while it is walked, level by level, so the loop goes by index: push_back may
    // move the storage and break iterators.
    for (size_t i = 0; i < gone.size(); ++i)
        for (int c = 0; c < gone[i]->childCount(); ++c)
            gone.push_back(gone[i]->child(c));
    // The order of the others is kept. Of nodes 1 to 5, removing 2 with its child 4 makes 3 the
    // new 2 and 5 the new 3.
    std::erase_if(m_nodes, [this, &gone](const Node &n) {
        if (std::find(gone.begin(), gone.end(), n.item) == gone.end())
            return false;
        m_byKey.remove(n.key);
        return true;
    });
    // A later item may get the same address, and an old state left here would hide its first
    // check.
    for (QTreeWidgetItem *n : gone)
        m_checkState.remove(n);
    // Set before the delete, so a look-up made by a signal during it renumbers from the shortened
    // m_nodes.
    m_indexed = false;
    delete item; // the tree's own item: removes it and its children
}

void TreeView::clearNodes()
{
    m_nodes.clear();
    m_indexOf.clear();
    m_indexed = false;
    m_checkState.clear();
    m_byKey.clear();
    // clear() below reaches only items in the view, so the waiting ones are deleted here. An open
    // Filling goes on counting.
    qDeleteAll(std::exchange(m_waiting, {}));
    clear();
}

} // namespace wd::forms
