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
public:
    SegmentedLru(qsizetype probationSize, qsizetype protectedSize)
        : m_probationSize(probationSize), m_protectedSize(protectedSize)
    {
    }

    // The value for `key`, made the most recently used; nullptr when absent.
    Value *find(const Key &key)
    {
        const auto it = m_where.find(key);
        if (it == m_where.end())
            return nullptr;
        Where &where = it.value();
        if (where.inProtected) {
            m_protected.splice(m_protected.begin(), m_protected, where.node);
            return &where.node->second;
        }
        // Asked for a second time: it is in use.
        m_protected.splice(m_protected.begin(), m_probation, where.node);
        where.inProtected = true;
        if (qsizetype(m_protected.size()) > m_protectedSize) {
            const auto last = std::prev(m_protected.end());
            m_where[last->first].inProtected = false;
            m_probation.splice(m_probation.begin(), m_protected, last);
        }
        return &where.node->second;
    }

    // The value without counting it as a use; nullptr when absent.
    Value *peek(const Key &key)
    {
        const auto it = m_where.find(key);
        return it == m_where.end() ? nullptr : &it.value().node->second;
    }

    bool contains(const Key &key) const { return m_where.contains(key); }

    // Adds a new entry (the key must be absent); `evicted` gets each value pushed out.
    template <class Evicted>
    void insert(const Key &key, Value value, Evicted &&evicted)
    {
        m_probation.emplace_front(key, std::move(value));
        m_where.insert(key, Where{m_probation.begin(), false});
        while (qsizetype(m_probation.size()) > m_probationSize) {
            auto &last = m_probation.back();
            m_where.remove(last.first);
            evicted(last.second);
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
            for (auto &entry : *list)
                evicted(entry.second);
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
    using Node = std::pair<Key, Value>;
    struct Where {
        typename std::list<Node>::iterator node;
        bool inProtected = false;
    };
    qsizetype m_probationSize;
    qsizetype m_protectedSize;
    std::list<Node> m_probation;
    std::list<Node> m_protected;
    QHash<Key, Where> m_where;
};

} // namespace wd::db::embedded
