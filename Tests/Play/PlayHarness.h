// Starts the real program in this process on a data folder and a documents folder of its own,
// off screen, and drives it: runs frames, feeds SDL events, saves pictures of the window.
//
// While the game runs, the harness owns the process's monotonic clock: every frame it runs moves
// the clocks on by exactly kFrameMilliseconds, however long the frame took, so what happens in a
// given number of frames does not depend on the machine's load. Outside its frames (start-up,
// shut-down) the clock follows real time, so that waits with time-outs there still end.
#pragma once

#include "Tests/Support/TempDir.h"

#include <SDL.h>

#include <chrono>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace GAME {
class ToolBox;
}

namespace GAME::Testing {

class PlayHarness {
public:
    enum class Data {
        /// The smallest data folder the program starts on, laid out for the test: an empty record
        /// database, the shaders of the source tree and a defaults file (windowed, 1024 x 768).
        kSmallest,
        /// The sample game as the content builder wrote it into the build folder.
        kBuilt,
    };

    /// Game time each frame of RunFrames takes: a frame at 30 frames a second.
    static constexpr int kFrameMilliseconds = 33;

    explicit PlayHarness(Data data = Data::kSmallest);
    /// With a documents folder the caller keeps, so that a later start of the program finds the
    /// heroes and options an earlier one saved there.
    PlayHarness(Data data, const std::filesystem::path& documents);
    ~PlayHarness();
    PlayHarness(const PlayHarness&) = delete;
    PlayHarness& operator=(const PlayHarness&) = delete;

    const std::filesystem::path& DataFolder() const { return dataFolder_; }
    const std::filesystem::path& DocumentsFolder() const { return documentsFolder_; }
    std::filesystem::path UserFolder() const { return documentsFolder_ / "My Games" / "Oskavarden"; }
    /// Whether the data folder holds a record database: for the built sample game, whether the
    /// content target has been built.
    bool HasDatabase() const;
    /// Writes the user's options file with the screen size alone, read when the program starts.
    void WriteResolution(int width, int height) const;

    /// StartDesktopGame with the arguments; its status. Unless told otherwise, the start-up
    /// video and splash run out before it returns.
    void WatchStartUp() { runOutStartUp_ = false; }
    /// StartDesktopGame with the arguments; its status.
    int Start(const std::vector<std::string>& arguments = {});
    /// Makes the rest of the run play the same game each time, on a busy machine too; called once
    /// the program has started. Start-up seeds the rules' and the presentation's generators from
    /// the clock: they start from the seed instead. The harness's clock ran free while the program
    /// started, and the game's clocks last read it then: they read it again now without counting the
    /// gap, so that game time for a hero counts from here and not from however long the start took,
    /// and the engine's averaged frame delta starts afresh. And each frame from now on first waits until
    /// the loaders have brought in what the frames before it asked for, while the loader thread
    /// takes nothing new during the frame itself: a mesh or an animation that changes how someone
    /// moves or strikes arrives on the same frame in every run.
    void PlayRepeatably(uint32_t seed);
    /// Holds each frame RunFrames runs from now on to at least its span of real time, so that game
    /// time goes no faster than real time: for a machine of a game whose links carry delays of
    /// real time, which an unpaced frame clock would stretch. A busy machine still falls behind.
    void KeepRealTime() { realTime_ = true; }
    /// Runs the frames while the game keeps running; false once it has ended, or when the loaders
    /// of a repeatable run do not finish.
    bool RunFrames(int count);
    /// Has RunFrames call the watcher after every frame it runs, until another watcher or an empty
    /// one replaces it: for what a test must not miss on any frame, whichever step plays them.
    void WatchEachFrame(std::function<void()> watcher) { frameWatcher_ = std::move(watcher); }
    /// Runs frames until the condition holds, at most the count; whether it came to hold. For what
    /// the game does in its frames, so the count is a span of game time. A frame function, when
    /// given, runs each frame in place of RunFrames(1) (and answers as it does).
    bool RunUntil(const std::function<bool()>& condition, int frames, const std::function<bool()>& frame = {});
    /// Runs frames until the condition holds or the real time has passed; whether it came to hold.
    /// For what background threads do (loading), which takes real time, not frames. A frame
    /// function, when given, runs each frame in place of RunFrames(1) (and answers as it does).
    bool RunUntilDone(const std::function<bool()>& condition,
                      std::chrono::milliseconds limit = std::chrono::seconds(60),
                      const std::function<bool()>& frame = {});
    void Push(SDL_Event event);
    void PushWindowEvent(uint8_t kind);
    void PushQuit();
    /// StopDesktopGame; its status.
    int Stop();
    /// Takes the front end away as the start of a game does, for a test that draws the world or a
    /// layer of its own without going through the menus.
    void LeaveFrontEnd();
    /// Runs one frame and saves its picture, as drawn before it was presented, under the name
    /// into the screenshot folder; its path (empty when the game no longer runs).
    std::string Screenshot(const std::string& name);
    /// The RGBA rows (top row first) of the picture the last Screenshot saved.
    const std::vector<uint8_t>& LastPicture() const { return picture_; }

private:
    /// Reads the frame back after every other widget has drawn; the engine draws its widgets in
    /// reverse order, so it stands first in the list.
    class FrameCapture;
    class FrameClock;

    std::unique_ptr<FrameClock> clock_;
    std::unique_ptr<FrameCapture> capture_;
    std::unique_ptr<ToolBox> store_;
    std::vector<uint8_t> picture_;
    std::function<void()> frameWatcher_;
    TempDir data_;
    std::filesystem::path dataFolder_;
    TempDir documents_;
    /// The temporary folder above, or the caller's.
    std::filesystem::path documentsFolder_;
    bool running_ = false;
    bool settleLoading_ = false;
    bool runOutStartUp_ = true;
    bool realTime_ = false;
    /// With real time kept: when the next frame may begin.
    std::chrono::steady_clock::time_point nextFrame_;
};

} // namespace GAME::Testing
