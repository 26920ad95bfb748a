// Base of every worker thread (resource loader, level loader, fog-of-war saver, quest-state
// saver, path-mesh deleter). A subclass implements Run; Start runs it once on a new operating-
// system thread. When Run returns the thread ends, but the object counts as running until the run
// is joined by Stop, by the next Start or by the destructor, so starting a one-job worker again
// first waits for its previous job.
//
// The object is owned by whoever created it and controlled from one thread; Run reads the stop
// flag from the worker. A subclass whose Run touches its own members must call Stop in its own
// destructor, since by the time this base joins, the subclass part is gone.
#pragma once

#include <atomic>
#include <memory>

namespace GAME {

class Thread {
public:
    /// Priority levels of SetPriority.
    static constexpr int kPriorityMinimum = 0;
    static constexpr int kPriorityHalfway = 1;
    static constexpr int kPriorityMaximum = 2;

    Thread();
    /// Sets the stop flag and joins a run that has not been joined.
    virtual ~Thread();
    Thread(const Thread&) = delete;
    Thread& operator=(const Thread&) = delete;

    /// Joins a previous run (setting the stop flag for it), then starts Run on a new thread.
    /// The stop flag is not cleared: it is false only before the first start. A thread that
    /// cannot be created leaves the object not running, and nothing is reported.
    void Start();

    /// Sets the stop flag and joins the run: true when there was one (also a finished one not
    /// yet joined), false when the object was not running.
    bool Stop();

    /// Gives the running thread level 0 the lowest, level 2 the highest priority of the default
    /// scheduling policy, any other level the midpoint (rounded toward zero). Nothing happens
    /// when the object is not running. Ordinary Linux threads have a range of one value, so the
    /// levels then coincide; that is not an error.
    void SetPriority(int level);

    /// True from Start until the run is joined.
    bool IsRunning() const;

    /// True when the caller is the thread on which the process was started.
    static bool IsMainThread();
    /// Records the calling thread as the main thread; run once, from a static initialiser.
    static void RecordMainThread();

    /// The priority SetPriority gives for a level within a policy's range.
    static int PriorityForLevel(int level, int minimum, int maximum);

protected:
    /// The work; called once per Start on the worker thread.
    virtual void Run() = 0;

    /// The stop flag. Looping workers test it between pieces of work.
    bool StopRequested() const { return stop_.load(std::memory_order_acquire); }

private:
    struct Handle;
    static void EntryPoint(Thread* thread);
    void Join();

    std::unique_ptr<Handle> handle_; ///< set while a run has been started and not joined
    std::atomic<bool> stop_{false};
};

} // namespace GAME
