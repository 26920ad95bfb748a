// The real program in a window of its own on a virtual X display, played as a new user would with
// the mouse and the keys: Play, a typed name, OK, Start, then the stick along the village street
// out into the fields, where the wolves come for the hero and the held attack button fells one;
// then Escape, Exit and Yes, and the window's close, after which the program ends with status 0
// and the saved hero holds the wolf's experience. Where the widgets stand at the window's size,
// which way to push the stick and for how long, is learnt first by playing the same steps in this
// process on the same data; the window is waited on by its pictures, which go to the screenshot
// folder on the way.
#include "Engine/Core/Engine.h"
#include "Engine/Input/SDLInputDevice.h"
#include "Engine/Objects/ObjectManager.h"
#include "Engine/Scene/GameCamera.h"
#include "Engine/World/Region.h"
#include "Engine/World/World.h"
#include "Engine/World/WorldCoords.h"
#include "Game/Characters/Player.h"
#include "Game/Rules/GameEngine.h"
#include "Game/Rules/PlayStats.h"
#include "Main/App/CharacterListEntry.h"
#include "Main/App/Game.h"
#include "Main/App/StateDump.h"
#include "Main/Hud/InGameUI.h"
#include "Main/Hud/UIDialogManager.h"
#include "Main/Hud/UIPlayerHud.h"
#include "Main/Hud/UIWindowExit.h"
#include "Main/Menus/MainMenu.h"
#include "Main/Menus/MenuButton.h"
#include "Main/Menus/MenuManager.h"
#include "Main/Menus/PlayMenu.h"
#include "Main/Widgets/UIBarGraph.h"
#include "Tests/Play/PlayHarness.h"
#include "Tests/Play/PlayerSteps.h"
#include "Tests/Play/ValleyWalks.h"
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
#include <cmath>
#include <cstdint>
#include <cstdio>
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

/// The corners of a box of the window, in pixels, the first inside it, the second past it.
struct Box {
    Point from;
    Point to;
};

/// One stretch of the way: the stick pushed toward the point and held so long.
struct Stroke {
    Point push;
    int holdMs = 0;
};

/// Where the steps tap, in window pixels, and how long the stick is held for each stretch.
struct Layout {
    Point play;
    Point createOk;
    Point start;
    Point stick;
    Point attack;
    Point exit;
    Point yes;
    /// From the village's start along its street, out into the fields toward the wolves' copse.
    std::vector<Stroke> way;
    /// The hero's experience bar, which fills once a wolf is felled.
    Box experienceBar;
    /// How long the attack button was held in this process before a wolf fell.
    int fightMs = 0;
    /// The window as this process drew it on entering the valley and once the wolf had fallen
    /// (RGBA rows, top first).
    std::vector<uint8_t> entered;
    std::vector<uint8_t> felled;
};

/// The share of the box's pixels whose colour differs plainly between two pictures of the window.
double BoxDifference(const std::vector<uint8_t>& a, const std::vector<uint8_t>& b, const Box& box) {
    const size_t size = static_cast<size_t>(kWidth) * kHeight * 4;
    if (a.size() != size || b.size() != size || box.to.x <= box.from.x || box.to.y <= box.from.y) {
        return 1.0;
    }
    size_t differing = 0;
    for (int y = box.from.y; y < box.to.y; ++y) {
        for (int x = box.from.x; x < box.to.x; ++x) {
            const size_t i = (static_cast<size_t>(y) * kWidth + x) * 4;
            int d = 0;
            for (int c = 0; c < 3; ++c) {
                d += std::abs(static_cast<int>(a[i + c]) - static_cast<int>(b[i + c]));
            }
            differing += d > 60 ? 1 : 0;
        }
    }
    return static_cast<double>(differing) / ((box.to.x - box.from.x) * (box.to.y - box.from.y));
}

/// The corners the way goes by, in the valley's units (the meadow's frame): the village street
/// north round the old rock and east through the gate of the fields, then up the rise to within
/// sight of the wolves' copse, whose wolves come for whoever stands there.
constexpr std::pair<float, float> kWayToTheWolves[] = {
    {24.0f, 31.0f}, {27.5f, 39.5f}, {36.0f, 39.5f}, {39.5f, 31.0f}, {64.0f, 31.0f}, {84.0f, 30.0f}, {98.0f, 36.0f},
};
/// How far from the stick's centre the pointer pushes it.
constexpr float kPush = 60.0f;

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

/// A button's middle on the screen (PlayerSteps::ButtonCentre) in whole pixels.
Point WholePixels(Vec2 middle) {
    EXPECT_GE(middle.x, 0.0f) << "the button lies in the window";
    return middle.x >= 0.0f ? Point{static_cast<int>(middle.x), static_cast<int>(middle.y)} : Point{};
}

/// The smallest box that holds the points a widget answers to.
template <typename Widget>
Box ProbeBox(Widget& widget, Vec2 origin, Vec2 scale) {
    Box box{{kWidth, kHeight}, {0, 0}};
    for (int y = 0; y < kHeight; ++y) {
        for (int x = 0; x < kWidth; ++x) {
            InputDevice::PointerEvent probe;
            probe.kind = PointerKind::kMouseState;
            probe.x = static_cast<float>(x);
            probe.y = static_cast<float>(y);
            if (widget.HandlePointerEvent(probe, origin, nullptr, scale)) {
                box.from = {std::min(box.from.x, x), std::min(box.from.y, y)};
                box.to = {std::max(box.to.x, x + 1), std::max(box.to.y, y + 1)};
            }
        }
    }
    EXPECT_LT(box.from.x, box.to.x) << "the widget lies in the window";
    return box;
}

/// Plays the steps in this process, by the harness's events, and notes where each tap went.
class LayoutProbe {
public:
    /// With the whole way, the walk and the fight are learnt too; else only the way into play.
    bool Learn(Layout& layout, bool wholeWay = true) {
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
        steps_.Type("Ylva");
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
        const Vec2 stick = StickCentre(kWidth, kHeight);
        layout.stick = {static_cast<int>(stick.x), static_cast<int>(stick.y)};
        const float m = std::min(static_cast<float>(kWidth) / 1024.0f, static_cast<float>(kHeight) / 768.0f);
        layout.attack =
            WholePixels(PlayerSteps::ButtonCentre(gGame->GetInGameUI()->GetAttackButton(), {0.0f, 0.0f}, {m, m}));
        UIPlayerHud& hud = *gGame->GetInGameUI()->GetPlayerHud();
        // Within its edges, through which the world shows.
        const Box bar = ProbeBox(hud.GetExperienceBar(), {0.0f, 0.0f}, {s, s});
        layout.experienceBar = {{bar.from.x + 2, bar.from.y + 2}, {bar.to.x - 2, bar.to.y - 2}};
        play_.RunFrames(30);
        play_.Screenshot("xwindow_probe_entered");
        layout.entered = play_.LastPicture();
        if (!wholeWay) {
            return play_.Stop() == 0;
        }
        if (!Walk(layout)) {
            return false;
        }
        if (!Fight(layout)) {
            return false;
        }
        play_.RunFrames(30);
        play_.Screenshot("xwindow_probe_felled");
        layout.felled = play_.LastPicture();

        steps_.Key(SDL_SCANCODE_ESCAPE);
        UIWindowExit& pause = hud.GetExitWindow();
        if (!pause.IsOpen()) {
            return Fail("Escape does not open the pause menu");
        }
        const float c = pause.ContentScale(Vec2{scale[0], scale[1]});
        layout.exit =
            WholePixels(PlayerSteps::ButtonCentre(pause.GetExitButton(), pause.ContentOrigin({0.0f, 0.0f}), {c, c}));
        Tap(layout.exit);
        play_.RunFrames(3);
        UIDialogManager& box = hud.GetDialogManager();
        layout.yes =
            WholePixels(PlayerSteps::ButtonCentre(box.GetYesButton(), box.GetDialogPosition(), {scale[0], scale[1]}));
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
    static Player* Hero() { return gGameEngine->GetLocalPlayer(); }
    /// How far the hero stands from the point, over the ground.
    static float FlatDistance(const WorldVec3& to) {
        Vec3 d = to - Hero()->GetPosition();
        d.y = 0.0f;
        return d.Length();
    }
    /// Where the stick is pushed to walk the hero toward the point. The program turns the stick's
    /// direction into a way over the ground through the camera, from the hero's point on the screen
    /// to the ground under a point ahead of it there; the push whose way leads most nearly toward
    /// the point is chosen.
    static Point PushToward(const WorldVec3& goal, Point stick) {
        const WorldVec3 at = Hero()->GetPosition();
        Vec3 wanted = goal - at;
        wanted.y = 0.0f;
        wanted = wanted.Normalized();
        const IntRect viewport = gGame->GetInGameUI()->GetViewport();
        const GameCamera& camera = *gGameEngine->GetCamera();
        const auto ground = [&](Vec2 point) {
            const Vec2 unit{(point.x - static_cast<float>(viewport.x)) / static_cast<float>(viewport.width),
                            (point.y - static_cast<float>(viewport.y)) / static_cast<float>(viewport.height)};
            return camera.ScreenToWorldPoint(unit, viewport);
        };
        const Vec2 from = camera.ProjectToScreen(Hero()->GetCoords().GetOrigin(), viewport);
        const WorldVec3 under = ground(from);
        const float reach = 150.0f * MenuComponent::CurrentScale()[1] * 40.0f / camera.GetDistance();
        float best = -2.0f;
        Point push = stick;
        for (int degree = 0; degree < 360; ++degree) {
            const float angle = static_cast<float>(degree) * 3.14159265f / 180.0f;
            const Vec2 direction{std::cos(angle), std::sin(angle)};
            Vec3 along = ground({from.x + direction.x * reach, from.y + direction.y * reach}) - under;
            along.y = 0.0f;
            along = along.Normalized();
            const float match = along.x * wanted.x + along.z * wanted.z;
            if (std::isfinite(match) && match > best) {
                best = match;
                push = {stick.x + static_cast<int>(std::lround(direction.x * kPush)),
                        stick.y + static_cast<int>(std::lround(direction.y * kPush))};
            }
        }
        return push;
    }
    /// Walks the way with the stick as the window will be played: each stretch is held until the
    /// hero is at its corner or has passed it, and the time it took is kept.
    bool Walk(Layout& layout) {
        Region* meadow = Hero()->GetPosition().GetRegion();
        for (const auto& [x, z] : kWayToTheWolves) {
            const WorldVec3 corner(meadow, Vec3(x, 0.0f, z));
            const Vec3 from = Hero()->GetPosition() - corner + Vec3(x, 0.0f, z);
            Stroke stroke{PushToward(corner, layout.stick)};
            Pointer(layout.stick);
            Button(SDL_MOUSEBUTTONDOWN, layout.stick);
            for (int step = 1; step <= 6; ++step) {
                Pointer({layout.stick.x + (stroke.push.x - layout.stick.x) * step / 6,
                         layout.stick.y + (stroke.push.y - layout.stick.y) * step / 6});
            }
            float nearest = FlatDistance(corner);
            int frames = 6;
            // The ground ahead streams in on the level loader's thread, in real time however the
            // frames run: until it is there the hero stands at the edge of what is loaded, as a
            // player would, and that wait is no part of the stretch's hold.
            const Region* ahead = gEngine->GetWorld()->GetRegion(std::clamp(static_cast<int>(x / kRegionSize), 0, 2));
            const auto started = std::chrono::steady_clock::now();
            while (frames < 1500 && nearest > 0.8f) {
                const WorldVec3 before = Hero()->GetPosition();
                play_.RunFrames(1);
                if (ahead != nullptr && !ahead->IsLevelLoaded() && FlatDistance(before) < 0.02f &&
                    std::chrono::steady_clock::now() - started < std::chrono::minutes(3)) {
                    continue;
                }
                ++frames;
                const float d = FlatDistance(corner);
                if (d > nearest + 0.3f) {
                    break; // passed it
                }
                nearest = std::min(nearest, d);
            }
            Button(SDL_MOUSEBUTTONUP, stroke.push);
            play_.RunFrames(10);
            if (nearest > 2.0f) {
                const Vec3 at = Hero()->GetPosition() - corner + Vec3(x, 0.0f, z);
                return Fail("the stick does not bring the hero to (" + std::to_string(x) + ", " + std::to_string(z) +
                            "): it comes within " + std::to_string(nearest) + " and stands at (" +
                            std::to_string(at.x) + ", " + std::to_string(at.z) + ") after " + std::to_string(frames) +
                            " frames, from (" + std::to_string(from.x) + ", " + std::to_string(from.z) + ")");
            }
            stroke.holdMs = frames * PlayHarness::kFrameMilliseconds;
            layout.way.push_back(stroke);
        }
        return true;
    }
    /// Holds the attack button until a wolf that came at the hero is felled, as the hero's
    /// experience shows; how long that took is kept.
    bool Fight(Layout& layout) {
        Pointer(layout.attack);
        Button(SDL_MOUSEBUTTONDOWN, layout.attack);
        int frames = 0;
        while (frames < 3000 && Hero()->GetExperience() == 0) {
            play_.RunFrames(1);
            ++frames;
        }
        Button(SDL_MOUSEBUTTONUP, layout.attack);
        play_.RunFrames(2);
        if (Hero()->GetExperience() == 0) {
            return Fail("holding the attack button where the way ends fells no wolf; the hero's life is " +
                        std::to_string(Hero()->GetLife()));
        }
        layout.fightMs = frames * PlayHarness::kFrameMilliseconds;
        return true;
    }
    void Pointer(Point at) {
        SDL_Event move{};
        move.type = SDL_MOUSEMOTION;
        move.motion.windowID = steps_.WindowId();
        move.motion.state = held_ ? SDL_BUTTON_LMASK : 0;
        move.motion.x = at.x;
        move.motion.y = at.y;
        play_.Push(move);
        play_.RunFrames(1);
    }
    void Button(uint32_t type, Point at) {
        SDL_Event click{};
        click.type = type;
        click.button.windowID = steps_.WindowId();
        click.button.button = SDL_BUTTON_LEFT;
        click.button.state = type == SDL_MOUSEBUTTONDOWN ? SDL_PRESSED : SDL_RELEASED;
        click.button.x = at.x;
        click.button.y = at.y;
        held_ = type == SDL_MOUSEBUTTONDOWN;
        play_.Push(click);
        play_.RunFrames(1);
    }
    static Point Centre(const MenuComponent& component, float s) {
        const Rect r = component.GetRect();
        return {static_cast<int>(r.x + r.width * s / 2.0f), static_cast<int>(r.y + r.height * s / 2.0f)};
    }
    void Tap(Point at) { steps_.Click(Vec2{static_cast<float>(at.x), static_cast<float>(at.y)}); }

    PlayHarness play_{PlayHarness::Data::kBuilt};
    PlayerSteps steps_{play_};
    std::string why_;
    std::string graphicsDriver_;
    bool held_ = false;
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

/// What the save of a hero holds that play changes.
struct SavedHero {
    uint32_t experience = 0;
    uint32_t playSeconds = 0;
};

/// The hero of that name as its save in the user folder holds him, read by the program in this
/// process; all zero when there is no such hero.
SavedHero ReadSavedHero(const std::filesystem::path& userFolder, const std::wstring& name) {
    PlayHarness play{PlayHarness::Data::kBuilt};
    std::filesystem::create_directories(play.UserFolder());
    std::filesystem::copy(userFolder / "SaveData", play.UserFolder() / "SaveData",
                          std::filesystem::copy_options::recursive);
    EXPECT_EQ(play.Start(), 0);
    EXPECT_TRUE(play.RunUntilDone([] { return gGame->GetMenuManager() != nullptr; }));
    SavedHero saved;
    std::vector<CharacterListEntry> heroes;
    gGame->ListCharacters(heroes);
    int found = 0;
    for (const CharacterListEntry& hero : heroes) {
        if (hero.playerName != name) {
            continue;
        }
        ++found;
        Player* player = gGame->LoadCharacter(hero.characterFolder + "/" + Game::kCharacterFile, false, {}, {}, {},
                                              true, hero.saveId);
        EXPECT_NE(player, nullptr) << "the saved hero loads";
        if (player != nullptr) {
            saved.experience = player->GetExperience();
            saved.playSeconds = player->GetPlayStats().GetPlayTimeSeconds();
            ObjectManager::Instance().DestroyObject(player, __FILE__, __LINE__);
        }
    }
    EXPECT_EQ(found, 1) << "one saved hero of the name among " << heroes.size();
    EXPECT_EQ(play.Stop(), 0);
    return saved;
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
    /// the end needs to tell the program's blocks from those of the system's libraries. When the
    /// test takes the display away, the program leaves its window and GL context to the end of the
    /// process (they cannot be taken down without the display), so the graphics driver's blocks
    /// behind them are still held then; only those are excused, the program's own are still checked.
    bool StartGame(const std::filesystem::path& documents, const std::filesystem::path& log,
                   const std::string& graphicsDriver, bool displayTakenAway = false) {
        const std::string sanitizer = MappedFile("libasan.so");
        std::string preload;
        std::string leakOptions = std::getenv("LSAN_OPTIONS") != nullptr ? std::getenv("LSAN_OPTIONS") : "";
        if (!sanitizer.empty()) {
            // The graphics driver is unloaded when the window's display closes, and the blocks its
            // globals pointed to would count as leaked; loaded before the program, it stays mapped
            // to the end. The runtime of the sanitizer has to come first of all.
            preload = sanitizer + (graphicsDriver.empty() ? "" : " " + graphicsDriver);
            std::filesystem::path suppressions = OSKA_TEST_SOURCE_DIR "/Tests/Play/Window/x11-leaks.supp";
            if (displayTakenAway) {
                const std::filesystem::path excused = scratch_.path() / "abandoned-window-leaks.supp";
                std::ofstream out(excused);
                out << std::ifstream(suppressions).rdbuf()
                    << "\nleak:swrast_dri.so\nleak:libLLVM\nleak:libGLX_mesa.so\n";
                suppressions = excused;
            }
            leakOptions += std::string(leakOptions.empty() ? "" : ":") + "suppressions=" + suppressions.string();
        }
        const std::string state = StatePath().string();
        game_ = fork();
        if (game_ == 0) {
            if (!preload.empty()) {
                setenv("LD_PRELOAD", preload.c_str(), 1);
                setenv("LSAN_OPTIONS", leakOptions.c_str(), 1);
            }
            setenv("DISPLAY", display_.c_str(), 1);
            setenv("SDL_VIDEODRIVER", "x11", 1);
            setenv("OSKAVARDEN_DOCUMENTS", documents.c_str(), 1);
            // The program's own state dump says where the hero stands and what is about him,
            // which the pictures alone cannot tell when a step goes wrong.
            setenv(StateDump::kSwitch, state.c_str(), 1);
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
    /// Where the program writes its state dump once a second of game time while in play.
    std::filesystem::path StatePath() const { return scratch_.path() / "state.txt"; }
    /// Runs an X tool on the display; whether it succeeded.
    bool X(const std::string& command) const {
        return std::system(("DISPLAY=" + display_ + " " + command + " >/dev/null 2>&1").c_str()) == 0;
    }
    bool Click(Point at) const {
        return X("xdotool mousemove --sync " + std::to_string(at.x) + " " + std::to_string(at.y)) && Pause(150) &&
               X("xdotool click 1");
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
    /// Takes pictures until two in a row hardly differ or the time is up: what a click set going
    /// (a fade, a window opening, a dialog) has come to rest. The last one.
    Picture Settle(const std::string& name, std::chrono::seconds limit) const {
        const auto until = std::chrono::steady_clock::now() + limit;
        const Box whole{{0, 0}, {kWidth, kHeight}};
        Picture last = Shot(name);
        while (std::chrono::steady_clock::now() < until && Running()) {
            Pause(300);
            Picture next = Shot(name);
            const bool still = BoxDifference(last.rgba, next.rgba, whole) < 0.01;
            last = std::move(next);
            if (still) {
                break;
            }
        }
        return last;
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

TEST_F(XWindowPlay, ANewUserWalksFromTheMenuIntoAFightWithAWolfAndLeavesByThePauseMenu) {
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
    // A new user sees the start-up video whole, whatever he presses; the main menu marks its first
    // showing in the user's folder, and only then does a click reach it.
    const std::filesystem::path firstRun = documents / "My Games" / "Oskavarden" / "OV.dhl";
    const auto menuShown = [&](const Picture& p) { return lit(p) && std::filesystem::exists(firstRun); };
    const Picture menu = WaitFor("main_menu", menuShown, std::chrono::seconds(90));
    ASSERT_TRUE(Running()) << "the program runs in the window";
    ASSERT_EQ(menu.width, kWidth);
    EXPECT_TRUE(lit(menu)) << "the main menu is drawn";
    Settle("main_menu", std::chrono::seconds(20)); // the menu's scene fades in

    ASSERT_TRUE(Click(layout.play));
    Settle("create", std::chrono::seconds(20));
    // With no hero yet the play menu asks for one, its name box ready for the keys.
    ASSERT_TRUE(X("xdotool type --delay 120 Ylva"));
    Settle("create", std::chrono::seconds(10));
    ASSERT_TRUE(Click(layout.createOk));
    Settle("play_menu", std::chrono::seconds(20));
    EXPECT_TRUE(std::filesystem::exists(documents / "My Games" / "Oskavarden" / "SaveData")) << "the new hero is saved";
    ASSERT_TRUE(Click(layout.start));
    Shot("loading");
    // Loading ends in the valley: the HUD's experience bar stands where, and as, it stood when
    // this process entered it.
    const auto bar = [&](const Picture& p) { return BoxDifference(p.rgba, layout.entered, layout.experienceBar); };
    const Picture world = WaitFor(
        "world", [&](const Picture& p) { return bar(p) < 0.1; }, std::chrono::seconds(240));
    ASSERT_TRUE(Running()) << std::ifstream(log).rdbuf();
    ASSERT_LT(bar(world), 0.1) << "the valley and its HUD are shown";
    Settle("world", std::chrono::seconds(10));

    // The stick, a finger (the left button) set on it and pushed, walks the hero stretch by
    // stretch along the way, each held as long as it took in this process.
    for (size_t i = 0; i < layout.way.size(); ++i) {
        const Stroke& stroke = layout.way[i];
        const auto started = std::chrono::steady_clock::now();
        ASSERT_TRUE(X("xdotool mousemove --sync " + std::to_string(layout.stick.x) + " " +
                      std::to_string(layout.stick.y) + " mousedown 1"));
        for (int step = 1; step <= 6; ++step) {
            X("xdotool mousemove " + std::to_string(layout.stick.x + (stroke.push.x - layout.stick.x) * step / 6) +
              " " + std::to_string(layout.stick.y + (stroke.push.y - layout.stick.y) * step / 6));
        }
        std::this_thread::sleep_until(started + std::chrono::milliseconds(stroke.holdMs));
        ASSERT_TRUE(X("xdotool mouseup 1"));
        Pause(400);
        ASSERT_TRUE(Running()) << "stretch " << i << "\n" << std::ifstream(log).rdbuf();
    }
    Shot("fields");

    // Where the way ends the wolves come for the hero; the attack button held strikes the one
    // the hero aims at until it falls, which fills some of the experience bar.
    const double fill = BoxDifference(layout.felled, layout.entered, layout.experienceBar);
    ASSERT_GT(fill, 0.05) << "a felled wolf shows in the experience bar";
    ASSERT_TRUE(X("xdotool mousemove --sync " + std::to_string(layout.attack.x) + " " +
                  std::to_string(layout.attack.y) + " mousedown 1"));
    std::printf("experience bar (%d, %d)-(%d, %d): a wolf fills %.3f of it; in the fields %.3f\n",
                layout.experienceBar.from.x, layout.experienceBar.from.y, layout.experienceBar.to.x,
                layout.experienceBar.to.y, fill, bar(Shot("fields")));
    const Picture fight = WaitFor(
        "fight", [&](const Picture& p) { return bar(p) > fill / 2; },
        std::chrono::seconds(90 + 4 * layout.fightMs / 1000));
    ASSERT_TRUE(X("xdotool mouseup 1"));
    ASSERT_TRUE(Running()) << std::ifstream(log).rdbuf();
    EXPECT_GT(bar(fight), fill / 2) << "the hero fells a wolf; the game's state:\n" << ReadFile(StatePath());

    // Escape opens the pause menu; Exit asks, Yes saves and goes back to the main menu, where the
    // window is closed as by its frame's close button.
    ASSERT_TRUE(X("xdotool mousemove --sync " + std::to_string(kWidth / 2) + " " + std::to_string(kHeight / 2) +
                  " key Escape"));
    Settle("pause_menu", std::chrono::seconds(10));
    ASSERT_TRUE(Click(layout.exit));
    Settle("leave_question", std::chrono::seconds(10));
    ASSERT_TRUE(Click(layout.yes));
    const Picture back = WaitFor(
        "back_in_menu", [&](const Picture& p) { return lit(p) && bar(p) > 0.3; }, std::chrono::seconds(120));
    ASSERT_TRUE(Running()) << std::ifstream(log).rdbuf();
    EXPECT_TRUE(lit(back));
    EXPECT_GT(bar(back), 0.3) << "the HUD is gone";
    Settle("back_in_menu", std::chrono::seconds(20));
    ASSERT_EQ(AskWindowsToClose(display_), 1);
    EXPECT_EQ(WaitForExit(std::chrono::seconds(60)), 0) << std::ifstream(log).rdbuf();

    // The hero was saved on the way out with the experience the wolf gave.
    EXPECT_GT(ReadSavedHero(documents / "My Games" / "Oskavarden", L"Ylva").experience, 0u)
        << std::ifstream(log).rdbuf();
}

/// What a window that goes while the hero is in play must leave: a program that ended by itself
/// with status 0, and the hero saved with the time he had played.
class XWindowGoesInPlay : public XWindowPlay {
protected:
    static constexpr int kPlayedSeconds = 12;

    /// Starts the program in a window and plays through the menus into the valley, where the hero
    /// then stays in play for a while.
    void PlayIntoTheValley(const std::string& prefix, bool displayTakenAway) {
        Layout layout;
        std::string graphicsDriver;
        {
            LayoutProbe probe;
            ASSERT_TRUE(probe.Learn(layout, false)) << "the steps play in this process first: " << probe.Why();
            graphicsDriver = probe.GraphicsDriver();
        }

        ASSERT_TRUE(StartDisplay()) << "a virtual display starts";
        WriteOptions(documents_ / "My Games" / "Oskavarden");
        ASSERT_TRUE(StartGame(documents_, log_, graphicsDriver, displayTakenAway));
        const auto lit = [](const Picture& p) { return p.LitShare() > 0.05; };
        const std::filesystem::path firstRun = documents_ / "My Games" / "Oskavarden" / "OV.dhl";
        WaitFor(
            prefix + "main_menu", [&](const Picture& p) { return lit(p) && std::filesystem::exists(firstRun); },
            std::chrono::seconds(90));
        ASSERT_TRUE(Running()) << "the program runs in the window";
        Settle(prefix + "main_menu", std::chrono::seconds(20));
        ASSERT_TRUE(Click(layout.play));
        Settle(prefix + "create", std::chrono::seconds(20));
        ASSERT_TRUE(X("xdotool type --delay 120 Ylva"));
        Settle(prefix + "create", std::chrono::seconds(10));
        ASSERT_TRUE(Click(layout.createOk));
        Settle(prefix + "play_menu", std::chrono::seconds(20));
        ASSERT_TRUE(Click(layout.start));
        const auto bar = [&](const Picture& p) { return BoxDifference(p.rgba, layout.entered, layout.experienceBar); };
        const Picture world = WaitFor(
            prefix + "world", [&](const Picture& p) { return bar(p) < 0.1; }, std::chrono::seconds(240));
        ASSERT_TRUE(Running()) << std::ifstream(log_).rdbuf();
        ASSERT_LT(bar(world), 0.1) << "the valley and its HUD are shown";

        // The hero was written when he was made, with no time played; he is now in play for a while.
        Pause(kPlayedSeconds * 1000);
        ASSERT_TRUE(Running()) << std::ifstream(log_).rdbuf();
    }

    /// What the program wrote to its standard output and error.
    std::string Output() const {
        std::ifstream read(log_);
        return {std::istreambuf_iterator<char>(read), std::istreambuf_iterator<char>()};
    }

    void ExpectTheHeroSavedAsOfThatMoment() {
        EXPECT_GE(ReadSavedHero(documents_ / "My Games" / "Oskavarden", L"Ylva").playSeconds, kPlayedSeconds / 2u)
            << Output();
    }

    const std::filesystem::path documents_ = scratch_.path() / "documents";
    const std::filesystem::path log_ = scratch_.path() / "game.log";
};

TEST_F(XWindowGoesInPlay, AWindowDestroyedFromOutsideKeepsTheHeroAsOfThatMomentAndEndsCleanly) {
    ASSERT_NO_FATAL_FAILURE(PlayIntoTheValley("kill_", true));
    // The window goes as a window manager's kill takes it, connection and all.
    ASSERT_EQ(KillWindowClients(display_), 1);
    EXPECT_EQ(WaitForExit(std::chrono::seconds(60)), 0) << Output();
    const std::string output = Output();
    // Xlib's own words when it ends a program whose connection broke.
    EXPECT_EQ(output.find("XIO"), std::string::npos) << output;
    EXPECT_EQ(output.find("X connection to"), std::string::npos) << output;
    EXPECT_NE(output.find("display connection was lost"), std::string::npos) << output;
    ExpectTheHeroSavedAsOfThatMoment();
}

/// A way a window manager takes a window away while its client stays connected.
struct WindowGoing {
    const char* name;
    int (*take)(const std::string& display);
};

class XWindowTakenInPlay : public XWindowGoesInPlay, public ::testing::WithParamInterface<WindowGoing> {};

TEST_P(XWindowTakenInPlay, SavesTheHeroAndEndsCleanly) {
    ASSERT_NO_FATAL_FAILURE(PlayIntoTheValley(std::string(GetParam().name) + "_", false));
    ASSERT_EQ(GetParam().take(display_), 1);
    EXPECT_EQ(WaitForExit(std::chrono::seconds(60)), 0) << Output();
    const std::string output = Output();
    // Xlib's words for a request that failed, after which it ends the program.
    EXPECT_EQ(output.find("X Error of failed request"), std::string::npos) << output;
    ExpectTheHeroSavedAsOfThatMoment();
}

// The close button of the window's frame asks; a window that was asked and is still there, or
// one the window manager's menu destroys, goes without asking.
INSTANTIATE_TEST_SUITE_P(Ways, XWindowTakenInPlay,
                         ::testing::Values(WindowGoing{"close", &AskWindowsToClose},
                                           WindowGoing{"destroy", &DestroyWindows}),
                         [](const ::testing::TestParamInfo<WindowGoing>& info) { return info.param.name; });

} // namespace
} // namespace GAME::Testing
