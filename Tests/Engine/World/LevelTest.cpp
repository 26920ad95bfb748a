/*
 * Checks a Level from its bytes to its unloading: reading headers, entity records and chunks, the
 * stepwise PostLoad and Unload, per-frame updates, resource loading and rendering, and writing and
 * restoring. Levels are either read from bytes built in the test or taken empty from a region with
 * PeekLevel and filled through AddEntity. The props count or log the calls they get, and the tests
 * compare those counts. Entities live in the global ObjectManager, so most tests that create some
 * end by destroying them.
 */
#include "Engine/Level/Level.h"
#include "Engine/Core/Engine.h"
#include "Engine/Objects/ObjectManager.h"
#include "Engine/Scene/GraphicsNormalRenderer.h"
#include "Engine/World/Region.h"
#include "Tests/Engine/World/WorldFixture.h"
#include "Tests/Support/LogCapture.h"
#include "Utility/Bytes/BinaryWriter.h"

#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <limits>
#include <set>

namespace GAME::Testing {

/// A prop that counts how often a level hands it to the scene.
class RenderCounter : public TestProp {
    GAME_DECLARE_CLASS(RenderCounter)
public:
    // The base is not called: the override only counts, so nothing reaches the scene.
    void CollectRenderables(GraphicsSceneRenderer& /*scene*/, const ConvexVolume& /*planes*/) override { ++collected; }
    int collected = 0;
};

// Registration is what lets the tests create this class by its name.
GAME_REGISTER_CLASS(RenderCounter, TestProp);

/// A prop that notes its updates in a shared log and, when given a level, takes the props it was
/// handed out of that level and destroys them in its next update.
class UpdateRecorder : public TestProp {
    GAME_DECLARE_CLASS(UpdateRecorder)
public:
    void Update(int elapsedMs) override {
        // The base runs first, so the prop's own count of updates stays right.
        TestProp::Update(elapsedMs);
        // The log entry is made before anything is removed. The remover is therefore the last
        // entry if none of its victims is updated afterwards. The log pointer is not checked, so
        // it has to be set before the first update.
        log->push_back(this);
        if (level != nullptr) {
            for (Entity* victim : victims) {
                // The prop is taken out of the level first and destroyed second, so the level is
                // not left holding it.
                level->RemoveEntity(victim);
                ObjectManager::Instance().DestroyObject(victim);
            }
            // Without this the next update would remove and destroy the same props again.
            victims.clear();
        }
    }
    std::vector<Entity*>* log = nullptr;
    Level* level = nullptr;
    std::vector<Entity*> victims;
};

GAME_REGISTER_CLASS(UpdateRecorder, TestProp);

namespace {

class LevelTest : public WorldFixture {
protected:
    TestProp* MakeProp(const char* record = kPropRecord) {
        return ObjectManager::Instance().CreateObjectFromFile<TestProp>(record);
    }
    std::vector<Entity*> All(const Level& level) {
        std::vector<Entity*> all;
        level.CollectAll(all, 0);
        return all;
    }
};

TEST_F(LevelTest, HeaderOnlyLevelIsLoadedAndEmptyWithDefaultExtents) {
    Region region(AABB{{0, 0, 0}, {10, 10, 10}});
    Level level(&region);
    const std::vector<uint8_t> bytes = LevelBytes(13, {});
    ASSERT_TRUE(level.Read(bytes.data(), static_cast<uint32_t>(bytes.size()), false));
    EXPECT_TRUE(level.IsLoaded());
    EXPECT_TRUE(All(level).empty());
    // The region is only 10 in half size, yet without further chunks the level takes its default
    // of 200 by 200. The tree root is centred on that area, and its half size is 100 widened by 9
    // percent, which gives 109.
    EXPECT_EQ(level.GetSectorMap().GetWidth(), 200u);
    EXPECT_EQ(level.GetSectorMap().GetHeight(), 200u);
    EXPECT_EQ(level.GetSpace()->GetRoot()->GetCentre(), Vec3(100, 0, 100));
    EXPECT_FLOAT_EQ(level.GetSpace()->GetRoot()->GetHalfExtents().x, 109.0f);
}

TEST_F(LevelTest, RefusesBadHeaders) {
    Region region(AABB{{0, 0, 0}, {10, 10, 10}});
    // The cases are data shorter than the header, a wrong third letter, and the versions 9, 15 and
    // -3. After each refusal no tree may exist.
    for (const std::vector<uint8_t>& bytes : {std::vector<uint8_t>{'L', 'V'}, std::vector<uint8_t>{'L', 'V', 'X', 13},
                                              LevelBytes(9, {}), LevelBytes(15, {}), LevelBytes(-3, {})}) {
        Level level(&region);
        EXPECT_FALSE(level.Read(bytes.data(), static_cast<uint32_t>(bytes.size()), false));
        EXPECT_FALSE(level.IsLoaded());
        EXPECT_EQ(level.GetSpace(), nullptr);
    }
    Level level(&region);
    // A null pointer is refused even though the length given would cover a header.
    EXPECT_FALSE(level.Read(nullptr, 4, false));
}

TEST_F(LevelTest, ReadsEntityRecordsByVersionWithIdsAndLevelData) {
    Region region(AABB{{0, 0, 0}, {10, 10, 10}});
    const UniqueId id(11, 22, 33, 44);
    // Records 2 and 3 yield no entity: one record is missing, the other is not an entity. Three of
    // the five remain.
    std::vector<LevelEntity> entities = {
        {kPropRecord, At({1, 0, 1}), true, id},
        {kPropRecord, At({2, 0, 2}), false, {}},
        {"Records\\Test\\Missing.dbr", At({3, 0, 3}), false, {}},
        {kNotEntityRecord, At({4, 0, 4}), false, {}},
        {kPropRecord, At({5, 0, 5}), false, {}},
    };
    // Chunk 20: entity 4 gets 77, entity 0 gets 55; indices -1, 2 (no entity) and 9 are skipped.
    Bytes levelData;
    // Each entry is an index, a length and that many bytes, so an entry without a target can be
    // stepped over. Indices count the records in the file, not the entities made: the prop at (5,
    // 0, 5) is the third entity created but still answers to index 4.
    levelData.I32(4).I32(4).U32(77).I32(-1).I32(4).U32(1).I32(2).I32(4).U32(2).I32(9).I32(4).U32(3);
    levelData.I32(0).I32(4).U32(55);
    Bytes extra;
    extra.Chunk(20, levelData.data);

    for (int version : {11, 12}) {
        const std::vector<uint8_t> bytes = LevelBytes(version, entities, extra.data);
        Level level(&region);
        LogCapture log;
        ASSERT_TRUE(level.Read(bytes.data(), static_cast<uint32_t>(bytes.size()), false)) << version;
        std::vector<Entity*> all = All(level);
        ASSERT_EQ(all.size(), 3u) << version;
        TestProp* first = nullptr;
        TestProp* last = nullptr;
        for (Entity* e : all) {
            auto* prop = static_cast<TestProp*>(e);
            EXPECT_EQ(e->GetRegion(), &region);
            // The props are told apart by position, so the test does not depend on the order in
            // which CollectAll returns them.
            const Vec3 p = e->GetCoords().GetOrigin().GetRegionPosition();
            if (p == Vec3(1, 0, 1)) {
                first = prop;
            } else if (p == Vec3(5, 0, 5)) {
                last = prop;
            }
        }
        ASSERT_NE(first, nullptr);
        ASSERT_NE(last, nullptr);
        EXPECT_EQ(first->levelData, 55u);
        EXPECT_EQ(last->levelData, 77u);
        // Only version 12 carries the id here. With version 11 the same entity list has to read
        // correctly without it.
        EXPECT_EQ(first->HasUniqueId(), version == 12);
        if (version == 12) {
            EXPECT_EQ(first->GetUniqueId(), id);
        }
        level.DestroyEntities(-1);
    }
}

TEST_F(LevelTest, NonFiniteRecordsAreSkippedAndTruncatedChunksStopTheRead) {
    Region region(AABB{{0, 0, 0}, {10, 10, 10}});
    Coords bad = At({1, 0, 1});
    // One bad component is enough to drop the record. It also has an id, which the reader still
    // has to consume, or the next record would start at the wrong byte.
    bad.row1.y = std::numeric_limits<float>::quiet_NaN();
    std::vector<LevelEntity> entities = {{kPropRecord, bad, true, UniqueId(1, 1, 1, 1)},
                                         {kPropRecord, At({2, 0, 2}), false, {}}};
    // A chunk claiming more than the data holds comes after the entities.
    Bytes extra;
    // The chunk claims 1000 bytes and only 4 follow. The read stops there but still succeeds,
    // keeping what came before.
    extra.U32(77).U32(1000).U32(0);
    const std::vector<uint8_t> bytes = LevelBytes(12, entities, extra.data);
    LogCapture log;
    Level level(&region);
    ASSERT_TRUE(level.Read(bytes.data(), static_cast<uint32_t>(bytes.size()), false));
    EXPECT_TRUE(log.Contains("Entity 'Records\\Test\\Prop.dbr' has non-finite coords, skipping"));
    EXPECT_TRUE(log.Contains("Level file truncated prematurely"));
    ASSERT_EQ(All(level).size(), 1u) << "the record after the bad one is read from the right place";
    EXPECT_EQ(All(level)[0]->GetCoords().GetOrigin().GetRegionPosition(), Vec3(2, 0, 2));
    level.DestroyEntities(-1);

    // A negative chunk size is too large as well; the level is still built.
    Bytes negative;
    negative.U32(5).I32(-8);
    const std::vector<uint8_t> neg = LevelBytes(13, {}, negative.data);
    Level other(&region);
    EXPECT_TRUE(other.Read(neg.data(), static_cast<uint32_t>(neg.size()), false));
    EXPECT_TRUE(other.IsLoaded());
}

TEST_F(LevelTest, RestoringDropsEntitiesThatKeepLevelState) {
    Region region(AABB{{0, 0, 0}, {10, 10, 10}});
    std::vector<LevelEntity> entities = {{kKeeperRecord, At({1, 0, 1}), false, {}},
                                         {kPropRecord, At({2, 0, 2}), false, {}}};
    const std::vector<uint8_t> bytes = LevelBytes(13, entities);
    Level fresh(&region);
    ASSERT_TRUE(fresh.Read(bytes.data(), static_cast<uint32_t>(bytes.size()), false));
    EXPECT_EQ(All(fresh).size(), 2u);
    fresh.DestroyEntities(-1);
    Level restoring(&region);
    // The last argument says that saved state will follow. Entities that keep level state are left
    // out, because RestoreState creates them from their own records and they would otherwise exist
    // twice.
    ASSERT_TRUE(restoring.Read(bytes.data(), static_cast<uint32_t>(bytes.size()), true));
    ASSERT_EQ(All(restoring).size(), 1u);
    EXPECT_EQ(All(restoring)[0]->GetObjectNameString(), kPropRecord);
    restoring.DestroyEntities(-1);
}

TEST_F(LevelTest, IncrementalUnloadDestroysEightEntitiesAStep) {
    Region region(AABB{{0, 0, 0}, {50, 10, 50}});
    Level* level = region.PeekLevel();
    for (int i = 0; i < 20; ++i) {
        ASSERT_TRUE(level->AddEntity(MakeProp(), At({float(i) * 2 - 20, 0, 0})));
    }
    EXPECT_EQ(level->GetEntityCount(), 20u);
    // Taken after the props exist, so the count must fall by exactly 20.
    const size_t before = ObjectManager::Instance().GetObjectCount();
    std::vector<bool> answers;
    std::vector<size_t> counts;
    for (int call = 0; call < 6; ++call) {
        answers.push_back(level->Unload(true));
        counts.push_back(level->GetEntityCount());
    }
    // The first three calls destroy 8, 8 and 4 entities, leaving 12, 4 and 0. Three more calls
    // finish the unload, and only the last one answers true. A caller has to go on calling after
    // the entities are gone.
    EXPECT_EQ(answers, (std::vector<bool>{false, false, false, false, false, true}));
    EXPECT_EQ(counts, (std::vector<size_t>{12, 4, 0, 0, 0, 0}));
    EXPECT_EQ(ObjectManager::Instance().GetObjectCount(), before - 20);
    EXPECT_FALSE(level->IsLoaded());
    EXPECT_TRUE(level->Unload(true)) << "a level that is not loaded answers true at once";
}

TEST_F(LevelTest, PostLoadRunsItsStepsOnceAndAnnouncesEntities) {
    Region region(AABB{{0, 0, 0}, {10, 10, 10}});
    Level level(&region);
    const std::vector<uint8_t> bytes = LevelBytes(13, {{kPropRecord, At({1, 0, 1}), false, {}}});
    ASSERT_TRUE(level.Read(bytes.data(), static_cast<uint32_t>(bytes.size()), false));
    EXPECT_FALSE(level.IsReady());
    int calls = 0;
    // Only the false answers are counted; the fifth call returns true and ends the loop.
    while (!level.PostLoad(true)) {
        ++calls;
    }
    EXPECT_EQ(calls, 4) << "steps 0 to 3, then step 4 sets ready";
    // Once ready, a further call answers true at once.
    EXPECT_TRUE(level.PostLoad(false));
    level.DestroyEntities(-1);
}

TEST_F(LevelTest, SizeChangesAboveOneUnitRelocateTheEntity) {
    Region region(AABB{{0, 0, 0}, {100, 10, 100}});
    Level* level = region.PeekLevel();
    // The growths lie on either side of the limit of one unit: the half size goes from 0.1 to 1.0,
    // or to 1.2.
    for (float growth : {0.9f, 1.1f}) {
        TestProp* prop = MakeProp();
        prop->half = {0.1f, 0.1f, 0.1f};
        ASSERT_TRUE(level->AddEntity(prop, At({30, 0, 30})));
        SpaceNode<Entity>* node = prop->GetSpaceNode();
        const int depth = node->GetDepth();
        // The prop grows during its own update, so the level has to compare the bounds from before
        // and after that call.
        prop->growBy = growth;
        level->UpdateEntity(prop, 16);
        EXPECT_FLOAT_EQ(prop->GetBounds(false).half.x, 0.1f + growth);
        if (growth < 1.0f) {
            EXPECT_EQ(prop->GetSpaceNode(), node) << "a change of 0.9 leaves it where it is";
        } else {
            // A larger box belongs in a larger node, and larger nodes sit nearer the root, at a
            // smaller depth.
            EXPECT_LT(prop->GetSpaceNode()->GetDepth(), depth) << "a change of 1.1 relocates it";
        }
        level->RemoveEntity(prop);
        ObjectManager::Instance().DestroyObject(prop);
    }
}

TEST_F(LevelTest, EntityUpdateReachesTheWidenedViewOnceAndSkipsWhatAnEarlierUpdateTookAway) {
    Region region(AABB{{0, 0, 0}, {100, 10, 100}});
    Level* level = region.PeekLevel();
    std::vector<Entity*> log;
    // Boxes of half a unit: x up to 14 lies within 15 units of the view (x <= 0), x = 16 beyond.
    const std::vector<float> xs{-60, -45, -30, -20, -10, -5, -1, 0, 4, 9, 14, 16};
    std::vector<UpdateRecorder*> props;
    for (float x : xs) {
        auto* prop = static_cast<UpdateRecorder*>(ObjectManager::Instance().CreateObjectByClassName("UpdateRecorder"));
        ASSERT_NE(prop, nullptr);
        prop->log = &log;
        ASSERT_TRUE(level->AddEntity(prop, At({x, 0, 10})));
        props.push_back(prop);
    }
    ConvexVolume view;
    view.SetPlaneCount(1);
    // A point is inside when normal · p + distance is not negative; here that is −x ≥ 0, the half
    // space up to x = 0.
    view.SetPlane(0, Plane({-1, 0, 0}, 0.0f));

    level->UpdateEntities(&view, 1, 16);
    // Leaves out the last prop: at x = 16 its box begins at 15.5, just past the 15 units of
    // widening.
    const std::set<Entity*> inView(props.begin(), props.end() - 1);
    EXPECT_EQ(log.size(), inView.size()) << "each entity in the widened view once";
    // The sizes matched above, so equal sets mean that nobody was missed and nobody was updated
    // twice.
    EXPECT_EQ(std::set<Entity*>(log.begin(), log.end()), inView);
    EXPECT_EQ(props.back()->updates, 0);

    // The prop in the middle takes all the others away when its turn comes: those after it in
    // the walk, which the walk has already looked ahead to, are not updated again.
    UpdateRecorder* remover = props[6];
    remover->level = level;
    for (UpdateRecorder* prop : props) {
        if (prop != remover) {
            remover->victims.push_back(prop);
        }
    }
    log.clear();
    level->UpdateEntities(&view, 1, 16);
    ASSERT_FALSE(log.empty());
    EXPECT_EQ(log.back(), remover) << "nothing taken out of the world is updated after its removal";
    // A set drops repeats, so equal sizes show that no prop was logged twice in this update.
    EXPECT_EQ(std::set<Entity*>(log.begin(), log.end()).size(), log.size());
    // The props are read here after DestroyObject, so nothing that deletes pending objects may run
    // before this loop.
    for (UpdateRecorder* prop : props) {
        if (prop != remover) {
            EXPECT_FALSE(prop->IsInWorld());
        }
    }
    level->DestroyEntities(-1);
}

TEST_F(LevelTest, NetworkUpdateListHoldsEachEntityOnce) {
    Region region(AABB{{0, 0, 0}, {10, 10, 10}});
    Level* level = region.PeekLevel();
    TestProp* a = MakeProp();
    TestProp* b = MakeProp();
    level->AddToNetworkUpdateList(a);
    level->AddToNetworkUpdateList(b);
    level->AddToNetworkUpdateList(a);
    // The list keeps the order of insertion, and adding a again does not move it to the back.
    EXPECT_EQ(level->GetNetworkUpdateList(), (std::vector<Entity*>{a, b}));
    level->RemoveFromNetworkUpdateList(a);
    EXPECT_FALSE(level->IsInNetworkUpdateList(a));
    EXPECT_TRUE(level->IsInNetworkUpdateList(b));
}

TEST_F(LevelTest, ResourceLoadsServeOneSliceOfIdsPerCall) {
    Region region(AABB{{0, 0, 0}, {100, 10, 100}});
    Level* level = region.PeekLevel();
    std::vector<TestProp*> props;
    for (int i = 0; i < 30; ++i) {
        props.push_back(MakeProp());
        level->AddEntity(props.back(), At({float(i) * 3 - 45, 0, 0}));
    }
    // The planes of the region's own box hold every prop, as they stand between x −45 and 42.
    const ConvexVolume everything = region.GetBoxPlanes();
    level->QueueResourceLoads(&everything, 1, false);
    for (TestProp* p : props) {
        // A fresh level starts with the slice of ids that divide by 10: id 120 is served now,
        // while 123 waits for a later call. All props are marked as in view, whether or not it is
        // their turn.
        EXPECT_EQ(p->preloads, p->GetObjectId() % 10 == 0 ? 1 : 0);
        EXPECT_TRUE(p->IsInViewThisFrame());
    }
    // Nine more calls complete the round of ten, so each remainder from 0 to 9 has had its turn
    // once.
    for (int call = 1; call < 10; ++call) {
        level->QueueResourceLoads(&everything, 1, false);
    }
    for (TestProp* p : props) {
        EXPECT_EQ(p->preloads, 1) << "each entity served once in ten calls";
    }
    // With the last argument true the slices are ignored, and one call serves everybody.
    level->QueueResourceLoads(&everything, 1, true);
    for (TestProp* p : props) {
        EXPECT_EQ(p->preloads, 2);
    }
    level->DestroyEntities(-1);
}

TEST_F(LevelTest, WrittenLevelReadsBackWithItsEntitiesIdsAndLevelData) {
    Region region(AABB{{0, 0, 0}, {40, 10, 40}});
    Level* level = region.PeekLevel();
    TestProp* prop = MakeProp();
    prop->levelData = 9;
    level->AddEntity(prop, At({3, 1, 4}));
    // The id is set after the prop has joined the level, so writing has to take it from the entity
    // as it is at that moment.
    prop->SetUniqueId(UniqueId(7, 8, 9, 10));
    level->AddEntity(MakeProp(kKeeperRecord), At({-5, 0, 2}));
    ASSERT_TRUE(level->Write("written.lvl", false));
    const std::string text = ReadFile(dir_.path() / "written.lvl");
    ASSERT_GE(text.size(), 4u);
    // The file starts with the three letters and the version, 13, in one byte.
    EXPECT_EQ(text.substr(0, 4), std::string("LVL\x0d", 4));

    Level copy(&region);
    ASSERT_TRUE(copy.Load("written.lvl", false));
    std::vector<Entity*> all = All(copy);
    // The keeper is read back too, because this load is not a restoring one.
    ASSERT_EQ(all.size(), 2u);
    bool sawProp = false;
    for (Entity* e : all) {
        if (e->GetObjectNameString() == kPropRecord) {
            sawProp = true;
            EXPECT_EQ(e->GetCoords().GetOrigin().GetRegionPosition(), Vec3(3, 1, 4));
            EXPECT_EQ(static_cast<TestProp*>(e)->levelData, 9u);
            EXPECT_EQ(e->GetUniqueId(), UniqueId(7, 8, 9, 10));
        }
    }
    // Without this the test would pass even if no prop had come back, since the checks in the loop
    // would not run.
    EXPECT_TRUE(sawProp);
    copy.DestroyEntities(-1);
    level->DestroyEntities(-1);
}

TEST_F(LevelTest, RestoreSkipsARecordThatCannotBeMadeAndAnUnknownChunk) {
    auto record = [](Bytes& b, const std::string& name, uint32_t id, Vec3 p, uint32_t hitPoints) {
        // The 4 is the length of the data behind it, here just the hit points. It lets the reader
        // step over the data of a record whose entity cannot be created.
        b.Str(name).U32(id).Coords(Coords::FromTranslation(p)).U32(0).U32(4).U32(hitPoints);
    };
    Bytes records;
    record(records, kKeeperRecord, 501, {1, 0, 1}, 33);
    record(records, "Records\\Test\\Gone.dbr", 502, {2, 0, 2}, 99);
    record(records, kKeeperRecord, 503, {3, 0, 3}, 44);
    Bytes buffer;
    // The unknown chunk comes first, so the records are reached only if it is skipped by its size.
    buffer.Chunk(9, {1, 2, 3}).Chunk(5, records.data);

    Region region(AABB{{0, 0, 0}, {10, 10, 10}});
    Level* level = region.PeekLevel();
    LogCapture log;
    // One failed record makes the whole answer false, though the others are still restored. False
    // therefore does not mean that nothing was changed.
    EXPECT_FALSE(level->RestoreState(buffer.data.data(), static_cast<uint32_t>(buffer.Size())));
    EXPECT_TRUE(log.Contains("Failed to create entity 'Records\\Test\\Gone.dbr' while restoring level state"));
    // Restored entities come back under the object ids stored with them, so they can be looked up
    // by number.
    auto* first = ObjectManager::Instance().GetObject<TestKeeper>(501);
    auto* third = ObjectManager::Instance().GetObject<TestKeeper>(503);
    ASSERT_NE(first, nullptr);
    ASSERT_NE(third, nullptr) << "the record after the failing one is restored";
    EXPECT_EQ(first->hitPoints, 33u);
    EXPECT_EQ(third->hitPoints, 44u);
    EXPECT_TRUE(third->IsRestoredFromLevelState());
    EXPECT_EQ(third->GetCoords().GetOrigin().GetRegionPosition(), Vec3(3, 0, 3));
    EXPECT_EQ(level->GetEntityCount(), 2u);

    // Saved again, the state holds both with their lengths and reads back the same.
    BinaryWriter saved(1024);
    ASSERT_TRUE(level->SaveState(&saved));
    level->DestroyEntities(-1);
    // The old keepers must really be deleted before the next restore, because it creates objects
    // with the same ids 501 and 503.
    ObjectManager::Instance().DestroyPendingObjects(ObjectManager::kDestroyAll);
    // True this time: the failing record never became an entity, so it was not saved.
    EXPECT_TRUE(level->RestoreState(saved.GetData(), saved.GetSize()));
    EXPECT_EQ(ObjectManager::Instance().GetObject<TestKeeper>(503)->hitPoints, 44u);
    EXPECT_FALSE(level->SaveState(nullptr));
    level->DestroyEntities(-1);
}

TEST_F(LevelTest, BoundsWithoutGroundAreTheTreeRootOrTheDefault) {
    Region region(AABB{{0, 0, 0}, {10, 10, 10}});
    Level empty(&region);
    // This level was never read and has no tree, so it answers with the default of 100 each way.
    EXPECT_EQ(empty.GetBounds().center, Vec3(0, 0, 0));
    EXPECT_EQ(empty.GetBounds().half, Vec3(100, 100, 100));
    // A region's own level has a tree from the start: 10 widened by 9 percent is 10.9.
    EXPECT_FLOAT_EQ(region.PeekLevel()->GetBounds().half.x, 10.9f);
}

TEST_F(LevelTest, TheEnginesRenderFilterKeepsWhatItRejectsOutOfTheScene) {
    class OnlyNamed : public IFilterFunction {
    public:
        explicit OnlyNamed(const Entity* kept) : kept_(kept) {}
        // Entities are compared by address, so an equal prop of the same class is still rejected.
        bool Accept(Entity& entity) const override { return &entity == kept_; }

    private:
        const Entity* kept_;
    };
    Region region(AABB{{0, 0, 0}, {100, 10, 100}});
    Level* level = region.PeekLevel();
    std::array<RenderCounter*, 2> props{};
    for (size_t i = 0; i < props.size(); ++i) {
        props[i] = static_cast<RenderCounter*>(ObjectManager::Instance().CreateObjectByClassName("RenderCounter"));
        ASSERT_NE(props[i], nullptr);
        ASSERT_TRUE(level->AddEntity(props[i], At({20.0f + 10.0f * static_cast<float>(i), 0, 20})));
    }
    ConvexVolume everything;
    everything.SetPlaneCount(1);
    // With the same sign rule as above this keeps everything with y ≥ −1000, so only the filter
    // can leave a prop out.
    everything.SetPlane(0, Plane({0, 1, 0}, 1000.0f));
    GraphicsNormalRenderer scene;

    level->CollectRenderables(scene, everything, nullptr);
    EXPECT_EQ(props[0]->collected, 1);
    EXPECT_EQ(props[1]->collected, 1) << "without a filter every entity in view is handed on";

    OnlyNamed filter(props[0]);
    engine_->SetRenderFilter(&filter);
    level->CollectRenderables(scene, everything, nullptr);
    // The engine holds a pointer to a local object, so it has to be cleared before the filter goes
    // out of scope, and before other tests use the engine.
    engine_->SetRenderFilter(nullptr);
    EXPECT_EQ(props[0]->collected, 2);
    EXPECT_EQ(props[1]->collected, 1) << "the rejected entity is skipped";

    for (RenderCounter* prop : props) {
        level->RemoveEntity(prop);
        ObjectManager::Instance().DestroyObject(prop);
    }
}

} // namespace
} // namespace GAME::Testing
