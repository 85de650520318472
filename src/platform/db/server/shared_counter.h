#pragma once

// A counter in the first eight bytes of a file, mapped into memory by every
// process that uses it: reading it costs no system call, and a change made by
// one process is seen by the others at their next read.

#include <QByteArray>

#include <atomic>
#include <cstdint>

namespace wd::db::server {

class SharedCounter {
public:
    SharedCounter() = default;
    ~SharedCounter();
    SharedCounter(const SharedCounter &) = delete;
    SharedCounter &operator=(const SharedCounter &) = delete;

    // Maps the counter of `file`, made (the owner's alone) when missing and
    // lengthened to hold it; bytes past it are left as they are. False when the
    // file cannot be opened or mapped.
    bool map(const QByteArray &file);
    bool mapped() const { return m_counter != nullptr; }

    std::uint64_t value() const;
    void increment();

private:
    std::uint64_t *m_counter = nullptr;
    static_assert(std::atomic_ref<std::uint64_t>::is_always_lock_free, "shared between processes");
};

} // namespace wd::db::server
