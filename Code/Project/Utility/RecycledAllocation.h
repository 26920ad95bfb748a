// A base that gives a small class made and freed many times a frame its own operator new and
// delete: freed blocks wait on a short per-thread list and the next object made on that thread
// takes one, so the churn of a steady frame reaches the heap only once. The object is built and
// destroyed as any other; only its memory is kept. Blocks of a derived class of another size go to
// the heap. Any thread.
//
// Under the address sanitizer nothing is kept, so a pointer held past its object's end still shows
// as a use after free.
#pragma once

#include <cstddef>
#include <new>
#include <vector>

namespace GAME {

template <class T>
class RecycledAllocation {
public:
    static void* operator new(std::size_t size) {
        if constexpr (kRecycles) {
            std::vector<void*>* blocks = Blocks();
            if (size == sizeof(T) && blocks != nullptr && !blocks->empty()) {
                void* block = blocks->back();
                blocks->pop_back();
                return block;
            }
        }
        return ::operator new(size);
    }
    static void operator delete(void* block, std::size_t size) noexcept {
        if constexpr (kRecycles) {
            std::vector<void*>* blocks = Blocks();
            if (size == sizeof(T) && blocks != nullptr && blocks->size() < kKept && TryReserve(*blocks)) {
                blocks->push_back(block);
                return;
            }
        }
        ::operator delete(block);
    }

private:
#if defined(__SANITIZE_ADDRESS__)
    static constexpr bool kRecycles = false;
#else
    static constexpr bool kRecycles = true;
#endif
    /// Blocks kept at most on each thread. A block waits only once as many were in use at the
    /// same time, so the list never holds more than that peak; it must be long enough for what a
    /// crowd frees in one stretch of a frame (the attacks of a thousand monsters ending together
    /// freed more than 64) before it makes them again.
    static constexpr std::size_t kKept = 4096;

    /// Frees the thread's blocks when the thread ends, and says so: an object freed later on the
    /// thread (a static one at exit) goes straight to the heap.
    struct Owner {
        explicit Owner(bool& ended) : ended(ended) {}
        ~Owner() {
            for (void* block : blocks) {
                ::operator delete(block);
            }
            ended = true;
        }
        std::vector<void*> blocks;
        bool& ended;
    };
    /// The thread's free blocks; null once the thread's list has ended.
    static std::vector<void*>* Blocks() {
        thread_local bool ended = false;
        if (ended) {
            return nullptr;
        }
        thread_local Owner owner(ended);
        return &owner.blocks;
    }
    static bool TryReserve(std::vector<void*>& blocks) noexcept {
        try {
            blocks.reserve(kKept);
            return true;
        } catch (const std::bad_alloc&) {
            return false;
        }
    }
};

} // namespace GAME
