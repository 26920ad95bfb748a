// The bosses' own skills in the skills' small world: the chain laser's beams and the weapon drop
// they lead to, the god beam of the skill transfer with its end effects, the spirit bursts that
// raise their hosts, the light of Ra at its markers and the mirage's choice of place.
#include "Engine/Effects/Beams.h"
#include "Engine/Effects/EffectEntity.h"
#include "Game/AI/Bosses/ControllerSpirit.h"
#include "Game/AI/ControllerMonster.h"
#include "Game/Characters/BossMonsters.h"
#include "Game/Characters/Monster.h"
#include "Game/Characters/RodoviChained.h"
#include "Game/Skills/Skill_BossSkills.h"
#include "Game/WorldObjects/BossMarkers.h"
#include "Tests/Game/AI/BossSkillWorld.h"
#include "Tests/Game/Attributes/AttributeRecords.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

namespace GAME::Testing {
namespace {

class BossSkillsTest : public BossSkillWorld {};

// The chain laser lays its three beams to the chains of the chained Rodovi; they grow for a
// second, draw back for another, and on the first update after all three are past their end the
// Ormenos lets go of its weapon. Beams that are the world's are not destroyed with the skill.
TEST_F(BossSkillsTest, TheChainLaserRunsItsBeamsForTwoSecondsThenTheOrmenosDropsItsWeapon) {
    folder_->Write("records/fx/chainbeam.dbr", "Class,ChainLaserBeam,\n");
    folder_->Write("records/bosses/chains.dbr", "Class,RodoviChains,\n");
    auto* ormenos = PlaceAs<Ormenos>("Ormenos", "records/bosses/ormenos.dbr", 10.0f, 10.0f, "TeamMajor_Monster");
    auto* rodovi = PlaceAs<RodoviChained>("RodoviChained", "records/bosses/chained.dbr", 10.0f, 18.0f,
                                          "TeamMajor_Monster", "chains,records/bosses/chains.dbr,\n");
    ASSERT_NE(ormenos, nullptr);
    ASSERT_NE(rodovi, nullptr);
    ASSERT_TRUE(rodovi->AreChainsAttached());
    RodoviChains* chains = rodovi->GetChains();
    ASSERT_NE(chains, nullptr);
    auto* laser = dynamic_cast<Skill_OrmenosChainLaser*>(
        Learn(*ormenos, "records/skills/chainlaser.dbr", "Skill_OrmenosChainLaser",
              "chainLaserBeam,records/fx/chainbeam.dbr,\nskillManaCost,10,\n"));
    ASSERT_NE(laser, nullptr);
    for (int i = 0; i < Skill_OrmenosChainLaser::kBeams; ++i) {
        ASSERT_NE(laser->GetBeamId(i), 0u);
    }

    Hit(*ormenos, *laser, 0, "Hit");
    ASSERT_TRUE(laser->AreBeamsPlaced());
    EXPECT_EQ(laser->GetBeamTargetId(), chains->GetObjectId());
    EXPECT_TRUE(laser->IsDropPending());
    ormenos->GetBio().Update(ormenos, 10);
    EXPECT_FLOAT_EQ(ormenos->GetMana(), 90.0f) << "the use is paid once the chains are targeted";
    for (int i = 0; i < Skill_OrmenosChainLaser::kBeams; ++i) {
        auto* beam = ObjectManager::Instance().GetObject<ChaosBeam>(laser->GetBeamId(i));
        ASSERT_NE(beam, nullptr);
        EXPECT_TRUE(beam->IsInWorld());
        made_.push_back(beam->GetObjectId());
    }

    auto* first = ObjectManager::Instance().GetObject<ChaosBeam>(laser->GetBeamId(0));
    // Quarter seconds add up exactly: the beams are at 2.0 after eight frames and past it after nine.
    Frames(*ormenos, 2, 250);
    EXPECT_FLOAT_EQ(first->GetVisibleEnd(), 0.5f) << "growing";
    EXPECT_FLOAT_EQ(first->GetVisibleStart(), 0.0f);
    Frames(*ormenos, 4, 250);
    EXPECT_FLOAT_EQ(first->GetVisibleEnd(), 1.0f) << "drawing back";
    EXPECT_FLOAT_EQ(first->GetVisibleStart(), 0.5f);
    EXPECT_EQ(first->GetStartPoint(), ormenos->GetAttachPointCoords(HashName("Beam")).GetOrigin())
        << "laid again from the Ormenos to the chains";
    Frames(*ormenos, 2, 250);
    EXPECT_FALSE(ormenos->IsSickleDropped()) << "at two seconds every beam is still running";
    EXPECT_TRUE(laser->IsDropPending());
    Frames(*ormenos, 1, 250);
    EXPECT_TRUE(ormenos->IsSickleDropped());
    EXPECT_FALSE(laser->IsDropPending());
    for (int i = 0; i < Skill_OrmenosChainLaser::kBeams; ++i) {
        EXPECT_TRUE(laser->IsBeamDone(i));
    }
    EXPECT_EQ(first->GetVisibleEnd(), 0.0f);
    EXPECT_EQ(first->GetVisibleStart(), 0.0f);
}

// With no chained Rodovi within 20 the chain laser targets nothing, costs nothing and never
// drops the weapon; beams it still owns go with the skill.
TEST_F(BossSkillsTest, AChainLaserWithNoChainedRodoviNearSendsNothing) {
    folder_->Write("records/fx/chainbeam.dbr", "Class,ChainLaserBeam,\n");
    folder_->Write("records/bosses/chains.dbr", "Class,RodoviChains,\n");
    auto* ormenos = PlaceAs<Ormenos>("Ormenos", "records/bosses/ormenos.dbr", 5.0f, 5.0f, "TeamMajor_Monster");
    auto* rodovi = PlaceAs<RodoviChained>("RodoviChained", "records/bosses/chained.dbr", 5.0f, 30.0f,
                                          "TeamMajor_Monster", "chains,records/bosses/chains.dbr,\n");
    ASSERT_NE(ormenos, nullptr);
    ASSERT_NE(rodovi, nullptr);
    auto* laser = dynamic_cast<Skill_OrmenosChainLaser*>(
        Learn(*ormenos, "records/skills/chainlaser.dbr", "Skill_OrmenosChainLaser",
              "chainLaserBeam,records/fx/chainbeam.dbr,\nskillManaCost,10,\n"));
    ASSERT_NE(laser, nullptr);
    const uint32_t beamId = laser->GetBeamId(0);
    Hit(*ormenos, *laser, 0, "Hit");
    Frames(*ormenos, 30);
    EXPECT_FALSE(laser->AreBeamsPlaced());
    EXPECT_EQ(laser->GetBeamTargetId(), 0u);
    ormenos->GetBio().Update(ormenos, 10);
    EXPECT_FLOAT_EQ(ormenos->GetMana(), 100.0f);
    EXPECT_FALSE(ormenos->IsSickleDropped());
    gEngine->GetWorld()->RemoveEntity(ormenos);
    ObjectManager::Instance().DestroyObject(ormenos);
    ObjectManager::Instance().DestroyPendingObjects(ObjectManager::kDestroyAll);
    EXPECT_EQ(ObjectManager::Instance().GetObject(beamId), nullptr);
}

// The god beam runs from the struck statue to the user: the source-end effect shows at the
// statue's end while it grows, the target-end effect at the user's end while it draws back, and
// both are gone once it has run.
TEST_F(BossSkillsTest, TheGodBeamShowsTheSourceEndWhileGrowingAndTheTargetEndWhileDrawingBack) {
    folder_->Write("records/fx/godbeam.dbr", "Class,SkillGodBeam,\n");
    folder_->Write("records/fx/sourceend.dbr", "Class,EffectEntity,\n");
    folder_->Write("records/fx/targetend.dbr", "Class,EffectEntity,\n");
    Character* rodovi = Place("records/bosses/rodovi.dbr", 10.0f, 10.0f, "TeamMajor_Monster");
    Character* statue = Place("records/bosses/statue.dbr", 10.0f, 14.0f, "TeamMajor_Monster");
    ASSERT_NE(rodovi, nullptr);
    ASSERT_NE(statue, nullptr);
    auto* transfer = dynamic_cast<Skill_RodoviSkillTransfer*>(
        Learn(*rodovi, "records/skills/transfer.dbr", "Skill_RodoviSkillTransfer",
              "skillGodBeam,records/fx/godbeam.dbr,\nsourceEnd,records/fx/sourceend.dbr,\n"
              "targetEnd,records/fx/targetend.dbr,\n"));
    ASSERT_NE(transfer, nullptr);
    auto* beam = ObjectManager::Instance().GetObject<ChaosBeam>(transfer->GetGodBeamId());
    ASSERT_NE(beam, nullptr);
    EXPECT_TRUE(beam->IsA<SkillGodBeam>());

    Hit(*rodovi, *transfer, statue->GetObjectId(), "Hit");
    ASSERT_TRUE(transfer->IsBeamPlaced());
    made_.push_back(beam->GetObjectId());
    EXPECT_TRUE(beam->IsInWorld());
    EXPECT_EQ(transfer->GetBeamTargetId(), statue->GetObjectId());
    EXPECT_EQ(beam->GetVisibleEnd(), 0.0f);

    Frames(*rodovi, 2, 250);
    const uint32_t sourceEnd = transfer->GetSourceEndEffectId();
    auto* sourceEffect = ObjectManager::Instance().GetObject<EffectEntity>(sourceEnd);
    ASSERT_NE(sourceEffect, nullptr) << "the source end shows while the beam grows";
    made_.push_back(sourceEnd);
    EXPECT_EQ(transfer->GetTargetEndEffectId(), 0u);
    EXPECT_EQ(sourceEffect->GetCoords().GetOrigin(), statue->GetAttachPointCoords(HashName("Beam")).GetOrigin());
    EXPECT_EQ(beam->GetStartPoint(), statue->GetAttachPointCoords(HashName("Beam")).GetOrigin())
        << "measured from the statue's end";
    EXPECT_FLOAT_EQ(beam->GetVisibleEnd(), 0.5f);

    // An end effect that has run its course and gone is not made again while its half lasts.
    ObjectManager& objects = ObjectManager::Instance();
    gEngine->GetWorld()->RemoveEntity(sourceEffect);
    objects.DestroyObject(sourceEffect);
    objects.DestroyPendingObjects(ObjectManager::kDestroyAll);
    const uint32_t reserved = objects.NewObjectId();
    Frames(*rodovi, 1, 250);
    for (uint32_t id = reserved + 1; id < reserved + 50; ++id) {
        EXPECT_EQ(objects.GetObject<EffectEntity>(id), nullptr) << "no second source end";
    }

    Frames(*rodovi, 3, 250);
    EXPECT_EQ(transfer->GetSourceEndEffectId(), 0u);
    const uint32_t targetEnd = transfer->GetTargetEndEffectId();
    auto* targetEffect = ObjectManager::Instance().GetObject<EffectEntity>(targetEnd);
    ASSERT_NE(targetEffect, nullptr) << "the target end shows while the beam draws back";
    made_.push_back(targetEnd);
    EXPECT_EQ(targetEffect->GetCoords().GetOrigin(), rodovi->GetAttachPointCoords(HashName("Beam")).GetOrigin());
    EXPECT_FLOAT_EQ(beam->GetVisibleEnd(), 1.0f);
    EXPECT_FLOAT_EQ(beam->GetVisibleStart(), 0.5f);

    Frames(*rodovi, 3, 250);
    EXPECT_EQ(transfer->GetTargetEndEffectId(), 0u);
    EXPECT_EQ(beam->GetVisibleEnd(), 0.0f);
    EXPECT_EQ(beam->GetVisibleStart(), 0.0f);

    // A beam destroyed in the world is skipped from then on.
    gEngine->GetWorld()->RemoveEntity(beam);
    ObjectManager::Instance().DestroyObject(beam);
    Frames(*rodovi, 2, 250);
    EXPECT_EQ(ObjectManager::Instance().GetObject(transfer->GetGodBeamId()), nullptr);
}

// The bursts leave the Megalesios towards every spirit host within 80 and travel at their speed;
// each host rises as its burst arrives, an animated one again, and a burst whose host has
// vanished goes rather than hanging in the air.
TEST_F(BossSkillsTest, SpiritBurstsTravelToTheHostsAndRaiseThemOnArrival) {
    folder_->Write("records/fx/burst.dbr", "Class,EffectEntity,\n");
    Character* megalesios = Place("records/bosses/megalesios.dbr", 10.0f, 10.0f, "TeamMajor_Monster");
    ASSERT_NE(megalesios, nullptr);
    std::vector<SpiritHost*> hosts;
    std::vector<ControllerSpiritHost*> brains;
    const float places[][2] = {{10.0f, 14.0f}, {10.0f, 18.0f}, {14.0f, 10.0f}};
    for (int i = 0; i < 3; ++i) {
        auto* host = PlaceAs<SpiritHost>("SpiritHost", "records/bosses/host" + std::to_string(i) + ".dbr", places[i][0],
                                         places[i][1], "TeamMajor_Monster");
        ASSERT_NE(host, nullptr);
        auto* brain = static_cast<ControllerSpiritHost*>(
            ObjectManager::Instance().CreateObjectByClassName("ControllerSpiritHost"));
        ASSERT_NE(brain, nullptr);
        made_.push_back(brain->GetObjectId());
        brain->Load(*Record(""));
        host->SetControllerId(brain->GetObjectId());
        brain->SetParentId(host->GetObjectId());
        brain->Initialize();
        hosts.push_back(host);
        brains.push_back(brain);
    }
    // A plain monster near by is no host.
    Character* bystander =
        PlaceAs<Monster>("Monster", "records/bosses/bystander.dbr", 8.0f, 10.0f, "TeamMajor_Monster");
    ASSERT_NE(bystander, nullptr);
    auto* spirit = dynamic_cast<Skill_SpawnMegalesiosSpirit*>(
        Learn(*megalesios, "records/skills/bursts.dbr", "Skill_SpawnMegalesiosSpirit",
              "burstVelocity,4,\nburstName,records/fx/burst.dbr,\n"));
    ASSERT_NE(spirit, nullptr);
    brains[1]->MarkAnimated();
    brains[1]->SetState("Idle");

    Hit(*megalesios, *spirit, 0, "Hit");
    ASSERT_EQ(spirit->GetBursts().size(), 3u);
    for (const auto& burst : spirit->GetBursts()) {
        EXPECT_NE(burst.burstId, 0u);
        made_.push_back(burst.burstId);
        EXPECT_NE(burst.targetId, bystander->GetObjectId());
    }
    const uint32_t vanishingBurst = spirit->GetBursts()[2].burstId;
    ASSERT_EQ(spirit->GetBursts()[2].targetId, hosts[2]->GetObjectId());
    gEngine->GetWorld()->RemoveEntity(hosts[2]);
    ObjectManager::Instance().DestroyObject(hosts[2]);

    // At 4 a second the near host (4 away) is reached in the second second, the far one (8
    // away) in the third.
    Frames(*megalesios, 2, 500);
    EXPECT_EQ(ObjectManager::Instance().GetObject(vanishingBurst), nullptr);
    ASSERT_EQ(spirit->GetBursts().size(), 2u);
    EXPECT_NEAR((spirit->GetBursts()[0].position - megalesios->GetPosition()).Length(), 4.0f, 0.01f);
    auto* flying = ObjectManager::Instance().GetObject<Entity>(spirit->GetBursts()[0].burstId);
    ASSERT_NE(flying, nullptr);
    EXPECT_EQ(flying->GetCoords().GetOrigin(), spirit->GetBursts()[0].position);
    EXPECT_NE(brains[0]->GetCurrentStateName(), "Animate");
    Frames(*megalesios, 1, 500);
    ASSERT_EQ(spirit->GetBursts().size(), 1u);
    EXPECT_EQ(brains[0]->GetCurrentStateName(), "Animate");
    EXPECT_NE(brains[1]->GetCurrentStateName(), "Animate");
    Frames(*megalesios, 2, 500);
    EXPECT_TRUE(spirit->GetBursts().empty());
    EXPECT_EQ(brains[1]->GetCurrentStateName(), "Animate");
}

// The light of Ra sends one projectile to each marker within 40 and none without a marker; only
// the first of them pays for the use.
TEST_F(BossSkillsTest, TheLightOfRaStrikesAtEveryMarkerWithinReach) {
    folder_->Write("records/fx/ray.dbr", "Class,ProjectileFireballLike,\nprojectileDistance,20,\n");
    const std::string lines = "skillProjectileName,records/fx/ray.dbr,\nskillManaCost,10,\n";
    Character* lone = Place("records/bosses/aktaios0.dbr", 50.0f, 50.0f, "TeamMajor_Monster");
    ASSERT_NE(lone, nullptr);
    Skill* idle = Learn(*lone, "records/skills/light0.dbr", "Skill_AktaiosLightOfRa", lines);
    ASSERT_NE(idle, nullptr);
    uint32_t reserved = ObjectManager::Instance().NewObjectId();
    Hit(*lone, *idle, 0, "Hit");
    EXPECT_TRUE(ProjectilesAfter(reserved).empty());

    Character* aktaios = Place("records/bosses/aktaios.dbr", 10.0f, 10.0f, "TeamMajor_Monster");
    ASSERT_NE(aktaios, nullptr);
    Marker("LightOfRaMarker", 10.0f, 20.0f);
    Marker("LightOfRaMarker", 20.0f, 10.0f);
    Entity* far = Marker("LightOfRaMarker", 10.0f, 60.0f);
    EXPECT_FALSE(far->IsVisible()) << "markers are not seen in the game";
    Skill* light = Learn(*aktaios, "records/skills/light.dbr", "Skill_AktaiosLightOfRa", lines);
    ASSERT_NE(light, nullptr);
    reserved = ObjectManager::Instance().NewObjectId();
    Hit(*aktaios, *light, 0, "Hit");
    const std::vector<ProjectileBase*> projectiles = ProjectilesAfter(reserved);
    EXPECT_EQ(projectiles.size(), 2u);
    aktaios->GetBio().Update(aktaios, 10);
    EXPECT_FLOAT_EQ(aktaios->GetMana(), 90.0f) << "the use pays once";
}

// The mirage's choice of place: with one candidate or none the Aktaios stays where it stands;
// with more, one candidate is taken out of the list as its new place and the rest are left for
// the mirages. When the mirages come it moves there, and the monsters fighting it forget it.
TEST_F(BossSkillsTest, TheMirageMovesTheAktaiosToOneCandidateAndItsFoesForgetIt) {
    folder_->Write("records/controllers/foe.dbr", "Class,ControllerMonster,\n");
    auto* aktaios = PlaceAs<Monster>("Monster", "records/bosses/aktaios.dbr", 10.0f, 10.0f, "TeamMajor_Monster");
    auto* foe = PlaceAs<Monster>("Monster", "records/creature/foe.dbr", 14.0f, 10.0f, "TeamMajor_Human",
                                 "controller,records/controllers/foe.dbr,\n");
    auto* far = PlaceAs<Monster>("Monster", "records/creature/farfoe.dbr", 70.0f, 50.0f, "TeamMajor_Human",
                                 "controller,records/controllers/foe.dbr,\n");
    ASSERT_NE(aktaios, nullptr);
    ASSERT_NE(foe, nullptr);
    ASSERT_NE(far, nullptr);
    auto* mirage =
        dynamic_cast<Skill_AktaiosMirage*>(Learn(*aktaios, "records/skills/mirage.dbr", "Skill_AktaiosMirage", ""));
    ASSERT_NE(mirage, nullptr);

    const WorldVec3 stands = aktaios->GetCoords().GetOrigin();
    std::vector<WorldVec3> one{world_.InA(20.0f, 10.0f)};
    EXPECT_EQ(mirage->ChooseSpawnCoords(*aktaios, one).GetOrigin(), stands);
    EXPECT_EQ(one.size(), 1u) << "the only place is left to the mirage";
    std::vector<WorldVec3> none;
    EXPECT_EQ(mirage->ChooseSpawnCoords(*aktaios, none).GetOrigin(), stands);

    const std::vector<WorldVec3> offered{world_.InA(20.0f, 10.0f), world_.InA(10.0f, 20.0f), world_.InA(16.0f, 16.0f)};
    std::vector<WorldVec3> left = offered;
    const WorldCoords chosen = mirage->ChooseSpawnCoords(*aktaios, left);
    ASSERT_EQ(left.size(), 2u);
    const auto taken = std::find_if(offered.begin(), offered.end(), [&](const WorldVec3& place) {
        return std::find(left.begin(), left.end(), place) == left.end();
    });
    ASSERT_NE(taken, offered.end());
    EXPECT_LT((chosen.GetOrigin() - *taken).Length(), 0.01f) << "the candidate taken out is the new place";

    auto* foeBrain = foe->GetControllerMonster();
    auto* farBrain = far->GetControllerMonster();
    ASSERT_NE(foeBrain, nullptr);
    ASSERT_NE(farBrain, nullptr);
    foeBrain->GetThreatTable().Add(aktaios->GetObjectId(), 50);
    farBrain->GetThreatTable().Add(aktaios->GetObjectId(), 50);
    ASSERT_EQ(foeBrain->GetThreatTable().GetEntryCount(), 1u);
    mirage->SpawnObjects(*aktaios, chosen, 0, {}, {}, 1);
    EXPECT_LT((aktaios->GetCoords().GetOrigin() - *taken).Length(), 0.01f) << "it moved to the chosen place";
    EXPECT_EQ(foeBrain->GetThreatTable().GetEntryCount(), 0u) << "a foe within 50 forgets it";
    EXPECT_EQ(foeBrain->GetCurrentStateName(), "Idle");
    EXPECT_GT(farBrain->GetThreatTable().GetThreat(aktaios->GetObjectId()), 0.0f)
        << "one over 60 from every place it may take does not";
}

// While a mirage of the skill is about the skill is not used again; once the images are gone it
// is. Each image's name plate shows the life of the Aktaios it copies, not its own.
TEST_F(BossSkillsTest, TheMirageIsNotCastAgainWhileAnImageStandsAndTheImagesShowTheAktaiosLife) {
    folder_->Write("records/creature/image.dbr",
                   "Class,Monster,\ncharacterLife,10,\n"
                   "unloadedBoundingBoxExtents,0.3,\ndefaultTeamMajor,TeamMajor_Monster,\n");
    auto* aktaios = PlaceAs<Monster>("Monster", "records/bosses/aktaios.dbr", 10.0f, 10.0f, "TeamMajor_Monster");
    ASSERT_NE(aktaios, nullptr);
    auto* mirage = dynamic_cast<Skill_AktaiosMirage*>(Learn(
        *aktaios, "records/skills/mirage.dbr", "Skill_AktaiosMirage", "spawnObjects,records/creature/image.dbr,\n"));
    ASSERT_NE(mirage, nullptr);
    EXPECT_TRUE(mirage->CheckUsable(0, true)) << "no image is about yet";

    ObjectManager& objects = ObjectManager::Instance();
    const WorldCoords stands = aktaios->GetCoords();
    std::vector<WorldCoords> places{WorldCoords(world_.InA(14.0f, 10.0f)), WorldCoords(world_.InA(10.0f, 14.0f))};
    const std::vector<uint32_t> ids{objects.NewObjectId(), objects.NewObjectId()};
    mirage->SpawnObjects(*aktaios, stands, 0, places, ids, 1);
    ASSERT_EQ(mirage->GetPetIds().size(), 2u);
    for (uint32_t id : mirage->GetPetIds()) {
        auto* image = objects.GetObject<Monster>(id);
        ASSERT_NE(image, nullptr);
        made_.push_back(id);
        EXPECT_EQ(image->GetHealthDisplaySource(), aktaios->GetObjectId()) << "its plate shows the Aktaios's life";
    }
    Frames(*aktaios, 1);
    EXPECT_FALSE(mirage->CheckUsable(0, true)) << "two images stand";

    // One image falls: the other still stands, and the skill waits for it too.
    objects.GetObject<Monster>(ids[0])->SetLifeState(LifeState::Dead);
    Frames(*aktaios, 1);
    EXPECT_EQ(mirage->GetPetIds().size(), 1u);
    EXPECT_FALSE(mirage->CheckUsable(0, true)) << "one image still stands";
    objects.GetObject<Monster>(ids[1])->SetLifeState(LifeState::Dead);
    Frames(*aktaios, 1);
    EXPECT_TRUE(mirage->GetPetIds().empty());
    EXPECT_TRUE(mirage->CheckUsable(0, true)) << "with the images gone it is cast again";
}

} // namespace
} // namespace GAME::Testing
