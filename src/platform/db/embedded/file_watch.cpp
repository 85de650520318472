#include "platform/db/embedded/file_watch.h"

#include "platform/runtime/never_destroyed.h"

#include <QFile>
#include <QFileInfo>

#include <cerrno>
#include <mutex>
#include <unordered_map>

#include <sys/inotify.h>
#include <unistd.h>

namespace wd::db::embedded {

namespace file_watch_detail {
namespace {

constexpr std::uint32_t fileEvents = IN_ATTRIB | IN_DELETE_SELF | IN_MOVE_SELF;
constexpr std::uint32_t folderEvents = IN_DELETE_SELF | IN_MOVE_SELF | IN_ONLYDIR;

// The process's one notification queue and the files watched on it.
class Notes {
public:
    int add(const QString &path, std::uint32_t events, std::uint64_t &generation)
    {
        std::lock_guard lock(m_mutex);
        if (m_queue < 0)
            m_queue = ::inotify_init1(IN_NONBLOCK | IN_CLOEXEC);
        if (m_queue < 0)
            return -1;
        drainLocked();
        const int watch = ::inotify_add_watch(m_queue, QFile::encodeName(path).constData(), events);
        if (watch < 0)
            return -1;
        Entry &e = m_entries[watch];
        ++e.users;
        generation = e.generation;
        return watch;
    }
    void remove(int watch)
    {
        std::lock_guard lock(m_mutex);
        const auto it = m_entries.find(watch);
        if (it == m_entries.end() || --it->second.users > 0)
            return;
        if (!it->second.gone)
            ::inotify_rm_watch(m_queue, watch);
        m_entries.erase(it);
    }
    // Whether no note came for either watch since its `seen`, after reading those waiting.
    bool quiet(int watch, std::uint64_t seen, int other, std::uint64_t otherSeen)
    {
        std::lock_guard lock(m_mutex);
        drainLocked();
        return quietLocked(watch, seen) && quietLocked(other, otherSeen);
    }
    std::uint64_t generation(int watch)
    {
        std::lock_guard lock(m_mutex);
        const auto it = m_entries.find(watch);
        return it == m_entries.end() ? 0 : it->second.generation;
    }

private:
    bool quietLocked(int watch, std::uint64_t seen) const
    {
        const auto it = m_entries.find(watch);
        return it != m_entries.end() && !it->second.gone && it->second.generation == seen;
    }
    struct Entry {
        int users = 0;
        std::uint64_t generation = 0;
        bool gone = false; // the file went and the kernel removed the watch
    };
    void drainLocked()
    {
        alignas(inotify_event) char buffer[4096];
        while (true) {
            const ssize_t n = ::read(m_queue, buffer, sizeof buffer);
            if (n <= 0)
                return; // EAGAIN: nothing waiting (an error reads as nothing: the caller still compares on a note)
            for (ssize_t at = 0; at + ssize_t(sizeof(inotify_event)) <= n;) {
                const auto *event = reinterpret_cast<const inotify_event *>(buffer + at);
                note(*event);
                at += ssize_t(sizeof(inotify_event)) + ssize_t(event->len);
            }
        }
    }
    void note(const inotify_event &event)
    {
        if (event.mask & IN_Q_OVERFLOW) {
            // Notes were lost: any file may have changed.
            for (auto &[watch, e] : m_entries)
                ++e.generation;
            return;
        }
        const auto it = m_entries.find(event.wd);
        if (it == m_entries.end())
            return;
        ++it->second.generation;
        if (event.mask & IN_IGNORED)
            it->second.gone = true;
    }

    std::mutex m_mutex;
    int m_queue = -1;
    std::unordered_map<int, Entry> m_entries;
};

Notes &notes()
{
    // Never destroyed: an idle session of a static pool may still ask.
    return neverDestroyed<Notes>();
}

} // namespace
} // namespace file_watch_detail

FileWatch::FileWatch(const QString &file)
{
    using namespace file_watch_detail;
    m_file.id = notes().add(file, fileEvents, m_file.seen);
    m_folder.id = notes().add(QFileInfo(file).absolutePath(), folderEvents, m_folder.seen);
}

FileWatch::~FileWatch()
{
    for (const Watch *w : {&m_file, &m_folder})
        if (w->id >= 0)
            file_watch_detail::notes().remove(w->id);
}

bool FileWatch::quiet()
{
    using namespace file_watch_detail;
    return m_file.id >= 0 && m_folder.id >= 0 && notes().quiet(m_file.id, m_file.seen, m_folder.id, m_folder.seen);
}

void FileWatch::rearm()
{
    for (Watch *w : {&m_file, &m_folder})
        if (w->id >= 0)
            w->seen = file_watch_detail::notes().generation(w->id);
}

} // namespace wd::db::embedded
