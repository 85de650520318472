/*
 * Lines writers up in order of arrival through a shared file whose first eight bytes hold the next
 * ticket number. A writer takes a number, locks that ticket's byte, and waits until the byte of
 * the ticket before it can be locked. leave() unlocks the byte, which lets the next writer
 * through; the kernel does the same when a process dies.
 */
#include "platform/db/embedded/writer_queue.h"

#include <QFile>

#include <chrono>
#include <thread>
#include <utility>

#include <fcntl.h>
#include <unistd.h>

namespace wd::db::embedded {

namespace writer_queue_detail {
namespace {

constexpr off_t TicketBytes = 8;
constexpr long long Slots = 4096;

bool lockRange(int fd, short type, off_t start, off_t length, bool wait)
{
    // Zeroed because open file description locks need l_pid to be 0. Such locks belong to the
    // descriptor, so two queues in one process also exclude each other.
    struct flock lock = {};
    lock.l_type = type;
    lock.l_whence = SEEK_SET;
    lock.l_start = start;
    lock.l_len = length;
    while (::fcntl(fd, wait ? F_OFD_SETLKW : F_OFD_SETLK, &lock) != 0) {
        if (errno != EINTR)
            return false;
    }
    return true;
}

off_t slotByte(long long ticket)
{
    // Slots are reused: ticket 5000 gives 5000 % 4096 = 904, byte 912.
    return TicketBytes + off_t(ticket % Slots);
}

} // namespace
} // namespace writer_queue_detail

WriterQueue::WriterQueue(QString file) : m_file(std::move(file)) {}

WriterQueue::~WriterQueue()
{
    leave();
    if (m_fd >= 0)
        ::close(m_fd);
}

bool WriterQueue::open()
{
    if (m_fd >= 0)
        return true;
    m_fd = ::open(QFile::encodeName(m_file).constData(), O_RDWR | O_CREAT | O_CLOEXEC, 0600);
    return m_fd >= 0;
}

// False means only that the wait timed out; when the file or a lock fails, the caller goes ahead
// unqueued.
bool WriterQueue::enter(int timeoutMs)
{
    using namespace writer_queue_detail;
    leave();
    m_entered = true;
    if (!open() || !lockRange(m_fd, F_WRLCK, 0, TicketBytes, true))
        return true;
    long long ticket = 0;
    // A new, empty file reads short and starts at ticket 0.
    if (::pread(m_fd, &ticket, sizeof ticket, 0) != sizeof ticket || ticket < 0)
        ticket = 0;
    const long long following = ticket + 1;
    const bool written = ::pwrite(m_fd, &following, sizeof following, 0) == sizeof following;
    m_slot = ticket;
    // Locked before the ticket bytes are released, so the next writer cannot find this slot free
    // too early.
    m_holdsSlot = written && lockRange(m_fd, F_WRLCK, slotByte(ticket), 1, false);
    lockRange(m_fd, F_UNLCK, 0, TicketBytes, false);
    if (!m_holdsSlot || ticket == 0)
        return true;
    // The ticket before ours: its slot is free once it has finished.
    const off_t before = slotByte(ticket - 1);
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(timeoutMs);
    auto pause = std::chrono::microseconds(20);
    while (!lockRange(m_fd, F_WRLCK, before, 1, false)) {
        if (errno != EAGAIN && errno != EACCES)
            return true;
        // A timeout of 0 or less waits without limit.
        if (timeoutMs > 0 && std::chrono::steady_clock::now() >= deadline) {
            leave();
            return false;
        }
        std::this_thread::sleep_for(pause);
        pause = std::min(pause * 2, std::chrono::microseconds(500));
    }
    // The lock was only a test; keeping it would block the slot's later users.
    lockRange(m_fd, F_UNLCK, before, 1, false);
    return true;
}

void WriterQueue::leave()
{
    if (m_holdsSlot)
        writer_queue_detail::lockRange(m_fd, F_UNLCK, writer_queue_detail::slotByte(m_slot), 1, false);
    m_holdsSlot = false;
    m_entered = false;
}

} // namespace wd::db::embedded
