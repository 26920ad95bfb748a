// Starts the real program in this process on a data folder and a documents folder of its own,
// off screen, and drives it: runs frames, feeds SDL events, saves pictures of the window.
#pragma once

#include "Tests/Support/TempDir.h"

#include <SDL.h>

#include <filesystem>
#include <memory>
#include <string>
#include <vector>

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

    explicit PlayHarness(Data data = Data::kSmallest);
    ~PlayHarness();
    PlayHarness(const PlayHarness&) = delete;
    PlayHarness& operator=(const PlayHarness&) = delete;

    const std::filesystem::path& DataFolder() const { return dataFolder_; }
    const std::filesystem::path& DocumentsFolder() const { return documents_.path(); }
    std::filesystem::path UserFolder() const { return documents_.path() / "My Games" / "Oskavarden"; }

    /// StartDesktopGame with the arguments; its status.
    int Start(const std::vector<std::string>& arguments = {});
    /// Runs the frames while the game keeps running; false once it has ended.
    bool RunFrames(int count);
    void Push(SDL_Event event);
    void PushWindowEvent(uint8_t kind);
    void PushQuit();
    /// StopDesktopGame; its status.
    int Stop();
    /// Runs one frame and saves its picture, as drawn before it was presented, under the name
    /// into the screenshot folder; its path (empty when the game no longer runs).
    std::string Screenshot(const std::string& name);
    /// The RGBA rows (top row first) of the picture the last Screenshot saved.
    const std::vector<uint8_t>& LastPicture() const { return picture_; }

private:
    /// Reads the frame back after every other widget has drawn; the engine draws its widgets in
    /// reverse order, so it stands first in the list.
    class FrameCapture;

    std::unique_ptr<FrameCapture> capture_;
    std::vector<uint8_t> picture_;
    TempDir data_;
    std::filesystem::path dataFolder_;
    TempDir documents_;
    bool running_ = false;
};

} // namespace GAME::Testing
