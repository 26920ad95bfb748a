// A real engine over a small game folder (an ARC archive and a database), with the OpenGL ES
// device drawing off screen and the sound manager on the null output: initialisation in its
// order, frames that draw the display layers, a device reset from a settings change, input to the
// layers, and a clean shutdown.
#include "Engine/Core/DebugOverlays.h"
#include "Engine/Core/DisplayWidget.h"
#include "Engine/Core/Engine.h"
#include "Engine/Core/StatisticsDisplay.h"
#include "Engine/Environment/DayNightCycle.h"
#include "Engine/Graphics/GraphicsCanvas.h"
#include "Engine/Graphics/GraphicsEngine.h"
#include "Engine/Graphics/RenderDevice.h"
#include "Engine/Options/GameOptions.h"
#include "Engine/Sound/Jukebox.h"
#include "Engine/Sound/SoundManager.h"
#include "Engine/World/FogOfWar.h"
#include "Engine/World/Region.h"
#include "Engine/World/World.h"
#include "OpenGLES/OpenGLESDevice.h"
#include "Tests/Support/ArcFixture.h"
#include "Tests/Support/ArzFixture.h"
#include "Tests/Support/GLContext.h"
#include "Tests/Support/LogCapture.h"
#include "Tests/Support/SoundFixture.h"
#include "Tests/Support/TempDir.h"
#include "Utility/Bytes/MemoryReader.h"

#include <SDL.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <string>
#include <vector>

namespace GAME {
namespace {

constexpr int kSize = 128;

/// The software GL driver keeps allocations in its own globals; were it unloaded when a test's
/// window closes, the leak checker would report them. The GL library therefore stays loaded for
/// the whole program, as it does in the game.
struct GLForTheProgram {
    GLForTheProgram() {
        SDL_InitSubSystem(SDL_INIT_VIDEO);
        SDL_GL_LoadLibrary(nullptr);
    }
};

/// A layer that fills a rectangle of its colour and may consume input.
class PaintLayer : public DisplayWidget {
public:
    PaintLayer(Rect rect, CanvasColor colour) : rect_(rect), colour_(colour) {}
    void Update() override { ++updates; }
    void Render(GraphicsCanvas& canvas, const ScreenScale& scale) override {
        ++renders;
        if (drawOrder != nullptr) {
            drawOrder->push_back(this);
        }
        lastScale = scale;
        canvas.FillRect(rect_, colour_);
    }
    bool HandleButtonEvent(const InputDevice::ButtonEvent& event) override {
        buttons.push_back(event.keyCode);
        return consumeButtons;
    }
    bool HandlePointerEvent(const InputDevice::PointerEvent& /*event*/, const ScreenScale& /*scale*/) override {
        ++pointers;
        return consumePointers;
    }

    int updates = 0;
    int renders = 0;
    ScreenScale lastScale{0.0f, 0.0f};
    std::vector<int32_t> buttons;
    int pointers = 0;
    bool consumeButtons = false;
    bool consumePointers = false;
    std::vector<const PaintLayer*>* drawOrder = nullptr;

private:
    Rect rect_;
    CanvasColor colour_;
};

class EngineOnDevice : public ::testing::Test {
protected:
    void SetUp() override {
        static const GLForTheProgram gl;
        ASSERT_TRUE(context_.IsValid()) << context_.Error();
        const char* fromEnvironment = std::getenv("OSKAVARDEN_SOURCE_DIR");
        const char* source = fromEnvironment != nullptr ? fromEnvironment : OSKA_TEST_SOURCE_DIR;
        setenv("OSKAVARDEN_RESOURCES", (std::string(source) + "/Content/").c_str(), 1);
        SetRenderDeviceFactory(&CreateOpenGLESDevice);

        // The game folder: a database with one record and a resource archive with a sound.
        Testing::ArzBuilder database;
        database.flags |= Testing::ArzBuilder::kChecksum;
        database.trailer[1] = 0x600D5EED;
        database.Add("records\\test\\one.dbr",
                     Testing::RecordBytes().Entry(2, database.Str("Class"), {database.Str("Object")}));
        const std::vector<uint8_t> bytes = database.Build();
        Testing::WriteFile(dir_.path() / "database.arz", std::string(bytes.begin(), bytes.end()));
        Testing::ArcFixture archive;
        // Entries of an archive lie below a folder named after it.
        archive.AddPlain("tone.wav", ToneBytes());
        Testing::WriteFile(dir_.path() / "sounds.arc", archive.Bytes());
        // The debug font style has no record here, so it falls back to the default font.
        Testing::WriteFile(dir_.path() / "fonts/linlibertine_r.fnt",
                           Testing::ReadFile("/usr/share/fonts/truetype/liberation/LiberationSans-Regular.ttf"));
        files_.AddSource(0, dir_.path().string(), false, false);
        files_.AddArchive(0, (dir_.path() / "sounds.arc").string(), false);

        engine_ = std::make_unique<Engine>();
        engine_->SetLogFileName((dir_.path() / "log.html").string());
        gEngine = engine_.get();
    }
    void TearDown() override {
        engine_.reset();
        gEngine = nullptr;
        SetRenderDeviceFactory(nullptr);
        SetFileSystem(nullptr);
    }
    /// The bytes of a short tone, written through the sound fixture's writer.
    std::string ToneBytes() {
        Testing::GameFolder scratch;
        Testing::WriteTone(scratch, "tone.wav", 441.0, 0.5);
        return Testing::ReadFile(scratch.path() / "tone.wav");
    }
    void Initialize(bool toolMode = false) {
        RenderSettings settings;
        settings.rendererName = "OpenGLES";
        settings.width = kSize;
        settings.height = kSize;
        ASSERT_TRUE(engine_->Initialize(context_.Window(), settings, toolMode, &files_));
        engine_->GetOptions().SetBool(OptionBool::kSkipCompatibilityChecks, true);
    }
    void Frame() {
        engine_->Update(nullptr, true);
        engine_->BeginFrame();
        engine_->RenderAndPresent();
    }

    Testing::GLContext context_{kSize, kSize};
    Testing::TempDir dir_;
    FileSystem files_;
    std::unique_ptr<Engine> engine_;
};

TEST_F(EngineOnDevice, InitialisesEveryServiceAndDrawsTheLayersInReverseOrder) {
    Testing::LogCapture log;
    Initialize();
    EXPECT_TRUE(log.Contains("Loaded database archive: database.arz"));
    EXPECT_EQ(engine_->GetDatabaseChecksum(), 0x600D5EEDu);
    EXPECT_TRUE(log.Contains("Graphics engine initialized successfully"));
    EXPECT_TRUE(log.Contains("MILES Sound Device initialized successfully."));

    GraphicsEngine* graphics = engine_->GetGraphicsEngine();
    ASSERT_NE(graphics, nullptr);
    EXPECT_EQ(graphics, GetGraphicsEngine());
    ASSERT_NE(graphics->GetRenderDevice(), nullptr);
    EXPECT_EQ(graphics->GetRenderDevice()->GetGeneration(), 2);
    // The device is made before the engine registers its own two channels, so its factory's
    // channel comes first.
    EXPECT_EQ(engine_->RegisterLogChannel("OpenGLES"), 1);
    EXPECT_EQ(engine_->RegisterLogChannel("Engine"), 2);
    EXPECT_EQ(engine_->RegisterLogChannel("Graphics"), 3);
    ASSERT_NE(engine_->GetSoundManager(), nullptr);
    EXPECT_EQ(engine_->GetSoundManager(), GetSoundManager());
    EXPECT_EQ(engine_->GetSoundManager()->GetState(), SoundManager::State::Running);
    EXPECT_NE(engine_->GetWorld(), nullptr);

    PaintLayer top({0, 0, 64, 64}, {1.0f, 0.0f, 0.0f, 1.0f});
    PaintLayer below({32, 32, 64, 64}, {0.0f, 0.0f, 1.0f, 1.0f});
    engine_->AddDisplayWidget(&top);
    engine_->AddDisplayWidget(&below);
    const uint32_t frame = engine_->GetFrameNumber();
    for (int i = 0; i < 3; ++i) {
        engine_->Update(nullptr, true);
        engine_->BeginFrame();
        graphics->GetCanvas()->SetViewport({0, 0, kSize, kSize});
        graphics->GetCanvas()->Clear(ClearFlags::kColor);
        engine_->RenderAndPresent();
    }
    EXPECT_EQ(engine_->GetFrameNumber(), frame + 3);
    EXPECT_EQ(top.renders, 3);
    EXPECT_EQ(below.updates, 3);
    // The screen scale of a 128-pixel screen against the 1024 x 768 layout.
    EXPECT_FLOAT_EQ(top.lastScale[0], static_cast<float>(graphics->GetScreenWidth()) / 1024.0f);

    // The first layer of the list is drawn last, so it ends up on top.
    std::vector<const PaintLayer*> order;
    top.drawOrder = below.drawOrder = &order;
    Frame();
    EXPECT_EQ(order, (std::vector<const PaintLayer*>{&below, &top}));
    EXPECT_EQ(Testing::GLContext::GLError(), 0u);

    engine_->RemoveDisplayWidget(&top);
    engine_->RemoveDisplayWidget(&below);
}

TEST_F(EngineOnDevice, PausedEngineNeitherUpdatesNorDrawsTheLayers) {
    Initialize();
    PaintLayer layer({0, 0, 8, 8}, {1.0f, 1.0f, 1.0f, 1.0f});
    engine_->AddDisplayWidget(&layer);
    Frame();
    engine_->SetPaused(true);
    Frame();
    Frame();
    EXPECT_EQ(layer.updates, 1);
    EXPECT_EQ(layer.renders, 1);
    engine_->SetPaused(false);
    Frame();
    EXPECT_EQ(layer.renders, 2);
    engine_->RemoveDisplayWidget(&layer);
}

TEST_F(EngineOnDevice, SettingsChangeResetsTheDeviceThroughTheEngineAndFramesGoOn) {
    Initialize();
    Frame();
    Testing::LogCapture log;
    const bool sync = engine_->GetOptions().GetBool(OptionBool::kSyncToRefresh);
    engine_->GetOptions().SetBool(OptionBool::kSyncToRefresh, !sync);
    Frame();
    EXPECT_TRUE(log.Contains("Resetting device due to settings change."));
    EXPECT_TRUE(log.Contains("PreDeviceReset"));
    EXPECT_TRUE(log.Contains("PostDeviceReset"));
    EXPECT_FALSE(engine_->IsDeviceResetting());
    ASSERT_NE(engine_->GetGraphicsEngine()->GetCheckerTexture(), nullptr) << "rebuilt after the reset";

    // Drawing still reaches the screen.
    PaintLayer layer({0, 0, 16, 16}, {0.0f, 1.0f, 0.0f, 1.0f});
    engine_->Update(nullptr, true);
    engine_->BeginFrame();
    GraphicsCanvas& canvas = *engine_->GetGraphicsEngine()->GetCanvas();
    canvas.SetViewport({0, 0, kSize, kSize});
    canvas.Clear(ClearFlags::kColor);
    layer.Render(canvas, {1.0f, 1.0f});
    canvas.Flush(true);
    EXPECT_EQ(context_.Pixel(4, 4), (std::array<uint8_t, 4>{0, 255, 0, 255}));
    EXPECT_EQ(Testing::GLContext::GLError(), 0u);
}

TEST_F(EngineOnDevice, SoundPlaysFromTheGameFolderAndTheJukeboxRunsWithTheFrames) {
    Initialize();
    SoundManager& sound = *engine_->GetSoundManager();
    SoundDescriptor tone;
    ASSERT_TRUE(sound.LoadSound("Sounds/tone.wav", tone));
    // A touching play loads the bytes at once.
    ASSERT_TRUE(sound.Play(tone, true));
    Frame();
    EXPECT_TRUE(sound.IsPlaying(tone));
    EXPECT_TRUE(Jukebox::Exists()) << "made by the first frame in which the game clock ran";
    sound.Stop(tone);
    Frame();
    EXPECT_FALSE(sound.IsPlaying(tone));
    sound.ReleaseSound(tone);

    // Dropping the world moves the listener off every region.
    sound.SetListenerPosition(WorldVec3(nullptr, Vec3{5.0f, 0.0f, 5.0f}));
    engine_->ResetWorld();
    EXPECT_EQ(sound.GetListenerPosition().GetRegionPosition(), (Vec3{0.0f, 0.0f, 0.0f}));
}

// The graphics figures reach the statistics display only while its switch is on; they are made
// after the layers are drawn, so a frame shows those of the frame before.
TEST_F(EngineOnDevice, GraphicsStatisticsGoToTheStatisticsDisplayWhileSwitchedOn) {
    Initialize();
    StatisticsDisplay& display = *engine_->GetStatisticsDisplay();
    Frame();
    EXPECT_EQ(display.GetLineCount(), 0u);
    engine_->GetGraphicsEngine()->GetSwitches().statistics = true;
    Frame();
    std::vector<std::string> texts;
    for (const StatisticsDisplay::Line& line : display.TakeLines()) {
        texts.push_back(line.text);
    }
    ASSERT_FALSE(texts.empty());
    EXPECT_EQ(texts.front(), "OpenGLES vendor:");
    EXPECT_NE(std::find_if(texts.begin(), texts.end(),
                           [](const std::string& text) { return text.starts_with("Detail Levelty       = "); }),
              texts.end());
    engine_->GetGraphicsEngine()->GetSwitches().statistics = false;
    Frame();
    EXPECT_EQ(display.GetLineCount(), 0u);
}

// The lines are drawn once over a half-transparent black box, a bar where a line has one, the
// text in white; the next frame draws nothing more.
TEST_F(EngineOnDevice, StatisticsDisplayDrawsItsLinesOnceOverItsBox) {
    Initialize();
    StatisticsDisplay& display = *engine_->GetStatisticsDisplay();
    GraphicsCanvas& canvas = *engine_->GetGraphicsEngine()->GetCanvas();
    display.AddBarLine("bar", {0.0f, 1.0f, 0.0f, 1.0f}, 50.0f);
    display.AddLine("WWWWWWWW");
    auto draw = [&] {
        engine_->BeginFrame();
        canvas.SetViewport({0, 0, kSize, kSize});
        canvas.SetClearColor({1.0f, 1.0f, 1.0f, 1.0f});
        canvas.Clear(ClearFlags::kColor);
        display.Render(canvas, {1.0f, 1.0f});
        canvas.Flush(true);
    };
    draw();
    Testing::SaveScreenshot("statistics_display", kSize, kSize, context_.ReadAll());
    // The font is 16 pixels: the bar spans x 8 to 58 and y 50 to 68; the second line starts at 70.
    EXPECT_EQ(context_.Pixel(40, 60), (std::array<uint8_t, 4>{0, 255, 0, 255}));
    const std::array<uint8_t, 4> box = context_.Pixel(6, 48);
    EXPECT_NEAR(box[0], 128, 2) << "black at half opacity over white";
    EXPECT_EQ(context_.Pixel(9, 78), box) << "a line without a bar draws none";
    EXPECT_EQ(context_.Pixel(2, 48), (std::array<uint8_t, 4>{255, 255, 255, 255})) << "left of the box";
    int bright = 0;
    for (int x = 10; x < kSize; ++x) {
        for (int y = 70; y < 88; ++y) {
            bright += context_.Pixel(x, y)[0] > 200 ? 1 : 0;
        }
    }
    EXPECT_GT(bright, 20) << "the text of the second line";

    draw();
    EXPECT_EQ(context_.Pixel(40, 60), (std::array<uint8_t, 4>{255, 255, 255, 255})) << "drawn once";
    EXPECT_EQ(Testing::GLContext::GLError(), 0u);
}

// With an input device, each frame offers every event to the layers in list order until one
// consumes it.
TEST_F(EngineOnDevice, InputGoesToTheLayersInOrderUntilOneConsumesIt) {
    {
        Testing::LogCapture log;
        Initialize();
        EXPECT_TRUE(log.Contains("Input Device initialized successfully."));
    }
    ASSERT_NE(engine_->GetInputDevice(), nullptr);
    PaintLayer first({0, 0, 1, 1}, {}), second({0, 0, 1, 1}, {});
    first.consumeButtons = false;
    first.consumePointers = true;
    second.consumeButtons = true;
    engine_->AddDisplayWidget(&first);
    engine_->AddDisplayWidget(&second);
    SDL_PumpEvents();
    SDL_FlushEvents(SDL_FIRSTEVENT, SDL_LASTEVENT);
    engine_->Update(nullptr, false);
    first.buttons.clear();
    second.buttons.clear();
    first.pointers = second.pointers = 0;

    SDL_Event key{};
    key.type = SDL_KEYDOWN;
    key.key.state = SDL_PRESSED;
    key.key.keysym.scancode = SDL_SCANCODE_A;
    key.key.keysym.sym = SDLK_a;
    ASSERT_EQ(SDL_PushEvent(&key), 1);
    engine_->Update(nullptr, false);
    EXPECT_FALSE(first.buttons.empty());
    EXPECT_EQ(first.buttons, second.buttons) << "the first layer let every button event through";
    EXPECT_GT(first.pointers, 0) << "every poll starts with a pointer-state event";
    EXPECT_EQ(second.pointers, 0) << "consumed by the first layer";

    engine_->RemoveDisplayWidget(&first);
    engine_->RemoveDisplayWidget(&second);
}

TEST_F(EngineOnDevice, ToolModeHasNoInputDeviceButStillDraws) {
    Initialize(true);
    EXPECT_EQ(engine_->GetInputDevice(), nullptr);
    EXPECT_NE(engine_->GetGraphicsEngine(), nullptr);
    // Without an input device there is no render debugger: the profile display comes first.
    ASSERT_EQ(engine_->GetDisplayWidgets().size(), 2u);
    EXPECT_EQ(engine_->GetRenderDebugger(), nullptr);
    EXPECT_EQ(engine_->GetDisplayWidgets()[0], engine_->GetProfileDisplay());
    EXPECT_EQ(engine_->GetDisplayWidgets()[1], engine_->GetStatisticsDisplay());
    Frame();
}

/// An uncompressed 24-bit image file of the given size, top row first, every pixel one colour.
std::vector<uint8_t> SolidTga(uint16_t width, uint16_t height) {
    std::vector<uint8_t> out = {0, 0, 2, 0, 0, 0, 0, 0, 0, 0, 0, 0};
    for (uint16_t v : {width, height}) {
        out.push_back(static_cast<uint8_t>(v));
        out.push_back(static_cast<uint8_t>(v >> 8));
    }
    out.push_back(24);
    out.push_back(0x20);
    out.resize(out.size() + size_t{width} * height * 3, 0x80);
    return out;
}

TEST_F(EngineOnDevice, FogOfWarTexturesAreMadeReleasedAndRestoredThroughTheDevice) {
    FogOfWar headless;
    EXPECT_FALSE(headless.Init(40, 20)) << "no engine, no texture";
    EXPECT_EQ(headless.GetTexture(), nullptr);

    Initialize();
    FogOfWar fog;
    ASSERT_TRUE(fog.Init(40, 20));
    ASSERT_NE(fog.GetTexture(), nullptr);
    EXPECT_EQ(fog.GetTexture()->GetWidth(), 64);
    EXPECT_EQ(fog.GetTexture()->GetHeight(), 32);
    fog.Reveal({20.0f, 0.0f, 10.0f});
    fog.UpdateTexture();
    fog.ReleaseTexture();
    EXPECT_EQ(fog.GetTexture(), nullptr);
    fog.RestoreTexture();
    ASSERT_NE(fog.GetTexture(), nullptr);
    EXPECT_EQ(fog.GetTexture()->GetWidth(), 64);
    Frame();
}

TEST_F(EngineOnDevice, RegionImageTextureIsDecodedMadeAndRemadeAfterTheDeviceIsLost) {
    Initialize();
    Region region(AABB{{0.0f, 0.0f, 0.0f}, {16.0f, 8.0f, 16.0f}});

    // Three header words, the length and the image file.
    const std::vector<uint8_t> image = SolidTga(8, 4);
    std::vector<uint8_t> bytes(12, 0);
    const uint32_t length = static_cast<uint32_t>(image.size());
    for (int shift = 0; shift < 32; shift += 8) {
        bytes.push_back(static_cast<uint8_t>(length >> shift));
    }
    bytes.insert(bytes.end(), image.begin(), image.end());
    MemoryReader reader(bytes.data(), bytes.size());
    region.ReadMiniMapImage(reader);
    ASSERT_NE(region.GetImageTexture(), nullptr);
    EXPECT_EQ(region.GetImageTexture()->GetWidth(), 8);
    EXPECT_EQ(region.GetImageTexture()->GetHeight(), 4);

    region.ReleaseGraphics();
    EXPECT_EQ(region.GetImageTexture(), nullptr);
    region.RestoreGraphics();
    ASSERT_NE(region.GetImageTexture(), nullptr);
    EXPECT_EQ(region.GetImageTexture()->GetWidth(), 8);

    // Bytes that are no image leave the region without one.
    std::vector<uint8_t> junk(12, 0);
    junk.insert(junk.end(), {4, 0, 0, 0, 'j', 'u', 'n', 'k'});
    MemoryReader junkReader(junk.data(), junk.size());
    region.ReadMiniMapImage(junkReader);
    EXPECT_EQ(region.GetImageTexture(), nullptr);
    Frame();
}

TEST_F(EngineOnDevice, GraphicsOptionsAreOverwrittenFromTheDeviceOnlyWhileTheGraphicsEngineExists) {
    GameOptions& options = engine_->GetOptions();
    options.SetBool(OptionBool::kTripleBuffer, true);
    options.SetBool(OptionBool::kShadows, false);
    options.Load("missing.txt");
    EXPECT_TRUE(options.GetBool(OptionBool::kTripleBuffer)) << "no graphics engine yet";
    EXPECT_FALSE(options.GetBool(OptionBool::kShadows));

    Initialize();
    options.SetBool(OptionBool::kTripleBuffer, true);
    options.SetBool(OptionBool::kShadows, false);
    options.Load("missing.txt");
    EXPECT_FALSE(options.GetBool(OptionBool::kTripleBuffer));
    EXPECT_TRUE(options.GetBool(OptionBool::kShadows));
    SDL_DisplayMode mode{};
    ASSERT_EQ(SDL_GetCurrentDisplayMode(0, &mode), 0);
    EXPECT_EQ(options.GetIntPair(OptionIntPair::kResolution), std::make_pair(mode.w, mode.h));
}

TEST_F(EngineOnDevice, SceneTargetWidthFollowsTheSunOfTheDayNightCycle) {
    Initialize();
    GraphicsEngine& graphics = *engine_->GetGraphicsEngine();
    DayNightCycle& cycle = DayNightCycle::Get();
    bool changed = false;
    // Sun high at the middle of the day window, low an hour after sunrise, and night.
    const struct {
        float hours;
        int32_t width;
    } cases[] = {
        {(cycle.GetSunStart() + cycle.GetSunEnd()) / 2.0f, 96}, {cycle.GetSunStart() + 1.0f, 128}, {23.5f, 96}};
    for (const auto& c : cases) {
        cycle.SetTimeOfDay(c.hours);
        graphics.UpdateTargetWidths(changed);
        EXPECT_EQ(graphics.GetTargetWidths()[0], c.width) << c.hours;
        EXPECT_EQ(graphics.GetTargetWidths()[1], 32) << c.hours;
    }
    DayNightCycle::Destroy();
}

} // namespace
} // namespace GAME
