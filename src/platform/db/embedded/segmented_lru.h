#pragma once

// A cache of a fixed size in two segments: a new entry waits in the first,
// and moves to the second only when it is asked for again. A burst of texts
// met once (literal INSERTs, one-off lookups) then passes through the first
// segment without pushing out the texts in use, which live in the second.

#include <QHash>

#include <list>
#include <utility>

namespace wd::db::embedded {

template <class Key, class Value>
class SegmentedLru {
    struct Node {
        Key key;
        Value value;
        bool inProtected = false;
    };

public:
    // Where an entry lives: valid until the entry is pushed out or the cache cleared.
    using Place = typename std::list<Node>::iterator;

    SegmentedLru(qsizetype probationSize, qsizetype protectedSize)
        : m_probationSize(probationSize), m_protectedSize(protectedSize)
    {
    }

    // The value for `key`, made the most recently used; nullptr when absent.
    // `place`, when given, gets where it lives.
    Value *find(const Key &key, Place *place = nullptr)
    {
        const auto it = m_where.find(key);
        if (it == m_where.end())
            return nullptr;
        if (place)
            *place = it.value();
        return &use(it.value());
    }

    // The value at a place still valid, made the most recently used, as find does.
    Value &use(Place node)
    {
        if (node->inProtected) {
            m_protected.splice(m_protected.begin(), m_protected, node);
            return node->value;
        }
        // Asked for a second time: it is in use.
        m_protected.splice(m_protected.begin(), m_probation, node);
        node->inProtected = true;
        if (qsizetype(m_protected.size()) > m_protectedSize) {
            const auto last = std::prev(m_protected.end());
            last->inProtected = false;
            m_probation.splice(m_probation.begin(), m_protected, last);
        }
        return node->value;
    }

    // The value without counting it as a use; nullptr when absent.
    Value *peek(const Key &key)
    {
        const auto it = m_where.find(key);
        return it == m_where.end() ? nullptr : &it.value()->value;
    }

    bool contains(const Key &key) const { return m_where.contains(key); }
    // Where the entry for `key` lives, without counting it as a use; false when absent.
    bool placeOf(const Key &key, Place &place) const
    {
        const auto it = m_where.constFind(key);
        if (it == m_where.cend())
            return false;
        place = it.value();
        return true;
    }

    // Adds a new entry (the key must be absent); `evicted` gets each value pushed out.
    template <class Evicted>
    void insert(const Key &key, Value value, Evicted &&evicted)
    {
        m_probation.push_front(Node{key, std::move(value), false});
        m_where.insert(key, m_probation.begin());
        while (qsizetype(m_probation.size()) > m_probationSize) {
            Node &last = m_probation.back();
            m_where.remove(last.key);
            evicted(last.value);
            m_probation.pop_back();
        }
    }
    void insert(const Key &key, Value value)
    {
        insert(key, std::move(value), [](Value &) {});
    }

    template <class Evicted>
    void clear(Evicted &&evicted)
    {
        for (auto *list : {&m_probation, &m_protected})
            for (Node &entry : *list)
                evicted(entry.value);
        m_probation.clear();
        m_protected.clear();
        m_where.clear();
    }
    void clear()
    {
        clear([](Value &) {});
    }

    qsizetype size() const { return m_where.size(); }

private:
    qsizetype m_probationSize;
    qsizetype m_protectedSize;
    std::list<Node> m_probation;
    std::list<Node> m_protected;
    QHash<Key, Place> m_where;
};

} // namespace wd::db::embedded
