/*
 * Drives effect entities, a mesh effect and the fade timer by hand, with fixed time steps in place
 * of a running game. The fixture writes small effect files into a temporary game folder, installs
 * an effect resource manager over a loader, and builds objects by class name from text records. A
 * test that needs a file forces its load and then updates the entity, which is the point where the
 * effect is built or the failed load noticed. Object ids are collected so that teardown can
 * destroy what is left.
 */
#include "Engine/Effects/EffectEntity.h"
#include "EffectTestSupport.h"
#include "Engine/Effects/Effect.h"
#include "Engine/Effects/EffectResource.h"
#include "Engine/Effects/Fx.h"
#include "Engine/Objects/ObjectManager.h"
#include "Engine/Resources/ResourceLoader.h"
#include "Engine/World/Region.h"
#include "Tests/Support/ByteBuilder.h"
#include "Tests/Support/Engine/ProcessEngine.h"
#include "Tests/Support/GameFolder.h"

#include <gtest/gtest.h>

namespace GAME {
namespace {

/// An effect file of one older-layout emitter block: lifetime 0.2 s, no curves of its own.
std::string OneEmitterFile() {
    Testing::Bytes b;
    // The 6 and 0 are the blend pair. The eight zeros after it switch looping off, so the effect
    // can play out, and the last integer is a curve count of zero.
    b.I32(101).Str("Puff").Str("fx/puff.tex").I32(6).I32(0);
    b.I32(0).I32(0).I32(0).I32(0).I32(0).I32(0).I32(0).I32(0);
    b.F32(0.2f).F32(0).F32(0).F32(0).I32(0);
    return b.AsString();
}

class EffectEntityTest : public ::testing::Test {
protected:
    void SetUp() override {
        SetEffectResourceManager(&manager_);
        folder_.Write("fx/puff.pfx", OneEmitterFile());
        // The explicit length of 6 keeps the embedded zero bytes. The first four read as version
        // 101 in little-endian order, and the file then ends halfway through the name's four-byte
        // length.
        folder_.Write("fx/broken.pfx", std::string("\x65\x00\x00\x00\x03\x00", 6));
    }
    void TearDown() override {
        // Objects go before the manager is cleared, so none is destroyed with the global manager
        // already null.
        Testing::DestroyObjects(ids_);
        SetEffectResourceManager(nullptr);
    }
    // Creates an entity by class name, loads the record into it and notes its id for teardown. The
    // cast is unchecked and relies on the class name matching the type.
    EffectEntity& Make(std::string_view record) {
        auto* entity = static_cast<EffectEntity*>(ObjectManager::Instance().CreateObjectByClassName("EffectEntity"));
        entity->Load(*Testing::ParseRecord(record));
        ids_.push_back(entity->GetObjectId());
        return *entity;
    }
    bool Alive(const EffectEntity& entity) const {
        return ObjectManager::Instance().GetObject(entity.GetObjectId()) != nullptr;
    }

    Testing::ProcessEngine processEngine_;
    Testing::GameFolder folder_;
    Testing::GameClock clock_;
    ResourceLoader loader_;
    // Takes the loader's address, so the loader has to be declared above it.
    EffectResourceManager manager_{&loader_};
    Region region_{AABB{{0, 0, 0}, {100, 10, 100}}};
    std::vector<uint32_t> ids_;
};

TEST_F(EffectEntityTest, ReadsItsRecord) {
    EffectEntity& entity = Make("effectFile,fx/puff.pfx,\nemitterType,AllBones,\nAnchored,1,\nboneList,a;b,\n");
    EXPECT_TRUE(entity.IsAnchored());
    EXPECT_TRUE(entity.UsesBones());
    EXPECT_TRUE(entity.UsesAllBones());
    EXPECT_EQ(entity.GetBoneList(), (std::vector<std::string>{"a", "b"}));
    // A second load works on top of the first: a key the record leaves out keeps its earlier
    // value.
    entity.Load(*Testing::ParseRecord("emitterType,Custom,\n"));
    EXPECT_TRUE(entity.UsesAllBones()); // an unknown type changes nothing
    entity.Load(*Testing::ParseRecord("emitterType,,\n"));
    EXPECT_FALSE(entity.UsesBones());
}

TEST_F(EffectEntityTest, BuildsTheEffectOnceLoadedAndGoesWhenItHasPlayedOut) {
    EffectEntity& entity = Make("effectFile,fx/puff.pfx,\n");
    entity.SetDestroyWhenFinished();
    entity.SetCoords(WorldCoords(&region_, Coords::FromTranslation({5, 0, 5})));
    entity.PreloadResources(true);
    loader_.LoadNow(manager_.GetResource("fx/puff.pfx"));
    manager_.ReleaseResource(manager_.GetResource("fx/puff.pfx"));
    entity.Update(16);
    ASSERT_NE(entity.GetEffect(), nullptr);
    ASSERT_EQ(entity.GetEffect()->GetEmitterCount(), 1u);
    entity.StopEffect();
    // The emitter's lifetime is 200 ms, so five steps of 100 ms leave room to spare. Nothing draws
    // here, so the test marks the emitter drawn before each update.
    for (int i = 0; i < 5 && Alive(entity); ++i) {
        clock_.Advance(100);
        entity.GetEffect()->GetEmitter(0).MarkDrawn();
        entity.Update(100);
    }
    EXPECT_FALSE(Alive(entity));
}

TEST_F(EffectEntityTest, AFileThatNeverLoadsCountsAsFinished) {
    EffectEntity& broken = Make("effectFile,fx/broken.pfx,\n");
    broken.SetDestroyWhenFinished();
    broken.SetCoords(WorldCoords(&region_, Coords::FromTranslation({5, 0, 5})));
    EffectEntity& missing = Make("effectFile,fx/missing.pfx,\n");
    missing.SetDestroyWhenFinished();
    missing.SetCoords(WorldCoords(&region_, Coords::FromTranslation({6, 0, 5})));
    for (EffectEntity* entity : {&broken, &missing}) {
        // One file is cut short and the other was not written at all. Both attempts are run to
        // their end here, so a single update is enough to finish and destroy the entity.
        loader_.LoadNow(manager_.GetResource(entity == &broken ? "fx/broken.pfx" : "fx/missing.pfx"));
        entity->Update(16);
        EXPECT_TRUE(entity->IsEffectFinished());
        EXPECT_FALSE(Alive(*entity));
    }
}

TEST_F(EffectEntityTest, OpacityMovesAUnitASecondTowardsItsTarget) {
    EffectEntity& entity = Make("");
    entity.FadeOut();
    // Ten steps of 0.1 s take the opacity from 1 to 0 with some float rounding left, hence the
    // tolerance. The eleventh step must land on exactly 0.
    for (int i = 0; i < 10; ++i) {
        entity.Update(100);
    }
    EXPECT_NEAR(entity.GetOpacity(), 0.0f, 1e-6f);
    entity.Update(100);
    EXPECT_EQ(entity.GetOpacity(), 0.0f);
}

TEST_F(EffectEntityTest, NearlyEqualSegmentPointsArePulledApart) {
    EffectEntity& entity = Make("");
    // Bit i of the mask is the flag of segment i, so 0b10 marks just the second. The first
    // segment's points lie 0.01 apart, and its end is replaced by the start plus 0.001 on each
    // axis.
    entity.SetEmitterSegments({{Vec3{1, 1, 1}, Vec3{1.01f, 1, 1}}, {Vec3{0, 0, 0}, Vec3{0, 0, 2}}}, 0b10);
    const auto& segments = entity.GetEmissionSegments();
    ASSERT_EQ(segments.size(), 2u);
    EXPECT_EQ(segments[0].end, (Vec3{1.001f, 1.001f, 1.001f}));
    EXPECT_EQ(segments[0].flag, 0u);
    EXPECT_FLOAT_EQ(segments[1].length, 2.0f);
    EXPECT_EQ(segments[1].flag, 1u);
}

TEST_F(EffectEntityTest, AMeshEffectWithoutFadeInShowsAtFullTintAtOnce) {
    auto* mesh = static_cast<FxMesh*>(ObjectManager::Instance().CreateObjectByClassName("FxMesh"));
    ASSERT_NE(mesh, nullptr);
    ids_.push_back(mesh->GetObjectId());
    mesh->Load(*Testing::ParseRecord("meshName,fx/none.msh,\nsustainTime,0.3,\nfadeOutTime,0.2,\n"));
    mesh->Start();
    EXPECT_TRUE(mesh->IsActive());
    mesh->Update(0);
    EXPECT_EQ(mesh->GetFade().state, FxFade::State::Sustaining);
    EXPECT_FLOAT_EQ(mesh->GetFade().tint, 1.0f);
    // The record's times are in seconds and the updates in milliseconds: 300 ms uses up the
    // sustain, and 100 of the 200 ms fade-out leaves half the tint.
    mesh->Update(300);
    EXPECT_EQ(mesh->GetFade().state, FxFade::State::FadingOut);
    mesh->Update(100);
    EXPECT_FLOAT_EQ(mesh->GetFade().tint, 0.5f);
    mesh->Stop();
    EXPECT_TRUE(mesh->IsFinished());
    EXPECT_FALSE(mesh->IsActive());
}

TEST(FxFadeTest, FadesInSustainsAndFadesOut) {
    FxFade fade{500, 1000, 500};
    fade.Begin();
    EXPECT_EQ(fade.state, FxFade::State::FadingIn);
    // The times are fade-in, sustain and fade-out in milliseconds, so 250 of 500 gives 0.5. The
    // result is true while the tint moves and false while it is sustained.
    EXPECT_TRUE(fade.Advance(250));
    EXPECT_FLOAT_EQ(fade.tint, 0.5f);
    fade.Advance(250);
    EXPECT_EQ(fade.state, FxFade::State::Sustaining);
    EXPECT_FALSE(fade.Advance(999));
    fade.Advance(1);
    EXPECT_EQ(fade.state, FxFade::State::FadingOut);
    EXPECT_TRUE(fade.Advance(250));
    EXPECT_FLOAT_EQ(fade.tint, 0.5f);
    fade.Advance(250);
    EXPECT_EQ(fade.state, FxFade::State::None);
}

TEST(FxFadeTest, NoFadeInGivesFullTintAtOnce) {
    FxFade fade{0, 300, 0};
    // Even with no fade-in the state starts as fading in, and the first advance, here of 0 ms,
    // moves it on. With all three times zero, Begin leaves the state at None.
    fade.Begin();
    EXPECT_EQ(fade.state, FxFade::State::FadingIn);
    EXPECT_TRUE(fade.Advance(0));
    EXPECT_FLOAT_EQ(fade.tint, 1.0f);
    EXPECT_EQ(fade.state, FxFade::State::Sustaining);
    fade.Advance(300);
    EXPECT_EQ(fade.state, FxFade::State::None);
    FxFade none{0, 0, 0};
    none.Begin();
    EXPECT_EQ(none.state, FxFade::State::None);
}

} // namespace
} // namespace GAME
