// A machine without sound output: the audio library is offered no output backend, so opening the
// device fails, and the sound manager stays silent while everything else goes on.
#include "Engine/Resources/ResourceLoader.h"
#include "Engine/Sound/SoundManager.h"
#include "Tests/Support/GameFolder.h"
#include "Tests/Support/LogCapture.h"
#include "Tests/Support/SoundFixture.h"

#include <gtest/gtest.h>

#include <cstdlib>

namespace GAME {
namespace {

// Before the audio library first runs in this program.
[[maybe_unused]] const int gNoBackend = setenv("ALSOFT_DRIVERS", "no-such-output", 1);

TEST(NoSoundDevice, TheManagerStaysSilentAndEveryCallIsHarmless) {
    Testing::GameFolder folder;
    Testing::WriteTone(folder, "tone.wav", 441.0, 0.5);
    ResourceLoader loader;
    SoundManager manager(&loader);
    Testing::LogCapture log;
    EXPECT_FALSE(manager.Initialize());
    EXPECT_TRUE(log.Contains("FMOD: Couldn't create system !"));
    EXPECT_EQ(manager.GetState(), SoundManager::State::Off);

    SoundDescriptor d;
    EXPECT_FALSE(manager.LoadSound("tone.wav", d));
    EXPECT_FALSE(manager.Play(d, true));
    EXPECT_FALSE(manager.Play3D(d, true));
    manager.Stop(d);
    manager.FadeOut(d.id, 100, 0, true);
    manager.PauseAll();
    manager.ResumeAll();
    manager.StopAll();
    manager.Update(16);
    EXPECT_FALSE(manager.IsPlaying(d));
}

} // namespace
} // namespace GAME
