// The real program in a window of its own on a virtual X display, played as a new user would with
// the mouse and the keys: Play, a typed name, OK, Start, the stick, the attack button, then Escape,
// Exit and Yes, after which the program ends with status 0. Where the widgets stand at the window's
// size is learnt first by playing the same steps in this process on the same data; pictures of the
// window go to the screenshot folder on the way.
#include "Engine/Input/SDLInputDevice.h"
#include "Main/App/Game.h"
#include "Main/Hud/InGameUI.h"
#include "Main/Hud/UIDialogManager.h"
#include "Main/Hud/UIPlayerHud.h"
#include "Main/Hud/UIWindowExit.h"
#include "Main/Menus/MainMenu.h"
#include "Main/Menus/MenuButton.h"
#include "Main/Menus/MenuManager.h"
#include "Main/Menus/PlayMenu.h"
#include "Tests/Play/PlayHarness.h"
#include "Tests/Play/Window/WindowClose.h"
#include "Tests/Support/GLContext.h"
#include "Tests/Support/TempDir.h"

#include <gtest/gtest.h>

#include <fcntl.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <string>
#include <thread>
#include <vector>

namespace GAME::Testing {
namespace {

constexpr int kWidth = 1024;
constexpr int kHeight = 768;

struct Point {
    int x = 0;
    int y = 0;
};

/// Where the steps tap, in window pixels.
struct Layout {
    Point play;
    Point createOk;
    Point start;
    Point stick;
    /// Where the stick is pushed to walk, up and to the right toward the camp.
    Point push;
    Point attack;
    Point exit;
    Point yes;
};

bool OnPath(const std::string& program) {
    return std::system(("command -v " + program + " >/dev/null 2>&1").c_str()) == 0;
}

std::string Program() {
    const char* binary = std::getenv("OSKAVARDEN_TEST_BINARY_DIR");
    return std::string(binary != nullptr ? binary : OSKA_TEST_BINARY_DIR) + "/bin/oskavarden";
}

/// The path of the first file mapped into this process whose path holds the text; empty when none.
std::string MappedFile(const std::string& part) {
    std::ifstream maps("/proc/self/maps");
    std::string line;
    while (std::getline(maps, line)) {
        const size_t path = line.find('/');
        if (path != std::string::npos && line.find(part, path) != std::string::npos) {
            return line.substr(path);
        }
    }
    return {};
}

void WriteOptions(const std::filesystem::path& userFolder) {
    std::filesystem::create_directories(userFolder / "Settings");
    std::ofstream(userFolder / "Settings" / "options.txt") << "resolution = " << kWidth << " " << kHeight << "\n";
}

/// The middle of the points a HUD button answers to.
template <typename Button>
Point ProbeCentre(Button& button, Vec2 origin, Vec2 scale) {
    int64_t sumX = 0;
    int64_t sumY = 0;
    int hits = 0;
    for (int y = 0; y < kHeight; y += 4) {
        for (int x = 0; x < kWidth; x += 4) {
            InputDevice::PointerEvent probe;
            probe.kind = PointerKind::kMouseState;
            probe.x = static_cast<float>(x);
            probe.y = static_cast<float>(y);
            if (button.HandlePointerEvent(probe, origin, nullptr, scale)) {
                sumX += x;
                sumY += y;
                ++hits;
            }
        }
    }
    EXPECT_GT(hits, 0) << "the button lies in the window";
    return hits > 0 ? Point{static_cast<int>(sumX / hits), static_cast<int>(sumY / hits)} : Point{};
}

/// Plays the steps in this process, by the harness's events, and notes where each tap went.
class LayoutProbe {
public:
    bool Learn(Layout& layout) {
        WriteOptions(play_.UserFolder());
        if (play_.Start() != 0) {
            return Fail("the program does not start");
        }
        const auto menus = [] { return gGame->GetMenuManager(); };
        if (!play_.RunUntilDone([&] { return menus() != nullptr && menus()->GetMainMenu() != nullptr; })) {
            return Fail("no main menu");
        }
        graphicsDriver_ = MappedFile("/dri/");
        const ScreenScale scale = MenuComponent::CurrentScale();
        const float s = std::min(scale[0], scale[1]);
        layout.play = Centre(*menus()->GetMainMenu()->GetPlayButton(), s);
        Tap(layout.play);
        if (!play_.RunUntil([&] { return menus()->GetPlayMenu() != nullptr; }, 10)) {
            return Fail("Play does not open the play menu");
        }
        PlayMenu& menu = *menus()->GetPlayMenu();
        if (menu.GetCreateDialog() == nullptr) {
            return Fail("the play menu does not ask for a hero");
        }
        for (const char c : std::string("Ylva")) {
            SDL_Event typed{};
            typed.type = SDL_TEXTINPUT;
            typed.text.windowID = Window();
            typed.text.text[0] = c;
            play_.Push(typed);
            play_.RunFrames(1);
        }
        layout.createOk = Centre(*menu.GetCreateOkButton(), s);
        Tap(layout.createOk);
        if (menu.GetCharacters().size() != 1) {
            return Fail("OK does not make the hero");
        }
        layout.start = Centre(*menu.GetStartButton(), s);
        Tap(layout.start);
        if (!play_.RunUntilDone([&] { return menus() == nullptr; }, std::chrono::seconds(120)) || !Game::IsInPlay()) {
            return Fail("Start does not take the hero into play");
        }
        layout.stick = {static_cast<int>(SDLInputDevice::kStickCentreX * kWidth / SDLInputDevice::kLayoutWidth),
                        static_cast<int>(SDLInputDevice::kStickCentreY * kHeight / SDLInputDevice::kLayoutHeight)};
        layout.push = {layout.stick.x + 54, layout.stick.y - 27};
        const float m = std::min(static_cast<float>(kWidth) / 1024.0f, static_cast<float>(kHeight) / 768.0f);
        layout.attack = ProbeCentre(gGame->GetInGameUI()->GetAttackButton(), {0.0f, 0.0f}, {m, m});

        UIPlayerHud& hud = *gGame->GetInGameUI()->GetPlayerHud();
        Key(SDL_SCANCODE_ESCAPE);
        UIWindowExit& pause = hud.GetExitWindow();
        if (!pause.IsOpen()) {
            return Fail("Escape does not open the pause menu");
        }
        const float c = pause.ContentScale(Vec2{scale[0], scale[1]});
        layout.exit = ProbeCentre(pause.GetExitButton(), pause.ContentOrigin({0.0f, 0.0f}), {c, c});
        Tap(layout.exit);
        play_.RunFrames(3);
        UIDialogManager& box = hud.GetDialogManager();
        layout.yes = ProbeCentre(box.GetYesButton(), box.GetDialogPosition(), {scale[0], scale[1]});
        return play_.Stop() == 0;
    }

    /// Why learning failed.
    const std::string& Why() const { return why_; }
    /// The file of the graphics driver the program drew with, as far as it could be seen.
    const std::string& GraphicsDriver() const { return graphicsDriver_; }

private:
    bool Fail(const std::string& why) {
        why_ = why;
        return false;
    }
    uint32_t Window() const { return SDL_GetWindowID(gGame->GetSDLWindow()); }
    static Point Centre(const MenuComponent& component, float s) {
        const Rect r = component.GetRect();
        return {static_cast<int>(r.x + r.width * s / 2.0f), static_cast<int>(r.y + r.height * s / 2.0f)};
    }
    void Tap(Point at) {
        play_.RunFrames(SDLInputDevice::kDoubleTapMs / PlayHarness::kFrameMilliseconds + 1);
        SDL_Event move{};
        move.type = SDL_MOUSEMOTION;
        move.motion.windowID = Window();
        move.motion.x = at.x;
        move.motion.y = at.y;
        play_.Push(move);
        play_.RunFrames(1);
        for (const uint32_t type : {SDL_MOUSEBUTTONDOWN, SDL_MOUSEBUTTONUP}) {
            SDL_Event click{};
            click.type = type;
            click.button.windowID = Window();
            click.button.button = SDL_BUTTON_LEFT;
            click.button.x = at.x;
            click.button.y = at.y;
            play_.Push(click);
            play_.RunFrames(1);
        }
        play_.RunFrames(1);
    }
    void Key(SDL_Scancode code) {
        for (const uint32_t type : {SDL_KEYDOWN, SDL_KEYUP}) {
            SDL_Event key{};
            key.type = type;
            key.key.windowID = Window();
            key.key.keysym.scancode = code;
            play_.Push(key);
            play_.RunFrames(1);
        }
    }

    PlayHarness play_{PlayHarness::Data::kBuilt};
    std::string why_;
    std::string graphicsDriver_;
};

/// A picture of an X display as the xwd tool writes it: RGBA rows, top first.
struct Picture {
    int width = 0;
    int height = 0;
    std::vector<uint8_t> rgba;

    double LitShare() const {
        size_t lit = 0;
        for (size_t i = 0; i + 3 < rgba.size(); i += 4) {
            lit += rgba[i] + rgba[i + 1] + rgba[i + 2] > 30 ? 1 : 0;
        }
        return rgba.empty() ? 0.0 : static_cast<double>(lit) / static_cast<double>(rgba.size() / 4);
    }
};

uint32_t BigEndian32(const std::string& bytes, size_t at) {
    return (static_cast<uint32_t>(static_cast<uint8_t>(bytes[at])) << 24) |
           (static_cast<uint32_t>(static_cast<uint8_t>(bytes[at + 1])) << 16) |
           (static_cast<uint32_t>(static_cast<uint8_t>(bytes[at + 2])) << 8) |
           static_cast<uint32_t>(static_cast<uint8_t>(bytes[at + 3]));
}

/// Reads a 24- or 32-bit ZPixmap window dump (the header's fields are big-endian); an empty
/// picture when it is not one.
Picture ReadXwd(const std::filesystem::path& path) {
    std::ifstream in(path, std::ios::binary);
    const std::string bytes{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
    Picture picture;
    if (bytes.size() < 100) {
        return picture;
    }
    const uint32_t headerSize = BigEndian32(bytes, 0);
    const uint32_t width = BigEndian32(bytes, 16);
    const uint32_t height = BigEndian32(bytes, 20);
    const uint32_t byteOrder = BigEndian32(bytes, 28);
    const uint32_t bitsPerPixel = BigEndian32(bytes, 44);
    const uint32_t bytesPerLine = BigEndian32(bytes, 48);
    const uint32_t colours = BigEndian32(bytes, 76);
    const size_t offset = static_cast<size_t>(headerSize) + static_cast<size_t>(colours) * 12;
    if (bitsPerPixel != 32 || width == 0 || height == 0 || width > 8192 || height > 8192 || bytesPerLine < width * 4 ||
        offset + static_cast<size_t>(bytesPerLine) * height > bytes.size()) {
        return picture;
    }
    picture.width = static_cast<int>(width);
    picture.height = static_cast<int>(height);
    picture.rgba.reserve(static_cast<size_t>(width) * height * 4);
    for (uint32_t y = 0; y < height; ++y) {
        const size_t row = offset + static_cast<size_t>(y) * bytesPerLine;
        for (uint32_t x = 0; x < width; ++x) {
            const auto* p = reinterpret_cast<const uint8_t*>(bytes.data() + row + x * 4);
            // Least significant byte first: blue, green, red, unused; else the other way round.
            const bool lsb = byteOrder == 0;
            picture.rgba.insert(picture.rgba.end(), {lsb ? p[2] : p[1], lsb ? p[1] : p[2], lsb ? p[0] : p[3], 255});
        }
    }
    return picture;
}

/// A virtual X display on a number nobody else uses, and the real program on it.
class XWindowPlay : public ::testing::Test {
protected:
    void SetUp() override {
        if (!OnPath("Xvfb") || !OnPath("xdotool") || !OnPath("xwd")) {
            GTEST_SKIP() << "Xvfb, xdotool and xwd are needed to play in an X window";
        }
    }
    void TearDown() override {
        if (game_ > 0) {
            kill(game_, SIGKILL);
            waitpid(game_, nullptr, 0);
        }
        if (server_ > 0) {
            kill(server_, SIGTERM);
            waitpid(server_, nullptr, 0);
        }
    }

    bool StartDisplay() {
        for (int number = 140 + static_cast<int>(getpid() % 50); number < 400; ++number) {
            if (std::filesystem::exists("/tmp/.X" + std::to_string(number) + "-lock") ||
                std::filesystem::exists("/tmp/.X11-unix/X" + std::to_string(number))) {
                continue;
            }
            display_ = ":" + std::to_string(number);
            const std::string screen = std::to_string(kWidth) + "x" + std::to_string(kHeight) + "x24";
            server_ = fork();
            if (server_ == 0) {
                const int null = open("/dev/null", O_WRONLY);
                dup2(null, STDOUT_FILENO);
                dup2(null, STDERR_FILENO);
                execlp("Xvfb", "Xvfb", display_.c_str(), "-screen", "0", screen.c_str(), "-nolisten", "tcp",
                       static_cast<char*>(nullptr));
                _exit(127);
            }
            for (int i = 0; i < 100; ++i) {
                if (X("xdotool getmouselocation")) {
                    return true;
                }
                int status = 0;
                if (waitpid(server_, &status, WNOHANG) == server_) {
                    server_ = 0;
                    break; // taken after all: the next number
                }
                std::this_thread::sleep_for(std::chrono::milliseconds(100));
            }
        }
        return false;
    }
    /// Starts the program on the display; under the address sanitizer with what its leak check at
    /// the end needs to tell the program's blocks from those of the system's libraries.
    bool StartGame(const std::filesystem::path& documents, const std::filesystem::path& log,
                   const std::string& graphicsDriver) {
        const std::string sanitizer = MappedFile("libasan.so");
        std::string preload;
        std::string leakOptions = std::getenv("LSAN_OPTIONS") != nullptr ? std::getenv("LSAN_OPTIONS") : "";
        if (!sanitizer.empty()) {
            // The graphics driver is unloaded when the window's display closes, and the blocks its
            // globals pointed to would count as leaked; loaded before the program, it stays mapped
            // to the end. The runtime of the sanitizer has to come first of all.
            preload = sanitizer + (graphicsDriver.empty() ? "" : " " + graphicsDriver);
            leakOptions += std::string(leakOptions.empty() ? "" : ":") + "suppressions=" OSKA_TEST_SOURCE_DIR
                                                                         "/Tests/Play/Window/x11-leaks.supp";
        }
        game_ = fork();
        if (game_ == 0) {
            if (!preload.empty()) {
                setenv("LD_PRELOAD", preload.c_str(), 1);
                setenv("LSAN_OPTIONS", leakOptions.c_str(), 1);
            }
            setenv("DISPLAY", display_.c_str(), 1);
            setenv("SDL_VIDEODRIVER", "x11", 1);
            setenv("OSKAVARDEN_DOCUMENTS", documents.c_str(), 1);
            const char* binary = std::getenv("OSKAVARDEN_TEST_BINARY_DIR");
            const std::string data = std::string(binary != nullptr ? binary : OSKA_TEST_BINARY_DIR) + "/data";
            setenv("OSKAVARDEN_RESOURCES", data.c_str(), 1);
            const int out = open(log.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
            dup2(out, STDOUT_FILENO);
            dup2(out, STDERR_FILENO);
            const std::string program = Program();
            execl(program.c_str(), program.c_str(), static_cast<char*>(nullptr));
            _exit(127);
        }
        return game_ > 0;
    }
    /// Runs an X tool on the display; whether it succeeded.
    bool X(const std::string& command) const {
        return std::system(("DISPLAY=" + display_ + " " + command + " >/dev/null 2>&1").c_str()) == 0;
    }
    bool Click(Point at) const {
        return X("xdotool mousemove --sync " + std::to_string(at.x) + " " + std::to_string(at.y)) && Pause(150) &&
               X("xdotool click 1") && Pause(450);
    }
    static bool Pause(int milliseconds) {
        std::this_thread::sleep_for(std::chrono::milliseconds(milliseconds));
        return true;
    }
    /// The display as it stands, also saved as a PNG under the name.
    Picture Shot(const std::string& name) const {
        const std::filesystem::path dump = scratch_.path() / (name + ".xwd");
        Picture picture;
        if (X("xwd -root -silent -out " + dump.string())) {
            picture = ReadXwd(dump);
        }
        if (!picture.rgba.empty()) {
            SaveScreenshot("xwindow_" + name, picture.width, picture.height, picture.rgba);
        }
        return picture;
    }
    /// Takes pictures until the condition on one holds or the time is up; the last one.
    Picture WaitFor(const std::string& name, const std::function<bool(const Picture&)>& condition,
                    std::chrono::seconds limit) const {
        const auto until = std::chrono::steady_clock::now() + limit;
        Picture picture = Shot(name);
        while (!condition(picture) && std::chrono::steady_clock::now() < until && Running()) {
            Pause(500);
            picture = Shot(name);
        }
        return picture;
    }
    bool Running() const { return game_ > 0 && waitpid(game_, nullptr, WNOHANG) == 0; }
    /// The program's exit status once it has ended within the time, else -1.
    int WaitForExit(std::chrono::seconds limit) {
        const auto until = std::chrono::steady_clock::now() + limit;
        while (std::chrono::steady_clock::now() < until) {
            int status = 0;
            if (waitpid(game_, &status, WNOHANG) == game_) {
                game_ = 0;
                return WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
            }
            Pause(100);
        }
        return -1;
    }

    TempDir scratch_;
    std::string display_;
    pid_t server_ = 0;
    pid_t game_ = 0;
};

TEST_F(XWindowPlay, ANewUserPlaysFromTheMenuIntoTheValleyStrikesAndLeavesByThePauseMenu) {
    Layout layout;
    std::string graphicsDriver;
    {
        LayoutProbe probe;
        ASSERT_TRUE(probe.Learn(layout)) << "the steps play in this process first: " << probe.Why();
        graphicsDriver = probe.GraphicsDriver();
    }

    ASSERT_TRUE(StartDisplay()) << "a virtual display starts";
    const std::filesystem::path documents = scratch_.path() / "documents";
    WriteOptions(documents / "My Games" / "Oskavarden");
    const std::filesystem::path log = scratch_.path() / "game.log";
    ASSERT_TRUE(StartGame(documents, log, graphicsDriver));
    const auto lit = [](const Picture& p) { return p.LitShare() > 0.05; };
    const Picture menu = WaitFor("main_menu", lit, std::chrono::seconds(90));
    ASSERT_TRUE(Running()) << "the program runs in the window";
    ASSERT_EQ(menu.width, kWidth);
    EXPECT_TRUE(lit(menu)) << "the main menu is drawn";
    Pause(2000); // the menu's scene fades in

    ASSERT_TRUE(Click(layout.play));
    Pause(1000);
    // With no hero yet the play menu asks for one, its name box ready for the keys.
    ASSERT_TRUE(X("xdotool type --delay 120 Ylva"));
    Pause(300);
    Shot("create");
    ASSERT_TRUE(Click(layout.createOk));
    Pause(1500);
    EXPECT_TRUE(std::filesystem::exists(documents / "My Games" / "Oskavarden" / "SaveData")) << "the new hero is saved";
    Shot("play_menu");
    ASSERT_TRUE(Click(layout.start));
    Pause(3000);
    Shot("loading");
    // Loading ends in the valley; its HUD and world fill the window.
    Pause(20000);
    const Picture world = WaitFor("world", lit, std::chrono::seconds(60));
    ASSERT_TRUE(Running()) << std::ifstream(log).rdbuf();
    EXPECT_TRUE(lit(world));

    // The stick, held with the left button and pushed, walks the hero; then the attack button is
    // held to strike what stands near.
    ASSERT_TRUE(X("xdotool mousemove --sync " + std::to_string(layout.stick.x) + " " + std::to_string(layout.stick.y) +
                  " mousedown 1"));
    for (int step = 1; step <= 6; ++step) {
        Pause(50);
        X("xdotool mousemove " + std::to_string(layout.stick.x + (layout.push.x - layout.stick.x) * step / 6) + " " +
          std::to_string(layout.stick.y + (layout.push.y - layout.stick.y) * step / 6));
    }
    Pause(3000);
    ASSERT_TRUE(X("xdotool mouseup 1"));
    Shot("walked");
    for (int blow = 0; blow < 4; ++blow) {
        ASSERT_TRUE(X("xdotool mousemove --sync " + std::to_string(layout.attack.x) + " " +
                      std::to_string(layout.attack.y) + " mousedown 1"));
        Pause(1200);
        ASSERT_TRUE(X("xdotool mouseup 1"));
        Pause(400);
    }
    Shot("fight");
    ASSERT_TRUE(Running()) << std::ifstream(log).rdbuf();

    // Escape opens the pause menu; Exit asks, Yes saves and goes back to the main menu, where the
    // window is closed as by its frame's close button.
    ASSERT_TRUE(X("xdotool mousemove --sync " + std::to_string(kWidth / 2) + " " + std::to_string(kHeight / 2) +
                  " key Escape"));
    Pause(800);
    Shot("pause_menu");
    ASSERT_TRUE(Click(layout.exit));
    Pause(800);
    Shot("leave_question");
    ASSERT_TRUE(Click(layout.yes));
    const Picture back = WaitFor("back_in_menu", lit, std::chrono::seconds(60));
    Pause(3000);
    ASSERT_TRUE(Running()) << std::ifstream(log).rdbuf();
    EXPECT_TRUE(lit(back));
    ASSERT_EQ(AskWindowsToClose(display_), 1);
    EXPECT_EQ(WaitForExit(std::chrono::seconds(60)), 0) << std::ifstream(log).rdbuf();
}

} // namespace
} // namespace GAME::Testing
