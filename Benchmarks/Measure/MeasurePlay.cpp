// Measures frames of the real program in play, on the machine it runs on, through the desktop
// frame loop (at most 60 frames a second) and the window SDL opens (under X on a display, or off
// screen). It makes a new hero in a documents folder of its own and writes the program's own
// performance log (/logPerformance) into that folder as it plays.
//
//   oskavarden_measure fight [seconds]   twenty raiders of every kind round the hero, who fights
//                                        back and is healed whenever half its life is gone; a
//                                        new ring once the hero has felled one; the resident
//                                        memory and the heap after each minute
//   oskavarden_measure passes [seconds]  the same fight with parts of the drawing (shadow maps,
//                                        lights, grass, terrain, meshes, effects) off in turn
//   oskavarden_measure border            the hero walks the village street east with the stick
//                                        across the border into the fields
//   oskavarden_measure lake [seconds]    the hero walks to the mere's northern shore and stands
//                                        with the water in view, drawn and not drawn in turn
//
// It prints the frame figures: frames a second, the median, 95th-percentile and longest time from
// one frame to the next, and the median work of a frame (the loop's wait left out).
#include "Engine/Core/Engine.h"
#include "Engine/Graphics/GraphicsEngine.h"
#include "Engine/Graphics/GraphicsTexture.h"
#include "Engine/Input/SDLInputDevice.h"
#include "Engine/Level/Level.h"
#include "Engine/Objects/ObjectManager.h"
#include "Engine/Scene/GameCamera.h"
#include "Engine/Water/WaterManager.h"
#include "Engine/Water/WaterRenderInterface.h"
#include "Engine/World/Region.h"
#include "Engine/World/World.h"
#include "Game/AI/ControllerPlayer.h"
#include "Game/Attributes/CharacterBio.h"
#include "Game/Characters/Monster.h"
#include "Game/Characters/Player.h"
#include "Game/Items/Item.h"
#include "Game/Rules/GameEngine.h"
#include "Game/Skills/SkillManager.h"
#include "Game/WorldObjects/Proxy.h"
#include "Main/App/CharacterListEntry.h"
#include "Main/App/Game.h"
#include "Platform/Desktop/DesktopApp.h"
#include "Platform/Desktop/ToolBox.h"
#include "Tests/Play/SampleGame.h"
#include "Tests/Play/ValleyWalks.h"

#include <SDL.h>
#include <malloc.h>
#include <sys/resource.h>
#include <time.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <numbers>
#include <string>
#include <vector>

namespace {

using namespace GAME;
using namespace GAME::Testing;
using Clock = std::chrono::steady_clock;

constexpr SDL_TouchID kTouchDevice = 78;
constexpr SDL_FingerID kStickFinger = 1;

/// Processor time of every thread of the process so far, in milliseconds.
double ProcessMs() {
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    const auto ms = [](const timeval& t) {
        return static_cast<double>(t.tv_sec) * 1000.0 + static_cast<double>(t.tv_usec) / 1000.0;
    };
    return ms(usage.ru_utime) + ms(usage.ru_stime);
}

/// A figure of the process's status in kilobytes ("VmHWM:", "VmRSS:"); 0 when unknown.
double StatusKb(const std::string& key) {
    std::ifstream status("/proc/self/status");
    std::string line;
    while (std::getline(status, line)) {
        if (line.rfind(key, 0) == 0) {
            return std::atof(line.c_str() + key.size());
        }
    }
    return 0.0;
}

/// One row of the memory curve: the resident size beside what the heap holds, so that a growth
/// of the one without the other shows the heap's fragmentation rather than a holder.
void PrintMemory(const char* when) {
    const struct mallinfo2 heap = mallinfo2();
    std::printf("%s: resident %.0f kB, live heap %zu kB (%zu kB in use from the arenas, %zu kB mapped), heap "
                "free %zu kB, objects %zu\n",
                when, StatusKb("VmRSS:"), (heap.uordblks + heap.hblkhd) / 1024, heap.uordblks / 1024,
                heap.hblkhd / 1024, heap.fordblks / 1024, ObjectManager::Instance().GetObjectCount());
    std::fflush(stdout);
}

/// The peak resident memory of the process (VmHWM), in megabytes; 0 when unknown.
double PeakResidentMb() {
    return StatusKb("VmHWM:") / 1024.0;
}

/// One frame as the loop saw it: from its start to the next frame's start, and its own work.
struct FrameTime {
    double intervalMs = 0.0;
    double workMs = 0.0;
    /// Processor time the main thread spent in the frame; the rest of its work is waiting for
    /// the renderer's threads.
    double mainThreadMs = 0.0;
    Region* region = nullptr;
};

double Percentile(std::vector<double> values, double fraction) {
    if (values.empty()) {
        return 0.0;
    }
    std::sort(values.begin(), values.end());
    const auto index = static_cast<size_t>(std::lround(fraction * static_cast<double>(values.size() - 1)));
    return values[index];
}

void PrintFigures(const char* what, const std::vector<FrameTime>& frames) {
    std::vector<double> intervals;
    std::vector<double> work;
    std::vector<double> mainThread;
    double total = 0.0;
    for (const FrameTime& frame : frames) {
        intervals.push_back(frame.intervalMs);
        work.push_back(frame.workMs);
        mainThread.push_back(frame.mainThreadMs);
        total += frame.intervalMs;
    }
    size_t longest = 0;
    for (size_t i = 0; i < frames.size(); ++i) {
        longest = frames[i].intervalMs > frames[longest].intervalMs ? i : longest;
    }
    const double longestMs = frames.empty() ? 0.0 : frames[longest].intervalMs;
    std::printf("%s: %zu frames in %.1f s: %.1f frames a second; from frame to frame median %.1f ms, "
                "95%% %.1f ms, longest %.1f ms (frame %zu, main thread %.1f ms); work of a frame median "
                "%.1f ms, of which the main thread computed %.1f ms\n",
                what, frames.size(), total / 1000.0,
                total > 0.0 ? 1000.0 * static_cast<double>(frames.size()) / total : 0.0, Percentile(intervals, 0.5),
                Percentile(intervals, 0.95), longestMs, longest, frames.empty() ? 0.0 : frames[longest].mainThreadMs,
                Percentile(work, 0.5), Percentile(mainThread, 0.5));
    // The longest few, to tell a frame the game itself held up (its work) from one that waited
    // in the loop, and either from one the main thread spent computing.
    std::vector<size_t> order(frames.size());
    for (size_t i = 0; i < order.size(); ++i) {
        order[i] = i;
    }
    const size_t shown = std::min<size_t>(3, order.size());
    std::partial_sort(order.begin(), order.begin() + static_cast<std::ptrdiff_t>(shown), order.end(),
                      [&](size_t a, size_t b) { return frames[a].intervalMs > frames[b].intervalMs; });
    for (size_t i = 0; i < shown; ++i) {
        const FrameTime& frame = frames[order[i]];
        std::printf("  frame %zu: %.1f ms to the next, %.1f ms of work, %.1f ms computed by the main thread\n",
                    order[i], frame.intervalMs, frame.workMs, frame.mainThreadMs);
    }
}

Player* Hero() {
    return gGameEngine != nullptr ? gGameEngine->GetLocalPlayer() : nullptr;
}

ControllerPlayer* Brain() {
    Player* hero = Hero();
    return hero != nullptr ? ObjectManager::Instance().GetObject<ControllerPlayer>(hero->GetControllerId()) : nullptr;
}

/// Processor time of all threads for each frame of the last Play, in milliseconds.
double gProcessMsPerFrame = 0.0;

/// The frames being timed, when a measurement runs.
std::vector<FrameTime>* gTimed = nullptr;

/// The game's frame as the loop calls it, timed: its work and the region the hero ends it in.
double MainThreadMs() {
    timespec now{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &now);
    return static_cast<double>(now.tv_sec) * 1000.0 + static_cast<double>(now.tv_nsec) / 1e6;
}

void TimedFrame() {
    const Clock::time_point start = Clock::now();
    const double startCpu = MainThreadMs();
    GameFrameCallback();
    if (gTimed != nullptr) {
        FrameTime frame;
        frame.workMs = std::chrono::duration<double, std::milli>(Clock::now() - start).count();
        frame.mainThreadMs = MainThreadMs() - startCpu;
        Player* hero = Hero();
        frame.region = hero != nullptr ? hero->GetPosition().GetRegion() : nullptr;
        gTimed->push_back(frame);
    }
}

/// Runs the desktop frame loop while the step, run before each frame, answers true; the frames
/// run, each with the time from its start to the next one's.
std::vector<FrameTime> Play(const std::function<bool()>& step) {
    std::vector<FrameTime> frames;
    const double processStart = ProcessMs();
    gTimed = &frames;
    Clock::time_point previous{};
    ToolBox::Shared().RunFrameLoop([&] {
        const Clock::time_point now = Clock::now();
        if (!frames.empty()) {
            frames.back().intervalMs = std::chrono::duration<double, std::milli>(now - previous).count();
        }
        previous = now;
        return DesktopGameKeepsRunning() && step();
    });
    gTimed = nullptr;
    gProcessMsPerFrame = frames.empty() ? 0.0 : (ProcessMs() - processStart) / static_cast<double>(frames.size());
    return frames;
}

bool Frames(int count) {
    return !Play([&] { return count-- > 0; }).empty() && DesktopGameKeepsRunning();
}

bool StartHero() {
    if (!gGame->CreateCharacter(1, L"Measure", 1, true, 0, 0)) {
        return false;
    }
    std::vector<CharacterListEntry> characters;
    gGame->ListCharacters(characters);
    if (characters.empty() || !gGame->StartFromSave(characters[0], true)) {
        return false;
    }
    gGame->BeginPlay(true);
    for (int i = 0; i < 600; ++i) {
        Frames(1);
        ControllerPlayer* brain = Brain();
        if (Hero() != nullptr && Hero()->GetLifeState() == LifeState::Alive && brain != nullptr &&
            brain->GetCurrentStateName() != "Startup") {
            break;
        }
    }
    ControllerPlayer* brain = Brain();
    auto* sword = ObjectManager::Instance().CreateObjectFromFile<Item>(kSword);
    return brain != nullptr && sword != nullptr && brain->TakeItem(sword->GetObjectId()) && Frames(30);
}

/// The fight with parts of the drawing switched off in turn (the render switches), a round of
/// each part twice over, so that the machine's load falls on all alike; prints for each the
/// processor time of all threads a frame, which the load stretches less than the frame's length.
int MeasurePasses(int seconds, const std::function<void()>& fight) {
    struct Variant {
        const char* name;
        bool RenderSwitches::*part;
    };
    const std::vector<Variant> variants = {{"everything drawn", nullptr},
                                           {"no shadow maps", &RenderSwitches::shadows},
                                           {"no lights (ambient only)", &RenderSwitches::lighting},
                                           {"no grass", &RenderSwitches::grass},
                                           {"no terrain", &RenderSwitches::terrain},
                                           {"no meshes", &RenderSwitches::meshes},
                                           {"no effects", &RenderSwitches::effects}};
    RenderSwitches& switches = gEngine->GetGraphicsEngine()->GetSwitches();
    std::vector<double> processMs(variants.size(), 0.0);
    std::vector<std::vector<FrameTime>> frames(variants.size());
    const auto span = std::chrono::milliseconds(seconds * 1000 / static_cast<int>(2 * variants.size()));
    for (int round = 0; round < 2; ++round) {
        for (size_t v = 0; v < variants.size(); ++v) {
            if (variants[v].part != nullptr) {
                switches.*variants[v].part = false;
            }
            Play([&, count = 10]() mutable {
                fight();
                return count-- > 0;
            });
            const Clock::time_point end = Clock::now() + span;
            std::vector<FrameTime> played = Play([&] {
                fight();
                return Clock::now() < end;
            });
            processMs[v] += gProcessMsPerFrame * static_cast<double>(played.size());
            frames[v].insert(frames[v].end(), played.begin(), played.end());
            if (variants[v].part != nullptr) {
                switches.*variants[v].part = true;
            }
        }
    }
    const double all = frames[0].empty() ? 0.0 : processMs[0] / static_cast<double>(frames[0].size());
    for (size_t v = 0; v < variants.size(); ++v) {
        const double perFrame = frames[v].empty() ? 0.0 : processMs[v] / static_cast<double>(frames[v].size());
        std::vector<double> work;
        for (const FrameTime& frame : frames[v]) {
            work.push_back(frame.mainThreadMs);
        }
        std::printf("%s: %zu frames, processor time of all threads %.1f ms a frame (%.1f ms less than with "
                    "everything), main thread median %.1f ms\n",
                    variants[v].name, frames[v].size(), perFrame, all - perFrame, Percentile(work, 0.5));
    }
    return 0;
}

int MeasureFight(int seconds, bool passes) {
    std::vector<uint32_t> ids = RaiseRaiderRing(*gEngine->GetWorld(), Hero()->GetPosition(), kWatch, kStandard);
    std::printf("monsters raised: %zu\n", ids.size());
    const size_t ringSize = ids.size();
    Player* hero = Hero();
    const uint32_t attack = hero->GetSkillManager().GetDefaultWeaponAttackId();
    int heals = 0;
    int rings = 1;
    auto fight = [&] {
        if (hero->GetLife() < 0.5f * hero->GetMaxLife()) {
            hero->GetBio().RequestRefill();
            ++heals;
        }
        Monster* enemy = NearestLiving(*gEngine->GetWorld(), ids, hero->GetPosition());
        // A fight asked for longer than the hero takes to fell the ring goes on with a new one.
        if (enemy == nullptr) {
            ids = RaiseRaiderRing(*gEngine->GetWorld(), hero->GetPosition(), kWatch, kStandard);
            ++rings;
            enemy = NearestLiving(*gEngine->GetWorld(), ids, hero->GetPosition());
        }
        if (enemy != nullptr) {
            uint32_t target = enemy->GetObjectId();
            WorldVec3 position = enemy->GetPosition();
            Brain()->SetEnemyTarget(target);
            Brain()->UseSkill(false, attack, position, target, true);
        }
    };
    // Two seconds for the raiders to see the hero and close in, then the frames measured.
    const Clock::time_point wake = Clock::now() + std::chrono::seconds(2);
    Play([&] {
        fight();
        return Clock::now() < wake;
    });
    if (passes) {
        return MeasurePasses(seconds, fight);
    }
    // The resident memory at the start and after each whole minute, which shows whether the
    // process keeps growing as a long fight goes on.
    const Clock::time_point begin = Clock::now();
    const Clock::time_point end = begin + std::chrono::seconds(seconds);
    int minutes = 0;
    PrintMemory("at the start of the fight");
    std::vector<FrameTime> played = Play([&] {
        fight();
        const Clock::time_point now = Clock::now();
        if (now >= begin + std::chrono::minutes(minutes + 1)) {
            ++minutes;
            PrintMemory(("after " + std::to_string(minutes) + " min").c_str());
        }
        return now < end;
    });
    int alive = 0;
    int attacking = 0;
    for (uint32_t id : ids) {
        if (auto* monster = ObjectManager::Instance().GetObject<Monster>(id);
            monster != nullptr && monster->GetLifeState() == LifeState::Alive) {
            ++alive;
            attacking += monster->GetActionState() == ActionState::Attacking ? 1 : 0;
        }
    }
    std::printf("after the fight: %d of %zu raiders of ring %d stand, %d of them striking; the hero was healed %d "
                "times\n",
                alive, ids.size(), rings, attacking, heals);
    PrintFigures("fight", played);
    std::printf("processor time of all threads for each frame: %.1f ms\n", gProcessMsPerFrame);
    return ringSize == 20 ? 0 : 1;
}

void Finger(uint32_t type, Vec2 at) {
    SDL_Event event =
        FingerEvent(type, kTouchDevice, kStickFinger, at, gEngine->GetGraphicsEngine()->GetScreenWidth(),
                    gEngine->GetGraphicsEngine()->GetScreenHeight(), SDL_GetWindowID(gGame->GetSDLWindow()));
    SDL_PushEvent(&event);
}

/// Walks the hero with the stick through the points (valley x, z) in turn, steering toward the
/// next by where it shows on the screen. The frames of the walk.
std::vector<FrameTime> Walk(const std::vector<Vec2>& points) {
    const int width = gEngine->GetGraphicsEngine()->GetScreenWidth();
    const int height = gEngine->GetGraphicsEngine()->GetScreenHeight();
    const Vec2 stick = StickCentre(width, height);
    World& world = *gEngine->GetWorld();
    Finger(SDL_FINGERDOWN, stick);
    size_t next = 0;
    WorldVec3 target = InValley(world, points[0].x, points[0].y);
    const Clock::time_point giveUp = Clock::now() + std::chrono::seconds(120);
    std::vector<FrameTime> played = Play([&] {
        if (world.GetDistance(target, Hero()->GetPosition()) < 1.5f) {
            if (++next == points.size()) {
                return false;
            }
            target = InValley(world, points[next].x, points[next].y);
        }
        Finger(SDL_FINGERMOTION, StickPushToward(Hero()->GetPosition(), target, stick, width, height));
        return Clock::now() < giveUp;
    });
    Finger(SDL_FINGERUP, stick);
    if (next < points.size()) {
        std::printf("the walk did not reach point %zu\n", next);
    }
    return played;
}

int MeasureBorder() {
    const std::vector<FrameTime> frames = Walk(kWayIntoTheFields);
    PrintFigures("walk", frames);
    std::printf("processor time of all threads for each frame: %.1f ms\n", gProcessMsPerFrame);
    // The frames within a second either side of the first frame in the fields.
    Region* fields = gEngine->GetWorld()->GetRegion(1);
    size_t crossing = frames.size();
    for (size_t i = 0; i < frames.size(); ++i) {
        if (frames[i].region == fields) {
            crossing = i;
            break;
        }
    }
    if (crossing == frames.size()) {
        std::printf("the hero never reached the fields\n");
        return 1;
    }
    std::printf("the hero entered the fields in frame %zu\n", crossing);
    double before = 0.0;
    size_t first = crossing;
    while (first > 0 && before < 1000.0) {
        before += frames[--first].intervalMs;
    }
    double after = 0.0;
    size_t last = crossing;
    while (last + 1 < frames.size() && after < 1000.0) {
        after += frames[++last].intervalMs;
    }
    const std::vector<FrameTime> around(frames.begin() + static_cast<std::ptrdiff_t>(first),
                                        frames.begin() + static_cast<std::ptrdiff_t>(last + 1));
    PrintFigures("a second either side of the border", around);
    return 0;
}

int MeasureLake(int seconds) {
    // Along the street past the old rock, then down beside the farmer's cottage to the shore.
    std::vector<Vec2> way(kWayIntoTheFields.begin(), kWayIntoTheFields.begin() + 5);
    way.insert(way.end(), {{50.0f, 31.0f}, {56.0f, 28.0f}, {57.0f, 14.0f}});
    Walk(way);
    Frames(30);
    Level* village = gEngine->GetWorld()->GetLoadedLevel(0);
    WaterManager* water = village != nullptr ? village->GetWater() : nullptr;
    if (water == nullptr) {
        std::printf("the village has no water\n");
        return 1;
    }
    const Vec2 at = ValleyPoint(*gEngine->GetWorld(), Hero()->GetPosition());
    std::printf("the hero stands at (%.1f, %.1f); %zu water elements in view\n", at.x, at.y,
                water->GetRenderInterface().GetVisible().size());
    // Drawn and not drawn in turn, a quarter of the time each, so that the machine's load falls
    // on both alike.
    RenderSwitches& switches = gEngine->GetGraphicsEngine()->GetSwitches();
    std::vector<FrameTime> drawn;
    std::vector<FrameTime> hidden;
    // The processor time of all threads, the renderer's included, which the machine's load
    // stretches less than the frame's length.
    double drawnProcessMs = 0.0;
    double hiddenProcessMs = 0.0;
    const auto span = std::chrono::milliseconds(seconds * 250);
    for (int round = 0; round < 4; ++round) {
        const bool on = round % 2 == 0;
        switches.water = on;
        Frames(10);
        const Clock::time_point end = Clock::now() + span;
        std::vector<FrameTime> played = Play([&] { return Clock::now() < end; });
        (on ? drawnProcessMs : hiddenProcessMs) += gProcessMsPerFrame * static_cast<double>(played.size());
        (on ? drawn : hidden).insert((on ? drawn : hidden).end(), played.begin(), played.end());
    }
    switches.water = true;
    PrintFigures("the mere drawn", drawn);
    PrintFigures("the mere not drawn", hidden);
    std::vector<double> on;
    std::vector<double> off;
    for (const FrameTime& frame : drawn) {
        on.push_back(frame.workMs);
    }
    for (const FrameTime& frame : hidden) {
        off.push_back(frame.workMs);
    }
    const double withWater = Percentile(on, 0.5);
    const double without = Percentile(off, 0.5);
    std::printf("the water's share of a frame's work (medians): %.1f %%\n",
                withWater > 0.0 ? 100.0 * (withWater - without) / withWater : 0.0);
    const double drawnPerFrame = drawn.empty() ? 0.0 : drawnProcessMs / static_cast<double>(drawn.size());
    const double hiddenPerFrame = hidden.empty() ? 0.0 : hiddenProcessMs / static_cast<double>(hidden.size());
    std::printf("processor time of all threads per frame: %.1f ms drawn, %.1f ms not drawn; the water's share "
                "%.1f %%\n",
                drawnPerFrame, hiddenPerFrame,
                drawnPerFrame > 0.0 ? 100.0 * (drawnPerFrame - hiddenPerFrame) / drawnPerFrame : 0.0);
    return 0;
}

} // namespace

/// What the loaded textures hold of the device's memory, as their manager counts it against its
/// budget.
void PrintTextureMemory(const char* when) {
    GraphicsEngine* graphics = gEngine != nullptr ? gEngine->GetGraphicsEngine() : nullptr;
    const BaseResourceManager* textures = graphics != nullptr ? graphics->GetTextureManager() : nullptr;
    if (textures != nullptr) {
        constexpr double kMegabyte = 1048576.0;
        std::printf("textures loaded %s: %.1f MB of a budget of %.0f MB\n", when,
                    static_cast<double>(textures->GetMemoryUsed()) / kMegabyte,
                    static_cast<double>(textures->GetMemoryBudget()) / kMegabyte);
    }
}

int main(int argc, char** argv) {
    const std::string what = argc > 1 ? argv[1] : "";
    if (what != "fight" && what != "passes" && what != "border" && what != "lake") {
        std::fprintf(stderr, "usage: %s fight [seconds] | passes [seconds] | border | lake [seconds]\n", argv[0]);
        return 2;
    }
    const int seconds = argc > 2 ? std::max(1, std::atoi(argv[2])) : 20;
    char folder[] = "/tmp/oskavarden-measure-XXXXXX";
    if (mkdtemp(folder) == nullptr) {
        std::perror("mkdtemp");
        return 2;
    }
    setenv("OSKAVARDEN_DOCUMENTS", folder, 1);
    std::filesystem::current_path(folder);
    // One position of the origin switches the log on: PerfLog.txt in this folder.
    std::ofstream(std::string(folder) + "/route.pos", std::ios::binary) << std::string(28, '\0');
    const std::string route = std::string(folder) + "/route.pos";
    const char* arguments[] = {argv[0], "/logPerformance", route.c_str()};
    const Clock::time_point launch = Clock::now();
    if (const int status = StartDesktopGame(3, arguments); status != 0) {
        return status;
    }
    ToolBox::Shared().StartGame(&TimedFrame);
    int status = 1;
    Frames(1);
    std::printf("start to the first frame: %.2f s\n", std::chrono::duration<double>(Clock::now() - launch).count());
    // The start-up videos and the splash picture come before the menu; the measured play starts
    // only once the menu shows, so that no video frame is counted as a frame of play.
    const Clock::time_point giveUp = Clock::now() + std::chrono::seconds(60);
    Play([&] { return (gGame->IsVideoPlaying() || gGame->IsSplashScreenShowing()) && Clock::now() < giveUp; });
    Frames(1);
    std::printf("start to the first frame of the main menu, after the videos and the splash: %.2f s\n",
                std::chrono::duration<double>(Clock::now() - launch).count());
    PrintTextureMemory("at the main menu");
    std::printf("documents and PerfLog.txt in %s\n", folder);
    if (!StartHero()) {
        std::fprintf(stderr, "the hero could not be started\n");
    } else {
        status = what == "fight" || what == "passes" ? MeasureFight(seconds, what == "passes")
                 : what == "lake"                    ? MeasureLake(seconds)
                                                     : MeasureBorder();
    }
    PrintTextureMemory("at the end");
    std::printf("peak resident memory: %.0f MB\n", PeakResidentMb());
    StopDesktopGame();
    return status;
}
