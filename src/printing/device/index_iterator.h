#pragma once

#include <cstddef>
#include <iterator>
#include <type_traits>

namespace wd::printing {

// A forward iterator over a container read by position: it keeps the
// container and an index, and reads `(*container)[index]`, a reference or a
// value as the container's `operator[]` gives it.
template <class Container, class Reference> class IndexIterator {
public:
    using iterator_category = std::forward_iterator_tag;
    using value_type = std::remove_cvref_t<Reference>;
    using difference_type = std::ptrdiff_t;
    using reference = Reference;

    IndexIterator(const Container *container, std::size_t index) : m_container(container), m_index(index) {}
    Reference operator*() const { return (*m_container)[m_index]; }
    const value_type *operator->() const
        requires std::is_reference_v<Reference>
    {
        return &(*m_container)[m_index];
    }
    IndexIterator &operator++()
    {
        ++m_index;
        return *this;
    }
    IndexIterator operator++(int)
    {
        IndexIterator before = *this;
        ++m_index;
        return before;
    }
    bool operator==(const IndexIterator &other) const = default;

private:
    const Container *m_container;
    std::size_t m_index;
};

} // namespace wd::printing
