/*
 * Runs an Engine in tool mode against a temporary folder and checks start-up and shutdown, the
 * database archive, the work of one frame, the widget pass and several small settings. The fixture
 * builds the engine and publishes it through gEngine, but leaves Initialize to each test, so that
 * the state before it can be checked too. Small helper classes count calls or run a test's
 * function from inside the engine's own passes, which makes the order of work within a frame
 * visible. A test that ends the engine early also clears gEngine; TearDown then repeats both steps
 * and clears the process-wide file system.
 */
#include "Engine/Core/Engine.h"
#include "Engine/Core/DebugOverlays.h"
#include "Engine/Core/DisplayWidget.h"
#include "Engine/Core/StatisticsDisplay.h"
#include "Engine/Effects/EffectResource.h"
#include "Engine/Entities/Entity.h"
#include "Engine/Files/FileSystem.h"
#include "Engine/Graphics/GraphicsEngine.h"
#include "Engine/Network/ConnectionManager.h"
#include "Engine/Network/NetPacket.h"
#include "Engine/Objects/ObjectManager.h"
#include "Engine/Records/LoadTable.h"
#include "Engine/Text/TextTokenizer.h"
#include "Engine/World/Region.h"
#include "Engine/World/World.h"
#include "Engine/World/WorldFrustum.h"
#include "Tests/Support/ArzFixture.h"
#include "Tests/Support/LogCapture.h"
#include "Tests/Support/ManualClock.h"
#include "Tests/Support/TempDir.h"
#include "Utility/Time/Clocks.h"

#include <gtest/gtest.h>

#include <functional>

namespace GAME {
namespace {

// Counts its own updates, so a test can tell whether a frame reached the entity once, twice or not
// at all.
class UpdateCounter : public Entity {
    GAME_DECLARE_CLASS(UpdateCounter)

public:
    void Update(int /*elapsedMs*/) override { ++updates; }
    int updates = 0;
};

} // namespace

// The forced-entity test creates its objects through ObjectManager by the string "UpdateCounter",
// which relies on this registration. The unnamed namespace is closed before it and reopened after
// it, so the macro expands directly in GAME.
GAME_REGISTER_CLASS(UpdateCounter, Entity);

namespace {

/// A layer whose handlers a test scripts.
class ScriptedWidget : public DisplayWidget {
public:
    void Update() override {
        // Counted before the script runs, so a call in which the widget removes itself is
        // included.
        ++updates;
        // Calling an empty std::function throws, so a widget without a script has to skip the
        // call.
        if (onUpdate) {
            onUpdate();
        }
    }
    void Render(GraphicsCanvas& /*canvas*/, const ScreenScale& /*scale*/) override {}
    bool HandleButtonEvent(const InputDevice::ButtonEvent& event) override {
        buttons.push_back(event.keyCode);
        return consumeButtons;
    }
    bool HandlePointerEvent(const InputDevice::PointerEvent& /*event*/, const ScreenScale& /*scale*/) override {
        ++pointers;
        return consumePointers;
    }
    int updates = 0;
    std::function<void()> onUpdate;
    std::vector<int32_t> buttons;
    int pointers = 0;
    bool consumeButtons = false;
    bool consumePointers = false;
};

/// Runs a function inside the engine frame, after the frame number has advanced.
class FrameHook : public PerFrameObject {
public:
    explicit FrameHook(std::function<void()> hook) : hook_(std::move(hook)) {}
    // The engine calls this during its update, which lets a test act at a point between the start
    // of the frame and the forced-entity pass.
    void Update(int /*elapsedMs*/) override { hook_(); }
    void Render(GraphicsCanvas& /*canvas*/, const std::array<float, 2>& /*scale*/) override {}

private:
    std::function<void()> hook_;
};

class EngineTest : public ::testing::Test {
protected:
    // The folder is still empty here, so a test that needs an archive has to write it before it
    // calls Initialize. The log name is set ahead of Initialize as well, which puts the log into
    // the temporary folder.
    void SetUp() override {
        files_.AddSource(0, dir_.path().string(), false, false);
        engine_ = std::make_unique<Engine>();
        engine_->SetLogFileName(dir_ / "log.html");
        gEngine = engine_.get();
    }
    // The engine is destroyed while gEngine and the file system are still in place, and the
    // globals are cleared afterwards. Clearing the file system matters for a test that installed a
    // local one: that object is gone once the test body returns, and the global would otherwise
    // still point at it.
    void TearDown() override {
        engine_.reset();
        gEngine = nullptr;
        SetFileSystem(nullptr);
    }
    // A failed ASSERT returns from this helper alone; the calling test carries on with its next
    // statement.
    void Initialize() { ASSERT_TRUE(engine_->Initialize(nullptr, RenderSettings{}, true, &files_)); }

    // Members are destroyed in reverse order, so the engine goes before the file system it was
    // given, and the folder goes last.
    Testing::TempDir dir_;
    FileSystem files_;
    std::unique_ptr<Engine> engine_;
};

TEST_F(EngineTest, InitialisesInToolModeWithItsServicesAndTheLogHeader) {
    Testing::LogCapture log;
    Initialize();
    Engine::Log(Engine::kLogError, "a line that the log file never sees");
    // The engine is ended before the file is read, so the comparison sees everything it wrote,
    // closing steps included. Since the whole content is compared, the error line above would show
    // up if it had reached the file.
    engine_.reset();
    gEngine = nullptr;
    EXPECT_EQ(Testing::ReadFile(dir_.path() / "log.html"), "<html>\n"
                                                           "<font size=1 face=\"Arial, Helvetica\">\n"
                                                           "<b>Oskavarden Log</b><br>\n"
                                                           "Version: 1.0.0<br>\n"
                                                           "<hr><p>\n");
    // With no database.arz in the folder the failure is logged, yet Initialize has still returned
    // true.
    EXPECT_TRUE(log.Contains("Unable to open database archive: database.arz"));
}

// The shell deletes its file system after the engine, and later code (a network link's options,
// a second game in the same process) asks for the process's file system by the global accessor.
TEST_F(EngineTest, AnEngineThatEndsWithdrawsItsFileSystemFromTheProcessButLeavesAnother) {
    Initialize();
    EXPECT_EQ(GetFileSystem(), &files_);
    engine_.reset();
    gEngine = nullptr;
    EXPECT_EQ(GetFileSystem(), nullptr);

    // The second half never calls Initialize: the engine gets files_ directly, and then the global
    // is pointed at another file system. An engine that cleared the global without comparing it
    // with its own file system would fail the last check.
    FileSystem other;
    engine_ = std::make_unique<Engine>();
    engine_->SetFileSystem(&files_);
    SetFileSystem(&other);
    engine_.reset();
    EXPECT_EQ(GetFileSystem(), &other);
}

TEST_F(EngineTest, StartsInSinglePlayerWithTheStatisticsDisplayAndAWorld) {
    Initialize();
    EXPECT_TRUE(engine_->IsToolMode());
    EXPECT_FALSE(engine_->IsSecondaryToolMode());
    EXPECT_FALSE(engine_->ReadsRecordsFromArchive());
    EXPECT_EQ(engine_->GetInputDevice(), nullptr);
    // The order is part of the check: the profile display comes first, the statistics display
    // second.
    ASSERT_EQ(engine_->GetDisplayWidgets().size(), 2u);
    EXPECT_EQ(engine_->GetDisplayWidgets()[0], engine_->GetProfileDisplay());
    EXPECT_EQ(engine_->GetDisplayWidgets()[1], engine_->GetStatisticsDisplay());
    EXPECT_NE(engine_->GetWorld(), nullptr);
    EXPECT_NE(engine_->GetConnectionManager(), nullptr);
    EXPECT_NE(engine_->GetNetworkShim(), nullptr);
    EXPECT_NE(engine_->GetNetworkEntityList(), nullptr);
    EXPECT_FALSE(engine_->IsNetworkGame());
    EXPECT_FALSE(engine_->IsServer());
    // No archive was opened, so the checksum keeps the value zero.
    EXPECT_EQ(engine_->GetDatabaseChecksum(), 0u);
    EXPECT_FALSE(IsGameTimePaused());
    EXPECT_FALSE(IsGameplayTimePaused());
    // A connection manager exists even in single player, but no packet can be created through the
    // engine in this state.
    EXPECT_EQ(engine_->CreatePacket(3), nullptr);
}

// The stored checksum is that of database.arz alone, also after a second archive joins it.
TEST_F(EngineTest, DatabaseChecksumComesFromTheMainArchiveOnly) {
    // Builds the bytes of an archive holding one record. The checksum is given by the caller and
    // stored in the trailer along with its flag, not computed from the content, so each archive
    // can carry a value that identifies it.
    auto archive = [](uint32_t checksum, const std::string& record) {
        Testing::ArzBuilder arz;
        arz.flags |= Testing::ArzBuilder::kChecksum;
        arz.trailer[1] = checksum;
        arz.Add(record, Testing::RecordBytes().Entry(2, arz.Str("Class"), {arz.Str("Object")}));
        const std::vector<uint8_t> bytes = arz.Build();
        return std::string(bytes.begin(), bytes.end());
    };
    // Both archives exist before start-up, but Initialize opens database.arz by itself; extra.arz
    // joins through ReopenDatabase.
    Testing::WriteFile(dir_.path() / "database.arz", archive(0xABCD1234, "records\\main.dbr"));
    Testing::WriteFile(dir_.path() / "extra.arz", archive(0x5555, "records\\extra.dbr"));
    Testing::LogCapture log;
    Initialize();
    EXPECT_TRUE(log.Contains("Loaded database archive: database.arz"));
    EXPECT_EQ(engine_->GetDatabaseChecksum(), 0xABCD1234u);
    EXPECT_TRUE(engine_->ReopenDatabase("extra.arz"));
    // If the second archive replaced the stored value, 0x5555 would appear here. The failed open
    // further down must leave the value alone too.
    EXPECT_EQ(engine_->GetDatabaseChecksum(), 0xABCD1234u);
    EXPECT_FALSE(engine_->ReopenDatabase("missing.arz"));
    EXPECT_TRUE(log.Contains("Unable to open database archive: missing.arz"));
    EXPECT_EQ(engine_->GetDatabaseChecksum(), 0xABCD1234u);
}

TEST_F(EngineTest, LogChannelsAreNumberedFromOne) {
    Initialize();
    EXPECT_EQ(engine_->RegisterLogChannel("Engine"), 1);
    EXPECT_EQ(engine_->RegisterLogChannel("Graphics"), 2);
    EXPECT_EQ(engine_->RegisterLogChannel("Sound"), 3);
    // Registering a known name returns its first number and uses up no new one, which is why
    // channel 4 does not exist and has an empty name.
    EXPECT_EQ(engine_->RegisterLogChannel("Engine"), 1);
    EXPECT_EQ(engine_->GetLogChannelName(3), "Sound");
    EXPECT_EQ(engine_->GetLogChannelName(4), "");
}

// The list works before Initialize. Adding 5, 5 and 9 leaves {5, 9} in the order of first
// insertion, removing the absent 77 changes nothing, and removing 5 leaves {9}.
TEST_F(EngineTest, ForcedEntityListKeepsOneEntryPerId) {
    engine_->AddForcedEntity(5);
    engine_->AddForcedEntity(5);
    engine_->AddForcedEntity(9);
    engine_->RemoveForcedEntity(77);
    EXPECT_EQ(engine_->GetForcedEntities(), (std::vector<uint32_t>{5, 9}));
    engine_->RemoveForcedEntity(5);
    EXPECT_EQ(engine_->GetForcedEntities(), std::vector<uint32_t>{9});
}

// Forced entities are updated once a frame when their level is loaded; gone ids leave the list.
TEST_F(EngineTest, ForcedEntitiesAreUpdatedOncePerFrame) {
    Initialize();
    Testing::LogCapture log;
    Region region(AABB{{0, 0, 0}, {50, 10, 50}});
    auto* placed = static_cast<UpdateCounter*>(ObjectManager::Instance().CreateObjectByClassName("UpdateCounter"));
    ASSERT_TRUE(region.AddEntity(placed, WorldCoords(&region, Coords::FromTranslation({1, 0, 1})), true));
    auto* loose = static_cast<UpdateCounter*>(ObjectManager::Instance().CreateObjectByClassName("UpdateCounter"));
    // Taken after the entity was placed, so updates that placing may cause do not disturb the
    // counts below.
    const int placedBefore = placed->updates;
    engine_->AddForcedEntity(placed->GetObjectId());
    engine_->AddForcedEntity(loose->GetObjectId());
    // No object has this id, so the lookup in the next frame yields null and the entry is dropped.
    engine_->AddForcedEntity(0x0FFFFFFE);

    engine_->Update(nullptr, false);
    EXPECT_EQ(placed->updates, placedBefore + 1);
    EXPECT_EQ(loose->updates, 0) << "no region, no update";
    EXPECT_TRUE(log.Contains("NULL object found in ForcedEntities list! Removing..."));
    // Three ids went in and only the one without an object left. The loose entity stays listed
    // although it was not updated, because its object still exists.
    EXPECT_EQ(engine_->GetForcedEntities().size(), 2u);

    // Updated earlier in the same frame: the forced pass leaves it alone.
    engine_->AddPerFrameObject(std::make_unique<FrameHook>([placed] { placed->UpdateHierarchy(0); }));
    // The hook's UpdateHierarchy call accounts for the one extra update of this frame. If the
    // forced pass updated the entity again, the count would be placedBefore + 3.
    engine_->Update(nullptr, false);
    EXPECT_EQ(placed->updates, placedBefore + 2);

    // The entity leaves the region before it is destroyed, so the region does not hold on to a
    // dead object when it goes out of scope itself.
    region.RemoveEntity(placed);
    ObjectManager::Instance().DestroyObject(placed);
    ObjectManager::Instance().DestroyObject(loose);
}

TEST_F(EngineTest, FrameUpdateCountsFramesAndSkipsStreamingWithoutARegion) {
    Initialize();
    const uint32_t before = engine_->GetFrameNumber();
    engine_->Update(nullptr, false);
    // A default frustum belongs to no region. Like the null frustum before it, it gives streaming
    // no place to load around, but both frames are still counted.
    WorldFrustum nowhere;
    engine_->Update(&nowhere, true);
    EXPECT_EQ(engine_->GetFrameNumber(), before + 2);
    EXPECT_TRUE(engine_->GetWorld()->GetLoadedRegions().empty());
}

TEST_F(EngineTest, RecordResourcesComeFromTheBaseResourceManagerWhichTheFramePurges) {
    // The purge delay is measured on this clock, so the test can step past it without waiting.
    Testing::ManualClock clock;
    LoadTable record;
    // Semicolons separate the elements of a value. This one has three: Spark at index 0, an empty
    // one at index 1 and Smoke at index 2.
    TextTokenizer tokenizer(std::string_view("effects,Effects/Spark.pfx;;Effects/Smoke.pfx,\n"));
    record.ParseText(tokenizer);
    // The null result is not remembered: the same call returns a resource once the engine has
    // started.
    EXPECT_EQ(record.GetResource("effects", 0), nullptr) << "no engine has started";

    Initialize();
    ResourceManager<EffectResource>* manager = engine_->GetResourceManager();
    ASSERT_NE(manager, nullptr);
    EXPECT_EQ(GetEffectResourceManager(), manager) << "effect entities share the engine's cache";
    Resource* spark = record.GetResource("effects", 0);
    ASSERT_NE(spark, nullptr);
    EXPECT_STREQ(spark->GetFileName(), "Effects/Spark.pfx");
    EXPECT_EQ(spark->GetManager(), manager);
    EXPECT_EQ(record.GetResource("effects", 0), spark) << "one resource per name";
    // Each successful GetResource takes a reference, even when it returns a resource already
    // loaded. Two calls for Spark make a count of 2, so it needs the two releases below before it
    // can be purged.
    EXPECT_EQ(manager->GetReferenceCount("Effects/Spark.pfx"), 2);
    EXPECT_EQ(record.GetResource("effects", 1), nullptr) << "an empty element names nothing";
    EXPECT_EQ(record.GetResource("missing", 0), nullptr);
    Resource* smoke = record.GetResource("effects", 2);
    ASSERT_NE(smoke, nullptr);
    EXPECT_STREQ(smoke->GetFileName(), "Effects/Smoke.pfx");

    manager->ReleaseResource(spark);
    manager->ReleaseResource(spark);
    engine_->Update(nullptr, false);
    EXPECT_TRUE(manager->Contains("Effects/Spark.pfx")) << "within the delay it is kept";
    // One millisecond past the delay. Spark has no references left and goes in the next frame,
    // while Smoke still has one and stays however much time passes.
    clock.Advance(BaseResourceManager::kDefaultUnloadDelayMs + 1);
    engine_->Update(nullptr, false);
    EXPECT_FALSE(manager->Contains("Effects/Spark.pfx")) << "the frame purged it";
    EXPECT_TRUE(manager->Contains("Effects/Smoke.pfx")) << "still referenced";
    manager->ReleaseResource(smoke);

    engine_.reset();
    gEngine = nullptr;
    // The global effect manager is withdrawn along with the engine, so the record's lookup is back
    // to null as it was before start-up.
    EXPECT_EQ(GetEffectResourceManager(), nullptr);
    EXPECT_EQ(record.GetResource("effects", 0), nullptr) << "the engine took its cache with it";
}

TEST_F(EngineTest, WidgetThatRemovesItselfDuringTheUpdatePassSkipsNoOther) {
    // The widgets belong to the test; the engine is handed plain pointers to them.
    ScriptedWidget first, second, third;
    engine_->AddDisplayWidget(&first);
    engine_->AddDisplayWidget(&second);
    engine_->AddDisplayWidget(&third);
    // Removing index 1 moves the third widget from index 2 to index 1. A loop that simply stepped
    // on to index 2 would end there and leave the third without its update.
    second.onUpdate = [&] { engine_->RemoveDisplayWidget(&second); };
    engine_->RenderAndPresent();
    EXPECT_EQ(first.updates, 1);
    EXPECT_EQ(second.updates, 1);
    EXPECT_EQ(third.updates, 1);
    ASSERT_EQ(engine_->GetDisplayWidgets().size(), 2u);

    // A layer before the cursor leaving during the pass does not make a later one miss it.
    third.onUpdate = [&] { engine_->RemoveDisplayWidget(&first); };
    ScriptedWidget fourth;
    engine_->AddDisplayWidget(&fourth);
    // The list is now first, third, fourth. When the third, at index 1, removes the first, the
    // fourth slides from index 2 to index 1, behind a cursor that only moves forward.
    engine_->RenderAndPresent();
    EXPECT_EQ(fourth.updates, 1);

    engine_->SetPaused(true);
    engine_->RenderAndPresent();
    EXPECT_EQ(fourth.updates, 1) << "paused: no update pass";
    engine_->SetPaused(false);
    EXPECT_FALSE(engine_->IsPaused());
    engine_->RemoveDisplayWidget(&fourth);
    // Removing a widget that is no longer listed does nothing.
    engine_->RemoveDisplayWidget(&fourth);
}

TEST_F(EngineTest, StatisticsLinesNeedTheDisplay) {
    // There is no display yet, so this line is dropped without an error and is missing from the
    // three counted below.
    engine_->PrintStatistics("%d frames", 3);
    Initialize();
    engine_->PrintStatistics("%d frames", 4);
    // Longer than a line may be: 2000 characters are cut to 1023.
    engine_->PrintStatistics("%s", std::string(2000, 'x'));
    engine_->AddStatisticsLine("bar", {0, 1, 0, 1}, 12.0f);
    const auto lines = engine_->GetStatisticsDisplay()->TakeLines();
    ASSERT_EQ(lines.size(), 3u);
    EXPECT_EQ(lines[0].text, "4 frames");
    EXPECT_EQ(lines[1].text.size(), 1023u);
    EXPECT_EQ(lines[2].barLength, 12.0f);
}

TEST_F(EngineTest, AchievementProgressIsClampedAndKeptAtItsHighestAndTheSaveSignatureIsTheDigestOfTheBytes) {
    engine_->ReportAchievementProgress("hero.first", 150.0f);
    EXPECT_EQ(engine_->GetAchievementProgress("hero.first"), 100.0f);
    // Clamped to 0, which is below the stored 100, so the stored value stays. For the name without
    // a value further down, the same report stores 0.
    engine_->ReportAchievementProgress("hero.first", -5.0f);
    EXPECT_EQ(engine_->GetAchievementProgress("hero.first"), 100.0f);
    engine_->ReportAchievementProgress("hero.second", -5.0f);
    EXPECT_EQ(engine_->GetAchievementProgress("hero.second"), 0.0f);

    // SHA-1 of "abc" and of nothing, as the standard gives them.
    const std::array<uint8_t, 20> abc = {0xa9, 0x99, 0x3e, 0x36, 0x47, 0x06, 0x81, 0x6a, 0xba, 0x3e,
                                         0x25, 0x71, 0x78, 0x50, 0xc2, 0x6c, 0x9c, 0xd0, 0xd8, 0x9d};
    EXPECT_EQ(engine_->GetSaveSignature("abc", 3), abc);
    EXPECT_NE(engine_->GetSaveSignature("abd", 3), abc);
    // A null pointer is accepted when the length is zero, and gives the digest of no bytes.
    EXPECT_EQ(engine_->GetSaveSignature(nullptr, 0)[0], 0xda);
    // The value every save carried before, taken as it stands so that old saves still load.
    EXPECT_TRUE(Engine::IsLegacySaveSignature("OSKAVARDEN-SAVE-SIG1"));
    EXPECT_FALSE(Engine::IsLegacySaveSignature("OSKAVARDEN-SAVE-SIG2"));
    // The length is passed because the digest is raw bytes without a terminating zero. It has the
    // same 20 bytes as the legacy value, so the answer depends on the content and not on the size.
    EXPECT_FALSE(Engine::IsLegacySaveSignature(std::string(reinterpret_cast<const char*>(abc.data()), 20)));
}

// Nothing here calls Initialize, so these are the values an engine has straight after
// construction.
TEST_F(EngineTest, AreaTitleAndFlags) {
    engine_->SetAreaTitle("tagTown", 0.5f);
    EXPECT_EQ(engine_->GetAreaTitle(), "tagTown");
    EXPECT_EQ(engine_->GetAreaTitleOpacity(), 0.5f);
    EXPECT_TRUE(engine_->AreTextMarkupsEnabled());
    engine_->DisableTextMarkup();
    EXPECT_FALSE(engine_->AreTextMarkupsEnabled());
    EXPECT_EQ(engine_->GetLoadingViewDistance(), 55.0f);
    EXPECT_EQ(engine_->GetViewDistance(), 35.0f);
    EXPECT_EQ(engine_->GetNetworkRelevanceDistance(), 30.0f);
    EXPECT_EQ(engine_->GetEntityActivityDistance(), 15.0f);
    EXPECT_EQ(Engine::GetVersionString(), L"1.0.0");
    EXPECT_EQ(engine_->GetDebugFontStyleName(), "Records/UI/FontStyles/WhiteArial.dbr");
}

} // namespace
} // namespace GAME
