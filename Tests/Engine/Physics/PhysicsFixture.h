// What the physics tests share: an entity box that is thrown or stands in the way and counts
// the collisions reported to it, and an engine with a one-region world whose clock the test
// advances frame by frame.
#pragma once

#include "Engine/Core/Engine.h"
#include "Engine/Entities/Entity.h"
#include "Engine/Files/FileSystem.h"
#include "Engine/Graphics/GraphicsEngine.h"
#include "Engine/Objects/ObjectManager.h"
#include "Engine/Physics/PhysicsEngine.h"
#include "Engine/World/Region.h"
#include "Engine/World/World.h"
#include "Tests/Engine/World/WorldFixture.h"
#include "Tests/Support/ManualClock.h"
#include "Tests/Support/TempDir.h"
#include "Utility/Time/Clocks.h"

#include <gtest/gtest.h>

#include <memory>
#include <vector>

namespace GAME::Testing {

/// A box of fixed half extents around its origin: thrown when it has physics kind 2, an obstacle
/// (through its hit box) otherwise. Counts the collisions reported to it.
class PhysicsTestBox : public Entity {
    GAME_DECLARE_CLASS(PhysicsTestBox)
public:
    bool DiscardIfLevelNotLoaded() const override { return false; }
    bool GetOrientedBox(OrientedBox& out) const override {
        out = OrientedBox(half, GetCoords().GetRegionCoords());
        return true;
    }
    void UpdateBounds() override {
        OrientedBox box;
        GetOrientedBox(box);
        SetBounds(AABB::FromOrientedBox(box), true);
        SetBounds(AABB::FromOrientedBox(box), false);
    }
    int GetNumHitBoxes() const override { return 1; }
    OrientedBox GetHitBox(int /*index*/) const override {
        OrientedBox box;
        GetOrientedBox(box);
        return box;
    }
    bool CanCollideWith(const Entity& /*other*/) const override { return true; }
    /// Rag dolls meet only what the level counts as standing scenery.
    bool IsCollectable() const override { return scenery; }
    void OnCollision(const Contact& contact) override {
        ++collisions;
        lastOther = contact.owner;
        lastNormal = contact.normal;
    }
    void OnBelowKillHeight() override { ++fellOut; }

    Vec3 half{0.25f, 0.25f, 0.25f};
    bool scenery = false;
    int collisions = 0;
    int fellOut = 0;
    Object* lastOther = nullptr;
    Vec3 lastNormal;
};

class PhysicsTest : public ::testing::Test {
protected:
    void SetUp() override {
        files_.AddSource(0, dir_.path().string(), false, false);
        engine_ = std::make_unique<Engine>();
        engine_->SetLogFileName(dir_ / "log.html");
        gEngine = engine_.get();
        ASSERT_TRUE(engine_->Initialize(nullptr, RenderSettings{}, true, &files_));
        physics_ = engine_->GetPhysicsEngine();
        ASSERT_NE(physics_, nullptr);
        if (GetGraphicsEngine() == nullptr) {
            graphics_ = std::make_unique<GraphicsEngine>();
            ASSERT_TRUE(graphics_->Initialize(engine_.get(), RenderSettings{}, engine_->GetResourceLoader()));
        }

        MapBuilder map;
        map.regions.push_back({{0, 0, 0}, {50, 20, 50}, {0, 0, 0}, Guid(9, 0, 0, 1), "", "Levels/P.lvl"});
        map.levels.push_back(LevelData());
        const std::vector<uint8_t> bytes = map.Build();
        WriteFile(dir_ / "world.map", std::string_view(reinterpret_cast<const char*>(bytes.data()), bytes.size()));
        ASSERT_TRUE(engine_->GetWorld()->LoadMap("world.map", true));
        region_ = engine_->GetWorld()->GetRegion(0);
        ASSERT_NE(engine_->GetWorld()->GetLoadedLevel(0), nullptr);
    }

    void TearDown() override {
        for (PhysicsTestBox* box : boxes_) {
            engine_->GetWorld()->RemoveEntity(box);
            ObjectManager::Instance().DestroyObject(box);
        }
        ObjectManager::Instance().DestroyPendingObjects(ObjectManager::kDestroyAll);
        engine_->GetWorld()->Clear();
        graphics_.reset();
        engine_.reset();
        gEngine = nullptr;
        SetFileSystem(nullptr);
    }

    PhysicsTestBox* Place(Vec3 at, Vec3 half, PhysicsType type) {
        auto* box = static_cast<PhysicsTestBox*>(ObjectManager::Instance().CreateObjectByClassName("PhysicsTestBox"));
        box->half = half;
        box->SetPhysicsType(type);
        EXPECT_TRUE(engine_->GetWorld()->AddEntity(box, WorldCoords(region_, Coords::FromTranslation(at)), true));
        box->UpdateBounds();
        box->UpdateHierarchy(0);
        boxes_.push_back(box);
        return box;
    }

    /// The bytes of the one region's level: empty unless a test wants ground in it.
    virtual std::vector<uint8_t> LevelData() { return LevelBytes(13, {}); }

    /// One engine frame of the given length as far as physics is concerned.
    void Frame(int ms) {
        clock_.Advance(ms);
        UpdateClocks();
        physics_->Update(WorldVec3(region_, Vec3{0, 0, 0}));
    }

    /// Throws the body and runs 16 ms frames until it leaves the simulation; false when it is
    /// still moving after 600 frames.
    bool ThrowUntilRest(PhysicsTestBox* body, Vec3 velocity) {
        Frame(0);
        physics_->SetLinearVelocity(body, velocity);
        for (int frames = 0; frames < 600; ++frames) {
            if (!body->HasPhysicsObject()) {
                return true;
            }
            Frame(16);
        }
        return !body->HasPhysicsObject();
    }

    ManualClock clock_;
    TempDir dir_;
    FileSystem files_;
    std::unique_ptr<Engine> engine_;
    std::unique_ptr<GraphicsEngine> graphics_;
    PhysicsEngine* physics_ = nullptr;
    Region* region_ = nullptr;
    std::vector<PhysicsTestBox*> boxes_;
};

} // namespace GAME::Testing
