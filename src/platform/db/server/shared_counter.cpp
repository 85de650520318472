/*
 * Maps a file-backed counter and reads or raises it with atomic operations, so that processes can
 * share it without a lock. map must have succeeded before value or increment, which use the
 * pointer untested.
 */
#include "platform/db/server/shared_counter.h"

#include <fcntl.h>
#include <sys/mman.h>
#include <sys/stat.h>
#include <unistd.h>

namespace wd::db::server {

SharedCounter::~SharedCounter()
{
    if (m_counter)
        ::munmap(m_counter, sizeof *m_counter);
}

bool SharedCounter::map(const QByteArray &file)
{
    const int fd = ::open(file.constData(), O_RDWR | O_CREAT | O_CLOEXEC, 0600);
    if (fd < 0)
        return false;
    struct stat st {};
    bool ok = ::fstat(fd, &st) == 0;
    // The owner's alone, as every file of the folder.
    if (ok && (st.st_mode & 077) != 0)
        ok = ::fchmod(fd, st.st_mode & 07700) == 0;
    // Lengthens a shorter file only: never cuts what another process appended.
    ok = ok && (st.st_size >= off_t(sizeof *m_counter) || ::posix_fallocate(fd, 0, sizeof *m_counter) == 0);
    // MAP_SHARED is what makes an increment visible to other processes. The file must already be
    // long enough, since touching a page past its end raises SIGBUS. The mapping stays valid after
    // the descriptor is closed.
    void *address = ok ? ::mmap(nullptr, sizeof *m_counter, PROT_READ | PROT_WRITE, MAP_SHARED, fd, 0) : MAP_FAILED;
    ::close(fd);
    if (address == MAP_FAILED)
        return false;
    m_counter = static_cast<std::uint64_t *>(address);
    return true;
}

std::uint64_t SharedCounter::value() const
{
    return std::atomic_ref<std::uint64_t>(*m_counter).load(std::memory_order_acquire);
}

void SharedCounter::increment()
{
    std::atomic_ref<std::uint64_t>(*m_counter).fetch_add(1, std::memory_order_acq_rel);
}

} // namespace wd::db::server
