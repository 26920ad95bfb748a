// An engine on a machine without sound output: initialisation reports the sound device as failed
// and goes on, and frames run silently with the sound manager, the jukebox and the world.
#include "Engine/Core/Engine.h"
#include "Engine/Files/FileSystem.h"
#include "Engine/Graphics/GraphicsEngine.h"
#include "Engine/Sound/Jukebox.h"
#include "Engine/Sound/SoundManager.h"
#include "Tests/Support/LogCapture.h"
#include "Tests/Support/TempDir.h"

#include <gtest/gtest.h>

namespace GAME {
namespace {

TEST(EngineWithoutSound, InitialisesAndRunsFramesSilently) {
    Testing::TempDir dir;
    FileSystem files;
    files.AddSource(0, dir.path().string(), false, false);
    auto engine = std::make_unique<Engine>();
    gEngine = engine.get();
    {
        Testing::LogCapture log;
        ASSERT_TRUE(engine->Initialize(nullptr, RenderSettings{}, true, &files));
        EXPECT_TRUE(log.Contains("Couldn't initialize MILES Sound Device."));
        EXPECT_FALSE(log.Contains("MILES Sound Device initialized successfully."));
    }
    ASSERT_NE(engine->GetSoundManager(), nullptr);
    EXPECT_EQ(engine->GetSoundManager()->GetState(), SoundManager::State::Off);
    SoundDescriptor tone;
    EXPECT_FALSE(engine->GetSoundManager()->LoadSound("tone.wav", tone));
    for (int frame = 0; frame < 5; ++frame) {
        engine->Update(nullptr, true);
        engine->BeginFrame();
        engine->RenderAndPresent();
    }
    EXPECT_EQ(engine->GetFrameNumber(), 5u);
    EXPECT_TRUE(Jukebox::Exists());
    engine->ResetWorld();
    engine.reset();
    gEngine = nullptr;
    SetFileSystem(nullptr);
    EXPECT_EQ(GetSoundManager(), nullptr) << "the engine took its manager away";
    EXPECT_FALSE(Jukebox::Exists()) << "deleted with the engine";
}

} // namespace
} // namespace GAME
