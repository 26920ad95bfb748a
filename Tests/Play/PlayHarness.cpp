#include "Tests/Play/PlayHarness.h"

#include "Engine/Core/DisplayWidget.h"
#include "Engine/Core/Engine.h"
#include "Engine/Files/SaveStore.h"
#include "Engine/Graphics/GraphicsCanvas.h"
#include "Engine/Resources/ResourceLoader.h"
#include "Game/Rules/GameEngine.h"
#include "Main/App/Game.h"
#include "Platform/Desktop/DesktopApp.h"
#include "Platform/Desktop/ToolBox.h"
#include "Tests/Play/ValleyWalks.h"
#include "Tests/Support/ArzFixture.h"
#include "Tests/Support/BuiltData.h"
#include "Tests/Support/GLContext.h"
#include "Utility/Random/CRandom.h"
#include "Utility/Time/Clocks.h"
#include "Utility/Time/MonotonicClock.h"

#include <GLES3/gl3.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <mutex>
#include <thread>

namespace GAME::Testing {

class PlayHarness::FrameCapture : public DisplayWidget {
public:
    void Render(GraphicsCanvas& canvas, const ScreenScale& /*scale*/) override {
        if (!wanted_) {
            return;
        }
        wanted_ = false;
        canvas.Flush(true);
        SDL_GL_GetDrawableSize(gGame->GetSDLWindow(), &width_, &height_);
        std::vector<uint8_t> rgba(static_cast<size_t>(width_) * static_cast<size_t>(height_) * 4);
        glReadPixels(0, 0, width_, height_, GL_RGBA, GL_UNSIGNED_BYTE, rgba.data());
        // GL reads the bottom row first.
        const size_t row = static_cast<size_t>(width_) * 4;
        rows_.resize(rgba.size());
        for (int y = 0; y < height_; ++y) {
            std::copy_n(rgba.begin() + static_cast<std::ptrdiff_t>(row * static_cast<size_t>(height_ - 1 - y)), row,
                        rows_.begin() + static_cast<std::ptrdiff_t>(row * static_cast<size_t>(y)));
        }
        taken_ = true;
    }
    void Want() {
        wanted_ = true;
        taken_ = false;
    }
    bool Taken() const { return taken_; }
    int Width() const { return width_; }
    int Height() const { return height_; }
    const std::vector<uint8_t>& Rows() const { return rows_; }

private:
    bool wanted_ = false;
    bool taken_ = false;
    int width_ = 0;
    int height_ = 0;
    std::vector<uint8_t> rows_;
};

// The clock the program reads while the harness drives it. Held, it reads the same until the
// next Step; free, it moves on with the steady clock from where it stood. It never goes back.
class PlayHarness::FrameClock : public MonotonicClockSource {
public:
    FrameClock() : now_(Steady()), freeSince_(now_), previous_(SetMonotonicClockSource(this)) {}
    ~FrameClock() override { SetMonotonicClockSource(previous_); }
    FrameClock(const FrameClock&) = delete;
    FrameClock& operator=(const FrameClock&) = delete;

    int64_t NowMilliseconds() const override {
        std::lock_guard guard(lock_);
        return Reading();
    }
    void Hold() {
        std::lock_guard guard(lock_);
        now_ = Reading();
        held_ = true;
    }
    void Free() {
        std::lock_guard guard(lock_);
        if (held_) {
            held_ = false;
            freeSince_ = Steady();
        }
    }
    void Step(int64_t ms) {
        std::lock_guard guard(lock_);
        if (held_) {
            now_ += ms;
        }
    }

private:
    static int64_t Steady() {
        return std::chrono::duration_cast<std::chrono::milliseconds>(
                   std::chrono::steady_clock::now().time_since_epoch())
            .count();
    }
    int64_t Reading() const { return held_ ? now_ : now_ + (Steady() - freeSince_); }

    mutable std::mutex lock_;
    bool held_ = false;
    int64_t now_;
    int64_t freeSince_;
    MonotonicClockSource* previous_;
};

PlayHarness::PlayHarness(Data data) : PlayHarness(data, {}) {}

PlayHarness::PlayHarness(Data data, const std::filesystem::path& documents)
    : clock_(std::make_unique<FrameClock>()), documentsFolder_(documents.empty() ? documents_.path() : documents) {
    std::filesystem::create_directories(documentsFolder_);
    setenv("OSKAVARDEN_DOCUMENTS", documentsFolder_.c_str(), 1);
    if (data == Data::kBuilt) {
        dataFolder_ = BuiltData();
        setenv("OSKAVARDEN_RESOURCES", dataFolder_.c_str(), 1);
        return;
    }
    dataFolder_ = data_.path();
    const char* fromEnvironment = std::getenv("OSKAVARDEN_SOURCE_DIR");
    const std::filesystem::path source = fromEnvironment != nullptr ? fromEnvironment : OSKA_TEST_SOURCE_DIR;
    std::filesystem::copy(source / "Content" / "Shaders", data_.path() / "Shaders",
                          std::filesystem::copy_options::recursive);
    // The records the engine looks up at start-up, empty; the localisation files, empty UTF-16.
    ArzBuilder builder;
    builder.Add("records\\ui\\fontstyles\\whitearial.dbr", RecordBytes{});
    builder.Add("records\\sounds\\jukebox.dbr", RecordBytes{});
    builder.Add("records\\game\\gameengine.dbr", RecordBytes{});
    builder.Add("records\\game\\bonussharing.dbr", RecordBytes{});
    // The front end's records, empty: the program starts in its menus.
    for (const char* record :
         {"records\\menu\\main\\mainscene01.dbr", "records\\sounds\\soundpak\\ui\\stoneclickpak.dbr",
          "records\\sounds\\soundpak\\ui\\stonerolloverpak.dbr",
          "records\\sounds\\soundpak\\ui\\genericclicksmallpak.dbr", "records\\sounds\\soundpak\\ui\\gemclickpak.dbr",
          "records\\sounds\\soundpak\\ui\\startbuttonclickpak.dbr"}) {
        builder.Add(record, RecordBytes{});
    }
    const std::vector<uint8_t> database = builder.Build();
    // Names below a mount are lower case.
    for (const char* name : {"dialog", "ui", "help", "encyclopedia", "monsters", "menu", "commonequipment",
                             "uniqueequipment", "skills", "quest", "npc", "install", "tutorial"}) {
        std::string line = "\xff\xfe"; // one tag of the file's own name
        for (const char c : std::string(name) + "=x\n") {
            line += c;
            line += '\0';
        }
        WriteFile(data_.path() / "Text" / "text_en" / (std::string(name) + ".txt"), line);
    }
    WriteFile(data_.path() / "Database" / "database.arz",
              std::string_view(reinterpret_cast<const char*>(database.data()), database.size()));
    WriteFile(data_.path() / "Settings" / "defaults.txt", "fullscreen = FALSE\n"
                                                          "resolution = 1024 768\n"
                                                          "askRating = FALSE\n"
                                                          "upCloud = FALSE\n"
                                                          "useArchives = true\n");
    // The program starts in its front end: its pictures, fonts, texts and skin come from the built
    // sample game, the rest of the folder stays empty.
    const std::filesystem::path built = BuiltData();
    for (const char* file :
         {"Resource/menu.arc", "Resource/fonts.arc", "Text/text_en.arc", "Settings/dropboxskin.uis"}) {
        std::filesystem::create_directories((data_.path() / file).parent_path());
        std::filesystem::copy_file(built / file, data_.path() / file,
                                   std::filesystem::copy_options::overwrite_existing);
    }
    setenv("OSKAVARDEN_RESOURCES", data_.path().c_str(), 1);
}

PlayHarness::~PlayHarness() {
    if (running_) {
        Stop();
    }
    unsetenv("OSKAVARDEN_RESOURCES");
    unsetenv("OSKAVARDEN_DOCUMENTS");
}

bool PlayHarness::HasDatabase() const {
    return std::filesystem::exists(dataFolder_ / "Database" / "database.arz");
}

void PlayHarness::WriteResolution(int width, int height) const {
    WriteFile(UserFolder() / "Settings" / "options.txt",
              "resolution = " + std::to_string(width) + " " + std::to_string(height) + "\n");
}

int PlayHarness::Start(const std::vector<std::string>& arguments) {
    std::vector<const char*> argv{"oskavarden"};
    for (const std::string& argument : arguments) {
        argv.push_back(argument.c_str());
    }
    const int status = StartDesktopGame(static_cast<int>(argv.size()), argv.data());
    running_ = status == 0;
    if (running_) {
        // The platform's one store stays over the documents folder of the first game of the
        // process; each later harness saves into its own folder. The first keeps that store, with
        // the cloud the program gave it when the settings name a cloud folder.
        if (ToolBox::Shared().GetDocumentsFolder() != documentsFolder_.string()) {
            store_ = std::make_unique<ToolBox>(documentsFolder_.string());
            SetSaveStore(store_.get());
        }
        clock_->Hold();
        // The program's window has loaded the GL driver, which must outlive the leak check.
        KeepGLDriverResident();
        capture_ = std::make_unique<FrameCapture>();
        const std::vector<DisplayWidget*> widgets = gEngine->GetDisplayWidgets();
        for (DisplayWidget* widget : widgets) {
            gEngine->RemoveDisplayWidget(widget);
        }
        gEngine->AddDisplayWidget(capture_.get());
        for (DisplayWidget* widget : widgets) {
            gEngine->AddDisplayWidget(widget);
        }
        if (runOutStartUp_) {
            // Every start shows the start-up video and the splash before the menus; the frames
            // they take come before the test's own.
            // The video's clock is the sound handed to the output, which plays in real time, so
            // the wait is bounded by real time; its frames come at about the game's own pace. The
            // splash counts the game's own frame time, which the harness's clock steps.
            RunUntilDone(
                [] { return gGame == nullptr || (!gGame->IsVideoPlaying() && !gGame->IsSplashScreenShowing()); },
                std::chrono::seconds(30),
                [this] {
                    if (gGame != nullptr && gGame->IsVideoPlaying()) {
                        std::this_thread::sleep_for(std::chrono::milliseconds(kFrameMilliseconds));
                    }
                    return RunFrames(1);
                });
        }
    }
    return status;
}

void PlayHarness::LeaveFrontEnd() {
    if (gGame != nullptr) {
        gGame->DestroyMenuManager();
        gGame->DeleteRetiredMenuManager();
    }
}

void PlayHarness::PlayRepeatably(uint32_t seed) {
    SeedCRand(seed);
    SeedPresentationRand(seed);
    TheGameEngine().GetRandom().Seed(seed);
    // The window's focus resumes game and gameplay time while the clock still runs free, so the
    // start-up gap would be counted into both; the world's streaming timer, which has read the game
    // clock only when it was made, would then hand that gap to the entities of the first frame.
    // Held while the clocks read the harness's clock again, neither counts it.
    const bool gameRuns = !IsGameTimePaused();
    const bool gameplayRuns = !IsGameplayTimePaused();
    PauseGameTime();
    PauseGameplayTime();
    UpdateClocks();
    if (gameRuns) {
        ResumeGameTime();
    }
    if (gameplayRuns) {
        ResumeGameplayTime();
    }
    gEngine->ResetGameTimer();
    settleLoading_ = true;
}

bool PlayHarness::RunFrames(int count) {
    for (int i = 0; i < count; ++i) {
        if (!DesktopGameKeepsRunning()) {
            return false;
        }
        if (settleLoading_) {
            const auto limit = std::chrono::steady_clock::now() + std::chrono::seconds(120);
            while (!NothingLoading()) {
                if (std::chrono::steady_clock::now() > limit) {
                    ADD_FAILURE() << "the loaders did not finish within two minutes";
                    return false;
                }
                std::this_thread::sleep_for(std::chrono::milliseconds(1));
            }
            ResourceLoader::SetPaused(true);
        }
        clock_->Step(kFrameMilliseconds);
        RunDesktopFrame();
        if (settleLoading_) {
            ResourceLoader::SetPaused(false);
        }
        if (realTime_) {
            // A frame that took longer than its span is not made up for by the next ones.
            const auto now = std::chrono::steady_clock::now();
            if (nextFrame_ > now) {
                std::this_thread::sleep_until(nextFrame_);
            }
            nextFrame_ = std::max(now, nextFrame_) + std::chrono::milliseconds(kFrameMilliseconds);
        }
        if (frameWatcher_ && DesktopGameKeepsRunning()) {
            frameWatcher_();
        }
    }
    return DesktopGameKeepsRunning();
}

bool PlayHarness::RunUntil(const std::function<bool()>& condition, int frames, const std::function<bool()>& frame) {
    for (int i = 0; i < frames; ++i) {
        if (condition()) {
            return true;
        }
        if (!(frame ? frame() : RunFrames(1))) {
            return false;
        }
    }
    return condition();
}

bool PlayHarness::RunUntilDone(const std::function<bool()>& condition, std::chrono::milliseconds limit,
                               const std::function<bool()>& frame) {
    const auto end = std::chrono::steady_clock::now() + limit;
    while (!condition()) {
        if (std::chrono::steady_clock::now() >= end || !(frame ? frame() : RunFrames(1))) {
            return condition();
        }
        // Frames take no time of their own here; leave the loading threads the processor.
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    return true;
}

void PlayHarness::Push(SDL_Event event) {
    SDL_PushEvent(&event);
}

void PlayHarness::PushWindowEvent(uint8_t kind) {
    SDL_Event event{};
    event.type = SDL_WINDOWEVENT;
    event.window.event = kind;
    if (gGame != nullptr && gGame->GetSDLWindow() != nullptr) {
        event.window.windowID = SDL_GetWindowID(gGame->GetSDLWindow());
    }
    Push(event);
}

void PlayHarness::PushQuit() {
    SDL_Event event{};
    event.type = SDL_QUIT;
    Push(event);
}

int PlayHarness::Stop() {
    running_ = false;
    // Shutting down waits on threads and voices with time-outs of real time.
    clock_->Free();
    if (capture_ != nullptr && gEngine != nullptr) {
        gEngine->RemoveDisplayWidget(capture_.get());
    }
    const int status = StopDesktopGame();
    capture_.reset();
    store_.reset();
    return status;
}

std::string PlayHarness::Screenshot(const std::string& name) {
    if (capture_ == nullptr) {
        return {};
    }
    // What a presented frame showed is gone once it is swapped, so the picture is read while the
    // frame is drawn. A layer put on top since the start (the game service's page) is drawn
    // before it, so the capture goes back to the top.
    if (gEngine != nullptr && gEngine->GetDisplayWidgets().front() != capture_.get()) {
        gEngine->RemoveDisplayWidget(capture_.get());
        gEngine->AddDisplayWidgetOnTop(capture_.get());
    }
    capture_->Want();
    if (!RunFrames(1) && !capture_->Taken()) {
        return {};
    }
    if (!capture_->Taken()) {
        return {};
    }
    picture_ = capture_->Rows();
    // The screen shows the window opaque, whatever translucent drawing left in the frame's alpha;
    // the picture is kept as the player sees it.
    for (size_t i = 3; i < picture_.size(); i += 4) {
        picture_[i] = 255;
    }
    return SaveScreenshot(name, capture_->Width(), capture_->Height(), picture_);
}

} // namespace GAME::Testing
