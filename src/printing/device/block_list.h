#pragma once

#include "printing/device/index_iterator.h"

#include <cstddef>
#include <memory>
#include <utility>
#include <vector>

namespace wd::printing {

// A list that only grows at its end, kept in blocks of `BlockSize`: what was
// added never moves as more comes, and a long list is allocated a block at
// a time instead of an element or a few at a time.
template <class T, std::size_t BlockSize = 2048> class BlockList {
public:
    using const_iterator = IndexIterator<BlockList, const T &>;

    void push_back(T value) { emplace_back(std::move(value)); }
    // Builds the element in place at the end and returns it.
    template <class... Args> T &emplace_back(Args &&...args)
    {
        if (m_blocks.empty() || m_blocks.back()->size() == BlockSize) {
            m_blocks.push_back(std::make_unique<std::vector<T>>());
            m_blocks.back()->reserve(BlockSize);
        }
        T &added = m_blocks.back()->emplace_back(std::forward<Args>(args)...);
        ++m_size;
        return added;
    }
    std::size_t size() const { return m_size; }
    bool empty() const { return m_size == 0; }
    const T &operator[](std::size_t index) const { return (*m_blocks[index / BlockSize])[index % BlockSize]; }
    const T &back() const { return m_blocks.back()->back(); }
    const_iterator begin() const { return {this, 0}; }
    const_iterator end() const { return {this, m_size}; }

private:
    std::vector<std::unique_ptr<std::vector<T>>> m_blocks;
    std::size_t m_size = 0;
};

} // namespace wd::printing
