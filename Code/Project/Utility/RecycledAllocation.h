// A base that gives a small class made and freed many times a frame its own operator new and
// delete: freed blocks wait on a short per-thread list and the next object made on that thread
// takes one, so the churn of a steady frame reaches the heap only once. The object is built and
// destroyed as any other; only its memory is kept. Blocks of a derived class of another size go to
// the heap. Any thread.
//
// Under the address sanitizer nothing is kept, so a pointer held past its object's end still shows
// as a use after free.
#pragma once

#include <algorithm>
#include <cstddef>
#include <new>
#include <vector>

namespace GAME {

template <class T>
class RecycledAllocation {
public:
    static void* operator new(std::size_t size) {
        if constexpr (kRecycles) {
            Owner* owner = ThreadOwner();
            if (size == sizeof(T) && owner != nullptr && !owner->blocks.empty()) {
                void* block = owner->blocks.back();
                owner->blocks.pop_back();
                return block;
            }
        }
        return ::operator new(size);
    }
    static void operator delete(void* block, std::size_t size) noexcept {
        if constexpr (kRecycles) {
            Owner* owner = ThreadOwner();
            if (size == sizeof(T) && owner != nullptr && owner->blocks.size() < owner->Limit() && TryReserve(*owner)) {
                owner->blocks.push_back(block);
                return;
            }
        }
        ::operator delete(block);
    }

    /// Puts blocks for count more objects on the calling thread's list, and lets the list keep
    /// that many more, so that that many made there later take them. For a class whose objects in
    /// use at once have a bound known ahead (a few for each character): the owner of a share stocks
    /// it when it is made, so that a crowd meeting for the first time in the middle of a fight
    /// finds its blocks waiting.
    static void Stock(std::size_t count) {
        if constexpr (kRecycles) {
            Owner* owner = ThreadOwner();
            if (owner == nullptr) {
                return;
            }
            owner->stocked += count;
            if (!TryReserve(*owner)) {
                return;
            }
            for (std::size_t i = 0; i < count && owner->blocks.size() < owner->Limit(); ++i) {
                owner->blocks.push_back(::operator new(sizeof(T)));
            }
        }
    }

    /// Takes back a stock when its owner ends: the list keeps count fewer, and the blocks above
    /// that go back to the heap.
    static void Unstock(std::size_t count) {
        if constexpr (kRecycles) {
            Owner* owner = ThreadOwner();
            if (owner == nullptr) {
                return;
            }
            owner->stocked -= std::min(count, owner->stocked);
            while (owner->blocks.size() > owner->Limit()) {
                ::operator delete(owner->blocks.back());
                owner->blocks.pop_back();
            }
        }
    }

private:
#if defined(__SANITIZE_ADDRESS__)
    static constexpr bool kRecycles = false;
#else
    static constexpr bool kRecycles = true;
#endif
    /// Blocks kept at most on each thread beyond those stocked. A block waits only once as many
    /// were in use at the same time or were stocked, so the list never holds more than that; it
    /// must be long enough for what a crowd frees in one stretch of a frame (the attacks of a
    /// thousand monsters ending together freed more than 64) before it makes them again.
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
        std::size_t Limit() const { return kKept + stocked; }
        std::vector<void*> blocks;
        std::size_t stocked = 0;
        bool& ended;
    };
    /// The thread's free blocks; null once the thread's list has ended.
    static Owner* ThreadOwner() {
        thread_local bool ended = false;
        if (ended) {
            return nullptr;
        }
        thread_local Owner owner(ended);
        return &owner;
    }
    static bool TryReserve(Owner& owner) noexcept {
        try {
            if (owner.blocks.capacity() < owner.Limit()) {
                owner.blocks.reserve(std::max(owner.Limit(), 2 * owner.blocks.capacity()));
            }
            return true;
        } catch (const std::bad_alloc&) {
            return false;
        }
    }
};

} // namespace GAME
