#pragma once

#include <new>

namespace wd {

// One object of T per process, made on first use and never destroyed: static
// objects being destroyed at exit (connections closing late) may still reach
// it, and what it holds (locks, files) the kernel releases with the process.
template <class T>
T &neverDestroyed()
{
    alignas(T) static unsigned char storage[sizeof(T)];
    static T *const object = new (storage) T;
    return *object;
}

} // namespace wd
