/*
 * Plays animations of 10, 20 and 30 frames on a real actor to pin how the kinds (single, pool,
 * selected), the set that holds them by number, and the record reader behave. The fixture writes
 * the files to a game folder, starts the graphics engine without a window and creates the actor. A
 * test then loads a kind, plays it on the actor and compares what the kind reports with what
 * channel 0 of the actor's mesh instance is playing. The files run at 10 frames a second, so at
 * speed 1 they last 1, 2 and 3 seconds, and the expected lengths follow from that.
 */
#include "Engine/Animation/Animation.h"
#include "Engine/Animation/AnimationSet.h"
#include "Engine/Animation/GraphicsAnim.h"
#include "Engine/Entities/Actor.h"
#include "Engine/Graphics/GraphicsEngine.h"
#include "Engine/Meshes/GraphicsMeshInstance.h"
#include "Engine/Objects/ObjectManager.h"
#include "Engine/Records/TableDepot.h"
#include "Engine/Resources/ResourceLoader.h"
#include "Tests/Support/AnimationFile.h"
#include "Tests/Support/ByteBuilder.h"
#include "Tests/Support/Engine/ProcessEngine.h"
#include "Tests/Support/GameFolder.h"
#include "Tests/Support/LogCapture.h"
#include "Utility/Random/CRandom.h"

#include <gtest/gtest.h>

#include <string>

namespace GAME::Testing {
namespace {

class AnimationKindsTest : public ::testing::Test {
protected:
    // The object manager is a singleton, so one left by an earlier test is dropped before anything
    // here uses it. Graphics and the animation files have to be ready before the actor is created
    // and plays them.
    void SetUp() override {
        ObjectManager::DeleteInstance();
        ASSERT_TRUE(graphics_.Initialize(nullptr, RenderSettings{}, &loader_));
        folder_.Write("anims/one.anm", AnimFile(10));
        folder_.Write("anims/two.anm", AnimFile(20));
        folder_.Write("anims/three.anm", AnimFile(30));
        ObjectManager::Instance().GetTableDepot().SetReadsFromArchive(false);
        actor_ = static_cast<Actor*>(ObjectManager::Instance().CreateObjectByClassName("Actor"));
        ASSERT_NE(actor_, nullptr);
    }
    // The actor goes first, and the pending destruction is carried out at once, while the graphics
    // engine and loader it uses still exist: as members of the fixture they are destroyed only
    // after TearDown.
    void TearDown() override {
        ObjectManager::Instance().DestroyObject(actor_);
        ObjectManager::Instance().DestroyPendingObjects(ObjectManager::kDestroyAll);
        ObjectManager::DeleteInstance();
    }
    GraphicsAnim* Playing() { return actor_->GetMeshInstance()->GetAnimationChannel(0).GetCurrentAnimation(); }
    const AnimationSegment& Segment() { return actor_->GetMeshInstance()->GetAnimationChannel(0).GetCurrent(); }

    ProcessEngine engine_;
    GameFolder folder_;
    ResourceLoader loader_;
    GraphicsEngine graphics_;
    Actor* actor_ = nullptr;
    const Md5Digest noKey_{};
};

// Loading again does not replace the animation: the frame count stays 10, not 20. The caller's
// speed multiplies the loaded one, so 2 times 1.5 gives 3, and SetSpeed(4) later gives 8 rather
// than 12.
TEST_F(AnimationKindsTest, SingleKindsKeepTheFirstLoadAndRepeatUntilTheLastEnd) {
    Animation single;
    single.Load("anims/one.anm", "", 2.0f, 0.0f);
    single.Load("anims/two.anm", "", 1.0f, 0.0f);
    EXPECT_EQ(single.GetFrameCount(), 10u);
    EXPECT_FLOAT_EQ(single.GetLength(), 0.5f); // 1 s at speed 2
    ASSERT_TRUE(single.Play(*actor_, noKey_, false, 3, 1.5f));
    EXPECT_EQ(Playing(), single.GetGraphicsAnim());
    EXPECT_TRUE(Segment().loop); // repeats ask the channel to loop
    EXPECT_FLOAT_EQ(Segment().speed, 3.0f);
    // Three plays mean two restarts: the end event answers true twice and then false. The "Hit"
    // between them answers false without using up a repeat.
    EXPECT_TRUE(single.OnEndEvent(GetAnimationEndKey()));
    EXPECT_FALSE(single.OnEndEvent(HashName("Hit")));
    EXPECT_TRUE(single.OnEndEvent(GetAnimationEndKey()));
    EXPECT_FALSE(single.OnEndEvent(GetAnimationEndKey()));
    ASSERT_TRUE(single.Play(*actor_, noKey_, true, 0, 1.0f));
    EXPECT_FALSE(single.OnEndEvent(GetAnimationEndKey()));
    single.SetSpeed(*actor_, 4.0f);
    EXPECT_FLOAT_EQ(Segment().speed, 8.0f);
}

// The reported length is the plain mean of the members, (1 + 2 + 3) / 3 = 2 s, although the
// weights 100, 0 and 0 let only the first be chosen.
TEST_F(AnimationKindsTest, PoolsChooseByWeightAndReportTheMeanLength) {
    AnimationPool firstOnly;
    firstOnly.Load("anims/one.anm", "", 1.0f, 100.0f);
    firstOnly.Load("anims/two.anm", "", 1.0f, 0.0f);
    firstOnly.Load("anims/three.anm", "", 1.0f, 0.0f);
    EXPECT_FLOAT_EQ(firstOnly.GetLength(), 2.0f);
    // A blend time of 0 is not taken over: the member still reports 250.
    firstOnly.SetBlendTime(0.0f);
    EXPECT_EQ(firstOnly.GetMember(0).GetBlendTime(), 250.0f);
    // A fixed seed makes the choices below the same on every run.
    SeedCRand(3);
    for (int i = 0; i < 50; ++i) {
        ASSERT_TRUE(firstOnly.Play(*actor_, noKey_, false, 0, 1.0f));
        EXPECT_EQ(firstOnly.GetChosenIndex(), 0u);
    }
    AnimationPool even;
    even.Load("anims/one.anm", "", 1.0f, 0.0f);
    even.Load("anims/two.anm", "", 1.0f, 50.0f);
    even.Load("anims/three.anm", "", 1.0f, 50.0f);
    int counts[3] = {0, 0, 0};
    for (int i = 0; i < 400; ++i) {
        actor_->StopAnimations(); // a play during a cross-fade would wait in the channel's queue
        ASSERT_TRUE(even.Play(*actor_, noKey_, false, 0, 1.0f));
        ++counts[even.GetChosenIndex()];
        EXPECT_EQ(Playing(), even.GetGraphicsAnim());
    }
    // A weight of 0 is never chosen. Each of the other two expects 200 of the 400 plays with a
    // standard deviation of 10, so the bound of 150 leaves wide room.
    EXPECT_EQ(counts[0], 0);
    EXPECT_GT(counts[1], 150);
    EXPECT_GT(counts[2], 150);

    LogCapture log;
    // A pool with no members refuses to play and reports length 0, so the mean must not divide by
    // its member count.
    AnimationPool missing;
    EXPECT_FALSE(missing.Play(*actor_, noKey_, false, 0, 1.0f));
    EXPECT_EQ(missing.GetLength(), 0.0f);
}

// The first "Kick" wins. The refused second one must also leave no reference on its file, or the
// animation manager would keep it loaded for nobody.
TEST_F(AnimationKindsTest, SelectionsPlayTheNamedMemberAndRefuseASecondOfTheSameName) {
    LogCapture log;
    AnimationSelected special;
    special.Load("anims/one.anm", "Kick", 1.0f, 0.0f);
    special.Load("anims/two.anm", "Kick", 1.0f, 0.0f);
    special.Load("anims/three.anm", "", 1.0f, 0.0f);
    EXPECT_TRUE(log.Contains("AnimationSelected: Invalid reference () name for animation (anims/three.anm)"));
    EXPECT_EQ(special.GetMemberCount(), 1u);
    EXPECT_EQ(graphics_.GetAnimationManager()->GetReferenceCount("anims/two.anm"), 0);
    EXPECT_FALSE(special.Play(*actor_, HashName("Punch"), false, 0, 1.0f));
    ASSERT_TRUE(special.Play(*actor_, HashName("Kick"), false, 0, 1.0f));
    // The count is that of the member just played: 10 frames from one.anm, not the 20 of the
    // refused two.anm.
    EXPECT_EQ(special.GetFrameCount(), 10u);
}

// Kind numbers run to 31. TryPlayAnimation on a kind without an animation fails and leaves the
// current kind alone, so 5 is still current after the try with 6.
TEST_F(AnimationKindsTest, SetsFallBackToTheDefaultKind) {
    AnimationSet set;
    EXPECT_EQ(AnimationSet::GetKindName(31), "TurnLeft180");
    EXPECT_EQ(AnimationSet::GetKindName(32), "");
    EXPECT_FALSE(set.PlayAnimation(*actor_, 20, noKey_, false, 0, 1.0f));
    EXPECT_EQ(set.GetCurrentKind(), 0);
    set.SetAnimation(5, "anims/one.anm", "", 1.0f, 0.0f);
    ASSERT_TRUE(set.PlayAnimation(*actor_, 5, noKey_, true, 0, 1.0f));
    EXPECT_EQ(set.GetCurrentKind(), 5);
    EXPECT_FALSE(set.TryPlayAnimation(*actor_, 6, noKey_, true, 0, 1.0f));
    EXPECT_EQ(set.GetCurrentKind(), 5);
    EXPECT_TRUE(set.HasAnimation(5));
    EXPECT_TRUE(set.HasAnimation(40)); // past the table: kind 0, which holds "?DefaultAnim"
    EXPECT_FLOAT_EQ(set.GetAnimationLength(5), 1.0f);
}

TEST_F(AnimationKindsTest, RecordsFillTheSixStylesByTheirPrefixes) {
    // Key spellings differ between kinds and must be matched as they stand: the speed of
    // sHandedIdleTransAnim is under sHandedIdleTranAnimSpeed, and that of staffBuffSelfAnim1 under
    // staffBuffSelfSpeed1. bowDieAnim3 has no number 1 or 2 before it and must still be found.
    folder_.Write("records/table.dbr", "Class,AnimationTable,\n"
                                       "unarmedAttackIdleAnim,anims/one.anm,\n"
                                       "unarmedSpecialAnim11,anims/two.anm,\n"
                                       "unarmedSpecialAnimRef11,Late,\n"
                                       "sHandedSpecialAnim15,anims/two.anm,\n"
                                       "sHandedSpecialAnimRef15,Kick,\n"
                                       "sHandedIdleTransAnim,anims/three.anm,\n"
                                       "sHandedIdleTranAnimSpeed,3,\n"
                                       "bowDieAnim3,anims/one.anm,\n"
                                       "bowDieAnimWeight3,7,\n"
                                       "staffBuffSelfAnim1,anims/one.anm,\n"
                                       "staffBuffSelfSpeed1,2,\n");
    AnimationSet unarmed, oneHanded, bow, staff;
    EXPECT_FALSE(AnimationSetReader::LoadAnimationSets("", &unarmed, nullptr, nullptr, nullptr, nullptr, nullptr));
    EXPECT_FALSE(AnimationSetReader::LoadAnimationSets("records/missing.dbr", &unarmed, nullptr, nullptr, nullptr,
                                                       nullptr, nullptr));
    EXPECT_FALSE(AnimationSetReader::LoadAnimationSets("records/missing.dbr", &unarmed, nullptr, nullptr, nullptr,
                                                       nullptr, nullptr)); // also once the failure is cached
    // A null set is allowed: the styles the caller does not want are passed as null, and the
    // others are still filled.
    ASSERT_TRUE(AnimationSetReader::LoadAnimationSets("records/table.dbr", &unarmed, &oneHanded, nullptr, nullptr, &bow,
                                                      &staff));
    // The cast is unchecked, so it relies on kind 1 being a pool, as the one on kind 12 below
    // does. The record gives this animation no weight, and it counts as 100.
    auto& idle = static_cast<AnimationPool&>(unarmed.Kind(1));
    ASSERT_EQ(idle.GetMemberCount(), 1u);
    EXPECT_EQ(idle.GetTotalWeight(), 100.0f);
    EXPECT_FALSE(unarmed.HasAnimation(17)); // the unarmed reader stops at ten specials
    EXPECT_TRUE(oneHanded.TryPlayAnimation(*actor_, 17, HashName("Kick"), false, 0, 1.0f));
    EXPECT_FLOAT_EQ(oneHanded.GetAnimationLength(2), 1.0f); // 3 s at speed 3
    auto& die = static_cast<AnimationPool&>(bow.Kind(12));
    ASSERT_EQ(die.GetMemberCount(), 1u);
    EXPECT_EQ(die.GetTotalWeight(), 7.0f);
    // The 1 s animation at speed 2 lasts 0.5 s.
    EXPECT_FLOAT_EQ(staff.GetAnimationLength(13), 0.5f);
}

// Class names match only in their exact case, and a name that is not known gives -1. In the other
// direction number 7 gives "None" rather than a null pointer.
TEST(AnimationNamesTest, ClassesAndPathStyles) {
    EXPECT_STREQ(CharacterClassToName(1), "Archer");
    EXPECT_STREQ(CharacterClassToName(7), "None");
    EXPECT_EQ(CharacterClassFromName("Sorceress"), 2);
    EXPECT_EQ(CharacterClassFromName("sorceress"), -1);
    EXPECT_TRUE(IsSheepPathGeneration("Sheep"));
    EXPECT_FALSE(IsSheepPathGeneration("Default"));
}

} // namespace
} // namespace GAME::Testing
