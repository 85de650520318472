#pragma once

// Whether a file is still the one a path named when it was watched, asked
// without walking the path again: the kernel notes an unlink, a move or a
// change of links of the file, and a move or removal of its folder, and the
// question only reads those notes (nothing to read, nothing changed). Where
// no watch can be set, every question answers "may have changed" and the
// caller compares the file itself.

#include <QString>

#include <cstdint>
#include <memory>

namespace wd::db::embedded {

class FileWatch {
public:
    // Watches `file` from now on; a watch that could not be set is never quiet.
    explicit FileWatch(const QString &file);
    ~FileWatch();
    FileWatch(const FileWatch &) = delete;
    FileWatch &operator=(const FileWatch &) = delete;

    // True when nothing has happened to the file since it was watched (or
    // since the last rearm()); false when something may have.
    bool quiet();
    // The caller has found the file unchanged after a note: quiet again from now.
    void rearm();

private:
    struct Watch {
        int id = -1;
        std::uint64_t seen = 0;
    };
    Watch m_file, m_folder;
};

} // namespace wd::db::embedded
