/*
 * Checks the world's spatial queries, and the portals that join distant regions, against answers
 * worked out separately. QueryTest loads a four-region map with all its levels, and the larger
 * tests scatter random props over it and compare each query with a plain scan over props_.
 * PortalTest adds a linked pair of portals on top of that set-up. Positions are local to a region,
 * so the scans carry every query into an entity's own region before measuring. The fixtures share
 * one random generator, so the order of draws decides which cases a test sees.
 */
#include "Engine/Graphics/GraphicsPrimitiveDrawer.h"
#include "Engine/Level/BoxTests.h"
#include "Engine/Level/Level.h"
#include "Engine/Navigation/PathFinder.h"
#include "Engine/Objects/ObjectManager.h"
#include "Engine/World/Portal.h"
#include "Engine/World/Region.h"
#include "Engine/World/World.h"
#include "Tests/Engine/World/WorldFixture.h"

#include <gtest/gtest.h>

#include <limits>
#include <random>
#include <set>

namespace GAME::Testing {
namespace {

// Level bounds without ground are the tree's root: centre (100, 0, 100), half extents 109 in x
// and z. Four regions, three of them neighbours in a row, the fourth far off and reached only
// through a portal.
constexpr int kRegions = 4;
// Each box spans 0 to 200 in its own x and z, so offsets 201 apart leave a gap of 1 unit between
// neighbours. Region 3 is thousands of units away, far beyond the largest query radius of 60.
const IntVec3 kOffsets[kRegions] = {{0, 0, 0}, {201, 0, 0}, {402, 0, 0}, {5000, 0, 5000}};

// Holds the loaded world and the props that Populate puts into it. The scans walk props_, so an
// entity added to the world by other means is unknown to them.
class QueryTest : public WorldFixture {
protected:
    void SetUp() override {
        WorldFixture::SetUp();
        MapBuilder map;
        for (int i = 0; i < kRegions; ++i) {
            map.regions.push_back({{100, 0, 100},
                                   {100, 20, 100},
                                   kOffsets[i],
                                   Guid(7, 0, 0, uint32_t(i + 1)),
                                   "",
                                   "Levels/Q" + std::to_string(i) + ".lvl"});
            map.levels.push_back(LevelBytes(13, {}));
        }
        Put("world.map", map.Build());
        ASSERT_TRUE(world_.LoadMap("world.map", true));
        // All levels are loaded before any entity is added. The scans count props in all four
        // regions, while the ray query covers loaded regions only, so one unloaded level would
        // make the two disagree.
        for (int i = 0; i < kRegions; ++i) {
            ASSERT_NE(world_.GetLoadedLevel(i), nullptr);
        }
    }

    void TearDown() override {
        // world_ is a member and would otherwise be destroyed only after the base TearDown has
        // run, so it is emptied first, while the fixture's set-up still stands.
        world_.Clear();
        WorldFixture::TearDown();
    }

    Region* R(int i) { return world_.GetRegion(i); }

    /// A position well inside a region's box, near the ground plane.
    WorldCoords RandomPlace() {
        std::uniform_int_distribution<int> region(0, kRegions - 1);
        // The range runs 5 units past the box on either side, so some props land in or across a
        // border. An x of 203 in region 0 is the same place as x = 203 - 201 = 2 in region 1. The
        // scans therefore ask each prop for its region and do not rely on the one drawn here.
        std::uniform_real_distribution<float> xz(-5.0f, 205.0f);
        std::uniform_real_distribution<float> y(-0.3f, 0.3f);
        return WorldCoords(R(region(rng_)), At({xz(rng_), y(rng_), xz(rng_)}));
    }

    // May be called once a map is loaded. A failed ASSERT returns from this function only, so the
    // calling test goes on with fewer props.
    void Populate(int count) {
        std::uniform_real_distribution<float> size(0.1f, 2.0f);
        for (int i = 0; i < count; ++i) {
            auto* prop = ObjectManager::Instance().CreateObjectFromFile<TestProp>(kPropRecord);
            // The size is set before AddEntity, so that the prop enters the world with its final
            // bounds.
            prop->half = {size(rng_), 0.5f, size(rng_)};
            ASSERT_TRUE(world_.AddEntity(prop, RandomPlace(), true));
            props_.push_back(prop);
        }
    }

    // Moves every third prop, 134 out of 400, to a new random place that may be in another region.
    // The rest stay where they are, so later checks see moved and unmoved entities side by side.
    void MoveSome() {
        for (size_t i = 0; i < props_.size(); i += 3) {
            world_.MoveEntity(props_[i], RandomPlace());
            ASSERT_NE(props_[i]->GetRegion(), nullptr);
        }
    }

    // Gives the vector to add to a point in from's frame to get the same point in to's frame. From
    // region 0 to region 1 it is (-201, 0, 0). The offsets are subtracted as integers before the
    // result becomes float, so large offsets cost no precision in the subtraction.
    static Vec3 Shift(const Region* from, const Region* to) {
        return IntVec3::Difference(from->GetOffset(), to->GetOffset()).ToVec3();
    }

    // Squared distance from a point to the nearest point of the box, 0 inside it. Only axes on
    // which the point lies outside add to the sum: for a box at the origin with half extents 1,
    // the point (4, 5, 0) gives 3 * 3 + 4 * 4 = 25.
    static float DistanceSquared(Vec3 p, const AABB& b) {
        float sum = 0;
        for (int i = 0; i < 3; ++i) {
            const float d = std::fabs(p[i] - b.center[i]) - b.half[i];
            if (d > 0) {
                sum += d * d;
            }
        }
        return sum;
    }

    // False only if the box lies wholly behind one of the planes. For each plane it takes the
    // corner farthest along the normal: with x ≥ 130, a box centred at x = 120 passes with half
    // extent 15 (corner 135) and fails with 5 (corner 125). A box near an edge of the volume can
    // pass without touching it.
    static bool CornersInside(const ConvexVolume& v, const AABB& b) {
        for (const Plane& p : v.GetPlanes()) {
            const Vec3 n = p.normal;
            const Vec3 c{b.center.x + (n.x >= 0 ? b.half.x : -b.half.x), b.center.y + (n.y >= 0 ? b.half.y : -b.half.y),
                         b.center.z + (n.z >= 0 ? b.half.z : -b.half.z)};
            if (Dot(n, c) + p.d < 0) {
                return false;
            }
        }
        return true;
    }

    // Runs 30 rounds, each with one sphere, one box, one frustum, one free ray and six axis rays.
    // Needs a filled props_, since the target of the axis rays is picked modulo its size.
    void CheckAgainstScan() {
        // Queries start from the three neighbouring regions only; region 3 is never the home
        // region.
        std::uniform_int_distribution<int> region(0, kRegions - 2);
        std::uniform_real_distribution<float> xz(-20.0f, 220.0f);
        std::uniform_real_distribution<float> radius(2.0f, 60.0f);
        for (int q = 0; q < 30; ++q) {
            Region* home = R(region(rng_));
            const Vec3 centre{xz(rng_), 0.0f, xz(rng_)};
            const float r = radius(rng_);

            std::vector<Entity*> got;
            world_.GetEntitiesInRadius(got, home, centre, r, false, 0);
            std::set<Entity*> want;
            for (TestProp* e : props_) {
                Region* er = e->GetRegion();
                const Vec3 local = centre + Shift(home, er);
                // An entity counts only if its region's box is reached as well. A prop in region 0
                // may stick out to x = 201 while the box ends at 200; a sphere that comes from the
                // right and stops at 200.5 touches the prop but not the region, and the prop is
                // not expected.
                if (DistanceSquared(local, er->GetBoundingBox()) <= r * r &&
                    DistanceSquared(local, e->GetBounds(false)) <= r * r) {
                    want.insert(e);
                }
            }
            EXPECT_EQ(std::set<Entity*>(got.begin(), got.end()), want) << "sphere " << q;
            // The sets above hide repeats, so the sizes are compared too: an entity reported twice
            // fails here.
            EXPECT_EQ(got.size(), want.size());

            const AABB box{centre, {r, 2.0f, r * 0.5f}};
            got.clear();
            world_.GetEntitiesInBox(got, box, home, false, 0);
            want.clear();
            for (TestProp* e : props_) {
                Region* er = e->GetRegion();
                AABB local = box;
                local.center += Shift(home, er);
                const Vec3 dr = (er->GetBoundingBox().center - local.center).Abs();
                const AABB& eb = e->GetBounds(false);
                const Vec3 de = (eb.center - local.center).Abs();
                const Vec3 rh = er->GetBoundingBox().half;
                // Boxes overlap on an axis when their centres are no farther apart than the sum of
                // the half extents; touching counts as overlap. The region's box must pass before
                // the entity's does.
                if (dr.x <= rh.x + local.half.x && dr.y <= rh.y + local.half.y && dr.z <= rh.z + local.half.z &&
                    de.x <= eb.half.x + local.half.x && de.y <= eb.half.y + local.half.y &&
                    de.z <= eb.half.z + local.half.z) {
                    want.insert(e);
                }
            }
            EXPECT_EQ(std::set<Entity*>(got.begin(), got.end()), want) << "box " << q;

            // A wedge of planes: x ≥ centre.x − r, and within r of a slanted plane.
            ConvexVolume planes;
            planes.SetPlaneCount(3);
            planes.SetPlane(0, Plane({1, 0, 0}, r - centre.x));
            // The normal has unit length, 0.36 + 0.64 = 1, so r is a true distance in the plane
            // constants. Planes 1 and 2 face each other and bound a slab 2r thick around the
            // centre.
            const Vec3 n = Vec3{-0.6f, 0, 0.8f};
            planes.SetPlane(1, Plane(n, r - Dot(n, centre)));
            planes.SetPlane(2, Plane(-n, r + Dot(n, centre)));
            WorldFrustum frustum;
            frustum.Set(home, planes);
            got.clear();
            world_.GetEntitiesInFrustum(got, frustum, false, 0, false);
            want.clear();
            for (TestProp* e : props_) {
                Region* er = e->GetRegion();
                AABB regionBox = er->GetBoundingBox();
                // The region's box is taken into home's frame and tested with the planes as given.
                // For the entity it is the planes that move, through GetPlanesInRegion, so this
                // scan relies on that call being right.
                regionBox.center += Shift(er, home);
                ConvexVolume moved;
                frustum.GetPlanesInRegion(er, moved);
                if (CornersInside(planes, regionBox) && CornersInside(moved, e->GetBounds(false))) {
                    want.insert(e);
                }
            }
            EXPECT_EQ(std::set<Entity*>(got.begin(), got.end()), want) << "frustum " << q;

            // A horizontal ray: the nearest entity over the loaded regions its line enters.
            std::uniform_real_distribution<float> angle(0.0f, 6.2831853f);
            const float a = angle(rng_);
            const WorldRay ray{WorldVec3(home, centre), Vec3{std::cos(a), 0, std::sin(a)}};
            WorldRayHit hit;
            world_.CastRay(ray, hit, 0, false);
            // kNoHit compares greater than the distance of a hit, so std::min needs no special
            // case for a miss, and a ray that finds nothing leaves best at kNoHit.
            float best = kNoHit;
            for (TestProp* e : props_) {
                Region* er = e->GetRegion();
                const Ray local{centre + Shift(home, er), ray.direction};
                if (RayIntersectsBox(er->GetBoundingBox(), local) < kNoHit) {
                    best = std::min(best, RayIntersectsBox(e->GetBounds(false), local));
                }
            }
            // The distances must match exactly, not nearly. The scan shifts the origin into the
            // entity's region before testing, and a different order of float operations on either
            // side could differ in the last bit.
            EXPECT_EQ(hit.distance, best) << "ray " << q;

            // Rays along the axes, as the ground height casts them, from inside the regions'
            // height and from above it, each through an entity: the regions they cannot enter
            // are passed over unasked.
            TestProp* target = props_[static_cast<size_t>(q) * 7 % props_.size()];
            // The target's centre in home's frame. For a prop in region 3 it lies thousands of
            // units away, so the ray then starts far outside home's box.
            const Vec3 aim = target->GetBounds(false).center + Shift(target->GetRegion(), home);
            struct AxisRay {
                Vec3 from;
                Vec3 direction;
            };
            // The region boxes reach from -20 to 20 in height. The first two rays enter them from
            // above and below, the next two start at the target's own height, and the last two
            // have nothing to hit: one runs level at 25, the other climbs from 30.
            for (const AxisRay& axis :
                 {AxisRay{{aim.x, 30, aim.z}, {0, -1, 0}}, AxisRay{{aim.x, -30, aim.z}, {0, 1, 0}},
                  AxisRay{{aim.x - 50, aim.y, aim.z}, {1, 0, 0}}, AxisRay{{aim.x, aim.y, aim.z + 50}, {0, 0, -1}},
                  AxisRay{{aim.x + 50, 25, aim.z}, {-1, 0, 0}}, AxisRay{{aim.x, 30, aim.z}, {0, 1, 0}}}) {
                const Vec3 from = axis.from;
                WorldRayHit axisHit;
                world_.CastRay({WorldVec3(home, from), axis.direction}, axisHit, 0, false);
                float nearest = kNoHit;
                for (TestProp* e : props_) {
                    Region* er = e->GetRegion();
                    const Ray local{from + Shift(home, er), axis.direction};
                    if (RayIntersectsBox(er->GetBoundingBox(), local) < kNoHit) {
                        nearest = std::min(nearest, RayIntersectsBox(e->GetBounds(false), local));
                    }
                }
                EXPECT_EQ(axisHit.distance, nearest) << "axis ray " << q << " from height " << from.y;
            }
        }
    }

    // A fixed seed, and a new fixture for each test, make every run of a test draw the same
    // sequence. An extra draw anywhere shifts all later places and queries.
    std::mt19937 rng_{2024};
    std::vector<TestProp*> props_;
    World world_;
};

// The second and third checks show that the world's lookup follows entities that have moved,
// including those that changed region.
TEST_F(QueryTest, WorldQueriesAgreeWithAScanAcrossRegionBorders) {
    Populate(400);
    CheckAgainstScan();
    MoveSome();
    CheckAgainstScan();
    MoveSome();
    CheckAgainstScan();
}

TEST_F(QueryTest, SortedRadiusQueryPutsTheNearestFirst) {
    auto place = [&](Region* region, Vec3 p) {
        auto* prop = ObjectManager::Instance().CreateObjectFromFile<TestProp>(kPropRecord);
        // EXPECT is used because a failing ASSERT returns without a value, which a lambda
        // returning a pointer does not allow.
        EXPECT_TRUE(world_.AddEntity(prop, WorldCoords(region, At(p)), true));
        return prop;
    };
    TestProp* far = place(R(0), {190, 0, 100});
    TestProp* nearer = place(R(1), {2, 0, 100}); // 13 units from the centre across the border
    TestProp* nearest = place(R(0), {185, 0, 100});
    std::vector<Entity*> out;
    world_.GetEntitiesInRadiusSorted(out, R(0), {190, 0, 100}, 20.0f, false, 0);
    // The order goes by distance, not by the variable names: far sits on the centre at 0, nearest
    // is 5 away and nearer is 13. They were added in another order, so insertion order would fail.
    EXPECT_EQ(out, (std::vector<Entity*>{far, nearest, nearer}));
}

TEST_F(QueryTest, ConesKeepWhatLiesWithinTheAngleStraightAheadFirst) {
    auto place = [&](Vec3 p) {
        auto* prop = ObjectManager::Instance().CreateObjectFromFile<TestProp>(kPropRecord);
        prop->half = {0.2f, 0.2f, 0.2f};
        EXPECT_TRUE(world_.AddEntity(prop, WorldCoords(R(0), At(p)), true));
        return prop;
    };
    TestProp* ahead = place({110, 0, 100});
    TestProp* slanted = place({110, 0, 103});
    TestProp* side = place({100, 0, 110});
    TestProp* behind = place({90, 0, 100});
    const WorldVec3 apex(R(0), {100, 0, 100});
    std::vector<Entity*> out;
    world_.GetEntitiesInCone(out, apex, {1, 0, 0}, false, 0, 0.5f, 20.0f);
    // Seen from the apex, slanted is about 0.29 radians off the axis (3 across, 10 along), side
    // 1.57 and behind 3.14.
    EXPECT_EQ(out, (std::vector<Entity*>{ahead, slanted}));
    out.clear();
    world_.GetEntitiesInCone(out, apex, {1, 0, 0}, false, 0, 7.0f, 20.0f);
    // The order follows the angle, not the distance: side is 10 units from the apex and slanted
    // about 10.4, yet slanted comes first.
    EXPECT_EQ(out, (std::vector<Entity*>{ahead, slanted, side})) << "all but a thin cone behind";
    EXPECT_EQ(std::count(out.begin(), out.end(), behind), 0);
}

TEST_F(QueryTest, WithoutGroundThereIsNoSurfaceHeight) {
    // Minus infinity stands for no surface and lies below every real height; callers must test for
    // it before using the result as a coordinate.
    EXPECT_EQ(world_.FindSurfaceHeight(WorldVec3(R(0), {50, 10, 50})), -std::numeric_limits<float>::infinity());
    WorldVec3 p(R(0), {50, 10, 50});
    // A failed snap reports false and leaves the height at 10.
    EXPECT_FALSE(p.SnapToGround());
    EXPECT_EQ(p.GetRegionPosition().y, 10.0f);
}

/// Two portals joined by their anchors: region 0 at x = 150 into region 3 at x = 10.
class PortalTest : public QueryTest {
protected:
    void SetUp() override {
        // The map must be loaded first, because both portals are added to its regions.
        QueryTest::SetUp();
        // The polygon's winding makes its normal point to −x: its front is the side x < plane.
        const std::vector<Portal::Triangle> square = {
            {Vec3{0, -5, -5}, Vec3{0, 5, 5}, Vec3{0, 5, -5}},
            {Vec3{0, -5, -5}, Vec3{0, -5, 5}, Vec3{0, 5, 5}},
        };
        a_ = R(0)->AddPortal();
        b_ = R(3)->AddPortal();
        a_->SetGeometry(square);
        b_->SetGeometry(square);
        a_->SetPlacement(Coords::FromTranslation({150, 0, 100}));
        b_->SetPlacement(Coords::FromTranslation({10, 0, 100}));
        // Each end names the other's region and portal by id, so the pair can be followed in both
        // directions.
        a_->SetTargetRegionId(R(3)->GetId());
        a_->SetTargetPortalId(b_->GetId());
        b_->SetTargetRegionId(R(0)->GetId());
        b_->SetTargetPortalId(a_->GetId());
    }
    Portal* a_ = nullptr;
    Portal* b_ = nullptr;
};

TEST_F(PortalTest, GeometryGivesAThinBoxAnAnchorBelowAndAOneSidedRayTest) {
    // The flat square gets a half thickness of 0.1. The anchor lies that much below its lower
    // edge: -5 - 0.1 = -5.1.
    EXPECT_FLOAT_EQ(a_->GetLocalBox().half.x, 0.1f);
    EXPECT_FLOAT_EQ(a_->GetAnchor().t.y, -5.1f);
    EXPECT_TRUE(a_->IsInFront({140, 0, 100}));
    EXPECT_FALSE(a_->IsInFront({160, 0, 100}));
    // The result is a fraction of the direction vector, not a length: the plane at 150 is 10 units
    // into a ray of 20, which gives 0.5. The last argument lets a ray hit from behind as well.
    EXPECT_FLOAT_EQ(a_->CastRay({140, 0, 100}, {20, 0, 0}, false), 0.5f);
    EXPECT_EQ(a_->CastRay({160, 0, 100}, {-20, 0, 0}, false), kNoHit) << "from behind";
    EXPECT_FLOAT_EQ(a_->CastRay({160, 0, 100}, {-20, 0, 0}, true), 0.5f);
    EXPECT_EQ(a_->CastRay({140, 20, 100}, {20, 0, 0}, true), kNoHit) << "above the polygon";
}

TEST_F(PortalTest, DebugDrawingPlacesEachTriangleBackwardsByThePlacementThenTheFrame) {
    // Without a canvas the drawer keeps what it is given, so the batch can be read back.
    GraphicsPrimitiveDrawer drawer(nullptr);
    a_->DrawPolygon(drawer, Coords::FromTranslation({0, 0, 1000}));
    // The first triangle's last corner (0, 5, -5) comes first: the placement takes it to (150, 5,
    // 95) and the frame adds 1000 in z, giving (150, 5, 1095).
    const std::vector<Vec3> expected = {
        {150, 5, 1095}, {150, 5, 1105}, {150, -5, 1095}, {150, 5, 1105}, {150, -5, 1105}, {150, -5, 1095},
    };
    ASSERT_EQ(drawer.GetVertexCount(), expected.size());
    for (size_t i = 0; i < expected.size(); ++i) {
        const float* p = drawer.GetVertex(i).position;
        EXPECT_EQ(Vec3(p[0], p[1], p[2]), expected[i]) << i;
    }
}

TEST_F(PortalTest, PlacedPortalsAreKnownToThePathFinderUntilRemoved) {
    // Counts entries instead of looking for one, so a portal registered twice shows up as 2. After
    // the removal below, a_ is only compared and never followed.
    auto registrations = [](const Portal* portal) {
        const std::vector<Portal*>& known = PathFinder::Get().GetImpl().GetPortals();
        return std::count(known.begin(), known.end(), portal);
    };
    EXPECT_EQ(registrations(a_), 1);
    a_->SetPlacement(Coords::FromTranslation({151, 0, 100}));
    EXPECT_EQ(registrations(a_), 1) << "placed again, registered once";
    R(0)->RemovePortal(a_);
    EXPECT_EQ(registrations(a_), 0);
    EXPECT_EQ(registrations(b_), 1);
}

TEST_F(PortalTest, OtherSideTransformsComposeToIdentity) {
    Coords there;
    Coords back;
    Region* r1 = nullptr;
    Region* r2 = nullptr;
    ASSERT_TRUE(a_->GetOtherSide(there, r1));
    ASSERT_TRUE(a_->GetTransformFromOtherSide(back, r2));
    EXPECT_EQ(r1, R(3));
    const Vec3 p{147, 2, 103};
    // The portals stand at x = 150 and x = 10, so the way through subtracts 140: 147 becomes 7,
    // and back turns it into 147 again.
    const Vec3 q = there.TransformPoint(p);
    EXPECT_NEAR(q.x, 7, 1e-4);
    EXPECT_NEAR(q.y, 2, 1e-4);
    const Vec3 round = back.TransformPoint(q);
    EXPECT_NEAR(round.x, p.x, 1e-4);
    EXPECT_NEAR(round.z, p.z, 1e-4);

    // An unknown target: false, outputs untouched, and looked up again next time.
    a_->SetTargetRegionId(Guid(9, 9, 9, 9));
    Coords untouched = Coords::FromTranslation({1, 2, 3});
    // Region 1 is neither end of the pair, so any write to the output would show.
    Region* keep = R(1);
    EXPECT_FALSE(a_->GetOtherSide(untouched, keep));
    EXPECT_EQ(untouched.t, Vec3(1, 2, 3));
    EXPECT_EQ(keep, R(1));
    a_->SetTargetRegionId(R(3)->GetId());
    EXPECT_EQ(a_->GetTargetRegion(), R(3));
}

// The distance check is the sum of two short legs: 145 to the portal at 150 is 5, and 10 to 15 on
// the far side is another 5.
TEST_F(PortalTest, RaysPositionsDistancesAndViewsPassThrough) {
    auto* beyond = ObjectManager::Instance().CreateObjectFromFile<TestProp>(kPropRecord);
    ASSERT_TRUE(world_.AddEntity(beyond, WorldCoords(R(3), At({30, 0, 100})), true));
    auto* here = ObjectManager::Instance().CreateObjectFromFile<TestProp>(kPropRecord);
    ASSERT_TRUE(world_.AddEntity(here, WorldCoords(R(0), At({100, 0, 150})), true));

    // The ray crosses portal a: its origin moves 140 units back, into region 3.
    WorldRayHit hit;
    world_.CastRay({WorldVec3(R(0), {140, 0, 100}), {1, 0, 0}}, hit, 0, false);
    EXPECT_EQ(hit.position.GetRegion(), R(3));
    // Carried into region 3 the ray starts at x = 0, and the prop's near face is at 30 - 0.5 =
    // 29.5. The distance is measured from the ray's own origin, not from the portal.
    EXPECT_FLOAT_EQ(hit.distance, 29.5f);

    // A position moved through the portal lands in region 3.
    WorldVec3 walker(R(0), {148, 0, 100});
    walker.Translate({4, 0, 0}, false);
    EXPECT_EQ(walker.GetRegion(), R(3));
    // The step ends at 148 + 4 = 152, beyond the plane at 150, and 152 - 140 = 12.
    EXPECT_NEAR(walker.GetRegionPosition().x, 12.0f, 1e-4);
    WorldVec3 skipper(R(0), {148, 0, 100});
    // With true as the second argument the same step ignores the portal.
    skipper.Translate({4, 0, 0}, true);
    EXPECT_EQ(skipper.GetRegion(), R(0));

    // Distance across the portal is the short way, not the offset difference.
    EXPECT_NEAR(world_.GetDistance(WorldVec3(R(0), {145, 0, 100}), WorldVec3(R(3), {15, 0, 100})), 10.0f, 1e-3);

    // A view through the portal sees what lies beyond it, each entity once.
    ConvexVolume planes;
    planes.SetPlaneCount(3);
    planes.SetPlane(0, Plane({1, 0, 0}, -130.0f)); // x ≥ 130
    planes.SetPlane(1, Plane({0, 0, 1}, -95.0f));  // z ≥ 95
    planes.SetPlane(2, Plane({0, 0, -1}, 105.0f)); // z ≤ 105
    WorldFrustum view;
    // The view has no far limit in x, but region 3 begins at z = 5000, far outside the slab from
    // 95 to 105. The prop there can be seen only through the portal.
    view.Set(R(0), planes);
    std::vector<Entity*> seen;
    world_.GetEntitiesInFrustum(seen, view, false, 0, false);
    EXPECT_EQ(std::count(seen.begin(), seen.end(), beyond), 1);
    EXPECT_EQ(std::count(seen.begin(), seen.end(), here), 0);
}

TEST_F(PortalTest, RaysThroughThePortalAgreeWithAScan) {
    Populate(400);
    // Portal a joins region 0 at x = 150 (z 95..105) to region 3 at x = 10: 140 units back.
    std::uniform_real_distribution<float> ox(100.0f, 145.0f);
    std::uniform_real_distribution<float> oz(80.0f, 120.0f);
    std::uniform_real_distribution<float> angle(-1.2f, 1.2f);
    int throughPortal = 0;
    int portalHits = 0;
    for (int round = 0; round < 3; ++round) {
        for (int q = 0; q < 60; ++q) {
            const Vec3 origin{ox(rng_), 0.0f, oz(rng_)};
            const float a = angle(rng_);
            const Vec3 direction{std::cos(a), 0.0f, std::sin(a)};
            // Where the ray meets the plane x = 150. From (100, 90) with a slope of 0.2 this is 90
            // + 50 * 0.2 = 100, the middle of the portal. Angles within 1.2 keep direction.x at
            // 0.36 or more, and origins stop at 145, so every ray starts before the plane and runs
            // towards it.
            const float zAtPortal = origin.z + (150.0f - origin.x) / direction.x * direction.z;
            if (std::fabs(std::fabs(zAtPortal - 100.0f) - 5.0f) < 0.01f) {
                continue; // too close to the polygon's edge to say which side it passes
            }
            const bool crosses = std::fabs(zAtPortal - 100.0f) < 5.0f;

            // What lies beyond the portal, along the ray carried into region 3.
            float beyond = kNoHit;
            if (crosses) {
                ++throughPortal;
                // Shifting the origin by the full 140 keeps distances counted from the start of
                // the ray, so they compare directly with hit.distance.
                const Ray moved{origin - Vec3{140, 0, 0}, direction};
                for (TestProp* e : props_) {
                    if (e->GetRegion() == R(3)) {
                        beyond = std::min(beyond, RayIntersectsBox(e->GetBounds(false), moved));
                    }
                }
            }
            // Otherwise the nearest entity over the loaded regions the line enters.
            float scan = kNoHit;
            for (TestProp* e : props_) {
                Region* er = e->GetRegion();
                const Ray local{origin + Shift(R(0), er), direction};
                if (RayIntersectsBox(er->GetBoundingBox(), local) < kNoHit) {
                    scan = std::min(scan, RayIntersectsBox(e->GetBounds(false), local));
                }
            }
            // A hit beyond the portal wins even over a nearer one on this side. If the ray crosses
            // but finds nothing there, the result is that of a ray without a portal.
            const float want = beyond < kNoHit ? beyond : scan;

            WorldRayHit hit;
            world_.CastRay({WorldVec3(R(0), origin), direction}, hit, 0, false);
            EXPECT_EQ(hit.distance, want) << "round " << round << " ray " << q;
            if (beyond < kNoHit) {
                ++portalHits;
                EXPECT_EQ(hit.position.GetRegion(), R(3));
            }
        }
        MoveSome();
    }
    // Guards against an empty success: if few rays crossed the portal or found a prop behind it,
    // the comparisons above would say little about portals.
    EXPECT_GT(throughPortal, 20);
    EXPECT_GT(portalHits, 5) << "the fixture should put entities behind the portal";
}

} // namespace
} // namespace GAME::Testing
