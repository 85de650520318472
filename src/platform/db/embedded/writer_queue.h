#pragma once

// The turn of the writers of every process on one database file. SQLite's
// own busy handler wakes a waiting writer only now and then, so a process
// that writes without pause can keep the file for long stretches while
// another waits; here each transaction takes a ticket and waits only for the
// one before it, and goes within half a millisecond of that one's end (or
// its process's).
//
// The queue is a file beside the database: bytes 0-7 hold the next ticket
// (changed under a lock of those bytes), and the holder of ticket t keeps a
// lock of slot byte t (modulo the slots) from taking it until it has
// committed or rolled back. Locks are per open file (OFD), so that they work
// between the threads of one process too, and go when the process ends.

#include <QString>

namespace wd::db::embedded {

class WriterQueue {
public:
    explicit WriterQueue(QString file);
    ~WriterQueue();
    WriterQueue(const WriterQueue &) = delete;
    WriterQueue &operator=(const WriterQueue &) = delete;

    // Waits for this process's turn, at most `timeoutMs` (0: without end); false
    // when the time ran out (the turn is given up). A queue that cannot be
    // opened lets everyone through: SQLite's locks still keep the file whole.
    bool enter(int timeoutMs);
    void leave();
    bool entered() const { return m_entered; }

private:
    bool open();

    QString m_file;
    int m_fd = -1;
    bool m_entered = false;
    bool m_holdsSlot = false;
    long long m_slot = 0;
};

} // namespace wd::db::embedded
