// A character's sound packs over the loopback sound manager.
#include "Engine/Graphics/GraphicsEngine.h"
#include "Engine/Resources/ResourceLoader.h"
#include "Engine/Sound/SoundPak.h"
#include "Engine/World/Region.h"
#include "Game/Characters/Character.h"
#include "Game/Rules/GameEngine.h"
#include "Tests/Engine/Sound/SoundRecordsFixture.h"
#include "Tests/Support/LogCapture.h"

namespace GAME::Testing {
namespace {

// Adds a graphics engine, a region and a few ready-made records to the sound fixture, and keeps
// the characters it places so that they can be destroyed first at the end.
class CharacterSoundTest : public SoundRecordsTest {
protected:
    void SetUp() override {
        SoundRecordsTest::SetUp();
        // The engine keeps company with the loader passed here, so loader_ is declared before
        // graphics_ and is destroyed after it.
        ASSERT_TRUE(graphics_.Initialize(nullptr, RenderSettings{}, &loader_));
        WriteTone(folder(), "step.wav", 441.0, 0.3);
        Record("run.dbr", "Class,SoundPak,\nsoundName1,step.wav,\nvolume,1,\nfallOff,10,\n");
        // A valid record of the wrong class, used to show that a sound key accepts nothing but a
        // sound pack.
        Record("notapak.dbr", "Class,Character,\n");
        // This path is the one a character falls back on for its splash sound when its record
        // names none.
        Record("records/sounds/soundpak/bodyfalls/fallmdgoopak.dbr",
               "Class,SoundPak,\nsoundName1,step.wav,\nvolume,1,\nfallOff,10,\n");
        sound().SetListenerPosition(WorldVec3(&region_, {0, 0, 0}));
    }
    void TearDown() override {
        // Characters go before the base fixture is torn down, while the object manager and the
        // sound side they use are still there.
        for (Character* character : made_) {
            ObjectManager::Instance().DestroyObject(character);
        }
        SoundRecordsTest::TearDown();
    }
    Character* Place(const std::string& name, const std::string& lines) {
        Record(name, "Class,Character,\n" + lines);
        auto* character = Make<Character>(name);
        EXPECT_NE(character, nullptr);
        made_.push_back(character);
        // One unit from the listener at the origin, well inside the falloff of 10 that the packs
        // are written with.
        character->SetCoords(WorldCoords(WorldVec3(&region_, {1, 0, 0})));
        return character;
    }

    ResourceLoader loader_;
    GraphicsEngine graphics_;
    Region region_{AABB{{-500, -500, -500}, {500, 500, 500}}};
    std::vector<Character*> made_;
};

TEST_F(CharacterSoundTest, SoundKeysMakePacksAndOtherRecordsAreDropped) {
    Character* character = Place("runner.dbr", "loopingRunningSound,run.dbr,\nattackSound,notapak.dbr,\n");
    EXPECT_NE(character->GetSoundPak(CharacterSound::LoopingRunning), nullptr);
    // The record exists but is no sound pack, so the slot ends up null, just like the stun slot
    // whose key is missing.
    EXPECT_EQ(character->GetSoundPak(CharacterSound::Attack), nullptr);
    EXPECT_EQ(character->GetSoundPak(CharacterSound::Stun), nullptr);
    // Without the key the splash is the default body-fall pack.
    EXPECT_NE(character->GetSoundPak(CharacterSound::Splash), nullptr);
    EXPECT_EQ(character->GetRunningSoundFadeTime(), 500);
}

TEST_F(CharacterSoundTest, TheRunningSoundStartsOnceAndFadesWhenTheMoveEnds) {
    Character* character = Place("runner.dbr", "loopingRunningSound,run.dbr,\nloopingRunningSoundFadeTime,100,\n");
    SoundPak* pack = character->GetSoundPak(CharacterSound::LoopingRunning);
    ASSERT_NE(pack, nullptr);
    // Fetching the data beforehand has the tone loaded when the run sound starts, so the short
    // first render already finds it playing.
    pack->GetSound(0).resource->GetData(true);
    character->StartRunSound();
    Render(32);
    ASSERT_TRUE(pack->IsPlaying());
    const int32_t first = pack->GetLastSoundId();
    character->StartRunSound();
    // An unchanged sound id shows that the second start did not begin another sound on top of the
    // running one.
    EXPECT_EQ(pack->GetLastSoundId(), first);
    Render(400); // it loops past the tone's length
    EXPECT_TRUE(pack->IsPlaying());
    character->StopRunSound();
    // The record sets a fade of 100 ms, so 400 ms leave ample time for the sound to die away and
    // end.
    Render(400);
    EXPECT_FALSE(pack->IsPlaying());
}

TEST_F(CharacterSoundTest, NetSoundsPlayByTheirIndexAndReportWhatIsNotListed) {
    Character* character = Place("noisy.dbr", "loopingRunningSound,run.dbr,\n");
    SoundPak* pack = character->GetSoundPak(CharacterSound::LoopingRunning);
    ASSERT_NE(pack, nullptr);
    LogCapture log;
    // The pack belongs to the character but has not been added as a net sound yet, so the call is
    // logged and nothing else is expected.
    character->PlayNetSound(pack);
    EXPECT_TRUE(log.Contains("noisy.dbr attempted to play an invalid Net Sound."));
    character->AddNetSound(0);
    character->AddNetSound(pack->GetObjectId());
    // At most two ids have been added by now, so index 5 lies past the end of the list.
    character->PlayNetSoundByIndex(5);
    EXPECT_TRUE(log.Contains("noisy.dbr received config cmd to play an invalid Net Sound."));
    pack->GetSound(0).resource->GetData(true);
    // The same call as the one refused above; adding the pack's id is what makes it play.
    character->PlayNetSound(pack);
    Render(32);
    EXPECT_TRUE(pack->IsPlaying());
}

TEST_F(CharacterSoundTest, AnAbsorbEffectSoundsOncePerAttackWhileEnabled) {
    // Written before the game engine is created, and the character is made while that engine
    // exists, since the absorb sounds come from the rules' record. Ending the engine afterwards
    // shows that the character can play them without it.
    Record("records/game/gameengine.dbr", "Class,GameEngine,\nabsFireFxSound,run.dbr,\n");
    CreateGameEngine();
    Character* character = Place("absorber.dbr", "");
    DestroyGameEngine();
    ObjectManager& objects = ObjectManager::Instance();
    SoundPak* pack = nullptr;
    // The character offers no access to its absorb packs, so the pack is looked up among the live
    // objects by the name of its record. The search starts at id 1 and stops at the first match.
    for (uint32_t id = 1; id < 200 && pack == nullptr; ++id) {
        if (auto* candidate = objects.GetObject<SoundPak>(id);
            candidate != nullptr && candidate->GetObjectNameString() == "run.dbr") {
            pack = candidate;
        }
    }
    ASSERT_NE(pack, nullptr);
    pack->GetSound(0).resource->GetData(true);
    character->PlayAbsorbFx(6); // outside an attack
    Render(32);
    EXPECT_FALSE(pack->IsPlaying());

    character->EnableAbsorbFx();
    character->PlayAbsorbFx(6);
    Render(32);
    EXPECT_TRUE(pack->IsPlaying());
    // Silencing the pack first makes a wrong repeat audible: if the second fire hit played, the
    // pack would be playing again at the next check.
    pack->StopAll();
    character->PlayAbsorbFx(6); // a second fire hit of the same attack
    character->PlayAbsorbFx(7); // no poison absorb effect
    Render(32);
    EXPECT_FALSE(pack->IsPlaying());
    character->DisableAbsorbFx();
    // Going through disable and enable clears the note that fire has already sounded, so type 6
    // plays once more.
    character->EnableAbsorbFx(); // the next attack
    character->PlayAbsorbFx(6);
    Render(32);
    EXPECT_TRUE(pack->IsPlaying());
}

} // namespace
} // namespace GAME::Testing
