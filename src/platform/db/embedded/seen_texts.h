#pragma once

// The hashes of the texts a session ran lately, in sets of a few each, the
// least recent of a set pushed out first: two texts in use that fall in the
// same set both stay, and a burst of texts met once pushes out only what has
// not come back for a while. The room is fixed.

#include <array>
#include <cstddef>

namespace wd::db::embedded {

class SeenTexts {
public:
    static constexpr size_t sets = 256;
    static constexpr size_t ways = 4;

    // Whether `hash` is among the lately seen; it is then the most recent of its set.
    bool markSeen(size_t hash)
    {
        const size_t tag = hash | 1; // 0 marks an empty place
        std::array<size_t, ways> &set = m_sets[(hash >> 1) % sets];
        size_t found = ways - 1; // not found: the least recent goes
        bool seen = false;
        for (size_t i = 0; i < ways; ++i)
            if (set[i] == tag) {
                found = i;
                seen = true;
                break;
            }
        for (size_t i = found; i > 0; --i)
            set[i] = set[i - 1];
        set[0] = tag;
        return seen;
    }

private:
    std::array<std::array<size_t, ways>, sets> m_sets{};
};

} // namespace wd::db::embedded
