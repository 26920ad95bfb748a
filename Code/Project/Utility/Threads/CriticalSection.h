// The system's lock: a recursive mutex owned by the structure it guards, taken through a scoped
// guard. A thread that holds it may enter it again (so an operation that holds a structure's lock
// may call other operations of the same structure); it is released when every entry is left.
// Any thread.
#pragma once

#include <mutex>

namespace GAME {

class CriticalSection {
public:
    CriticalSection() = default;
    /// The section must not be held when it is destroyed.
    ~CriticalSection() = default;
    CriticalSection(const CriticalSection&) = delete;
    CriticalSection& operator=(const CriticalSection&) = delete;

    void Enter() { mutex_.lock(); }
    void Leave() { mutex_.unlock(); }

private:
    std::recursive_mutex mutex_;
};

/// Enters the section for its lifetime: the usual way to take a lock.
class CriticalSectionLock {
public:
    explicit CriticalSectionLock(CriticalSection& section) : section_(section) { section_.Enter(); }
    ~CriticalSectionLock() { section_.Leave(); }
    CriticalSectionLock(const CriticalSectionLock&) = delete;
    CriticalSectionLock& operator=(const CriticalSectionLock&) = delete;

private:
    CriticalSection& section_;
};

} // namespace GAME
